// The editor driven by its own keys, headless: what it does to files it
// could not read.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <initializer_list>
#include <string>

#include "editor.h"
#include "support.h"

namespace {

void press(SDLKey key, SDLMod mod = KMOD_NONE) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
}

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
