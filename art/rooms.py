"""The rooms of the game's catalog, the views behind their openings and their score panels.

Rooms are drawn in design units with y up (the game's own space) and flipped to image rows only
when written (row = 800 - y). The openings are the catalog's (each room's row holds the holes its
picture leaves, which its decision tests), left transparent exactly there, so the view image the
room lays under it (z-order 0, placed at the row's centre) shows through. The fixtures stand where
the rooms' decisions (levels/RoomCheck.cpp) slide a failed throw to.
"""
import math

import numpy as np

import gamedata

from svg import (Doc, INK, FONT_DISPLAY, FONT_NUMBERS, circle, ellipse, f2, group, line, path, poly,
                 rect, text)

W, H = 480, 800

# Views behind the openings: size (px), and the centre (design) where the room's row places it.
VIEW_SIZES = {1: (320, 250), 2: (200, 280), 3: (110, 140)}
gamedata.check_drawn("view size", VIEW_SIZES, gamedata.LEVELS)
VIEWS = {lv: dict(size=VIEW_SIZES[lv], centre=gamedata.outside_centre(lv)) for lv in gamedata.LEVELS}

# The openings (design units, x0, y0, x1, y1) that must stay transparent, from the rooms' rows.
HOLES = {lv: gamedata.openings(lv) for lv in gamedata.LEVELS}


def Y(y):
    return H - y


def P(points):
    """Design points -> image points."""
    return [(x, Y(y)) for x, y in points]


def dpoly(points, **kw):
    return poly(P(points), **kw)


def drect(x0, y0, x1, y1, rx=0, **kw):
    return rect(x0, Y(y1), x1 - x0, y1 - y0, rx, **kw)


def holes_path(holes):
    """Even-odd path: the whole screen minus the openings."""
    d = f"M0,0 H{W} V{H} H0 Z"
    for x0, y0, x1, y1 in holes:
        d += f" M{f2(x0)},{f2(Y(y1))} H{f2(x1)} V{f2(Y(y0))} H{f2(x0)} Z"
    return d


def homography(quad):
    """3x3 matrix mapping the unit square (u, v) to the image quad [p00, p10, p11, p01]."""
    src = [(0, 0), (1, 0), (1, 1), (0, 1)]
    a, b = [], []
    for (u, v), (x, y) in zip(src, quad):
        a.append([u, v, 1, 0, 0, 0, -u * x, -v * x]); b.append(x)
        a.append([0, 0, 0, u, v, 1, -u * y, -v * y]); b.append(y)
    h = np.linalg.solve(np.array(a, float), np.array(b, float))
    return np.append(h, 1.0).reshape(3, 3)


def hmap(m, u, v):
    x, y, w = m @ np.array([u, v, 1.0])
    return float(x / w), float(y / w)


def floor_grid(quad, nu, nv, col_a, col_b, line_col=None, checker=True):
    """Perspective tiles on a floor quad given in design points [back-left, back-right,
    front-right, front-left]."""
    m = homography(P(quad))
    out = []
    for j in range(nv):
        for i in range(nu):
            c = col_a if (not checker or (i + j) % 2 == 0) else col_b
            pts = [hmap(m, i / nu, j / nv), hmap(m, (i + 1) / nu, j / nv),
                   hmap(m, (i + 1) / nu, (j + 1) / nv), hmap(m, i / nu, (j + 1) / nv)]
            kw = dict(fill=c)
            if line_col:
                kw.update(stroke=line_col, stroke_width=1.2)
            out.append(poly(pts, **kw))
    return "".join(out)


def planks(quad, n, col, dark, seed):
    """Wooden floor boards running toward the back wall, with staggered joints."""
    m = homography(P(quad))
    out = [poly([hmap(m, 0, 0), hmap(m, 1, 0), hmap(m, 1, 1), hmap(m, 0, 1)], fill=col)]
    rng = np.random.default_rng(seed)
    for i in range(1, n):
        out.append(line(*hmap(m, i / n, 0), *hmap(m, i / n, 1), stroke=dark, stroke_width=1.6))
    for i in range(n):
        for k in range(4):
            v = (k + rng.uniform(0.1, 0.9)) / 4
            a, b = hmap(m, i / n, v), hmap(m, (i + 1) / n, v)
            out.append(line(*a, *b, stroke=dark, stroke_width=1.2, opacity="0.7"))
        shade = rng.uniform(-0.06, 0.06)
        pts = [hmap(m, i / n, 0), hmap(m, (i + 1) / n, 0), hmap(m, (i + 1) / n, 1), hmap(m, i / n, 1)]
        out.append(poly(pts, fill="#ffffff" if shade > 0 else "#000000", opacity=f2(abs(shade))))
    return "".join(out)


