// The game's command line and its --help.
#include "options.h"

#include <vector>

#include "command_line.h"
#include "demo.h"
#include "utils.h"

// Kept by hand beside the specs in read_options: an option added there needs its line here too.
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
           "  --help, -h      show this help\n"
           "  --version       show the version\n"
           "Each option takes its value as --scale 2 or --scale=2.\n"
           "The game reads its data from $ZESTREL_DATA, where it was installed, or ./data;\n"
           "installed, it keeps the player's files in $XDG_DATA_HOME/zestrel.\n";
}

// The checks run in a fixed order, so --help or --version wins over everything after it: "zestrel
// --help --record x" prints the help and gives status 0 without the record file being checked.
bool read_options(int argc, char* argv[], options& chosen, int& status) {
    // Each entry names a long option and the value it takes (null for a plain switch); help also
    // has the short letter -h.
    static const std::vector<option_spec> specs = {
        {"help", nullptr, 'h'},      {"version", nullptr}, {"fullscreen", nullptr},
        {"scale", "a whole number"}, {"record", "a file"}, {"replay", "a file"},
    };
    // Set first so that every mistake return below leaves exit status 2; only help, version and
    // success set 0.
    status = 2;
    command_line line;
    std::string mistake;
    if (!read_command_line(argc, argv, specs, line, mistake)) {
        usage_mistake("zestrel", mistake);
        return false;
    }
    if (line.has("help")) {
        say(usage_text());
        status = 0;
        return false;
    }
    if (line.has("version")) {
        say(version_line("zestrel") + "\n");
        status = 0;
        return false;
    }
    // A stray word, as in "zestrel level01.lvl", is refused, and the first one is named.
    if (!line.operands.empty()) {
        usage_mistake("zestrel", "The game takes no file of its own: " + line.operands[0]);
        return false;
    }
    chosen.window.fullscreen = line.has("fullscreen");
    // "--scale 9" or "--scale x" fails the 1 to 8 range; without --scale the window keeps its
    // default scale.
    if (const std::string* scale = line.value("scale")) {
        long value = 0;
        if (!read_whole_number(*scale, 1, 8, value)) {
            usage_mistake("zestrel", "--scale takes a whole number from 1 to 8.");
            return false;
        }
        chosen.window.scale = static_cast<int>(value);
    }
    // An empty value, as "--record=" gives, is refused here because an empty record or replay
    // string below means the option was not given.
    for (const char* name : {"record", "replay"}) {
        const std::string* file = line.value(name);
        if (file != nullptr && file->empty()) {
            usage_mistake("zestrel", std::string("--") + name + " needs a file.");
            return false;
        }
    }
    chosen.record = line.has("record") ? *line.value("record") : "";
    chosen.replay = line.has("replay") ? *line.value("replay") : "";
    // Checked once both have been read, so the two are refused in either order.
    if (line.has("record") && line.has("replay")) {
        usage_mistake("zestrel", "--record and --replay cannot be used together.");
        return false;
    }
    // Found unwritable only at the end, a recording was lost whole.
    std::string why;
    if (!chosen.record.empty() && !demo_file_writable(chosen.record, why)) {
        usage_mistake("zestrel", "Cannot record a demo in " + chosen.record + ": " + why + ".");
        return false;
    }
    status = 0;
    return true;
}
