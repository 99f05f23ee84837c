// The millisecond stopwatch.
#ifndef ZESTREL_TIMER_H
#define ZESTREL_TIMER_H

#include <SDL/SDL.h>

// Where every stopwatch reads the time: SDL_GetTicks unless a test or a tool
// puts its own clock in (a null source restores SDL_GetTicks).
typedef Uint32 (*tick_source)();
void set_tick_source(tick_source source);
Uint32 game_ticks();

// Millisecond stopwatch. The difference is taken modulo 2^32 and read as
// signed, so it stays right when the tick counter wraps.
class timer {
  public:
    timer();
    void start();
    int getTicks();

  private:
    Uint32 startTicks;
    Uint32 pausedTicks;
    bool paused;
    bool started;
};

#endif
