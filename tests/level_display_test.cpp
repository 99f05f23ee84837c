/*
 * Checks how a Level draws its grid and keeps its per-kind rectangle lists. OwnArt replaces the
 * sandbox's pictures with solid blocks of known colour, so a test can tell from one pixel, read
 * with pixel_rgb, what was drawn there. Each LevelDisplay test starts from a 640 x 480 screen with
 * wall, invisible-wall and spike pictures, writes a level with level_text, loads it, clears to
 * BACKGROUND, calls display and samples pixels at cell centres (c * 16 + 8, r * 16 + 8). FakeClock
 * supplies the ticks so enemy animation is repeatable, and the LevelWorld tests check modLevel's
 * edits of data_complete.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "levels.h"
#include "utils.h"
#include "test_support.h"
#include "timer.h"

namespace fs = std::filesystem;

namespace {

const char* const FIRST = "data/levels/level01.lvl";
// clear_screen fills with this colour, so a pixel still BACKGROUND after display means nothing was
// drawn there.
const Uint32 BACKGROUND = 0x404040;
const Uint32 WALL_RGB = 0xC08000;
const Uint32 IWALL_RGB = 0x8000C0;
const Uint32 SPIKE_RGB = 0xE0E0E0;
const Uint32 CRAB_RGB = 0xD00000;
const Uint32 FLIPPED_RGB = 0x0000D0;
// One colour per enemy frame; frame i sits at ((i % 2) * 16, (i / 2) * 16) on the sheet, so frame
// 3 is the block at (16,16).
const Uint32 CLIP_RGB[4] = {0x102030, 0x304050, 0x506070, 0x708090};

// A sandbox whose pictures are plain blocks of colour made by the test, so
// what is drawn is known whatever the project's own art looks like.
class OwnArt : public Sandbox {
  public:
    // Replaces whatever sits at data/images in the sandbox with a new empty directory, so the
    // loader finds only the pictures this test saves.
    OwnArt() {
        const fs::path images = fs::path(path()) / "data/images";
        fs::remove(images);
        fs::create_directory(images);
    }
    void picture(const std::string& name, int w, int h, Uint32 rgb) const {
        SDL_Surface* s = blank(w, h);
        fill(s, 0, 0, w, h, rgb);
        save(s, name);
    }
    // The enemy's sheet: four 16 x 16 frames in two rows, each its own colour.
    void enemy_sheet() const {
        // A 32 x 32 sheet holds exactly the four 16 x 16 frames, two per row.
        SDL_Surface* s = blank(32, 32);
        for (int i = 0; i < 4; ++i) {
            fill(s, (i % 2) * 16, (i / 2) * 16, 16, 16, CLIP_RGB[i]);
        }
        save(s, "enemyanim.bmp");
    }

  private:
    static SDL_Surface* blank(int w, int h) {
        // 32-bit surface with red, green and blue masks and no alpha, so a 0xRRGGBB value maps
        // straight onto a pixel.
        return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    }
    static void fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 rgb) {
        // SDL_Rect takes Sint16 positions and Uint16 sizes, hence the casts.
        SDL_Rect area = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                         static_cast<Uint16>(h)};
        // Splits the packed 0xRRGGBB value into its three bytes and maps them for this surface's
        // format.
        SDL_FillRect(s, &area, SDL_MapRGB(s->format, rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
    }
    // Saves the surface as a BMP under the sandbox's data/images and frees it, so callers hand it
    // over and must not use it afterwards.
    void save(SDL_Surface* s, const std::string& name) const {
        const std::string file = path() + "/data/images/" + name;
        ASSERT_EQ(SDL_SaveBMP(s, file.c_str()), 0) << SDL_GetError();
        SDL_FreeSurface(s);
    }
};

void clear_screen() {
    SDL_FillRect(
        screen, nullptr,
        SDL_MapRGB(screen->format, BACKGROUND >> 16, (BACKGROUND >> 8) & 0xFF, BACKGROUND & 0xFF));
}

std::string rects(const std::vector<SDL_Rect>& list) {
    std::ostringstream out;
    for (const SDL_Rect& r : list) {
        // Writes each rectangle as "(x,y wxh)" in list order, so comparing two strings also
        // compares the order of the rectangles.
        out << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
    }
    return out.str();
}

Uint32 fake_now = 0;
Uint32 fake_ticks() {
    return fake_now;
}

// Puts the animation clock in the test's hands for its lifetime.
struct FakeClock {
    // Each FakeClock puts fake_now back to 10000 and installs fake_ticks; pass moves time on by
    // exact milliseconds, so animation steps depend only on the test.
    FakeClock() {
        fake_now = 10000;
        set_tick_source(fake_ticks);
    }
    ~FakeClock() { set_tick_source(nullptr); }
    void pass(Uint32 ms) { fake_now += ms; }
};

// SetUp rebuilds the screen and writes the three 16 x 16 pictures every level here needs; single
// tests add crab or enemy art on top.
class LevelDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(reset_screen(640, 480), nullptr);
        art.picture("wall.bmp", 16, 16, WALL_RGB);
        art.picture("iwall.bmp", 16, 16, IWALL_RGB);
        art.picture("spikes.bmp", 16, 16, SPIKE_RGB);
    }
    OwnArt art;
    CaptureStdout out;
};

// Cell (c, r) covers x from c * 16 and y from r * 16, so (8,24) is column 0 row 1 and (40,8) is
// column 2 row 0, the two invisible walls.
TEST_F(LevelDisplay, HiddenInvisibleWallsAreSkippedUntilRevealed) {
    // Column 0: wall, invisible wall; column 1: nothing, spikes; column 2: invisible wall, start.
    art.write(FIRST, level_text(48, 32, {{1, 13}, {0, 2}, {13, 4}}, "Shades"));
    Level level(FIRST, screen);
    ASSERT_TRUE(level.load());
    clear_screen();
    level.display();
    EXPECT_EQ(pixel_rgb(screen, 0, 0), WALL_RGB);
    EXPECT_EQ(pixel_rgb(screen, 15, 15), WALL_RGB);
    EXPECT_EQ(pixel_rgb(screen, 8, 24), BACKGROUND);
    EXPECT_EQ(pixel_rgb(screen, 24, 8), BACKGROUND);
    EXPECT_EQ(pixel_rgb(screen, 24, 24), SPIKE_RGB);
    EXPECT_EQ(pixel_rgb(screen, 40, 8), BACKGROUND);
    EXPECT_EQ(pixel_rgb(screen, 40, 24), BACKGROUND);
    // Hidden or not, invisible walls are still there to bump into.
    EXPECT_EQ(rects(level.data_complete()[IWALL]), "(0,16 16x16)(32,0 16x16)");

    // reveal makes later displays draw the invisible walls, hide stops it, and the checks after
    // each redraw confirm both.
    level.reveal();
    clear_screen();
    level.display();
    EXPECT_EQ(pixel_rgb(screen, 8, 24), IWALL_RGB);
    EXPECT_EQ(pixel_rgb(screen, 40, 8), IWALL_RGB);
    EXPECT_EQ(pixel_rgb(screen, 8, 8), WALL_RGB);

    level.hide();
    clear_screen();
    level.display();
    EXPECT_EQ(pixel_rgb(screen, 8, 24), BACKGROUND);
    EXPECT_EQ(pixel_rgb(screen, 40, 8), BACKGROUND);

    // A new level hides them again.
    level.reveal();
    // Loading the same file again, after reveal, must leave the invisible walls hidden.
    ASSERT_TRUE(level.load());
    clear_screen();
    level.display();
    EXPECT_EQ(pixel_rgb(screen, 8, 24), BACKGROUND);
}

// The crab's rectangle takes its picture's 40 x 24 size; spikes, whose picture was removed, keep
// 16 x 16 and draw nothing.
TEST_F(LevelDisplay, ObjectsTakeTheSizeOfTheirImage) {
    art.picture("crab.bmp", 40, 24, CRAB_RGB);
    fs::remove(fs::path(art.path()) / "data/images/spikes.bmp");
    // Column 0: crab, nothing, spikes without a picture; column 1: wall, nothing, nothing.
    art.write(FIRST, level_text(48, 48, {{10, 0, 2}, {1, 0, 0}, {0, 0, 0}}, "Crab"));
    Level level(FIRST, screen);
    ASSERT_TRUE(level.load());
    EXPECT_EQ(rects(level.data_complete()[CRAB]), "(0,0 40x24)");
    EXPECT_EQ(rects(level.data_complete()[SPIKE]), "(0,32 16x16)");
    EXPECT_EQ(rects(level.data_complete()[WALL]), "(16,0 16x16)");

    clear_screen();
    level.display();
    // The crab spreads right and down; the wall's cell comes later and covers it.
    EXPECT_EQ(pixel_rgb(screen, 20, 4), WALL_RGB);
    EXPECT_EQ(pixel_rgb(screen, 20, 20), CRAB_RGB);
    EXPECT_EQ(pixel_rgb(screen, 39, 4), CRAB_RGB);
    // x = 40 is one past the crab's 40-pixel width.
    EXPECT_EQ(pixel_rgb(screen, 40, 4), BACKGROUND);
    // The crab reaches y = 23, so (8,24) in the empty cell below it stays background.
    EXPECT_EQ(pixel_rgb(screen, 8, 24), BACKGROUND);
    EXPECT_EQ(pixel_rgb(screen, 8, 40), BACKGROUND);
}

// After flipCrab the crab is drawn with the 24 x 40 flipped picture at its loaded place: (4,36) is
// past the old 24-pixel height, (30,4) past the new 24-pixel width.
TEST_F(LevelDisplay, FlippedCrabStaysFlippedInLaterLevels) {
    art.picture("crab.bmp", 40, 24, CRAB_RGB);
    art.picture("crabf.bmp", 24, 40, FLIPPED_RGB);
    art.write(FIRST, level_text(48, 48, {{10, 0, 0}, {0, 0, 0}, {0, 0, 0}}, "One"));
    art.write("data/levels/level02.lvl", level_text(64, 48, {{4, 0, 0}, {10, 0, 0}}, "Two"));
    Level level(FIRST, screen);
    ASSERT_TRUE(level.load());
    clear_screen();
    level.display();
    EXPECT_EQ(pixel_rgb(screen, 4, 4), CRAB_RGB);

    level.flipCrab();
    // The crab that is there keeps the size it was loaded with.
    EXPECT_EQ(rects(level.data_complete()[CRAB]), "(0,0 40x24)");
    clear_screen();
    level.display();
    EXPECT_EQ(pixel_rgb(screen, 4, 4), FLIPPED_RGB);
    EXPECT_EQ(pixel_rgb(screen, 4, 36), FLIPPED_RGB);
    EXPECT_EQ(pixel_rgb(screen, 30, 4), BACKGROUND);

    // advance loads level02, where the crab is in column 1, so its new rectangle starts at x = 16
    // with the flipped size.
    ASSERT_TRUE(level.advance());
    clear_screen();
    level.display();
    EXPECT_EQ(pixel_rgb(screen, 20, 4), FLIPPED_RGB);
    EXPECT_EQ(pixel_rgb(screen, 20, 36), FLIPPED_RGB);
    EXPECT_EQ(rects(level.data_complete()[CRAB]), "(16,0 24x40)");
}

// modGrid edits only the grid that display reads; (40,24) is column 2 row 1, set to NOTHING, so it
// shows background while the wall rectangles stay as loaded.
TEST_F(LevelDisplay, GridDecidesWhatIsDrawn) {
    art.write(FIRST, level_text(48, 48, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, "Walls"));
    Level level(FIRST, screen);
    ASSERT_TRUE(level.load());
    const std::string walls = rects(level.data_complete()[WALL]);

    level.modGrid(2, 1, NOTHING);
    // Outside the grid or outside the kinds: ignored, nothing written anywhere.
    const int ignored[][3] = {{-1, 0, NOTHING}, {3, 0, NOTHING}, {0, -1, NOTHING},
                              {0, 3, NOTHING},  {0, 0, TYPES},   {0, 0, -1}};
    for (const auto& a : ignored) {
        level.modGrid(a[0], a[1], a[2]);
    }
    clear_screen();
    level.display();
    EXPECT_EQ(pixel_rgb(screen, 40, 24), BACKGROUND);
    EXPECT_EQ(pixel_rgb(screen, 40, 8), WALL_RGB);
    EXPECT_EQ(pixel_rgb(screen, 8, 8), WALL_RGB);
    EXPECT_EQ(level.cell(0, 0), WALL);
    EXPECT_EQ(level.cell(2, 1), NOTHING);
    // The wall is still there to touch: objects change only through modLevel.
    EXPECT_EQ(rects(level.data_complete()[WALL]), walls);
    // No NOTHING rectangle appears, so modGrid added no object for the emptied cell.
    EXPECT_TRUE(level.data_complete()[NOTHING].empty());
}

TEST_F(LevelDisplay, DrawsOnTheSurfaceItWasLastGiven) {
    art.write(FIRST, level_text(16, 16, {{1}}, "Moved"));
    Level level(FIRST, screen);
    ASSERT_TRUE(level.load());
    // Same masks as screen, so pixel_rgb reads the same colours from both; filled black first.
    SDL_Surface* other = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 32, screen->format->Rmask,
                                              screen->format->Gmask, screen->format->Bmask, 0);
    ASSERT_NE(other, nullptr);
    SDL_FillRect(other, nullptr, 0);
    level.set_target(other);
    clear_screen();
    level.display();
    EXPECT_EQ(pixel_rgb(other, 8, 8), WALL_RGB);
    EXPECT_EQ(pixel_rgb(screen, 8, 8), BACKGROUND);
    // Points the level back at screen before other is freed.
    level.set_target(screen);
    SDL_FreeSurface(other);
}

// The enemy starts in column 1 (x = 16) and each display moves it one pixel right: 17 on the
// first, then 18, 19 and 20 after the three loop steps.
TEST_F(LevelDisplay, EnemiesStepThenDrawTheirFrame) {
    FakeClock clock;
    art.enemy_sheet();
    art.write(FIRST, level_text(64, 16, {{1}, {14}, {0}, {0}}, "Walk"));
    Level level(FIRST, screen);
    ASSERT_TRUE(level.load());
    clear_screen();
    level.display();
    // One pixel right, showing the first clip.
    EXPECT_EQ(pixel_rgb(screen, 16, 0), BACKGROUND);
    EXPECT_EQ(pixel_rgb(screen, 17, 0), CLIP_RGB[0]);
    EXPECT_EQ(pixel_rgb(screen, 32, 15), CLIP_RGB[0]);
    EXPECT_EQ(pixel_rgb(screen, 33, 0), BACKGROUND);
    EXPECT_EQ(pixel_rgb(screen, 8, 8), WALL_RGB);

    // Clips expected after each wait longer than AN_LEN: 2, 3, then 2 again, sampled at the
    // enemy's current x, row 8.
    const unsigned int frames[] = {2, 3, 2};
    for (unsigned int frame : frames) {
        clock.pass(AN_LEN + 1);
        clear_screen();
        level.display();
        EXPECT_EQ(pixel_rgb(screen, level.data_enemies()[0]->pos_x(), 8), CLIP_RGB[frame]);
    }
    EXPECT_EQ(level.data_enemies()[0]->pos_x(), 20u);
}

// Column 0 holds three keys and column 1 a door and a key, so four keys are loaded.
TEST(LevelWorld, RemovingAnObjectKeepsTheOrderOfTheRest) {
    Sandbox box;
    CaptureStdout out;
    box.write(FIRST, level_text(32, 48, {{6, 6, 6}, {11, 6, 0}}, "Keys"));
    Level level(FIRST, screen);
    ASSERT_TRUE(level.load());
    // A reference to the live list, so each modLevel's effect is seen without fetching it again.
    const std::vector<SDL_Rect>& keys = level.data_complete()[KEY];
    ASSERT_EQ(keys.size(), 4u);
    const SDL_Rect second = keys[1], third = keys[2], fourth = keys[3];

    level.modLevel(false, KEY, 0, nullptr);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(rects({keys[0], keys[1], keys[2]}), rects({second, third, fourth}));
    level.modLevel(false, KEY, 1, nullptr);
    EXPECT_EQ(rects(keys), rects({second, fourth}));
    EXPECT_EQ(level.data_complete()[DOOR].size(), 1u);
}

// Adding with a null rectangle prints a line and changes nothing; with one, index 7 is past the
// single key yet the rectangle is appended at the end.
TEST(LevelWorld, AddingNeedsARectangle) {
    Sandbox box;
    CaptureStdout out;
    box.write(FIRST, level_text(32, 16, {{6}, {0}}, "Keys"));
    Level level(FIRST, screen);
    ASSERT_TRUE(level.load());
    const std::string before = rects(level.data_complete()[KEY]);

    out.clear();
    level.modLevel(true, KEY, 0, nullptr);
    EXPECT_EQ(out.text(), "Can't add to level; dim is null, you dimwit\n");
    EXPECT_EQ(rects(level.data_complete()[KEY]), before);

    SDL_Rect extra = {100, 50, 16, 16};
    level.modLevel(true, KEY, 7, &extra);
    // Changing extra after the call must not change the stored rectangle, which proves the list
    // keeps its own copy.
    extra.x = 0;
    EXPECT_EQ(rects(level.data_complete()[KEY]), before + "(100,50 16x16)");
}

TEST(LevelWorld, OutOfRangeChangesAreIgnored) {
    Sandbox box;
    CaptureStdout out;
    box.write(FIRST, level_text(32, 16, {{6}, {17}}, "Keys"));
    Level level(FIRST, screen);
    ASSERT_TRUE(level.load());
    std::vector<std::string> before;
    for (const auto& list : level.data_complete()) {
        before.push_back(rects(list));
    }
    SDL_Rect extra = {0, 0, 16, 16};
    struct Call {
        bool add;
        int kind;
        int index;
    };
    // Each call is out of range: a key index past the one key or negative, a kind below 0 or at
    // TYPES, or a removal from an empty list; all must leave every list as before.
    const Call calls[] = {{false, KEY, 1},   {false, KEY, -1}, {false, MILK, 5}, {false, -1, 0},
                          {false, TYPES, 0}, {true, TYPES, 0}, {true, -3, 0},    {false, WALL, 0}};
    for (const Call& c : calls) {
        level.modLevel(c.add, c.kind, c.index, &extra);
    }
    ASSERT_EQ(level.data_complete().size(), static_cast<size_t>(TYPES));
    for (int kind = 0; kind < TYPES; ++kind) {
        EXPECT_EQ(rects(level.data_complete()[kind]), before[kind]) << "kind " << kind;
    }
}

} // namespace
