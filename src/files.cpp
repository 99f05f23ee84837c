// Where the game's data lies and where the player's files go.
#include "files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

game_places places = {"data", "", ""};

bool is_folder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A data folder is one with a levels folder (whatever state its first
// level is in: the game says so itself).
bool holds_levels(const std::string& folder) {
    return is_folder(folder + "/levels");
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

std::string executable_path(const std::string& fallback) {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    if (length > 0) {
        return std::string(buffer.data(), static_cast<size_t>(length));
    }
    return fallback;
}

namespace {

bool make_folders(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') {
            const std::string part = path.substr(0, at);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    return is_folder(path);
}

} // namespace

bool find_data(const std::string& executable, std::string& data, std::string& tried) {
    std::vector<std::string> candidates;
    const char* chosen = std::getenv("ZESTREL_DATA");
    if (chosen != nullptr && *chosen != '\0') {
        candidates.push_back(chosen);
    }
    candidates.push_back("data");
    // Relative to the executable, so that a moved installation still works.
    candidates.push_back(folder_of(executable) + "/" + ZESTREL_DATA_FROM_BIN);
    tried.clear();
    for (const std::string& folder : candidates) {
        if (holds_levels(folder)) {
            data = folder;
            return true;
        }
        tried += (tried.empty() ? "" : ", ") + folder;
    }
    return false;
}

bool choose_places(const std::string& executable, game_places& chosen, std::string& tried) {
    chosen = game_places();
    if (!find_data(executable, chosen.data, tried)) {
        return false;
    }
    // Run from its source tree the game keeps its files beside it, as it
    // always has; anywhere else they go to the player's own folder.
    if (chosen.data != "data") {
        chosen.saves = player_folder(&chosen.why_no_saves);
    }
    return true;
}

std::string player_folder(std::string* why) {
    std::string reasons;
    auto refuse = [&reasons](const std::string& reason) {
        reasons += (reasons.empty() ? "" : "; ") + reason;
    };
    // XDG_DATA_HOME first; a relative one is to be ignored. Below it the
    // folders are made as needed.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        const std::string folder = std::string(xdg) + "/zestrel";
        if (make_folders(folder)) {
            return folder;
        }
        refuse("XDG_DATA_HOME (" + folder + ": " + std::strerror(errno) + ")");
    } else if (xdg != nullptr && xdg[0] != '\0') {
        refuse("XDG_DATA_HOME (not an absolute path)");
    }
    // Then the home folder, which must be there already: a HOME naming
    // nothing is no place to make one.
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        refuse("HOME (not set)");
    } else if (!is_folder(home)) {
        refuse(std::string("HOME (") + home + " is no folder)");
    } else {
        const std::string folder = std::string(home) + "/.local/share/zestrel";
        if (make_folders(folder)) {
            return folder;
        }
        refuse("HOME (" + folder + ": " + std::strerror(errno) + ")");
    }
    if (why != nullptr) {
        *why = reasons;
    }
    return "";
}

void use_places(const game_places& chosen) {
    places = chosen;
}

const game_places& current_places() {
    return places;
}

std::string data_file(const std::string& name) {
    return places.data + "/" + name;
}

std::string save_file(const std::string& name) {
    return places.saves.empty() ? name : places.saves + "/" + name;
}
