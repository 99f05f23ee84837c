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
    // off the game's output.
    std::system("command -v xmessage >/dev/null 2>&1 && "
                "xmessage -center -buttons Close:0 -default Close -file GameWon.txt "
                ">/dev/null 2>&1");
}

#endif
