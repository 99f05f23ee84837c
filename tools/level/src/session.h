// A level and a hero played frame by frame without a window, through the
// game's own input handling, Player::move and enemy steps, with every state
// that decides the future saved and restored, so that searches can branch.
#ifndef ZESTREL_LEVEL_SESSION_H
#define ZESTREL_LEVEL_SESSION_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo.h"
#include "files.h"
#include "levels.h"
#include "player.h"
#include "utils.h"

// One moment of play: the hero, what is gone from the level and when.
struct sim_state {
    hero_state hero;
    int taken = 0; // which keys, doors and milk are gone (an id of the session's)
    int alive = 0; // which enemies still walk (an id of the session's)
    long time = 0; // frames since the level was loaded; the enemies' walk follows it
};

// Two states with equal keys count as one in a search: the same hero, the
// same things gone, and, for a hero near an enemy, the enemies at the same
// point of their walks.
struct state_key {
    int32_t x, y;
    uint32_t xvel_bits, yvel_bits;
    int32_t form, keys, lives;
    int32_t taken, alive;
    int64_t phase;
    uint8_t on_ground, hint_pressed;
    bool operator==(const state_key& other) const;
};
struct state_key_hash {
    size_t operator()(const state_key& key) const;
};

enum step_result {
    STEP_ON,   // play goes on
    STEP_DIED, // a life was lost; the hero is back at the start
    STEP_LOST, // the last life was lost
    STEP_GOAL, // the goal was reached
};

struct session_options {
    int number = 0;       // the level's number; 0 takes it from a levelNN.lvl name, else 1
    bool arrived = false; // entered through the previous level's goal
    int lives = -1;       // lives at the start; -1 for the game's (none on level 15)
    // States with speeds that differ only in rounding are told apart too.
    bool exact_speeds = false;
};

// A level loaded from its text and played on its own: nothing is written,
// and the working directory is left alone.
class play_session {
  public:
    // The level's text, as a level file holds it.
    play_session(const std::string& level_text, const session_options& options);
    ~play_session();
    play_session(const play_session&) = delete;
    play_session& operator=(const play_session&) = delete;

    // Reads the file first; a file that cannot be read leaves ok() false.
    static std::unique_ptr<play_session> from_file(const std::string& path,
                                                   const session_options& options);

    bool ok() const { return loaded; }
    const std::string& error() const { return problem; }
    // The error of a level with no start, which the game says its own way.
    static const char* const NO_START;
    int number() const { return level_number; }
    bool arrived() const { return arrival; }

    // The hero fresh at the start, as the game puts it there.
    sim_state start() const { return first; }
    // One frame of input from a state: the game's event handling, input and
    // move, then the enemies' step.
    step_result step(const sim_state& from, const frame_input& input, sim_state& to);
    state_key key(const sim_state& state) const;
    // Where the hero's last step left it before anything sent it back to
    // the start: where it died, after a death.
    SDL_Rect last_box() const { return hero->box; }

    // Where each enemy stands at a state, as (x, dir); dead ones are left out.
    struct enemy_place {
        unsigned int x;
        unsigned int y;
        int dir;
        int index;
    };
    std::vector<enemy_place> enemies_at(const sim_state& state) const;
    // How many enemies the level starts with, and where each starts.
    size_t enemy_count() const { return walks.size(); }
    SDL_Rect enemy_home(size_t enemy_index) const { return enemy_homes[enemy_index]; }
    // The leftmost and rightmost x an enemy ever reaches on its walk.
    void walk_span(size_t enemy_index, unsigned int& low, unsigned int& high) const;
    // Whether a kind's object is gone at a state: its place in the level's
    // list as loaded.
    bool is_taken(const sim_state& state, int kind, int index) const;

    // The hero's rules (its tuning constants), as the game sets them.
    const Player& player() const { return *hero; }
    // The level as loaded; its lists as the game built them.
    const Level& level() const { return *world; }
    const object_table& objects() const { return original; }

  private:
    void restore(const sim_state& state);
    void restore_lists(int taken_id);
    void restore_enemies(const sim_state& state);
    // Where an enemy's walk has it at a time since the load: x and direction.
    const std::pair<unsigned int, int>& walk_place(size_t enemy_index, long time) const;
    int read_taken();
    // How many objects of the removable kinds the level's lists hold now.
    size_t removables_left() const;
    int read_alive();
    int intern(std::map<std::vector<bool>, int>& ids, std::vector<std::vector<bool>>& sets,
               const std::vector<bool>& set);
    void compute_walks();
    long phase(long time) const;
    bool near_enemies(const sim_state& state) const;

    bool loaded = false;
    std::string problem;
    int level_number = 1;
    bool arrival = false;
    bool exact_speeds = false;
    std::unique_ptr<Level> world;
    std::optional<Player> hero;
    sim_state first;

    object_table original;
    // The removable objects, by kind and place in the lists as loaded.
    struct removable {
        int kind;
        int index;
    };
    std::vector<removable> removables;
    std::map<std::vector<bool>, int> taken_ids;
    std::vector<std::vector<bool>> taken_sets;
    int lists_taken = 0;

    std::vector<SDL_Rect> enemy_homes;
    std::map<std::vector<bool>, int> alive_ids;
    std::vector<std::vector<bool>> alive_sets;
    // Each enemy's walk, frame by frame from the load, until it repeats.
    struct walk {
        std::vector<std::pair<unsigned int, int>> places;
        long repeat_from = 0; // places from here on repeat with the period
        long period = 1;
    };
    std::vector<walk> walks;
    long phase_from = 0;
    long phase_period = 0;       // 0: states at different times are never the same
    std::vector<SDL_Rect> zones; // around each enemy's walk
};

// Brings SDL up without a window and without sound, for the tools; the
// game's messages go nowhere while a quiet_output lives.
bool start_headless(std::string& error);

class quiet_output {
  public:
    quiet_output();
    ~quiet_output();
    quiet_output(const quiet_output&) = delete;
    quiet_output& operator=(const quiet_output&) = delete;

  private:
    std::streambuf* saved;
};

// The number a level file's name gives it (levelNN.lvl), or 0.
int number_from_name(const std::string& path);

// A level file or drawing as the game reads a level: a regular file of at
// most the game's bound, read without blocking. The fault says why not,
// "the file does not exist" included.
read_result read_level_source(const std::string& path, std::string& text, std::string& fault);

#endif
