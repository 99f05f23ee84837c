/*
 * An interactive SDL level editor. start reads an optional demo and the level, and run opens the
 * window and calls step until done. step drains SDL events into handle, which sends keys to the
 * page of keys, to a pending prompt or to the editing commands, and sends mouse events to
 * painting, rectangle fills and choosing a kind. Every edit goes through changed, which relints
 * and rewrites the LEVEL_FILE~ backup. Questions about saving, overwriting, recovery, renaming and
 * opening keep their state in prompt, pending and typed until a key answers them. Drawing happens
 * only when dirty is set.
 */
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

// Held keys repeat after 300 ms, then every 40 ms. play turns repetition off and sets these values
// back afterwards.
const int KEY_REPEAT_DELAY = 300;
const int KEY_REPEAT_INTERVAL = 40;
// Findings listed under the level; the rest are counted.
const int FINDING_LINES = STATUS_LINES - 2;

// A level or its backup as the game would read it; "" when it cannot be.
std::string whole_file(const std::string& path) {
    // The fault is ignored, so an unreadable file compares as "". A backup and a level that are
    // both unreadable therefore look equal, and no recovery is offered.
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

const std::vector<key_help>& editor_keys() {
    // Built once; editor_usage and the in-window page both read this list, so the terminal help
    // and the F1 page give the same keys.
    static const std::vector<key_help> keys = {
        {"Left button", "paint the chosen kind (drag to paint more)"},
        {"Right button", "erase (drag to erase more)"},
        {"Shift + drag", "fill the rectangle dragged over (right button: erase it)"},
        {"Middle button", "choose the kind under the pointer"},
        {"Wheel", "the next or the previous kind"},
        {"Click in the palette", "choose a kind"},
        {"F1", "show these keys; any key closes them"},
        {"K", "choose the kind under the pointer"},
        {"Tab / Shift+Tab", "the next or the previous kind"},
        {"G", "grid on and off"},
        {"Shift+arrows",
         "one column wider or narrower, one row taller or shorter (at most 800 x 480 pixels)"},
        {"N", "rename the level: type the new name (one word), Return keeps it, Escape drops it"},
        {"+ / -, PageUp/Down", "the level's number up or down (1 to 99)"},
        {"Ctrl+Z", "undo"},
        {"Ctrl+Y, Ctrl+Shift+Z", "redo"},
        {"Ctrl+S", "save"},
        {"Ctrl+O", "open another level file (type its path)"},
        {"P", "play-test from the start with the game's keys; Escape comes back to editing"},
        {"R", "search a route to the goal and draw it"},
        {"F11, Alt+Return", "full screen on and off"},
        {"Escape, Ctrl+Q",
         "quit (asks first when there are unsaved changes: Y saves, N quits without saving, C or "
         "Escape carries on)"},
        {"R / D on opening",
         "when LEVEL_FILE~ holds unsaved work of an earlier session: R restores it, D deletes "
         "it, Escape quits leaving both"},
    };
    return keys;
}

std::string editor_usage() {
    std::string usage =
        "Usage: zestrel-edit [options] [LEVEL_FILE]\n"
        "       zestrel-edit --help | --version\n"
        "Draws, checks, play-tests and saves a level file (untitled.lvl when none is\n"
        "named; a file that does not exist yet is a new level).\n"
        "Options:\n"
        "  --number N           the level's number (1 to 99): its background and hint\n"
        "                       texts; by default from a levelNN.lvl name, else 1\n"
        "  --size COLUMNSxROWS  a new level's size in cells (default 40x30)\n"
        "  --scale N            show the window N times its size (1 to 8)\n"
        "  --search-seconds S   how long the route search may take (default 30)\n"
        "  --playtest-demo FILE the play-test plays this demo's inputs, not the keys\n"
        "  --help, -h           show this help\n"
        "  --version            show the version\n"
        "Each option takes its value as --scale 2 or --scale=2.\n"
        "Mouse and keys (F1 in the window shows them too):\n";
    // Eighty columns: the keys in 23, the words wrapped after them.
    const size_t indent = 23;
    // Width is counted in characters here, so descriptions wrap at 57 columns (80 less the 23 of
    // the keys).
    const text_measure columns = [](const std::string& line) {
        return static_cast<int>(line.size());
    };
    for (const key_help& row : editor_keys()) {
        std::string keys = std::string("  ") + row.keys;
        // Keys are padded to 23 columns, or one space past a longer key. "  F1" becomes 23
        // characters, with the description starting right after.
        keys.resize(std::max(keys.size() + 1, indent), ' ');
        bool first = true;
        for (const std::string& line :
             fit_text(row.what, static_cast<int>(80 - indent), columns, 10)) {
            // Only a row's first line carries its keys; continuation lines get 23 spaces instead.
            usage += (first ? keys : std::string(indent, ' ')) + line + "\n";
            first = false;
        }
    }
    return usage + "Every change is checked at once and kept in LEVEL_FILE~ until it is saved.\n";
}

editor::editor(const editor_options& chosen) : options(chosen) {}

editor::~editor() {
    // The drawing helpers are freed in this order, explicitly, before the rest of the members are
    // destroyed.
    picture.reset();
    palette.reset();
    marks.reset();
    text.reset();
    small_text.reset();
}

bool editor::start(int& status) {
    // The status is 1 by default, 2 for an unreadable demo file and 0 once the level is open.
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
    // The --number choice applies to the first file only; files opened later with Ctrl+O pass 0 to
    // open_level.
    options.number = 0;
    picture.reset(new level_picture());
    palette.reset(new level_picture());
    marks.reset(new cell_marks());
    text.reset(new text_writer(11));
    small_text.reset(new text_writer(9));
    // Unicode translation fills keysym.unicode, which is where prompt typing reads its characters.
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY, KEY_REPEAT_INTERVAL);
    status = 0;
    return true;
}

