#include "editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "checkpoint.h"
#include "files.h"
#include "level_io.h"
#include "playtest.h"
#include "utils.h"
#include "window.h"

namespace fs = std::filesystem;

namespace {

const int KEY_REPEAT_DELAY = 300;
const int KEY_REPEAT_INTERVAL = 40;
// Findings listed under the level; the rest are counted.
const int FINDING_LINES = STATUS_LINES - 2;

// A level or its backup as the game would read it; "" when it cannot be.
std::string whole_file(const std::string& path) {
    std::string text;
    std::string fault;
    read_regular_file(path, MAX_LEVEL_FILE_BYTES, text, fault);
    return text;
}

bool ctrl_held(const SDL_KeyboardEvent& key) {
    return (key.keysym.mod & KMOD_CTRL) != 0;
}

bool shift_held(const SDL_KeyboardEvent& key) {
    return (key.keysym.mod & KMOD_SHIFT) != 0;
}

std::string place(int column, int row) {
    return "column " + std::to_string(column) + ", row " + std::to_string(row);
}

} // namespace

std::string editor_usage() {
    return "Usage: zestrel-edit [options] [LEVEL_FILE]\n"
           "       zestrel-edit --help\n"
           "Draws, checks, play-tests and saves a level file (untitled.lvl when none is\n"
           "named; a file that does not exist yet is a new level).\n"
           "Options:\n"
           "  --number N           the level's number (1 to 99): its background and hint\n"
           "                       texts; by default from a levelNN.lvl name, else 1\n"
           "  --size COLUMNSxROWS  a new level's size in cells (default 40x30)\n"
           "  --scale N            show the window N times its size (1 to 8)\n"
           "  --search-seconds S   how long the route search may take (default 30)\n"
           "  --playtest-demo FILE the play-test plays this demo's inputs, not the keys\n"
           "  --help               show this help\n"
           "Mouse:\n"
           "  left button          paint the chosen kind (drag to paint more)\n"
           "  right button         erase (drag to erase more)\n"
           "  Shift + drag         fill the rectangle dragged over (right button: erase it)\n"
           "  middle button        choose the kind under the pointer\n"
           "  wheel                the next or the previous kind\n"
           "  click in the palette choose a kind\n"
           "Keys:\n"
           "  K                    choose the kind under the pointer\n"
           "  Tab / Shift+Tab      the next or the previous kind\n"
           "  G                    grid on and off\n"
           "  Shift+arrows         one column wider or narrower, one row taller or shorter\n"
           "                       (at most 800 x 480 pixels)\n"
           "  N                    rename the level (one word; Return keeps, Escape drops)\n"
           "  + / -, PageUp/Down   the level's number up or down\n"
           "  Ctrl+Z, Ctrl+Y       undo, redo (Ctrl+Shift+Z redoes too)\n"
           "  Ctrl+S               save\n"
           "  Ctrl+O               open another level file\n"
           "  P                    play-test from the start with the game's keys; Escape\n"
           "                       comes back to editing\n"
           "  R                    search a route to the goal and draw it\n"
           "  Escape, Ctrl+Q       quit (asks first when there are unsaved changes:\n"
           "                       Y saves, N quits without saving, C or Escape carries on)\n"
           "Every change is checked at once and kept in LEVEL_FILE~ until it is saved.\n";
}

editor::editor(const editor_options& chosen) : options(chosen) {}

editor::~editor() {
    picture.reset();
    palette.reset();
    marks.reset();
    text.reset();
    small_text.reset();
}

bool editor::start(int& status) {
    status = 1;
    if (!options.playtest_demo.empty()) {
        std::string error;
        if (!read_demo_file(options.playtest_demo, playtest_inputs, error)) {
            say(options.playtest_demo + ": " + error + "\n");
            status = 2;
            return false;
        }
        has_playtest_inputs = true;
    }
    if (!open_file(options.path)) {
        return false;
    }
    options.number = 0;
    picture.reset(new level_picture());
    palette.reset(new level_picture());
    marks.reset(new cell_marks());
    text.reset(new text_writer(11));
    small_text.reset(new text_writer(9));
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY, KEY_REPEAT_INTERVAL);
    status = 0;
    return true;
}

