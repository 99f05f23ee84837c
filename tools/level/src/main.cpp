// zestrel-level: the level author's tool. Each command works through the
// game's own code, so what it reports is what the game does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "demo.h"
#include "drawing.h"
#include "fairness.h"
#include "files.h"
#include "lint.h"
#include "picture.h"
#include "playback.h"
#include "search.h"
#include "session.h"
#include "stress.h"
#include "utils.h"

namespace {

// Printed to standard output for --help or a first word "help", with exit 0, and to standard
// error, with exit 2, when no command is given.
const char* const USAGE =
    "Usage: zestrel-level COMMAND ...\n"
    "       zestrel-level --help | --version\n"
    "  check FILE...          list what each level file gets wrong, one line per finding;\n"
    "                         exit status 1 if any is an error\n"
    "  solve FILE [--from-checkpoint] [--lives N] [--limit-frames N] [--limit-seconds S]\n"
    "             [--exact] [--out REPLAY]\n"
    "                         search inputs from the start to the goal and write the route\n"
    "                         as a replay (to standard output without --out)\n"
    "  play FILE REPLAY [--trace]\n"
    "                         play a replay from the level in FILE through the game's frames\n"
    "  fairness FILE REPLAY   each jump's timing window in frames, and the tightest\n"
    "  reach FILE [--limit-seconds S]\n"
    "                         the share of the level's open cells the hero can get to\n"
    "  shot FILE OUT [--reveal]\n"
    "                         a picture of the level as the game draws it (PNG, or BMP)\n"
    "  from-drawing DRAWING   a level drawn in text, as a level file on standard output\n"
    "  stress WIDTH HEIGHT ENEMIES\n"
    "                         a level made to load the game, for benchmarks, on standard output\n"
    "Level numbers come from levelNN.lvl names (1 for any other name); for check, solve,\n"
    "reach and shot --number N sets one, for play and fairness the replay's level line.\n"
    "Each option takes its value as --lives 3 or --lives=3.\n";

// Names the tool in every usage mistake and in the version line.
const char* const PROGRAM = "zestrel-level";

// Each command returns this as its exit status for a usage mistake.
int usage_error(const std::string& message) {
    return usage_mistake(PROGRAM, message);
}

// Every option of every command; each command then takes its own and
// refuses the rest.
const std::vector<option_spec> OPTIONS = {
    {"help", nullptr, 'h'},
    {"version", nullptr},
    {"from-checkpoint", nullptr},
    {"exact", nullptr},
    {"trace", nullptr},
    {"reveal", nullptr},
    {"lives", "a number"},
    {"limit-frames", "a number"},
    {"limit-seconds", "a number"},
    {"number", "a number"},
    {"out", "a file"},
};

// The words of a command: its files, and the options as read.
class arguments {
  public:
    // Operand 0 is the command word, so the files start at operand 1; main builds this only when
    // there is at least one operand. Options are stored as "--name" beside their values, so "solve
    // a.lvl --lives=3" gives files {"a.lvl"}, named {"--lives"} and values {"3"}.
    explicit arguments(const command_line& line) {
        files.assign(line.operands.begin() + 1, line.operands.end());
        for (const auto& option : line.options) {
            named.push_back("--" + option.first);
            values.push_back(option.second);
        }
    }

    // The operands after the command word; stress reads its three numbers from here rather than
    // from options.
    std::vector<std::string> files;

    // True only when the flag was given, and marks it as used so that leftovers does not refuse
    // it.
    bool flag(const char* name) { return find(name) >= 0 && use(name, false); }

    // False (with problem set) for a value that is missing or out of range.
    bool number(const char* name, long low, long high, long& value) {
        // An absent option returns true and leaves value as the caller set it, so defaults such as
        // solve's lives of -1 stand.
        const int at = find(name);
        if (at < 0) {
            return true;
        }
        // Marked as used before it is checked, so a bad value reports its range instead of "does
        // not go with this command". Example: --lives 5000 against 0 to 1000 gives "--lives takes
        // a number from 0 to 1000".
        use(name, true);
        if (!read_whole_number(values[at], low, high, value)) {
            problem = std::string(name) + " takes a number from " + std::to_string(low) + " to " +
                      std::to_string(high);
            return false;
        }
        return true;
    }

