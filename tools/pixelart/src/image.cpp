#include "image.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace pixelart {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

uint32_t get16(const std::vector<uint8_t>& in, size_t at) {
    return in[at] | (in[at + 1] << 8);
}

uint32_t get32(const std::vector<uint8_t>& in, size_t at) {
    return get16(in, at) | (get16(in, at + 2) << 16);
}

constexpr uint32_t kHeaderSize = 14 + 40;

size_t rowStride(int w) { return (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3); }

}  // namespace

std::vector<uint8_t> encodeBmp(const Image& img) {
    if (img.w <= 0 || img.h <= 0) throw BmpError("cannot write an empty image");
    const size_t stride = rowStride(img.w);
    const uint32_t dataSize = static_cast<uint32_t>(stride * img.h);
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + dataSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaderSize + dataSize);
    put32(out, 0);  // reserved
    put32(out, kHeaderSize);
    put32(out, 40);  // BITMAPINFOHEADER
    put32(out, static_cast<uint32_t>(img.w));
    put32(out, static_cast<uint32_t>(img.h));  // positive: bottom-up
    put16(out, 1);                             // planes
    put16(out, 24);
    put32(out, 0);  // BI_RGB
    put32(out, dataSize);
    put32(out, 2835);  // 72 dpi, only so viewers show a sane size
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = img.h - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < img.w; ++x) {
            const Rgb& c = img.at(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        while (out.size() - start < stride) out.push_back(0);
    }
    return out;
}

Image decodeBmp(const std::vector<uint8_t>& in) {
    if (in.size() < kHeaderSize) throw BmpError("file too short for a BMP header");
    if (in[0] != 'B' || in[1] != 'M') throw BmpError("missing BM signature");
    const uint32_t offset = get32(in, 10);
    const uint32_t infoSize = get32(in, 14);
    if (infoSize < 40) throw BmpError("unsupported BMP info header size");
    const int32_t w = static_cast<int32_t>(get32(in, 18));
    const int32_t h = static_cast<int32_t>(get32(in, 22));
    const uint32_t bpp = get16(in, 28);
    const uint32_t compression = get32(in, 30);
    if (bpp != 24) throw BmpError("only 24-bit BMPs are supported, got " + std::to_string(bpp));
    if (compression != 0) throw BmpError("only uncompressed (BI_RGB) BMPs are supported");
    if (w <= 0 || h <= 0) throw BmpError("only bottom-up BMPs with positive size are supported");
    const size_t stride = rowStride(w);
    if (offset < kHeaderSize || in.size() < offset + stride * h)
        throw BmpError("pixel data truncated");
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        size_t row = offset + stride * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            size_t p = row + x * 3;
            img.at(x, y) = Rgb{in[p + 2], in[p + 1], in[p]};
        }
    }
    return img;
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error(path + ": cannot open");
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::string readFileText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error(path + ": cannot open");
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error(path + ": cannot write");
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error(path + ": write failed");
}

}  // namespace pixelart