bool editor::open_window() {
    const editor_layout l = layout_for(model.state());
    SDL_Surface* window = set_window(l.window_w, l.window_h, game_mode.bpp, 0);
    if (window == nullptr) {
        say(std::string("Error setting up the editor's window: ") + SDL_GetError() + "\n");
        return false;
    }
    screen = window;
    picture_stale = true;
    dirty = true;
    // The play-test leaves the game's caption on the window.
    caption.clear();
    return true;
}

bool editor::open_file(const std::string& wanted) {
    const opened_level opened = open_level(wanted, options.number, options.columns, options.rows);
    if (opened.status == opened_level::UNREADABLE) {
        // The reader has said why, in one line; it stays in the status line.
        status = opened.problems.empty() ? wanted + " cannot be read." : opened.problems[0];
        dirty = true;
        return false;
    }
    for (const std::string& problem : opened.problems) {
        say(problem + "\n");
    }
    path = wanted;
    model = level_model(opened.state);
    open_problems = opened.problems;
    route_shown = false;
    unread_file = opened.status == opened_level::REFUSED;
    overwrite_agreed = false;
    kept_original.clear();
    if (unread_file) {
        std::string error;
        kept_original = keep_original(path, error);
        if (kept_original.empty()) {
            say("Could not keep a copy of " + path + ": " + error + "\n");
        }
    }
    switch (opened.status) {
    case opened_level::NEW:
        message("New level " + path + " (" + std::to_string(opened.state.columns) + " x " +
                std::to_string(opened.state.rows) + " cells)");
        break;
    case opened_level::REFUSED:
        model.mark_unsaved();
        message("Opened " + path + ": the game refuses it; an empty level in its place" +
                (kept_original.empty() ? "" : " (the file is kept in " + kept_original + ")"));
        break;
    default:
        if (opened.problems.empty()) {
            message("Opened " + path);
        } else {
            model.mark_unsaved();
            message("Opened " + path + " with " + std::to_string(opened.problems.size()) +
                    " faults mended as the game reads them; saving writes it clean");
        }
        break;
    }
    const std::string backup = backup_path(path);
    if (fs::exists(backup) && whole_file(backup) != whole_file(path)) {
        say("Note: " + backup +
            " holds unsaved work of an earlier session; it is replaced at "
            "the next change (open it with zestrel-edit " +
            backup + ")\n");
    }
    if (screen != nullptr && !open_window()) {
        return false;
    }
    relint();
    return true;
}

void editor::message(const std::string& line) {
    status = line;
    say(line + "\n");
    dirty = true;
}

void editor::relint() {
    findings = lint_level(model.state());
    int errors = 0;
    for (const finding& f : findings) {
        errors += f.error;
    }
    say("Lint: " + std::to_string(errors) + " errors, " + std::to_string(findings.size() - errors) +
        " warnings\n");
}

void editor::write_backup() {
    const std::string backup = backup_path(path);
    if (!model.modified()) {
        std::remove(backup.c_str());
        return;
    }
    if (!replace_file_atomically(backup, level_text(model.state()))) {
        message("Cannot write the backup " + backup);
    }
}

void editor::changed() {
    picture_stale = true;
    route_shown = false;
    dirty = true;
    relint();
    write_backup();
}

bool editor::save() {
    if (unread_file && !overwrite_agreed) {
        prompt = OVERWRITE_QUESTION;
        message(path + " could not be read; write over it? y/n" +
                (kept_original.empty() ? " (no copy of it could be kept)"
                                       : " (it stays in " + kept_original + ")"));
        return false;
    }
    std::string error;
    if (!save_level(path, level_text(model.state()), error)) {
        message("Could not save " + path + ": " + error);
        return false;
    }
    model.mark_saved();
    open_problems.clear();
    unread_file = false;
    std::remove(backup_path(path).c_str());
    message("Saved " + path);
    return true;
}