    bool text(const char* name, std::string& value) {
        const int at = find(name);
        if (at < 0) {
            return true;
        }
        use(name, true);
        // An empty value, as from "--out=", is refused rather than taken as no file.
        if (values[at].empty()) {
            problem = std::string(name) + " needs a value";
            return false;
        }
        value = values[at];
        return true;
    }

    // An option no command asked for, or a value left without one.
    bool leftovers() {
        // Meant to be called after a command has read all its own options; the first option still
        // unmarked is reported.
        for (size_t i = 0; i < named.size(); ++i) {
            if (!used[i]) {
                problem = named[i] + " does not go with this command";
                return true;
            }
        }
        return false;
    }

    // The message for usage_error after any read that returned false or a leftovers that returned
    // true.
    std::string problem;

  private:
    // The option given last, as every program reads a repeated option.
    int find(const char* name) {
        // The bookkeeping vectors are grown here to match named before any index is read or set.
        used.resize(named.size(), false);
        wants_value.resize(named.size(), false);
        int found = -1;
        // The whole list is scanned so the last match wins: "--lives 1 --lives 2" reads 2.
        for (size_t i = 0; i < named.size(); ++i) {
            if (named[i] == name) {
                found = static_cast<int>(i);
            }
        }
        return found;
    }
    // Marks every occurrence of the name, so a repeated option is not left over; it always returns
    // true so that flag can chain it with &&.
    bool use(const char* name, bool with_value) {
        for (size_t i = 0; i < named.size(); ++i) {
            if (named[i] == name) {
                used[i] = true;
                wants_value[i] = with_value;
            }
        }
        return true;
    }