bool editor::open_window() {
    const editor_layout l = layout_for(model.state());
    // The window takes the level's size plus the panel and status from layout_for, so it is
    // rebuilt whenever the level's size changes.
    SDL_Surface* window = set_window(l.window_w, l.window_h, game_mode.bpp, 0);
    if (window == nullptr) {
        say(std::string("Error setting up the editor's window: ") + SDL_GetError() + "\n");
        return false;
    }
    screen = window;
    // A new window surface holds nothing of the old picture, so everything is redrawn.
    picture_stale = true;
    dirty = true;
    // The play-test leaves the game's caption on the window.
    caption.clear();
    return true;
}

bool editor::open_file(const std::string& wanted) {
    const opened_level opened = open_level(wanted, options.number, options.columns, options.rows);
    // An unreadable file changes nothing: path and model stay as they were and false is returned.
    // At start this ends the editor; after Ctrl+O the current level stays open.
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
    // A file the game refuses is replaced by an empty level. unread_file makes save ask before
    // writing over it, and keep_original first copies the file aside.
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
    // file_state indexes UNCHANGED in draw_panel, whose texts are in the order New, As opened,
    // Saved.
    file_state = opened.status == opened_level::NEW ? NEW_FILE : AS_OPENED;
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
            // The mended level differs from the file on disk, so it counts as unsaved until
            // written clean.
            model.mark_unsaved();
            message("Opened " + path + " with " + std::to_string(opened.problems.size()) +
                    " faults mended as the game reads them; saving writes it clean");
        }
        break;
    }
    // Work an earlier session left unsaved waits for the player's word.
    const std::string backup = backup_path(path);
    recovery.clear();
    backup_ours = false;
    std::error_code ignored;
    // symlink_status counts even a dangling link as existing. A backup with the same bytes as the
    // level is no unsaved work and is not offered.
    if (fs::exists(fs::symlink_status(backup, ignored)) && whole_file(backup) != whole_file(path)) {
        recovery = backup;
        ask_about_recovery();
    }
    // Only when a window exists already, as after Ctrl+O, is it rebuilt to the new level's size.
    if (screen != nullptr && !open_window()) {
        return false;
    }
    relint();
    return true;
}

