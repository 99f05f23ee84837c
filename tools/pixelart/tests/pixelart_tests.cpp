// pixelart_tests <group> <source-dir>: one CTest entry per group.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "draw.h"
#include "constants.h"
#include "generate.h"
#include "image.h"
#include "textart.h"

#include <png.h>

using namespace pixelart;

namespace {

// Every failed CHECK or expect adds one here instead of stopping, so a group reports all its
// failures. main then turns any nonzero count into exit code 1.
int failures = 0;

// Prints the source location and the expression text. The do-while(0) wrapper makes the macro a
// single statement, so it works inside an unbraced if/else.
#define CHECK(cond)                                                                     \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            std::cerr << __FILE__ << ":" << __LINE__ << ": CHECK failed: " #cond "\n"; \
            ++failures;                                                                 \
        }                                                                               \
    } while (0)

// Same bookkeeping as CHECK, but the message is built at run time, so it can carry a size tag or
// the actual error text.
void expect(bool ok, const std::string& what) {
    if (!ok) {
        std::cerr << "FAILED: " << what << "\n";
        ++failures;
    }
}

// Runs fn and returns the exception message, or "" if it did not throw.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Error checks match a fragment with this, so extra context around the expected words does not
// fail a test.
bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// Reads a little-endian 32-bit field. The top byte is widened to uint32_t before its 24-bit shift,
// so a byte above 0x7f never shifts into an int's sign bit.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Each channel is a different function of x and y, so a swapped channel, flipped row or shifted
// pixel changes a value. For example, pixel (2,1) is {35, 33, 24}, and the uint8_t casts wrap
// larger sizes modulo 256.
Image patterned(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = Rgb{static_cast<uint8_t>(x * 17 + 1), static_cast<uint8_t>(y * 31 + 2),
                               static_cast<uint8_t>((x + y) * 7 + 3)};
    return img;
}

