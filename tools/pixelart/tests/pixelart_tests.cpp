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
#include "generate.h"
#include "image.h"
#include "textart.h"

using namespace pixelart;

namespace {

int failures = 0;

#define CHECK(cond)                                                                     \
    do {                                                                                \
        if (!(cond)) {                                                                  \
            std::cerr << __FILE__ << ":" << __LINE__ << ": CHECK failed: " #cond "\n"; \
            ++failures;                                                                 \
        }                                                                               \
    } while (0)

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

bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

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
        const size_t stride = (static_cast<size_t>(sz.w) * 3 + 3) / 4 * 4;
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
        const size_t last = 54 + stride * (sz.h - 1);
        expect(b[last] == tl.b && b[last + 1] == tl.g && b[last + 2] == tl.r, tag + ": top row stored last");
        for (int y = 0; y < sz.h; ++y)
            for (size_t pad = sz.w * 3; pad < stride; ++pad)
                expect(b[54 + stride * y + pad] == 0, tag + ": padding bytes are zero");
        expect(decodeBmp(b) == img, tag + ": round trip");
    }

    expect(has(errorOf([] { encodeBmp(Image(0, 5)); }), "empty"), "empty image refused");

    struct Broken {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> mutate;
        const char* message;
    };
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

const char* kPal =
    "# test palette\n"
    ". transparent 0 255 255\n"
    "k ink 10 20 30\n"
    "y fromz 255 210 60\n";

void testPalette() {
    const Palette p = Palette::parse(kPal, "pal.txt");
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
    expect(has(errorOf([&] { f.pixel('@', 0, 0); }), "'@'"), "missing glyph is reported");
}

