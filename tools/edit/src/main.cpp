// zestrel-edit: the level editor.
#include <cstdlib>
#include <string>

#include "demo.h"
#include "editor.h"
#include "files.h"
#include "sound.h"
#include "utils.h"
#include "window.h"

namespace {

bool whole_number(const std::string& text, int low, int high, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// False when the editor must not start; status is then the exit status.
bool read_options(int argc, char* argv[], editor_options& chosen, window_choices& window,
                  int& status) {
    status = 2;
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            say(editor_usage());
            status = 0;
            return false;
        }
        const bool takes_value = arg == "--number" || arg == "--size" || arg == "--scale" ||
                                 arg == "--search-seconds" || arg == "--playtest-demo";
        if (takes_value && i + 1 >= argc) {
            say(arg + " needs a value.\n" + editor_usage());
            return false;
        }
        if (arg == "--number") {
            if (!whole_number(argv[++i], 1, 99, chosen.number)) {
                say("--number takes a whole number from 1 to 99.\n");
                return false;
            }
        } else if (arg == "--scale") {
            if (!whole_number(argv[++i], 1, 8, window.scale)) {
                say("--scale takes a whole number from 1 to 8.\n");
                return false;
            }
        } else if (arg == "--search-seconds") {
            int seconds = 0;
            if (!whole_number(argv[++i], 1, 3600, seconds)) {
                say("--search-seconds takes a whole number from 1 to 3600.\n");
                return false;
            }
            chosen.search_seconds = seconds;
        } else if (arg == "--size") {
            const std::string size = argv[++i];
            const size_t x = size.find('x');
            if (x == std::string::npos ||
                !whole_number(size.substr(0, x), 1, 800 / 16, chosen.columns) ||
                !whole_number(size.substr(x + 1), 1, 480 / 16, chosen.rows)) {
                say("--size takes COLUMNSxROWS, from 1x1 to 50x30.\n");
                return false;
            }
        } else if (arg == "--playtest-demo") {
            chosen.playtest_demo = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            say("Unknown option: " + arg + "\n" + editor_usage());
            return false;
        } else if (named) {
            say("One level file at a time.\n" + editor_usage());
            return false;
        } else {
            chosen.path = arg;
            named = true;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    editor_options chosen;
    window_choices window;
    int status = 0;
    if (!read_options(argc, argv, chosen, window, status)) {
        return status;
    }
    // A demo that cannot be played is said before any window opens.
    if (!chosen.playtest_demo.empty()) {
        demo inputs;
        std::string error;
        if (!read_demo_file(chosen.playtest_demo, inputs, error)) {
            say(chosen.playtest_demo + ": " + error + "\n");
            return 2;
        }
    }
    // The game's pictures wherever the game finds them: its source tree,
    // ZESTREL_DATA, or where it was installed.
    game_places places;
    std::string tried;
    if (!find_data(executable_path(argc > 0 ? argv[0] : ""), places.data, tried)) {
        say("No game data found: looked for a levels folder in " + tried + ".\n");
        return 1;
    }
    use_places(places);
    prepare_window(window);
    const myvmode mode = {640, 480, game_mode.bpp};
    if (!SDLinit("Zestrel editor", &screen, mode)) {
        return 1;
    }
    int result = 0;
    {
        editor edit(chosen);
        if (!edit.start(result)) {
            close_sdl(result);
            return result;
        }
        result = edit.run();
    }
    close_sdl(result);
    return result;
}
