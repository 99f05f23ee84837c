#include "session.h"

#include <SDL/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <sstream>
#include <unordered_map>

#include "constants.h"
#include "files.h"
#include "play.h"
#include "shell.h"
#include "utils.h"

namespace fs = std::filesystem;

namespace {

// The kinds play takes away from a level.
// How far around an enemy's walk its place in the walk still matters.
const int ENEMY_MARGIN = 48;
// Beyond this the enemies' common period is no help: every frame is new.
const long MAX_PHASE_PERIOD = 10000000;

uint32_t float_bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Speeds that agree to 1/1024 of a pixel a frame and move the hero by the
// same number of pixels now count as one. Exact floats tell apart forty
// times as many states (on the first level, 3,845 sideways speeds where 91
// differ by more than rounding) for hardly a way through that this misses;
// and whatever route is found is the game's own play, never an estimate.
uint32_t speed_class(float v) {
    int steps = 0;
    if (v > 0.0f) {
        steps = static_cast<int>(std::ceil(v));
    } else {
        steps = -static_cast<int>(std::ceil(-v));
    }
    const long fine = std::lround(double(v) * 1024.0);
    return (uint32_t(fine) << 8) ^ uint32_t(steps & 0xFF);
}

bool same_place(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y;
}

std::string level_file_name(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.lvl", number);
    return name;
}

} // namespace

bool state_key::operator==(const state_key& o) const {
    return x == o.x && y == o.y && xvel_bits == o.xvel_bits && yvel_bits == o.yvel_bits &&
           form == o.form && keys == o.keys && lives == o.lives && taken == o.taken &&
           alive == o.alive && phase == o.phase && on_ground == o.on_ground &&
           hint_pressed == o.hint_pressed;
}

size_t state_key_hash::operator()(const state_key& k) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix((uint64_t(uint32_t(k.x)) << 32) | uint32_t(k.y));
    mix((uint64_t(k.xvel_bits) << 32) | k.yvel_bits);
    mix((uint64_t(uint32_t(k.form)) << 40) ^ (uint64_t(uint32_t(k.keys)) << 20) ^
        uint32_t(k.lives));
    mix((uint64_t(uint32_t(k.taken)) << 32) | uint32_t(k.alive));
    mix(uint64_t(k.phase));
    mix((uint64_t(k.on_ground) << 1) | k.hint_pressed);
    return static_cast<size_t>(h);
}

int number_from_name(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    const std::string suffix = ".lvl";
    if (name.size() <= 5 + suffix.size() || name.compare(0, 5, "level") != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return 0;
    }
    const std::string digits = name.substr(5, name.size() - 5 - suffix.size());
    if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    return std::atoi(digits.c_str());
}

play_session::play_session(const std::string& level_text, const session_options& options) {
    level_number = options.number > 0 ? options.number : 1;
    exact_speeds = options.exact_speeds;
    arrival = options.arrived;
    // The game's pictures give the objects their sizes (the crab's is not
    // one cell), so a level is played only where they are.
    std::error_code failed;
    const fs::path images = fs::absolute(data_file("images"), failed);
    if (failed || !fs::is_directory(images)) {
        problem = "the game's pictures are not in " + images.string() +
                  " (ZESTREL_DATA names another data folder)";
        return;
    }
    // Loaded from its text under the name its number gives it, played on
    // its own: its goal finds no next level, and no progress is saved. It
    // has no screen: a hint met while searching opens no hint screen that
    // would wait for a key in the editor's window.
    world.reset(new Level("levels/" + level_file_name(level_number), nullptr));
    world->set_number(level_number);
    world->save_progress(false);
    world->play_alone();
    if (!world->load_text(level_text)) {
        const level_contents read = read_level_text(level_text);
        problem = read.problems.empty() ? "not a level the game can load"
                                        : read.problems.front().message();
        return;
    }
    // The game plays no level without a start: it used to be played from
    // the top-left corner, and a route found there.
    if (!world->has_start()) {
        problem = NO_START;
        return;
    }
    original = world->data_complete();
    for (const kind_info& k : KINDS) {
        for (size_t i = 0; k.removable && i < original[k.kind].size(); ++i) {
            removables.push_back({k.kind, static_cast<int>(i)});
        }
    }
    intern(taken_ids, taken_sets, std::vector<bool>(removables.size(), false));
    for (const enemy* e : world->loaded_enemies()) {
        SDL_Rect home = {static_cast<Sint16>(e->pos_x()), static_cast<Sint16>(e->pos_y()), 16, 16};
        enemy_homes.push_back(home);
    }
    compute_walks();

    // Arrival is in the walks' time, one step on: the level stays as loaded.
    if (!begin_play(*world, false, hero, problem)) {
        return;
    }
    if (options.lives >= 0) {
        hero->lives = options.lives;
    }
    first.hero = hero->state();
    first.alive =
        intern(alive_ids, alive_sets, std::vector<bool>(world->loaded_enemies().size(), true));
    first.time = arrival ? 1 : 0;
    loaded = true;
}

