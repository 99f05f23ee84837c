// The editor driven by its own keys and mouse, headless: what it does to
// files, and what its window says.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "editor.h"
#include "support.h"

namespace {

void press(SDLKey key, SDLMod mod = KMOD_NONE, Uint16 unicode = 0) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.keysym.unicode = unicode;
    SDL_PushEvent(&event);
}

// An editor on one file, taking one event at a time, and its window's text.
class session {
  public:
    explicit session(const std::string& path, int columns = 8, int rows = 4) {
        editor_options options;
        options.path = path;
        options.columns = columns;
        options.rows = rows;
        edit.reset(new editor(options));
        int status = 0;
        started = edit->start(status);
        EXPECT_TRUE(started);
        step();
    }
    bool running() const { return started && !finished; }

    void key(SDLKey key, SDLMod mod = KMOD_NONE) {
        press(key, mod);
        step();
    }
    void type(const std::string& text) {
        for (char c : text) {
            press(static_cast<SDLKey>(c), KMOD_NONE, static_cast<Uint16>(c));
            step();
        }
    }
    // A left click on a cell of the level.
    void click(int column, int row) {
        for (Uint8 kind : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event = {};
            event.type = kind;
            event.button.type = kind;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = kind == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = static_cast<Uint16>(column * 16 + 8);
            event.button.y = static_cast<Uint16>(row * 16 + 8);
            SDL_PushEvent(&event);
        }
        step();
    }
    void close_window() {
        SDL_Event event = {};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        step();
    }

    // Every line the window shows, one to a line.
    std::string text() const {
        std::string all;
        for (const editor::shown_line& line : edit->shown()) {
            all += line.text + "\n";
        }
        return all;
    }
    // The same as one run of words, as it reads across wrapped lines.
    std::string words() const {
        std::string all = text();
        std::replace(all.begin(), all.end(), '\n', ' ');
        return all;
    }
    bool shows_line(const std::string& line) const {
        return ("\n" + text()).find("\n" + line + "\n") != std::string::npos;
    }
    const std::vector<editor::shown_line>& lines() const { return edit->shown(); }

  private:
    void step() {
        if (running()) {
            finished = !edit->step();
        }
    }
    std::unique_ptr<editor> edit;
    bool started = false;
    bool finished = false;
};

// Opens the file, takes the keys and runs until the editor closes.
void edit(const std::string& path, std::initializer_list<std::pair<SDLKey, SDLMod>> keys) {
    editor_options options;
    options.path = path;
    editor edit(options);
    int status = 0;
    ASSERT_TRUE(edit.start(status));
    for (const auto& key : keys) {
        press(key.first, key.second);
    }
    EXPECT_EQ(edit.run(), 0);
}

} // namespace

// A file the game refuses opens as an empty level. Saving it used to write
// that empty level over the file without a word; now it asks, and the
// file's bytes are kept beside it from the moment it is opened.
TEST(EditSave, AFileItCouldNotReadIsWrittenOverOnlyOnAYes) {
    std::string binary(5000, '\0');
    for (size_t i = 0; i < binary.size(); ++i) {
        binary[i] = static_cast<char>(i * 37 + 11);
    }
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"binary", binary},
        {"16384 wide", "16384\n480\n1 1 1\nWide\n"},
        {"empty", ""},
        {"a width that is no number", "abc\n480\n1\nWords\n"},
    };
    const std::pair<SDLKey, SDLMod> save = {SDLK_s, KMOD_LCTRL};
    const std::pair<SDLKey, SDLMod> quit = {SDLK_q, KMOD_LCTRL};
    const std::pair<SDLKey, SDLMod> yes = {SDLK_y, KMOD_NONE};
    const std::pair<SDLKey, SDLMod> no = {SDLK_n, KMOD_NONE};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_folder folder;
        const std::string path = folder.file("level03.lvl");
        write_file(path, c.bytes);

        // Ctrl+S, then no; quitting without saving.
        edit(path, {save, no, quit, no});
        EXPECT_EQ(read_file(path), c.bytes);
        EXPECT_EQ(read_file(path + ".orig"), c.bytes);

        // Quitting, yes to saving, then no to writing over it.
        edit(path, {quit, yes, no, quit, no});
        EXPECT_EQ(read_file(path), c.bytes);

        // Ctrl+S and yes: written over, the original still beside it.
        edit(path, {save, yes, quit});
        EXPECT_NE(read_file(path), c.bytes);
        EXPECT_EQ(read_file(path).rfind("640\n480\n", 0), 0u) << read_file(path);
        EXPECT_EQ(read_file(path + ".orig"), c.bytes);
        EXPECT_EQ(read_file(path + ".orig2"), "<missing>");
    }
}

