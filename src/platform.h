#ifndef ZESTREL_PLATFORM_H
#define ZESTREL_PLATFORM_H

// The letter the winning screen writes for the player.
extern const char* const LETTER_FILE;

// Shows the letter in a window of its own and returns once the player has
// closed it. Where there is no display or no viewer it returns at once.
void show_letter();

#endif
