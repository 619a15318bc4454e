"""The throwable animals of the game's catalog, drawn from parameters so every frame of a loop is
the same figure.

Each animal has the catalog's idle frames (12: seated, breathing over the 1.2 s cycle, a blink near
its end, the tail swaying) and flight frames (5: spread out, limbs flailing over the 0.5 s cycle,
eyes wide).
All frames are FRAME x FRAME pixels with the animal filling most of the square: the play screen's
hit box side is the content width times the track scale, so the frame size sets how hard the
openings are (112 gives boxes of 48, 43 and 31 design units at the check frame of levels 1 to 3).
"""
import math

import gamedata
from svg import Doc, INK, circle, ellipse, group, line, path, poly, f2

FRAME = 112
IDLE_FRAMES = gamedata.IDLE_FRAMES
FLY_FRAMES = gamedata.FLY_FRAMES

LOOKS = {
    # atlas (the frames' prefix): look. ear = cat | dog | rat; tail colour may differ from the fur.
    "yellowcat": dict(fur="#f6b440", shade="#de8a22", belly="#fff1cf", ear="cat", inner="#f7a6a0",
                      eye="#3e8f2f", stripes=True, tail="#f6b440"),
    "blackcat": dict(fur="#3b3548", shade="#26212f", belly="#6f6682", ear="cat", inner="#d77f93",
                     eye="#f2c526", stripes=False, tail="#3b3548"),
    "whitecat": dict(fur="#fbfbf8", shade="#d5d8e0", belly="#ffffff", ear="cat", inner="#f6b2bd",
                     eye="#3d8fd6", stripes=False, tail="#fbfbf8", hat=True),
    "dog": dict(fur="#d99a5b", shade="#a8662f", belly="#fbe6c8", ear="dog", inner="#7a4520",
                eye="#3a2414", stripes=False, tail="#d99a5b"),
    "rat": dict(fur="#a4a3b4", shade="#7c7b8e", belly="#e6e4ee", ear="rat", inner="#f4a9b8",
                eye="#1e1b26", stripes=False, tail="#f0a3b2"),
}

# The catalog's animals, in its order, each with its look.
gamedata.check_drawn("look", LOOKS, [a["atlas"] for a in gamedata.ANIMALS])
SPECIES = {a["atlas"]: LOOKS[a["atlas"]] for a in gamedata.ANIMALS}

SW = 2.6  # outline width in pixels


def frame_names(prefix):
    return ([f"{prefix}_nor{i:03d}.png" for i in range(IDLE_FRAMES)]
            + [f"{prefix}_fly{i:03d}.png" for i in range(FLY_FRAMES)])


def frame_svg(prefix, name):
    """SVG text of one named frame (for example dog_fly004.png)."""
    stem = name[len(prefix) + 1:-4]
    kind, i = stem[:3], int(stem[3:])
    return idle(prefix, i) if kind == "nor" else fly(prefix, i)


def _limb(d, x, y, ang_deg, ln, thick, col, paw_col):
    a = math.radians(ang_deg)
    ex, ey = x + ln * math.cos(a), y + ln * math.sin(a)
    return (line(x, y, ex, ey, stroke=INK, stroke_width=thick + 2 * SW, stroke_linecap="round")
            + line(x, y, ex, ey, stroke=col, stroke_width=thick, stroke_linecap="round")
            + circle(ex, ey, thick * 0.62, fill=paw_col, stroke=INK, stroke_width=SW))


def _tail(sp, x0, y0, pts, width):
    d = f"M{f2(x0)},{f2(y0)} " + " ".join(
        f"Q{f2(a)},{f2(b)} {f2(c)},{f2(e)}" for (a, b, c, e) in pts)
    return (path(d, fill="none", stroke=INK, stroke_width=width + 2 * SW, stroke_linecap="round")
            + path(d, fill="none", stroke=sp["tail"], stroke_width=width, stroke_linecap="round"))