void editor::message(const std::string& line) {
    // Each message goes both to the status line and to standard output.
    status = line;
    say(line + "\n");
    dirty = true;
}

void editor::relint() {
    // The error flags are summed as integers, so three findings with one error print "1 errors, 2
    // warnings".
    findings = lint_level(model.state());
    int errors = 0;
    for (const finding& f : findings) {
        errors += f.error;
    }
    say("Lint: " + std::to_string(errors) + " errors, " + std::to_string(findings.size() - errors) +
        " warnings\n");
}

void editor::write_backup() {
    // While the recovery question stands, the earlier session's backup is left untouched.
    if (!recovery.empty()) {
        return;
    }
    const std::string backup = backup_path(path);
    // An unmodified level, for example after undoing back to what was opened, needs no backup.
    // Only a backup this session wrote is removed.
    if (!model.modified()) {
        if (backup_ours) {
            std::remove(backup.c_str());
            backup_ours = false;
        }
        return;
    }
    if (!replace_file_atomically(backup, level_text(model.state()))) {
        message("Cannot write the backup " + backup);
        return;
    }
    backup_ours = true;
}

void editor::ask_about_recovery() {
    prompt = RECOVERY_QUESTION;
    message(recovery + " holds unsaved work of an earlier session. R: restore it. D: delete it" +
            (file_state == NEW_FILE ? ", start afresh." : ", keep the saved file.") +
            " Escape: quit, both left as they are.");
}

void editor::restore_recovery() {
    // The current number and size are passed as the defaults for opening the backup.
    const opened_level kept =
        open_level(recovery, model.state().number, model.state().columns, model.state().rows);
    // Anything but a level the game reads cleanly is refused. The prompt stays, so D and Escape
    // still answer it.
    if (kept.status != opened_level::OPENED) {
        message(recovery + " is no level the game can read. D: delete it. Escape: quit.");
        return;
    }
    for (const std::string& problem : kept.problems) {
        say(problem + "\n");
        open_problems.push_back(problem);
    }
    prompt = NO_PROMPT;
    // Unsaved until it is saved: the restored work stays in FILE~ till then.
    model = level_model(kept.state);
    model.mark_unsaved();
    const std::string restored = recovery;
    // recovery is cleared here because write_backup writes nothing while it is set; from now on
    // edits are backed up again.
    recovery.clear();
    picture_stale = true;
    route_shown = false;
    message("Restored the unsaved work of " + restored + "; Ctrl+S saves it");
    // Its size may not be the saved level's.
    if (screen != nullptr && !open_window()) {
        done = true;
        return;
    }
    relint();
}

void editor::discard_recovery() {
    std::error_code error;
    // With an error_code, a failure is reported rather than thrown, and a backup that is already
    // gone counts as deleted.
    fs::remove(recovery, error);
    if (error) {
        message("Could not delete " + recovery + " (" + error.message() +
                "). D: try again. Escape: quit.");
        return;
    }
    prompt = NO_PROMPT;
    message("Deleted " + recovery + "; " +
            (file_state == NEW_FILE ? "a new level" : "the level as saved in " + path));
    recovery.clear();
}

void editor::changed() {
    // Relinting comes before writing the backup, and both follow every edit, so findings and
    // LEVEL_FILE~ never lag behind the model.
    picture_stale = true;
    route_shown = false;
    dirty = true;
    relint();
    write_backup();
}

bool editor::save() {
    // A level read as REFUSED is written over only after a yes. save then returns false with
    // OVERWRITE_QUESTION set, and handle_prompt_key checks for that prompt.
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
    file_state = SAVED;
    // Once the level file holds the work, the backup is removed, whoever wrote it.
    std::remove(backup_path(path).c_str());
    backup_ours = false;
    message("Saved " + path);
    return true;
}

void editor::request(after_question then) {
    // pending is stored even when no question is needed, so finish and the prompt answers both
    // read the same plan.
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
    // THEN_OPEN opens the typed path. If that fails, the current level stays and the status line
    // says why.
    open_file(open_wanted);
}

