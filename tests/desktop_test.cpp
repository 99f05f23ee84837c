// The game as an installed desktop program: where it finds its data and
// keeps the player's files, how large its window is, the full-screen keys,
// and gamepads that play as the keyboard does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "checkpoint.h"
#include "files.h"
#include "main.h"
#include "pad.h"
#include "screens.h"
#include "shell_play.h"
#include "window.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for a test's length, then puts it back.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name(name) {
        const char* was = std::getenv(name);
        had = was != nullptr;
        if (had) {
            saved = was;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar() {
        if (had) {
            setenv(name, saved.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

  private:
    const char* name;
    bool had;
    std::string saved;
};

// The places every test but these uses, put back afterwards.
class DefaultPlaces {
  public:
    ~DefaultPlaces() { use_places(game_places{"data", "", ""}); }
};

} // namespace

TEST(GamePlaces, DataIsLookedForInOrder) {
    Sandbox box;
    // An installation: games/zestrel, and share/games/zestrel with its levels.
    fs::create_directories(box.path() + "/prefix/games");
    fs::create_directories(box.path() + "/mine/levels");
    const std::string executable = box.path() + "/prefix/games/zestrel";
    const std::string installed = box.path() + "/prefix/games/../share/games/zestrel";
    const struct {
        const char* what;
        const char* env;     // ZESTREL_DATA, or null
        bool local_data;     // a ./data with its levels folder
        bool installed_data; // share/games/zestrel beside the executable
        std::string data;    // the folder chosen
    } cases[] = {
        {"the environment first", "mine", true, true, "mine"},
        // Used to take ./data, so a data folder where the installed game
        // was started replaced its own.
        {"the installation's own before the working folder's", nullptr, true, true, installed},
        {"the working folder's when not installed (the source tree)", nullptr, true, false, "data"},
        {"an environment that names nothing", "nowhere", false, true, installed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnvVar data("ZESTREL_DATA", c.env);
        fs::remove_all(box.path() + "/data/levels");
        fs::remove_all(box.path() + "/prefix/share");
        if (c.local_data) {
            fs::create_directories(box.path() + "/data/levels");
        }
        if (c.installed_data) {
            fs::create_directories(box.path() + "/prefix/share/games/zestrel/levels");
        }
        std::string found;
        std::string tried;
        EXPECT_TRUE(find_data(executable, found, tried)) << tried;
        EXPECT_EQ(found, c.data);
    }
    fs::create_directories(box.path() + "/data/levels");
}

TEST(GamePlaces, NoDataIsOneLineNamingWhereItLooked) {
    Sandbox box;
    EnvVar data("ZESTREL_DATA", "elsewhere");
    fs::remove_all(box.path() + "/data/levels");
    std::string found;
    std::string tried;
    EXPECT_FALSE(find_data("/nowhere/bin/zestrel", found, tried));
    EXPECT_EQ(tried, "elsewhere, /nowhere/bin/../share/games/zestrel, data");

    CaptureStdout out;
    DefaultPlaces restore;
    char name[] = "zestrel";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(SDL_main(1, argv), 1);
    EXPECT_EQ(out.text().rfind("No game data found: looked for a levels folder in elsewhere, ", 0),
              0u)
        << out.text();
    EXPECT_NE(out.text().find("/share/games/zestrel, data.\n"), std::string::npos) << out.text();
    EXPECT_EQ(out.text().find("failed to load"), std::string::npos);
}

TEST(GamePlaces, ThePlayersFolderFollowsXdgAndHome) {
    Sandbox box;
    const std::string xdg = box.path() + "/xdg";
    const std::string home = box.path() + "/home";
    const std::string nowhere = box.path() + "/nonexistent/x";
    // A file where XDG_DATA_HOME's folder would be made.
    box.write("blocked", "");
    const std::string blocked = box.path() + "/blocked";
    fs::create_directories(home);
    const struct {
        const char* what;
        const char* xdg;
        const char* home;
        std::string folder;
        const char* why; // part of the reason given, where there is no folder
    } cases[] = {
        {"XDG_DATA_HOME", xdg.c_str(), home.c_str(), xdg + "/zestrel", ""},
        {"a relative XDG_DATA_HOME is ignored", "relative", home.c_str(),
         home + "/.local/share/zestrel", ""},
        {"HOME alone", nullptr, home.c_str(), home + "/.local/share/zestrel", ""},
        // Used to give up at once, saying neither would do.
        {"an unwritable XDG_DATA_HOME, then HOME", blocked.c_str(), home.c_str(),
         home + "/.local/share/zestrel", ""},
        // Used to make the missing home.
        {"a HOME that is not there", nullptr, nowhere.c_str(), "", "is no folder"},
        {"neither", nullptr, nullptr, "", "HOME (not set)"},
        {"the unwritable one named", blocked.c_str(), nullptr, "", "XDG_DATA_HOME ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnvVar x("XDG_DATA_HOME", c.xdg);
        EnvVar h("HOME", c.home);
        std::string why;
        EXPECT_EQ(player_folder(&why), c.folder);
        if (!c.folder.empty()) {
            EXPECT_TRUE(fs::is_directory(c.folder)) << "made on first start";
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
    EXPECT_FALSE(fs::exists(box.path() + "/nonexistent"));
}

TEST(GamePlaces, InstalledDataKeepsProgressInThePlayersFolder) {
    // Data beside the executable (as installed), the game started from an
    // unrelated folder: five skips reach level 6, whose checkpoint must land
    // in the player's folder only, and nothing may be written beside the data.
    Play play;
    const std::string root = play.sandbox.path();
    const std::string installed = "prefix/share/games/zestrel";
    for (int n = 1; n <= 6; ++n) {
        play.sandbox.write(installed + "/" + level_path(n).substr(5),
                           first_level("L" + std::to_string(n)));
    }
    for (const char* shared : {"images", "fonts", "sound"}) {
        fs::create_directory_symlink(root + "/data/" + shared,
                                     root + "/" + installed + "/" + shared);
    }
    fs::create_directories(root + "/elsewhere");
    fs::create_directories(root + "/prefix/games");
    fs::current_path(root + "/elsewhere");
    EnvVar data("ZESTREL_DATA", nullptr);
    EnvVar xdg("XDG_DATA_HOME", (root + "/xdg").c_str());
    DefaultPlaces restore;
    game_places places;
    std::string tried;
    ASSERT_TRUE(choose_places(root + "/prefix/games/zestrel", places, tried)) << tried;
    EXPECT_EQ(places.data, root + "/prefix/games/../share/games/zestrel");
    EXPECT_EQ(places.saves, root + "/xdg/zestrel");
    use_places(places);

    play.level.reset(new Level(data_file("levels/level01.lvl"), screen));
    ASSERT_TRUE(play.level->load());
    std::string error;
    ASSERT_TRUE(begin_play(*play.level, false, play.player, error)) << error;
    {
        SlashHeld slash;
        for (int skip = 0; skip < 5; ++skip) {
            push_key(SDLK_0);
            ASSERT_EQ(play.frame(), FRAME_NEXT);
        }
    }
    EXPECT_EQ(play.level->num(), 6);
    EXPECT_EQ(play.count("Checkpoint saved: level 6"), 1);
    EXPECT_EQ(play.sandbox.read("xdg/zestrel/Check.ckp"), "Znnbbjyvdf'a");
    for (const std::string& nowhere :
         {std::string("elsewhere/Check.ckp"), installed + "/Check.ckp", std::string("Check.ckp")}) {
        EXPECT_FALSE(play.sandbox.exists(nowhere)) << nowhere;
    }
    fs::current_path(root);
}

TEST(GamePlaces, TheSourceTreeKeepsItsFilesBesideIt) {
    Sandbox box;
    EnvVar data("ZESTREL_DATA", nullptr);
    game_places places;
    std::string tried;
    ASSERT_TRUE(choose_places("/usr/bin/zestrel", places, tried));
    EXPECT_EQ(places.data, "data");
    EXPECT_EQ(places.saves, "");
}

TEST(GamePlaces, EachLevelSetKeepsItsOwnCheckpointAndLetter) {
    // The default game's checkpoint is at level 11; a set of the player's
    // own with fewer levels used to resume there and exit on a missing level.
    Sandbox box;
    const std::string root = box.path();
    fs::create_directories(root + "/prefix/games");
    fs::create_directories(root + "/prefix/share/games/zestrel/levels");
    fs::create_directories(root + "/mydata/levels");
    fs::create_directories(root + "/other/mydata/levels");
    box.write("xdg/zestrel/" + std::string(CHECKPOINT_FILE), checkpoint_word(11));
    const std::string executable = root + "/prefix/games/zestrel";
    EnvVar xdg("XDG_DATA_HOME", (root + "/xdg").c_str());
    DefaultPlaces restore;
    const std::string own = root + "/xdg/zestrel/sets/mydata-";
    const struct {
        const char* what;
        std::string env; // ZESTREL_DATA, "" for none
        std::string saves_start;
    } cases[] = {
        {"the installed game", "", root + "/xdg/zestrel"},
        {"the installed game named by its own path", root + "/prefix/games/../share/games/zestrel",
         root + "/xdg/zestrel"},
        {"a set of the player's own", "mydata", own},
        {"the source tree's own data named", "data", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnvVar data("ZESTREL_DATA", c.env.empty() ? nullptr : c.env.c_str());
        game_places places;
        std::string tried;
        ASSERT_TRUE(choose_places(executable, places, tried)) << tried;
        EXPECT_EQ(places.saves.substr(0, c.saves_start.size()), c.saves_start) << places.saves;
        if (c.saves_start == root + "/xdg/zestrel") {
            EXPECT_EQ(places.saves, c.saves_start);
        }
    }

    // The set's own folder: made, told apart from a set of the same name
    // elsewhere, and its checkpoint is not the default game's.
    game_places mine;
    game_places other;
    std::string tried;
    {
        EnvVar data("ZESTREL_DATA", "mydata");
        ASSERT_TRUE(choose_places(executable, mine, tried));
    }
    {
        EnvVar data("ZESTREL_DATA", (root + "/other/mydata").c_str());
        ASSERT_TRUE(choose_places(executable, other, tried));
    }
    EXPECT_TRUE(fs::is_directory(mine.saves));
    EXPECT_NE(mine.saves, other.saves);
    use_places(mine);
    EXPECT_FALSE(fs::exists(save_file(CHECKPOINT_FILE)));
    EXPECT_NE(save_file("GameWon.txt").find("/sets/mydata-"), std::string::npos);
}

TEST(GameWindow, TheLargestWholeScaleThatFitsInItsFrame) {
    const frame_sizes none;
    const frame_sizes titled = {1, 1, 20, 1};
    const struct {
        int chosen; // --scale, 0 for none
        int width, height;
        desktop_rect usable;
        frame_sizes frame;
        int scale;
    } cases[] = {
        {0, 640, 480, {0, 0, 1920, 1080}, none, 2},
        {0, 640, 480, {0, 0, 2560, 1440}, none, 3},
        {0, 640, 480, {0, 0, 1024, 768}, none, 1},
        {0, 800, 600, {0, 0, 1920, 1080}, none, 1},
        {0, 320, 240, {0, 0, 3840, 2160}, none, 8},
        {0, 640, 480, {0, 0, 0, 0}, none, 1},
        // Level 1 is 800 x 272: twice fits a 1920-wide screen, not thrice.
        {0, 800, 272, {0, 0, 1920, 1080}, titled, 2},
        {0, 800, 272, {0, 0, 3840, 2160}, titled, 4},
        // Three times fits 1440 rows exactly, but not with a title bar or
        // a panel taking some of them.
        {0, 640, 480, {0, 0, 1920, 1440}, none, 3},
        {0, 640, 480, {0, 0, 1920, 1440}, titled, 2},
        {0, 640, 480, {0, 32, 1920, 1408}, none, 2},
        // Even once too large: once, never nothing.
        {0, 800, 600, {0, 0, 640, 480}, titled, 1},
        {3, 640, 480, {0, 0, 1024, 768}, none, 3},
        {1, 640, 480, {0, 0, 3840, 2160}, none, 1},
    };
    for (const auto& c : cases) {
        window_choices choices;
        choices.scale = c.chosen;
        prepare_window(choices);
        EXPECT_EQ(window_scale(c.width, c.height, c.usable, c.frame), c.scale)
            << c.width << "x" << c.height << " on " << c.usable.w << "x" << c.usable.h;
    }
    prepare_window(window_choices());
}

TEST(GameWindow, APlacedWindowLiesOnTheUsableArea) {
    const desktop_rect screen = {0, 0, 1920, 1080};
    const desktop_rect panel_on_top = {0, 30, 1920, 1050};
    const struct {
        const char* what;
        desktop_rect outer;
        desktop_rect usable;
        bool resized;
        int x, y;
    } cases[] = {
        // Level 1 at twice its size used to keep the title's corner (560, 240).
        {"a new size is centred", {560, 240, 1602, 565}, screen, true, 159, 257},
        {"under a panel too", {560, 240, 1282, 981}, panel_on_top, true, 319, 64},
        {"the same size stays put", {100, 50, 802, 621}, screen, false, 100, 50},
        {"moved back in on the right", {1500, 50, 802, 621}, screen, false, 1118, 50},
        {"and at the bottom", {100, 900, 802, 621}, screen, false, 100, 459},
        {"and off the top-left", {-40, -10, 802, 621}, panel_on_top, false, 0, 30},
        {"too wide keeps its left edge on screen", {300, 10, 2562, 1941}, screen, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const desktop_rect placed = place_window(c.outer, c.usable, c.resized);
        EXPECT_EQ(placed.x, c.x);
        EXPECT_EQ(placed.y, c.y);
        EXPECT_EQ(placed.w, c.outer.w);
        EXPECT_EQ(placed.h, c.outer.h);
    }
}

// The icon doubles the sheet's top-left 16 x 16; a sheet smaller than that
// (a 1 x 1 picture) used to be read past its end.
TEST(GameWindow, TheIconComesFromASheetOfAnySize) {
    const struct { int w, h; } sizes[] = {{1, 1}, {5, 40}, {40, 5}, {16, 16}, {64, 64}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        SDL_Surface* sheet =
            SDL_CreateRGBSurface(SDL_SWSURFACE, size.w, size.h, 24, 0xFF0000, 0xFF00, 0xFF, 0);
        ASSERT_NE(sheet, nullptr);
        SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 200, 100, 0));
        SDL_Surface* icon = window_icon(sheet);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->w, 32);
        EXPECT_EQ(icon->h, 32);
        const int drawn_w = 2 * std::min(size.w, 16);
        const int drawn_h = 2 * std::min(size.h, 16);
        for (int y = 0; y < 32; y += 3) {
            for (int x = 0; x < 32; x += 3) {
                const bool drawn = x < drawn_w && y < drawn_h;
                EXPECT_EQ(pixel_rgb(icon, x, y), drawn ? 0xC86400u : 0x00FFFFu) << x << ", " << y;
            }
        }
        SDL_FreeSurface(icon);
        SDL_FreeSurface(sheet);
    }
}

// The game's defaults for its video layer and input method, each set only
// where the player's environment has none.
TEST(GameWindow, EnvironmentDefaultsYieldToThePlayers) {
    const struct {
        const char* name;
        const char* game_default;
    } defaults[] = {
        {"SDL12COMPAT_SCALE_METHOD", "nearest"}, {"SDL12COMPAT_USE_GAME_CONTROLLERS", "1"},
        {"SDL_RENDER_DRIVER", "software"},       {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
        {"XCOMPOSEFILE", "/dev/null"},
    };
    for (const auto& d : defaults) {
        const char* before = std::getenv(d.name);
        const std::string kept = before != nullptr ? before : "";
        unsetenv(d.name);
        prepare_window(window_choices());
        skip_compose_table();
        const char* set = std::getenv(d.name);
        EXPECT_STREQ(set != nullptr ? set : "(unset)", d.game_default) << d.name;
        setenv(d.name, "the player's own", 1);
        prepare_window(window_choices());
        skip_compose_table();
        EXPECT_STREQ(std::getenv(d.name), "the player's own") << d.name;
        if (before != nullptr) {
            setenv(d.name, kept.c_str(), 1);
        } else {
            unsetenv(d.name);
        }
    }
}

TEST(GameWindow, FullScreenKeysOnlyToggle) {
    const struct {
        Uint8 type;
        SDLKey key;
        SDLMod mod;
        bool window; // the full-screen key
        bool leaves; // leaves the title, hint and game-over screens
    } cases[] = {
        {SDL_KEYDOWN, SDLK_F11, KMOD_NONE, true, false},
        {SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, true, false},
        {SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT, true, false},
        {SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, false, true},
        {SDL_KEYDOWN, SDLK_a, KMOD_LALT, false, true},
        {SDL_KEYUP, SDLK_F11, KMOD_NONE, false, false},
    };
    for (const auto& c : cases) {
        SDL_Event event = {};
        event.type = c.type;
        event.key.type = c.type;
        event.key.keysym.sym = c.key;
        event.key.keysym.mod = c.mod;
        EXPECT_EQ(window_key(event), c.window) << c.key;
        EXPECT_EQ(leaves_screen(event), c.leaves) << c.key;
    }
}

namespace {

SDL_Event pad_button(Uint8 button, bool down = true) {
    SDL_Event event = {};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.type = event.type;
    event.jbutton.which = 0;
    event.jbutton.button = button;
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

SDL_Event pad_axis(Sint16 value) {
    SDL_Event event = {};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.type = SDL_JOYAXISMOTION;
    event.jaxis.which = 0;
    event.jaxis.axis = 0;
    event.jaxis.value = value;
    return event;
}

SDL_Event pad_hat(Uint8 value) {
    SDL_Event event = {};
    event.type = SDL_JOYHATMOTION;
    event.jhat.type = SDL_JOYHATMOTION;
    event.jhat.which = 0;
    event.jhat.hat = 0;
    event.jhat.value = value;
    return event;
}

SDL_Event key(SDLKey sym, bool down = true) {
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    return event;
}

// A room with a ceiling high enough to jump in, the start on its floor.
std::string room() {
    std::vector<std::vector<int>> columns(20, std::vector<int>{1, 0, 0, 0, 0, 1});
    columns[0] = columns[19] = {1, 1, 1, 1, 1, 1};
    columns[2][4] = START;
    return level_text(320, 96, columns, "Room");
}

struct end_state {
    int x, y;
    float xvel, yvel;
    int form;
    std::string demo;
};

// Plays frames with events pushed before some of them and run keys held.
struct frame_plan {
    int frames;
    std::vector<SDL_Event> events;
    bool left, right; // held on the keyboard
};

end_state play(const std::vector<frame_plan>& plan) {
    Play play;
    play.sandbox.write(level_path(1), room());
    play.start();
    demo recorded;
    play.shell.recording = &recorded;
    Uint8* keys = SDL_GetKeyState(nullptr);
    for (const frame_plan& step : plan) {
        for (int f = 0; f < step.frames; ++f) {
            if (f == 0) {
                for (SDL_Event e : step.events) {
                    SDL_PushEvent(&e);
                }
            }
            keys[SDLK_LEFT] = step.left;
            keys[SDLK_RIGHT] = step.right;
            play.frame();
        }
    }
    keys[SDLK_LEFT] = keys[SDLK_RIGHT] = 0;
    close_pads();
    return {play.player->x,    play.player->y,    play.player->xvel,
            play.player->yvel, play.player->form, format_demo(recorded)};
}

} // namespace

TEST(GamePad, PlaysExactlyAsTheKeyboard) {
    // The same run right, jump, run left and stop, by keys and by pad:
    // the stick, the D-pad's hat and the D-pad's buttons in turn.
    const std::vector<frame_plan> keyboard = {
        {10, {key(SDLK_RIGHT)}, false, true},
        {1, {key(SDLK_SPACE)}, false, true},
        {14, {}, false, true},
        {12, {key(SDLK_RIGHT, false), key(SDLK_LEFT)}, true, false},
        {20, {key(SDLK_LEFT, false)}, false, false},
    };
    const struct {
        const char* what;
        std::vector<SDL_Event> right, left, stop;
    } pads[] = {
        {"stick", {pad_axis(32000)}, {pad_axis(-32000)}, {pad_axis(0)}},
        {"hat", {pad_hat(SDL_HAT_RIGHT)}, {pad_hat(SDL_HAT_LEFT)}, {pad_hat(SDL_HAT_CENTERED)}},
        {"d-pad buttons",
         {pad_button(14)},
         {pad_button(14, false), pad_button(13)},
         {pad_button(13, false)}},
    };
    const end_state by_keys = play(keyboard);
    EXPECT_GT(by_keys.x, 32) << "the hero must have run";
    for (const auto& p : pads) {
        SCOPED_TRACE(p.what);
        std::vector<SDL_Event> jump = {pad_button(0)};
        const end_state by_pad = play({
            {10, p.right, false, false},
            {1, jump, false, false},
            {14, {}, false, false},
            {12, p.left, false, false},
            {20, p.stop, false, false},
        });
        EXPECT_EQ(by_pad.x, by_keys.x);
        EXPECT_EQ(by_pad.y, by_keys.y);
        EXPECT_EQ(by_pad.xvel, by_keys.xvel);
        EXPECT_EQ(by_pad.yvel, by_keys.yvel);
        // The demos hold the same input: one record whatever played it.
        EXPECT_EQ(by_pad.demo, by_keys.demo);
    }
}

TEST(GamePad, ItsButtonsMeanJumpHintAndStart) {
    const struct {
        SDL_Event event;
        pad_meaning meaning;
        bool leaves;
    } cases[] = {
        {pad_button(0), PAD_JUMP, false},  {pad_button(2), PAD_HINT, false},
        {pad_button(6), PAD_START, true},  {pad_button(6, false), PAD_MOVE, false},
        {pad_button(1), PAD_MOVE, false},  {pad_axis(100), PAD_MOVE, false},
        {key(SDLK_SPACE), PAD_NONE, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pad_event(c.event), c.meaning) << int(c.event.type);
        EXPECT_EQ(leaves_screen(c.event), c.leaves) << int(c.event.type);
    }
    // A pad's Start leaves the title; its south button does not.
    title_screen title = {nullptr, nullptr, nullptr, false};
    title_event(title, pad_button(0));
    EXPECT_FALSE(title.done);
    title_event(title, pad_button(6));
    EXPECT_TRUE(title.done);
    close_pads();
}