play_session::~play_session() {
    hero.reset();
    world.reset();
}

const char* const play_session::NO_START = "has no start";

read_result read_level_source(const std::string& path, std::string& text, std::string& fault) {
    const read_result read = read_regular_file(path, MAX_LEVEL_FILE_BYTES, text, fault);
    if (read == READ_MISSING) {
        fault = "the file does not exist";
    }
    return read;
}

std::unique_ptr<play_session> play_session::from_file(const std::string& path,
                                                      const session_options& options) {
    session_options chosen = options;
    if (chosen.number <= 0) {
        chosen.number = number_from_name(path);
    }
    std::string text;
    std::string fault;
    const bool read = read_level_source(path, text, fault) == READ_OK;
    std::unique_ptr<play_session> session(new play_session(text, chosen));
    if (!read) {
        session->loaded = false;
        session->problem = fault;
    }
    return session;
}

int play_session::intern(std::map<std::vector<bool>, int>& ids,
                         std::vector<std::vector<bool>>& sets, const std::vector<bool>& set) {
    auto found = ids.find(set);
    if (found != ids.end()) {
        return found->second;
    }
    const int id = static_cast<int>(sets.size());
    sets.push_back(set);
    ids.emplace(set, id);
    return id;
}

void play_session::compute_walks() {
    // Enemies meet only walls and markers, which play never changes, so each
    // one's walk is fixed from the load: walked once here with the game's
    // own step, then looked up.
    const std::vector<enemy*>& pool = world->loaded_enemies();
    walks.assign(pool.size(), walk());
    std::vector<std::unordered_map<uint64_t, long>> seen(pool.size());
    std::vector<bool> done(pool.size(), false);
    size_t remaining = pool.size();
    for (long t = 0; remaining > 0; ++t) {
        for (size_t i = 0; i < pool.size(); ++i) {
            if (done[i]) {
                continue;
            }
            const unsigned int x = pool[i]->pos_x();
            const int dir = pool[i]->direction();
            const uint64_t place = (uint64_t(x) << 2) | uint64_t(dir + 1);
            auto at = seen[i].find(place);
            if (at != seen[i].end()) {
                walks[i].repeat_from = at->second;
                walks[i].period = t - at->second;
                done[i] = true;
                --remaining;
                continue;
            }
            seen[i].emplace(place, t);
            walks[i].places.emplace_back(x, dir);
        }
        world->step_enemies();
    }
    phase_from = 0;
    long period = 1;
    for (const walk& w : walks) {
        phase_from = std::max(phase_from, w.repeat_from);
        if (period > 0) {
            period = std::lcm(period, w.period);
            if (period > MAX_PHASE_PERIOD) {
                period = 0;
            }
        }
    }
    phase_period = period;
    // Around each enemy's walk, as far as the hero gets in a few frames.
    for (size_t i = 0; i < walks.size(); ++i) {
        unsigned int low = 0;
        unsigned int high = 0;
        walk_span(i, low, high);
        SDL_Rect zone;
        zone.x = static_cast<Sint16>(static_cast<int>(low) - ENEMY_MARGIN);
        zone.y = static_cast<Sint16>(enemy_homes[i].y - ENEMY_MARGIN);
        zone.w = static_cast<Uint16>(high - low + 16 + 2 * ENEMY_MARGIN);
        zone.h = static_cast<Uint16>(16 + 2 * ENEMY_MARGIN);
        zones.push_back(zone);
    }
}

