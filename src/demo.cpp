// Demos: a recorded frame-by-frame input, its text form, and playing it back.
#include "demo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "checkpoint.h"
#include "utils.h"

namespace {

// A step is at most this long, and a demo at most this many frames: about a
// month of play at 30 frames a second, and no count can overflow.
const long MAX_STEP_FRAMES = 100000000;
const long MAX_DEMO_FRAMES = 1000000000;
// Upper bound for N in a "level N" line; parse_demo rejects anything outside 1 to this.
const int MAX_LEVEL = 9999;
// Hours of play: a step a line, a few bytes each. A demo of 26 MB took
// 370 MB and seven seconds to read.
const size_t MAX_DEMO_BYTES = 4 << 20;

// Pairs a press kind with its word in the text form. read_keys and keys_text both scan the same
// table, so a word reads back as the kind it was written from.
struct press_name {
    press_kind kind;
    const char* name;
};

const press_name press_names[] = {
    {PRESS_JUMP, "jump"},   {PRESS_HINT, "hint"},   {PRESS_SKIP, "skip"},
    {PRESS_MUSIC, "music"}, {PRESS_OTHER, "other"}, {PRESS_DISMISS, "dismiss"},
};

// Reads "left+jump" and the like into a frame's input.
bool read_keys(const std::string& keys, frame_input& input, std::string& bad) {
    // Adds to input rather than resetting it: held keys only ever become true, and presses are
    // appended in text order. So "jump+jump" gives two presses, and "wait+jump" equals "jump". An
    // empty part, as in "left++jump", matches no word and is reported as unknown.
    std::istringstream parts(keys);
    std::string key;
    while (std::getline(parts, key, '+')) {
        if (key == "left") {
            input.left = true;
            continue;
        }
        if (key == "right") {
            input.right = true;
            continue;
        }
        if (key == "wait") {
            continue;
        }
        bool known = false;
        for (const press_name& p : press_names) {
            if (key == p.name) {
                input.presses.push_back(p.kind);
                known = true;
                break;
            }
        }
        if (!known) {
            bad = key;
            return false;
        }
    }
    return true;
}

// Writes left, then right, then each press in the order recorded. A frame with left held and a
// jump press gives "left+jump", and one with nothing gives "wait". read_keys turns either back
// into the same input.
std::string keys_text(const frame_input& input) {
    std::string text;
    auto add = [&text](const char* word) {
        if (!text.empty()) {
            text += '+';
        }
        text += word;
    };
    if (input.left) {
        add("left");
    }
    if (input.right) {
        add("right");
    }
    for (press_kind kind : input.presses) {
        for (const press_name& p : press_names) {
            if (p.kind == kind) {
                add(p.name);
            }
        }
    }
    return text.empty() ? "wait" : text;
}

} // namespace

// Sums every step's count. A parsed demo keeps this at or below MAX_DEMO_FRAMES.
long demo::total_frames() const {
    long frames = 0;
    for (const demo_step& s : steps) {
        frames += s.frames;
    }
    return frames;
}

// Only a frame without presses can join the last step, because presses belong to a step's first
// frame alone. A frame with presses always opens a new step of one frame. Frames left, left,
// left+jump, left become two steps: "left 2" and "left+jump 2". A step that reaches
// MAX_STEP_FRAMES starts a fresh one instead of growing.
void demo::add(const frame_input& input) {
    if (!steps.empty() && input.presses.empty()) {
        demo_step& last = steps.back();
        if (last.input.left == input.left && last.input.right == input.right &&
            last.frames < MAX_STEP_FRAMES) {
            ++last.frames;
            return;
        }
    }
    demo_step step;
    step.input = input;
    steps.push_back(step);
}

