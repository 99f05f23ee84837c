// Resuming a saved game from the checkpoint file at start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "shell_play.h"

namespace {

void write_levels(const Sandbox& sandbox, int last) {
    for (int n = 1; n <= last; ++n) {
        sandbox.write(level_path(n), first_level("Room" + std::to_string(n)));
    }
}

} // namespace

TEST(ShellCheckpoint, LastWordOfTheFilePicksTheStartLevel) {
    const struct {
        const char* file; // null: no checkpoint file at all
        int level;
        int lives;
        const char* left_in_file;
    } cases[] = {
        {"Znnbbjyvdf'a", 6, 10, "Znnbbjyvdf'a"},
        {"Lighthouse", 11, 10, "Lighthouse"},
        {"QRV", 15, 0, "QRV"},
        {"Lighthouse\nQRV\n", 15, 0, "QRV"},
        {"QRV Znnbbjyvdf'a", 6, 10, "Znnbbjyvdf'a"},
        {"  Lighthouse  \n\n", 11, 10, "Lighthouse"},
        {"qrv", 1, 10, "qrv"},
        {"QRV!", 1, 10, "QRV!"},
        {"", 1, 10, ""},
        {nullptr, 1, 10, "<missing>"},
        // A longer set's levels past fifteen, by their own words only.
        {"Level16", 16, 10, "Level16"},
        {"QRV Level21", 21, 10, "Level21"},
        {"Level17", 1, 10, "Level17"},
        {"Level15", 1, 10, "Level15"},
        {"Level016", 1, 10, "Level016"},
        {"level16", 1, 10, "level16"},
        {"Level16x", 1, 10, "Level16x"},
        {"Level1001", 1, 10, "Level1001"},
    };
    for (const auto& c : cases) {
        const std::string label = c.file ? std::string("\"") + c.file + "\"" : "no file";
        Play play;
        write_levels(play.sandbox, 22);
        if (c.file != nullptr) {
            play.sandbox.write("Check.ckp", c.file);
        }
        play.start();
        EXPECT_EQ(play.level->num(), c.level) << label;
        EXPECT_EQ(play.level->nam(), "Room" + std::to_string(c.level)) << label;
        EXPECT_EQ(play.player->lives, c.lives) << label;
        if (c.level != 1) {
            // Only the level resumed at writes the file, with its own word.
            EXPECT_EQ(play.sandbox.read("Check.ckp"), c.left_in_file) << label;
        }
        EXPECT_EQ(play.count("You've already beaten Zestrel!"), 0) << label;
    }
}

TEST(ShellCheckpoint, ResumingLoadsEveryLevelOnTheWayInTurn) {
    Play play;
    write_levels(play.sandbox, 6);
    play.sandbox.write("Check.ckp", "Znnbbjyvdf'a");
    play.start();
    const std::string text = play.out.text();
    size_t at = 0;
    for (int n = 2; n <= 6; ++n) {
        const std::string loading = "Loading " + level_path(n) + "...\n";
        size_t found = text.find(loading, at);
        ASSERT_NE(found, std::string::npos) << loading << " missing or out of order";
        at = found;
    }
    EXPECT_EQ(play.count("Loading " + level_path(7)), 0);
    EXPECT_EQ(play.sandbox.read("Check.ckp"), "Znnbbjyvdf'a");
}

TEST(ShellCheckpoint, FinaleWordStartsAgainAtTheFirstLevel) {
    Play play;
    write_levels(play.sandbox, 2);
    play.sandbox.write("Check.ckp", "QRV\nFinale");
    play.start();
    EXPECT_EQ(play.level->num(), 1);
    EXPECT_EQ(play.count("You've already beaten Zestrel!\n"), 1);
    EXPECT_EQ(play.count("Advance to level"), 0);
}

