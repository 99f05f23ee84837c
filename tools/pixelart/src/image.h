// In-memory RGB images and the BMP format the game loads them from.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pixelart {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// The game treats exactly this colour as see-through.
constexpr Rgb kTransparent{0, 255, 255};

struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;

    Image() = default;
    Image(int width, int height, Rgb fill = kTransparent)
        : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Rgb& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    const Rgb& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    void set(int x, int y, Rgb c) {
        if (inside(x, y)) at(x, y) = c;
    }
    bool operator==(const Image& o) const { return w == o.w && h == o.h && px == o.px; }
};

struct BmpError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// 24-bit BI_RGB, bottom-up rows padded to 4 bytes: the plainest form SDL reads.
std::vector<uint8_t> encodeBmp(const Image& img);
// Reads back only that same form; anything else is a BmpError.
Image decodeBmp(const std::vector<uint8_t>& bytes);

// 8-bit RGBA PNG, the see-through colour fully transparent. Only IHDR, IDAT
// and IEND, so the bytes depend on the picture and the libpng/zlib build alone.
std::vector<uint8_t> encodePng(const Image& img);

std::vector<uint8_t> readFileBytes(const std::string& path);
std::string readFileText(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pixelart
