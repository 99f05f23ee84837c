// Bytes as the checkpoint file: the word read from it, the level it resumes
// at, and start-up's resume on a game whose level files are all missing.
#include <SDL/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "checkpoint.h"
#include "levels.h"
#include "shell.h"

namespace {

std::ostringstream swallowed;
std::string folder_made;

// The folder and what the runs left in it go when the fuzzer ends.
void remove_folder() {
    for (const char* name : {"/Check.ckp", "/Check.ckp.tmp"}) {
        std::remove((folder_made + name).c_str());
    }
    rmdir(folder_made.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // An empty folder of its own: no pictures or levels to load, so the
    // resume only counts the levels up, and Check.ckp is the input.
    char folder[] = "/tmp/zestrel-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
        std::abort();
    }
    folder_made = folder;
    std::atexit(remove_folder);
    std::cout.rdbuf(swallowed.rdbuf());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    const std::string word = saved_checkpoint_word(in);
    const int start = checkpoint_start_level(word);
    if (start != 1 && (!is_checkpoint_level(start) || start > MAX_RESUMED_LEVEL)) {
        std::abort();
    }
    if (start != 1 && word != checkpoint_word(start)) {
        std::abort();
    }

    FILE* out = std::fopen(CHECKPOINT_FILE, "wb");
    if (out == nullptr) {
        std::abort();
    }
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    swallowed.str("");
    shell_state shell;
    Level level("data/levels/level01.lvl", nullptr);
    resume_checkpoint(shell, level);
    if (shell.start_level != start || level.num() != start) {
        std::abort();
    }
    return 0;
}