    std::vector<std::string> named;
    std::vector<std::string> values;
    std::vector<bool> used;
    std::vector<bool> wants_value;
};

// The session for a file, quietly; null after a message when it cannot be had.
std::unique_ptr<play_session> open_session(const std::string& file, session_options options) {
    // The game's own printing while loading is kept quiet, and this function prints its own
    // message instead. A level with no start gets a message of its own. Callers exit with 1 on
    // null.
    std::unique_ptr<play_session> session;
    {
        quiet_output quiet;
        session = play_session::from_file(file, options);
    }
    if (!session->ok()) {
        if (session->error() == play_session::NO_START) {
            std::printf("There is no level to play: %s has no start.\n", file.c_str());
        } else {
            std::printf("%s: %s\n", file.c_str(), session->error().c_str());
        }
        return nullptr;
    }
    return session;
}

// A --number of 0 (the default) lets each file take its number from its name. Exit status is 1
// only when some finding is an error; warnings alone give 0.
int check(arguments& args) {
    long number = 0;
    if (!args.number("--number", 1, 9999, number) || args.leftovers()) {
        return usage_error(args.problem);
    }
    if (args.files.empty()) {
        return usage_error("check needs at least one level file");
    }
    int errors = 0;
    int warnings = 0;
    for (const std::string& file : args.files) {
        const std::vector<finding> found = check_level_file(file, static_cast<int>(number));
        for (const finding& f : found) {
            std::printf("%s\n", format_finding(file, f).c_str());
            (f.error ? errors : warnings) += 1;
        }
    }
    // The summary appears only when something was found: 2 errors and 1 warning print "2 errors, 1
    // warning".
    if (errors + warnings > 0) {
        std::printf("%d error%s, %d warning%s\n", errors, errors == 1 ? "" : "s", warnings,
                    warnings == 1 ? "" : "s");
    }
    return errors > 0 ? 1 : 0;
}

// The options a level takes in the commands that play it.
bool level_options(arguments& args, const std::string& file, session_options& options) {
    // Shared by solve and reach; it does not call leftovers, so each caller still does.
    long number = 0;
    if (!args.number("--number", 1, 9999, number)) {
        return false;
    }
    // --number wins over the number read from the file name.
    options.number = number > 0 ? static_cast<int>(number) : number_from_name(file);
    // Level 1 is only ever entered at start-up; any other level is normally
    // entered through the previous one's goal.
    options.arrived = !args.flag("--from-checkpoint") && options.number > 1;
    return true;
}

// All options are read before the file count is checked, so each is marked used before leftovers
// runs.
int solve(arguments& args) {
    session_options options;
    search_limits limits;
    long lives = -1;
    std::string out;
    const std::string file = args.files.empty() ? "" : args.files[0];
    if (!level_options(args, file, options) || !args.number("--lives", 0, 1000, lives) ||
        !args.number("--limit-frames", 1, 100000000, limits.frames) || !args.text("--out", out)) {
        return usage_error(args.problem);
    }
    // The default limit goes through a whole number, so a fractional default loses its fraction
    // even when --limit-seconds is absent.
    long seconds = static_cast<long>(limits.seconds);
    if (!args.number("--limit-seconds", 1, 1000000, seconds)) {
        return usage_error(args.problem);
    }
    limits.seconds = static_cast<double>(seconds);
    // -1, with no --lives, is handed on as it stands.
    options.lives = static_cast<int>(lives);
    options.exact_speeds = args.flag("--exact");
    if (args.leftovers() || args.files.size() != 1) {
        return usage_error(args.files.size() != 1 ? "solve takes one level file" : args.problem);
    }
    std::unique_ptr<play_session> session = open_session(file, options);
    if (!session) {
        return 1;
    }
    search_result found;
    fairness_report fairness;
    {
        quiet_output quiet;
        // The search and its fairness measure run with the game's output quieted; fairness is
        // measured only on a route found.
        found = find_route(*session, limits);
        if (found.found) {
            fairness = measure_fairness(*session, found.route);
        }
    }
    // Guarded so a search that took no measurable time prints 0 rather than dividing by zero.
    const double rate = found.seconds > 0 ? found.frames_simulated / found.seconds : 0.0;
    std::printf("# %s: ", file.c_str());
    if (found.found) {
        std::printf("a route of %zu frames\n", found.route.size());
    } else {
        std::printf("no route within the limits (%s)\n", found.stopped_by);
    }
    std::printf("# states visited: %ld in %.2f s, %.0f states/s; frames simulated: %ld, %.0f "
                "frames/s\n",
                found.states, found.seconds, found.seconds > 0 ? found.states / found.seconds : 0.0,
                found.frames_simulated, rate);
    if (!found.found) {
        // Pixels become cells through the hero's centre, 8 pixels in: x 40 gives (40 + 8) / 16,
        // column 3.
        std::printf("# farthest point reached: x %d, y %d (column %d, row %d) after %ld frames\n",
                    found.farthest.x, found.farthest.y, (found.farthest.x + 8) / 16,
                    (found.farthest.y + 8) / 16, found.farthest_frame);
        return 1;
    }
    // A negative tightest means the route had no jumps to measure.
    if (fairness.tightest >= 0) {
        std::printf("# tightest timing window: %s\n",
                    describe_window(fairness.jumps[fairness.tightest]).c_str());
        if (fairness.blind > 0) {
            std::printf("# blind jumps: %d\n", fairness.blind);
        }
    } else {
        std::printf("# no jumps: no timing window\n");
    }
    // The replay carries the session's level number and arrival, so that play starts it the same
    // way the search did.
    demo route;
    route.level = session->number();
    route.arrived = session->arrived();
    for (const frame_input& input : found.route) {
        route.add(input);
    }
    if (out.empty()) {
        std::printf("%s", format_demo(route).c_str());
        return 0;
    }
    session.reset();
    if (!write_demo_file(out, route)) {
        std::printf("%s: cannot be written\n", out.c_str());
        return 1;
    }
    std::printf("# written to %s\n", out.c_str());
    return 0;
}

// --trace is read before leftovers so that it is not refused; the first file is the level and the
// second the replay.
int play(arguments& args) {
    const bool trace = args.flag("--trace");
    if (args.leftovers() || args.files.size() != 2) {
        return usage_error(args.files.size() != 2 ? "play takes a level file and a replay"
                                                  : args.problem);
    }
    demo recorded;
    std::string error;
    if (!read_demo_file(args.files[1], recorded, error)) {
        std::printf("%s: %s\n", args.files[1].c_str(), error.c_str());
        return 1;
    }
    play_report report;
    {
        quiet_output quiet;
        // The trace goes to standard output even while the game's own printing is quieted.
        report = play_demo(args.files[0], recorded, trace ? stdout : nullptr);
    }
    if (!report.ok) {
        std::printf("%s: %s\n", args.files[0].c_str(), report.error.c_str());
        return 1;
    }
    std::printf("%s", describe(report).c_str());
    return 0;
}

// Takes no options, so any given is refused by leftovers.
int fairness(arguments& args) {
    if (args.leftovers() || args.files.size() != 2) {
        return usage_error(args.files.size() != 2 ? "fairness takes a level file and a replay"
                                                  : args.problem);
    }
    demo recorded;
    std::string error;
    if (!read_demo_file(args.files[1], recorded, error)) {
        std::printf("%s: %s\n", args.files[1].c_str(), error.c_str());
        return 1;
    }
    session_options options;
    options.number = number_from_name(args.files[0]);
    // A file name that yields no number takes the replay's level line instead; arrival always
    // comes from the replay.
    if (options.number == 0) {
        options.number = recorded.level;
    }
    options.arrived = recorded.arrived;
    std::unique_ptr<play_session> session = open_session(args.files[0], options);
    if (!session) {
        return 1;
    }
    fairness_report report;
    {
        quiet_output quiet;
        report = measure_fairness(*session, frames_of(recorded));
    }
    for (const jump_window& jump : report.jumps) {
        std::printf("%s\n", describe_window(jump).c_str());
    }
    if (report.tightest < 0) {
        std::printf("no jumps: no timing window\n");
        return 0;
    }
    std::printf("tightest window: %s\n", describe_window(report.jumps[report.tightest]).c_str());
    if (report.blind > 0) {
        std::printf("blind jumps: %d\n", report.blind);
    }
    return 0;
}

int reach(arguments& args) {
    session_options options;
    search_limits limits;
    const std::string file = args.files.empty() ? "" : args.files[0];
    long seconds = static_cast<long>(limits.seconds);
    // Options are read before leftovers, and the file count is checked last.
    if (!level_options(args, file, options) ||
        !args.number("--limit-seconds", 1, 1000000, seconds) || args.leftovers() ||
        args.files.size() != 1) {
        return usage_error(args.files.size() != 1 ? "reach takes one level file" : args.problem);
    }
    limits.seconds = static_cast<double>(seconds);
    std::unique_ptr<play_session> session = open_session(file, options);
    if (!session) {
        return 1;
    }
    reach_result result;
    {
        quiet_output quiet;
        result = explore_reach(*session, limits);
    }
    // Example: 45 of 60 open cells gives 75%; a level with no open cells reports 0%.
    const double share =
        result.open_cells > 0 ? 100.0 * result.reached_cells / result.open_cells : 0.0;
    std::printf("%s: %ld of %ld open cells reached (%.0f%%)%s; %ld states\n", file.c_str(),
                result.reached_cells, result.open_cells, share,
                result.complete ? "" : ", a limit cut the search short", result.states);
    return 0;
}

// A --number of 0 is handed on, and shoot_level then takes the number from the file name, or 1.
int shot(arguments& args) {
    shot_options options;
    long number = 0;
    if (!args.number("--number", 1, 9999, number)) {
        return usage_error(args.problem);
    }
    options.number = static_cast<int>(number);
    options.reveal = args.flag("--reveal");
    if (args.leftovers() || args.files.size() != 2) {
        return usage_error(args.files.size() != 2 ? "shot takes a level file and a picture"
                                                  : args.problem);
    }
    std::string error;
    bool done = false;
    {
        quiet_output quiet;
        done = shoot_level(args.files[0], args.files[1], options, error);
    }
    if (!done) {
        std::printf("%s: %s\n", args.files[0].c_str(), error.c_str());
        return 1;
    }
    return 0;
}

int from_drawing(arguments& args) {
    if (args.leftovers() || args.files.size() != 1) {
        return usage_error(args.files.size() != 1 ? "from-drawing takes one drawing"
                                                  : args.problem);
    }
    std::string drawing;
    std::string fault;
    // Any read result other than READ_OK stops with the reason read_level_source gave.
    if (read_level_source(args.files[0], drawing, fault) != READ_OK) {
        std::printf("%s: %s\n", args.files[0].c_str(), fault.c_str());
        return 1;
    }
    std::string level;
    std::string error;
    if (!drawing_to_level(drawing, level, error)) {
        std::printf("%s: %s\n", args.files[0].c_str(), error.c_str());
        return 1;
    }
    std::printf("%s", level.c_str());
    return 0;
}

// Its three operands are numbers, not files, and are bounded by what the game loads.
int stress(arguments& args) {
    if (args.leftovers() || args.files.size() != 3) {
        return usage_error("stress takes a width, a height and a number of enemies");
    }
    // As large as the game loads, and no larger: 2147483647 wide ran on for minutes.
    long width = 0;
    long height = 0;
    long enemies = 0;
    if (!read_whole_number(args.files[0], 64, MAX_LEVEL_PIXELS, width) ||
        !read_whole_number(args.files[1], 64, MAX_LEVEL_PIXELS, height) ||
        !read_whole_number(args.files[2], 0, MAX_ENEMIES, enemies)) {
        return usage_error("stress wants 64 to " + std::to_string(MAX_LEVEL_PIXELS) +
                           " pixels a side and 0 to " + std::to_string(MAX_ENEMIES) + " enemies");
    }
    const std::string level =
        stress_level(static_cast<int>(width), static_cast<int>(height), static_cast<int>(enemies));
    // An empty level means the size asked for has no room for the floor and the enemies.
    if (level.empty()) {
        return usage_error("stress wants room for its floor and its enemies");
    }
    std::printf("%s", level.c_str());
    return 0;
}

// needs_sdl marks the commands that load the game and so must start it headless first.
struct command {
    const char* name;
    int (*run)(arguments& args);
    bool needs_sdl;
};

// Matched by exact name in this order; the first match runs.
const command commands[] = {
    {"check", check, true},
    {"solve", solve, true},
    {"play", play, true},
    {"fairness", fairness, true},
    {"reach", reach, true},
    {"shot", shot, true},
    {"from-drawing", from_drawing, false},
    {"stress", stress, false},
};

} // namespace

