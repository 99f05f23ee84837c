// Parsers for the hand-edited text sources: palette, pixel maps, bitmap font.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "image.h"

namespace pixelart {

// Every message starts with "file:line:" so an artist can jump straight to it.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Palette {
public:
    // Lines: "<char> <name> <r> <g> <b>"; blank lines and lines starting with '#' are skipped.
    static Palette parse(const std::string& text, const std::string& fileName);

    bool has(char c) const { return byChar_.count(c) != 0; }
    Rgb color(char c) const;
    // Screens are composed from named entries so they stay in the shared palette.
    Rgb named(const std::string& name) const;
    char transparentChar() const { return transparent_; }
    size_t size() const { return byChar_.size(); }
    bool contains(Rgb c) const;

private:
    std::map<char, Rgb> byChar_;
    std::map<std::string, char> byName_;
    char transparent_ = 0;
};

// One row of characters per pixel row. Blank lines and '#' lines are skipped.
Image parsePixmap(const std::string& text, const std::string& fileName, const Palette& pal);

class Font {
public:
    static constexpr int kW = 5, kH = 7;
    // Glyphs are a "[c]" header line followed by 7 rows of 5 'X' or '.' characters.
    static Font parse(const std::string& text, const std::string& fileName);

    bool has(char c) const { return glyphs_.count(c) != 0; }
    bool pixel(char c, int x, int y) const;
    // Lower case is drawn with the upper-case glyphs.
    static char fold(char c);
    std::vector<char> chars() const;

private:
    std::map<char, std::vector<std::string>> glyphs_;
};

}  // namespace pixelart