# ----------------------------------------------------------------------------------------------
# views behind the openings (each image's own pixels, y down)


def view1():
    """Garden seen through the double door: sky, hills, a hedge, a tree and flowers."""
    w, h = VIEWS[1]["size"]
    d = Doc(w, h)
    sky = d.lin([(0, "#5fb3ee"), (0.7, "#bfe6ff"), (1, "#e9f7ff")])
    o = [rect(0, 0, w, h, fill=sky)]
    o += _clouds(d, [(60, 40, 1.0), (230, 26, 0.8), (160, 70, 0.6)])
    o.append(path(f"M0,150 Q80,100 170,135 T{w},120 V{h} H0 Z", fill="#8fd16a"))
    o.append(path(f"M0,170 Q100,140 200,165 T{w},158 V{h} H0 Z", fill="#6cbf4e"))
    # fence
    for x in range(6, w, 22):
        o.append(path(f"M{x},200 V160 l6,-8 l6,8 V200 Z", fill="#fff8ec", stroke="#c9b79a", stroke_width=1.2))
    o.append(rect(0, 168, w, 6, fill="#fff8ec", stroke="#c9b79a", stroke_width=1))
    o.append(rect(0, 186, w, 6, fill="#fff8ec", stroke="#c9b79a", stroke_width=1))
    o.append(rect(0, 200, w, h - 200, fill="#58ad3e"))
    # tree
    o.append(rect(238, 100, 12, 105, fill="#8a5a32"))
    for cx, cy, r in ((244, 90, 34), (220, 108, 24), (268, 110, 26), (244, 62, 24)):
        o.append(circle(cx, cy, r, fill="#3f9a3a"))
    for cx, cy in ((232, 82), (256, 100), (240, 118)):
        o.append(circle(cx, cy, 4, fill="#e8463c"))
    # flowers along the path
    for i, x in enumerate(range(14, w, 27)):
        y = 212 + (i % 3) * 9
        c = ("#ff6f91", "#ffd23f", "#ffffff", "#b07cff")[i % 4]
        o.append(line(x, y, x, y + 12, stroke="#2f7d2a", stroke_width=2))
        for k in range(5):
            a = k * 2 * math.pi / 5
            o.append(circle(x + 4 * math.cos(a), y + 4 * math.sin(a), 3, fill=c))
        o.append(circle(x, y, 2.2, fill="#ffb000"))
    o.append(path(f"M110,{h} Q150,215 160,200 Q170,215 210,{h} Z", fill="#e8d3a6"))
    d.add(*o)
    return d.text()


def view2():
    """The back yard beyond the kitchen door: a garden path, a shed and a warm sky. The door shows
    image columns 32..107 and rows 30..213."""
    w, h = VIEWS[2]["size"]
    d = Doc(w, h)
    sky = d.lin([(0, "#ffb86b"), (0.55, "#ffe1a8"), (1, "#fff4d8")])
    o = [rect(0, 0, w, h, fill=sky)]
    o.append(circle(88, 72, 22, fill="#fff2b0"))
    o.append(circle(88, 72, 15, fill="#ffe066"))
    o += _clouds(d, [(40, 46, 0.55), (96, 118, 0.45)])
    o.append(path(f"M0,170 Q60,140 120,160 T{w},150 V{h} H0 Z", fill="#9bcf63"))
    # shed
    o.append(rect(34, 128, 50, 50, fill="#c2674a", stroke="#7a3a26", stroke_width=2))
    o.append(poly([(28, 130), (59, 106), (90, 130)], fill="#6e4b3a", stroke="#4a2f22", stroke_width=2))
    o.append(rect(50, 148, 18, 30, fill="#7a3a26"))
    o.append(rect(0, 178, w, h - 178, fill="#78bf4a"))
    o.append(path(f"M40,{h} Q70,200 92,180 L100,180 Q120,200 150,{h} Z", fill="#d9c49a"))
    for x, y in ((36, 196), (112, 192), (40, 240), (114, 236)):
        o.append(circle(x, y, 10, fill="#4f9e34"))
        o.append(circle(x + 4, y - 4, 3, fill="#ff7aa8"))
    d.add(*o)
    return d.text()


