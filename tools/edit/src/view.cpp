/*
 * Lays out and draws the editor's screen. fit_text squeezes a message into a pixel width in three
 * passes. It first shortens path words from their front, then wraps by words, and last cuts the
 * final allowed line at its end. layout_for puts the level at the top left, the panel to its right
 * and the status lines below, each at a minimum size. level_picture draws a level_state through
 * the game's own Level onto an offscreen surface; cell_marks, text_writer and the box and line
 * helpers draw over it.
 */
#include "view.h"

#include <algorithm>
#include <cstdlib>

#include "checkpoint.h"
#include "files.h"
#include "session.h"
#include "shell.h"
#include "utils.h"

namespace {

// The palette and the facts below it, at the least.
const int PANEL_H = TYPES * ENTRY_H + 6 * LINE_H + 16;
// Room for the status lines however narrow the level.
const int MIN_VIEW_W = 420;

const std::string ELLIPSIS = "...";

// Joins words [from, to) with single spaces; the result is empty when from >= to.
std::string joined(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string line;
    for (size_t i = from; i < to; ++i) {
        line += (i > from ? " " : "") + words[i];
    }
    return line;
}

// Not inside a character of several bytes.
size_t character_start(const std::string& text, size_t at) {
    // A UTF-8 continuation byte has top bits 10 (0x80 under mask 0xC0); at moves forward to the
    // next lead byte.
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        ++at;
    }
    return at;
}

// The word's end behind "...", as much of it as fits between before and
// after, but never less than its last keep bytes (all of them when even
// those do not fit).
std::string keep_end(const std::string& before, const std::string& word, const std::string& after,
                     size_t keep, int width, const text_measure& measure) {
    // most is how many front bytes may go: a 20-byte word keeping 8 can lose at most 12.
    const size_t most = word.size() > keep ? word.size() - keep : 0;
    if (most == 0) {
        return word;
    }
    const auto shortened = [&](size_t cut) {
        return ELLIPSIS + word.substr(character_start(word, cut));
    };
    // The fewest bytes cut that fit: the width only shrinks as more is cut.
    size_t low = 1;
    size_t high = most;
    // This is a binary search on the number of bytes cut. low ends at the smallest cut whose line
    // fits, or at most when none does.
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (measure(before + shortened(middle) + after) <= width) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    size_t cut = std::min(low, most);
    // A path reads best cut just before one of its folders.
    const size_t slash = word.find('/', cut);
    if (slash != std::string::npos && slash <= most) {
        cut = slash;
    }
    return shortened(cut);
}

// The longest start of the line that fits with "..." after it.
std::string cut_end(const std::string& line, int width, const text_measure& measure) {
    size_t low = 0;
    size_t high = line.size();
    while (low < high) {
        // Taking the upper middle lets low = middle always make progress. low ends at the longest
        // fitting start, or 0 if even "..." alone is too wide.
        const size_t middle = (low + high + 1) / 2;
        if (measure(line.substr(0, middle) + ELLIPSIS) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    size_t end = low;
    // Steps back off continuation bytes so that no character is split, then drops trailing spaces
    // so that "..." follows a word.
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
        --end;
    }
    while (end > 0 && line[end - 1] == ' ') {
        --end;
    }
    return line.substr(0, end) + ELLIPSIS;
}

} // namespace

