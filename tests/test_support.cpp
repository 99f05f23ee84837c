/*
 * Shared helpers for the tests. A global gtest environment starts SDL on dummy drivers, with
 * fonts, sound and a 640 x 480 screen, once per run. Sandbox makes a temporary working directory
 * of links into the project's data and moves the process into it for the Sandbox's lifetime.
 * CaptureStdout swaps std::cout's buffer, and Watchdog ends the process when a scope outlives its
 * time. run_game spawns the real game binary with an altered environment, collects its output
 * through a pipe, can send one signal after a given text appears, and kills the game past a time
 * limit.
 */
#include "test_support.h"

#include <SDL/SDL_mixer.h>
#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "levels.h"
#include "sound.h"
#include "utils.h"

namespace fs = std::filesystem;

// No display and no sound card needed: the drivers are set before SDL starts.
static const bool headless = [] {
    // The overwrite flag 1 replaces any driver already set in the caller's environment. This
    // lambda runs during static initialisation, before SDL_Init in SetUp reads these variables.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

namespace {
class SdlEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // headless is defined earlier in this translation unit, so it is initialised before
        // sdl_environment registers this environment; reading it here keeps the initialiser from
        // being dropped.
        ASSERT_TRUE(headless);
        ASSERT_EQ(SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        // The dummy audio driver may or may not open; the game copes either way.
        std::string no_sound;
        // The result and the reason written into no_sound are ignored. A test that needs a tune
        // decoded checks Mix_QuerySpec itself and skips without it.
        open_sound(SOUND_OPEN_WAIT_MS, nullptr, no_sound);
        ASSERT_NE(reset_screen(640, 480), nullptr) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }
};
// AddGlobalTestEnvironment takes ownership of the environment. The pointer is kept only so that
// the call happens at static initialisation.
const auto* sdl_environment = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);
} // namespace

Sandbox::Sandbox() {
    previous = fs::current_path().string();
    // mkdtemp rewrites the six X characters in place, so the pattern must be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/zestrel-test-XXXXXX";
    char* made = mkdtemp(pattern);
    // On failure root stays empty and the working directory is left unchanged.
    if (made == nullptr) {
        ADD_FAILURE() << "cannot make a sandbox directory";
        return;
    }
    root = made;
    fs::create_directories(root + "/data/levels");
    fs::create_directories(root + "/data/sound");
    const std::string source = ZESTREL_SOURCE_DIR;
    // images and fonts are linked as whole folders, so a write beneath them would land in the
    // source tree. replace turns such a linked folder into a folder of links before it writes.
    for (const char* shared : {"images", "fonts"}) {
        fs::create_directory_symlink(source + "/data/" + shared, root + "/data/" + shared);
    }
    // Sounds are linked one by one so a test can still add a file of its own.
    if (fs::is_directory(source + "/data/sound")) {
        for (const auto& entry : fs::directory_iterator(source + "/data/sound")) {
            fs::create_symlink(entry.path(),
                               root + "/data/sound/" + entry.path().filename().string());
        }
    }
    // The directory changes only after every link exists. From then on, the game's relative paths
    // such as data/levels resolve inside the sandbox.
    fs::current_path(root);
}