def view3():
    """Evening sky over the roofs. The window shows image columns 41..74 and rows 40..113."""
    w, h = VIEWS[3]["size"]
    d = Doc(w, h)
    sky = d.lin([(0, "#283d7a"), (0.6, "#6a5fb3"), (1, "#f29a8f")])
    o = [rect(0, 0, w, h, fill=sky)]
    for x, y in ((46, 46), (70, 44), (50, 70), (68, 80), (30, 60), (84, 66)):
        o.append(circle(x, y, 1.3, fill="#fffbe0"))
    o.append(circle(60, 58, 9, fill="#fff6cc"))
    o.append(circle(64, 55, 8, fill="#55579e"))
    # roof tops and a chimney
    o.append(poly([(20, 104), (44, 88), (66, 104)], fill="#3b2e52"))
    o.append(poly([(52, 108), (74, 92), (100, 108)], fill="#2f2545"))
    o.append(rect(68, 84, 5, 12, fill="#2f2545"))
    o.append(rect(0, 104, w, h - 104, fill="#2a2140"))
    for x in (44, 58, 70):
        o.append(rect(x, 110, 5, 6, fill="#ffd66b"))
    d.add(*o)
    return d.text()


def _clouds(d, specs):
    o = []
    for x, y, s in specs:
        for dx, dy, r in ((0, 0, 16), (18, -6, 20), (38, 0, 15), (18, 6, 14)):
            o.append(circle(x + dx * s, y + dy * s, r * s, fill="#ffffff", opacity="0.92"))
    return o


# ----------------------------------------------------------------------------------------------
# rooms


def _frame_shadow(x0, y0, x1, y1, depth=7):
    """Inner depth of an opening's frame: darker strips along its top and sides, outside the hole."""
    return (dpoly([(x0 - depth, y1 + depth), (x1 + depth, y1 + depth), (x1, y1), (x0, y1)], fill="#000000",
                  opacity="0.18"))


