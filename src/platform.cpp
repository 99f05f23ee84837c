#include "platform.h"

#include <cstdlib>
#include <string>

#include "files.h"

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "utils.h"

extern char** environ;
#endif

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
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&quiet, STDOUT_FILENO, STDERR_FILENO);
    std::string letter = save_file(LETTER_FILE);
    char* const args[] = {const_cast<char*>("xmessage"),
                          const_cast<char*>("-center"),
                          const_cast<char*>("-buttons"),
                          const_cast<char*>("Close:0"),
                          const_cast<char*>("-default"),
                          const_cast<char*>("Close"),
                          const_cast<char*>("-fn"),
                          const_cast<char*>("6x12"),
                          const_cast<char*>("-geometry"),
                          const_cast<char*>("600x700"),
                          const_cast<char*>("-file"),
                          letter.data(),
                          nullptr};
    pid_t viewer = 0;
    const int spawned = posix_spawnp(&viewer, "xmessage", &quiet, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        return;
    }
    // Polled rather than waited on, so Ctrl+C or kill still ends the game
    // while the letter is up; the viewer goes with it.
    int status = 0;
    while (waitpid(viewer, &status, WNOHANG) == 0) {
        if (termination_requested()) {
            kill(viewer, SIGTERM);
            waitpid(viewer, &status, 0);
            return;
        }
        usleep(20000);
    }
}

#endif
