// The level: loading and checking its file, drawing it, its world changes, advance.
#include "levels.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "checkpoint.h"
#include "files.h"
#include "platform.h"
#include "utils.h"

// The window is as large as the level, and no screen shows more than this in
// either direction; it also bounds a level to 256 x 256 cells.
const int MAX_LEVEL_PIXELS = 4096;
// Far more than a level of the largest size needs, however it is laid out:
// a file may not make the game read for long or fill the memory.
const size_t MAX_LEVEL_FILE_BYTES = 1 << 20;
// Every enemy looks at every wall and marker in each frame: past this many a
// large level would take seconds a frame. The shipped levels have at most 4.
const int MAX_ENEMIES = 1000;

Level::Level(std::string filename, SDL_Surface* target)
    : just_loaded(false), width(0), height(0), objects(TYPES), filename(filename), number(1),
      target(target), iwalls_visible(false), failure(LOAD_OK) {
    for (int kind = 0; kind < TYPES; ++kind) {
        images[kind] = KINDS[kind].picture ? load_image(data_file(KINDS[kind].picture)) : nullptr;
    }
}

Level::~Level() {
    SDL_FreeSurface(background);
    for (SDL_Surface* image : images) {
        SDL_FreeSurface(image);
    }
    for (enemy* e : enemy_pool) {
        delete e;
    }
}

void Level::clear_contents() {
    for (enemy* e : enemy_pool) {
        delete e;
    }
    enemy_pool.clear();
    enemies.clear();
    for (std::vector<SDL_Rect>& list : objects) {
        list.clear();
    }
    grid_stale = true;
}

const object_grid& Level::objects_grid() {
    if (grid_stale) {
        grid_index.build(objects, columns(), rows());
        grid_stale = false;
        stale_kinds = 0;
    }
    for (int kind = 0; stale_kinds != 0; ++kind) {
        if (stale_kinds & (uint32_t(1) << kind)) {
            grid_index.rebuild(objects, static_cast<size_t>(kind));
            stale_kinds &= ~(uint32_t(1) << kind);
        }
    }
    return grid_index;
}

// The words of a level file, one after another: a level is read a word at
// a time as formatted input reads it, whitespace between, but straight off
// the file's text, with no stream per word.
class level_words {
  public:
    explicit level_words(const std::string& text) : text(text) {}

    // The next word, or false at the end.
    bool next(std::string& word) {
        skip_space();
        if (at >= text.size()) {
            return false;
        }
        const size_t start = at;
        while (at < text.size() && !space(text[at])) {
            ++at;
        }
        word.assign(text, start, at - start);
        return true;
    }

    bool at_end() {
        skip_space();
        return at >= text.size();
    }

  private:
    static bool space(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }
    void skip_space() {
        while (at < text.size() && space(text[at])) {
            ++at;
        }
    }

    const std::string& text;
    size_t at = 0;
};

// A word as a decimal integer that fits an int: an optional sign, then
// digits and nothing else.
static bool word_number(const std::string& word, int& value) {
    size_t i = word.empty() || (word[0] != '+' && word[0] != '-') ? 0 : 1;
    if (i == word.size()) {
        return false;
    }
    const bool negative = word[0] == '-';
    long long magnitude = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (word[i] - '0');
        if (magnitude > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
            return false;
        }
    }
    const long long parsed = negative ? -magnitude : magnitude;
    if (parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max()) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// Reads one integer word. Tells a missing word from one that is not a number.
enum token_result { TOKEN_OK, TOKEN_END, TOKEN_NOT_NUMBER };

static token_result read_int(level_words& in, int& value, std::string& token) {
    if (!in.next(token)) {
        return TOKEN_END;
    }
    return word_number(token, value) ? TOKEN_OK : TOKEN_NOT_NUMBER;
}

std::string level_file_problem::message() const {
    if (column < 0) {
        return before + after;
    }
    return before + " at column " + std::to_string(column) + ", row " + std::to_string(row) + after;
}

std::string level_file_problem::summary() const {
    std::string text = before + after;
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

static void add_problem(level_contents& read, const std::string& before, const std::string& after,
                        int column = -1, int row = -1) {
    level_file_problem problem;
    problem.before = before;
    problem.after = after;
    problem.column = column;
    problem.row = row;
    read.problems.push_back(problem);
}

// Reads the width or the height. A level is refused when either cannot be
// a level size, since no sensible grid can be built from it.
static bool read_size(level_words& in, level_contents& read, const char* what, int& size) {
    std::string token;
    token_result got = read_int(in, size, token);
    if (got == TOKEN_END) {
        add_problem(read, std::string("the ") + what + " is missing", ".");
        return false;
    }
    if (got == TOKEN_NOT_NUMBER) {
        add_problem(read, std::string("the ") + what + " is not a number", ".");
        return false;
    }
    if (size < 0 || size > MAX_LEVEL_PIXELS) {
        add_problem(read,
                    std::string("the ") + what + " " + std::to_string(size) + " is outside 0 to " +
                        std::to_string(MAX_LEVEL_PIXELS),
                    ".");
        return false;
    }
    return true;
}

bool valid_level_name(const std::string& name) {
    // The reader takes the last word: a space would cut the name short.
    return std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 127; });
}