bool play_session::near_enemies(const sim_state& s) const {
    const std::vector<bool>& alive = alive_sets[s.alive];
    for (size_t i = 0; i < zones.size(); ++i) {
        const SDL_Rect& z = zones[i];
        if (alive[i] && z.x < s.hero.x + 16 && s.hero.x < z.x + z.w && z.y < s.hero.y + 16 &&
            s.hero.y < z.y + z.h) {
            return true;
        }
    }
    return false;
}

long play_session::phase(long time) const {
    if (phase_period == 0 || time < phase_from) {
        return time;
    }
    return phase_from + (time - phase_from) % phase_period;
}

const std::pair<unsigned int, int>& play_session::walk_place(size_t enemy_index, long time) const {
    const walk& w = walks[enemy_index];
    const long t = time < static_cast<long>(w.places.size())
                       ? time
                       : w.repeat_from + (time - w.repeat_from) % w.period;
    return w.places[static_cast<size_t>(t)];
}

std::vector<play_session::enemy_place> play_session::enemies_at(const sim_state& state) const {
    std::vector<enemy_place> places;
    const std::vector<bool>& alive = alive_sets[state.alive];
    for (size_t i = 0; i < walks.size(); ++i) {
        if (alive[i]) {
            const std::pair<unsigned int, int>& place = walk_place(i, state.time);
            places.push_back({place.first, static_cast<unsigned int>(enemy_homes[i].y),
                              place.second, static_cast<int>(i)});
        }
    }
    return places;
}

void play_session::walk_span(size_t enemy_index, unsigned int& low, unsigned int& high) const {
    low = high = walks[enemy_index].places.front().first;
    for (const auto& place : walks[enemy_index].places) {
        low = std::min(low, place.first);
        high = std::max(high, place.first);
    }
}

bool play_session::is_taken(const sim_state& state, int kind, int index) const {
    for (size_t r = 0; r < removables.size(); ++r) {
        if (removables[r].kind == kind && removables[r].index == index) {
            return taken_sets[state.taken][r];
        }
    }
    return false;
}

state_key play_session::key(const sim_state& s) const {
    state_key k;
    k.x = s.hero.x;
    k.y = s.hero.y;
    k.xvel_bits = exact_speeds ? float_bits(s.hero.xvel) : speed_class(s.hero.xvel);
    k.yvel_bits = exact_speeds ? float_bits(s.hero.yvel) : speed_class(s.hero.yvel);
    k.form = s.hero.form;
    k.keys = s.hero.keys;
    k.lives = s.hero.lives;
    k.taken = s.taken;
    k.alive = s.alive;
    // Where the enemies are in their walks matters only to a hero that can
    // meet one soon; elsewhere a state is the same whenever it is reached,
    // and a hero that must time its way past them waits near them.
    k.phase = near_enemies(s) ? phase(s.time) : -1;
    k.on_ground = s.hero.on_ground;
    k.hint_pressed = s.hero.hint_pressed;
    return k;
}

void play_session::restore_lists(int taken_id) {
    if (lists_taken == taken_id) {
        return;
    }
    object_table& lists = world->data_complete();
    const std::vector<bool>& taken = taken_sets[taken_id];
    for (const kind_info& k : KINDS) {
        if (k.removable) {
            lists[k.kind].clear();
        }
    }
    for (size_t r = 0; r < removables.size(); ++r) {
        const removable& item = removables[r];
        const SDL_Rect& rect = original[item.kind][item.index];
        if (!taken[r]) {
            lists[item.kind].push_back(rect);
        }
        world->modGrid(rect.x / SNAP_X, rect.y / SNAP_Y, taken[r] ? NOTHING : item.kind);
    }
    world->objects_changed();
    lists_taken = taken_id;
}

