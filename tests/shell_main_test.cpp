// The whole game through SDL_main, and through every shipped level by its replay.
#include <gtest/gtest.h>

#include "checkpoint.h"
#include "levels_replay.h"
#include "main.h"
#include "shell_play.h"

namespace {

// Runs the game with a key for the title screen and close requests for play
// arriving all along; the title screen ignores the close requests.
int run_game() {
    KeepPushing keys(SDL_KEYDOWN);
    KeepPushing closes(SDL_QUIT);
    const int status = SDL_main(0, nullptr);
    return status;
}

} // namespace

TEST(ShellMain, ClosingTheWindowEndsTheGameWithStatusZero) {
    Play play;
    play.sandbox.write(level_path(1), first_level("Closing"));
    EXPECT_EQ(run_game(), 0);
    EXPECT_EQ(play.count("Exiting...\n"), 1);
    EXPECT_EQ(play.count("Loading data/levels/level01.lvl...\n"), 1);
    EXPECT_EQ(caption(), "Zestrel: Closing");
    EXPECT_EQ(screen->w, 48);
}

TEST(ShellMain, NoPlayableFirstLevelEndsStartUpWithStatusOne) {
    const struct {
        const char* level; // null: no level file
        const char* why;
    } cases[] = {
        {nullptr, "missing"},
        {"48\n32\n1 1\n0 0\n1 7\nNoStart\n", "no start"},
    };
    for (const auto& c : cases) {
        Play play;
        if (c.level != nullptr) {
            play.sandbox.write(level_path(1), c.level);
        }
        EXPECT_EQ(run_game(), 1) << c.why;
        EXPECT_EQ(play.count("There is no level to play: data/levels/level01.lvl has no start.\n"),
                  1)
            << c.why;
        EXPECT_EQ(play.count("Exiting..."), 0) << c.why;
    }
}

TEST(ShellMain, MissingFirstLevelStillResumesAtTheCheckpoint) {
    Play play;
    play.sandbox.write(level_path(6), first_level("Sixth"));
    play.sandbox.write("Check.ckp", "Znnbbjyvdf'a");
    EXPECT_EQ(run_game(), 0);
    EXPECT_EQ(play.count("Empty level loaded.\n"), 1);
    EXPECT_EQ(caption(), "Zestrel: Sixth");
}

// The whole game through the shell's own frame, every level played by its
// recorded replay one after another: each level must take over the hero as
// the one before leaves it, and the last goal must bring the winning letter.
TEST(ShellLevels, ReplaysPlayTheWholeGameToTheWinningLetter) {
    Play play;
    NoDisplay no_display;
    replay::FrozenClock clock;
    replay::install_shipped_levels(play.sandbox);
    play.start();
    const int last = replay::shipped_levels();
    // One demo from the first level on, as a player would have recorded it.
    demo whole;
    for (int number = 1; number <= last; ++number) {
        for (const demo_step& step : replay::read_replay(number).steps) {
            whole.steps.push_back(step);
        }
    }
    demo_cursor cursor(whole);
    play.shell.playback = &cursor;
    int level = 1;
    frame_result result = FRAME_NEXT;
    while (result == FRAME_NEXT) {
        const int before = play.player->lives;
        result = play.frame();
        if (play.level->num() != level) {
            // Arriving on the last level takes the spare lives away.
            level = play.level->num();
            continue;
        }
        // A lost life ends the run: the game-over screen would wait for a key.
        ASSERT_GE(play.player->lives, before)
            << "level " << level << ": x " << play.player->x << ", y " << play.player->y;
    }
    EXPECT_EQ(level, last + 1);
    EXPECT_EQ(play.player->end_game(), GAME_WON);
    EXPECT_TRUE(play.sandbox.exists("GameWon.txt"));
    int checkpoints = 0;
    for (int number = 2; number <= last; ++number) {
        checkpoints += is_checkpoint_level(number);
    }
    EXPECT_EQ(play.count("Checkpoint saved: level "), checkpoints);
}
