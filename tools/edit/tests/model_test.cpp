// The editing model: every change, its undo and redo, and the file text.
#include <gtest/gtest.h>

#include <functional>

#include "levels.h"
#include "model.h"
#include "support.h"

namespace {

const char* const SMALL = "#....#\n"
                          "#.@..#\n"
                          "######\n";

level_model small_model() {
    return level_model(drawn_level("Small", 1, SMALL));
}

} // namespace

// Each edit changes what it should, undoes to the level before it and
// redoes to the same level again.
TEST(EditModel, EachEditUndoesAndRedoes) {
    struct edit_case {
        const char* what;
        std::function<bool(level_model&)> edit;
        std::function<void(const level_state&)> expect;
    };
    const edit_case cases[] = {
        {"paint", [](level_model& m) { return m.paint(1, 0, GOAL); },
         [](const level_state& s) { EXPECT_EQ(s.cells[1][0], GOAL); }},
        {"erase", [](level_model& m) { return m.paint(0, 0, NOTHING); },
         [](const level_state& s) { EXPECT_EQ(s.cells[0][0], NOTHING); }},
        {"fill, corners either way round", [](level_model& m) { return m.fill(4, 1, 1, 0, SPIKE); },
         [](const level_state& s) {
             for (int c = 1; c <= 4; ++c) {
                 EXPECT_EQ(s.cells[c][0], SPIKE);
                 EXPECT_EQ(s.cells[c][1], SPIKE);
             }
             EXPECT_EQ(s.cells[0][0], WALL);
             EXPECT_EQ(s.cells[5][1], WALL);
             EXPECT_EQ(s.cells[1][2], WALL);
         }},
        {"fill past the edges is cut to the level",
         [](level_model& m) { return m.fill(-5, -5, 50, 50, MILK); },
         [](const level_state& s) { EXPECT_EQ(s.cells[5][2], MILK); }},
        {"grow", [](level_model& m) { return m.resize(8, 4); },
         [](const level_state& s) {
             EXPECT_EQ(s.columns, 8);
             EXPECT_EQ(s.rows, 4);
             EXPECT_EQ(s.cells[2][1], START);
             EXPECT_EQ(s.cells[7][3], NOTHING);
             EXPECT_EQ(s.cells[0][3], NOTHING);
         }},
        {"shrink keeps the top-left", [](level_model& m) { return m.resize(3, 2); },
         [](const level_state& s) {
             ASSERT_EQ(s.cells.size(), 3u);
             ASSERT_EQ(s.cells[0].size(), 2u);
             EXPECT_EQ(s.cells[2][1], START);
         }},
        {"rename", [](level_model& m) { return m.rename("Other"); },
         [](const level_state& s) { EXPECT_EQ(s.name, "Other"); }},
        {"renumber", [](level_model& m) { return m.renumber(4); },
         [](const level_state& s) { EXPECT_EQ(s.number, 4); }},
    };
    for (const edit_case& c : cases) {
        SCOPED_TRACE(c.what);
        level_model model = small_model();
        const level_state before = model.state();
        ASSERT_TRUE(c.edit(model));
        c.expect(model.state());
        const level_state after = model.state();
        EXPECT_TRUE(model.modified());
        ASSERT_TRUE(model.undo());
        EXPECT_TRUE(model.state() == before);
        EXPECT_FALSE(model.modified());
        ASSERT_TRUE(model.redo());
        EXPECT_TRUE(model.state() == after);
        EXPECT_TRUE(model.modified());
        EXPECT_FALSE(model.redo());
    }
}

// What changes nothing leaves no step to undo.
TEST(EditModel, RefusedAndEmptyEditsLeaveNoUndo) {
    struct refused_case {
        const char* what;
        std::function<bool(level_model&)> edit;
    };
    const refused_case cases[] = {
        {"paint the same kind", [](level_model& m) { return m.paint(0, 0, WALL); }},
        {"paint outside", [](level_model& m) { return m.paint(6, 0, WALL); }},
        {"paint no kind", [](level_model& m) { return m.paint(1, 0, TYPES); }},
        {"fill with what is there", [](level_model& m) { return m.fill(0, 2, 5, 2, WALL); }},
        {"the same size", [](level_model& m) { return m.resize(6, 3); }},
        {"no columns", [](level_model& m) { return m.resize(0, 3); }},
        {"past 800 pixels wide", [](level_model& m) { return m.resize(51, 3); }},
        {"past the fall-out line", [](level_model& m) { return m.resize(6, 31); }},
        {"a name of two words", [](level_model& m) { return m.rename("Two words"); }},
        {"number 0", [](level_model& m) { return m.renumber(0); }},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.what);
        level_model model = small_model();
        const level_state before = model.state();
        EXPECT_FALSE(c.edit(model));
        EXPECT_TRUE(model.state() == before);
        EXPECT_FALSE(model.can_undo());
        EXPECT_FALSE(model.modified());
    }
    level_model largest = small_model();
    EXPECT_TRUE(largest.resize(MAX_EDIT_COLUMNS, MAX_EDIT_ROWS));
}