def room1():
    d = Doc(W, H)
    o = []
    # back wall with striped paper
    paper = d.pattern(24, 24, rect(0, 0, 24, 24, fill="#f4e2bd") + rect(0, 0, 10, 24, fill="#efd6a8"))
    o.append(drect(0, 300, W, H, fill=paper))
    # ceiling
    o.append(dpoly([(0, 800), (480, 800), (446, 700), (34, 700)], fill="#fbf3e2"))
    o.append(dpoly([(34, 700), (446, 700), (446, 694), (34, 694)], fill="#e7cf9f"))
    # side walls
    o.append(dpoly([(0, 800), (34, 700), (34, 380), (0, 310)], fill="#e9cf9c"))
    o.append(dpoly([(480, 800), (446, 700), (446, 380), (480, 310)], fill="#e9cf9c"))
    o.append(dpoly([(34, 700), (34, 380)], fill="none"))
    # dado rail and skirting on the back wall
    o.append(drect(34, 440, 446, 446, fill="#c99a63"))
    o.append(drect(34, 380, 446, 440, fill="#e5c48e"))
    for x in range(44, 446, 34):
        o.append(drect(x, 392, x + 26, 432, rx=3, fill="none", stroke="#cfa96f", stroke_width=2))
    o.append(drect(34, 380, 446, 390, fill="#a8723f"))
    # floor
    o.append(planks([(34, 380), (446, 380), (620, 0), (-140, 0)], 12, "#a86c3c", "#7b4a25", 11))
    o.append(dpoly([(34, 380), (446, 380), (480, 310), (480, 300), (0, 300), (0, 310)], fill="none"))
    # rug under the animal
    rug = d.rad([(0, "#c9413e"), (0.75, "#a8302f"), (1, "#7d2020")])
    o.append(ellipse(240, Y(108), 170, 62, fill=rug, stroke="#f2c26b", stroke_width=5))
    o.append(ellipse(240, Y(108), 140, 46, fill="none", stroke="#f2c26b", stroke_width=2.5,
                     stroke_dasharray="10 7"))
    # door: architrave, jambs, post and lintel, openings left as holes
    frame = d.lin([(0, "#fffaf0"), (1, "#e8dcc4")], 0, 0, 1, 0)
    o.append(drect(82, 380, 394.5, 603, rx=4, fill="#d8c6a2"))
    o.append(drect(86, 380, 390.5, 598, rx=3, fill=frame))
    o.append(drect(94.5, 380, 142.5, 583.33, fill="#f6ecd9"))
    o.append(drect(334.5, 380, 382.5, 583.33, fill="#f6ecd9"))
    for x0, x1 in ((94.5, 142.5), (334.5, 382.5)):
        o.append(drect(x0 + 8, 392, x1 - 8, 571, rx=3, fill="none", stroke="#dccaa7", stroke_width=2.5))
        o.append(circle((x0 + x1) / 2, Y(480), 4, fill="#d6a640", stroke="#8d6420", stroke_width=1.2))
    # post between the leaves
    post = d.lin([(0, "#e9dcc1"), (0.5, "#fffaf0"), (1, "#dccaa9")], 0, 0, 1, 0)
    o.append(drect(213, 380, 264, 583.33, fill=post))
    o.append(drect(221, 396, 256, 560, rx=4, fill="none", stroke="#d3bf98", stroke_width=2.5))
    o.append(circle(238.5, Y(478), 9, fill="#f7c948", stroke="#b3861d", stroke_width=2))
    o.append(circle(238.5, Y(478), 3.5, fill="#b3861d"))
    # lintel with a fanlight
    o.append(drect(82, 583.33, 394.5, 614, rx=4, fill=frame, stroke="#d8c6a2", stroke_width=2))
    o.append(path(f"M200,{f2(Y(588))} A40,22 0 0 1 277,{f2(Y(588))} Z", fill="#9fd3ee", stroke="#d8c6a2",
                  stroke_width=3))
    for a in (-50, -20, 20, 50):
        r = math.radians(a - 90)
        o.append(line(238.5, Y(588), 238.5 + 36 * math.cos(r), Y(588) + 20 * math.sin(r),
                      stroke="#d8c6a2", stroke_width=2))
    # frame depth just outside the openings
    for x0, y0, x1, y1 in HOLES[1]:
        o.append(dpoly([(x0, y1), (x1, y1), (x1, y1 + 4), (x0, y1 + 4)], fill="#000000", opacity="0.12"))
    # wall decoration: two small pictures and a lamp at the sides
    o += _picture(d, 40, 470, 76, 560, "#6fb7e0")
    o += _picture(d, 402, 470, 440, 560, "#f2a65a")
    o += _plant(14, 296, 1.0)
    o += _floor_lamp(452, 300)
    d.add(*o)
    # cut the openings
    body = "".join(d.body)
    d.body = [group(body, clip_path=d.clip(path(holes_path(HOLES[1]), clip_rule="evenodd")))]
    return d.text()


def _picture(d, x0, y0, x1, y1, col):
    return [drect(x0 - 4, y0 - 4, x1 + 4, y1 + 4, rx=2, fill="#b07a3e", stroke=INK, stroke_width=2),
            drect(x0, y0, x1, y1, fill=col),
            dpoly([(x0, y0), ((x0 + x1) / 2, y0 + (y1 - y0) * 0.55), (x1, y0)], fill="#ffffff", opacity="0.5"),
            circle((x0 + x1) / 2 + 6, Y(y1 - 14), 6, fill="#fff3b0")]