void testBmp() {
    struct Size {
        int w, h;
    };
    // Widths cover every padding remainder (3w mod 4 = 0, 3, 2, 1).
    for (Size sz : std::vector<Size>{{1, 1}, {2, 3}, {3, 2}, {4, 4}, {5, 1}, {16, 16}, {13, 7}, {80, 40}}) {
        const std::string tag = std::to_string(sz.w) + "x" + std::to_string(sz.h);
        const Image img = patterned(sz.w, sz.h);
        const std::vector<uint8_t> b = encodeBmp(img);
        // BMP rows are padded to a multiple of 4 bytes: width 2 gives 6 bytes, so the stride is
        // (6+3)/4*4 = 8.
        const size_t stride = (static_cast<size_t>(sz.w) * 3 + 3) / 4 * 4;
        // 54 bytes of headers (a 14-byte file header plus the 40-byte info header checked below)
        // come before the pixel rows.
        expect(b.size() == 54 + stride * sz.h, tag + ": file size");
        expect(b[0] == 'B' && b[1] == 'M', tag + ": signature");
        expect(le32(b, 2) == b.size(), tag + ": size field");
        expect(le32(b, 10) == 54, tag + ": pixel offset");
        expect(le32(b, 14) == 40, tag + ": info header size");
        expect(static_cast<int>(le32(b, 18)) == sz.w, tag + ": width");
        expect(static_cast<int>(le32(b, 22)) == sz.h, tag + ": positive height (bottom-up)");
        expect((b[26] | b[27] << 8) == 1, tag + ": planes");
        expect((b[28] | b[29] << 8) == 24, tag + ": 24 bpp");
        expect(le32(b, 30) == 0, tag + ": BI_RGB");
        // First stored row is the bottom one, in BGR order.
        const Rgb bl = img.at(0, sz.h - 1);
        expect(b[54] == bl.b && b[55] == bl.g && b[56] == bl.r, tag + ": bottom-left pixel first, BGR");
        const Rgb tl = img.at(0, 0);
        // The top image row is the last stored row, which starts after h-1 strides.
        const size_t last = 54 + stride * (sz.h - 1);
        expect(b[last] == tl.b && b[last + 1] == tl.g && b[last + 2] == tl.r, tag + ": top row stored last");
        // Checks every byte between 3w and the stride; when 3w is already a multiple of 4, the
        // inner loop does nothing.
        for (int y = 0; y < sz.h; ++y)
            for (size_t pad = sz.w * 3; pad < stride; ++pad)
                expect(b[54 + stride * y + pad] == 0, tag + ": padding bytes are zero");
        expect(decodeBmp(b) == img, tag + ": round trip");
    }

    // A zero-width image has to be refused with a message naming it empty.
    expect(has(errorOf([] { encodeBmp(Image(0, 5)); }), "empty"), "empty image refused");

    struct Broken {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> mutate;
        const char* message;
    };
    // Each case breaks a valid 3x3 encoding, whose stride is 12 for 9 bytes of pixels. So pop_back
    // removes only a padding byte and must still count as truncated. The top-down case writes
    // 0xfffffffd into the height field, which is -3 as a signed value.
    const std::vector<Broken> broken = {
        {"bad signature", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, "signature"},
        {"header cut short", [](std::vector<uint8_t>& b) { b.resize(20); }, "too short"},
        {"pixels cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }, "truncated"},
        {"32 bpp", [](std::vector<uint8_t>& b) { b[28] = 32; }, "24-bit"},
        {"RLE compressed", [](std::vector<uint8_t>& b) { b[30] = 1; }, "uncompressed"},
        {"top-down", [](std::vector<uint8_t>& b) { b[22] = 0xfd; b[23] = b[24] = b[25] = 0xff; }, "bottom-up"},
    };
    for (const Broken& c : broken) {
        std::vector<uint8_t> b = encodeBmp(patterned(3, 3));
        c.mutate(b);
        const std::string err = errorOf([&] { decodeBmp(b); });
        expect(has(err, c.message), std::string("decode rejects ") + c.name + " (got \"" + err + "\")");
    }
}

// Decodes with libpng's simplified reader: what any viewer or the desktop sees.
bool readPngRgba(const std::vector<uint8_t>& bytes, int& w, int& h, std::vector<uint8_t>& rgba) {
    png_image image;
    // The libpng simplified API wants the struct zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // The format has to be set before PNG_IMAGE_SIZE, which sizes the buffer from it; RGBA gives 4
    // bytes per pixel whatever colour type the file stores.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    // A row stride of 0 lets libpng use the packed default. No background colour is passed, so
    // alpha is kept.
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

void testPng() {
    // Sizes around the row filters' and deflate's edges, with see-through pixels mixed in.
    for (int side : {1, 2, 7, 16, 48, 256}) {
        const std::string tag = std::to_string(side) + "x" + std::to_string(side);
        Image img = patterned(side, side);
        // Makes pixel (i, 5i mod side) see-through, one per column. For side 7 these are (0,0),
        // (1,5), (2,3), (3,1), (4,6), (5,4) and (6,2).
        for (int i = 0; i < side; ++i) img.at(i, (i * 5) % side) = kTransparent;
        const std::vector<uint8_t> bytes = encodePng(img);
        // Encoding the same image twice has to give the same bytes.
        expect(encodePng(img) == bytes, tag + ": same picture, same bytes");
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (!readPngRgba(bytes, w, h, rgba)) {
            expect(false, tag + ": libpng reads it");
            continue;
        }
        expect(w == side && h == side, tag + ": size");
        bool same = true;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                const Rgb c = img.at(x, y);
                // A see-through pixel only needs alpha 0; its RGB is not compared.
                if (c == kTransparent) {
                    same = same && p[3] == 0;
                } else {
                    same = same && p[0] == c.r && p[1] == c.g && p[2] == c.b && p[3] == 255;
                }
            }
        }
        expect(same, tag + ": every pixel, the see-through ones fully clear");
    }
    expect(has(errorOf([] { encodePng(Image(0, 5)); }), "empty"), "empty image refused");
}

// Three entries, with '.' as the transparent key; the other two colours are used by the palette
// and pixmap tests.
const char* kPal =
    "# test palette\n"
    ". transparent 0 255 255\n"
    "k ink 10 20 30\n"
    "y fromz 255 210 60\n";

