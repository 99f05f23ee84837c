/*
 * Converts Image to and from uncompressed 24-bit BMP bytes, encodes it as PNG through libpng, and
 * reads or writes whole files. The put and get helpers handle the BMP header as little-endian
 * fields at fixed offsets, and rowStride gives the padding of the bottom-up rows. encodePng
 * expands the pixels to RGBA and runs libpng inside pngWrite, whose setjmp catches library faults.
 * pngFault records the fault's message and pngAppend gathers the output in a vector, so encodePng
 * either returns the bytes or throws BmpError.
 */
#include "image.h"

#include <fstream>
#include <iterator>
#include <new>
#include <sstream>

#include <png.h>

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
    // Little-endian, lowest byte first: bytes 1 then 2 read as 0x0201; callers check the buffer
    // length before reading.
    return in[at] | (in[at + 1] << 8);
}

uint32_t get32(const std::vector<uint8_t>& in, size_t at) {
    return get16(in, at) | (get16(in, at + 2) << 16);
}

// The 14-byte file header plus the 40-byte info header; the pixel data follows right after them.
constexpr uint32_t kHeaderSize = 14 + 40;

// Three bytes per pixel rounded up to a multiple of 4: width 5 needs 15 bytes and is stored as 16,
// width 4 stays at 12.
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
    // The file size counts both headers and the padded pixel rows.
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
    // The last image row is written first, to match the positive height; each pixel is stored as
    // blue, green, red.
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
    // Offsets in the same layout encodeBmp writes: 10 the pixel offset, 14 the info size, 18 and
    // 22 width and height, 28 the bit depth, 30 the compression.
    const uint32_t offset = get32(in, 10);
    const uint32_t infoSize = get32(in, 14);
    // Larger info headers are accepted, since only fields that end by byte 34 are read.
    if (infoSize < 40) throw BmpError("unsupported BMP info header size");
    const int32_t w = static_cast<int32_t>(get32(in, 18));
    const int32_t h = static_cast<int32_t>(get32(in, 22));
    const uint32_t bpp = get16(in, 28);
    const uint32_t compression = get32(in, 30);
    if (bpp != 24) throw BmpError("only 24-bit BMPs are supported, got " + std::to_string(bpp));
    if (compression != 0) throw BmpError("only uncompressed (BI_RGB) BMPs are supported");
    if (w <= 0 || h <= 0) throw BmpError("only bottom-up BMPs with positive size are supported");
    const size_t stride = rowStride(w);
    // Requires the buffer to hold offset plus h padded rows, which is as far as the loop below
    // reads.
    if (offset < kHeaderSize || in.size() < offset + stride * h)
        throw BmpError("pixel data truncated");
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        // Image row y comes from file row h-1-y, which undoes the bottom-up order; the stored
        // blue, green, red bytes are swapped back.
        size_t row = offset + stride * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            size_t p = row + x * 3;
            img.at(x, y) = Rgb{in[p + 2], in[p + 1], in[p]};
        }
    }
    return img;
}

namespace {

// libpng reports a fault by calling this, which must not return.
[[noreturn]] void pngFault(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // Jumps back to the setjmp in pngWrite, which then returns false.
    png_longjmp(png, 1);
}

void pngAppend(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool grown = true;
    try {
        out->insert(out->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        grown = false;  // an exception must not unwind through libpng
    }
    // png_error runs only after the catch block has ended, so its longjmp crosses no active C++
    // handler.
    if (!grown) png_error(png, "out of memory");
}

void pngFlush(png_structp) {}

// Kept apart from anything with a destructor: a fault longjmps out of here.
bool pngWrite(png_structp png, png_infop info, const Image& img, std::vector<png_bytep>& rows) {
    // setjmp returns nonzero when pngFault jumps back here, which turns any library fault into
    // false.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.w), static_cast<png_uint_32>(img.h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Pinned rather than left to the library's defaults, which decide the committed icons' bytes.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_level(png, 9);
    png_set_rows(png, info, rows.data());
    // The row pointers point into encodePng's rgba buffer, which must outlive this call.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> encodePng(const Image& img) {
    if (img.w <= 0 || img.h <= 0) throw BmpError("cannot write an empty image");
    const size_t stride = static_cast<size_t>(img.w) * 4;
    std::vector<uint8_t> rgba;
    rgba.reserve(stride * img.h);
    for (const Rgb& c : img.px) {
        // The see-through colour becomes alpha 0 with zeroed colour bytes, so all such pixels
        // encode alike; every other pixel is opaque.
        const bool clear = c == kTransparent;
        rgba.insert(rgba.end(), {clear ? uint8_t(0) : c.r, clear ? uint8_t(0) : c.g,
                                 clear ? uint8_t(0) : c.b, clear ? uint8_t(0) : uint8_t(255)});
    }
    std::vector<png_bytep> rows(img.h);
    // Top-down row pointers into the RGBA buffer, 4*w bytes apart.
    for (int y = 0; y < img.h; ++y) rows[y] = rgba.data() + stride * y;

    std::vector<uint8_t> out;
    // Set beforehand so that a failure to create the structs, where no handler runs, still reports
    // a message.
    std::string fault = "out of memory";
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, pngFault, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr;
    if (ok) {
        png_set_write_fn(png, &out, pngAppend, pngFlush);
        ok = pngWrite(png, info, img, rows);
    }
    // Frees whichever structs were created, passing nullptr for any that were not.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok) throw BmpError("cannot encode PNG: " + fault);
    return out;
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error(path + ": cannot open");
    // Reads to the end of the file in binary mode, so the bytes pass through unchanged.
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
    // trunc drops any old content; the check after the write catches failures during writing
    // itself.
    if (!f) throw std::runtime_error(path + ": cannot write");
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error(path + ": write failed");
}

}  // namespace pixelart
