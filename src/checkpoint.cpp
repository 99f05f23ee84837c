// Checkpoint words and the atomic write of the checkpoint file.
#include "checkpoint.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <istream>
#include <unistd.h>

#include "constants.h"

const char* const CHECKPOINT_FILE = "Check.ckp";
const char* const FINALE_WORD = "Finale";
const int MAX_RESUMED_LEVEL = 999;
const int LAST_WORDED_LEVEL = FINAL_LEVEL;

// Past the fifteen levels a word names its level: "Level16".
static const char* const LEVEL_WORD_PREFIX = "Level";

struct checkpoint {
    int level;
    const char* word;
};

// The levels a saved game can resume at, with their code words.
static const checkpoint checkpoints[] = {
    {6, "Znnbbjyvdf'a"},
    {11, "Lighthouse"},
    {15, "QRV"},
};

bool is_checkpoint_level(int number) {
    return number % 5 == 1 || number == FINAL_LEVEL;
}

std::string checkpoint_word(int number) {
    for (const checkpoint& c : checkpoints) {
        if (c.level == number) {
            return c.word;
        }
    }
    // Every such level used to save the finale's word, so a set longer than
    // fifteen lost its progress at level 16 and started again at level 1.
    if (number > MAX_RESUMED_LEVEL) {
        return "";
    }
    return LEVEL_WORD_PREFIX + std::to_string(number);
}

int checkpoint_start_level(const std::string& word) {
    for (const checkpoint& c : checkpoints) {
        if (word == c.word) {
            return c.level;
        }
    }
    // Exactly the word a level past the fifteen saves, and no other spelling.
    const std::string prefix = LEVEL_WORD_PREFIX;
    const std::string digits = word.substr(std::min(word.size(), prefix.size()));
    if (word.compare(0, prefix.size(), prefix) != 0 || digits.empty() || digits.size() > 3 ||
        digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string::npos) {
        return 1;
    }
    const int level = std::stoi(digits);
    return level > LAST_WORDED_LEVEL && is_checkpoint_level(level) ? level : 1;
}

std::string saved_checkpoint_word(std::istream& in) {
    std::string last;
    // A read that finds no word keeps the one before; a stream that fails
    // (a folder in the file's place) ends the loop at once.
    std::string word;
    while (in >> word) {
        last = word;
    }
    return last;
}

static bool write_all(int fd, const std::string& contents) {
    size_t done = 0;
    while (done < contents.size()) {
        ssize_t wrote = write(fd, contents.data() + done, contents.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

bool replace_file_atomically(const std::string& path, const std::string& contents) {
    const std::string temporary = path + ".tmp";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = write_all(fd, contents) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) {
        // The rename itself reaches the disk with its directory.
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
        return true;
    }
    unlink(temporary.c_str());
    return false;
}