std::string level_file_text(int width, int height, const std::vector<std::vector<int>>& columns,
                            const std::string& name) {
    std::string text = std::to_string(width) + "\n" + std::to_string(height) + "\n";
    for (const std::vector<int>& column : columns) {
        for (size_t r = 0; r < column.size(); ++r) {
            text += std::to_string(column[r]);
            text += r + 1 < column.size() ? " " : "";
        }
        text += "\n";
    }
    return text + name + "\n";
}

level_contents read_level_file(std::istream& stream) {
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    return read_level_text(text);
}

level_contents read_level_text(const std::string& text) {
    level_words in(text);
    level_contents read;
    if (!read_size(in, read, "width", read.width) || !read_size(in, read, "height", read.height)) {
        read.width = 0;
        read.height = 0;
        return read;
    }
    read.usable = true;
    read.cells_from = read.problems.size();

    // Bad cells are read as empty space, so every cell is defined and the
    // level stays playable; each problem is named once.
    const int column_count = read.width / SNAP_X;
    const int row_count = read.height / SNAP_Y;
    read.grid.assign(column_count, std::vector<int>(row_count, NOTHING));
    bool ended = false;
    int enemies = 0;
    std::string token;
    for (int c = 0; c < column_count && !ended; ++c) {
        for (int r = 0; r < row_count && !ended; ++r) {
            int kind = NOTHING;
            token_result got = read_int(in, kind, token);
            // A word that ends the file is the name after too few numbers,
            // the usual slip in a hand-written level, not a bad cell.
            const bool name_read = got == TOKEN_NOT_NUMBER && in.at_end();
            if (got == TOKEN_END || name_read) {
                add_problem(read, "the cells end early", "; the rest are left empty.", c, r);
                ended = true;
                if (name_read) {
                    read.name = token;
                }
            } else if (got == TOKEN_NOT_NUMBER) {
                add_problem(read, "a cell is not a number", "; it is left empty.", c, r);
            } else if (kind < 0 || kind >= TYPES) {
                add_problem(read, "cell value " + std::to_string(kind),
                            " is not a tile kind; it is left empty.", c, r);
            } else if (kind == ENEMY && ++enemies > MAX_ENEMIES) {
                // Named once: the first one too many.
                if (enemies == MAX_ENEMIES + 1) {
                    add_problem(read, "enemy number " + std::to_string(enemies),
                                " is one more than " + std::to_string(MAX_ENEMIES) +
                                    "; it and any later ones are left empty.",
                                c, r);
                }
            } else {
                read.grid[c][r] = kind;
            }
        }
    }
    read.name_from = read.problems.size();
    if (!ended && !in.next(read.name)) {
        add_problem(read, "the level has no name", ".");
    }
    return read;
}

static void say_problems(const std::string& file, const level_contents& read, size_t from,
                         size_t to) {
    for (size_t i = from; i < to; ++i) {
        say(file + ": " + read.problems[i].message() + "\n");
    }
}

// Only a file that does not exist is missing: one that is there but cannot
// be read is a broken level, never the end of the game.
Level::load_failure read_level_bytes(const std::string& filename, std::string& text,
                                     std::string& fault_line) {
    std::string fault;
    switch (read_regular_file(filename, MAX_LEVEL_FILE_BYTES, text, fault)) {
    case READ_OK:
        return Level::LOAD_OK;
    case READ_MISSING:
        fault_line = "Could not load " + filename + ".";
        break;
    case READ_BROKEN:
        fault_line = filename + ": " + fault + ".";
        break;
    }
    say(fault_line + "\n");
    return fault.empty() ? Level::LOAD_MISSING : Level::LOAD_BROKEN;
}

bool Level::load() {
    clear_contents();
    say("Loading " + filename + "...\n");
    std::string text;
    std::string fault;
    failure = read_level_bytes(filename, text, fault);
    if (failure != LOAD_OK) {
        return false;
    }
    return build(text);
}

bool Level::load_text(const std::string& text) {
    clear_contents();
    say("Loading " + filename + "...\n");
    return build(text);
}