void editor::request(after_question then) {
    pending = then;
    if (!model.modified()) {
        finish(then);
        return;
    }
    prompt = SAVE_QUESTION;
    message("Unsaved changes: save? y/n/cancel");
}

void editor::finish(after_question then) {
    prompt = NO_PROMPT;
    if (then == THEN_QUIT) {
        done = true;
        return;
    }
    open_file(open_wanted);
}

int editor::run() {
    if (!open_window()) {
        return 1;
    }
    bool shown = false;
    while (!done) {
        if (termination_requested()) {
            // Unsaved work is in the backup already.
            say("Exiting...\n");
            break;
        }
        SDL_Event event;
        bool any = false;
        while (!done && SDL_PollEvent(&event)) {
            handle(event);
            any = true;
        }
        if (dirty && !done) {
            draw();
            if (SDL_Flip(screen) == -1) {
                say("Could not flip screen!\n");
                return 1;
            }
            dirty = false;
            if (!shown) {
                say("Editor ready\n");
                shown = true;
            }
        } else if (!any) {
            SDL_Delay(10);
        }
    }
    return 0;
}

void editor::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        if (prompt != SAVE_QUESTION) {
            request(THEN_QUIT);
        }
        break;
    case SDL_KEYDOWN:
        if (window_key(event)) {
            break;
        }
        if (prompt != NO_PROMPT) {
            handle_prompt_key(event.key);
        } else {
            handle_key(event.key);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        handle_button(event.button, true);
        break;
    case SDL_MOUSEBUTTONUP:
        handle_button(event.button, false);
        break;
    case SDL_MOUSEMOTION:
        handle_motion(event.motion);
        break;
    case SDL_VIDEOEXPOSE:
        dirty = true;
        break;
    default:
        break;
    }
}

void editor::handle_prompt_key(const SDL_KeyboardEvent& key) {
    const SDLKey sym = key.keysym.sym;
    dirty = true;
    if (prompt == OVERWRITE_QUESTION) {
        prompt = NO_PROMPT;
        if (sym == SDLK_y) {
            overwrite_agreed = true;
            if (save() && finish_after_save) {
                finish(pending);
            }
        } else {
            message("Not saved: " + path + " is left as it was");
        }
        finish_after_save = false;
        return;
    }
    if (prompt == SAVE_QUESTION) {
        if (sym == SDLK_y) {
            prompt = NO_PROMPT;
            if (save()) {
                finish(pending);
            } else {
                // Asked first whether to write over a file it could not read.
                finish_after_save = prompt == OVERWRITE_QUESTION;
            }
        } else if (sym == SDLK_n) {
            if (pending == THEN_QUIT && fs::exists(backup_path(path))) {
                say("Quitting without saving; the changes stay in " + backup_path(path) + "\n");
            }
            finish(pending);
        } else if (sym == SDLK_c || sym == SDLK_ESCAPE) {
            prompt = NO_PROMPT;
            message("Carrying on editing");
        }
        return;
    }
    if (sym == SDLK_ESCAPE) {
        prompt = NO_PROMPT;
        message("Left as it was");
        return;
    }
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
        const prompt_kind was = prompt;
        prompt = NO_PROMPT;
        if (was == NAME_PROMPT) {
            if (!valid_level_name(typed)) {
                message("A name is one word");
            } else if (model.rename(typed)) {
                message("Renamed " + typed);
                changed();
            }
        } else if (!typed.empty()) {
            open_wanted = typed;
            request(THEN_OPEN);
        }
        return;
    }
    if (sym == SDLK_BACKSPACE) {
        if (!typed.empty()) {
            typed.pop_back();
        }
        return;
    }
    const Uint16 c = key.keysym.unicode;
    // Ctrl with a letter still brings the letter: it is no text.
    if (ctrl_held(key)) {
        return;
    }
    const bool space_allowed = prompt == OPEN_PROMPT;
    if (c < 127 && (c > ' ' || (c == ' ' && space_allowed))) {
        typed += static_cast<char>(c);
    }
}

