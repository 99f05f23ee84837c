// zestrel-edit: the level editor.
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"
#include "demo.h"
#include "editor.h"
#include "files.h"
#include "sound.h"
#include "utils.h"
#include "window.h"

namespace {

const char* const PROGRAM = "zestrel-edit";

// The range check happens before the cast, so the long always fits in the int.
bool whole_number(const std::string& text, int low, int high, int& value) {
    long parsed = 0;
    if (!read_whole_number(text, low, high, parsed)) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// False when the editor must not start; status is then the exit status.
bool read_options(int argc, char* argv[], editor_options& chosen, window_choices& window,
                  int& status) {
    // The second field names the value an option takes; help and version have none and are only
    // tested with has().
    static const std::vector<option_spec> specs = {
        {"help", nullptr, 'h'},           {"version", nullptr},
        {"number", "a number"},           {"size", "a size such as 40x30"},
        {"scale", "a whole number"},      {"search-seconds", "a number of seconds"},
        {"playtest-demo", "a demo file"},
    };
    // Every usage mistake below returns false with exit status 2. Help and version set 0 before
    // returning false, so main exits successfully without starting the editor.
    status = 2;
    command_line line;
    std::string mistake;
    if (!read_command_line(argc, argv, specs, line, mistake)) {
        usage_mistake(PROGRAM, mistake);
        return false;
    }
    if (line.has("help")) {
        say(editor_usage());
        status = 0;
        return false;
    }
    if (line.has("version")) {
        say(version_line(PROGRAM) + "\n");
        status = 0;
        return false;
    }
    if (const std::string* number = line.value("number")) {
        // The accepted range, 1 to 99, is the one that level_model::renumber accepts.
        if (!whole_number(*number, 1, 99, chosen.number)) {
            usage_mistake(PROGRAM, "--number takes a whole number from 1 to 99.");
            return false;
        }
    }
    if (const std::string* scale = line.value("scale")) {
        if (!whole_number(*scale, 1, 8, window.scale)) {
            usage_mistake(PROGRAM, "--scale takes a whole number from 1 to 8.");
            return false;
        }
    }
    if (const std::string* seconds = line.value("search-seconds")) {
        int value = 0;
        if (!whole_number(*seconds, 1, 3600, value)) {
            usage_mistake(PROGRAM, "--search-seconds takes a whole number from 1 to 3600.");
            return false;
        }
        chosen.search_seconds = value;
    }
    if (const std::string* size = line.value("size")) {
        // The value is split at the first 'x': "40x30" gives "40" and "30". The limits are 800/16
        // = 50 columns and 480/16 = 30 rows, and text with no 'x' fails.
        const size_t x = size->find('x');
        if (x == std::string::npos ||
            !whole_number(size->substr(0, x), 1, 800 / 16, chosen.columns) ||
            !whole_number(size->substr(x + 1), 1, 480 / 16, chosen.rows)) {
            usage_mistake(PROGRAM, "--size takes COLUMNSxROWS, from 1x1 to 50x30.");
            return false;
        }
    }
    if (const std::string* demo_file = line.value("playtest-demo")) {
        chosen.playtest_demo = *demo_file;
    }
    // No operand leaves the path empty.
    if (line.operands.size() > 1) {
        usage_mistake(PROGRAM, "One level file at a time.");
        return false;
    }
    if (!line.operands.empty()) {
        chosen.path = line.operands[0];
    }
    status = 0;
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
        // The parsed demo is discarded; it is read here only so that a bad file fails early.
        if (!read_demo_file(chosen.playtest_demo, inputs, error)) {
            return usage_mistake(PROGRAM, chosen.playtest_demo + ": " + error);
        }
    }
    // The game's pictures wherever the game finds them: its source tree,
    // ZESTREL_DATA, or where it was installed.
    game_places places;
    std::string tried;
    // With argc 0 there is no argv[0], so an empty path is passed instead.
    if (!find_data(executable_path(argc > 0 ? argv[0] : ""), places.data, tried)) {
        say("No game data found: looked for a levels folder in " + tried + ".\n");
        return 1;
    }
    use_places(places);
    prepare_window(window);
    // The window is 640 x 480 at the game's own colour depth.
    const myvmode mode = {640, 480, game_mode.bpp};
    if (!SDLinit("Zestrel editor", &screen, mode)) {
        return 1;
    }
    int result = 0;
    {
        // The block ends the editor's lifetime before close_sdl runs, so whatever it holds is torn
        // down while SDL is still open.
        editor edit(chosen);
        if (!edit.start(result)) {
            // A failed start still closes SDL, and its result becomes the exit status.
            close_sdl(result);
            return result;
        }
        result = edit.run();
    }
    close_sdl(result);
    return result;
}