std::vector<std::string> fit_text(const std::string& text, int width, const text_measure& measure,
                                  size_t max_lines) {
    if (max_lines == 0) {
        return {};
    }
    // Text that fits is returned whole as one line.
    if (measure(text) <= width) {
        return {text};
    }
    std::vector<std::string> words;
    size_t from = 0;
    // Splits at each single space; two spaces in a row give an empty word.
    for (size_t space = text.find(' '); space != std::string::npos; space = text.find(' ', from)) {
        words.push_back(text.substr(from, space - from));
        from = space + 1;
    }
    words.push_back(text.substr(from));

    // Paths first, the longest first: each keeps its file's name.
    std::vector<bool> shortened(words.size(), false);
    // Each pass shortens one path word, the longest not yet tried, and each word at most once,
    // until the line fits or no path words are left.
    while (measure(joined(words, 0, words.size())) > width) {
        size_t longest = words.size();
        for (size_t i = 0; i < words.size(); ++i) {
            const bool path = words[i].find('/') != std::string::npos;
            if (path && !shortened[i] &&
                (longest == words.size() || words[i].size() > words[longest].size())) {
                longest = i;
            }
        }
        if (longest == words.size()) {
            break;
        }
        const std::string& word = words[longest];
        // The search starts before the last byte so that a trailing slash is not taken.
        // "a/b/c.lvl" finds the slash at 3, giving keep 6, so "/c.lvl" stays.
        const size_t slash = word.rfind('/', word.size() > 1 ? word.size() - 2 : 0);
        const size_t keep = slash == std::string::npos ? word.size() : word.size() - slash;
        const std::string before = joined(words, 0, longest) + (longest > 0 ? " " : "");
        const std::string after =
            (longest + 1 < words.size() ? " " : "") + joined(words, longest + 1, words.size());
        const std::string short_word = keep_end(before, word, after, keep, width, measure);
        // The word is replaced only when keep_end made it shorter.
        if (short_word.size() < word.size()) {
            words[longest] = short_word;
        }
        shortened[longest] = true;
    }
    const std::string whole = joined(words, 0, words.size());
    if (measure(whole) <= width) {
        return {whole};
    }

    // Then line by line, a word too long for a line of its own keeping its end.
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < words.size(); ++i) {
        // When the next line would be the last allowed, it takes all the remaining words.
        if (lines.size() + 1 == max_lines) {
            // The last line takes the rest, cut where it must be.
            const std::string rest =
                current + (current.empty() ? "" : " ") + joined(words, i, words.size());
            lines.push_back(measure(rest) <= width ? rest : cut_end(rest, width, measure));
            return lines;
        }
        const std::string& word = words[i];
        const std::string longer = current.empty() ? word : current + " " + word;
        if (measure(longer) <= width) {
            current = longer;
            continue;
        }
        if (!current.empty()) {
            lines.push_back(current);
        }
        // A word too wide for a line of its own keeps as much of its end as fits, behind "...".
        current = measure(word) <= width ? word : keep_end("", word, "", 1, width, measure);
    }
    if (!current.empty()) {
        lines.push_back(current);
    }
    return lines;
}

editor_layout layout_for(const level_state& state) {
    editor_layout l;
    l.level_w = state.columns * SNAP_X;
    l.level_h = state.rows * SNAP_Y;
    // The panel sits right of the level, but never left of MIN_VIEW_W. The status lines sit below
    // the level or the panel, whichever is taller.
    l.panel_x = std::max(l.level_w, MIN_VIEW_W);
    l.status_y = std::max(l.level_h, PANEL_H);
    l.window_w = l.panel_x + PANEL_W;
    l.window_h = l.status_y + STATUS_LINES * LINE_H + 6;
    return l;
}

const char* kind_name(int kind) {
    return kind >= 0 && kind < TYPES ? KINDS[kind].name : "?";
}

Uint32 background_colour(int number) {
    const shell_state colours;
    // ((n % 5) + 5) % 5 keeps the index in 0 to 4 even for negative numbers: -1 gives 4.
    return colours.bg_colours[((number % 5) + 5) % 5];
}

level_picture::~level_picture() {
    SDL_FreeSurface(picture);
}

SDL_Surface* level_picture::draw(const level_state& state) {
    if (screen == nullptr) {
        return nullptr;
    }
    quiet_output quiet;
    // One Level is made on the first draw and reused; each draw loads it again from the state's
    // text.
    if (!level) {
        level.reset(new Level("levels/view.lvl", screen));
    }
    level->set_number(state.number);
    level->save_progress(false);
    if (!level->load_text(level_text(state))) {
        return nullptr;
    }
    const int w = state.columns * SNAP_X;
    const int h = state.rows * SNAP_Y;
    // The surface is made again only when the size or the colour depth changes.
    if (picture == nullptr || picture->w != w || picture->h != h ||
        picture->format->BitsPerPixel != screen->format->BitsPerPixel) {
        SDL_FreeSurface(picture);
        // In the window's format, so that the game's raw colours mean the same.
        picture = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, screen->format->BitsPerPixel,
                                       screen->format->Rmask, screen->format->Gmask,
                                       screen->format->Bmask, 0);
        if (picture == nullptr) {
            return nullptr;
        }
    }
    SDL_FillRect(picture, nullptr, background_colour(state.number));
    level->reveal();
    level->set_target(picture);
    // The level's drawing without its enemies' step: they stand at home.
    std::vector<enemy*> walkers;
    // Swapping the list out lets display() draw the level without its enemies. Each enemy is then
    // drawn onto the picture, and the second swap gives the list back to the Level.
    walkers.swap(level->data_enemies());
    level->display();
    for (enemy* e : walkers) {
        e->display(picture);
    }
    walkers.swap(level->data_enemies());
    // The target goes back to the screen, so the Level does not keep drawing into the picture.
    level->set_target(screen);
    return picture;
}