// A drag is one step of undo however many cells it paints; a new edit
// after an undo drops the steps that could have been redone.
TEST(EditModel, AStrokeIsOneStepAndANewEditDropsRedo) {
    level_model model = small_model();
    const level_state before = model.state();
    model.begin_stroke();
    EXPECT_TRUE(model.paint(1, 0, SPIKE));
    EXPECT_TRUE(model.paint(2, 0, SPIKE));
    EXPECT_FALSE(model.paint(2, 0, SPIKE));
    EXPECT_TRUE(model.paint(3, 0, SPIKE));
    model.end_stroke();
    EXPECT_TRUE(model.paint(4, 0, GOAL));

    ASSERT_TRUE(model.undo());
    EXPECT_EQ(model.state().cells[4][0], NOTHING);
    EXPECT_EQ(model.state().cells[3][0], SPIKE);
    ASSERT_TRUE(model.undo());
    EXPECT_TRUE(model.state() == before);
    EXPECT_FALSE(model.undo());

    ASSERT_TRUE(model.redo());
    EXPECT_TRUE(model.paint(1, 1, KEY));
    EXPECT_FALSE(model.redo());
}

// Saved is a point in the history: undoing past it, or redoing to it, is
// told apart from it.
TEST(EditModel, ModifiedFollowsTheSavedPointThroughUndoAndRedo) {
    level_model model = small_model();
    model.paint(1, 0, KEY);
    model.mark_saved();
    EXPECT_FALSE(model.modified());
    model.undo();
    EXPECT_TRUE(model.modified());
    model.redo();
    EXPECT_FALSE(model.modified());
    model.paint(1, 0, GOAL);
    model.undo();
    EXPECT_FALSE(model.modified());
    model.mark_unsaved();
    EXPECT_TRUE(model.modified());
}

// The text is the game's level file: width, height, a line per column
// from the top down, the name last; the game reads it back the same.
TEST(EditModel, TextIsTheLevelFileTheGameReads) {
    const level_state state = drawn_level("Tiny", 1, "#@\n#G\n");
    EXPECT_EQ(level_text(state), "32\n32\n1 1\n4 7\nTiny\n");

    level_model model(drawn_level("Small", 3, SMALL));
    model.fill(1, 0, 4, 0, IWALL);
    model.paint(3, 1, HINT);
    const level_contents read = read_level_text(level_text(model.state()));
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.grid, model.state().cells);
    EXPECT_EQ(read.name, "Small");
}

// Signs take their texts by their order in cell order, column by column.
TEST(EditModel, SignsAreNumberedInCellOrderWithTheirTexts) {
    // Column 1 holds two signs, column 3 one: the lower one in column 1 is
    // second, though the one in column 3 is higher.
    const level_state four = drawn_level("Signs", 4, "#?.?.#\n#?...#\n#@..G#\n######\n");
    const std::vector<sign_place> signs = signs_of(four);
    ASSERT_EQ(signs.size(), 3u);
    EXPECT_EQ(signs[0].column, 1);
    EXPECT_EQ(signs[0].row, 0);
    EXPECT_EQ(signs[1].column, 1);
    EXPECT_EQ(signs[1].row, 1);
    EXPECT_EQ(signs[2].column, 3);
    EXPECT_STREQ(signs[0].text, hint_text(4, 0));
    EXPECT_STREQ(signs[1].text, hint_text(4, 1));
    // Level 4 has two texts: the third sign shows nothing.
    EXPECT_EQ(signs[2].text, nullptr);

    level_state three = four;
    three.number = 3;
    EXPECT_EQ(signs_of(three)[0].text, nullptr);
}
