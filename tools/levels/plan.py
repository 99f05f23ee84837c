#!/usr/bin/env python3
"""Searches for a replay that finishes a level, to save tuning one by hand.

    python3 tools/levels/plan.py data/levels/level03.lvl [waypoint ...] > tests/replays/level03.txt

The hero's physics is modelled here after src/player.cpp and src/enemies.cpp
(32-bit floats, one pixel step at a time), but only the game itself is the
judge: the replay test plays what this prints and must reach the goal.

A waypoint is "kind" or "kind:index" (key, door, shades, caflady, pierre,
milk, crab, goal) or "cell:COLUMN,ROW": the search reaches each in turn,
then the goal, touched with the hero at rest enough that nothing of its speed
or form carries into the next level. "--lives0" plays with no spare life.
"""
import heapq
import struct
import sys

NOTHING, WALL, SPIKE, SPRING, START, CAFLADY, KEY, GOAL, SHADES, PIERRE = range(10)
CRAB, DOOR, STALAG, IWALL, ENEMY, MARKER, HINT, MILK = range(10, 18)
NORMAL, RUBBER, FRENCH, SHADED = 0, 1, 3, 4
KIND_NAMES = {"key": KEY, "door": DOOR, "shades": SHADES, "caflady": CAFLADY,
              "pierre": PIERRE, "milk": MILK, "crab": CRAB, "goal": GOAL, "spring": SPRING}


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


ACCEL, GRAVITY, FRICTION, JUMP, MAX_FALL, MAX_SPEED = map(f32, (0.7, 0.3, 0.5, 3.0, 9.0, 5.0))
SPRING_SPEED = f32(-6.0)

BLOCK, GROUND, SOLID_GROUND, BLOCK_AS_WALL, BLOCK_AND_RECORD, RECORD, RECORD_INDEX, \
    DOOR_SIDE, DOOR_BELOW = range(9)
SIDEWAYS = [(WALL, BLOCK), (SPRING, BLOCK_AS_WALL), (CAFLADY, RECORD), (KEY, RECORD_INDEX),
            (GOAL, RECORD), (SHADES, RECORD_INDEX), (PIERRE, RECORD), (CRAB, RECORD),
            (DOOR, DOOR_SIDE), (IWALL, BLOCK)]
DOWNWARD = [(WALL, GROUND), (SPRING, BLOCK_AND_RECORD), (SPIKE, BLOCK_AND_RECORD),
            (CAFLADY, RECORD), (KEY, RECORD_INDEX), (GOAL, RECORD), (SHADES, RECORD_INDEX),
            (PIERRE, RECORD), (CRAB, RECORD), (DOOR, DOOR_BELOW), (IWALL, SOLID_GROUND)]
UPWARD = [(WALL, BLOCK), (CAFLADY, RECORD), (KEY, RECORD_INDEX), (GOAL, RECORD),
          (SHADES, RECORD_INDEX), (PIERRE, RECORD), (CRAB, RECORD), (IWALL, BLOCK),
          (STALAG, BLOCK_AND_RECORD)]


def load(path):
    words = open(path).read().split()
    width, height = int(words[0]), int(words[1])
    cols, rows = width // 16, height // 16
    cells = [int(w) for w in words[2:2 + cols * rows]]
    grid = [cells[c * rows:(c + 1) * rows] for c in range(cols)]
    objects = [[] for _ in range(18)]
    enemies = []
    for c in range(cols):
        for r in range(rows):
            kind = grid[c][r]
            if kind == ENEMY:
                enemies.append((c * 16, r * 16, 1))
                continue
            w, h = (48, 32) if kind == CRAB else (16, 16)
            objects[kind].append((c * 16, r * 16, w, h, (c, r)))
    return grid, objects, enemies


class World:
    """The unchanging lists, plus which removable objects are gone."""

    def __init__(self, objects, enemies):
        self.objects = objects
        self.enemies0 = enemies
        self.enemy_cache = [tuple(enemies)]
        self.start = objects[START][0][:2] if objects[START] else (0, 0)

    def enemies_at(self, frame):
        # Enemies only meet walls and markers, so their walk is fixed in advance.
        while len(self.enemy_cache) <= frame:
            moved = []
            for (x, y, d) in self.enemy_cache[-1]:
                x += d
                if x >= 32768 or x < 0:
                    x -= d
                    d = -d
                for kind in (MARKER, WALL):
                    for (rx, ry, w, h, _) in self.objects[kind]:
                        if rx < x + 16 and x < rx + w and ry < y + 16 and y < ry + h:
                            x -= d
                            d = -d
                moved.append((x, y, d))
            self.enemy_cache.append(tuple(moved))
        return self.enemy_cache[frame]


def overlaps(x, y, r):
    return r[0] < x + 16 and x < r[0] + r[2] and r[1] < y + 16 and y < r[1] + r[3]


class Hero:
    __slots__ = ("x", "y", "xv", "yv", "ground", "form", "keys", "lives", "gone", "dead_enemies",
                 "touched", "tindex", "won", "died")

    def key(self, timed):
        k = (self.x, self.y, self.xv, self.yv, self.ground, self.form, self.keys, self.gone,
             self.dead_enemies)
        return k + (timed,) if timed is not None else k

    def copy(self):
        h = Hero()
        for s in Hero.__slots__:
            setattr(h, s, getattr(self, s))
        return h


