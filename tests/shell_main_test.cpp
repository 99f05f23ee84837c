// The whole game through SDL_main, and the two levels the game ships with.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "shell_play.h"

namespace {

std::string shipped(const std::string& name) {
    std::ifstream in(std::string(ZESTREL_SOURCE_DIR) + "/data/levels/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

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

TEST(ShellLevels, AreFullScreenRoomsWithTheirPieces) {
    const struct {
        const char* file;
        std::vector<int> kinds;
        size_t enemies;
    } cases[] = {
        {"level01.lvl", {START, WALL, GOAL, MILK}, 0},
        {"level02.lvl", {START, WALL, GOAL, SPRING, KEY, DOOR, SPIKE, PIERRE, MARKER}, 1},
    };
    for (const auto& c : cases) {
        Play play;
        play.sandbox.write(level_path(1), shipped(c.file));
        play.start();
        ASSERT_EQ(play.count("Loading data/levels/level01.lvl"), 1);
        EXPECT_EQ(play.level->wid(), 640) << c.file;
        EXPECT_EQ(play.level->ht(), 480) << c.file;
        EXPECT_FALSE(play.level->nam().empty()) << c.file;
        for (int kind : c.kinds) {
            EXPECT_FALSE(play.level->data_complete()[kind].empty()) << c.file << " kind " << kind;
        }
        EXPECT_EQ(play.level->data_enemies().size(), c.enemies) << c.file;
        EXPECT_EQ(play.count("left empty"), 0) << c.file << ": " << play.out.text();
    }
}

// Holds right and jumps whenever a wall stands ahead or the floor ahead ends
// (a spring in the floor is floor): enough to pass both shipped levels without losing a life.
TEST(ShellLevels, SimpleRunnerPlaysThroughToTheWinningLetter) {
    Play play;
    NoDisplay no_display;
    play.sandbox.write(level_path(1), shipped("level01.lvl"));
    play.sandbox.write(level_path(2), shipped("level02.lvl"));
    play.start();
    Uint8* keys = SDL_GetKeyState(nullptr);
    keys[SDLK_RIGHT] = 1;
    int frames = 0;
    // A lost life ends the run at once: the game-over screen would wait for a key.
    int lives = play.player->lives;
    for (; frames < 3000 && play.player->lives >= lives && play.frame() == FRAME_NEXT; ++frames) {
        lives = std::max(lives, play.player->lives);
        const Player& hero = *play.player;
        const Level& level = *play.level;
        const int ahead = (hero.x + 16 + 8) / SNAP_X;
        const int row = hero.y / SNAP_Y;
        const int in_front = level.cell(ahead, row);
        const int below_ahead = level.cell(ahead, (hero.y + 16) / SNAP_Y);
        if (hero.on_ground &&
            (in_front == WALL || (below_ahead != WALL && below_ahead != SPRING))) {
            push_key(SDLK_SPACE);
        }
    }
    keys[SDLK_RIGHT] = 0;
    EXPECT_EQ(play.player->end_game(), GAME_WON) << "stuck at level " << play.level->num() << ", x "
                                                 << play.player->x << ", y " << play.player->y;
    EXPECT_EQ(play.player->lives, 11) << "a life was lost, or the milk missed";
    EXPECT_TRUE(play.sandbox.exists("GameWon.txt"));
    EXPECT_LT(frames, 3000);
}
