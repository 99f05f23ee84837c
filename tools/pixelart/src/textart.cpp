/*
 * Turns the hand-edited text sources into data: a palette of one-character colour keys, pixel maps
 * drawn with those keys, and a 5x7 bitmap font. Every parser first runs the text through
 * splitLines, so CR endings and trailing blanks disappear while each kept line remembers its
 * 1-based source number. Blank lines and lines starting with '#' are dropped, and every problem is
 * thrown as a ParseError headed "file:line:". A Palette has to be parsed before parsePixmap, which
 * looks up each pixel character in it.
 */
#include "textart.h"

#include <cctype>
#include <sstream>

namespace pixelart {

namespace {

// Pairs the trimmed text with its 1-based source line, so errors still point at the right line
// after blank and comment lines are dropped.
struct Line {
    int number;
    std::string text;
};

// Splits into lines, drops CR and trailing spaces, keeps original line numbers.
std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> out;
    std::string cur;
    int n = 1;
    // Trims, records and advances n for every line, empty ones included, so the numbers stay in
    // step with the file.
    auto flush = [&] {
        while (!cur.empty() && (cur.back() == '\r' || cur.back() == ' ' || cur.back() == '\t'))
            cur.pop_back();
        out.push_back({n, cur});
        cur.clear();
        ++n;
    };
    for (char c : text) {
        if (c == '\n')
            flush();
        else
            cur += c;
    }
    // A last line without a newline is still kept, while text ending in '\n' adds no empty
    // trailing line.
    if (!cur.empty()) flush();
    return out;
}

// Only a '#' in the first column makes a comment; a row with a leading space before '#' is kept.
bool skippable(const std::string& s) { return s.empty() || s[0] == '#'; }

[[noreturn]] void fail(const std::string& file, int line, const std::string& msg) {
    throw ParseError(file + ":" + std::to_string(line) + ": " + msg);
}

// Printable characters are shown quoted and anything else as hex, so a tab reads "byte 0x9". The
// unsigned char cast keeps isprint defined for negative chars.
std::string describe(char c) {
    if (std::isprint(static_cast<unsigned char>(c))) return std::string("'") + c + "'";
    std::ostringstream ss;
    ss << "byte 0x" << std::hex << (static_cast<unsigned>(c) & 0xff);
    return ss.str();
}

}  // namespace

Palette Palette::parse(const std::string& text, const std::string& fileName) {
    Palette p;
    for (const Line& line : splitLines(text)) {
        if (skippable(line.text)) continue;
        std::istringstream in(line.text);
        std::string ch, name;
        int r, g, b;
        // Fields are split on whitespace, so a name cannot hold spaces, and a non-numeric
        // component fails here.
        if (!(in >> ch >> name >> r >> g >> b))
            fail(fileName, line.number, "expected \"<char> <name> <r> <g> <b>\"");
        std::string extra;
        // Catches anything left over, including a sixth number.
        if (in >> extra) fail(fileName, line.number, "unexpected text after colour: " + extra);
        if (ch.size() != 1) fail(fileName, line.number, "palette key must be one character: " + ch);
        const char c = ch[0];
        // A '#' key could never be drawn, because parsePixmap drops any row that begins with it.
        if (c == '#') fail(fileName, line.number, "'#' starts a comment and cannot be a colour");
        if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
            fail(fileName, line.number, "colour components must be 0..255");
        // Duplicate characters are checked before duplicate names, which decides the message when
        // a line repeats both.
        if (p.byChar_.count(c)) fail(fileName, line.number, "character " + describe(c) + " defined twice");
        if (p.byName_.count(name)) fail(fileName, line.number, "name '" + name + "' defined twice");
        const Rgb rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        // Name uniqueness allows only one "transparent" line, and it must hold kTransparent. Any
        // other name using that colour is refused, so kTransparent in a parsed image always means
        // see-through.
        if (name == "transparent") {
            if (rgb != kTransparent)
                fail(fileName, line.number, "transparent must be 0 255 255, the colour the game keys out");
            p.transparent_ = c;
        } else if (rgb == kTransparent) {
            fail(fileName, line.number, "'" + name + "' uses 0 255 255, which is reserved for transparency");
        }
        p.byChar_[c] = rgb;
        p.byName_[name] = c;
    }
    // transparent_ stays 0 until a "transparent" line is seen.
    if (!p.transparent_) throw ParseError(fileName + ": no 'transparent' entry");
    return p;
}