TAKEN = (KEY, DOOR, MILK)


def alive(world, hero, kind):
    if kind not in TAKEN or not hero.gone:
        return world.objects[kind]
    return [r for r in world.objects[kind] if (kind, r[4]) not in hero.gone]


def step(world, h, dx, dy, rules):
    h.x += dx
    h.y += dy
    for kind, action in rules:
        lst = alive(world, h, kind)
        hit = next((i for i, r in enumerate(lst) if overlaps(h.x, h.y, r)), -1)
        if action == GROUND and lst:
            h.ground = hit >= 0
        if hit < 0:
            continue
        locked = h.keys == 0
        if action in (BLOCK, GROUND):
            pass
        elif action == SOLID_GROUND:
            h.ground = True
        elif action == BLOCK_AS_WALL:
            h.touched = WALL
        elif action == BLOCK_AND_RECORD:
            h.touched = kind
        elif action == RECORD:
            h.touched = kind
            continue
        elif action == RECORD_INDEX:
            h.touched, h.tindex = kind, lst[hit][4]
            continue
        else:
            if not locked:
                h.touched, h.tindex = DOOR, lst[hit][4]
                continue
            if action == DOOR_BELOW:
                h.touched = WALL
                h.ground = True
        h.x -= dx
        h.y -= dy


def frame(world, hero, left, right, jump, number):
    """One frame; number is the frame's count from the level's arrival."""
    h = hero.copy()
    h.died = False
    if jump:
        if not h.ground:
            h.form = NORMAL
        else:
            h.yv = f32(JUMP * f32(-2.0)) if h.form == RUBBER else f32(-JUMP)
            h.ground = False
    if left:
        h.xv = f32(h.xv - ACCEL)
        if h.xv < -MAX_SPEED:
            h.xv = -MAX_SPEED
    if right:
        h.xv = f32(h.xv + ACCEL)
        if h.xv > MAX_SPEED:
            h.xv = MAX_SPEED
    h.touched, h.tindex = NOTHING, None
    if h.xv > FRICTION:
        h.xv = f32(h.xv - FRICTION)
    elif h.xv < -FRICTION:
        h.xv = f32(h.xv + FRICTION)
    else:
        h.xv = 0.0
    h.yv = f32(h.yv + GRAVITY)
    if h.yv > MAX_FALL:
        h.yv = MAX_FALL
    i = 0
    if h.xv > 0:
        while i < h.xv:
            step(world, h, 1, 0, SIDEWAYS)
            i += 1
    else:
        while i > h.xv:
            step(world, h, -1, 0, SIDEWAYS)
            i -= 1
    i = 0
    if h.yv > 0:
        while i < h.yv:
            step(world, h, 0, 1, DOWNWARD)
            if h.y > 480:
                h.died = True
                return h
            i += 1
    else:
        while i > h.yv:
            step(world, h, 0, -1, UPWARD)
            i -= 1
    # Enemies stand where the previous frame's drawing left them.
    for n, (ex, ey, _) in enumerate(world.enemies_at(number - 1)):
        if n in h.dead_enemies:
            continue
        if ex < h.x + 16 and h.x < ex + 16 and ey < h.y + 16 and h.y < ey + 16:
            if h.form == FRENCH:
                h.dead_enemies = h.dead_enemies | frozenset([n])
            else:
                h.died = True
                return h
    t = h.touched
    if t in (SPIKE, STALAG):
        h.died = True
        return h
    if t == SPRING:
        h.yv = SPRING_SPEED
    elif t == CAFLADY:
        h.form = RUBBER
    elif t == SHADES:
        h.form = SHADED
    elif t == PIERRE:
        h.form = FRENCH
    elif t == KEY:
        h.keys += 1
        h.gone = h.gone | frozenset([(KEY, h.tindex)])
    elif t == DOOR:
        h.keys -= 1
        h.gone = h.gone | frozenset([(DOOR, h.tindex)])
    elif t == CRAB:
        h.gone = h.gone | frozenset([(CRAB, "flipped")])
    elif t == GOAL:
        h.won = True
        return h
    if h.ground:
        h.yv = 0.0
    for r in alive(world, h, MILK):
        if overlaps(h.x, h.y, r):
            h.lives += 1
            h.gone = h.gone | frozenset([(MILK, r[4])])
            break
    return h


ACTIONS = [(l, r, j) for j in (False, True) for (l, r) in ((False, False), (False, True), (True, False))]


def reached(world, hero, target):
    kind, what = target
    if kind == "goal":
        # At the goal nothing may carry into the next level: no sideways speed
        # that one still frame does not stop, no rise, no form, no key.
        return hero.won and abs(hero.xv) <= 0.5 and hero.yv >= 0 and hero.form == NORMAL \
            and hero.keys == 0
    if kind == "cell":
        c, r = what
        return hero.x // 16 == c and hero.y // 16 == r and hero.ground
    if kind == "form":
        return hero.form == what
    return (kind, what) in hero.gone if what is not None else any(
        g[0] == kind for g in hero.gone) or (kind == CRAB and (CRAB, "flipped") in hero.gone)


