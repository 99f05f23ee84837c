// Where the game's data lies and where the player's files go.
#ifndef ZESTREL_FILES_H
#define ZESTREL_FILES_H

#include <string>

// Where the game's data lies and where the player's own files go. Started
// in its source tree the game reads ./data and writes beside it; installed,
// it reads the data found beside its executable and writes into the
// player's own folder, never into the installation.
struct game_places {
    std::string data;         // holds levels/, images/, sound/ and fonts/
    std::string saves;        // holds Check.ckp and GameWon.txt; "" is the working folder
    std::string why_no_saves; // why there is no player's folder, where one was wanted
};

// The running program's own path (from the system; the name it was started
// as when the system cannot say).
std::string executable_path(const std::string& started_as);

// The folders to look in, in order: $ZESTREL_DATA, share/games/zestrel
// beside the folder of the executable (an installed game), and ./data (the
// source tree); the first with a levels folder is the data. False when none has one; tried then
// lists where it looked. executable is the program's path, as executable_path() gives it.
bool find_data(const std::string& executable, std::string& data, std::string& tried);

// The places for a run: the data as find_data() finds it, and the player's
// files beside it when it is the working folder's data/ (the source tree),
// else in the player's folder; a set of levels of the player's own (from
// $ZESTREL_DATA) keeps its files in a folder of its own below that,
// sets/NAME-HASH from the set's folder name and its whole path. False when there is no data.
bool choose_places(const std::string& executable, game_places& places, std::string& tried);

// The player's folder, $XDG_DATA_HOME/zestrel or else ~/.local/share/zestrel
// (below an existing home only), made when missing; "" when neither will
// do, with why says what was wrong with each.
std::string player_folder(std::string* why = nullptr);

// Sets the places every file name below is made from. The defaults, until
// then, are the working folder's data/ and the working folder itself.
void use_places(const game_places& places);
const game_places& current_places();

// A data file by its name inside the data folder: "images/wall.bmp".
std::string data_file(const std::string& name);
// The one font, for the lives counter, hints, the pause mark and the editor.
extern const char* const FONT_FILE;
// A file of the player's: "Check.ckp".
std::string save_file(const std::string& name);

#endif