Rgb Palette::color(char c) const {
    auto it = byChar_.find(c);
    if (it == byChar_.end()) throw std::runtime_error("palette has no character " + describe(c));
    return it->second;
}

// Scans every entry linearly by colour value, not by key.
bool Palette::contains(Rgb c) const {
    for (const auto& kv : byChar_)
        if (kv.second == c) return true;
    return false;
}

// Two lookups, name to key and then key to colour; both maps are filled together, so the second
// one finds the key.
Rgb Palette::named(const std::string& name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) throw std::runtime_error("palette has no colour named '" + name + "'");
    return color(it->second);
}

// The width comes from the first drawable row. For "..k" followed by "..", the second row fails
// with "2 pixels wide, expected 3".
Image parsePixmap(const std::string& text, const std::string& fileName, const Palette& pal) {
    std::vector<Line> rows;
    for (const Line& line : splitLines(text))
        if (!skippable(line.text)) rows.push_back(line);
    if (rows.empty()) throw ParseError(fileName + ": no pixel rows");
    const int w = static_cast<int>(rows[0].text.size());
    Image img(w, static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
        const Line& row = rows[y];
        if (static_cast<int>(row.text.size()) != w)
            fail(fileName, row.number,
                 "row is " + std::to_string(row.text.size()) + " pixels wide, expected " +
                     std::to_string(w) + " like the first row");
        for (int x = 0; x < w; ++x) {
            const char c = row.text[x];
            if (!pal.has(c))
                fail(fileName, row.number,
                     "unknown palette character " + describe(c) + " at column " + std::to_string(x + 1));
            // y counts drawable rows, not source lines, so comment or blank lines between rows
            // leave no gap in the image.
            img.at(x, static_cast<int>(y)) = pal.color(c);
        }
    }
    return img;
}

Font Font::parse(const std::string& text, const std::string& fileName) {
    Font f;
    std::vector<Line> lines = splitLines(text);
    size_t i = 0;
    // i always sits on a glyph header or a skippable line. Blank and comment lines are allowed
    // only between glyphs: inside a glyph they fail the five-character row check.
    while (i < lines.size()) {
        const Line& head = lines[i];
        // Keep "[ ]" intact: trailing-space trimming never reaches inside the brackets.
        if (head.text.empty() || (head.text[0] == '#' && head.text != "[#]")) {
            ++i;
            continue;
        }
        // A header is exactly three characters, so "[A] " survives only because trailing spaces
        // were trimmed.
        if (head.text.size() != 3 || head.text[0] != '[' || head.text[2] != ']')
            fail(fileName, head.number, "expected a glyph header like [A]");
        const char c = head.text[1];
        if (f.glyphs_.count(c)) fail(fileName, head.number, "glyph " + describe(c) + " defined twice");
        std::vector<std::string> rows;
        for (int r = 0; r < kH; ++r) {
            ++i;
            // A glyph cut short by the end of the text is reported at its header line, because no
            // row line exists to point at.
            if (i >= lines.size()) fail(fileName, head.number, "glyph " + describe(c) + " has fewer than 7 rows");
            const Line& row = lines[i];
            if (row.text.size() != kW)
                fail(fileName, row.number, "glyph row must be 5 characters of 'X' or '.'");
            for (char p : row.text)
                if (p != 'X' && p != '.') fail(fileName, row.number, "glyph rows use only 'X' and '.'");
            rows.push_back(row.text);
        }
        f.glyphs_[c] = rows;
        ++i;
    }
    return f;
}

// Goes through unsigned char for a defined toupper; characters that are not letters come back
// unchanged.
char Font::fold(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Looks up the folded character, so 'a' reads the 'A' glyph. Rows are indexed by y first, then x.
bool Font::pixel(char c, int x, int y) const {
    auto it = glyphs_.find(fold(c));
    if (it == glyphs_.end()) throw std::runtime_error("font has no glyph " + describe(c));
    return it->second[y][x] == 'X';
}

// Characters come out in ascending char order, because glyphs_ is a std::map.
std::vector<char> Font::chars() const {
    std::vector<char> out;
    for (const auto& kv : glyphs_) out.push_back(kv.first);
    return out;
}

}  // namespace pixelart
