// The walking enemy.
#ifndef ZESTREL_ENEMIES_H
#define ZESTREL_ENEMIES_H

#include <SDL/SDL.h>

#include <vector>

#include "grid.h"
#include "timer.h"

// A hungry little creature that paces along one row, one pixel per frame,
// turning back at walls and markers.
class enemy {
  public:
    enemy(unsigned int x, unsigned int y);
    ~enemy();
    enemy(const enemy&) = delete;
    enemy& operator=(const enemy&) = delete;

    void move(object_table& objects);
    // The same step, looking only at the walls and markers the grid puts
    // near the enemy.
    void move(object_table& objects, const object_grid& grid);
    void display(SDL_Surface* target);
    bool check_collision(SDL_Rect r);
    void set_clips();

    // Read-only views for the level checker, replays and tests.
    unsigned int pos_x() const { return x; }
    unsigned int pos_y() const { return y; }
    int direction() const { return dir; }
    int shown_frame() const { return frame; }
    // Puts the enemy where a search left it: searches replay enemy walks
    // worked out once with move() instead of walking them again.
    void place(unsigned int new_x, int new_dir) {
        x = new_x;
        dir = new_dir;
    }

  private:
    void turn();
    void meet(const std::vector<SDL_Rect>& list, const std::vector<int>& places);
    bool overlaps(const SDL_Rect& r) const;

    unsigned int x;
    unsigned int y;
    int dir;
    unsigned int scan_index;
    SDL_Surface* sprite;
    int frame;
    SDL_Rect clips[4];
    SDL_Rect box;
    timer anim_timer;
};

#endif
