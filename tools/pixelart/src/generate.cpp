/*
 * Turns the loaded text sources into every shipped picture and the desktop icons. loadSources
 * parses the palette, the font and each sprite map. catalogue lists the wanted files and sizes,
 * built once from KINDS plus a fixed list of screens. generateAll walks that list, either copying
 * a parsed sprite or calling one of the screen painters in the anonymous namespace, and rejects
 * any result whose size differs. The painters share titleStyle, plainStyle and the hero and enemy
 * frame helpers, and they look up colours by palette name and sprites by map name, so a missing
 * map throws from sprite.
 */
#include "generate.h"

#include <algorithm>
#include <filesystem>

#include "constants.h"
#include "draw.h"

namespace fs = std::filesystem;

namespace pixelart {

Sources loadSources(const std::string& dir) {
    const fs::path root(dir);
    Sources s;
    const std::string palPath = (root / "palette.txt").string();
    // The palette goes first because every sprite map below is parsed against it.
    s.palette = Palette::parse(readFileText(palPath), palPath);
    const std::string fontPath = (root / "font5x7.txt").string();
    s.font = Font::parse(readFileText(fontPath), fontPath);
    std::vector<fs::path> maps;
    const fs::path spriteDir = root / "sprites";
    // Throws with the folder's path when it is absent or is not a folder.
    if (!fs::is_directory(spriteDir))
        throw std::runtime_error(spriteDir.string() + ": not a directory");
    for (const auto& entry : fs::directory_iterator(spriteDir))
        if (entry.path().extension() == ".txt")
            maps.push_back(entry.path());
    // Sorting fixes the parse order whatever the directory listing order is, so the same bad map
    // is always reported first.
    std::sort(maps.begin(), maps.end());
    for (const fs::path& m : maps)
        s.sprites[m.stem().string()] = parsePixmap(readFileText(m.string()), m.string(), s.palette);
    return s;
}

const std::vector<PictureInfo>& catalogue() {
    // Built on the first call and kept for the program's life; the function-local static also
    // makes that first build thread-safe.
    static const std::vector<PictureInfo> pics = [] {
        // Every kind's own picture, from the game's table of kinds...
        std::vector<PictureInfo> all;
        // Kinds with no sprite name are skipped; each other kind contributes <sprite>.bmp at its
        // picture size, copied from its map.
        for (const kind_info& k : KINDS) {
            if (k.sprite != nullptr)
                all.push_back({std::string(k.sprite) + ".bmp", k.picture_w, k.picture_h, true});
        }
        // ...then the pictures of no kind: the hero, the flipped crab, the screens.
        const std::vector<PictureInfo> others = {
            {"crabf.bmp", 48, 32, true},
            {"zestrel.bmp", 64, 64, true},
            {"splash_complete.bmp", 800, 600, false},
            {"splash_640480.bmp", 640, 480, false},
            {"controlsbutton.bmp", 80, 40, false},
            {"controls.bmp", 800, 600, false},
            {"failure.bmp", 640, 480, false},
        };
        // The entries flagged true are copied from maps like the kinds; the false ones are painted
        // by the functions below.
        all.insert(all.end(), others.begin(), others.end());
        return all;
    }();
    return pics;
}

std::vector<std::string> kindTiles() {
    std::vector<std::string> tiles;
    for (const kind_info& k : KINDS) {
        // Only kinds with a picture that is exactly 16x16 count as one-cell tiles; the names come
        // out in KINDS order.
        if (k.picture != nullptr && k.picture_w == 16 && k.picture_h == 16)
            tiles.push_back(k.sprite);
    }
    return tiles;
}

namespace {

std::string stem(const std::string& file) {
    // Cuts from the last dot on, e.g. "controls.bmp" gives "controls"; a name without a dot comes
    // back whole, because rfind's npos makes substr take everything.
    return file.substr(0, file.rfind('.'));
}

const Image& sprite(const Sources& s, const std::string& name) {
    auto it = s.sprites.find(name);
    // Names the map file the sprite would come from, so a missing map gives a readable error in
    // generateAll and in every painter.
    if (it == s.sprites.end())
        throw std::runtime_error("missing sprites/" + name + ".txt");
    return it->second;
}

// Zestrel sheet layout: one row per form, standing pose in column 0.
Image heroFrame(const Sources& s, int form, int pose) {
    // Cells are 16x16, pose picking the column and form the row, so heroFrame(s, 2, 0) is the
    // standing frame of the third form.
    return crop(sprite(s, "zestrel"), pose * 16, form * 16, 16, 16);
}

Image enemyFrame(const Sources& s, bool right, int step) {
    // Row 1 holds the right-facing frames and row 0 the others; step picks the 16-pixel column.
    return crop(sprite(s, "enemyanim"), step * 16, right ? 16 : 0, 16, 16);
}

TextStyle titleStyle(const Palette& p, int scale) {
    TextStyle st;
    st.sx = st.sy = scale;
    const Rgb Y = p.named("fromz_light"), y = p.named("fromz"), o = p.named("fromz_shade");
    // One colour per glyph row: two light, three base, two shade, which bands the title letters.
    st.rows = {Y, Y, y, y, y, o, o};
    // Outline and shadow grow with the letters but stay at least 2 and 3; scale 14 gives 4 and 7,
    // scale 6 gives 2 and 3.
    st.border = std::max(2, scale / 3);
    st.outline = p.named("ink");
    st.shadow = std::max(3, scale / 2);
    return st;
}

TextStyle plainStyle(Rgb c, int scale, Rgb outline, int border = 0, int shadow = 0) {
    TextStyle st;
    st.sx = st.sy = scale;
    st.rows = {c};
    st.outline = outline;
    st.border = border;
    st.shadow = shadow;
    return st;
}

// A row of wall tiles, each scaled, starting at x and covering width w.
void brickRow(Image& img, const Image& wall, int x, int y, int w, int scale) {
    // Tiles go down 16*scale apart until x+w is reached; every caller here passes a width that is
    // a whole number of tiles.
    for (int bx = x; bx < x + w; bx += 16 * scale)
        blit(img, wall, bx, y, scale);
}

// Title screen; both sizes share the layout, the numbers just shrink.
Image splash(const Sources& s, int W, int H) {
    const Palette& p = s.palette;
    // Any width of 800 or more takes the larger set of positions and scales, anything narrower the
    // smaller set.
    const bool big = W >= 800;
    Image img(W, H, p.named("night"));
    const int groundY = big ? 528 : 424;
    ditherGradient(img, 0, 0, W, groundY,
                   {p.named("night"), p.named("navy"), p.named("dusk"), p.named("lavender")}, 2);
    // Stars cover only the upper half of the sky above groundY.
    starfield(img, 0, 0, W, groundY / 2, big ? 90 : 70, 1234u, p.named("white"),
              p.named("lavender"));

    // Flat ground so the corner where the game draws its button stays quiet.
    fillRect(img, 0, groundY, W, H - groundY, p.named("wood_dark"));
    fillRect(img, 0, groundY, W, 2, p.named("ink"));
    fillRect(img, 0, groundY + 2, W, 6, p.named("green"));
    fillRect(img, 0, groundY + 8, W, 4, p.named("green_dark"));

    const int titleScale = big ? 14 : 11;
    drawTextCentered(img, s.font, W / 2, big ? 40 : 30, "ZESTREL", titleStyle(p, titleScale));

    // The hero on a brick ledge, drawn large.
    const int heroScale = big ? 12 : 10;
    const int ledgeY = big ? 400 : 320;
    // Centres the scaled 16-pixel hero: 800 wide at scale 12 gives (800-192)/2 = 304.
    const int heroX = (W - 16 * heroScale) / 2;
    const int brick = big ? 3 : 2;
    // A whole number of scaled wall tiles: 16*3*6 = 288 wide on the big screen, 16*2*7 = 224 on
    // the small one.
    const int ledgeW = 16 * brick * (big ? 6 : 7);
    brickRow(img, sprite(s, "wall"), (W - ledgeW) / 2, ledgeY, ledgeW, brick);
    // The ink silhouette goes first, shifted half a hero pixel right and down, so the hero drawn
    // over it keeps a drop shadow.
    blitSilhouette(img, heroFrame(s, 0, 0), heroX + heroScale / 2,
                   ledgeY - 16 * heroScale + heroScale / 2, heroScale, p.named("ink"));
    blit(img, heroFrame(s, 0, 0), heroX, ledgeY - 16 * heroScale, heroScale);

    // Friends and foes around the edges.
    const int side = big ? 4 : 3;
    // Placed 16*side above groundY so a 16-row sprite at this scale stands on the ground line.
    blit(img, enemyFrame(s, true, 0), big ? 36 : 28, groundY - 16 * side, side);
    blit(img, enemyFrame(s, true, 1), big ? 120 : 88, groundY - 16 * side, side);
    blit(img, sprite(s, "spring"), big ? 600 : 480, groundY - 16 * side, side);
    blit(img, sprite(s, "key"), big ? 150 : 110, big ? 250 : 200, side);
    blit(img, sprite(s, "milk"), W - (big ? 150 : 110) - 16 * side, big ? 250 : 200, side);
    blit(img, sprite(s, "caflady"), big ? 700 : 560, groundY - 16 * side, side);

    const int pressScale = big ? 4 : 3;
    drawTextCentered(img, s.font, W / 2, ledgeY + (big ? 70 : 48), "PRESS ANY KEY",
                     plainStyle(p.named("white"), pressScale, p.named("ink"), pressScale / 2 + 1));
    return img;
}

Image controlsButton(const Sources& s) {
    const Palette& p = s.palette;
    // bevelBox spans the whole 80x40 image, so the navy fill never shows.
    Image img(80, 40, p.named("navy"));
    bevelBox(img, 0, 0, 80, 40, p.named("ink"), p.named("blue"), p.named("blue_light"),
             p.named("navy"));
    TextStyle st = plainStyle(p.named("white"), 1, p.named("navy"), 0, 1);
    // Set after plainStyle, which gives both axes the same scale, so the letters come out twice as
    // tall as they are wide.
    st.sy = 2;
    drawTextCentered(img, s.font, 40, 13, "CONTROLS", st);
    return img;
}

Image controlsScreen(const Sources& s) {
    const Palette& p = s.palette;
    Image img(800, 600);
    // The gradient covers the whole image, so none of the image's default transparent fill
    // survives.
    ditherGradient(img, 0, 0, 800, 600, {p.named("night"), p.named("navy"), p.named("dusk")}, 2);
    drawTextCentered(img, s.font, 400, 22, "CONTROLS", titleStyle(p, 6));

    const Rgb ink = p.named("ink"), paper = p.named("white"), key = p.named("fromz");
    // Each panel is a shadow block offset by 4, the dark body over it, a 2-pixel light frame and a
    // 1-pixel ink line just inside that.
    auto panel = [&](int x, int y, int w, int h) {
        fillRect(img, x + 4, y + 4, w, h, ink);
        fillRect(img, x, y, w, h, p.named("night"));
        frameRect(img, x, y, w, h, 2, p.named("blue_light"));
        frameRect(img, x + 2, y + 2, w - 4, h - 4, 1, ink);
    };

    panel(30, 82, 740, 236);
    static const char* lines[] = {
        "A / LEFT: RUN LEFT",
        "D / RIGHT: RUN RIGHT",
        "SPACE / KEYPAD 4: JUMP",
        "JUMP IN THE AIR: BACK TO NORMAL FORM",
        "Q: READ A HINT SIGN",
        "M: MUSIC VOLUME ON/OFF",
        "HOLD / AND PRESS 0: SKIP LEVEL",
        "ANY KEY: START",
    };
    int y = 98;
    for (const char* line : lines) {
        const std::string text(line);
        const size_t colon = text.find(':');
        // Splits at the first colon, keeping the colon in head; without a colon, npos+1 wraps to
        // 0, so head is empty and rest is the whole line.
        const std::string head = text.substr(0, colon + 1), rest = text.substr(colon + 1);
        drawText(img, s.font, 50, y, head, plainStyle(key, 2, ink, 0, 2));
        // rest starts 2 pixels past head's width, putting back the one letter gap of sx 2 that
        // textWidth drops.
        drawText(img, s.font, 50 + textWidth(head, 2) + 2, y, rest,
                 plainStyle(paper, 2, ink, 0, 2));
        // At a pitch of 27 the eighth line starts at 98+7*27 = 287, inside the panel that ends at
        // 318.
        y += 27;
    }

    // The four forms, so players know what the power-ups do.
    static const char* forms[] = {"NORMAL", "RUBBER", "FRENCH", "SHADED"};
    for (int f = 0; f < 4; ++f) {
        // A 2x2 grid: columns 104 apart from x 548, rows 108 apart from y 98.
        const int fx = 548 + (f % 2) * 104, fy = 98 + (f / 2) * 108;
        blit(img, heroFrame(s, f, 0), fx + 18, fy, 4);
        drawTextCentered(img, s.font, fx + 50, fy + 72, forms[f], plainStyle(paper, 2, ink, 0, 2));
    }

    panel(30, 330, 740, 256);
    // A line for each kind the player meets, as the table of kinds words it.
    std::vector<const kind_info*> legend;
    for (const kind_info& k : KINDS) {
        if (k.legend != nullptr)
            legend.push_back(&k);
    }
    // Each icon sits in a little window of level background so dark tiles stay readable.
    for (size_t n = 0; n < legend.size(); ++n) {
        // Seven entries per column, columns 366 apart, so the eighth entry opens the second column
        // at x 410.
        const int col = static_cast<int>(n) / 7, row = static_cast<int>(n) % 7;
        const int lx = 44 + col * 366, ly = 340 + row * 35;
        fillRect(img, lx, ly, 54, 34, p.named("lavender"));
        frameRect(img, lx, ly, 54, 34, 1, p.named("blue_light"));
        const std::string name = legend[n]->sprite;
        // The crab map is copied at its own size and the enemy sheet cut to a single frame; every
        // other sprite is drawn at double size.
        if (name == "crab")
            blit(img, sprite(s, "crab"), lx + 3, ly + 1);
        else if (name == "enemyanim")
            blit(img, enemyFrame(s, false, 0), lx + 11, ly + 1, 2);
        else
            blit(img, sprite(s, name), lx + 11, ly + 1, 2);
        drawText(img, s.font, lx + 66, ly + 10, legend[n]->legend, plainStyle(paper, 2, ink, 0, 2));
    }
    return img;
}

Image failureScreen(const Sources& s) {
    const Palette& p = s.palette;
    Image img(640, 480);
    const int groundY = 400;
    // Two night stops make the top third of the sky flat before it warms toward dark red.
    ditherGradient(
        img, 0, 0, 640, groundY,
        {p.named("night"), p.named("night"), p.named("critter_dark"), p.named("red_dark")}, 2);
    fillRect(img, 0, groundY, 640, 80, p.named("stone_dark"));
    fillRect(img, 0, groundY, 640, 2, p.named("ink"));
    fillRect(img, 0, groundY + 2, 640, 4, p.named("stone"));

    TextStyle over = titleStyle(p, 9);
    const Rgb r = p.named("red"), R = p.named("red_dark");
    // Replaces titleStyle's colours with a white top row, then red and dark red, but keeps its
    // outline and shadow.
    over.rows = {p.named("white"), r, r, r, r, R, R};
    drawTextCentered(img, s.font, 320, 36, "GAME OVER", over);
    drawTextCentered(img, s.font, 320, 128, "ZESTREL GOT EATEN...",
                     plainStyle(p.named("lavender"), 2, p.named("ink"), 0, 2));

    // What is left of the hero, and the culprit licking its lips.
    blit(img, sprite(s, "bitten"), 150, groundY - 160, 10);
    blit(img, enemyFrame(s, false, 0), 390, groundY - 112, 7);
    // Crumbs between them.
    const Rgb crumb = p.named("fromz"), crumbShade = p.named("fromz_shade");
    // Fixed spots just above the ground line at 400; each crumb is 6x4 with a 2-pixel shade strip
    // under it.
    static const int crumbs[][2] = {{318, 392}, {336, 396}, {352, 390}, {300, 396}, {344, 384}};
    for (const auto& c : crumbs) {
        fillRect(img, c[0], c[1], 6, 4, crumb);
        fillRect(img, c[0], c[1] + 4, 6, 2, crumbShade);
    }

    drawTextCentered(img, s.font, 320, 430, "PRESS ANY KEY",
                     plainStyle(p.named("paper"), 3, p.named("ink"), 0, 3));
    return img;
}

} // namespace

std::map<std::string, Image> generateAll(const Sources& src) {
    std::map<std::string, Image> out;
    for (const PictureInfo& pic : catalogue()) {
        Image img;
        // Map pictures are the sprite named by the file's stem; painted ones are picked by exact
        // file name, and an entry matching none stays an empty image that fails the size check
        // below.
        if (pic.fromMap) {
            img = sprite(src, stem(pic.file));
        } else if (pic.file == "splash_complete.bmp") {
            img = splash(src, 800, 600);
        } else if (pic.file == "splash_640480.bmp") {
            img = splash(src, 640, 480);
        } else if (pic.file == "controlsbutton.bmp") {
            img = controlsButton(src);
        } else if (pic.file == "controls.bmp") {
            img = controlsScreen(src);
        } else if (pic.file == "failure.bmp") {
            img = failureScreen(src);
        }
        // For a map picture, the message names the sprite file that holds the wrong size.
        if (img.w != pic.w || img.h != pic.h)
            throw std::runtime_error(
                pic.file + " came out " + std::to_string(img.w) + "x" + std::to_string(img.h) +
                ", the game needs " + std::to_string(pic.w) + "x" + std::to_string(pic.h) +
                (pic.fromMap ? " (see sprites/" + stem(pic.file) + ".txt)" : ""));
        // Keyed by file name, so a name listed twice keeps the last image.
        out[pic.file] = img;
    }
    return out;
}

std::map<std::string, Image> generateIcons(const Sources& src) {
    // Whole-number scales keep the pixels square; 24 has none, so the hero
    // stands at its own size with a margin round it.
    static const struct {
        int size, scale;
    } sizes[] = {
        {16, 1}, {24, 1}, {32, 2}, {48, 3}, {64, 4}, {128, 8}, {256, 16},
    };
    const Image hero = heroFrame(src, 0, 0);
    std::map<std::string, Image> icons;
    for (const auto& s : sizes) {
        Image icon(s.size, s.size);
        // Centres the scaled hero: size 24 at scale 1 leaves (24-16)/2 = 4 pixels on each side,
        // and size 48 at scale 3 leaves none.
        const int margin = (s.size - 16 * s.scale) / 2;
        for (int y = 0; y < 16 * s.scale; ++y)
            for (int x = 0; x < 16 * s.scale; ++x)
                icon.set(margin + x, margin + y, hero.at(x / s.scale, y / s.scale));
        const std::string dim = std::to_string(s.size);
        icons[dim + "x" + dim + "/zestrel.png"] = icon;
    }
    return icons;
}

} // namespace pixelart