def _plant(x, y, s):
    """Potted plant; (x, y) design bottom-left of the pot."""
    o = []
    for k, (dx, h, a) in enumerate(((20, 120, -25), (32, 140, 8), (44, 118, 30), (26, 96, -45), (40, 100, 48))):
        r = math.radians(a - 90)
        tx, ty = x + dx + h * 0.5 * math.cos(r) * s, Y(y + 54 + h * 0.6 * s)
        o.append(path(f"M{f2(x + 32 * s)},{f2(Y(y + 50 * s))} Q{f2(x + dx * s)},{f2(ty + 30)} {f2(tx)},{f2(ty)}",
                      fill="none", stroke="#2f7d32", stroke_width=3))
        o.append(ellipse(tx, ty, 13 * s, 6 * s, fill="#4caf50", stroke="#2f7d32", stroke_width=1.5,
                         transform=f"rotate({f2(a)} {f2(tx)} {f2(ty)})"))
    o.append(dpoly([(x + 8 * s, y + 54 * s), (x + 58 * s, y + 54 * s), (x + 50 * s, y), (x + 16 * s, y)],
                   fill="#d9733f", stroke=INK, stroke_width=2))
    o.append(drect(x + 4 * s, y + 48 * s, x + 62 * s, y + 58 * s, rx=3, fill="#e98a52", stroke=INK, stroke_width=2))
    return o


def _floor_lamp(x, y):
    return [drect(x - 2, y, x + 2, y + 170, fill="#6b4a2e"),
            ellipse(x, Y(y), 14, 4, fill="#6b4a2e"),
            dpoly([(x - 18, y + 165), (x + 18, y + 165), (x + 12, y + 200), (x - 12, y + 200)],
                  fill="#ffe9a8", stroke=INK, stroke_width=2),
            ellipse(x, Y(y + 150), 40, 18, fill="#fff5c0", opacity="0.25")]