void play_session::restore_enemies(const sim_state& state) {
    // The level owns every enemy it loaded; the walking ones go back on its
    // list where their walks have them at this time.
    const std::vector<enemy*>& pool = world->loaded_enemies();
    const std::vector<bool>& alive = alive_sets[state.alive];
    std::vector<enemy*>& walking = world->data_enemies();
    walking.clear();
    for (size_t i = 0; i < pool.size(); ++i) {
        if (alive[i]) {
            const std::pair<unsigned int, int>& place = walk_place(i, state.time);
            pool[i]->place(place.first, place.second);
            walking.push_back(pool[i]);
        }
    }
}

void play_session::restore(const sim_state& state) {
    restore_lists(state.taken);
    restore_enemies(state);
    world->set_number(level_number);
    hero->restore(state.hero);
}

int play_session::read_taken() {
    const object_table& lists = world->data_complete();
    std::vector<bool> taken(removables.size(), false);
    size_t r = 0;
    for (const kind_info& k : KINDS) {
        if (!k.removable) {
            continue;
        }
        const int kind = k.kind;
        // Lists only lose entries, keeping their order.
        const std::vector<SDL_Rect>& now = lists[kind];
        size_t j = 0;
        for (size_t i = 0; i < original[kind].size(); ++i, ++r) {
            if (j < now.size() && same_place(now[j], original[kind][i])) {
                ++j;
            } else {
                taken[r] = true;
            }
        }
    }
    return intern(taken_ids, taken_sets, taken);
}

size_t play_session::removables_left() const {
    size_t left = 0;
    for (const kind_info& k : KINDS) {
        left += k.removable ? world->data_complete()[k.kind].size() : 0;
    }
    return left;
}

int play_session::read_alive() {
    const std::vector<enemy*>& pool = world->loaded_enemies();
    const std::vector<enemy*>& walking = world->data_enemies();
    std::vector<bool> alive(pool.size(), false);
    // The walking list keeps the pool's order: one pass over both.
    size_t w = 0;
    for (size_t i = 0; i < pool.size() && w < walking.size(); ++i) {
        if (walking[w] == pool[i]) {
            alive[i] = true;
            ++w;
        }
    }
    return intern(alive_ids, alive_sets, alive);
}

step_result play_session::step(const sim_state& from, const frame_input& input, sim_state& to) {
    restore(from);
    Player& p = *hero;
    const size_t walking = world->data_enemies().size();
    const size_t removable_count = removables_left();
    feed_input(input, *world, p);
    p.move(world.get());

    to.hero = p.state();
    to.time = from.time + 1;
    to.taken = from.taken;
    to.alive = from.alive;
    if (p.finished || p.level_broken) {
        return STEP_GOAL;
    }
    if (world->data_enemies().size() != walking) {
        // Eaten by a French hero: off the level's list.
        to.alive = read_alive();
    }
    if (removables_left() != removable_count) {
        to.taken = read_taken();
        lists_taken = to.taken;
    }
    if (p.game_over) {
        return STEP_LOST;
    }
    return p.lives < from.hero.lives ? STEP_DIED : STEP_ON;
}

bool start_headless(std::string& error) {
    // The tools draw nothing on screen and play nothing aloud.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) == -1) {
        error = std::string("SDL failed to init: ") + SDL_GetError();
        return false;
    }
    atexit(SDL_Quit);
    screen = SDL_SetVideoMode(640, 480, 32, 0);
    if (screen == nullptr) {
        error = std::string("no surface to draw on: ") + SDL_GetError();
        return false;
    }
    return true;
}

quiet_output::quiet_output() {
    static std::ofstream sink("/dev/null");
    saved = std::cout.rdbuf(sink.rdbuf());
}

quiet_output::~quiet_output() {
    std::cout.rdbuf(saved);
}