bool Level::build(const std::string& text) {
    // A refused file keeps the previous level's size and grid.
    const level_contents read = read_level_text(text);
    if (!read.usable) {
        say_problems(filename, read, 0, read.problems.size());
        failure = LOAD_BROKEN;
        return false;
    }
    width = read.width;
    height = read.height;
    say("Width: " + std::to_string(width) + "\nHeight: " + std::to_string(height) +
        "\nLoading grid...\n");
    say_problems(filename, read, read.cells_from, read.name_from);
    grid = read.grid;
    say("Grid loaded.\n");
    say_problems(filename, read, read.name_from, read.problems.size());
    name = read.name;
    say("Loading objects...\n");
    const int column_count = columns();
    const int row_count = rows();
    for (int c = 0; c < column_count; ++c) {
        for (int r = 0; r < row_count; ++r) {
            const int kind = grid[c][r];
            if (kind == ENEMY) {
                enemy_pool.push_back(new enemy(static_cast<unsigned int>(c * SNAP_X),
                                               static_cast<unsigned int>(r * SNAP_Y)));
                continue;
            }
            SDL_Rect rect;
            rect.x = static_cast<Sint16>(c * SNAP_X);
            rect.y = static_cast<Sint16>(r * SNAP_Y);
            rect.w = images[kind] ? static_cast<Uint16>(images[kind]->w) : SNAP_X;
            rect.h = images[kind] ? static_cast<Uint16>(images[kind]->h) : SNAP_Y;
            objects[kind].push_back(rect);
        }
    }
    enemies = enemy_pool;
    say("Objects loaded.\n");
    grid_stale = true;
    background_stale = true;
    just_loaded = true;
    iwalls_visible = false;
    failure = LOAD_OK;
    return true;
}

void Level::load_empty_level(int w, int h) {
    grid.assign(w > 0 ? w : 0, std::vector<int>(h > 0 ? h : 0, NOTHING));
    for (std::vector<SDL_Rect>& list : objects) {
        list.clear();
    }
    grid_stale = true;
    background_stale = true;
    say("Empty level loaded.\n");
}

SDL_Rect Level::start_point() const {
    if (!objects[START].empty()) {
        return objects[START][0];
    }
    SDL_Rect corner = {0, 0, SNAP_X, SNAP_Y};
    return corner;
}

int Level::cell(int column, int row) const {
    if (column < 0 || column >= columns() || row < 0 ||
        row >= static_cast<int>(grid[column].size())) {
        return NOTHING;
    }
    return grid[column][row];
}

static bool background_picture_in_use = true;

void use_background_picture(bool use) {
    background_picture_in_use = use;
}

void Level::draw_cells(SDL_Surface* onto) {
    for (size_t c = 0; c < grid.size(); ++c) {
        for (size_t r = 0; r < grid[c].size(); ++r) {
            const int kind = grid[c][r];
            if (kind == IWALL && !iwalls_visible) {
                continue;
            }
            apply_surface(static_cast<int>(c) * SNAP_X, static_cast<int>(r) * SNAP_Y, images[kind],
                          onto, nullptr);
        }
    }
}

void Level::display() {
    just_loaded = false;
    draw_cells(target);
    const object_grid& grid = objects_grid();
    for (enemy* e : enemies) {
        e->move(objects, grid);
        e->display(target);
    }
}

bool Level::background_fits(Uint32 colour) const {
    return background != nullptr && !background_stale && colour == background_colour &&
           iwalls_visible == background_iwalls && background->w == target->w &&
           background->h == target->h &&
           background->format->BitsPerPixel == target->format->BitsPerPixel &&
           background->format->Rmask == target->format->Rmask &&
           background->format->Gmask == target->format->Gmask &&
           background->format->Bmask == target->format->Bmask;
}

void Level::display_over(Uint32 colour) {
    if (!background_picture_in_use || target == nullptr) {
        if (target != nullptr) {
            SDL_Rect whole = target->clip_rect;
            SDL_FillRect(target, &whole, colour);
        }
        display();
        return;
    }
    if (!background_fits(colour)) {
        SDL_FreeSurface(background);
        // In the window's own format, so that copying it is a plain copy.
        background = SDL_CreateRGBSurface(SDL_SWSURFACE, target->w, target->h,
                                          target->format->BitsPerPixel, target->format->Rmask,
                                          target->format->Gmask, target->format->Bmask, 0);
        if (background == nullptr) {
            SDL_Rect whole = target->clip_rect;
            SDL_FillRect(target, &whole, colour);
            display();
            return;
        }
        SDL_FillRect(background, nullptr, colour);
        draw_cells(background);
        background_colour = colour;
        background_iwalls = iwalls_visible;
        background_stale = false;
    }
    just_loaded = false;
    SDL_Rect whole = target->clip_rect;
    SDL_BlitSurface(background, &whole, target, &whole);
    const object_grid& grid = objects_grid();
    for (enemy* e : enemies) {
        e->move(objects, grid);
        e->display(target);
    }
}