def room2():
    """Kitchen with one door; counter on the right, window on the left wall."""
    d = Doc(W, H)
    o = []
    wall = d.pattern(30, 30, rect(0, 0, 30, 30, fill="#cfeee0") + circle(15, 15, 2.2, fill="#b5e0cc"))
    o.append(drect(0, 0, W, H, fill=wall))
    # ceiling
    o.append(dpoly([(0, 800), (480, 800), (381, 690), (115.5, 690)], fill="#f6fbf7"))
    # side walls
    o.append(dpoly([(0, 800), (115.5, 690), (115.5, 376.67), (0, 208.33)], fill="#b7e2cf"))
    o.append(dpoly([(480, 800), (381, 690), (381, 376.67), (480, 326.67)], fill="#b7e2cf"))
    # tiled splash band on the back wall
    band = d.pattern(16, 16, rect(0, 0, 16, 16, fill="#ffffff", stroke="#c9dfe8", stroke_width=1.5))
    o.append(drect(115.5, 376.67, 381, 440, fill=band))
    o.append(drect(115.5, 376.67, 381, 384, fill="#6aa58a"))
    # floor: checker tiles
    o.append(floor_grid([(115.5, 376.67), (381, 376.67), (820, -300), (-330, -300)], 9, 8,
                        "#c0674a", "#8f4632"))
    # left-wall window with curtains
    o.append(dpoly([(18, 420), (84, 470), (84, 610), (18, 600)], fill="#bfe8ff", stroke="#ffffff", stroke_width=6))
    o.append(dpoly([(18, 510), (84, 540)], fill="none"))
    o.append(line(51, Y(445), 51, Y(605), stroke="#ffffff", stroke_width=4))
    o.append(dpoly([(10, 610), (40, 620), (34, 420), (10, 405)], fill="#f27b6b", stroke=INK, stroke_width=2))
    o.append(dpoly([(70, 625), (92, 632), (92, 462), (76, 455)], fill="#f27b6b", stroke=INK, stroke_width=2))
    # door frame (the door stands open: the hole)
    o.append(drect(189, 376.67, 288, 572, rx=4, fill="#8a5a3a"))
    o.append(drect(193, 376.67, 284, 568, rx=3, fill="#b07a4f"))
    o.append(dpoly([(201, 560), (276, 560), (276, 556), (201, 556)], fill="#000000", opacity="0.2"))
    # clock above the door
    o.append(circle(238.5, Y(620), 20, fill="#ffffff", stroke=INK, stroke_width=3))
    o.append(line(238.5, Y(620), 238.5, Y(633), stroke=INK, stroke_width=2.5, stroke_linecap="round"))
    o.append(line(238.5, Y(620), 248, Y(616), stroke=INK, stroke_width=2.5, stroke_linecap="round"))
    # shelf with jars left of the door
    o.append(drect(124, 500, 184, 506, fill="#8a5a3a"))
    for x, h, c in ((130, 22, "#ffcc66"), (148, 28, "#e07a5f"), (166, 18, "#81b29a")):
        o.append(drect(x, 506, x + 14, 506 + h, rx=3, fill=c, stroke=INK, stroke_width=1.5))
        o.append(drect(x - 1, 506 + h, x + 15, 510 + h, rx=1, fill="#6b4a2e"))
    # hanging pans right of the door
    o.append(drect(300, 540, 370, 544, fill="#6b4a2e"))
    for x, r in ((316, 12), (346, 15)):
        o.append(line(x, Y(542), x, Y(520), stroke=INK, stroke_width=2))
        o.append(circle(x, Y(520 - r), r, fill="#c0c7cf", stroke=INK, stroke_width=2))
    # counter on the right: top surface at 406.67, where a failure right of x 285 lands
    top = d.lin([(0, "#f7f2ea"), (1, "#ddd3c2")], 0, 0, 0, 1)
    o.append(dpoly([(292, 406.67), (480, 406.67), (480, 388), (284, 388)], fill=top, stroke=INK, stroke_width=2))
    o.append(dpoly([(284, 388), (480, 388), (480, 300), (284, 300)], fill="#4f8f7a", stroke=INK, stroke_width=2))
    for x in (290, 352, 414):
        o.append(drect(x, 308, x + 56, 380, rx=4, fill="#5fa58d", stroke=INK, stroke_width=1.5))
        o.append(drect(x + 24, 364, x + 32, 368, rx=2, fill="#e9d8a6"))
    # kettle and fruit bowl on the counter
    o.append(ellipse(330, Y(420), 16, 13, fill="#e85d5d", stroke=INK, stroke_width=2))
    o.append(path(f"M344,{f2(Y(424))} l10,-6", stroke=INK, stroke_width=3, stroke_linecap="round"))
    o.append(ellipse(430, Y(414), 26, 8, fill="#f0c27b", stroke=INK, stroke_width=2))
    for x, c in ((418, "#ff6b6b"), (432, "#ffd93d"), (444, "#6bcB77")):
        o.append(circle(x, Y(422), 7, fill=c, stroke=INK, stroke_width=1.5))
    # rug
    o.append(ellipse(240, Y(100), 150, 50, fill="#f2c14e", stroke="#d9822b", stroke_width=5))
    o.append(ellipse(240, Y(100), 122, 36, fill="none", stroke="#d9822b", stroke_width=2, stroke_dasharray="8 6"))
    d.add(*o)
    body = "".join(d.body)
    d.body = [group(body, clip_path=d.clip(path(holes_path(HOLES[2]), clip_rule="evenodd")))]
    return d.text()


