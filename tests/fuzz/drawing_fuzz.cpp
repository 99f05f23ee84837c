// Bytes as a level drawing: whatever the level tool turns into a level file
// must be one the game loads as drawn, its size and name unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "constants.h"
#include "drawing.h"
#include "levels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string drawing(reinterpret_cast<const char*>(data), size);
    std::string text;
    std::string error;
    if (!drawing_to_level(drawing, text, error)) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    const level_contents read = read_level_text(text);
    const size_t first_break = drawing.find('\n');
    if (!read.usable || !read.problems.empty() || !valid_level_name(read.name) ||
        read.width > MAX_LEVEL_PIXELS || read.height > MAX_LEVEL_PIXELS ||
        read.width % SNAP_X != 0 || read.height % SNAP_Y != 0 ||
        drawing.compare(0, read.name.size(), read.name) != 0 ||
        (first_break != std::string::npos && first_break < read.name.size()) ||
        text.size() > MAX_LEVEL_FILE_BYTES) {
        std::abort();
    }
    return 0;
}
