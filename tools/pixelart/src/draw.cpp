/*
 * Raster drawing primitives over Image: filled, framed and bevelled boxes, cropping, scaled sprite
 * copies, a dithered vertical gradient, a seeded star sprinkle and bitmap text. Boxes, sprite
 * copies and text all come down to fillRect, which clips to the image, so callers may draw partly
 * off the edge. Gradient and star pixels go through Image::set, which drops points outside. Text
 * is laid out by forEachDot, and drawText calls it up to three times so shadow, outline and glyph
 * ink stack in that order.
 */
#include "draw.h"

#include <algorithm>
#include <functional>

namespace pixelart {

void fillRect(Image& dst, int x, int y, int w, int h, Rgb c) {
    // Clamps the loop ranges to the image instead of testing each pixel; a zero or negative w or h
    // draws nothing.
    for (int j = std::max(0, y); j < std::min(dst.h, y + h); ++j)
        for (int i = std::max(0, x); i < std::min(dst.w, x + w); ++i) dst.at(i, j) = c;
}

void frameRect(Image& dst, int x, int y, int w, int h, int t, Rgb c) {
    // The four strips overlap at the corners; a t of half of w or h or more fills the whole box.
    fillRect(dst, x, y, w, t, c);
    fillRect(dst, x, y + h - t, w, t, c);
    fillRect(dst, x, y, t, h, c);
    fillRect(dst, x + w - t, y, t, h, c);
}

void bevelBox(Image& dst, int x, int y, int w, int h, Rgb ink, Rgb fill, Rgb light, Rgb dark) {
    fillRect(dst, x, y, w, h, fill);
    // The strips are inset by one so the ink frame drawn last covers the outer ring; the dark
    // strips follow the light ones and win where they cross, at the top-right and bottom-left
    // corners.
    fillRect(dst, x + 1, y + 1, w - 2, 2, light);
    fillRect(dst, x + 1, y + 1, 2, h - 2, light);
    fillRect(dst, x + 1, y + h - 3, w - 2, 2, dark);
    fillRect(dst, x + w - 3, y + 1, 2, h - 2, dark);
    frameRect(dst, x, y, w, h, 1, ink);
}

Image crop(const Image& src, int x, int y, int w, int h) {
    Image out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.at(i, j) = src.at(x + i, y + j);
    return out;
}

void blit(Image& dst, const Image& src, int dx, int dy, int scale, bool flipX) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            // With flipX the source is read right to left while destination cells stay in order,
            // which mirrors the sprite inside its own box.
            const Rgb c = src.at(flipX ? src.w - 1 - x : x, y);
            if (c == kTransparent) continue;
            fillRect(dst, dx + x * scale, dy + y * scale, scale, scale, c);
        }
}

void blitSilhouette(Image& dst, const Image& src, int dx, int dy, int scale, Rgb c) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x)
            if (src.at(x, y) != kTransparent) fillRect(dst, dx + x * scale, dy + y * scale, scale, scale, c);
}

void ditherGradient(Image& dst, int x, int y, int w, int h, const std::vector<Rgb>& stops, int cell) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const int bands = static_cast<int>(stops.size()) - 1;
    for (int j = 0; j < h; ++j) {
        // Position along the gradient in 1/16ths of a band.
        const int pos = bands <= 0 ? 0 : (j * bands * 16) / std::max(1, h - 1);
        // The clamp keeps the last row, where pos equals bands*16, in the final band with frac 16,
        // so it indexes no stop past the end.
        const int band = std::min(pos / 16, std::max(0, bands - 1));
        const int frac = pos - band * 16;
        for (int i = 0; i < w; ++i) {
            const int t = bayer[(j / cell) % 4][(i / cell) % 4];
            // A cell takes the next stop when frac exceeds its threshold (0..15), so frac f paints
            // f of every 16 cells of a 4x4 block with it; with a single stop the whole area is
            // that colour.
            const Rgb c = bands <= 0 ? stops[0] : (frac > t ? stops[band + 1] : stops[band]);
            dst.set(x + i, y + j, c);
        }
    }
}

void starfield(Image& dst, int x, int y, int w, int h, int count, unsigned seed, Rgb bright, Rgb dim) {
    unsigned s = seed;
    auto next = [&s] {
        // Linear congruential step with unsigned wraparound, so a given seed always yields the
        // same stars; the result is bits 8 to 31 of the state.
        s = s * 1103515245u + 12345u;
        return (s >> 8) & 0xffffff;
    };
    for (int n = 0; n < count; ++n) {
        const int sx = x + static_cast<int>(next() % static_cast<unsigned>(w));
        const int sy = y + static_cast<int>(next() % static_cast<unsigned>(h));
        // Kind 0, one in six, draws a cross; 1 and 2 draw dim 2x2 squares and 3 to 5 bright ones.
        const unsigned kind = next() % 6;
        if (kind == 0) {  // a little twinkle cross
            dst.set(sx, sy, bright);
            dst.set(sx - 1, sy, dim);
            dst.set(sx + 1, sy, dim);
            dst.set(sx, sy - 1, dim);
            dst.set(sx, sy + 1, dim);
        } else {
            fillRect(dst, sx, sy, 2, 2, kind < 3 ? dim : bright);
        }
    }
}

int textWidth(const std::string& text, int sx) {
    if (text.empty()) return 0;
    // Each glyph advances kW+1 dots and the trailing gap is dropped, so a one-letter string is
    // kW*sx wide.
    return static_cast<int>(text.size()) * (Font::kW + 1) * sx - sx;
}

int textHeight(int sy) { return Font::kH * sy; }

static void forEachDot(const Font& font, int x, int y, const std::string& text, const TextStyle& st,
                       const std::function<void(int, int, int)>& fn) {
    for (size_t n = 0; n < text.size(); ++n) {
        // Glyph origins step exactly as textWidth counts; fn receives the top-left of each lit dot
        // and its glyph row.
        const int gx = x + static_cast<int>(n) * (Font::kW + 1) * st.sx;
        for (int row = 0; row < Font::kH; ++row)
            for (int col = 0; col < Font::kW; ++col)
                if (font.pixel(text[n], col, row)) fn(gx + col * st.sx, y + row * st.sy, row);
    }
}

void drawText(Image& dst, const Font& font, int x, int y, const std::string& text, const TextStyle& st) {
    const int b = st.border;
    if (st.shadow > 0)
        forEachDot(font, x + st.shadow, y + st.shadow, text, st, [&](int px, int py, int) {
            // Each dot grows by b on every side, which merges neighbouring dots into one outline.
            fillRect(dst, px - b, py - b, st.sx + 2 * b, st.sy + 2 * b, st.outline);
        });
    if (b > 0)
        forEachDot(font, x, y, text, st, [&](int px, int py, int) {
            fillRect(dst, px - b, py - b, st.sx + 2 * b, st.sy + 2 * b, st.outline);
        });
    forEachDot(font, x, y, text, st, [&](int px, int py, int row) {
        // A single entry colours every row; otherwise the glyph row picks its entry, wrapping if
        // fewer entries than rows are given.
        const Rgb c = st.rows.size() == 1 ? st.rows[0] : st.rows[static_cast<size_t>(row) % st.rows.size()];
        fillRect(dst, px, py, st.sx, st.sy, c);
    });
}

void drawTextCentered(Image& dst, const Font& font, int cx, int y, const std::string& text, const TextStyle& st) {
    // Integer halving makes cx the middle pixel of an odd width and the first pixel of the right
    // half of an even one.
    drawText(dst, font, cx - textWidth(text, st.sx) / 2, y, text, st);
}

}  // namespace pixelart