Sandbox::~Sandbox() {
    // The process goes back first so it is not left inside a directory being deleted. remove_all
    // removes the links themselves, not the project files they point to.
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void Sandbox::write(const std::string& relative, const std::string& contents) const {
    fs::path file = fs::path(root) / relative;
    fs::create_directories(file.parent_path());
    // Opening an existing link writes through it into the linked project file. To put new bytes in
    // place of a linked data file, use replace, which removes the link first.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string Sandbox::read(const std::string& relative) const {
    std::ifstream in(fs::path(root) / relative, std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void Sandbox::without_art() const {
    const fs::path images = fs::path(root) / "data/images";
    // Removing the link deletes only the link; the project's images stay where they are.
    fs::remove(images);
    fs::create_directory(images);
}

void Sandbox::replace(const std::string& relative, const std::string* contents) const {
    // A linked folder on the way becomes a folder of links, so the change
    // stays inside the sandbox.
    fs::path at = root;
    const fs::path file = fs::path(relative);
    for (auto part = file.begin(); part != file.end(); ++part) {
        at /= *part;
        // Each part is skipped if it is the last one (the file itself) or is not a link to a
        // directory. For data/sound/music/Snoopin.mp3, the parts data and data/sound are real
        // folders, and data/sound/music is a link made by the constructor, so it becomes a real
        // folder holding one link per tune.
        if (std::next(part) == file.end() || !fs::is_symlink(at) || !fs::is_directory(at)) {
            continue;
        }
        const fs::path target = fs::read_symlink(at);
        fs::remove(at);
        fs::create_directory(at);
        for (const auto& entry : fs::directory_iterator(target)) {
            fs::create_symlink(entry.path(), at / entry.path().filename());
        }
    }
    // This removes the link or file at the final path, if any, before new bytes are written or
    // nothing is left there.
    fs::remove(fs::path(root) / relative);
    if (contents != nullptr) {
        write(relative, *contents);
    }
}

std::string level_path(int number) {
    char path[64];
    // The number is padded to two digits: 1 gives data/levels/level01.lvl, while 100 gives
    // level100.lvl.
    std::snprintf(path, sizeof path, "data/levels/level%02d.lvl", number);
    return path;
}

bool Sandbox::exists(const std::string& relative) const {
    return fs::exists(fs::path(root) / relative);
}

// rdbuf returns the buffer it replaces, which is kept in saved. This relies on buffer being
// declared before saved, so that it exists when the swap happens.
CaptureStdout::CaptureStdout() : saved(std::cout.rdbuf(buffer.rdbuf())) {}

CaptureStdout::~CaptureStdout() {
    // The original buffer goes back before the member stream is destroyed, so std::cout never
    // points at a dead buffer.
    std::cout.rdbuf(saved);
}

std::string level_text(int width, int height, const std::vector<std::vector<int>>& columns,
                       const std::string& name) {
    return level_file_text(width, height, columns, name);
}

Uint32 pixel_rgb(SDL_Surface* surface, int x, int y) {
    SDL_LockSurface(surface);
    // pitch steps whole rows, including any padding, and the x index then steps 4 bytes a pixel,
    // so the surface must be 32 bits deep.
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    SDL_UnlockSurface(surface);
    Uint8 r, g, b;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    // The colour is packed as 0xRRGGBB, so red 255, green 128 and blue 0 give 0xFF8000.
    return (Uint32(r) << 16) | (Uint32(g) << 8) | b;
}

SDL_Surface* reset_screen(int width, int height) {
    // This sets the global screen that the game draws on, and returns null when SDL cannot set the
    // mode.
    screen = SDL_SetVideoMode(width, height, 32, 0);
    return screen;
}

void drain_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

void push_key(SDLKey key, SDLMod mod) {
    // Zeroing the event leaves keysym.unicode at 0, so a prompt that reads typed characters from
    // unicode gets none from a pushed key.
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

Watchdog::Watchdog(int seconds, const char* reason)
    : guard([this, seconds, reason] {
          std::unique_lock<std::mutex> lock(mutex);
          // With a predicate, wait_for returns false only when the time runs out with done still
          // false, so spurious wakeups do not end the run.
          if (!stopped.wait_for(lock, std::chrono::seconds(seconds), [this] { return done; })) {
              std::fprintf(stderr, "%s within %d s\n", reason, seconds);
              // _Exit skips destructors and buffered flushing, but stderr is unbuffered, so the
              // reason is already written.
              std::_Exit(1);
          }
      }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // done is set under the lock so the waiting thread cannot miss it between checking and
        // sleeping; join then waits for the thread to return.
        done = true;
    }
    stopped.notify_all();
    guard.join();
}

extern char** environ;

static double now_seconds() {
    timespec t;
    // The monotonic clock keeps time limits unaffected by changes to the wall clock.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

GameRun run_game(const std::vector<std::string>& args, const std::vector<std::string>& env,
                 const SignalPlan& plan, const GameRunLimits& limits) {
    std::vector<std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        vars.push_back(*e);
    }
    // Each change first removes every variable of its name. For example, LANG=C replaces LANG, and
    // a bare LANG only removes it.
    for (const std::string& change : env) {
        const std::string name = change.substr(0, change.find('='));
        for (size_t i = 0; i < vars.size();) {
            // Matching on the name plus "=" keeps LANG from also removing LANGUAGE.
            if (vars[i].compare(0, name.size() + 1, name + "=") == 0) {
                vars.erase(vars.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        if (change.find('=') != std::string::npos) {
            vars.push_back(change);
        }
    }
    // envp and argv point into the strings of vars and all, which must not grow or be destroyed
    // before posix_spawn has run.
    std::vector<char*> envp;
    for (std::string& v : vars) {
        envp.push_back(&v[0]);
    }
    envp.push_back(nullptr);
    std::vector<std::string> all = {ZESTREL_GAME};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(&a[0]);
    }
    argv.push_back(nullptr);

    GameRun run;
    int out[2];
    // The pipe ends close on exec. The adddup2 actions give the child fresh stdout and stderr
    // descriptors without that flag, so the child keeps only those.
    if (pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (limits.with_errors) {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    } else {
        // Without with_errors, the game's error stream goes to /dev/null and never mixes into out.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const double began = now_seconds();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that read returns 0 once the game closes its own.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        ADD_FAILURE() << "cannot start " << argv[0];
        return run;
    }

    double seen_at = -1;
    bool open = true;
    while (open && now_seconds() - began < limits.seconds) {
        pollfd p = {out[0], POLLIN, 0};
        // Waiting 10 ms at a time lets the time limit and the signal plan be checked even while
        // the game writes nothing.
        if (poll(&p, 1, 10) > 0) {
            char buffer[4096];
            const ssize_t got = read(out[0], buffer, sizeof buffer);
            if (got <= 0) {
                open = false;
            } else {
                run.out.append(buffer, static_cast<size_t>(got));
            }
        }
        // The signal is sent once; after_signal holding a time marks it as sent. An empty
        // after_text matches at once, because find of an empty string returns 0.
        if (plan.signal != 0 && run.after_signal < 0) {
            if (seen_at < 0 && run.out.find(plan.after_text) != std::string::npos) {
                seen_at = now_seconds();
            }
            if (seen_at >= 0 && now_seconds() - seen_at >= plan.delay_ms / 1000.0) {
                kill(pid, plan.signal);
                run.after_signal = now_seconds();
            }
        }
    }
    close(out[0]);
    int status = 0;
    // Output still open at the time limit means the game is still running, so it is killed
    // outright.
    if (open) {
        kill(pid, SIGKILL);
    }
    waitpid(pid, &status, 0);
    if (run.after_signal >= 0) {
        // after_signal becomes the seconds from sending the signal to the end of the game.
        run.after_signal = now_seconds() - run.after_signal;
    }
    // exited needs both a closed output and a normal exit; a game killed by any signal gets status
    // -1.
    run.exited = !open && WIFEXITED(status);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