int editor::run() {
    if (!open_window()) {
        return 1;
    }
    while (step()) {
    }
    // A window that cannot be opened, or a failed flip, ends with 1; quitting in any other way
    // gives 0.
    return flip_failed ? 1 : 0;
}

bool editor::step() {
    if (done) {
        return false;
    }
    if (termination_requested()) {
        // Unsaved work is in the backup already.
        say("Exiting...\n");
        done = true;
        return false;
    }
    SDL_Event event;
    bool any = false;
    // Every queued event is handled before one redraw. Handling stops mid-queue once an answer has
    // set done.
    while (!done && SDL_PollEvent(&event)) {
        handle(event);
        any = true;
    }
    if (dirty && !done) {
        draw();
        if (SDL_Flip(screen) == -1) {
            say("Could not flip screen!\n");
            flip_failed = true;
            done = true;
            return false;
        }
        dirty = false;
        if (!ready_said) {
            say("Editor ready\n");
            ready_said = true;
        }
    } else if (!any) {
        // Sleeping only when nothing happened and nothing needs drawing keeps the idle loop from
        // spinning.
        SDL_Delay(10);
    }
    return !done;
}

void editor::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        if (prompt == RECOVERY_QUESTION) {
            // Nothing of this session's is there to lose yet.
            finish(THEN_QUIT);
        } else if (prompt != SAVE_QUESTION) {
            request(THEN_QUIT);
        }
        break;
    case SDL_KEYDOWN:
        // A key that window_key takes goes no further.
        if (window_key(event)) {
            break;
        }
        // The key that closes the page of keys does nothing else.
        if (keys_shown) {
            keys_shown = false;
            dirty = true;
            break;
        }
        if (event.key.keysym.sym == SDLK_F1) {
            keys_shown = true;
            dirty = true;
            break;
        }
        if (prompt != NO_PROMPT) {
            handle_prompt_key(event.key);
        } else {
            handle_key(event.key);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (keys_shown) {
            keys_shown = false;
            dirty = true;
            break;
        }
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
    if (prompt == RECOVERY_QUESTION) {
        // Other keys leave the recovery question standing.
        if (sym == SDLK_r) {
            restore_recovery();
        } else if (sym == SDLK_d) {
            discard_recovery();
        } else if (sym == SDLK_ESCAPE) {
            finish(THEN_QUIT);
        }
        return;
    }
    if (prompt == OVERWRITE_QUESTION) {
        // Any key but Y declines writing over the file.
        prompt = NO_PROMPT;
        if (sym == SDLK_y) {
            overwrite_agreed = true;
            // finish_after_save is set when this question came from the save question. A yes then
            // also quits or opens, as the first answer asked.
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
            // Answering no leaves the backup in place, where the next session offers it for
            // recovery.
            if (pending == THEN_QUIT && fs::exists(backup_path(path))) {
                say("Quitting without saving; the changes stay in " + backup_path(path) + "\n");
            }
            finish(pending);
        } else if (sym == SDLK_c || sym == SDLK_ESCAPE) {
            // pending is left as it was; the next request sets it again.
            prompt = NO_PROMPT;
            message("Carrying on editing");
        }
        return;
    }
    // The typing prompts, for a name and for a path to open, reach here.
    if (sym == SDLK_ESCAPE) {
        prompt = NO_PROMPT;
        message("Left as it was");
        return;
    }
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
        const prompt_kind was = prompt;
        prompt = NO_PROMPT;
        if (was == NAME_PROMPT) {
            // An empty or unchanged name keeps the old one. If rename refuses the name, nothing is
            // said and nothing changes.
            if (typed.empty() || typed == model.state().name) {
                message("The name stays " + model.state().name);
            } else if (!valid_level_name(typed)) {
                message("A name is one word");
            } else if (model.rename(typed)) {
                message("Renamed " + typed);
                changed();
            }
        } else if (!typed.empty()) {
            open_wanted = typed;
            // The typed path goes through request, so unsaved changes are asked about before
            // another file replaces them.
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
    // Only printable ASCII from 33 to 126 is taken, plus a space in the open prompt, since names
    // are one word. For example, 'a' (97) is typed, while tab (9) and 'é' (233) are dropped.
    if (c < 127 && (c > ' ' || (c == ' ' && space_allowed))) {
        typed += static_cast<char>(c);
    }
}

void editor::handle_key(const SDL_KeyboardEvent& key) {
    const SDLKey sym = key.keysym.sym;
    dirty = true;
    // Ctrl combinations end here, so Ctrl+Z never reaches the plain letter keys below.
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
        // Shift with a key other than an arrow falls through to the switch, which is how Shift+Tab
        // reaches the Tab case.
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
        // Adding TYPES - 1 modulo TYPES steps back without going negative: with kind 0 chosen,
        // Shift+Tab gives TYPES - 1.
        selected = (selected + (shift_held(key) ? TYPES - 1 : 1)) % TYPES;
        break;
    case SDLK_n:
        // What is typed is the new name, not more of the old one.
        prompt = NAME_PROMPT;
        typed.clear();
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
        // If renumber refuses a number outside its range, nothing changes and nothing is said.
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
    // If resize refuses the new size, the level and window stay as they are and the message gives
    // the allowed range.
    if (!model.resize(now.columns + columns, now.rows + rows)) {
        message("The level stays " + std::to_string(now.columns) + " x " +
                std::to_string(now.rows) + " cells (1 x 1 to " + std::to_string(MAX_EDIT_COLUMNS) +
                " x " + std::to_string(MAX_EDIT_ROWS) + ")");
        return;
    }
    message("Size " + std::to_string(model.state().columns) + " x " +
            std::to_string(model.state().rows) + " cells");
    // The window follows the level's new size before the change is relinted and backed up.
    open_window();
    changed();
}

bool editor::cell_at(int x, int y, int& column, int& row) const {
    const level_state& now = model.state();
    // Points right of or below the level, such as the panel and status area, are in no cell.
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
    // While a prompt stands, the pointer is still tracked so the hover outline follows it, but no
    // button acts.
    if (prompt != NO_PROMPT) {
        return;
    }
    const editor_layout l = layout_for(model.state());
    if (down && (button.button == SDL_BUTTON_WHEELUP || button.button == SDL_BUTTON_WHEELDOWN)) {
        // The wheel moves one kind down or up, wrapping at both ends as Tab does.
        selected = (selected + (button.button == SDL_BUTTON_WHEELDOWN ? 1 : TYPES - 1)) % TYPES;
        return;
    }
    int column = 0;
    int row = 0;
    const bool in_level = cell_at(button.x, button.y, column, row);
    if (down && button.button == SDL_BUTTON_LEFT && button.x >= l.panel_x &&
        button.y < TYPES * ENTRY_H) {
        // Row height ENTRY_H maps the click to the kind shown in that palette row; clicks below
        // the last row are not taken here.
        selected = button.y / ENTRY_H;
        message(std::string("Chosen: ") + kind_name(selected));
        return;
    }
    if (down && button.button == SDL_BUTTON_MIDDLE && in_level) {
        selected = model.cell(column, row);
        message(std::string("Chosen: ") + kind_name(selected));
        return;
    }
    // Only one button drags at a time; the other button's presses are ignored until the first is
    // released. Shift at the press decides between painting and filling for the whole drag.
    if (down && dragging == 0 && in_level &&
        (button.button == SDL_BUTTON_LEFT || button.button == SDL_BUTTON_RIGHT)) {
        dragging = button.button;
        filling = (SDL_GetModState() & KMOD_SHIFT) != 0;
        drag_column = last_column = column;
        drag_row = last_row = row;
        // last_column and last_row equal the pressed cell, so the first stroke_to paints just that
        // one cell.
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
            // A fill is applied once, on release, over the rectangle between the pressed cell and
            // the last cell; with the right button it fills with NOTHING.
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
    // Clamping keeps a drag that leaves the level on its edge cells; a pointer left of the level
    // gives column 0.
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
    // Going from (2, 3) to (6, 5), steps is 4 and the integer steps visit (2, 3), (3, 3), (4, 4),
    // (5, 4) and (6, 5).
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
    // The play-test gets the model's text, so it plays unsaved edits. It uses the demo's inputs in
    // place of the keys when --playtest-demo was given.
    const playtest_outcome outcome =
        play_test(path, level_text(model.state()), model.state().number,
                  has_playtest_inputs ? &playtest_inputs : nullptr);
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY, KEY_REPEAT_INTERVAL);
    message(describe_playtest(outcome));
    // The play-test leaves its own window, which is rebuilt at the editor's size; without a window
    // the editor ends.
    if (!open_window()) {
        done = true;
        return;
    }
    say("Back to editing\n");
    // A window closed during the play-test becomes a quit request, which still asks about unsaved
    // changes.
    if (outcome.closed) {
        request(THEN_QUIT);
    }
}

void editor::search() {
    status = "Searching for a route...";
    // The search blocks with no events handled, so its notice is drawn and flipped first; the
    // message afterwards sets dirty for the result.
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
        // The palette is a one-row level with each kind in its own column, drawn by the same
        // picture code; draw_panel cuts it up cell by cell.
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
    // drawn is rebuilt on every draw, from each line show_text puts on the screen.
    drawn.clear();
    draw_level_marks(l);
    draw_panel(l);
    draw_status(l);
    if (keys_shown) {
        draw_keys(l);
    }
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
        // Grid lines start one cell in, so the level's left and top edges get none.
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
        // Only the last digit fits in the box, so sign 12 shows 2; the status line gives the full
        // number on hover.
        small_text->draw(screen, x + 1, y - 1, std::to_string(sign.index % 10), 0, 0, 0);
    }
    for (const finding& f : findings) {
        // Findings with no cell, such as those with a negative column, are not ringed; they appear
        // only in the status list.
        if (f.column < 0 || f.column >= now.columns || f.row < 0 || f.row >= now.rows) {
            continue;
        }
        // Green 0 gives red rings for errors, and green 220 gives orange for warnings. Two nested
        // outlines make the ring two pixels wide.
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
        // Dragging from cell (5, 2) to (3, 4) outlines 3 x 3 cells from column 3, row 2, whichever
        // way the drag went.
        const int left = std::min(drag_column, last_column);
        const int top = std::min(drag_row, last_row);
        const int w = (std::abs(last_column - drag_column) + 1) * SNAP_X;
        const int h = (std::abs(last_row - drag_row) + 1) * SNAP_Y;
        outline_box(screen, left * SNAP_X, top * SNAP_Y, w, h, 255, 255, 255);
    } else if (cell_at(pointer_x, pointer_y, column, row)) {
        outline_box(screen, column * SNAP_X, row * SNAP_Y, SNAP_X, SNAP_Y, 255, 255, 255);
    }
}