def target_cells(world, target):
    kind, what = target
    if kind == "goal":
        return [r[4] for r in world.objects[GOAL]]
    if kind == "cell":
        return [what]
    if kind == "form":
        # Dropping a form can be done anywhere.
        if what == NORMAL:
            return []
        return [r[4] for r in world.objects[{RUBBER: CAFLADY, SHADED: SHADES, FRENCH: PIERRE}[what]]]
    if what is not None:
        return [what]
    return [r[4] for r in world.objects[kind]]


def search(world, hero, number, target, timed, limit):
    cells = target_cells(world, target)

    def h_cost(h):
        if not cells:
            return 0
        return min(abs(h.x - c * 16) + abs(h.y - r * 16) * 1.5 for c, r in cells) / 5.0

    counter = 0
    start = (hero, number, [])
    queue = [(h_cost(hero), 0, counter, start)]
    seen = set()
    expanded = 0
    while queue and expanded < limit:
        _, g, _, (h, n, path) = heapq.heappop(queue)
        expanded += 1
        if reached(world, h, target):
            return h, n, path
        for act in ACTIONS:
            nh = frame(world, h, act[0], act[1], act[2], n + 1)
            if nh.died or (nh.won and target[0] != "goal"):
                continue
            if nh.won and not reached(world, nh, target):
                continue
            k = (nh.x, nh.y, round(nh.xv * 10), round(nh.yv * 10), nh.ground, nh.form, nh.keys,
                 nh.gone, nh.dead_enemies, (n + 1) % timed if timed else None)
            if k in seen:
                continue
            seen.add(k)
            counter += 1
            # Changing keys costs a little, so the replay reads like a player's.
            cost = g + 1 + (0.5 if path and act[:2] != path[-1][:2] else 0) + (0.5 if act[2] else 0)
            heapq.heappush(queue, (cost + h_cost(nh) * 4, cost, counter,
                                   (nh, n + 1, path + [act])))
    return None


def parse_target(text, world):
    if text.startswith("cell:"):
        c, r = text[5:].split(",")
        return ("cell", (int(c), int(r)))
    if text.startswith("form:"):
        return ("form", {"normal": NORMAL, "rubber": RUBBER, "french": FRENCH,
                         "shaded": SHADED}[text[5:]])
    name, _, index = text.partition(":")
    kind = KIND_NAMES[name]
    if name == "goal":
        return ("goal", None)
    what = world.objects[kind][int(index)][4] if index else None
    return (kind, what)


def compress(path):
    lines = []
    for (l, r, j) in path:
        keys = "+".join(k for k, on in (("left", l), ("right", r), ("jump", j)) if on) or "wait"
        if j:
            lines.append([keys, 1])
        elif lines and lines[-1][0] == keys:
            lines[-1][1] += 1
        else:
            lines.append([keys, 1])
    # A jump line holds its keys on: fold the held frames after it in.
    out = []
    for keys, n in lines:
        if out and out[-1][0].endswith("jump") and out[-1][0].replace("+jump", "").replace(
                "jump", "wait") == keys:
            out[-1][1] += n
        else:
            out.append([keys, n])
    return "\n".join(f"{k} {n}" for k, n in out) + "\n"


def main(argv):
    lives0 = "--lives0" in argv
    args = [a for a in argv[1:] if a != "--lives0"]
    limit = 400000
    _, objects, enemies = load(args[0])
    world = World(objects, enemies)
    hero = Hero()
    hero.x, hero.y = world.start
    hero.xv = hero.yv = 0.0
    hero.ground = False
    hero.form = NORMAL
    hero.keys = 0
    hero.lives = 0 if lives0 else 10
    hero.gone = frozenset()
    hero.dead_enemies = frozenset()
    hero.won = False
    hero.died = False
    hero.touched = NOTHING
    hero.tindex = None
    timed = None
    if enemies:
        timed = 1
        for (x, y, d) in enemies:
            period = 1
            first = world.enemies_at(0)
            while period < 4000 and world.enemies_at(period) != first:
                period += 1
            timed = max(timed, period)
        # The whole pack repeats after the longest walk only if they share it.
        timed = None if timed >= 4000 else timed
    # Frame 1 is left still, so the previous level's last speed dies away.
    hero = frame(world, hero, False, False, False, 1 if args[0].endswith("01.lvl") else 2)
    number = 1 if args[0].endswith("01.lvl") else 2
    path = [(False, False, False)]
    targets = [parse_target(t, world) for t in args[1:]] + [("goal", None)]
    for target in targets:
        found = search(world, hero, number, target, timed, limit)
        if found is None:
            sys.stderr.write(f"no way found to {target} from x {hero.x}, y {hero.y}\n")
            sys.stdout.write(compress(path))
            return 1
        hero, number, more = found
        path += more
        sys.stderr.write(f"reached {target} at frame {len(path)}: x {hero.x}, y {hero.y}\n")
    sys.stdout.write(compress(path))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