void editor::handle_key(const SDL_KeyboardEvent& key) {
    const SDLKey sym = key.keysym.sym;
    dirty = true;
    if (ctrl_held(key)) {
        if (sym == SDLK_z && !shift_held(key)) {
            if (model.undo()) {
                message("Undo");
                changed();
            }
        } else if (sym == SDLK_y || sym == SDLK_z) {
            if (model.redo()) {
                message("Redo");
                changed();
            }
        } else if (sym == SDLK_s) {
            save();
        } else if (sym == SDLK_o) {
            prompt = OPEN_PROMPT;
            typed.clear();
        } else if (sym == SDLK_q) {
            request(THEN_QUIT);
        }
        return;
    }
    if (shift_held(key)) {
        const int columns = sym == SDLK_RIGHT ? 1 : sym == SDLK_LEFT ? -1 : 0;
        const int rows = sym == SDLK_DOWN ? 1 : sym == SDLK_UP ? -1 : 0;
        if (columns != 0 || rows != 0) {
            resize_by(columns, rows);
            return;
        }
    }
    switch (sym) {
    case SDLK_ESCAPE:
        request(THEN_QUIT);
        break;
    case SDLK_g:
        grid_shown = !grid_shown;
        break;
    case SDLK_k: {
        int column = 0;
        int row = 0;
        if (cell_at(pointer_x, pointer_y, column, row)) {
            selected = model.cell(column, row);
            message(std::string("Chosen: ") + kind_name(selected));
        }
        break;
    }
    case SDLK_TAB:
        selected = (selected + (shift_held(key) ? TYPES - 1 : 1)) % TYPES;
        break;
    case SDLK_n:
        prompt = NAME_PROMPT;
        typed = model.state().name;
        break;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
    case SDLK_PAGEUP:
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
    case SDLK_PAGEDOWN: {
        const bool up =
            sym == SDLK_PLUS || sym == SDLK_EQUALS || sym == SDLK_KP_PLUS || sym == SDLK_PAGEUP;
        if (model.renumber(model.state().number + (up ? 1 : -1))) {
            message("Level number " + std::to_string(model.state().number));
            changed();
        }
        break;
    }
    case SDLK_p:
        play();
        break;
    case SDLK_r:
        search();
        break;
    default:
        break;
    }
}

void editor::resize_by(int columns, int rows) {
    const level_state& now = model.state();
    if (!model.resize(now.columns + columns, now.rows + rows)) {
        message("The level stays " + std::to_string(now.columns) + " x " +
                std::to_string(now.rows) + " cells (1 x 1 to " + std::to_string(MAX_EDIT_COLUMNS) +
                " x " + std::to_string(MAX_EDIT_ROWS) + ")");
        return;
    }
    message("Size " + std::to_string(model.state().columns) + " x " +
            std::to_string(model.state().rows) + " cells");
    open_window();
    changed();
}

bool editor::cell_at(int x, int y, int& column, int& row) const {
    const level_state& now = model.state();
    if (x < 0 || y < 0 || x >= now.columns * SNAP_X || y >= now.rows * SNAP_Y) {
        return false;
    }
    column = x / SNAP_X;
    row = y / SNAP_Y;
    return true;
}

