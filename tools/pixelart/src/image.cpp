#include "image.h"

#include <algorithm>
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

namespace {

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xff);
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putBig32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        out.push_back(last ? 1 : 0);
        put16(out, static_cast<uint32_t>(n));
        put16(out, static_cast<uint32_t>(~n & 0xffff));
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(out, (b << 16) | a);
    return out;
}

}  // namespace

std::vector<uint8_t> encodePng(const Image& img) {
    if (img.w <= 0 || img.h <= 0) throw BmpError("cannot write an empty image");
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    putBig32(header, static_cast<uint32_t>(img.w));
    putBig32(header, static_cast<uint32_t>(img.h));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    chunk(out, "IHDR", header);
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(img.h) * (img.w * 4 + 1));
    for (int y = 0; y < img.h; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < img.w; ++x) {
            const Rgb c = img.at(x, y);
            const bool clear = c == kTransparent;
            raw.insert(raw.end(), {clear ? uint8_t(0) : c.r, clear ? uint8_t(0) : c.g,
                                   clear ? uint8_t(0) : c.b, clear ? uint8_t(0) : uint8_t(255)});
        }
    }
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", {});
    return out;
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