int editor::show_text(int x, int y, const std::string& words, size_t max_lines, Uint8 r, Uint8 g,
                      Uint8 b) {
    const editor_layout l = layout_for(model.state());
    const text_writer& writer = *text;
    // Lines wrap to the window's width less x and a 4-pixel margin, at most max_lines of them. The
    // count returned lets callers move y down.
    const std::vector<std::string> lines = fit_text(
        words, l.window_w - x - 4, [&](const std::string& line) { return writer.width(line); },
        max_lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line_y = y + static_cast<int>(i) * LINE_H;
        const int w = text->draw(screen, x, line_y, lines[i], r, g, b);
        drawn.push_back({x, line_y, w, lines[i]});
    }
    return static_cast<int>(lines.size());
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
            // Kind k sits at k * SNAP_X in the palette strip, matching the columns it was drawn
            // in.
            SDL_Rect cell = {static_cast<Sint16>(kind * SNAP_X), 0, SNAP_X, SNAP_Y};
            apply_surface(x, y + 2, strip, screen, &cell);
        }
        marks->draw(screen, x, y + 2, kind);
        show_text(x + SNAP_X + 6, y + 3, kind_name(kind), 1, 230, 230, 230);
    }
    int y = TYPES * ENTRY_H + 8;
    const auto line = [&](const std::string& words, Uint8 r, Uint8 g, Uint8 b) {
        y += show_text(l.panel_x + 4, y, words, 1, r, g, b) * LINE_H;
    };
    // During the name prompt, the text typed so far, with a cursor, stands in place of the name.
    line("Name: " + (prompt == NAME_PROMPT ? typed + "_" : now.name), 255, 255, 255);
    line("Level number: " + std::to_string(now.number), 255, 255, 255);
    line("Size: " + std::to_string(now.columns) + " x " + std::to_string(now.rows) + " cells", 255,
         255, 255);
    // "Saved" only once a save has been made, not for a file never written.
    static const char* const UNCHANGED[] = {"New, not saved yet", "As opened", "Saved"};
    line(model.modified() ? "Unsaved changes" : UNCHANGED[file_state], 255,
         model.modified() ? 180 : 255, model.modified() ? 0 : 255);
    if (route_shown && route.found) {
        line(std::to_string(route.frames) + " frames, window " +
                 (route.tightest < 0 ? std::string("-") : std::to_string(route.tightest)),
             255, 120, 255);
    }
}

