// Small drawing kit for composing the big screens out of palette colours and sprites.
#pragma once
#include <string>
#include <vector>

#include "image.h"
#include "textart.h"

namespace pixelart {

void fillRect(Image& dst, int x, int y, int w, int h, Rgb c);
// Border of thickness t inside the rectangle.
void frameRect(Image& dst, int x, int y, int w, int h, int t, Rgb c);
// Raised box: ink outline, light top-left edge, dark bottom-right edge.
void bevelBox(Image& dst, int x, int y, int w, int h, Rgb ink, Rgb fill, Rgb light, Rgb dark);

Image crop(const Image& src, int x, int y, int w, int h);
// Copies non-transparent pixels, each as a scale x scale block.
void blit(Image& dst, const Image& src, int dx, int dy, int scale = 1, bool flipX = false);
// Paints a solid silhouette of src's opaque pixels (for outlines and shadows).
void blitSilhouette(Image& dst, const Image& src, int dx, int dy, int scale, Rgb c);

// Vertical gradient through the stops, ordered-dithered in cell x cell blocks
// so it stays inside the palette and keeps the chunky look.
void ditherGradient(Image& dst, int x, int y, int w, int h, const std::vector<Rgb>& stops, int cell);

// Deterministic sprinkle of small stars.
void starfield(Image& dst, int x, int y, int w, int h, int count, unsigned seed, Rgb bright, Rgb dim);

struct TextStyle {
    int sx = 1, sy = 1;        // pixel size of one font dot
    std::vector<Rgb> rows;     // ink per glyph row (1 entry = flat colour, 7 = banded)
    int border = 0;            // outline thickness around every dot
    Rgb outline{};
    int shadow = 0;            // drop-shadow offset, drawn in the outline colour
};

int textWidth(const std::string& text, int sx);
int textHeight(int sy);
void drawText(Image& dst, const Font& font, int x, int y, const std::string& text, const TextStyle& st);
// Horizontally centred on cx.
void drawTextCentered(Image& dst, const Font& font, int cx, int y, const std::string& text, const TextStyle& st);

}  // namespace pixelart