def _ears(doc, sp, cx, cy, flat):
    """Ears around a head centred at (cx, cy); flat > 0 folds them outward (flight)."""
    out = []
    if sp["ear"] == "cat":
        for s in (-1, 1):
            tip = (cx + s * (21 + 6 * flat), cy - 31 + 5 * flat)
            pts = [(cx + s * 29, cy - 8), tip, (cx + s * 6, cy - 22)]
            out.append(poly(pts, fill=sp["fur"], stroke=INK, stroke_width=SW, stroke_linejoin="round"))
            inner = [(cx + s * 25, cy - 11), (tip[0] - s * 2, tip[1] + 5), (cx + s * 10, cy - 21)]
            out.append(poly(inner, fill=sp["inner"]))
    elif sp["ear"] == "rat":
        for s in (-1, 1):
            ex, ey = cx + s * (24 + 6 * flat), cy - 20 + 4 * flat
            out.append(circle(ex, ey, 14, fill=sp["fur"], stroke=INK, stroke_width=SW))
            out.append(circle(ex + s * 1, ey + 1, 9, fill=sp["inner"]))
    return "".join(out)


def _dog_ears(sp, cx, cy, flap):
    out = []
    for s in (-1, 1):
        rot = s * (8 + flap)
        d = (f"M{f2(cx + s * 18)},{f2(cy - 20)} C{f2(cx + s * 38)},{f2(cy - 24)} {f2(cx + s * 40)},"
             f"{f2(cy + 8)} {f2(cx + s * 32)},{f2(cy + 16)} C{f2(cx + s * 26)},{f2(cy + 20)} "
             f"{f2(cx + s * 20)},{f2(cy + 4)} {f2(cx + s * 14)},{f2(cy - 12)} Z")
        out.append(group(path(d, fill=sp["inner"], stroke=INK, stroke_width=SW, stroke_linejoin="round"),
                         transform=f"rotate({f2(rot)} {f2(cx + s * 18)} {f2(cy - 18)})"))
    return "".join(out)