void testPalette() {
    const Palette p = Palette::parse(kPal, "pal.txt");
    // The count includes the transparent entry.
    CHECK(p.size() == 3);
    CHECK(p.transparentChar() == '.');
    CHECK(p.color('k') == (Rgb{10, 20, 30}));
    CHECK(p.named("fromz") == (Rgb{255, 210, 60}));
    CHECK(p.contains(Rgb{10, 20, 30}));
    CHECK(!p.contains(Rgb{10, 20, 31}));
    CHECK(has(errorOf([&] { p.named("nope"); }), "nope"));

    struct Case {
        std::string text, message;
    };
    const std::vector<Case> cases = {
        {". transparent 0 255 255\nc sky 0 255 255\n", "pal.txt:2: 'sky' uses 0 255 255, which is reserved"},
        {"k ink 1 2 3\n", "no 'transparent'"},
        {". transparent 0 250 255\n", "pal.txt:1: transparent must be 0 255 255"},
        {". transparent 0 255 255\nk ink 1 2 3\nk ink2 4 5 6\n", "pal.txt:3: character 'k' defined twice"},
        {". transparent 0 255 255\nk ink 1 2 3\nj ink 4 5 6\n", "pal.txt:3: name 'ink' defined twice"},
        {". transparent 0 255 255\n\nk ink 1 300 3\n", "pal.txt:3: colour components must be 0..255"},
        {". transparent 0 255 255\nk ink 1 2\n", "pal.txt:2: expected"},
        {". transparent 0 255 255\nkk ink 1 2 3\n", "pal.txt:2: palette key must be one character"},
        {". transparent 0 255 255\nk ink 1 2 3 4\n", "pal.txt:2: unexpected text"},
    };
    for (const Case& c : cases) {
        const std::string err = errorOf([&] { Palette::parse(c.text, "pal.txt"); });
        expect(has(err, c.message), "palette error \"" + c.message + "\" (got \"" + err + "\")");
    }
}

void testPixmap() {
    const Palette p = Palette::parse(kPal, "pal.txt");
    // Comments, blank lines and CRLF endings are all tolerated.
    const Image img = parsePixmap("# a sprite\r\n.ky\r\n\r\nyk.\r\n", "sprites/t.txt", p);
    CHECK(img.w == 3 && img.h == 2);
    CHECK(img.at(0, 0) == kTransparent);
    CHECK(img.at(1, 0) == (Rgb{10, 20, 30}));
    CHECK(img.at(2, 0) == (Rgb{255, 210, 60}));
    CHECK(img.at(0, 1) == (Rgb{255, 210, 60}));
    CHECK(img.at(2, 1) == kTransparent);

    struct Case {
        std::string text, message;
    };
    const std::vector<Case> cases = {
        {".k\n.Z\n", "sprites/m.txt:2: unknown palette character 'Z' at column 2"},
        {"..k\n..\n", "sprites/m.txt:2: row is 2 pixels wide, expected 3"},
        {"# top\n...\n\n....\n", "sprites/m.txt:4: row is 4 pixels wide, expected 3"},
        {"k.k\nk\tk\n", "sprites/m.txt:2: unknown palette character byte 0x9 at column 2"},
        {"# nothing here\n\n", "sprites/m.txt: no pixel rows"},
    };
    for (const Case& c : cases) {
        const std::string err = errorOf([&] { parsePixmap(c.text, "sprites/m.txt", p); });
        expect(has(err, c.message), "pixmap error \"" + c.message + "\" (got \"" + err + "\")");
    }
}