void editor::draw_status(const editor_layout& l) {
    const level_state& now = model.state();
    int used = 0;
    // Each in up to most lines of those left.
    const auto line = [&](const std::string& words, int most, Uint8 r, Uint8 g, Uint8 b) {
        // STATUS_LINES is the whole budget. Each call shrinks its text to what is left and draws
        // nothing once the budget is used up.
        const int left = STATUS_LINES - used;
        if (left > 0) {
            used += show_text(4, l.status_y + 3 + used * LINE_H, words,
                              static_cast<size_t>(std::min(most, left)), r, g, b);
        }
    };
    if (prompt == NAME_PROMPT) {
        line("New name for " + now.name +
                 " (one word, Return keeps it, Escape drops it): " + typed + "_",
             2, 255, 255, 0);
    } else if (prompt == OPEN_PROMPT) {
        line("Open (Return opens, Escape drops): " + typed + "_", 2, 255, 255, 0);
    } else {
        const bool asking = prompt != NO_PROMPT;
        line(status, 3, asking ? 255 : 230, 230, asking ? 0 : 230);
    }
    int column = 0;
    int row = 0;
    if (cell_at(pointer_x, pointer_y, column, row)) {
        // Cells are indexed column first, then row.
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
        line(about, 2, 200, 200, 255);
    } else {
        line(std::string("Painting with ") + kind_name(selected) +
                 "; F1: keys, P: play-test, R: route, Ctrl+S: save",
             1, 160, 160, 160);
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
        line("No findings", 1, 120, 220, 120);
        return;
    }
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count && used < STATUS_LINES; ++i) {
        const bool last = i == count - 1;
        // With one line left and more than the last item to go, the rest are counted: at item 2 of
        // 7, that line says "... and 5 more".
        if (!last && used == STATUS_LINES - 1) {
            line("... and " + std::to_string(count - i) + " more", 1, 200, 200, 200);
            break;
        }
        // A line stays free for the count of those that did not fit.
        line(lines[i].first, last ? 2 : std::min(2, STATUS_LINES - used - 1), 255,
             lines[i].second ? 90 : 220, lines[i].second ? 90 : 0);
    }
}

void editor::draw_keys(const editor_layout& l) {
    // Only the page's text is to be read while it is up.
    drawn.clear();
    fill_box(screen, 0, 0, l.window_w, l.window_h, 24, 24, 32);
    int keys_w = 0;
    for (const key_help& row : editor_keys()) {
        // The keys column is as wide as the widest key text, so every description starts at the
        // same x.
        keys_w = std::max(keys_w, text->width(row.keys));
    }
    int y = 8;
    y += show_text(12, y, "Mouse and keys (any key closes this page)", 1, 255, 255, 0) * LINE_H;
    y += LINE_H / 2;
    for (const key_help& row : editor_keys()) {
        show_text(12, y, row.keys, 1, 255, 255, 255);
        // y moves at least one line even when show_text drew nothing, so rows never overlap.
        y += std::max(1, show_text(12 + keys_w + 12, y, row.what, 3, 210, 210, 210)) * LINE_H;
    }
}
