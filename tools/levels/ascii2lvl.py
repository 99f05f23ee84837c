#!/usr/bin/env python3
"""Turns a level drawn in text into a level file.

The drawing's first line is the level's name (one word); every further line
is one row of cells, top row first, one character per 16 x 16 cell.

    python3 tools/levels/ascii2lvl.py tools/levels/level01.txt > data/levels/level01.lvl
    python3 tools/levels/ascii2lvl.py --check tools/levels data/levels

Legend: . nothing, # wall, ^ spikes, s spring, @ start, c cafeteria lady,
k key, G goal, h shades, p Pierre, C crab (its 3 x 2 picture hangs from its
cell), D locked door, v stalactite, i invisible wall, e enemy, | marker (where
enemies turn), ? hint sign, m Power Milk.

--check converts every levelNN.txt drawing and fails when a level file in the
second folder differs, so a drawing is never changed without its level.
"""
import os
import sys

KINDS = {
    ".": 0,  # nothing
    "#": 1,  # wall
    "^": 2,  # spikes
    "s": 3,  # spring
    "@": 4,  # start
    "c": 5,  # cafeteria lady
    "k": 6,  # key
    "G": 7,  # goal
    "h": 8,  # shades
    "p": 9,  # Pierre
    "C": 10,  # crab
    "D": 11,  # door
    "v": 12,  # stalactite
    "i": 13,  # invisible wall
    "e": 14,  # enemy
    "|": 15,  # marker
    "?": 16,  # hint sign
    "m": 17,  # milk
}
CELL = 16


def convert(text):
    lines = text.rstrip("\n").split("\n")
    name, rows = lines[0].strip(), lines[1:]
    if not name or " " in name:
        raise ValueError("the first line must be the level's name, one word")
    width = len(rows[0])
    for number, row in enumerate(rows, start=2):
        if len(row) != width:
            raise ValueError(f"line {number} is {len(row)} cells wide, not {width}")
        for char in row:
            if char not in KINDS:
                raise ValueError(f"line {number}: unknown cell {char!r}")
    out = [str(width * CELL), str(len(rows) * CELL)]
    for column in range(width):
        out.append(" ".join(str(KINDS[row[column]]) for row in rows))
    out.append(name)
    return "\n".join(out) + "\n"


def check(drawings, levels):
    stale = 0
    names = sorted(n for n in os.listdir(drawings) if n.startswith("level") and n.endswith(".txt"))
    for name in names:
        with open(os.path.join(drawings, name)) as drawing:
            made = convert(drawing.read())
        shipped = os.path.join(levels, name[:-4] + ".lvl")
        if not os.path.exists(shipped) or open(shipped).read() != made:
            print(f"{shipped} is not what {name} draws")
            stale += 1
    if not names:
        print(f"no drawings in {drawings}")
        return 1
    return 1 if stale else 0


if __name__ == "__main__":
    if sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    with open(sys.argv[1]) as drawing:
        sys.stdout.write(convert(drawing.read()))
