// Bytes as a demo file: read by the game's demo reader, and whatever it
// takes, written out and read back to the same steps. A crash, a runaway
// read or a demo that does not come back the same is a find.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "demo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    demo read;
    std::string error;
    if (!parse_demo(text, read, error)) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    demo again;
    if (!parse_demo(format_demo(read), again, error) || format_demo(again) != format_demo(read) ||
        again.total_frames() != read.total_frames() || again.level != read.level ||
        again.arrived != read.arrived) {
        std::abort();
    }
    return 0;
}
