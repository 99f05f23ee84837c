// The game's command line and its --help.
#include "options.h"

#include <iostream>

#include "demo.h"
#include "utils.h"

std::string usage_text() {
    return "Usage: zestrel [--scale N] [--fullscreen] [--record FILE | --replay FILE]\n"
           "       zestrel --help | --version\n"
           "  (no option)     play from the title screen\n"
           "  --scale N       show the window N times its size (1 to 8); by default the\n"
           "                  largest whole number that fits the screen\n"
           "  --fullscreen    start in full screen (F11 or Alt+Enter toggle it)\n"
           "  --record FILE   play as usual and save every frame's input in FILE\n"
           "  --replay FILE   play the demo in FILE back, from the level it starts on;\n"
           "                  the game ends with the demo\n"
           "  --help          show this help\n"
           "  --version       show the version\n"
           "The game reads its data from $ZESTREL_DATA, ./data, or where it was installed;\n"
           "installed, it keeps the player's files in $XDG_DATA_HOME/zestrel.\n";
}

namespace {

// Usage errors are the caller's, not the game's: standard error.
void usage_error(const std::string& text) {
    std::cerr << text << std::flush;
}

} // namespace

bool read_options(int argc, char* argv[], options& chosen, int& status) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            say(usage_text());
            status = 0;
            return false;
        }
        if (arg == "--version") {
            say(std::string("zestrel ") + ZESTREL_VERSION + "\n");
            status = 0;
            return false;
        }
        if (arg == "--fullscreen") {
            chosen.window.fullscreen = true;
            continue;
        }
        if (arg == "--scale") {
            long scale = 0;
            if (i + 1 >= argc || !read_whole_number(argv[i + 1], 1, 8, scale)) {
                usage_error("--scale takes a whole number from 1 to 8.\n");
                status = 2;
                return false;
            }
            chosen.window.scale = static_cast<int>(scale);
            ++i;
            continue;
        }
        std::string* value = arg == "--record"   ? &chosen.record
                             : arg == "--replay" ? &chosen.replay
                                                 : nullptr;
        if (value == nullptr || i + 1 >= argc) {
            say(value == nullptr ? "Unknown option: " + arg + "\n" : arg + " needs a file.\n");
            say(usage_text());
            status = 2;
            return false;
        }
        *value = argv[++i];
    }
    if (!chosen.record.empty() && !chosen.replay.empty()) {
        say("--record and --replay cannot be used together.\n");
        status = 2;
        return false;
    }
    // Found unwritable only at the end, a recording was lost whole.
    std::string why;
    if (!chosen.record.empty() && !demo_file_writable(chosen.record, why)) {
        usage_error("Cannot record a demo in " + chosen.record + ": " + why + ".\n");
        status = 2;
        return false;
    }
    return true;
}