void editor::handle_button(const SDL_MouseButtonEvent& button, bool down) {
    pointer_x = button.x;
    pointer_y = button.y;
    dirty = true;
    if (prompt != NO_PROMPT) {
        return;
    }
    const editor_layout l = layout_for(model.state());
    if (down && (button.button == SDL_BUTTON_WHEELUP || button.button == SDL_BUTTON_WHEELDOWN)) {
        selected = (selected + (button.button == SDL_BUTTON_WHEELDOWN ? 1 : TYPES - 1)) % TYPES;
        return;
    }
    int column = 0;
    int row = 0;
    const bool in_level = cell_at(button.x, button.y, column, row);
    if (down && button.button == SDL_BUTTON_LEFT && button.x >= l.panel_x &&
        button.y < TYPES * ENTRY_H) {
        selected = button.y / ENTRY_H;
        message(std::string("Chosen: ") + kind_name(selected));
        return;
    }
    if (down && button.button == SDL_BUTTON_MIDDLE && in_level) {
        selected = model.cell(column, row);
        message(std::string("Chosen: ") + kind_name(selected));
        return;
    }
    if (down && dragging == 0 && in_level &&
        (button.button == SDL_BUTTON_LEFT || button.button == SDL_BUTTON_RIGHT)) {
        dragging = button.button;
        filling = (SDL_GetModState() & KMOD_SHIFT) != 0;
        drag_column = last_column = column;
        drag_row = last_row = row;
        if (!filling) {
            model.begin_stroke();
            stroke_changed = false;
            stroke_to(column, row);
        }
        return;
    }
    if (!down && dragging != 0 && button.button == dragging) {
        const int kind = dragging == SDL_BUTTON_LEFT ? selected : NOTHING;
        bool any = false;
        if (filling) {
            any = model.fill(drag_column, drag_row, last_column, last_row, kind);
        } else {
            model.end_stroke();
            // Whatever the stroke painted is one change.
            any = stroke_changed;
        }
        dragging = 0;
        filling = false;
        if (any) {
            changed();
        }
    }
}

void editor::handle_motion(const SDL_MouseMotionEvent& motion) {
    pointer_x = motion.x;
    pointer_y = motion.y;
    dirty = true;
    if (dragging == 0) {
        return;
    }
    const level_state& now = model.state();
    const int column = std::min(std::max(motion.x / SNAP_X, 0), now.columns - 1);
    const int row = std::min(std::max(motion.y / SNAP_Y, 0), now.rows - 1);
    if (filling) {
        last_column = column;
        last_row = row;
        return;
    }
    stroke_to(column, row);
}

void editor::stroke_to(int column, int row) {
    // Every cell between two reports of the pointer, so a fast drag leaves no gaps.
    const int kind = dragging == SDL_BUTTON_LEFT ? selected : NOTHING;
    const int steps = std::max(std::abs(column - last_column), std::abs(row - last_row));
    for (int i = 0; i <= steps; ++i) {
        const int c = steps == 0 ? column : last_column + (column - last_column) * i / steps;
        const int r = steps == 0 ? row : last_row + (row - last_row) * i / steps;
        if (model.paint(c, r, kind)) {
            picture_stale = true;
            stroke_changed = true;
        }
    }
    last_column = column;
    last_row = row;
}

void editor::play() {
    say("Play-test of " + path + ": started\n");
    // The game takes each press once: no repeats while playing.
    SDL_EnableKeyRepeat(0, 0);
    const playtest_outcome outcome =
        play_test(path, level_text(model.state()), model.state().number,
                  has_playtest_inputs ? &playtest_inputs : nullptr);
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY, KEY_REPEAT_INTERVAL);
    message(describe_playtest(outcome));
    if (!open_window()) {
        done = true;
        return;
    }
    say("Back to editing\n");
    if (outcome.closed) {
        request(THEN_QUIT);
    }
}

void editor::search() {
    status = "Searching for a route...";
    draw();
    SDL_Flip(screen);
    route = search_route(model.state(), options.search_seconds);
    route_shown = true;
    message(describe_route(route));
}

void editor::draw() {
    const editor_layout l = layout_for(model.state());
    const level_state& now = model.state();
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 48, 48, 56));
    if (picture_stale) {
        level_state strip = empty_level(TYPES, 1, "Palette");
        strip.number = now.number;
        for (int kind = 0; kind < TYPES; ++kind) {
            strip.cells[kind][0] = kind;
        }
        palette->draw(strip);
        picture->draw(now);
        picture_stale = false;
    }
    if (picture->current() != nullptr) {
        apply_surface(0, 0, picture->current(), screen, nullptr);
    }
    draw_level_marks(l);
    draw_panel(l);
    draw_status(l);
    std::string wanted = "Zestrel editor: " + now.name + " (" + path + ")";
    if (model.modified()) {
        wanted += " *";
    }
    if (wanted != caption) {
        caption = wanted;
        SDL_WM_SetCaption(caption.c_str(), nullptr);
    }
}

