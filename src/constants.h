#ifndef ZESTREL_CONSTANTS_H
#define ZESTREL_CONSTANTS_H

// Tile kinds: what a cell of a level, or an object built from it, is.
const int NOTHING = 0;
const int WALL = 1;
const int SPIKE = 2;
const int SPRING = 3;
const int START = 4;
const int CAFLADY = 5;
const int KEY = 6;
const int GOAL = 7;
const int SHADES = 8;
const int PIERRE = 9;
const int CRAB = 10;
const int DOOR = 11;
const int STALAG = 12;
const int IWALL = 13;
const int ENEMY = 14;
const int MARKER = 15;
const int HINT = 16;
const int MILK = 17;
const int TYPES = 18;

// Cell size in pixels.
const int SNAP_X = 16;
const int SNAP_Y = 16;

const int PAD = 100;
// Width of the title screen's controls button.
const int BUTTON_WIDTH = 80;
// Milliseconds between two frames of an enemy's walk.
const int AN_LEN = 500;
const int FPS = 30;

#endif
