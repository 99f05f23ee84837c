// Level files in and out: the game's reading of broken files, clean saves,
// and a save that fails leaving the file whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "level_io.h"
#include "support.h"

// Saved, read back and saved again, a level is the same to the byte.
TEST(EditFiles, SaveAndOpenRoundTripByteForByte) {
    scratch_folder folder;
    const std::string shipped = read_file("data/levels/level08.lvl");
    const std::string path = folder.file("level08.lvl");
    write_file(path, shipped);
    const opened_level opened = open_level(path, 0, 40, 30);
    ASSERT_EQ(opened.status, opened_level::OPENED);
    EXPECT_TRUE(opened.problems.empty());
    EXPECT_EQ(opened.state.number, 8);
    EXPECT_EQ(level_text(opened.state), shipped);

    std::string error;
    const std::string copy = folder.file("copy.lvl");
    ASSERT_TRUE(save_level(copy, level_text(opened.state), error)) << error;
    EXPECT_EQ(read_file(copy), shipped);
    EXPECT_EQ(read_file(copy + ".tmp"), "<missing>");
    EXPECT_EQ(open_level(copy, 0, 40, 30).state.number, 1);
    EXPECT_EQ(open_level(copy, 12, 40, 30).state.number, 12);
}

// A broken file opens as the game would read it, each fault named, and
// what the editor would save is the clean level.
TEST(EditFiles, BrokenFilesOpenAsTheGameReadsThemAndSaveClean) {
    struct broken_case {
        const char* what;
        std::string contents;
        opened_level::status_kind status;
        const char* fault; // part of the first problem's line
        const char* clean; // what saving writes; null when nothing is opened
    };
    const std::string big(1048577, ' ');
    const broken_case cases[] = {
        {"clean", "32\n16\n1\n4\nOk\n", opened_level::OPENED, nullptr, "32\n16\n1\n4\nOk\n"},
        {"a cell not a number", "32\n16\n1\nx\nCell\n", opened_level::OPENED,
         "a cell is not a number at column 1, row 0", "32\n16\n1\n0\nCell\n"},
        {"a value past the kinds", "32\n16\n99\n4\nKind\n", opened_level::OPENED,
         "cell value 99 at column 0, row 0 is not a tile kind", "32\n16\n0\n4\nKind\n"},
        {"the cells end early, the name kept", "32\n32\n1 4\nShort\n", opened_level::OPENED,
         "the cells end early at column 1, row 0", "32\n32\n1 4\n0 0\nShort\n"},
        {"no name", "16\n16\n4\n", opened_level::OPENED, "the level has no name", "16\n16\n4\n\n"},
        {"a size not in whole cells", "40\n16\n1\n4\nCut\n", opened_level::OPENED,
         "is not in whole cells", "32\n16\n1\n4\nCut\n"},
        {"a width that is no number", "wide\n16\n1\n", opened_level::REFUSED,
         "the width is not a number", "32\n16\n0\n0\nUntitled\n"},
        {"a height past 4096", "16\n5000\n", opened_level::REFUSED,
         "the height 5000 is outside 0 to 4096", nullptr},
        {"no cells at all", "0\n16\nNone\n", opened_level::REFUSED, "the level has no cells",
         nullptr},
        {"larger than 1 MiB", big, opened_level::UNREADABLE, "larger than 1048576 bytes", nullptr},
    };
    for (const broken_case& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_folder folder;
        const std::string path = folder.file("broken.lvl");
        write_file(path, c.contents);
        const opened_level opened = open_level(path, 0, 2, 1);
        EXPECT_EQ(opened.status, c.status);
        if (c.fault == nullptr) {
            EXPECT_TRUE(opened.problems.empty());
        } else {
            ASSERT_FALSE(opened.problems.empty());
            EXPECT_NE(opened.problems[0].find(c.fault), std::string::npos) << opened.problems[0];
            EXPECT_EQ(opened.problems[0].rfind(path, 0), 0u) << "the line names the file";
        }
        if (c.clean != nullptr) {
            const std::string clean = level_text(opened.state);
            EXPECT_EQ(clean, c.clean);
            // Clean means the game reads it with nothing to mend but a missing name.
            write_file(path, clean);
            const opened_level again = open_level(path, 0, 2, 1);
            EXPECT_EQ(again.status, opened_level::OPENED);
            EXPECT_EQ(again.problems.size(), opened.state.name.empty() ? 1u : 0u);
        }
    }
}

// A file that is not there is a new level of the size asked for; one that
// is there but cannot be read as a file is nothing to edit.
TEST(EditFiles, MissingIsNewAndAFolderIsUnreadable) {
    scratch_folder folder;
    const opened_level fresh = open_level(folder.file("level07.lvl"), 0, 8, 6);
    EXPECT_EQ(fresh.status, opened_level::NEW);
    EXPECT_EQ(fresh.state.columns, 8);
    EXPECT_EQ(fresh.state.rows, 6);
    EXPECT_EQ(fresh.state.number, 7);
    EXPECT_TRUE(fresh.problems.empty());

    const opened_level folder_as_level = open_level(folder.file(""), 0, 8, 6);
    EXPECT_EQ(folder_as_level.status, opened_level::UNREADABLE);
    ASSERT_EQ(folder_as_level.problems.size(), 1u);
    EXPECT_NE(folder_as_level.problems[0].find("not a regular file"), std::string::npos);
}

// A save that cannot be made leaves the old file whole and no temporary.
TEST(EditFiles, AFailedSaveLeavesTheOldFileWhole) {
    scratch_folder folder;
    const std::string path = folder.file("kept.lvl");
    write_file(path, "16\n16\n4\nOld\n");
    std::string error;
    EXPECT_FALSE(save_level(folder.file("no/such/folder.lvl"), "16\n16\n4\nNew\n", error));
    EXPECT_FALSE(error.empty());
    // A folder in the temporary file's place: the write fails, the rename never comes.
    ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0755), 0);
    EXPECT_FALSE(save_level(path, "16\n16\n4\nNew\n", error));
    EXPECT_EQ(read_file(path), "16\n16\n4\nOld\n");
    EXPECT_EQ(backup_path(path), path + "~");
}