void editor::draw_level_marks(const editor_layout& l) {
    const level_state& now = model.state();
    for (int c = 0; c < now.columns; ++c) {
        for (int r = 0; r < now.rows; ++r) {
            marks->draw(screen, c * SNAP_X, r * SNAP_Y, now.cells[c][r]);
        }
    }
    if (grid_shown) {
        for (int x = SNAP_X; x < l.level_w; x += SNAP_X) {
            fill_box(screen, x, 0, 1, l.level_h, 96, 96, 96);
        }
        for (int y = SNAP_Y; y < l.level_h; y += SNAP_Y) {
            fill_box(screen, 0, y, l.level_w, 1, 96, 96, 96);
        }
    }
    // Each sign's number in cell order; a sign with no text is ringed in red.
    for (const sign_place& sign : signs_of(now)) {
        const int x = sign.column * SNAP_X;
        const int y = sign.row * SNAP_Y;
        if (sign.text == nullptr) {
            outline_box(screen, x, y, SNAP_X, SNAP_Y, 255, 0, 0);
        }
        fill_box(screen, x, y, 8, 10, 255, 255, 255);
        small_text->draw(screen, x + 1, y - 1, std::to_string(sign.index % 10), 0, 0, 0);
    }
    for (const finding& f : findings) {
        if (f.column < 0 || f.column >= now.columns || f.row < 0 || f.row >= now.rows) {
            continue;
        }
        const Uint8 g = f.error ? 0 : 220;
        outline_box(screen, f.column * SNAP_X - 1, f.row * SNAP_Y - 1, SNAP_X + 2, SNAP_Y + 2, 255,
                    g, 0);
        outline_box(screen, f.column * SNAP_X, f.row * SNAP_Y, SNAP_X, SNAP_Y, 255, g, 0);
    }
    if (route_shown && route.found) {
        for (size_t i = 1; i < route.trail.size(); ++i) {
            draw_line(screen, route.trail[i - 1].first, route.trail[i - 1].second,
                      route.trail[i].first, route.trail[i].second, 2, 255, 0, 255);
        }
        if (route.tightest >= 0) {
            outline_box(screen, route.tightest_column * SNAP_X - 2, route.tightest_row * SNAP_Y - 2,
                        SNAP_X + 4, SNAP_Y + 4, 255, 255, 0);
        }
    } else if (route_shown && route.error.empty()) {
        // No route: a cross where the search came nearest the goal.
        const int x = route.farthest_x;
        const int y = route.farthest_y;
        draw_line(screen, x - 6, y - 6, x + 6, y + 6, 3, 255, 0, 255);
        draw_line(screen, x - 6, y + 6, x + 6, y - 6, 3, 255, 0, 255);
    }
    int column = 0;
    int row = 0;
    if (dragging != 0 && filling) {
        const int left = std::min(drag_column, last_column);
        const int top = std::min(drag_row, last_row);
        const int w = (std::abs(last_column - drag_column) + 1) * SNAP_X;
        const int h = (std::abs(last_row - drag_row) + 1) * SNAP_Y;
        outline_box(screen, left * SNAP_X, top * SNAP_Y, w, h, 255, 255, 255);
    } else if (cell_at(pointer_x, pointer_y, column, row)) {
        outline_box(screen, column * SNAP_X, row * SNAP_Y, SNAP_X, SNAP_Y, 255, 255, 255);
    }
}