void testFont(const std::string& dir) {
    // Reads the real font from the source directory, not a test fixture.
    const Font f = Font::parse(readFileText(dir + "/font5x7.txt"), "font5x7.txt");
    // Everything the screens spell must exist, and no two glyphs may be copies.
    const std::string needed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 /:.,!?-='()";
    std::set<std::string> seen;
    for (char c : needed) {
        expect(f.has(c), std::string("font has '") + c + "'");
        if (!f.has(c)) continue;
        std::string bits;
        for (int y = 0; y < Font::kH; ++y)
            for (int x = 0; x < Font::kW; ++x) bits += f.pixel(c, x, y) ? 'X' : '.';
        expect(c == ' ' || bits.find('X') != std::string::npos, std::string("glyph '") + c + "' has ink");
        expect(seen.insert(bits).second, std::string("glyph '") + c + "' is not a copy of another");
    }
    // Lower case has to fold to the upper-case glyph.
    CHECK(f.pixel('a', 0, 3) == f.pixel('A', 0, 3));
    CHECK(textWidth("AB", 2) == 22);
    CHECK(textWidth("", 3) == 0);

    const std::string glyph = ".XXX.\nX...X\nX...X\nXXXXX\nX...X\nX...X\nX...X\n";
    struct Case {
        std::string text, message;
    };
    const std::vector<Case> cases = {
        {"[A]\n" + glyph + "[A]\n" + glyph, "f.txt:9: glyph 'A' defined twice"},
        {"[A]\n.XXX.\nX...X\n", "f.txt:1: glyph 'A' has fewer than 7 rows"},
        {"[A]\n.XXX.\nX..oX\n", "f.txt:3: glyph rows use only"},
        {"[A]\n.XXXX.\n", "f.txt:2: glyph row must be 5 characters"},
        {"A\n", "f.txt:1: expected a glyph header"},
    };
    for (const Case& c : cases) {
        const std::string err = errorOf([&] { Font::parse(c.text, "f.txt"); });
        expect(has(err, c.message), "font error \"" + c.message + "\" (got \"" + err + "\")");
    }
    // A missing glyph is reported with the character quoted, through the same describe format as
    // the parser.
    expect(has(errorOf([&] { f.pixel('@', 0, 0); }), "'@'"), "missing glyph is reported");
}

// True when every pixel in the rectangle is kTransparent; the rectangle has to lie inside the
// image.
bool cellEmpty(const Image& img, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (img.at(x, y) != kTransparent) return false;
    return true;
}

// Packs each pixel into a 24-bit key and counts the distinct ones. Transparent cyan counts as a
// colour too.
size_t coloursIn(const Image& img, int x0, int y0, int w, int h) {
    std::set<uint32_t> c;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const Rgb p = img.at(x, y);
            c.insert(p.r << 16 | p.g << 8 | p.b);
        }
    return c.size();
}

