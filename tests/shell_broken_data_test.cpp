// Every data file in turn taken away, and then replaced by garbage (and each
// picture by a sound one of a single pixel): the game goes through the
// title, five levels with every kind of tile and both endings with the real
// mixer, and must say which file failed, never crash, and play on.
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "constants.h"
#include "files.h"
#include "levels.h"
#include "player.h"
#include "screens.h"
#include "shell.h"
#include "shell_play.h"
#include "test_support.h"
#include "utils.h"
#include "window.h"

namespace {

struct DataCase {
    std::string file;
    std::string said; // the message that names it; empty where the game never reads it
};

const DataCase other_files[] = {
    {"data/images/controls.bmp", "data/images/controls.bmp failed to load!"},
    {"data/images/controlsbutton.bmp", "data/images/controlsbutton.bmp failed to load!"},
    {"data/images/crabf.bmp", "data/images/crabf.bmp failed to load!"},
    {"data/images/enemyanim.bmp", "data/images/enemyanim.bmp failed to load!"},
    {"data/images/failure.bmp", "data/images/failure.bmp failed to load!"},
    // The title of a 640 x 480 window, which the game never opens.
    {"data/images/splash_640480.bmp", ""},
    {"data/images/splash_complete.bmp", "data/images/splash_complete.bmp failed to load!"},
    {"data/images/zestrel.bmp", "data/images/zestrel.bmp failed to load!"},
    {"data/sound/DTS.wav", "data/sound/DTS.wav failed to load!"},
    {"data/sound/bounce.wav", "Could not load data/sound/bounce.wav"},
    {"data/sound/coughing.wav", "Could not load data/sound/coughing.wav"},
    {"data/sound/getkey.wav", "Could not load data/sound/getkey.wav"},
    {"data/sound/getlife.wav", "Could not load data/sound/getlife.wav"},
    {"data/sound/jump.wav", "Could not load data/sound/jump.wav"},
    {"data/sound/jumphigh.wav", "Could not load data/sound/jumphigh.wav"},
    {"data/sound/opendoor.wav", "Could not load data/sound/opendoor.wav"},
    {"data/sound/phaildie.wav", "data/sound/phaildie.wav failed to load!"},
    {"data/sound/waterdrop.wav", "data/sound/waterdrop.wav failed to load!"},
    {"data/sound/music/Gigabit.mp3", "Music failed to load! SDL: data/sound/music/Gigabit.mp3: "},
    {"data/sound/music/Lunar Ruin.mp3",
     "Music failed to load! SDL: data/sound/music/Lunar Ruin.mp3: "},
    {"data/sound/music/Movin Up.mp3", "Music failed to load! SDL: data/sound/music/Movin Up.mp3: "},
    {"data/sound/music/Snoopin.mp3", "Music failed to load! SDL: data/sound/music/Snoopin.mp3: "},
    {"data/sound/music/Techno Lullaby.mp3",
     "Music failed to load! SDL: data/sound/music/Techno Lullaby.mp3: "},
    {"data/sound/music/YayIWon.mp3", "Music failed to load! SDL: data/sound/music/YayIWon.mp3: "},
    {"data/fonts/VeraMono.ttf", "data/fonts/VeraMono.ttf failed to load!"},
    // The last of the five levels: missing, the game is won after level 4.
    {"data/levels/level05.lvl", "data/levels/level05.lvl "},
};

// Every picture a tile kind is drawn with, as the table of kinds names them,
// then every other data file.
std::vector<DataCase> every_data_file() {
    std::vector<DataCase> all;
    for (const kind_info& k : KINDS) {
        if (k.picture != nullptr) {
            const std::string file = std::string("data/") + k.picture;
            all.push_back({file, file + " failed to load!"});
        }
    }
    all.insert(all.end(), std::begin(other_files), std::end(other_files));
    return all;
}

enum breakage { TAKEN_AWAY, GARBLED, ONE_PIXEL };

struct BrokenData {
    DataCase data;
    breakage how;
};

const char* const BREAKAGE_NAMES[] = {"Missing_", "Garbled_", "OnePixel_"};

// Names the case in a failure, instead of the bytes of the struct.
void PrintTo(const BrokenData& c, std::ostream* os) {
    *os << BREAKAGE_NAMES[c.how] << c.data.file;
}

// A picture that is sound but far smaller than any the game draws from.
std::string one_pixel_picture() {
    SDL_Surface* dot = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(dot, nullptr, SDL_MapRGB(dot->format, 255, 0, 255));
    char name[] = "/tmp/zestrel-dot-XXXXXX";
    const int fd = mkstemp(name);
    std::string bytes;
    if (fd >= 0 && SDL_SaveBMP(dot, name) == 0) {
        std::ifstream in(name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (fd >= 0) {
        close(fd);
        unlink(name);
    }
    SDL_FreeSurface(dot);
    return bytes;
}

std::string garbage(size_t size) {
    std::mt19937 random(5);
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(random());
    }
    return bytes;
}

// Every kind of tile once, the hero on the floor clear of all of them, and an
// enemy pacing between a marker and a wall.
std::string every_kind(int number) {
    return level_text(192, 48,
                      {{0, 4, 1},
                       {0, 0, 1},
                       {2, 3, 1},
                       {5, 6, 1},
                       {7, 8, 1},
                       {9, 10, 1},
                       {11, 12, 1},
                       {13, 16, 1},
                       {17, 15, 1},
                       {0, 14, 1},
                       {0, 0, 1},
                       {0, 1, 1}},
                      "Everything" + std::to_string(number));
}

bool hint_closes_at_once(Uint32) {
    return true;
}

class ShellBrokenData : public ::testing::TestWithParam<BrokenData> {};

TEST_P(ShellBrokenData, TheGameSaysWhichFileAndPlaysOn) {
    const BrokenData& c = GetParam();
    const std::string file = c.data.file;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (file.find("/music/") != std::string::npos &&
        Mix_QuerySpec(&rate, &format, &channels) == 0) {
        GTEST_SKIP() << "no sound device opened: no tune is ever read";
    }
    Watchdog watchdog(60, "the game hung on a broken data file");
    Sandbox box;
    NoDisplay no_display;
    CaptureStdout out;
    for (int n = 1; n <= 5; ++n) {
        box.write(level_path(n), every_kind(n));
    }
    const std::string bytes = c.how == ONE_PIXEL ? one_pixel_picture() : garbage(3000);
    box.replace(file, c.how == TAKEN_AWAY ? nullptr : &bytes);

    // The window's icon, then the title: the controls button clicked, then a key.
    set_window_icon(data_file("images/zestrel.bmp"));
    ASSERT_NE(reset_screen(800, 600), nullptr);
    drain_events();
    SDL_Event click = {};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.x = click.button.y = 560;
    SDL_PushEvent(&click);
    push_key(SDLK_SPACE);
    splash_screen();

    // The levels, each for a few frames with its tune; a sign read, a life
    // lost and the crab flipped on the first.
    ASSERT_NE(reset_screen(640, 480), nullptr);
    shell_state shell;
    Level level(level_path(1), screen);
    ASSERT_TRUE(level.load());
    Player hero(0, 16);
    set_hint_end_check(hint_closes_at_once);
    level.showHint(0);
    set_hint_end_check(nullptr);
    hero.die(level.start_point());
    level.flipCrab();
    shell.fps.start();
    int levels = 1;
    for (;;) {
        for (int frame = 0; frame < 5; ++frame) {
            ASSERT_EQ(run_frame(shell, level, hero), FRAME_NEXT) << "level " << levels;
        }
        if (levels == 5 || !level.advance()) {
            break;
        }
        ++levels;
    }
    EXPECT_EQ(hero.lives, 9);
    EXPECT_EQ(levels, file == "data/levels/level05.lvl" ? 4 : 5);

    // Both endings: the winning tune, then the game-over screen.
    hero.finished = true;
    int frames = 0;
    while (run_frame(shell, level, hero) == FRAME_NEXT && ++frames < 10) {
    }
    EXPECT_TRUE(shell.quit);
    push_key(SDLK_SPACE);
    show_credits_loser();
    reset_screen(640, 480);

    if (c.data.said.empty() || c.how == ONE_PIXEL) {
        EXPECT_EQ(out.text().find(file + " failed"), std::string::npos) << out.text();
    } else {
        EXPECT_NE(out.text().find(c.data.said), std::string::npos) << out.text();
    }
}

std::vector<BrokenData> every_file_both_ways() {
    std::vector<BrokenData> all;
    for (const DataCase& d : every_data_file()) {
        all.push_back({d, TAKEN_AWAY});
        all.push_back({d, GARBLED});
        if (d.file.find("/images/") != std::string::npos) {
            all.push_back({d, ONE_PIXEL});
        }
    }
    return all;
}

std::string case_name(const ::testing::TestParamInfo<BrokenData>& info) {
    std::string name = BREAKAGE_NAMES[info.param.how];
    const std::string file = info.param.data.file;
    for (char ch : file.substr(file.rfind('/') + 1)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            name += ch;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, ShellBrokenData, ::testing::ValuesIn(every_file_both_ways()),
                         case_name);

// The table above must name every data file there is.
TEST(ShellBrokenDataTable, NamesEveryDataFile) {
    std::vector<std::string> named;
    for (const DataCase& d : every_data_file()) {
        named.push_back(d.file);
    }
    namespace fs = std::filesystem;
    const fs::path root = ZESTREL_SOURCE_DIR;
    for (const char* folder : {"data/images", "data/sound", "data/sound/music", "data/fonts"}) {
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            const std::string file = std::string(folder) + "/" + entry.path().filename().string();
            EXPECT_NE(std::find(named.begin(), named.end(), file), named.end()) << file;
        }
    }
}

} // namespace