void Level::step_enemies() {
    const object_grid& grid = objects_grid();
    for (enemy* e : enemies) {
        e->move(objects, grid);
    }
}

void Level::reveal() {
    iwalls_visible = true;
}

void Level::hide() {
    iwalls_visible = false;
}

void Level::flipCrab() {
    SDL_FreeSurface(images[CRAB]);
    images[CRAB] = load_image(data_file("images/crabf.bmp"));
    background_stale = true;
}

void Level::modGrid(int column, int row, int kind) {
    // Out-of-range requests are ignored rather than written past the grid.
    if (column < 0 || column >= columns() || row < 0 ||
        row >= static_cast<int>(grid[column].size())) {
        return;
    }
    if (kind < 0 || kind >= TYPES) {
        return;
    }
    grid[column][row] = kind;
    background_stale = true;
}

static_assert(TYPES <= 32, "a kind's staleness is one bit of 32");

void Level::modLevel(bool add, int kind, int index, SDL_Rect* rect) {
    if (kind < 0 || kind >= TYPES) {
        return;
    }
    std::vector<SDL_Rect>& list = objects[kind];
    // TYPES kinds fit the bits; only this one's part of the grid is redone.
    stale_kinds |= uint32_t(1) << kind;
    if (!add) {
        if (index >= 0 && static_cast<size_t>(index) < list.size()) {
            list.erase(list.begin() + index);
        }
        return;
    }
    if (rect == nullptr) {
        say("Can't add to level; dim is null, you dimwit\n");
        return;
    }
    list.push_back(*rect);
}

bool Level::next_filename() {
    // The two digits before ".lvl" become the new number. From level 100 on
    // the whole run of digits there is replaced, so level 100 follows level 99
    // instead of a garbage name.
    const std::string suffix = ".lvl";
    if (filename.size() < 6 ||
        filename.compare(filename.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const size_t digits_end = filename.size() - suffix.size();
    size_t digits_begin = digits_end;
    while (digits_begin > 0 && filename[digits_begin - 1] >= '0' &&
           filename[digits_begin - 1] <= '9') {
        --digits_begin;
    }
    if (digits_end - digits_begin < 2) {
        return false;
    }
    if (number <= 99) {
        filename[digits_end - 2] = static_cast<char>('0' + number / 10);
        filename[digits_end - 1] = static_cast<char>('0' + number % 10);
        return true;
    }
    filename = filename.substr(0, digits_begin) + std::to_string(number) + suffix;
    return true;
}

void Level::save_checkpoint(const std::string& word, const std::string& reached) {
    if (replace_file_atomically(save_file(CHECKPOINT_FILE), word)) {
        keep_saved_files();
        say("Checkpoint saved: " + reached + "\n");
    } else {
        say("Could not save progress\n");
    }
}

bool Level::advance() {
    ++number;
    say("Advance to level " + std::to_string(number) + "!\n");
    if (alone) {
        // Nothing follows a level played on its own: its goal ends the game.
        failure = LOAD_MISSING;
        return false;
    }
    if (!next_filename()) {
        clear_contents();
        say(filename +
            " does not end in a level number and \".lvl\", so no next level can be named.\n");
        failure = LOAD_BROKEN;
        return false;
    }
    if (!load()) {
        if (failure == LOAD_MISSING) {
            say(filename + " could not be found.\n");
            // The last level of a longer set is passed: the game is beaten.
            // Past the fifteenth and last the word stays, as it always has.
            if (saves_progress && number - 1 > LAST_WORDED_LEVEL) {
                save_checkpoint(FINALE_WORD, "the game is beaten");
            }
        } else {
            say(filename + " is not a usable level.\n");
        }
        return false;
    }
    // Nowhere to put the hero: it would sit inside the wall for good.
    if (!has_start()) {
        say("There is no level to play: " + filename + " has no start.\n");
        clear_contents();
        just_loaded = false;
        failure = LOAD_NO_START;
        return false;
    }
    save_reached_checkpoint();
    return true;
}

void Level::save_reached_checkpoint() {
    const std::string word = checkpoint_word(number);
    if (saves_progress && is_checkpoint_level(number) && !word.empty()) {
        save_checkpoint(word, "level " + std::to_string(number));
    }
}