void testArt(const std::string& dir) {
    const Sources src = loadSources(dir);
    const auto pics = generateAll(src);

    // The names and sizes the game code loads: each kind's picture as the
    // table of kinds has it, and the pictures of no kind.
    struct Want {
        std::string file;
        int w, h;
    };
    std::vector<Want> wanted;
    // Kinds with a null sprite get no picture.
    for (const kind_info& k : KINDS) {
        if (k.sprite != nullptr) wanted.push_back({std::string(k.sprite) + ".bmp", k.picture_w, k.picture_h});
    }
    const std::vector<Want> others = {
        {"crabf.bmp", 48, 32},           {"zestrel.bmp", 64, 64},          {"splash_complete.bmp", 800, 600},
        {"splash_640480.bmp", 640, 480}, {"controlsbutton.bmp", 80, 40},   {"controls.bmp", 800, 600},
        {"failure.bmp", 640, 480},
    };
    wanted.insert(wanted.end(), others.begin(), others.end());
    // Equal counts mean nothing is generated beyond the wanted list, as long as the list names
    // each file once.
    CHECK(pics.size() == wanted.size());
    for (const Want& w : wanted) {
        auto it = pics.find(w.file);
        expect(it != pics.end(), w.file + " is generated");
        if (it == pics.end()) continue;
        const Image& img = it->second;
        expect(img.w == w.w && img.h == w.h, w.file + " has the size the game expects");
        // Only colours from the shared palette, and sprites are never blank.
        bool inPalette = true;
        // The transparent entry is in the palette, so see-through pixels pass this check.
        for (const Rgb& c : img.px) inPalette = inPalette && src.palette.contains(c);
        expect(inPalette, w.file + " uses only palette colours");
        expect(coloursIn(img, 0, 0, img.w, img.h) >= 3, w.file + " is more than a flat fill");
    }

    // Screens are blitted without a colour key: no see-through pixels allowed.
    for (const char* screen : {"splash_complete.bmp", "splash_640480.bmp", "controlsbutton.bmp", "controls.bmp",
                               "failure.bmp"}) {
        const Image& img = pics.at(screen);
        bool cyan = false;
        for (const Rgb& c : img.px) cyan = cyan || c == kTransparent;
        expect(!cyan, std::string(screen) + " has no transparent-cyan pixels");
    }

    // Sprites sit on a see-through background (walls fill their cell).
    for (const char* file : {"spikes.bmp", "spring.bmp", "caflady.bmp", "key.bmp", "goal.bmp", "shades.bmp",
                             "pierre.bmp", "door.bmp", "stalag.bmp", "hint.bmp", "milk.bmp", "crab.bmp",
                             "crabf.bmp", "enemyanim.bmp"}) {
        const Image& img = pics.at(file);
        // Passes when any one of three corners, bottom-left, top-left or top-right, is
        // see-through.
        expect(img.at(0, img.h - 1) == kTransparent || img.at(0, 0) == kTransparent ||
                   img.at(img.w - 1, 0) == kTransparent,
               std::string(file) + " has a see-through background");
    }
    const Image& wall = pics.at("wall.bmp");
    expect(cellEmpty(wall, 0, 0, 16, 16) == false && coloursIn(wall, 0, 0, 16, 16) >= 3, "wall is drawn");
    bool wallSolid = true;
    for (const Rgb& c : wall.px) wallSolid = wallSolid && c != kTransparent;
    expect(wallSolid, "wall fills its whole cell");

    // Hero sheet: 13 used cells, 3 unused cyan ones, and the forms look different.
    const Image& hero = pics.at("zestrel.bmp");
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const bool unused = col == 3 && row > 0;
            const std::string cell = "zestrel cell (" + std::to_string(col * 16) + "," + std::to_string(row * 16) + ")";
            expect(cellEmpty(hero, col * 16, row * 16, 16, 16) == unused, cell + (unused ? " is unused" : " is drawn"));
        }
    // Compares the first cell of each row against every later row, which makes six pairs.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            expect(!(crop(hero, 0, a * 16, 16, 16) == crop(hero, 0, b * 16, 16, 16)),
                   "form " + std::to_string(a) + " differs from form " + std::to_string(b));
    // Columns 1 and 2 of each row must differ.
    for (int row = 0; row < 4; ++row)
        expect(!(crop(hero, 16, row * 16, 16, 16) == crop(hero, 32, row * 16, 16, 16)),
               "row " + std::to_string(row) + " has two distinct stepping poses");

    const Image& enemy = pics.at("enemyanim.bmp");
    expect(!(crop(enemy, 0, 0, 16, 16) == crop(enemy, 16, 0, 16, 16)), "enemy left walk has two frames");
    expect(!(crop(enemy, 0, 16, 16, 16) == crop(enemy, 16, 16, 16, 16)), "enemy right walk has two frames");
    expect(!(crop(enemy, 0, 0, 16, 16) == crop(enemy, 0, 16, 16, 16)), "enemy left and right differ");
    expect(!(pics.at("crab.bmp") == pics.at("crabf.bmp")), "flipped crab differs from crab");
    expect(!(pics.at("door.bmp") == pics.at("goal.bmp")), "goal differs from door");

    // The game draws its button over this corner of the title.
    const Image& title = pics.at("splash_complete.bmp");
    // Checks the rectangle x 530..629, y 530..589, where at most four distinct colours are
    // allowed.
    expect(coloursIn(title, 530, 530, 100, 60) <= 4, "button corner of the title is calm");

    // Same sources, same pixels.
    const auto again = generateAll(loadSources(dir));
    bool same = again.size() == pics.size();
    for (const auto& kv : pics) same = same && again.count(kv.first) && again.at(kv.first) == kv.second;
    expect(same, "generation is deterministic");

    // A sprite of the wrong size is caught with a pointer to its map.
    Sources bad = src;
    bad.sprites["key"] = Image(15, 16);
    const std::string err = errorOf([&] { generateAll(bad); });
    expect(has(err, "key.bmp came out 15x16, the game needs 16x16 (see sprites/key.txt)"),
           "wrong-size sprite reported (got \"" + err + "\")");
}