void editor::draw_panel(const editor_layout& l) {
    const level_state& now = model.state();
    fill_box(screen, l.panel_x, 0, PANEL_W, l.status_y, 32, 32, 40);
    SDL_Surface* strip = palette->current();
    for (int kind = 0; kind < TYPES; ++kind) {
        const int y = kind * ENTRY_H;
        if (kind == selected) {
            fill_box(screen, l.panel_x, y, PANEL_W, ENTRY_H, 80, 80, 140);
        }
        const int x = l.panel_x + 4;
        fill_box(screen, x, y + 2, SNAP_X, SNAP_Y, 0, 0, 0);
        if (strip != nullptr) {
            SDL_Rect cell = {static_cast<Sint16>(kind * SNAP_X), 0, SNAP_X, SNAP_Y};
            apply_surface(x, y + 2, strip, screen, &cell);
        }
        marks->draw(screen, x, y + 2, kind);
        text->draw(screen, x + SNAP_X + 6, y + 3, kind_name(kind), 230, 230, 230);
    }
    int y = TYPES * ENTRY_H + 8;
    const auto line = [&](const std::string& words, Uint8 r, Uint8 g, Uint8 b) {
        text->draw(screen, l.panel_x + 4, y, words, r, g, b);
        y += LINE_H;
    };
    line("Name: " + (prompt == NAME_PROMPT ? typed + "_" : now.name), 255, 255, 255);
    line("Level number: " + std::to_string(now.number), 255, 255, 255);
    line("Size: " + std::to_string(now.columns) + " x " + std::to_string(now.rows) + " cells", 255,
         255, 255);
    line(model.modified() ? "Unsaved changes" : "Saved", 255, model.modified() ? 180 : 255,
         model.modified() ? 0 : 255);
    if (route_shown && route.found) {
        line(std::to_string(route.frames) + " frames, window " +
                 (route.tightest < 0 ? std::string("-") : std::to_string(route.tightest)),
             255, 120, 255);
    }
}

void editor::draw_status(const editor_layout& l) {
    const level_state& now = model.state();
    int y = l.status_y + 3;
    const auto line = [&](const std::string& words, Uint8 r, Uint8 g, Uint8 b) {
        text->draw(screen, 4, y, words, r, g, b);
        y += LINE_H;
    };
    if (prompt == NAME_PROMPT) {
        line("Name (one word, Return keeps, Escape drops): " + typed + "_", 255, 255, 0);
    } else if (prompt == OPEN_PROMPT) {
        line("Open (Return opens, Escape drops): " + typed + "_", 255, 255, 0);
    } else {
        const bool asking = prompt == SAVE_QUESTION || prompt == OVERWRITE_QUESTION;
        line(status, asking ? 255 : 230, 230, asking ? 0 : 230);
    }
    int column = 0;
    int row = 0;
    if (cell_at(pointer_x, pointer_y, column, row)) {
        const int kind = now.cells[column][row];
        std::string about = place(column, row) + ": " + kind_name(kind);
        if (kind == HINT) {
            for (const sign_place& sign : signs_of(now)) {
                if (sign.column == column && sign.row == row) {
                    about +=
                        " " + std::to_string(sign.index) + ": " +
                        (sign.text != nullptr ? std::string(sign.text)
                                              : "no text on level " + std::to_string(now.number) +
                                                    ", reading it shows nothing");
                }
            }
        }
        line(about, 200, 200, 255);
    } else {
        line(std::string("Painting with ") + kind_name(selected) +
                 "; P play-test, R route, Ctrl+S save, --help for the keys",
             160, 160, 160);
    }
    // What the file had wrong until it is saved clean, then the checks.
    std::vector<std::pair<std::string, bool>> lines;
    for (const std::string& problem : open_problems) {
        lines.push_back({"read: " + problem, true});
    }
    for (const finding& f : findings) {
        lines.push_back({(f.column >= 0 ? place(f.column, f.row) + ": " : std::string()) +
                             (f.error ? "error: " : "warning: ") + f.text,
                         f.error});
    }
    if (lines.empty()) {
        line("No findings", 120, 220, 120);
        return;
    }
    for (int i = 0; i < static_cast<int>(lines.size()) && i < FINDING_LINES; ++i) {
        if (i == FINDING_LINES - 1 && static_cast<int>(lines.size()) > FINDING_LINES) {
            line("... and " + std::to_string(lines.size() - i) + " more", 200, 200, 200);
            break;
        }
        line(lines[i].first, 255, lines[i].second ? 90 : 220, lines[i].second ? 90 : 0);
    }
}
