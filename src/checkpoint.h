// Checkpoint words and the atomic write of the checkpoint file.
#ifndef ZESTREL_CHECKPOINT_H
#define ZESTREL_CHECKPOINT_H

#include <iosfwd>
#include <string>

// The checkpoint file holds one code word and nothing else.
extern const char* const CHECKPOINT_FILE;
// The word saved on passing the last level of a set longer than fifteen:
// the game was beaten. (Passing the fifteenth and last level saves nothing,
// so the next start resumes there.)
extern const char* const FINALE_WORD;
// The last level with a code word of its own.
extern const int LAST_WORDED_LEVEL;
// The highest level a saved word can resume at.
extern const int MAX_RESUMED_LEVEL;

// Levels at which progress is saved: every fifth from 6 on, and 15.
bool is_checkpoint_level(int number);
// The code word saved on reaching a checkpoint level: the fifteen levels'
// own words, then "Level16", "Level21", ... for the levels of a longer set;
// "" past the highest level a word can resume at, where nothing is saved.
std::string checkpoint_word(int number);
// The level a code word resumes at; 1 for the finale word and for any
// word that is not a code word.
int checkpoint_start_level(const std::string& word);

// The word a checkpoint file holds: only its last word counts, and a file
// with none (empty, or not readable as text) gives the empty word.
std::string saved_checkpoint_word(std::istream& in);

// Replaces the file with the word, atomically: a crash, power cut or full
// disk during the write leaves the old file whole. False on any failure,
// after which no temporary file is left behind.
bool replace_file_atomically(const std::string& path, const std::string& contents);

#endif
