// Where the game's data lies and where the player's files go.
#include "files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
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

namespace {

enum data_source { FROM_ENVIRONMENT, FROM_INSTALLATION, FROM_WORKING_FOLDER };

struct data_candidate {
    data_source source;
    std::string folder;
};

std::vector<data_candidate> data_candidates(const std::string& executable) {
    std::vector<data_candidate> candidates;
    const char* chosen = std::getenv("ZESTREL_DATA");
    if (chosen != nullptr && *chosen != '\0') {
        candidates.push_back({FROM_ENVIRONMENT, chosen});
    }
    // The installation's own data before the working folder's: an installed
    // game started where some other data folder lies keeps to its own.
    // Relative to the executable, so that a moved installation still works.
    candidates.push_back({FROM_INSTALLATION, folder_of(executable) + "/" + ZESTREL_DATA_FROM_BIN});
    candidates.push_back({FROM_WORKING_FOLDER, "data"});
    return candidates;
}

bool find_candidate(const std::string& executable, data_candidate& found, std::string& tried) {
    tried.clear();
    for (const data_candidate& candidate : data_candidates(executable)) {
        if (holds_levels(candidate.folder)) {
            found = candidate;
            return true;
        }
        tried += (tried.empty() ? "" : ", ") + candidate.folder;
    }
    return false;
}

std::string real_path(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// A data set's own folder name among the player's files: its folder's name
// for the player to recognise, and a hash of its whole path so that two
// sets called the same stay apart.
std::string set_folder_name(const std::string& data) {
    const std::string path = real_path(data);
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : path) {
        hash = (hash ^ c) * 16777619u;
    }
    std::string name = path.substr(path.rfind('/') + 1);
    for (char& c : name) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
        c = plain ? c : '_';
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
    return (name.empty() ? std::string("data") : name) + "-" + hex;
}

// Where a data set's checkpoint and letter go inside the player's folder.
std::string data_set_saves(const std::string& players, const std::string& data) {
    return players + "/sets/" + set_folder_name(data);
}

} // namespace

bool find_data(const std::string& executable, std::string& data, std::string& tried) {
    data_candidate found;
    if (!find_candidate(executable, found, tried)) {
        return false;
    }
    data = found.folder;
    return true;
}

bool choose_places(const std::string& executable, game_places& chosen, std::string& tried) {
    chosen = game_places();
    data_candidate found;
    if (!find_candidate(executable, found, tried)) {
        return false;
    }
    chosen.data = found.folder;
    // Which game this data is: a ZESTREL_DATA naming the installation's or
    // the working folder's own data is that game, not a set of its own.
    data_source game = found.source;
    if (game == FROM_ENVIRONMENT) {
        const std::string path = real_path(found.folder);
        for (const data_candidate& other : data_candidates(executable)) {
            if (other.source != FROM_ENVIRONMENT && holds_levels(other.folder) &&
                real_path(other.folder) == path) {
                game = other.source;
                break;
            }
        }
    }
    // Run from its source tree the game keeps its files beside it, as it
    // always has; anywhere else they go to the player's own folder, and a
    // level set of the player's own keeps its checkpoint and letter apart,
    // so that neither game resumes at a level the other has.
    if (game == FROM_WORKING_FOLDER) {
        return true;
    }
    chosen.saves = player_folder(&chosen.why_no_saves);
    if (game == FROM_ENVIRONMENT && !chosen.saves.empty()) {
        const std::string own = data_set_saves(chosen.saves, found.folder);
        if (make_folders(own)) {
            chosen.saves = own;
        } else {
            chosen.why_no_saves = own + ": " + std::strerror(errno);
            chosen.saves.clear();
        }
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

const char* const FONT_FILE = "fonts/VeraMono.ttf";

std::string data_file(const std::string& name) {
    return places.data + "/" + name;
}

std::string save_file(const std::string& name) {
    return places.saves.empty() ? name : places.saves + "/" + name;
}
