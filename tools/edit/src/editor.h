// The editor's window: the level, its palette, its checks, and the keys.
#ifndef ZESTREL_EDIT_EDITOR_H
#define ZESTREL_EDIT_EDITOR_H

#include <SDL/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "checks.h"
#include "demo.h"
#include "model.h"
#include "view.h"

struct editor_options {
    std::string path = "untitled.lvl";
    int number = 0;   // 0: from a levelNN.lvl name, else 1
    int columns = 40; // a new level's size in cells
    int rows = 30;
    std::string playtest_demo; // played by the play-test key instead of the keyboard
    double search_seconds = 30.0;
};

// The help text: options, keys and mouse.
std::string editor_usage();

// The mouse and the keys, a row each: --help and the F1 page both list them.
struct key_help {
    const char* keys;
    const char* what;
};
const std::vector<key_help>& editor_keys();

class editor {
  public:
    explicit editor(const editor_options& options);
    ~editor();
    editor(const editor&) = delete;
    editor& operator=(const editor&) = delete;

    // Opens the level and the window; false (after a message) when there
    // is nothing to edit. The status is then the exit status.
    bool start(int& status);
    // Runs until the editor is closed; the exit status.
    int run();
    // Takes the events waiting and draws when anything changed; false once
    // the editor is done.
    bool step();

    // A line of text as the window shows it: where, how wide, what it says.
    struct shown_line {
        int x;
        int y;
        int w;
        std::string text;
    };
    // Every line of text of the last picture drawn.
    const std::vector<shown_line>& shown() const { return drawn; }

  private:
    enum prompt_kind {
        NO_PROMPT,
        NAME_PROMPT,
        OPEN_PROMPT,
        SAVE_QUESTION,
        OVERWRITE_QUESTION,
        RECOVERY_QUESTION,
    };
    enum after_question { THEN_QUIT, THEN_OPEN };
    // What the level is to the file on disk, until it changes.
    enum file_kind { NEW_FILE, AS_OPENED, SAVED };

    bool open_window();
    bool open_file(const std::string& path);
    void changed();
    void relint();
    void write_backup();
    void ask_about_recovery();
    void restore_recovery();
    void discard_recovery();
    bool save();
    void request(after_question then);
    void finish(after_question then);

    void handle(const SDL_Event& event);
    void handle_key(const SDL_KeyboardEvent& key);
    void handle_prompt_key(const SDL_KeyboardEvent& key);
    void handle_button(const SDL_MouseButtonEvent& button, bool down);
    void handle_motion(const SDL_MouseMotionEvent& motion);
    void stroke_to(int column, int row);
    bool cell_at(int x, int y, int& column, int& row) const;
    void resize_by(int columns, int rows);
    void play();
    void search();
    void message(const std::string& text);

    void draw();
    void draw_level_marks(const editor_layout& l);
    void draw_panel(const editor_layout& l);
    void draw_status(const editor_layout& l);
    void draw_keys(const editor_layout& l);
    // Draws the text fitted to the window from x on, in up to max_lines
    // lines from y; the lines used.
    int show_text(int x, int y, const std::string& words, size_t max_lines, Uint8 r, Uint8 g,
                  Uint8 b);

    editor_options options;
    level_model model;
    std::string path;
    demo playtest_inputs;
    bool has_playtest_inputs = false;

    std::unique_ptr<level_picture> picture;
    std::unique_ptr<level_picture> palette;
    std::unique_ptr<cell_marks> marks;
    std::unique_ptr<text_writer> text;
    std::unique_ptr<text_writer> small_text;
    bool picture_stale = true;
    std::vector<shown_line> drawn;
    bool keys_shown = false;

    std::vector<finding> findings;
    std::vector<std::string> open_problems;
    route_outcome route;
    bool route_shown = false;

    int selected = WALL;
    bool grid_shown = true;
    // The pointer, and the drag in progress: 1 left, 3 right, 0 none.
    int pointer_x = -1;
    int pointer_y = -1;
    int dragging = 0;
    bool filling = false;
    bool stroke_changed = false;
    int drag_column = 0;
    int drag_row = 0;
    int last_column = 0;
    int last_row = 0;

    prompt_kind prompt = NO_PROMPT;
    after_question pending = THEN_QUIT;
    // A file the editor could not read is only written over on a yes; its
    // bytes are kept in kept_original from the moment it is opened.
    bool unread_file = false;
    bool overwrite_agreed = false;
    bool finish_after_save = false;
    std::string kept_original;
    file_kind file_state = NEW_FILE;
    // FILE~ as an earlier session left it: untouched until the player
    // restores or discards it. Only a backup this session wrote is removed
    // when the level is back as saved.
    std::string recovery;
    bool backup_ours = false;
    std::string typed;
    std::string open_wanted;
    std::string status;
    std::string caption;
    bool done = false;
    bool dirty = true;
    bool ready_said = false;
    bool flip_failed = false;
};

#endif
