// The editor's pictures: the level as the game draws it, and what the game
// leaves unseen (invisible walls, starts, markers) made visible on top.
#ifndef ZESTREL_EDIT_VIEW_H
#define ZESTREL_EDIT_VIEW_H

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "levels.h"
#include "model.h"

// Where everything sits in the window.
struct editor_layout {
    int level_w; // the level itself, from the top-left corner
    int level_h;
    int panel_x;  // the palette and the level's facts, right of the level
    int status_y; // the status lines, below both
    int window_w;
    int window_h;
};
const int PANEL_W = 210;
const int ENTRY_H = 20;
const int LINE_H = 14;
const int STATUS_LINES = 6;
editor_layout layout_for(const level_state& state);

// The palette's names, by tile kind.
const char* kind_name(int kind);

// The background colour the game gives a level number, in the screen's format.
Uint32 background_colour(int number);

// The level's cells as the game draws them, its invisible walls shown and
// its enemies standing where they start: drawn by a Level of the game's
// loaded from the state's own file text, in memory.
class level_picture {
  public:
    level_picture() = default;
    ~level_picture();
    level_picture(const level_picture&) = delete;
    level_picture& operator=(const level_picture&) = delete;

    // Null when the level cannot be drawn; the picture stays the object's.
    SDL_Surface* draw(const level_state& state);
    // The last picture drawn, or null.
    SDL_Surface* current() const { return picture; }

  private:
    std::unique_ptr<Level> level;
    SDL_Surface* picture = nullptr;
};

// What the game draws nothing for, or hides, drawn over a cell at x, y.
class cell_marks {
  public:
    cell_marks();
    ~cell_marks();
    cell_marks(const cell_marks&) = delete;
    cell_marks& operator=(const cell_marks&) = delete;
    void draw(SDL_Surface* onto, int x, int y, int kind) const;

  private:
    SDL_Surface* hero = nullptr;
};

class text_writer {
  public:
    explicit text_writer(int size);
    ~text_writer();
    text_writer(const text_writer&) = delete;
    text_writer& operator=(const text_writer&) = delete;
    bool ok() const { return font != nullptr; }
    // Returns the width drawn.
    int draw(SDL_Surface* onto, int x, int y, const std::string& text, Uint8 r, Uint8 g,
             Uint8 b) const;
    // The width the text would take; 0 without a font.
    int width(const std::string& text) const;

  private:
    TTF_Font* font = nullptr;
};

// A line's width in pixels, as the font draws it.
using text_measure = std::function<int(const std::string&)>;

// The text in lines of at most width pixels, at most max_lines of them. A
// path too long keeps its end (the file's name) behind "...", a line too
// long goes on at the next one, and what the last line cannot hold ends in
// "...".
std::vector<std::string> fit_text(const std::string& text, int width, const text_measure& measure,
                                  size_t max_lines);

void fill_box(SDL_Surface* onto, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b);
void outline_box(SDL_Surface* onto, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b);
// A line width pixels thick from one point to another.
void draw_line(SDL_Surface* onto, int x0, int y0, int x1, int y1, int width, Uint8 r, Uint8 g,
               Uint8 b);

#endif