def _face(doc, sp, cx, cy, blink, surprised):
    """Eyes, nose, mouth and whiskers for a head centred at (cx, cy)."""
    out = []
    ex = 12
    for s in (-1, 1):
        x = cx + s * ex
        if surprised:
            out.append(circle(x, cy - 1, 7.2, fill="#ffffff", stroke=INK, stroke_width=SW * 0.8))
            out.append(circle(x + s * 0.5, cy, 3.3, fill=INK))
            out.append(circle(x + s * 0.5 - 1.2, cy - 1.4, 1.2, fill="#ffffff"))
        elif blink >= 1.0:
            out.append(path(f"M{f2(x - 5.5)},{f2(cy)} Q{f2(x)},{f2(cy + 4.5)} {f2(x + 5.5)},{f2(cy)}",
                            fill="none", stroke=INK, stroke_width=2.4, stroke_linecap="round"))
        else:
            ry = 7 * (1 - blink) + 1.2 * blink
            out.append(ellipse(x, cy, 5.6, ry, fill=sp["eye"], stroke=INK, stroke_width=1.8))
            out.append(ellipse(x, cy + 0.6 * (1 - blink), 3.0, ry * 0.62, fill="#1b1410"))
            if blink < 0.5:
                out.append(circle(x - 1.8, cy - 2.6, 1.9, fill="#ffffff"))
                out.append(circle(x + 1.6, cy + 2.4, 0.9, fill="#ffffff"))
    # blush
    for s in (-1, 1):
        out.append(ellipse(cx + s * 20, cy + 8, 5, 3, fill="#ff8a8a", opacity="0.45"))
    ny = cy + 9
    if sp["ear"] == "dog":
        out.append(ellipse(cx, ny + 3, 13, 9.5, fill=sp["belly"], stroke=INK, stroke_width=SW * 0.8))
        out.append(ellipse(cx, ny - 1, 5.5, 4, fill="#2a1a12"))
        out.append(ellipse(cx - 1.5, ny - 2.2, 1.8, 1.1, fill="#ffffff", opacity="0.7"))
        if surprised:
            out.append(ellipse(cx, ny + 8, 4.5, 4, fill="#8c2a2a", stroke=INK, stroke_width=1.5))
        else:
            out.append(path(f"M{f2(cx - 6)},{f2(ny + 5)} Q{f2(cx - 3)},{f2(ny + 8)} {f2(cx)},{f2(ny + 4)} "
                            f"Q{f2(cx + 3)},{f2(ny + 8)} {f2(cx + 6)},{f2(ny + 5)}",
                            fill="none", stroke=INK, stroke_width=1.6, stroke_linecap="round"))
            out.append(path(f"M{f2(cx + 0.5)},{f2(ny + 6)} q2,7 5,2 q0,-2 -1,-3 z", fill="#f2727d",
                            stroke=INK, stroke_width=1.2))
        return "".join(out)
    if sp["ear"] == "rat":
        out.append(ellipse(cx, ny + 2, 10, 7, fill=sp["belly"], stroke=INK, stroke_width=SW * 0.7))
    out.append(path(f"M{f2(cx - 3.2)},{f2(ny - 1.5)} L{f2(cx + 3.2)},{f2(ny - 1.5)} L{f2(cx)},{f2(ny + 1.8)} Z",
                    fill="#f2727d", stroke=INK, stroke_width=1.3, stroke_linejoin="round"))
    if surprised:
        out.append(ellipse(cx, ny + 6.5, 3.6, 4.2, fill="#8c2a2a", stroke=INK, stroke_width=1.5))
    else:
        out.append(path(f"M{f2(cx - 5)},{f2(ny + 3)} Q{f2(cx - 2.5)},{f2(ny + 6)} {f2(cx)},{f2(ny + 2)} "
                        f"Q{f2(cx + 2.5)},{f2(ny + 6)} {f2(cx + 5)},{f2(ny + 3)}",
                        fill="none", stroke=INK, stroke_width=1.5, stroke_linecap="round"))
    if sp["ear"] == "rat":
        out.append(poly([(cx - 2.4, ny + 3.5), (cx + 2.4, ny + 3.5), (cx + 2.4, ny + 7.5), (cx - 2.4, ny + 7.5)],
                        fill="#ffffff", stroke=INK, stroke_width=1))
    wc = "#ffffff" if sp["fur"] == "#3b3548" else INK
    for s in (-1, 1):
        for k, dy in enumerate((-1.5, 2.5)):
            out.append(line(cx + s * 9, ny + dy, cx + s * 24, ny + dy - 3 + k * 5, stroke=wc,
                            stroke_width=1.1, stroke_linecap="round", opacity="0.8"))
    return "".join(out)


def _head(doc, sp, cx, cy, blink=0.0, surprised=False, flat=0.0, flap=0.0):
    out = [_ears(doc, sp, cx, cy, flat)]
    rx, ry = (27, 23) if sp["ear"] != "rat" else (25, 22)
    shade = doc.rad([(0, sp["fur"]), (0.75, sp["fur"]), (1, sp["shade"])], cx=0.45, cy=0.35, r=0.7)
    out.append(ellipse(cx, cy, rx, ry, fill=shade, stroke=INK, stroke_width=SW))
    if sp["stripes"]:
        for dx in (-6, 0, 6):
            out.append(path(f"M{f2(cx + dx - 2)},{f2(cy - ry + 1)} L{f2(cx + dx)},{f2(cy - ry + 8)} "
                            f"L{f2(cx + dx + 2)},{f2(cy - ry + 1)} Z", fill=sp["shade"]))
        for s in (-1, 1):
            out.append(path(f"M{f2(cx + s * rx)},{f2(cy - 3)} l{f2(-s * 7)},2 l{f2(s * 7)},2 Z", fill=sp["shade"]))
    if sp["ear"] == "dog":
        out.append(ellipse(cx + 12, cy - 2, 8, 7.5, fill=sp["shade"], opacity="0.55"))
        out.append(_dog_ears(sp, cx, cy, flap))
    if sp["ear"] == "cat" and sp["fur"] != "#fbfbf8":
        out.append(ellipse(cx, cy + 10, 12, 8, fill=sp["belly"], opacity="0.55"))
    out.append(_face(doc, sp, cx, cy + 1, blink, surprised))
    if sp.get("hat"):
        out.append(_santa_hat(doc, cx, cy, flat))
    return "".join(out)