TEST(ShellCheckpoint, ResumedLevelBringsOnlyItsOwnTuneInTheFirstFrame) {
    Play play;
    write_levels(play.sandbox, 12);
    play.sandbox.write("Check.ckp", "Lighthouse");
    play.start();
    ASSERT_EQ(play.frame(), FRAME_NEXT);
    EXPECT_EQ(
        play.mixer.calls(),
        (std::vector<std::string>{"load Snoopin.mp3", "fade_in Snoopin.mp3 -1 2000", "free -"}));
    EXPECT_EQ(caption(), "Zestrel: Room11");
}

// Resuming walks the levels up to the saved one; none on the way may save
// its word, or a level that fails there would send the next start back.
TEST(ShellCheckpoint, ResumingNeverReplacesTheWordWithAnEarlierOne) {
    const struct {
        const char* word;
        int target;
        const char* target_file; // null: missing
    } cases[] = {
        {"Lighthouse", 11, nullptr},
        {"Lighthouse", 11, "not a level\n"},
        {"Lighthouse", 11, "32\n16\n1\n7\nWalled\n"},
        {"QRV", 15, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + ", level " + std::to_string(c.target) + " " +
                     (c.target_file ? c.target_file : "missing"));
        Play play;
        write_levels(play.sandbox, 15);
        std::filesystem::remove(std::filesystem::path(play.sandbox.path()) / level_path(c.target));
        if (c.target_file != nullptr) {
            play.sandbox.write(level_path(c.target), c.target_file);
        }
        play.sandbox.write("Check.ckp", c.word);
        play.start();
        EXPECT_EQ(play.level->num(), c.target);
        EXPECT_FALSE(play.level->has_start()) << "start-up must end here";
        EXPECT_EQ(play.sandbox.read("Check.ckp"), c.word);
        EXPECT_EQ(play.count("Checkpoint saved"), 0) << play.out.text();
    }

    // With every level there, only the level resumed at is saved.
    Play play;
    write_levels(play.sandbox, 15);
    play.sandbox.write("Check.ckp", "QRV");
    play.start();
    EXPECT_EQ(play.count("Checkpoint saved: level "), 1);
    EXPECT_EQ(play.count("Checkpoint saved: level 15\n"), 1);
    EXPECT_EQ(play.sandbox.read("Check.ckp"), "QRV");
}

// A checkpoint that cannot be read as a file once held start-up for ever.
// A checkpoint that cannot be read as a small file counts as none. A folder
// once held start-up for ever, a pipe with no writer did, and a link to
// /dev/zero took a gigabyte.
TEST(ShellCheckpoint, AnUnreadableCheckpointStartsAtTheFirstLevel) {
    const struct {
        const char* what;
        void (*make)(const Sandbox& box);
        const char* said;
    } cases[] = {
        {"a folder", [](const Sandbox& box) { box.write("Check.ckp/Lighthouse", "Lighthouse"); },
         "Check.ckp: not a regular file; the game starts at level 1.\n"},
        {"a pipe", [](const Sandbox& box) { mkfifo((box.path() + "/Check.ckp").c_str(), 0644); },
         "Check.ckp: not a regular file; the game starts at level 1.\n"},
        {"a link to /dev/zero",
         [](const Sandbox& box) {
             ASSERT_EQ(0, symlink("/dev/zero", (box.path() + "/Check.ckp").c_str()));
         },
         "Check.ckp: not a regular file; the game starts at level 1.\n"},
        {"a word after a megabyte of spaces",
         [](const Sandbox& box) {
             box.write("Check.ckp", std::string(1 << 20, ' ') + "Lighthouse");
         },
         "Check.ckp: the file is larger than 65536 bytes; the game starts at level 1.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Watchdog watchdog(20, "start-up hung on a checkpoint it cannot read");
        Play play;
        write_levels(play.sandbox, 6);
        c.make(play.sandbox);
        play.start();
        EXPECT_EQ(play.level->num(), 1);
        EXPECT_TRUE(play.level->has_start());
        EXPECT_EQ(play.count(c.said), 1) << play.out.text();
    }
}