def room3():
    """Bathroom: small window high up, closet, washbasin, bucket and bath."""
    d = Doc(W, H)
    o = []
    tiles = d.pattern(29, 26.1, rect(0, 0, 29, 26.1, fill="#eaf6fb", stroke="#b8d7e6", stroke_width=1.6))
    o.append(drect(0, 0, W, H, fill=tiles))
    o.append(dpoly([(0, 800), (480, 800), (378, 690), (117, 690)], fill="#ffffff"))
    # side walls
    o.append(dpoly([(0, 800), (117, 690), (117, 426.67), (0, 300)], fill="#cde7f2"))
    o.append(dpoly([(480, 800), (378, 690), (378, 426.67), (480, 360)], fill="#cde7f2"))
    o.append(drect(117, 426.67, 378, 470, fill="#9cc9dd"))
    # floor tiles
    o.append(floor_grid([(117, 426.67), (378, 426.67), (760, -260), (-280, -260)], 8, 8, "#3f5d78", "#55779a"))
    # window frame around the opening
    o.append(drect(213, 500, 270, 595, rx=4, fill="#ffffff", stroke="#9cb8c8", stroke_width=2))
    o.append(drect(208, 494, 275, 504, rx=3, fill="#f4f8fa", stroke="#9cb8c8", stroke_width=2))
    o.append(dpoly([(225, 583.33), (258, 583.33), (258, 579), (225, 579)], fill="#000000", opacity="0.15"))
    # towel rail and towel on the back wall
    o.append(drect(140, 560, 200, 564, rx=2, fill="#b0bec5"))
    o.append(drect(150, 500, 190, 562, rx=4, fill="#ff9aa2", stroke=INK, stroke_width=2))
    o.append(drect(150, 512, 190, 518, fill="#ffffff", opacity="0.6"))
    # mirror and washbasin on the left wall (basin rim at 466.67)
    o.append(dpoly([(54, 540), (104, 560), (104, 640), (54, 628)], fill="#d8f1ff", stroke="#8fb3c5", stroke_width=4))
    o.append(dpoly([(62, 560), (74, 566), (64, 610)], fill="#ffffff", opacity="0.7"))
    o.append(dpoly([(70, 466.67), (80, 400), (92, 400), (100, 466.67)], fill="#f4f7f9", stroke=INK, stroke_width=2))
    o.append(ellipse(82, Y(466.67), 40, 9, fill="#ffffff", stroke=INK, stroke_width=2.5))
    o.append(ellipse(82, Y(466.67), 30, 5, fill="#cfe3ee"))
    o.append(path(f"M92,{f2(Y(467))} v-14 h8", fill="none", stroke="#90a4ae", stroke_width=4, stroke_linecap="round"))
    # bucket at the back right (rim 486.67 over x 313.5..402)
    o.append(dpoly([(318, 486.67), (398, 486.67), (388, 430), (328, 430)], fill="#4fa3e0", stroke=INK, stroke_width=2.5))
    o.append(ellipse(358, Y(486.67), 40, 8, fill="#2f7fbf", stroke=INK, stroke_width=2.5))
    o.append(path(f"M322,{f2(Y(484))} Q358,{f2(Y(530))} 394,{f2(Y(484))}", fill="none", stroke="#90a4ae",
                  stroke_width=3))
    o.append(line(372, Y(480), 392, Y(560), stroke="#a1887f", stroke_width=5, stroke_linecap="round"))
    # bath on the right (top 436.67, foot 211.67, from x 402)
    bath = d.lin([(0, "#ffffff"), (1, "#d3e3ec")], 0, 0, 1, 0)
    o.append(path(f"M402,{f2(Y(436.67))} H484 V{f2(Y(250))} H430 Q406,{f2(Y(250))} 404,{f2(Y(300))} Z",
                  fill=bath, stroke=INK, stroke_width=2.5))
    o.append(drect(398, 430, 484, 440, rx=4, fill="#ffffff", stroke=INK, stroke_width=2.5))
    for x in (418, 468):
        o.append(path(f"M{x - 7},{f2(Y(252))} l-3,{f2(40.33 - 0)} h18 l-3,-40.33 Z", fill="#d4a017", stroke=INK,
                      stroke_width=2))
    o.append(path(f"M440,{f2(Y(440))} v40 q0,10 10,10 h20", fill="none", stroke="#b0bec5", stroke_width=5))
    o.append(circle(420, Y(452), 9, fill="#ffffff", opacity="0.8"))
    o.append(circle(432, Y(458), 6, fill="#ffffff", opacity="0.8"))
    # rubber duck on the bath rim
    o.append(ellipse(458, Y(448), 11, 8, fill="#ffd93d", stroke=INK, stroke_width=1.8))
    o.append(circle(452, Y(458), 6, fill="#ffd93d", stroke=INK, stroke_width=1.8))
    o.append(path(f"M446,{f2(Y(458))} l-5,2 l5,2 z", fill="#ff8c42"))
    # closet at the left (top 358.33, foot 225)
    wood = d.lin([(0, "#c98b55"), (1, "#a86a38")], 0, 0, 1, 0)
    o.append(drect(-4, 225, 90, 358.33, rx=4, fill=wood, stroke=INK, stroke_width=2.5))
    o.append(drect(-4, 350, 96, 358.33, rx=3, fill="#d9a06a", stroke=INK, stroke_width=2.5))
    o.append(drect(6, 236, 80, 290, rx=3, fill="none", stroke="#7b4a25", stroke_width=2))
    o.append(drect(6, 296, 80, 344, rx=3, fill="none", stroke="#7b4a25", stroke_width=2))
    o.append(circle(43, Y(318), 4, fill="#f2d16b", stroke=INK, stroke_width=1.2))
    o.append(circle(43, Y(263), 4, fill="#f2d16b", stroke=INK, stroke_width=1.2))
    # folded towels on the closet
    o.append(drect(10, 358.33, 60, 370, rx=3, fill="#8ecae6", stroke=INK, stroke_width=1.5))
    o.append(drect(14, 370, 56, 380, rx=3, fill="#ffb4a2", stroke=INK, stroke_width=1.5))
    # bath mat under the animal
    o.append(drect(120, 40, 360, 176, rx=30, fill="#7ec8a0", stroke="#4e9c74", stroke_width=5))
    o.append(drect(134, 52, 346, 164, rx=22, fill="none", stroke="#ffffff", stroke_width=2, stroke_dasharray="9 6",
                   opacity="0.7"))
    d.add(*o)
    body = "".join(d.body)
    d.body = [group(body, clip_path=d.clip(path(holes_path(HOLES[3]), clip_rule="evenodd")))]
    return d.text()


