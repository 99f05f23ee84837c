// Demos: a recorded frame-by-frame input, its text form, and playing it back.
#ifndef ZESTREL_DEMO_H
#define ZESTREL_DEMO_H

#include <string>
#include <vector>

#include "input.h"

// Frames of the same held keys in a row: the presses belong to the first.
struct demo_step {
    frame_input input;
    long frames = 1;
};

// A recorded run, frame by frame, from the start of a level. Where it
// starts is part of the record, so it plays the same wherever it is played.
struct demo {
    int level = 1;
    // Entered through the previous level's goal: that frame's drawing moved
    // the enemies one step before the demo's first frame.
    bool arrived = false;
    std::vector<demo_step> steps;

    long total_frames() const;
    // Appends a frame, folding it into the last step where it only holds keys.
    void add(const frame_input& input);
};

// The text form, one step per line: "keys [frames]". keys joins with '+' the
// held run keys (left, right) and the presses of the step's first frame in
// their order (jump, hint, skip, music, other, dismiss), or is "wait". A line
// "level N" before the steps names the level, "arrive" marks an arrival, and
// '#' starts a comment. Parsing stops at the first fault, named in error.
bool parse_demo(const std::string& text, demo& out, std::string& error);
std::string format_demo(const demo& d);

// Whole files; the writer replaces the file atomically.
bool read_demo_file(const std::string& path, demo& out, std::string& error);
// Whether a demo can be written at path: its folder is there and takes a
// new file, and path is no folder. False with the reason.
bool demo_file_writable(const std::string& path, std::string& why);
bool write_demo_file(const std::string& path, const demo& d);

// Hands out a demo's frames one by one.
class demo_cursor {
  public:
    explicit demo_cursor(const demo& d) : recorded(d) {}
    // False once every frame has been handed out.
    bool next(frame_input& input);
    long frames_played() const { return played; }

  private:
    const demo& recorded;
    size_t step = 0;
    long within = 0;
    long played = 0;
};

// Every frame of a demo, in order.
std::vector<frame_input> frames_of(const demo& d);

#endif
