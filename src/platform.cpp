#include "platform.h"

#include <cstdlib>

const char* const LETTER_FILE = "GameWon.txt";

#ifdef _WIN32

void show_letter() {
    std::system("c:/windows/system32/notepad GameWon.txt");
}

#else

void show_letter() {
    // Without a display the viewer could only fail; the game still ends.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        return;
    }
    // Enter closes it as well as the button; the viewer's own chatter stays
    // off the game's output. Left to size itself the window made the letter
    // scroll; 6x12 in 600x700 shows 50 lines of 80 characters whole, title
    // bar included, on a 1024x768 screen, and a server without that font
    // falls back to one that still fits today's letter.
    std::system("command -v xmessage >/dev/null 2>&1 && "
                "xmessage -center -buttons Close:0 -default Close "
                "-fn 6x12 -geometry 600x700 -file GameWon.txt "
                ">/dev/null 2>&1");
}

#endif