ROOMS = {1: room1, 2: room2, 3: room3}
VIEW_DRAW = {1: view1, 2: view2, 3: view3}
gamedata.check_drawn("room", ROOMS, gamedata.LEVELS)
gamedata.check_drawn("view", VIEW_DRAW, gamedata.LEVELS)

# ----------------------------------------------------------------------------------------------
# score panels: hung from the top centre; slots centred on the HUD labels (design x 181, 291, 402,
# y 726.7); the back button stands on the free left end.

PANEL_W, PANEL_H = 448, 122
PANEL_X0 = 240 - PANEL_W / 2  # design x of the image's left edge
SLOTS = ((181, "SCORE"), (291, "BEST"), (402, "POINTS"))
LABEL_Y = 726.7

PANEL_STYLE = {
    1: dict(board="#b9783f", board2="#8f5426", edge="#6b3b17", slot="#fff3d6", cap="#fff3d6"),
    2: dict(board="#3f9c84", board2="#2d7763", edge="#1f5446", slot="#f3fff6", cap="#e9fff5"),
    3: dict(board="#4a7fc1", board2="#35609a", edge="#243f66", slot="#eef7ff", cap="#eef7ff"),
}
gamedata.check_drawn("score panel", PANEL_STYLE, gamedata.LEVELS)


def panel(level):
    st = PANEL_STYLE[level]
    d = Doc(PANEL_W, PANEL_H)
    o = []

    def px(x):
        return x - PANEL_X0

    def py(y):
        return 800 - y  # the image's top is the screen's top

    x0, x1 = px(120), px(462)
    # two chains from the ceiling
    for x in (px(150), px(434)):
        for k in range(0, 14, 6):
            o.append(ellipse(x, k + 3, 3, 4, fill="none", stroke="#6e6e6e", stroke_width=2))
    board = d.lin([(0, st["board"]), (1, st["board2"])])
    o.append(rect(x0, 12, x1 - x0, 104, 18, fill=st["edge"]))
    o.append(rect(x0 + 3, 12, x1 - x0 - 6, 98, 16, fill=board))
    o.append(rect(x0 + 10, 16, x1 - x0 - 20, 6, 3, fill="#ffffff", opacity="0.18"))
    for x, cap in SLOTS:
        cx = px(x)
        o.append(rect(cx - 49, py(LABEL_Y) - 22, 98, 46, 12, fill=st["edge"], opacity="0.55"))
        o.append(rect(cx - 47, py(LABEL_Y) - 23, 94, 44, 11, fill=st["slot"]))
        o.append(text(cx, 38, cap, 15, st["cap"], font=FONT_DISPLAY, weight=700, spacing=1.5))
    # nails
    for x in (x0 + 12, x1 - 12):
        o.append(circle(x, 100, 3, fill="#e8d9b0", stroke=st["edge"], stroke_width=1.2))
    d.add(*o)
    return d.text()
