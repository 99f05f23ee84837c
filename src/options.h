// The game's command line: what it takes, what --help says.
#ifndef ZESTREL_OPTIONS_H
#define ZESTREL_OPTIONS_H

#include <string>

#include "window.h"

struct options {
    std::string record;
    std::string replay;
    window_choices window;
};

// The options SDL_main understands, as "zestrel --help" lists them.
std::string usage_text();

// False when the game must not start; status is then the exit status
// (2 for a mistake, said on standard error).
bool read_options(int argc, char* argv[], options& chosen, int& status);

#endif