int main(int argc, char* argv[]) {
    // Done first, before anything is written.
    fail_writes_past_the_size_limit();
    command_line line;
    std::string mistake;
    if (!read_command_line(argc, argv, OPTIONS, line, mistake)) {
        return usage_error(mistake);
    }
    // Help comes before version and before any command, whichever way it is asked for.
    if (line.has("help") || (!line.operands.empty() && line.operands[0] == "help")) {
        std::printf("%s", USAGE);
        return 0;
    }
    if (line.has("version")) {
        std::printf("%s\n", version_line(PROGRAM).c_str());
        return 0;
    }
    if (line.operands.empty()) {
        std::fprintf(stderr, "%s", USAGE);
        return 2;
    }
    arguments args(line);
    // The data places are looked for only once a command is known; when none is found, use_places
    // is not called and the command runs anyway.
    for (const command& c : commands) {
        if (line.operands[0] != c.name) {
            continue;
        }
        // The game's pictures wherever the game finds them: its source
        // tree, ZESTREL_DATA, or where it was installed.
        game_places places;
        std::string tried;
        if (find_data(executable_path(argv[0]), places.data, tried)) {
            use_places(places);
        }
        std::string error;
        // The game is started headless only for commands that need it; failing that, the reason is
        // printed and the exit status is 1.
        if (c.needs_sdl && !start_headless(error)) {
            std::printf("%s\n", error.c_str());
            return 1;
        }
        return c.run(args);
    }
    return usage_error("unknown command " + line.operands[0]);
}