def _santa_hat(doc, cx, cy, flat):
    red = doc.lin([(0, "#f0473f"), (1, "#b71f25")], 0, 0, 1, 1)
    tipx, tipy = cx + 26 + 4 * flat, cy - 34 + 8 * flat
    d = (f"M{f2(cx - 22)},{f2(cy - 13)} Q{f2(cx - 12)},{f2(cy - 40)} {f2(cx + 6)},{f2(cy - 38)} "
         f"Q{f2(cx + 20)},{f2(cy - 38)} {f2(tipx)},{f2(tipy)} Q{f2(cx + 16)},{f2(cy - 26)} "
         f"{f2(cx + 22)},{f2(cy - 13)} Z")
    return (path(d, fill=red, stroke=INK, stroke_width=SW, stroke_linejoin="round")
            + path(f"M{f2(cx - 25)},{f2(cy - 12)} Q{f2(cx)},{f2(cy - 22)} {f2(cx + 25)},{f2(cy - 12)}",
                   fill="none", stroke=INK, stroke_width=9 + 2 * SW, stroke_linecap="round")
            + path(f"M{f2(cx - 25)},{f2(cy - 12)} Q{f2(cx)},{f2(cy - 22)} {f2(cx + 25)},{f2(cy - 12)}",
                   fill="none", stroke="#ffffff", stroke_width=9, stroke_linecap="round")
            + circle(tipx, tipy, 5.5, fill="#ffffff", stroke=INK, stroke_width=SW))


def _scarf(sp, cx, y):
    if not sp.get("hat"):
        return ""
    return (path(f"M{f2(cx - 17)},{f2(y)} Q{f2(cx)},{f2(y + 7)} {f2(cx + 17)},{f2(y)}", fill="none",
                 stroke=INK, stroke_width=7 + 2 * SW, stroke_linecap="round")
            + path(f"M{f2(cx - 17)},{f2(y)} Q{f2(cx)},{f2(y + 7)} {f2(cx + 17)},{f2(y)}", fill="none",
                   stroke="#2e9e55", stroke_width=7, stroke_linecap="round")
            + path(f"M{f2(cx + 8)},{f2(y + 3)} l3,13 l7,-2 l-3,-12 Z", fill="#2e9e55", stroke=INK,
                   stroke_width=1.8, stroke_linejoin="round"))


def idle(prefix, i):
    sp = SPECIES[prefix]
    doc = Doc(FRAME, FRAME)
    t = 2 * math.pi * i / IDLE_FRAMES
    breath = math.sin(t)
    blink = {8: 0.55, 9: 1.0, 10: 0.55}.get(i, 0.0)
    cx = 56
    by = 82
    bry = 21 * (1 + 0.04 * breath)
    out = []
    # tail behind the body
    sway = math.sin(t) * (14 if sp["ear"] != "dog" else 26)
    a = math.radians(-60 + sway)
    if sp["ear"] == "dog":
        tx, ty = 74 + 20 * math.cos(a), 92 + 20 * math.sin(a)
        out.append(_tail(sp, 72, 95, [(84, 96, tx, ty)], 8))
    elif sp["ear"] == "rat":
        tx, ty = 96 + 6 * math.sin(t), 70 + 4 * math.cos(t)
        out.append(_tail(sp, 70, 100, [(100, 108, 102, 88), (104, 74, tx, ty)], 4))
    else:
        tx, ty = 78 + 30 * math.cos(a), 98 + 30 * math.sin(a)
        out.append(_tail(sp, 70, 100, [(96, 104, tx, ty)], 9))
    body = doc.rad([(0, sp["fur"]), (0.7, sp["fur"]), (1, sp["shade"])], cx=0.4, cy=0.3, r=0.75)
    top = by - bry
    out.append(ellipse(cx, by + 2, 25, bry + 1, fill=body, stroke=INK, stroke_width=SW))
    out.append(ellipse(cx, by + 6, 13, bry * 0.7, fill=sp["belly"]))
    if sp["stripes"]:
        for s in (-1, 1):
            for k in range(2):
                out.append(path(f"M{f2(cx + s * 25)},{f2(by - 4 + 8 * k)} l{f2(-s * 8)},2 l{f2(s * 8)},3 Z",
                                fill=sp["shade"]))
    # hind feet and front paws
    for s in (-1, 1):
        out.append(ellipse(cx + s * 19, 104, 10, 5.5, fill=sp["fur"], stroke=INK, stroke_width=SW))
    for s in (-1, 1):
        out.append(ellipse(cx + s * 8, 102, 6.5, 5.8, fill=sp["belly"] if sp["ear"] != "cat" else sp["fur"],
                           stroke=INK, stroke_width=SW))
        out.append(line(cx + s * 8 - 2, 104, cx + s * 8 - 2, 106.5, stroke=INK, stroke_width=1))
        out.append(line(cx + s * 8 + 2, 104, cx + s * 8 + 2, 106.5, stroke=INK, stroke_width=1))
    out.append(_scarf(sp, cx, top + 6))
    hy = 44 - 1.3 * breath
    out.append(_head(doc, sp, cx, hy, blink=blink, flap=2 * breath))
    doc.add(*out)
    return doc.text()