bool cellEmpty(const Image& img, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (img.at(x, y) != kTransparent) return false;
    return true;
}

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

    // The names and sizes the game code loads.
    struct Want {
        const char* file;
        int w, h;
    };
    const std::vector<Want> wanted = {
        {"wall.bmp", 16, 16},     {"spikes.bmp", 16, 16},    {"spring.bmp", 16, 16},
        {"caflady.bmp", 16, 16},  {"key.bmp", 16, 16},       {"goal.bmp", 16, 16},
        {"shades.bmp", 16, 16},   {"pierre.bmp", 16, 16},    {"door.bmp", 16, 16},
        {"stalag.bmp", 16, 16},   {"iwall.bmp", 16, 16},     {"hint.bmp", 16, 16},
        {"milk.bmp", 16, 16},     {"crab.bmp", 48, 32},      {"crabf.bmp", 48, 32},
        {"zestrel.bmp", 64, 64},  {"enemyanim.bmp", 32, 32}, {"splash_complete.bmp", 800, 600},
        {"splash_640480.bmp", 640, 480}, {"controlsbutton.bmp", 80, 40}, {"controls.bmp", 800, 600},
        {"failure.bmp", 640, 480},
    };
    CHECK(pics.size() == wanted.size());
    for (const Want& w : wanted) {
        auto it = pics.find(w.file);
        expect(it != pics.end(), std::string(w.file) + " is generated");
        if (it == pics.end()) continue;
        const Image& img = it->second;
        expect(img.w == w.w && img.h == w.h, std::string(w.file) + " has the size the game expects");
        // Only colours from the shared palette, and sprites are never blank.
        bool inPalette = true;
        for (const Rgb& c : img.px) inPalette = inPalette && src.palette.contains(c);
        expect(inPalette, std::string(w.file) + " uses only palette colours");
        expect(coloursIn(img, 0, 0, img.w, img.h) >= 3, std::string(w.file) + " is more than a flat fill");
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
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            expect(!(crop(hero, 0, a * 16, 16, 16) == crop(hero, 0, b * 16, 16, 16)),
                   "form " + std::to_string(a) + " differs from form " + std::to_string(b));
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
    auto lin = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(Rgb a, Rgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// See-through pixels show the background itself.
double contrastOn(Rgb px, Rgb bg) { return px == kTransparent ? 1.0 : contrast(px, bg); }

// The level backgrounds, as the game fills them by level number mod 5.
struct Background {
    const char* name;
    Rgb rgb;
};
const std::vector<Background> kBackgrounds = {
    {"white", {255, 255, 255}}, {"lavender", {153, 153, 255}}, {"pink", {255, 153, 153}},
    {"teal", {153, 204, 204}},  {"black", {0, 0, 0}},
};
constexpr double kMinContrast = 3.0;

// A revealed invisible wall has to read as a block on every background. No one
// colour manages 3:1 on both lavender and black, so the tile may trace its edge in
// two tones; what counts is that on each background at least a third of every
// edge stands out, which still reads as a dotted line. Each edge is a two-pixel
// band, so a double line counts once. Returns the contrast that a third of the
// weakest edge reaches.
double outlineContrast(const Image& tile, Rgb bg) {
    double weakest = 1e9;
    for (int edge = 0; edge < 4; ++edge) {
        std::vector<double> along;
        const int length = edge < 2 ? tile.h : tile.w;
        for (int i = 0; i < length; ++i) {
            double best = 1.0;
            for (int depth = 0; depth < 2; ++depth) {
                const int x = edge == 0 ? depth : edge == 1 ? tile.w - 1 - depth : i;
                const int y = edge == 2 ? depth : edge == 3 ? tile.h - 1 - depth : i;
                best = std::max(best, contrastOn(tile.at(x, y), bg));
            }
            along.push_back(best);
        }
        std::sort(along.begin(), along.end(), std::greater<double>());
        weakest = std::min(weakest, along[(along.size() + 2) / 3 - 1]);
    }
    return weakest;
}

// A stalactite kills where its point is, so each of its lowest rows must show
// something against the background, right down to the last drawn one.
double tipContrast(const Image& sprite, Rgb bg, int rows) {
    int bottom = -1;
    for (int y = 0; y < sprite.h; ++y)
        for (int x = 0; x < sprite.w; ++x)
            if (sprite.at(x, y) != kTransparent) bottom = y;
    double weakest = bottom < 0 ? 1.0 : 1e9;
    for (int y = std::max(0, bottom - rows + 1); y <= bottom && bottom >= 0; ++y) {
        double best = 1.0;
        for (int x = 0; x < sprite.w; ++x) best = std::max(best, contrastOn(sprite.at(x, y), bg));
        weakest = std::min(weakest, best);
    }
    return weakest;
}

std::string ratio(double r) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f:1", r);
    return buf;
}

void testContrast(const std::string& imageDir) {
    // The measures themselves, on made-up tiles where the answer is known.
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    expect(std::fabs(contrast(black, white) - 21.0) < 1e-9, "black on white is 21:1");
    expect(contrast(white, white) == 1.0, "a colour on itself is 1:1");
    Image frame(16, 16);
    for (int i = 0; i < 16; ++i)
        for (Rgb* p : {&frame.at(i, 0), &frame.at(i, 15), &frame.at(0, i), &frame.at(15, i)}) *p = black;
    expect(outlineContrast(frame, white) == 21.0, "a solid black frame stands out on white");
    expect(outlineContrast(frame, black) == 1.0, "a black frame vanishes on black");
    Image dotted = frame;
    for (int i = 0; i < 16; i += 2)
        for (Rgb* p : {&dotted.at(i, 0), &dotted.at(i, 15), &dotted.at(0, i), &dotted.at(15, i)}) *p = kTransparent;
    expect(outlineContrast(dotted, white) == 21.0, "every other pixel still draws the edge");
    Image gap = frame;
    for (int x = 3; x < 14; ++x) gap.at(x, 15) = kTransparent;
    expect(outlineContrast(gap, white) == 1.0, "an edge with most of it missing does not");
    Image spike(16, 16);
    for (int y = 0; y < 12; ++y) spike.at(7, y) = y < 11 ? black : white;
    expect(tipContrast(spike, white, 4) == 1.0, "a point that fades into the background is caught");
    expect(tipContrast(spike, black, 4) == 1.0, "so is a body that does");

    struct Check {
        const char* file;
        const char* what;
        std::function<double(const Image&, Rgb)> measure;
    };
    const std::vector<Check> checks = {
        {"iwall.bmp", "revealed invisible wall outline", outlineContrast},
        {"stalag.bmp", "stalactite's lowest four rows", [](const Image& s, Rgb bg) { return tipContrast(s, bg, 4); }},
    };
    for (const Check& c : checks) {
        const Image img = decodeBmp(readFileBytes(imageDir + "/" + c.file));
        std::cout << c.what << " (" << c.file << "):";
        for (const Background& bg : kBackgrounds) {
            const double r = c.measure(img, bg.rgb);
            std::cout << " " << bg.name << " " << ratio(r);
            expect(r >= kMinContrast, std::string(c.file) + ": " + c.what + " is " + ratio(r) + " on " + bg.name +
                                          ", needs " + ratio(kMinContrast));
        }
        std::cout << "\n";
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: pixelart_tests <bmp|palette|pixmap|font|art|contrast> [source-dir] [image-dir]\n";
        return 2;
    }
    const std::string group = argv[1];
    const std::string dir = argc > 2 ? argv[2] : ".";
    try {
        if (group == "bmp")
            testBmp();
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
            std::cerr << "unknown group " << group << "\n";
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << "unexpected exception: " << e.what() << "\n";
        return 1;
    }
    if (failures) {
        std::cerr << failures << " check(s) failed in " << group << "\n";
        return 1;
    }
    std::cout << group << ": ok\n";
    return 0;
}