// A second unreadable original under the same name is kept apart.
TEST(EditSave, AnotherOriginalIsKeptApart) {
    scratch_folder folder;
    const std::string path = folder.file("level03.lvl");
    write_file(path + ".orig", "an earlier original");
    write_file(path, "abc\n");
    edit(path, {{SDLK_q, KMOD_LCTRL}, {SDLK_n, KMOD_NONE}});
    EXPECT_EQ(read_file(path + ".orig"), "an earlier original");
    EXPECT_EQ(read_file(path + ".orig2"), "abc\n");
}

// Unsaved work an earlier session left in FILE~ is offered in the window
// when the file opens, and nothing this session does touches it before the
// player restores it or deletes it: a paint and its undo used to write over
// it and then remove it.
TEST(EditRecovery, AnEarlierSessionsWorkIsOfferedAndKeptUntilAnswered) {
    const std::string saved = "64\n32\n1 1\n0 4\n0 7\n1 1\nSaved\n";
    const std::string work = "64\n32\n1 1\n17 4\n0 7\n1 1\nWork\n";
    const struct {
        const char* what;
        bool level_there;
        std::function<void(session&)> answer;
        bool running;       // still editing after the answer
        const char* level;  // the level file at the end; null: none
        const char* backup; // FILE~ at the end; null: none
        const char* panel;  // the panel's line on the file, while running
    } cases[] = {
        {"Escape quits, both left", true, [](session& s) { s.key(SDLK_ESCAPE); }, false,
         saved.c_str(), work.c_str(), nullptr},
        {"closing the window quits, both left", true, [](session& s) { s.close_window(); }, false,
         saved.c_str(), work.c_str(), nullptr},
        {"R restores it; a save writes it and takes FILE~ away", true,
         [](session& s) {
             s.key(SDLK_r);
             EXPECT_NE(s.text().find("Restored the unsaved work"), std::string::npos) << s.text();
             EXPECT_TRUE(s.shows_line("Unsaved changes")) << s.text();
             s.key(SDLK_s, KMOD_LCTRL);
         },
         true, work.c_str(), nullptr, "Saved"},
        {"R restores it; a change and its undo leave the restored work in FILE~", true,
         [](session& s) {
             s.key(SDLK_r);
             s.click(1, 0);
             s.key(SDLK_z, KMOD_LCTRL);
             s.key(SDLK_z, KMOD_LCTRL);
         },
         true, saved.c_str(), work.c_str(), "Unsaved changes"},
        {"D deletes it; this session's own backup comes and goes", true,
         [](session& s) {
             s.key(SDLK_d);
             s.click(1, 0);
             s.key(SDLK_z, KMOD_LCTRL);
         },
         true, saved.c_str(), nullptr, "As opened"},
        {"no level file: R restores it", false,
         [](session& s) {
             s.key(SDLK_r);
             s.key(SDLK_s, KMOD_LCTRL);
         },
         true, work.c_str(), nullptr, "Saved"},
        {"no level file: D deletes it", false, [](session& s) { s.key(SDLK_d); }, true, nullptr,
         nullptr, "New, not saved yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_folder folder;
        const std::string path = folder.file("level03.lvl");
        if (c.level_there) {
            write_file(path, saved);
        }
        write_file(path + "~", work);
        session s(path);
        ASSERT_TRUE(s.running());
        const std::string asked = s.words();
        EXPECT_NE(asked.find("level03.lvl~ holds unsaved work"), std::string::npos) << asked;
        EXPECT_NE(asked.find("R: restore it"), std::string::npos) << asked;
        EXPECT_NE(asked.find(c.level_there ? "D: delete it, keep the saved file"
                                           : "D: delete it, start afresh"),
                  std::string::npos)
            << asked;

        // Before the answer, a paint and its undo leave FILE~ as it was.
        s.click(1, 1);
        s.key(SDLK_z, KMOD_LCTRL);
        EXPECT_EQ(read_file(path + "~"), work);

        c.answer(s);
        EXPECT_EQ(s.running(), c.running);
        EXPECT_EQ(read_file(path), c.level != nullptr ? c.level : "<missing>");
        EXPECT_EQ(read_file(path + "~"), c.backup != nullptr ? c.backup : "<missing>");
        if (c.running) {
            EXPECT_TRUE(s.shows_line(c.panel)) << s.text();
        }
    }
}

// The window takes the restored level's size, which need not be the saved one's.
TEST(EditRecovery, ARestoredLevelOfAnotherSizeHasItsWindow) {
    scratch_folder folder;
    const std::string path = folder.file("wide.lvl");
    const std::string wide = level_text(empty_level(30, 2, "Wide"));
    write_file(path + "~", wide);
    session s(path, 8, 4);
    const int narrow = SDL_GetVideoSurface()->w;
    s.key(SDLK_r);
    EXPECT_EQ(SDL_GetVideoSurface()->w, narrow + 30 * 16 - 420);
    s.key(SDLK_s, KMOD_LCTRL);
    EXPECT_EQ(read_file(path), wide);
}

// A FILE~ that is the level as saved holds nothing to restore: no question.
TEST(EditRecovery, ABackupLikeTheFileIsNotAsked) {
    scratch_folder folder;
    const std::string path = folder.file("same.lvl");
    write_file(path, "32\n16\n4\n7\nSame\n");
    write_file(path + "~", "32\n16\n4\n7\nSame\n");
    session s(path);
    EXPECT_EQ(s.text().find("holds unsaved work"), std::string::npos) << s.text();
    EXPECT_NE(s.text().find("Opened " + path), std::string::npos) << s.text();
}

// "Saved" is said only once a save succeeded: not of a new file, not of one
// as it was opened, not after a save that failed.
TEST(EditStatus, SavedOnlyAfterASaveSucceeded) {
    scratch_folder folder;
    const std::string there = folder.file("there.lvl");
    write_file(there, "32\n16\n4\n7\nThere\n");
    const struct {
        const char* what;
        std::string path;
        const char* opened;     // the panel's line when opened
        const char* after_save; // and after Ctrl+S
    } cases[] = {
        {"a new file", folder.file("new.lvl"), "New, not saved yet", "Saved"},
        {"a file opened", there, "As opened", "Saved"},
        {"a new file in no folder", folder.file("none/new.lvl"), "New, not saved yet",
         "New, not saved yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session s(c.path);
        EXPECT_TRUE(s.shows_line(c.opened)) << s.text();
        EXPECT_FALSE(s.shows_line("Saved")) << s.text();
        // A change and its undo bring the level back, not a save.
        s.click(0, 0);
        EXPECT_TRUE(s.shows_line("Unsaved changes")) << s.text();
        s.key(SDLK_z, KMOD_LCTRL);
        EXPECT_TRUE(s.shows_line(c.opened)) << s.text();
        s.key(SDLK_s, KMOD_LCTRL);
        EXPECT_TRUE(s.shows_line(c.after_save)) << s.text();
    }
}

// N starts the name afresh: what is typed is the new name.
TEST(EditRename, TypingReplacesTheName) {
    const struct {
        const char* what;
        std::function<void(session&)> keys;
        const char* name;
    } cases[] = {
        {"typed and kept",
         [](session& s) {
             s.type("Cliffs");
             s.key(SDLK_RETURN);
         },
         "Cliffs"},
        {"backspace on nothing, then typed",
         [](session& s) {
             s.key(SDLK_BACKSPACE);
             s.type("Caves");
             s.key(SDLK_RETURN);
         },
         "Caves"},
        {"typed and dropped",
         [](session& s) {
             s.type("Cliffs");
             s.key(SDLK_ESCAPE);
         },
         "Untitled"},
        {"nothing typed keeps the old name", [](session& s) { s.key(SDLK_RETURN); }, "Untitled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_folder folder;
        const std::string path = folder.file("named.lvl");
        session s(path, 2, 1);
        s.key(SDLK_n);
        EXPECT_NE(s.text().find("New name for Untitled"), std::string::npos) << s.text();
        EXPECT_TRUE(s.shows_line("Name: _")) << s.text();
        c.keys(s);
        s.key(SDLK_s, KMOD_LCTRL);
        EXPECT_EQ(read_file(path), "32\n16\n0\n0\n" + std::string(c.name) + "\n");
    }
}

// Nothing runs past the window's edge: a long path keeps its file's name
// behind "...", a long message or level name is shortened or wrapped, and
// the page of keys fits too.
TEST(EditStatus, LongLinesFitTheWindow) {
    scratch_folder folder;
    std::string deep = folder.file("");
    for (int i = 0; i < 4; ++i) {
        deep += "a-folder-with-a-rather-long-name-for-levels-" + std::to_string(i) + "/";
        std::filesystem::create_directory(deep);
    }
    const std::string name(60, 'W');
    write_file(deep + "level05.lvl", "32\n16\n4\n7\n" + name + "\n");
    write_file(deep + "level05.lvl~", "32\n16\n4\n1\nOther\n");
    session s(deep + "level05.lvl", 2, 1);
    const auto check_fits = [&](const char* when) {
        SCOPED_TRACE(when);
        const int right = SDL_GetVideoSurface()->w;
        ASSERT_FALSE(s.lines().empty());
        for (const editor::shown_line& line : s.lines()) {
            EXPECT_GT(line.w, 0) << line.text;
            EXPECT_LE(line.x + line.w, right) << line.text;
        }
    };
    check_fits("asking about the backup");
    EXPECT_NE(s.text().find(".../level05.lvl~ holds unsaved work"), std::string::npos) << s.text();
    // The answers at the end of the question are all there.
    EXPECT_NE(s.text().find("Escape: quit, both left as they are."), std::string::npos) << s.text();
    EXPECT_NE(s.text().find("Name: WWW"), std::string::npos) << s.text();
    s.key(SDLK_d);
    check_fits("the backup deleted");
    EXPECT_NE(s.text().find(".../level05.lvl"), std::string::npos) << s.text();
    s.key(SDLK_F1);
    check_fits("the keys");
}

// The window says F1 shows the keys, not a command-line option; F1 shows
// every key and mouse button, and the key that closes the page does nothing
// else.
TEST(EditKeys, F1ShowsEveryKeyAndAnyKeyClosesIt) {
    scratch_folder folder;
    session s(folder.file("keys.lvl"));
    EXPECT_EQ(s.text().find("--help"), std::string::npos) << s.text();
    EXPECT_NE(s.text().find("F1: keys"), std::string::npos) << s.text();

    s.key(SDLK_F1);
    std::string page;
    for (const editor::shown_line& line : s.lines()) {
        page += line.text + " ";
    }
    for (const key_help& row : editor_keys()) {
        EXPECT_NE(page.find(row.keys + std::string(" ") + row.what), std::string::npos)
            << row.keys << " is not on the page:\n"
            << s.text();
    }
    // N would ask for a name; here it only closes the page.
    s.key(SDLK_n);
    EXPECT_EQ(s.text().find("any key closes"), std::string::npos) << s.text();
    EXPECT_EQ(s.text().find("New name for"), std::string::npos) << s.text();
    EXPECT_TRUE(s.running());
}