// Builds into a local demo and assigns out only at the end, so out is untouched on any failure.
// Every line is counted, blank ones included, so the numbers in error match the file. A repeated
// "arrive" is accepted; a repeated "level" is not.
bool parse_demo(const std::string& text, demo& out, std::string& error) {
    demo parsed;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    long total = 0;
    bool level_named = false;
    while (std::getline(lines, line)) {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        // With no '#', find gives npos and the whole line is kept.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string first;
        // An empty or comment-only line yields no word and is skipped.
        if (!(words >> first)) {
            continue;
        }
        std::string second;
        const bool has_second = static_cast<bool>(words >> second);
        std::string extra;
        if (words >> extra) {
            error = where + "unexpected \"" + extra + "\"";
            return false;
        }
        if (first == "level" || first == "arrive") {
            if (!parsed.steps.empty()) {
                error = where + "\"" + first + "\" must come before the first step";
                return false;
            }
            if (first == "arrive") {
                if (has_second) {
                    error = where + "unexpected \"" + second + "\"";
                    return false;
                }
                parsed.arrived = true;
                continue;
            }
            long level = 0;
            // level_named makes a second "level" line an error even when its number is valid.
            if (level_named || !has_second || !read_whole_number(second, 1, MAX_LEVEL, level)) {
                error = where + "expected one \"level N\" with N from 1 to " +
                        std::to_string(MAX_LEVEL);
                return false;
            }
            parsed.level = static_cast<int>(level);
            level_named = true;
            continue;
        }
        demo_step step;
        std::string bad;
        if (!read_keys(first, step.input, bad)) {
            error = where + "unknown key \"" + bad + "\"";
            return false;
        }
        // A step with no count keeps its default of one frame. A count must be from 1 to
        // MAX_STEP_FRAMES. Each step adds at most 1e8 to a total held at 1e9 or below, so total
        // cannot overflow.
        if (has_second && !read_whole_number(second, 1, MAX_STEP_FRAMES, step.frames)) {
            error = where + "bad frame count \"" + second + "\"";
            return false;
        }
        total += step.frames;
        if (total > MAX_DEMO_FRAMES) {
            error = where + "the demo runs past " + std::to_string(MAX_DEMO_FRAMES) + " frames";
            return false;
        }
        parsed.steps.push_back(step);
    }
    out = parsed;
    return true;
}

// Always writes the level, even the default 1, and an explicit count on every step.
std::string format_demo(const demo& d) {
    std::string text = "level " + std::to_string(d.level) + "\n";
    if (d.arrived) {
        text += "arrive\n";
    }
    for (const demo_step& s : d.steps) {
        text += keys_text(s.input) + " " + std::to_string(s.frames) + "\n";
    }
    return text;
}

bool read_demo_file(const std::string& path, demo& out, std::string& error) {
    // Read as a regular file of a bounded size: /dev/zero grew to a gigabyte.
    std::string text;
    // The size cap stops reading of endless or huge inputs. On READ_BROKEN, error stays as
    // read_regular_file left it. On READ_MISSING it is replaced by a short reason.
    switch (read_regular_file(path, MAX_DEMO_BYTES, text, error)) {
    case READ_OK:
        return parse_demo(text, out, error);
    case READ_MISSING:
        error = "cannot be read";
        break;
    case READ_BROKEN:
        break;
    }
    return false;
}

// A missing path passes the stat check; only an existing folder fails it. With O_EXCL, an existing
// ".tmp" gives EEXIST, which still counts as writable, and that file is left in place. Only a
// trial file created here is unlinked.
bool demo_file_writable(const std::string& path, std::string& why) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        why = "it is a folder";
        return false;
    }
    // The very file the save writes first, made and taken away again.
    const std::string trial = path + ".tmp";
    const int fd = open(trial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) {
        why = std::strerror(errno);
        return false;
    }
    if (fd >= 0) {
        close(fd);
        unlink(trial.c_str());
    }
    return true;
}

bool write_demo_file(const std::string& path, const demo& d) {
    return replace_file_atomically(path, format_demo(d));
}

// The loop passes over finished steps and any step whose count is zero or less. Presses are handed
// out only on a step's first frame. For "left+jump 3" the frames are left+jump, left, left. Once
// the steps run out, it returns false and leaves input as it was.
bool demo_cursor::next(frame_input& input) {
    while (step < recorded.steps.size() && within >= recorded.steps[step].frames) {
        ++step;
        within = 0;
    }
    if (step >= recorded.steps.size()) {
        return false;
    }
    const demo_step& s = recorded.steps[step];
    input.left = s.input.left;
    input.right = s.input.right;
    input.presses.clear();
    if (within == 0) {
        input.presses = s.input.presses;
    }
    ++within;
    ++played;
    return true;
}

// One entry per frame. input is reused, but next resets its presses each call, so no press leaks
// into later frames.
std::vector<frame_input> frames_of(const demo& d) {
    std::vector<frame_input> frames;
    demo_cursor cursor(d);
    frame_input input;
    while (cursor.next(input)) {
        frames.push_back(input);
    }
    return frames;
}