def fly(prefix, i):
    sp = SPECIES[prefix]
    doc = Doc(FRAME, FRAME)
    ph = 2 * math.pi * i / FLY_FRAMES
    s1, s2 = math.sin(ph), math.sin(ph + math.pi * 0.8)
    cx, by = 56, 72
    out = []
    wob = 16 * math.sin(ph)
    if sp["ear"] == "rat":
        out.append(_tail(sp, 60, 90, [(70, 106, 86 + wob * 0.4, 100), (100, 94, 104, 106 - wob * 0.3)], 4))
    elif sp["ear"] == "dog":
        out.append(_tail(sp, 62, 92, [(70, 104, 76 + wob * 0.3, 106)], 8))
    else:
        out.append(_tail(sp, 62, 92, [(76, 106, 90 + wob * 0.5, 100), (100, 96, 104, 84 + wob * 0.4)], 8))
    limb_col = sp["fur"]
    paw_col = sp["belly"] if sp["ear"] != "cat" else sp["fur"]
    # legs below, arms above, each pair out of phase so the animal flails
    out.append(_limb(doc, cx - 12, by + 14, 120 + 16 * s1, 20, 9, limb_col, paw_col))
    out.append(_limb(doc, cx + 12, by + 14, 60 - 16 * s2, 20, 9, limb_col, paw_col))
    body = doc.rad([(0, sp["fur"]), (0.7, sp["fur"]), (1, sp["shade"])], cx=0.4, cy=0.3, r=0.75)
    out.append(ellipse(cx, by + 2, 20, 22, fill=body, stroke=INK, stroke_width=SW))
    out.append(ellipse(cx, by + 6, 11, 14, fill=sp["belly"]))
    out.append(_limb(doc, cx - 15, by - 6, 200 + 24 * s2, 23, 8.5, limb_col, paw_col))
    out.append(_limb(doc, cx + 15, by - 6, 340 - 24 * s1, 23, 8.5, limb_col, paw_col))
    out.append(_scarf(sp, cx, by - 16))
    hy = 40 + 1.5 * math.sin(ph * 2)
    head = _head(doc, sp, cx, hy, surprised=True, flat=0.8 + 0.2 * s1, flap=-14 + 8 * s1)
    out.append(group(head, transform=f"rotate({f2(5 * s1)} {cx} {f2(hy + 10)})"))
    # little motion marks around the body
    for k, (x, y) in enumerate(((14, 44), (98, 50), (18, 92))):
        if (i + k) % 2 == 0:
            out.append(path(f"M{x},{y} l{-4 if x < 56 else 4},-3", stroke="#ffffff", stroke_width=2.5,
                            stroke_linecap="round", opacity="0.8"))
    doc.add(*out)
    return doc.text()
