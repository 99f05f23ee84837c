#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "levels.h"
#include "test_support.h"
#include "utils.h"

namespace fs = std::filesystem;

namespace {

const char* const FIRST = "data/levels/level01.lvl";

// Level files first..last, each named after its number.
void write_levels(const Sandbox& box, int first, int last) {
    for (int n = first; n <= last; ++n) {
        box.write(level_path(n), level_text(32, 16, {{4}, {7}}, "L" + std::to_string(n)));
    }
}

TEST(LevelAdvance, NineGoesToLevelTen) {
    Sandbox box;
    box.without_art();
    write_levels(box, 1, 10);
    Level level(FIRST, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    while (level.num() < 9) {
        ASSERT_TRUE(level.advance());
    }
    EXPECT_EQ(level.file(), "data/levels/level09.lvl");

    out.clear();
    ASSERT_TRUE(level.advance());
    EXPECT_EQ(out.text(), "Advance to level 10!\n"
                          "Loading data/levels/level10.lvl...\n"
                          "Width: 32\n"
                          "Height: 16\n"
                          "Loading grid...\n"
                          "Grid loaded.\n"
                          "Loading objects...\n"
                          "Objects loaded.\n");
    EXPECT_EQ(level.num(), 10);
    EXPECT_EQ(level.file(), "data/levels/level10.lvl");
    EXPECT_EQ(level.nam(), "L10");
    EXPECT_TRUE(level.just_loaded);
}

TEST(LevelAdvance, LevelNumbersGrowPastTwoDigits) {
    Sandbox box;
    box.without_art();
    Level level(FIRST, screen);
    CaptureStdout out;
    // A missing file still counts the number up, so no files are needed on the way.
    while (level.num() < 99) {
        level.advance();
    }
    ASSERT_EQ(level.file(), "data/levels/level99.lvl");
    box.write("data/levels/level100.lvl", level_text(16, 16, {{4}}, "Hundred"));
    box.write("data/levels/level101.lvl", level_text(16, 16, {{4}}, "Next"));
    EXPECT_TRUE(level.advance());
    EXPECT_EQ(level.file(), "data/levels/level100.lvl");
    EXPECT_EQ(level.nam(), "Hundred");
    EXPECT_TRUE(level.advance());
    EXPECT_EQ(level.file(), "data/levels/level101.lvl");
    EXPECT_EQ(level.nam(), "Next");
}

// Only the last two digits carry the level number; digits before them are
// part of the name.
TEST(LevelAdvance, OnlyTheLastTwoDigitsAreTheNumber) {
    Sandbox box;
    box.without_art();
    Level level("data/levels/world2001.lvl", screen);
    CaptureStdout out;
    box.write("data/levels/world2002.lvl", level_text(16, 16, {{4}}, "Second"));
    EXPECT_TRUE(level.advance());
    EXPECT_EQ(level.file(), "data/levels/world2002.lvl");
    EXPECT_EQ(level.nam(), "Second");
}

// A first file outside the naming scheme cannot lead to a next one; the
// game must neither make up a name nor report itself won.
TEST(LevelAdvance, UnnumberedFileNameNamesNoNextLevel) {
    const char* const names[] = {"data/levels/custom.lvl", "data/levels/level01.txt", "01.lv",
                                 "data/levels/level01.lvl.bak"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Sandbox box;
        box.without_art();
        box.write(name, level_text(32, 16, {{4}, {7}}, "Own"));
        Level level(name, screen);
        CaptureStdout out;
        ASSERT_TRUE(level.load());
        out.clear();
        EXPECT_FALSE(level.advance());
        EXPECT_EQ(level.last_failure(), Level::LOAD_BROKEN);
        EXPECT_EQ(level.file(), name);
        EXPECT_EQ(level.num(), 2);
        EXPECT_NE(out.text().find(std::string(name) + " does not end in a level number"),
                  std::string::npos)
            << out.text();
        EXPECT_EQ(out.text().find("Loading"), std::string::npos) << out.text();
        EXPECT_TRUE(level.data_complete()[START].empty());
        EXPECT_FALSE(box.exists("Check.ckp"));
    }
}

TEST(LevelAdvance, MissingNextLevelEndsTheGame) {
    Sandbox box;
    box.without_art();
    write_levels(box, 1, 15);
    Level level(FIRST, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    while (level.num() < 15) {
        ASSERT_TRUE(level.advance());
    }
    ASSERT_EQ(box.read("Check.ckp"), "QRV");
    level.display();

    out.clear();
    EXPECT_FALSE(level.advance());
    EXPECT_EQ(out.text(), "Advance to level 16!\n"
                          "Loading data/levels/level16.lvl...\n"
                          "Could not load data/levels/level16.lvl.\n"
                          "data/levels/level16.lvl could not be found.\n");
    EXPECT_EQ(level.last_failure(), Level::LOAD_MISSING);
    EXPECT_EQ(box.read("Check.ckp"), "QRV");
    EXPECT_EQ(level.num(), 16);
    EXPECT_EQ(level.file(), "data/levels/level16.lvl");
    EXPECT_EQ(level.nam(), "L15");
    EXPECT_TRUE(level.data_complete()[START].empty());
    EXPECT_FALSE(level.just_loaded);
}

// A broken next level is an error, not the end of the game: it must not
// read as "could not be found", nor save a checkpoint for a level never played.
TEST(LevelAdvance, BrokenNextLevelIsNotTheEnd) {
    Sandbox box;
    box.without_art();
    write_levels(box, 1, 5);
    box.write(level_path(6), "-48\n16\n4 7\nBroken\n");
    box.write("Check.ckp", "Lighthouse");
    Level level(FIRST, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    while (level.num() < 5) {
        ASSERT_TRUE(level.advance());
    }
    out.clear();
    EXPECT_FALSE(level.advance());
    EXPECT_EQ(level.last_failure(), Level::LOAD_BROKEN);
    EXPECT_NE(out.text().find("data/levels/level06.lvl is not a usable level.\n"),
              std::string::npos)
        << out.text();
    EXPECT_EQ(out.text().find("could not be found"), std::string::npos) << out.text();
    EXPECT_EQ(out.text().find("Checkpoint saved"), std::string::npos) << out.text();
    EXPECT_EQ(box.read("Check.ckp"), "Lighthouse");
}

// Only a next level that does not exist ends the game as won. One that is
// there but cannot be read, or has nowhere to put the hero, is broken: no
// win, and no checkpoint for a level never played.
TEST(LevelAdvance, AnUnreadableOrStartlessNextLevelIsBrokenNotTheEnd) {
    const fs::path next = level_path(6);
    const struct {
        const char* what;
        void (*make)(const fs::path& file);
        Level::load_failure failure;
        const char* said;
    } cases[] = {
        {"symlink loop", [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
         Level::LOAD_BROKEN, "data/levels/level06.lvl: the file cannot be read ("},
        {"folder", [](const fs::path& f) { fs::create_directory(f); }, Level::LOAD_BROKEN,
         "data/levels/level06.lvl: not a regular file.\n"},
        // Opened without waiting for a writer: no hang.
        {"named pipe", [](const fs::path& f) { mkfifo(f.c_str(), 0644); }, Level::LOAD_BROKEN,
         "data/levels/level06.lvl: not a regular file.\n"},
        {"no START",
         [](const fs::path& f) {
             std::ofstream(f) << level_text(32, 16, {{1}, {7}}, "Walled");
         },
         Level::LOAD_NO_START,
         "There is no level to play: data/levels/level06.lvl has no start.\n"},
        // A link to nothing is there, but broken: it used to count as a win.
        {"dangling link", [](const fs::path& f) { fs::create_symlink("gone.lvl", f); },
         Level::LOAD_BROKEN, "data/levels/level06.lvl: a link to a file that does not exist.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        box.without_art();
        write_levels(box, 1, 5);
        c.make(next);
        box.write("Check.ckp", "Lighthouse");
        Level level(FIRST, screen);
        CaptureStdout out;
        ASSERT_TRUE(level.load());
        while (level.num() < 5) {
            ASSERT_TRUE(level.advance());
        }
        out.clear();
        level.just_loaded = false;
        EXPECT_FALSE(level.advance());
        EXPECT_EQ(level.last_failure(), c.failure);
        EXPECT_NE(out.text().find(c.said), std::string::npos) << out.text();
        if (c.failure != Level::LOAD_MISSING) {
            EXPECT_EQ(out.text().find("could not be found"), std::string::npos) << out.text();
        }
        EXPECT_EQ(box.read("Check.ckp"), "Lighthouse");
        EXPECT_FALSE(level.just_loaded) << "a level that is not played must not be set up";
        EXPECT_TRUE(level.data_complete()[GOAL].empty());
    }
}

// Permissions mean nothing to root, who reads every file.
TEST(LevelAdvance, AFileWithoutReadPermissionIsBroken) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "run as root, who can read a file of mode 000";
    }
    Sandbox box;
    box.without_art();
    write_levels(box, 1, 2);
    fs::permissions(level_path(2), fs::perms::none);
    Level level(FIRST, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    EXPECT_FALSE(level.advance());
    EXPECT_EQ(level.last_failure(), Level::LOAD_BROKEN);
    EXPECT_NE(out.text().find("data/levels/level02.lvl: the file cannot be read (Permission "
                              "denied).\n"),
              std::string::npos)
        << out.text();
}

TEST(Checkpoint, SavedOnReachingCheckpointLevelsOnly) {
    struct Case {
        int level;
        const char* word; // null: no checkpoint here
    };
    const Case cases[] = {
        {2, nullptr},    {5, nullptr},       {6, "Znnbbjyvdf'a"}, {7, nullptr},
        {10, nullptr},   {11, "Lighthouse"}, {14, nullptr},       {15, "QRV"},
        {16, "Level16"}, {17, nullptr},      {20, nullptr},       {21, "Level21"},
    };
    Sandbox box;
    box.without_art();
    write_levels(box, 1, 21);
    Level level(FIRST, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        while (level.num() < c.level - 1) {
            ASSERT_TRUE(level.advance());
        }
        fs::remove(fs::path(box.path()) / "Check.ckp");
        out.clear();
        ASSERT_TRUE(level.advance());
        ASSERT_EQ(level.num(), c.level);
        const std::string saved = "Checkpoint saved: level " + std::to_string(c.level) + "\n";
        if (c.word == nullptr) {
            EXPECT_FALSE(box.exists("Check.ckp"));
            EXPECT_EQ(out.text().find("Checkpoint"), std::string::npos) << out.text();
        } else {
            // The bare word: no line break, nothing else.
            EXPECT_EQ(box.read("Check.ckp"), c.word);
            EXPECT_EQ(out.text().substr(out.text().size() - saved.size()), saved);
        }
        EXPECT_FALSE(box.exists("Check.ckp.tmp"));
    }
}

// Levels past fifteen used to save the finale's word on arrival, so a
// longer set started again at level 1 after level 16. The finale's word is
// saved once the set's last level is passed; the fifteen levels' game keeps
// its word then (see MissingNextLevelEndsTheGame).
TEST(Checkpoint, ALongerSetIsBeatenOnlyPastItsLastLevel) {
    Sandbox box;
    box.without_art();
    write_levels(box, 1, 22);
    Level level(FIRST, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    while (level.num() < 22) {
        ASSERT_TRUE(level.advance());
        if (level.num() == 16 || level.num() == 21) {
            EXPECT_EQ(box.read("Check.ckp"), "Level" + std::to_string(level.num()));
        }
    }
    EXPECT_EQ(box.read("Check.ckp"), "Level21");
    out.clear();
    EXPECT_FALSE(level.advance());
    EXPECT_EQ(level.last_failure(), Level::LOAD_MISSING);
    EXPECT_EQ(box.read("Check.ckp"), "Finale");
    EXPECT_NE(out.text().find("Checkpoint saved: the game is beaten\n"), std::string::npos)
        << out.text();
}

TEST(Checkpoint, OverwritesTheWholeOldFile) {
    Sandbox box;
    box.without_art();
    write_levels(box, 1, 11);
    box.write("Check.ckp", "Znnbbjyvdf'a and a long tail from some older save\n");
    Level level(FIRST, screen);
    CaptureStdout out;
    ASSERT_TRUE(level.load());
    while (level.num() < 11) {
        ASSERT_TRUE(level.advance());
    }
    EXPECT_EQ(box.read("Check.ckp"), "Lighthouse");
    EXPECT_EQ(box.read("Check.ckp").size(), 10u);
}

// Saving may fail at any step; the level change stands, the old checkpoint
// stays whole and no temporary file is left behind.
TEST(Checkpoint, FailedSaveKeepsTheOldCheckpoint) {
    struct Case {
        const char* what;
        bool checkpoint_is_folder; // the rename fails
        bool temporary_is_folder;  // the temporary file cannot be made
        bool no_room;              // a file-size limit of 0: the write fails
    };
    const Case cases[] = {
        {"checkpoint is a folder", true, false, false},
        {"temporary name is taken by a folder", false, true, false},
        // Under ulimit -f 0 the write used to end the game with SIGXFSZ,
        // leaving an empty temporary file behind.
        {"no file may grow", false, false, true},
    };
    fail_writes_past_the_size_limit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        box.without_art();
        write_levels(box, 1, 6);
        if (c.checkpoint_is_folder) {
            box.write("Check.ckp/keep", "Lighthouse");
        } else {
            box.write("Check.ckp", "Lighthouse");
        }
        if (c.temporary_is_folder) {
            box.write("Check.ckp.tmp/keep", "x");
        }
        Level level(FIRST, screen);
        CaptureStdout out;
        ASSERT_TRUE(level.load());
        while (level.num() < 5) {
            ASSERT_TRUE(level.advance());
        }
        out.clear();
        rlimit unlimited = {};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        if (c.no_room) {
            rlimit none = unlimited;
            none.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &none);
        }
        EXPECT_TRUE(level.advance());
        setrlimit(RLIMIT_FSIZE, &unlimited);
        EXPECT_EQ(level.num(), 6);
        EXPECT_EQ(level.nam(), "L6");
        const std::string tail = "Objects loaded.\nCould not save progress\n";
        ASSERT_GE(out.text().size(), tail.size());
        EXPECT_EQ(out.text().substr(out.text().size() - tail.size()), tail);
        EXPECT_EQ(out.text().find("Checkpoint saved"), std::string::npos);
        if (c.checkpoint_is_folder) {
            EXPECT_EQ(box.read("Check.ckp/keep"), "Lighthouse");
        } else {
            EXPECT_EQ(box.read("Check.ckp"), "Lighthouse");
        }
        if (c.temporary_is_folder) {
            EXPECT_EQ(box.read("Check.ckp.tmp/keep"), "x");
        } else {
            EXPECT_FALSE(box.exists("Check.ckp.tmp"));
        }
    }
}

} // namespace