// WCAG relative luminance and contrast ratio, from 1:1 (same) to 21:1 (black on white).
double luminance(Rgb c) {
    // sRGB channel to linear light: values at or below 0.04045 scale linearly, and values above go
    // through the 2.4 power curve.
    auto lin = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// White has luminance 1 and black 0, so (1 + 0.05) / (0 + 0.05) = 21. Swapping the arguments gives
// the same result.
double contrast(Rgb a, Rgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The level backgrounds, as the game fills them by level number mod 5.
struct Background {
    const char* name;
    Rgb rgb;
};
const std::vector<Background> kBackgrounds = {
    {"white", {255, 255, 255}}, {"lavender", {153, 153, 255}}, {"pink", {255, 153, 153}},
    {"teal", {153, 204, 204}},  {"black", {0, 0, 0}},
};
// The one threshold for both the made-up tiles (an expected value of 0) and the shipped art.
constexpr double kMinContrast = 3.0;

// How well a picture reads on one background, as two contrast ratios.
//
// edge: a hazard hurts right up to its edge, so the whole edge has to show. Every
// pixel next to see-through (or the cell border) needs a colour that stands out
// within two pixels going in: itself, the pixel behind it, or at a corner the one
// diagonally behind. No colour reaches 3:1 on both lavender and black, so a picture
// that reads on all five needs an unbroken dark band and an unbroken light band;
// alternating light and dark dots leave half the edge blank on either.
//
// body: a one-pixel outline draws where a thing ends, but what the eye finds at a
// glance is the colour it encloses. The body is every drawn pixel except the outline
// wrapped round it; its figure is what its dominant colours reach, taking the
// best-standing colours until they cover a quarter of it.
struct Legibility {
    double edge = 1.0, body = 1.0;
};

Legibility legibility(const Image& pic, Rgb bg) {
    // Out-of-bounds counts as not drawn, so the cell border behaves like see-through.
    auto drawn = [&](int x, int y) { return pic.inside(x, y) && pic.at(x, y) != kTransparent; };
    // See-through pixels show the background itself.
    auto on = [&](int x, int y) { return drawn(x, y) ? contrast(pic.at(x, y), bg) : 1.0; };
    // The four orthogonal steps; a pixel is on the edge when any one of them leads to an undrawn
    // pixel.
    static const int kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    auto onEdge = [&](int x, int y) {
        for (const auto& s : kSides)
            if (!drawn(x + s[0], y + s[1])) return true;
        return false;
    };

    Legibility l;
    double weakestEdge = 1e9;
    std::vector<double> body;
    for (int y = 0; y < pic.h; ++y)
        for (int x = 0; x < pic.w; ++x) {
            if (!drawn(x, y)) continue;
            // Interior pixels always belong to the body.
            if (!onEdge(x, y)) {
                body.push_back(on(x, y));
                continue;
            }
            // Takes the best of the pixel itself, the pixel one step inward from each open side,
            // and, for two perpendicular open sides (a corner), the pixel diagonally inward. The
            // zero dot product selects the perpendicular side.
            double best = on(x, y);
            for (const auto& a : kSides) {
                if (drawn(x + a[0], y + a[1])) continue;
                best = std::max(best, on(x - a[0], y - a[1]));
                for (const auto& b : kSides)
                    if (a[0] * b[0] + a[1] * b[1] == 0 && !drawn(x + b[0], y + b[1]))
                        best = std::max(best, on(x - a[0] - b[0], y - a[1] - b[1]));
            }
            weakestEdge = std::min(weakestEdge, best);
            // The outline wraps pixels further in; a stroke with nothing inside is body itself.
            bool wraps = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (drawn(x + dx, y + dy) && !onEdge(x + dx, y + dy)) wraps = true;
            if (!wraps) body.push_back(on(x, y));
        }
    // Every drawn pixel either joins body or has an interior neighbour that does, so body is empty
    // only when nothing is drawn. l is then still 1:1 on both.
    if (body.empty()) return l;  // nothing drawn reads as nothing
    l.edge = weakestEdge;
    std::sort(body.begin(), body.end(), std::greater<double>());
    // Sorted best first, index ceil(n/4) - 1 is where the best colours first cover a quarter. With
    // 36 body pixels this is the 9th, so 9 black pixels on white give 21:1 and 8 give 1:1.
    l.body = body[(body.size() + 3) / 4 - 1];
    return l;
}

// Sheets are drawn a cell at a time, so each cell is measured on its own and the
// weakest one counts.
Legibility legibility(const Image& sheet, int cellW, int cellH, Rgb bg) {
    // Cells are tiled from the top-left. Leftover strips narrower than a cell are not measured,
    // and edge and body each keep their own minimum.
    Legibility worst{1e9, 1e9};
    for (int y = 0; y + cellH <= sheet.h; y += cellH)
        for (int x = 0; x + cellW <= sheet.w; x += cellW) {
            const Legibility l = legibility(crop(sheet, x, y, cellW, cellH), bg);
            worst.edge = std::min(worst.edge, l.edge);
            worst.body = std::min(worst.body, l.body);
        }
    return worst;
}

std::string ratio(double r) {
    char buf[16];
    // Two decimals, for example "3.00:1".
    std::snprintf(buf, sizeof buf, "%.2f:1", r);
    return buf;
}

// Made-up tiles: squares traced from the outside in, one colour per ring, the rest see-through.
Image rings(int size, const std::vector<Rgb>& fromOutside, Rgb core = kTransparent) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Depth is the distance to the nearest border: in a 16x16 tile, pixel (2,5) has depth
            // 2. Depths past the list get core.
            const size_t depth = static_cast<size_t>(std::min({x, y, size - 1 - x, size - 1 - y}));
            img.at(x, y) = depth < fromOutside.size() ? fromOutside[depth] : core;
        }
    return img;
}

