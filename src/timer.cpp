// The millisecond stopwatch and the clock it reads.
#include "timer.h"

// Every stopwatch reads the time through this pointer, so a new source takes effect for every
// timer at its next read.
static tick_source current_source = SDL_GetTicks;

void set_tick_source(tick_source source) {
    // A null source falls back to SDL_GetTicks, so game_ticks never calls through a null pointer.
    current_source = source ? source : SDL_GetTicks;
}

Uint32 game_ticks() {
    return current_source();
}

timer::timer() : startTicks(0), pausedTicks(0), paused(false), started(false) {}

void timer::start() {
    started = true;
    paused = false;
    startTicks = game_ticks();
}

int timer::getTicks() {
    if (!started) {
        return 0;
    }
    if (paused) {
        return static_cast<int>(pausedTicks);
    }
    // Unsigned subtraction wraps: started at 4294967290 and read at 10, the difference is 16 ms.
    return static_cast<int>(game_ticks() - startTicks);
}
