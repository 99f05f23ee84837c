// How long the game's frame takes, part by part, on every shipped level and
// on two levels made to load it, beside the least any frame must do (the
// floor), all measured in one run so that the ratios hold whatever the
// machine. Headless by default; under a real display with
// SDL_VIDEODRIVER=x11 it measures the presentation through X.
//
//   build/bench/zestrel_bench [--benchmark_filter=...]
//   build/bench/zestrel_bench --profile level01 3000   (for a profiler)
#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <SDL/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo.h"
#include "levels.h"
#include "shell.h"
#include "utils.h"
#include "play.h"
#include "player.h"
#include "session.h"
#include "sound.h"
#include "stress.h"

namespace fs = std::filesystem;

namespace {

struct bench_level {
    std::string name; // "level01", "stress60"
    std::string file;
    int number;
    std::string route; // the committed replay a shipped level is played by
};

std::vector<bench_level> levels;
std::string scratch;

// A stress level has no route: the hero runs right and left and jumps now
// and then; a hero out of lives starts the level afresh, so every frame
// does play's work.
demo running_demo() {
    demo d;
    std::string error;
    parse_demo("right+jump 40\nleft 40\nright 20\nleft+jump 20\n", d, error);
    return d;
}

// A shipped level is played along its committed route, as a player
// finishing it would, but for its last frame: that one meets the goal and
// would load the next level. Only runs and jumps are kept; hint screens
// are not play.
demo route_demo(const std::string& file, bool& arrived) {
    demo recorded;
    std::string error;
    if (!read_demo_file(file, recorded, error)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        std::exit(2);
    }
    arrived = recorded.arrived;
    demo kept;
    demo_cursor cursor(recorded);
    frame_input input;
    for (long f = 0; f + 1 < recorded.total_frames() && cursor.next(input); ++f) {
        frame_input runs;
        runs.left = input.left;
        runs.right = input.right;
        for (press_kind press : input.presses) {
            if (press == PRESS_JUMP) {
                runs.presses.push_back(press);
            }
        }
        kept.add(runs);
    }
    return kept;
}

// A level with its hero, drawn into a window of its size.
struct game {
    explicit game(const bench_level& from) : l(from), level(l.file, screen) {
        level.set_number(l.number);
        level.save_progress(false);
        level.load();
        screen = SDL_SetVideoMode(level.wid(), level.ht(), 32, 0);
        level.set_target(screen);
        route = l.route.empty() ? running_demo() : route_demo(l.route, arrived);
        begin();
        shell.frame_cap = false;
        shell.show_endings = false;
    }
    // The hero at the start of the level just loaded, as the game begins it
    // there, and the demo's first frame next. The goal of the level before
    // moved the enemies one step. The hero has the lives the game gives it,
    // so the counter it remakes on a drink of milk is as long as a player's.
    void begin() {
        // Its window and its tune are already there.
        level.just_loaded = false;
        std::string error;
        if (!begin_play(level, arrived, hero, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        demo_from_start();
    }
    void demo_from_start() {
        cursor.reset(new demo_cursor(route));
        shell.playback = cursor.get();
        shell.quit = false;
    }
    // A route starts again from the level's start; a stress level's demo
    // from where the hero stands, unless the hero is out of lives.
    bool restarts_level() const { return !l.route.empty() || hero->game_over; }
    void again() {
        if (!restarts_level()) {
            demo_from_start();
            return;
        }
        level.load();
        begin();
    }
    // A level's new start is set up, like a level's load, outside the timing.
    void rewind(benchmark::State& state) {
        if (!restarts_level()) {
            demo_from_start();
            return;
        }
        state.PauseTiming();
        again();
        state.ResumeTiming();
    }
    frame_input next_input(benchmark::State& state) {
        frame_input input;
        if (!cursor->next(input)) {
            rewind(state);
            cursor->next(input);
        }
        return input;
    }

    const bench_level& l;
    Level level;
    std::optional<Player> hero;
    shell_state shell;
    demo route;
    bool arrived = false;
    std::unique_ptr<demo_cursor> cursor;
};

void frame(benchmark::State& state, const bench_level* l) {
    game g(*l);
    for (auto _ : state) {
        if (run_frame(g.shell, g.level, *g.hero) != FRAME_NEXT) {
            g.rewind(state);
        }
    }
}

SDL_Surface* full_picture() {
    SDL_Surface* picture =
        SDL_CreateRGBSurface(SDL_SWSURFACE, screen->w, screen->h, 32, screen->format->Rmask,
                             screen->format->Gmask, screen->format->Bmask, 0);
    SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 120, 80, 40));
    return picture;
}

// The whole frame but its flip, measured as it is rather than as the frame
// less the flip, which through GL is the difference of two large, noisy
// figures: run_frame draws into a picture of the window's size and format
// that is not the window, and the flip of such a picture does nothing.
void frame_without_flip(benchmark::State& state, const bench_level* l) {
    game g(*l);
    SDL_Surface* window = screen;
    screen = full_picture();
    g.level.set_target(screen);
    for (auto _ : state) {
        if (run_frame(g.shell, g.level, *g.hero) != FRAME_NEXT) {
            g.rewind(state);
        }
    }
    SDL_FreeSurface(screen);
    screen = window;
    g.level.set_target(screen);
}

void simulation(benchmark::State& state, const bench_level* l) {
    game g(*l);
    for (auto _ : state) {
        // Taken first: the input may begin the level again, with a new hero.
        const frame_input input = g.next_input(state);
        feed_input(input, g.level, *g.hero);
        g.hero->move(&g.level);
        g.level.step_enemies();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void clear(benchmark::State& state, const bench_level* l) {
    game g(*l);
    for (auto _ : state) {
        SDL_FillRect(screen, nullptr, 0xFFFFFFFF);
    }
}

void level_drawing(benchmark::State& state, const bench_level* l) {
    game g(*l);
    for (auto _ : state) {
        g.level.display();
    }
}

void hero_drawing(benchmark::State& state, const bench_level* l) {
    game g(*l);
    for (auto _ : state) {
        g.hero->display(screen);
    }
}

void flip(benchmark::State& state, const bench_level* l) {
    game g(*l);
    for (auto _ : state) {
        SDL_Flip(screen);
    }
}

void load(benchmark::State& state, const bench_level* l) {
    game g(*l);
    for (auto _ : state) {
        g.level.load();
    }
}

// The floor: what no frame can do without.
void floor_memcpy(benchmark::State& state, const bench_level* l) {
    game g(*l);
    std::vector<Uint8> from(static_cast<size_t>(screen->pitch) * screen->h, 1);
    std::vector<Uint8> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}

void floor_clear_blit(benchmark::State& state, const bench_level* l) {
    game g(*l);
    SDL_Surface* picture = full_picture();
    for (auto _ : state) {
        SDL_FillRect(screen, nullptr, 0xFFFFFFFF);
        SDL_BlitSurface(picture, nullptr, screen, nullptr);
    }
    SDL_FreeSurface(picture);
}

// The least any frame does: a clear, one full-screen blit and a flip.
void floor_frame(SDL_Surface* picture) {
    SDL_FillRect(screen, nullptr, 0xFFFFFFFF);
    SDL_BlitSurface(picture, nullptr, screen, nullptr);
    SDL_Flip(screen);
}

void floor_clear_blit_flip(benchmark::State& state, const bench_level* l) {
    game g(*l);
    SDL_Surface* picture = full_picture();
    for (auto _ : state) {
        floor_frame(picture);
    }
    SDL_FreeSurface(picture);
}

// A frame and the floor's frame in turn, each timed on its own. Through X a
// flip's cost drifts with the server's work, so a frame and a floor measured
// a second apart can differ by a third either way; side by side, their ratio
// holds. The iteration's time is the pair's; the two are counters.
void frame_beside_floor(benchmark::State& state, const bench_level* l) {
    using clock = std::chrono::steady_clock;
    game g(*l);
    SDL_Surface* picture = full_picture();
    std::chrono::duration<double, std::micro> frame_time(0), floor_time(0);
    long counted = 0;
    for (auto _ : state) {
        const clock::time_point start = clock::now();
        const frame_result result = run_frame(g.shell, g.level, *g.hero);
        const clock::time_point framed = clock::now();
        floor_frame(picture);
        const clock::time_point floored = clock::now();
        state.SetIterationTime(std::chrono::duration<double>(floored - start).count());
        if (result != FRAME_NEXT) {
            g.again(); // the route ran out: that pass drew nothing
            continue;
        }
        frame_time += framed - start;
        floor_time += floored - framed;
        ++counted;
    }
    SDL_FreeSurface(picture);
    if (counted > 0) {
        state.counters["frame_us"] = frame_time.count() / counted;
        state.counters["floor_us"] = floor_time.count() / counted;
    }
}

struct part {
    const char* name;
    void (*run)(benchmark::State&, const bench_level*);
    bool timed_by_hand = false; // sets each iteration's time itself
};

const part parts[] = {
    {"Frame", frame},
    {"FrameWithoutFlip", frame_without_flip},
    {"Simulation", simulation},
    {"Clear", clear},
    {"LevelDrawing", level_drawing},
    {"HeroDrawing", hero_drawing},
    {"Flip", flip},
    {"Load", load},
    {"FloorMemcpy", floor_memcpy},
    {"FloorClearBlit", floor_clear_blit},
    {"FloorClearBlitFlip", floor_clear_blit_flip},
    {"FrameBesideFloor", frame_beside_floor, true},
};

// Collects each result as it is shown, for the ratios after the run.
class collecting_reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                results[run.benchmark_name()] = run.GetAdjustedRealTime();
                for (const auto& counter : run.counters) {
                    counters[counter.first][run.benchmark_name()] = counter.second.value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> results;
    // Each counter's values by benchmark: "frames/s", "frame_us", "floor_us".
    std::map<std::string, std::map<std::string, double>> counters;
};

double find(const std::map<std::string, double>& results, const std::string& part,
            const std::string& level) {
    for (const auto& entry : results) {
        if (entry.first.rfind(part + "/" + level, 0) == 0) {
            return entry.second;
        }
    }
    return 0.0;
}

void print_ratios(const collecting_reporter& reporter) {
    std::printf("\n%-10s %10s %9s %10s %8s %12s %9s %12s\n", "level", "frame us", "flip us",
                "floor us", "frame/", "no flip/", "load us", "sim frames/s");
    std::printf("%-10s %10s %9s %10s %8s %12s %9s %12s\n", "", "", "", "(+flip)", "floor", "floor",
                "", "");
    auto counter = [&](const char* name, const char* part, const std::string& level) {
        const auto found = reporter.counters.find(name);
        return found == reporter.counters.end() ? 0.0 : find(found->second, part, level);
    };
    for (const bench_level& l : levels) {
        // The frame and its floor side by side where that ran, else apart.
        double whole = counter("frame_us", "FrameBesideFloor", l.name);
        double floor_flip = counter("floor_us", "FrameBesideFloor", l.name);
        if (whole == 0.0 || floor_flip == 0.0) {
            whole = find(reporter.results, "Frame", l.name);
            floor_flip = find(reporter.results, "FloorClearBlitFlip", l.name);
        }
        const double drawn = find(reporter.results, "FrameWithoutFlip", l.name);
        const double flip_time = find(reporter.results, "Flip", l.name);
        const double floor_plain = find(reporter.results, "FloorClearBlit", l.name);
        const double load_time = find(reporter.results, "Load", l.name);
        const double rate = counter("frames/s", "Simulation", l.name);
        if (whole == 0.0 || floor_flip == 0.0) {
            continue;
        }
        // Times are in microseconds, the unit every benchmark here reports in.
        std::printf("%-10s %10.1f %9.1f %10.1f %8.2f %12.2f %9.1f %12.0f\n", l.name.c_str(), whole,
                    flip_time, floor_flip, whole / floor_flip,
                    floor_plain > 0 ? drawn / floor_plain : 0.0, load_time, rate);
    }
}

void set_up() {
    // Headless unless told otherwise: through X with SDL_VIDEODRIVER=x11.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::current_path(ZESTREL_SOURCE_DIR);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER);
    TTF_Init();
    std::string no_sound;
        open_sound(SOUND_OPEN_WAIT_MS, nullptr, no_sound);
    screen = SDL_SetVideoMode(640, 480, 32, 0);
    char folder[] = "/tmp/zestrel-bench-XXXXXX";
    scratch = mkdtemp(folder) ? folder : "/tmp";
    for (int n = 1; n <= 99; ++n) {
        char file[64];
        std::snprintf(file, sizeof file, "data/levels/level%02d.lvl", n);
        if (!fs::exists(file)) {
            break;
        }
        char name[16];
        std::snprintf(name, sizeof name, "level%02d", n);
        char route[64];
        std::snprintf(route, sizeof route, "tests/replays/level%02d.txt", n);
        levels.push_back({name, file, n, fs::exists(route) ? route : ""});
    }
    const struct {
        const char* name;
        int width, height, enemies;
    } stress[] = {{"stress60", 640, 480, 60}, {"stress400", 1920, 1080, 400}};
    for (const auto& s : stress) {
        const std::string file = scratch + "/" + s.name + ".lvl";
        std::ofstream(file) << stress_level(s.width, s.height, s.enemies);
        levels.push_back({s.name, file, 1, ""});
    }
}

} // namespace

// --profile LEVEL FRAMES: plays so many frames of one level and nothing
// else, for a profiler (valgrind --tool=callgrind) to count.
int profile(const std::string& name, long frames) {
    for (const bench_level& l : levels) {
        if (l.name == name) {
            quiet_output quiet;
            game g(l);
            for (long f = 0; f < frames; ++f) {
                if (run_frame(g.shell, g.level, *g.hero) != FRAME_NEXT) {
                    g.again();
                }
            }
            return 0;
        }
    }
    std::fprintf(stderr, "no level %s\n", name.c_str());
    return 2;
}

int main(int argc, char** argv) {
    set_up();
    if (argc == 4 && std::string(argv[1]) == "--profile") {
        const int status = profile(argv[2], std::atol(argv[3]));
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        return status;
    }
    // The game's messages (a level's load, a death's lives) would drown the
    // table: they go nowhere, and the table to the real standard output.
    std::ostream table(std::cout.rdbuf());
    std::unique_ptr<quiet_output> quiet(new quiet_output);
    for (const bench_level& l : levels) {
        for (const part& p : parts) {
            benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
                (std::string(p.name) + "/" + l.name).c_str(), p.run, &l);
            b->Unit(benchmark::kMicrosecond);
            if (p.timed_by_hand) {
                b->UseManualTime();
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    collecting_reporter reporter;
    reporter.SetOutputStream(&table);
    reporter.SetErrorStream(&table);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratios(reporter);
    std::fflush(stdout);
    quiet.reset();
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    // A tune a level started may still be playing on the mixer's thread.
    Mix_HaltMusic();
    Mix_CloseAudio();
    TTF_Quit();
    SDL_Quit();
    return 0;
}