cell_marks::cell_marks() {
    hero = load_image(data_file("images/zestrel.bmp"));
}

cell_marks::~cell_marks() {
    SDL_FreeSurface(hero);
}

void cell_marks::draw(SDL_Surface* onto, int x, int y, int kind) const {
    switch (kind) {
    case START: {
        // The hero standing, as the game puts it there.
        SDL_Rect standing = {0, 0, SNAP_X, SNAP_Y};
        apply_surface(x, y, hero, onto, &standing);
        outline_box(onto, x, y, SNAP_X, SNAP_Y, 0, 200, 0);
        break;
    }
    case MARKER:
        fill_box(onto, x + 5, y + 5, 6, 6, 255, 0, 0);
        break;
    case ENEMY:
        outline_box(onto, x, y, SNAP_X, SNAP_Y, 255, 140, 0);
        break;
    case IWALL:
        outline_box(onto, x + 1, y + 1, SNAP_X - 2, SNAP_Y - 2, 0, 120, 255);
        break;
    // Other kinds get no mark of their own.
    default:
        break;
    }
}

text_writer::text_writer(int size) {
    const std::string path = data_file(FONT_FILE);
    font = TTF_OpenFont(path.c_str(), size);
    if (font == nullptr) {
        say(path + ": the font cannot be loaded (" + TTF_GetError() + "); no text is shown.\n");
    }
}

text_writer::~text_writer() {
    if (font != nullptr) {
        TTF_CloseFont(font);
    }
}

// Returns the drawn width so that a caller can place the next text. It returns 0 when there is no
// font, the text is empty or rendering fails.
int text_writer::draw(SDL_Surface* onto, int x, int y, const std::string& text, Uint8 r, Uint8 g,
                      Uint8 b) const {
    if (font == nullptr || text.empty()) {
        return 0;
    }
    SDL_Color colour = {r, g, b, 0};
    SDL_Surface* rendered = TTF_RenderText_Blended(font, text.c_str(), colour);
    if (rendered == nullptr) {
        return 0;
    }
    const int w = rendered->w;
    apply_surface(x, y, rendered, onto, nullptr);
    SDL_FreeSurface(rendered);
    return w;
}

int text_writer::width(const std::string& text) const {
    int w = 0;
    int h = 0;
    // A missing font, empty text or a sizing error all give width 0.
    if (font == nullptr || text.empty() || TTF_SizeText(font, text.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

void fill_box(SDL_Surface* onto, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    // An empty or negative size draws nothing.
    if (w <= 0 || h <= 0) {
        return;
    }
    SDL_Rect box = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                    static_cast<Uint16>(h)};
    SDL_FillRect(onto, &box, SDL_MapRGB(onto->format, r, g, b));
}

void outline_box(SDL_Surface* onto, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    // Four one-pixel edges are drawn; they overlap at the corners.
    fill_box(onto, x, y, w, 1, r, g, b);
    fill_box(onto, x, y + h - 1, w, 1, r, g, b);
    fill_box(onto, x, y, 1, h, r, g, b);
    fill_box(onto, x + w - 1, y, 1, h, r, g, b);
}

void draw_line(SDL_Surface* onto, int x0, int y0, int x1, int y1, int width, Uint8 r, Uint8 g,
               Uint8 b) {
    // steps is the longer axis span, and one square is drawn per step so the line has no gaps.
    // From (0,0) to (10,3) that is 11 squares, the i-th at y = 3*i/10 rounded down; steps 0 draws
    // one square at the start.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        const int x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
        const int y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
        fill_box(onto, x - width / 2, y - width / 2, width, width, r, g, b);
    }
}