void testContrast(const std::string& imageDir) {
    const Rgb black{0, 0, 0}, white{255, 255, 255}, lavender{153, 153, 255};
    const Rgb dark{36, 28, 48}, pale{176, 196, 255};  // 3:1 on lavender and on black respectively
    expect(std::fabs(contrast(black, white) - 21.0) < 1e-9, "black on white is 21:1");
    expect(contrast(white, white) == 1.0, "a colour on itself is 1:1");

    // The measure itself, on tiles where the answer is known.
    Image dotted = rings(16, {black});
    // Every other border pixel turns white, so black and white alternate on a one-pixel ring with
    // nothing behind it. Each colour then leaves half the edge at 1:1 on one of the backgrounds.
    for (int i = 0; i < 16; i += 2)
        for (Rgb* p : {&dotted.at(i, 0), &dotted.at(15 - i, 15), &dotted.at(0, 15 - i), &dotted.at(15, i)})
            *p = white;
    Image quarter = rings(8, {black}, white), lessThanQuarter = quarter;
    // The 6x6 inside holds 36 pixels: 9 black is exactly a quarter, 8 falls one short.
    for (int i = 0; i < 9; ++i) quarter.at(1 + i % 6, 1 + i / 6) = black;  // 9 of the 36 inside
    for (int i = 0; i < 8; ++i) lessThanQuarter.at(1 + i % 6, 1 + i / 6) = black;
    Image fading(16, 16);
    // A one-pixel vertical stroke whose last two pixels are white. On white, its bottom end finds
    // no contrast in itself or behind it.
    for (int y = 2; y < 14; ++y) fading.at(7, y) = y < 12 ? black : white;
    // A light stroke leaning on its neighbour's ink only reads while the two are drawn together.
    Image sheet(32, 16);
    for (int y = 0; y < 16; ++y) {
        // Measured as one 16x16 cell, the white column would lean on the black cell. Split into
        // cells, it stands alone on white.
        for (int x = 0; x < 16; ++x) sheet.at(x, y) = black;
        sheet.at(16, y) = white;
    }

    struct Case {
        const char* what;
        Image pic;
        int cellW, cellH;
        Rgb bg;
        // 0 means at least kMinContrast instead of an exact ratio.
        double edge, body;  // expected; 0 means "at least 3:1"
    };
    const std::vector<Case> cases = {
        {"a black frame on white", rings(16, {black}), 16, 16, white, 21.0, 21.0},
        {"a black frame on black", rings(16, {black}), 16, 16, black, 1.0, 1.0},
        {"dark ring outside a pale one, on lavender", rings(16, {dark, pale}), 16, 16, lavender, 0, 0},
        // only the diagonal reaches the pale ring from the outer corners
        {"dark ring outside a pale one, on black", rings(16, {dark, pale}), 16, 16, black, 0, 0},
        {"alternating dots on white", dotted, 16, 16, white, 1.0, 21.0},
        {"alternating dots on black", dotted, 16, 16, black, 1.0, 21.0},
        {"a light ring two pixels in, on black", rings(16, {black, black, white}), 16, 16, black, 1.0, 1.0},
        {"an outlined shape filled with the background", rings(12, {dark}, lavender), 12, 12, lavender, 0, 1.0},
        {"a body a quarter dark", quarter, 8, 8, white, 21.0, 21.0},
        {"a body less than a quarter dark", lessThanQuarter, 8, 8, white, 21.0, 1.0},
        {"a point that fades out over two pixels", fading, 16, 16, white, 1.0, 21.0},
        {"a sheet cell that needs its neighbour", sheet, 16, 16, white, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        const Legibility l = legibility(c.pic, c.cellW, c.cellH, c.bg);
        auto matches = [](double got, double want) {
            return want == 0 ? got >= kMinContrast : std::fabs(got - want) < 1e-9;
        };
        expect(matches(l.edge, c.edge) && matches(l.body, c.body),
               std::string(c.what) + ": edge " + ratio(l.edge) + ", body " + ratio(l.body));
    }

    // Everything that can hurt or help the hero, as the game draws it.
    struct Checked {
        const char* file;
        int cellW, cellH;
    };
    const std::vector<Checked> checked = {
        {"spikes.bmp", 16, 16}, {"stalag.bmp", 16, 16}, {"enemyanim.bmp", 16, 16}, {"crab.bmp", 48, 32},
        {"crabf.bmp", 48, 32},  {"goal.bmp", 16, 16},   {"iwall.bmp", 16, 16},
    };
    for (const Checked& c : checked) {
        // Reads the BMPs already written to imageDir, so this group checks the shipped files, not
        // a fresh generation.
        const Image img = decodeBmp(readFileBytes(imageDir + "/" + c.file));
        std::string edges = "  edge", bodies = "  body";
        for (const Background& bg : kBackgrounds) {
            const Legibility l = legibility(img, c.cellW, c.cellH, bg.rgb);
            edges += std::string(" ") + bg.name + " " + ratio(l.edge);
            bodies += std::string(" ") + bg.name + " " + ratio(l.body);
            for (auto [what, r] : {std::pair<const char*, double>{"edge", l.edge}, {"body", l.body}})
                expect(r >= kMinContrast, std::string(c.file) + ": " + what + " reaches " + ratio(r) + " on " +
                                              bg.name + ", needs " + ratio(kMinContrast));
        }
        // Prints every file's ratios on all five backgrounds, whether it passes or not.
        std::cout << c.file << "\n" << edges << "\n" << bodies << "\n";
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: pixelart_tests <bmp|png|palette|pixmap|font|art|contrast> [source-dir] [image-dir]\n";
        return 2;
    }
    const std::string group = argv[1];
    // The source folder defaults to the current one. The contrast group takes an image folder as a
    // third argument or falls back to two levels up under data/images.
    const std::string dir = argc > 2 ? argv[2] : ".";
    try {
        if (group == "bmp")
            testBmp();
        else if (group == "png")
            testPng();
        else if (group == "palette")
            testPalette();
        else if (group == "pixmap")
            testPixmap();
        else if (group == "font")
            testFont(dir);
        else if (group == "art")
            testArt(dir);
        else if (group == "contrast")
            testContrast(argc > 3 ? argv[3] : dir + "/../../data/images");
        else {
            // Exit code 2 for an unknown group, the same as a missing argument.
            std::cerr << "unknown group " << group << "\n";
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << "unexpected exception: " << e.what() << "\n";
        return 1;
    }
    // Throwing is reported as 1 above; otherwise the group fails only through its accumulated
    // count.
    if (failures) {
        std::cerr << failures << " check(s) failed in " << group << "\n";
        return 1;
    }
    std::cout << group << ": ok\n";
    return 0;
}
