#ifndef ZESTREL_TEST_SUPPORT_H
#define ZESTREL_TEST_SUPPORT_H

#include <SDL/SDL.h>

#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// A fresh working directory for one test: data/images, data/sound and
// data/fonts link to the real ones, data/levels is empty and the test's own.
// The game reads and writes relative paths, so the test runs inside it.
class Sandbox {
  public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // Writes a file relative to the sandbox, creating its folders.
    void write(const std::string& relative, const std::string& contents) const;
    // The whole file, or "<missing>" when it does not exist.
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    // Swaps the linked artwork for an empty folder: every kind then has no
    // image, so objects measure 16 x 16 whatever art the project holds.
    void without_art() const;
    // Puts the test's own bytes in place of one linked data file, or takes
    // it away (null); the other files stay linked.
    void replace(const std::string& relative, const std::string* contents) const;
    const std::string& path() const { return root; }

  private:
    std::string root;
    std::string previous;
};

// Collects what the game writes to std::cout while it lives.
class CaptureStdout {
  public:
    CaptureStdout();
    ~CaptureStdout();
    std::string text() const { return buffer.str(); }
    void clear() { buffer.str(""); }

  private:
    std::ostringstream buffer;
    std::streambuf* saved;
};

// A level file from its columns, each column's cells top to bottom,
// e.g. level_text(48, 32, {{1, 1}, {0, 4}, {1, 7}}, "Tiny").
std::string level_text(int width, int height, const std::vector<std::vector<int>>& columns,
                       const std::string& name);

// The file name the game gives level number n: data/levels/levelNN.lvl.
std::string level_path(int number);

// Reads the pixel at (x, y) of a 32-bit surface as red, green, blue.
Uint32 pixel_rgb(SDL_Surface* surface, int x, int y);

// Replaces the global display surface with a plain 32-bit one of the given size.
SDL_Surface* reset_screen(int width, int height);

// Empties SDL's event queue.
void drain_events();

// Pushes a key press (down only) for the given key, with the modifiers held.
void push_key(SDLKey key, SDLMod mod = KMOD_NONE);

// A screen that never lets go would stall the whole run: past the time
// given, the process ends with a failure and the reason.
class Watchdog {
  public:
    Watchdog(int seconds, const char* reason);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    std::mutex mutex;
    std::condition_variable stopped;
    bool done = false;
    std::thread guard;
};

// The real game binary, run in the working directory as a player would run
// it, with the environment changed as asked ("NAME=value" sets, "NAME"
// alone unsets).
struct GameRun {
    std::string out;     // standard output (and error, where asked for)
    bool exited = false; // on its own, not killed by a signal or by us
    int status = -1;
    double after_signal = -1; // from the signal to the end
};

// What to send, once the output holds a text and a little more time passed.
struct SignalPlan {
    int signal = 0; // 0: none
    const char* after_text = "";
    int delay_ms = 0;
};

// How long before the game is killed, and whether its errors are read too.
struct GameRunLimits {
    double seconds = 20;
    bool with_errors = false;
};

GameRun run_game(const std::vector<std::string>& args, const std::vector<std::string>& env,
                 const SignalPlan& plan = SignalPlan(),
                 const GameRunLimits& limits = GameRunLimits());

#endif
