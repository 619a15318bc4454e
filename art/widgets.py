"""Buttons and icons shared by every screen.

A button's normal look ("_nl", "1", "yes1") and its pressed look ("_st", "a", "yes2") have the same
size: the pressed one sits 4 px lower on a shorter shadow and a little darker, so the swap reads
as a push. Sizes are the buttons' touch areas in design units.
"""
import math

from svg import Doc, INK, FONT_DISPLAY, circle, ellipse, f2, group, line, path, poly, rect, text

SHADOW = 5  # px of the button's lip below its face when not pressed


def darker(hexcol, k):
    r, g, b = (int(hexcol[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(c * k))) for c in (r, g, b))


def lighter(hexcol, k):
    r, g, b = (int(hexcol[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(int(c + (255 - c) * k) for c in (r, g, b))


def face(doc, x, y, w, h, col, pressed, rx=None):
    """Button body at (x, y, w, h) in image pixels, lip included; returns (svg, face box)."""
    rx = h / 2 if rx is None else rx
    lip = 1.5 if pressed else SHADOW
    top = y + (SHADOW - lip)
    fh = h - SHADOW
    c = darker(col, 0.88) if pressed else col
    grad = doc.lin([(0, lighter(c, 0.25)), (0.55, c), (1, darker(c, 0.85))])
    o = [rect(x, top + lip, w, fh, rx, fill=darker(col, 0.55), stroke=INK, stroke_width=3),
         rect(x, top, w, fh, rx, fill=grad, stroke=INK, stroke_width=3),
         rect(x + w * 0.12, top + fh * 0.1, w * 0.76, fh * 0.28, min(rx, fh * 0.14), fill="#ffffff",
              opacity="0.35")]
    return "".join(o), (x, top, w, fh)


def round_button(w, col, icon, pressed):
    """Round button of diameter w with an icon function icon(doc, cx, cy, r) -> svg."""
    d = Doc(w, w)
    m = 2
    body, (x, top, fw, fh) = face(d, m, m, w - 2 * m, w - 2 * m, col, pressed, rx=(w - 2 * m) / 2)
    d.add(body, icon(d, x + fw / 2, top + fh / 2, fh / 2))
    return d.text()


def pill_button(w, h, col, label, pressed, size=None, icon=None):
    d = Doc(w, h)
    m = 2
    body, (x, top, fw, fh) = face(d, m, m, w - 2 * m, h - 2 * m, col, pressed)
    cx, cy = x + fw / 2, top + fh / 2
    size = size or fh * 0.5
    o = [body]
    tx = cx
    if icon:
        o.append(icon(d, x + fh * 0.55, cy, fh * 0.3))
        tx = cx + fh * 0.22
    o.append(text(tx, cy + size * 0.36, label, size, "#ffffff", font=FONT_DISPLAY, stroke=INK, sw=5,
                  spacing=1))
    d.add(*o)
    return d.text()


# ----------------------------------------------------------------------------------------------
# icons: each draws centred at (cx, cy) within radius r


def icon_back(d, cx, cy, r):
    s = r * 0.55
    pts = [(cx - s * 1.1, cy), (cx + s * 0.1, cy - s), (cx + s * 0.1, cy - s * 0.42), (cx + s * 1.0, cy - s * 0.42),
           (cx + s * 1.0, cy + s * 0.42), (cx + s * 0.1, cy + s * 0.42), (cx + s * 0.1, cy + s)]
    return poly(pts, fill="#ffffff", stroke=INK, stroke_width=3, stroke_linejoin="round")


def icon_chevron(direction):
    def draw(d, cx, cy, r):
        s = r * 0.5 * direction
        pts = [(cx - s * 0.5, cy - abs(s) * 1.1), (cx + s * 0.75, cy), (cx - s * 0.5, cy + abs(s) * 1.1)]
        return (path(f"M{f2(pts[0][0])},{f2(pts[0][1])} L{f2(pts[1][0])},{f2(pts[1][1])} L{f2(pts[2][0])},"
                     f"{f2(pts[2][1])}", fill="none", stroke=INK, stroke_width=r * 0.5 + 6,
                     stroke_linecap="round", stroke_linejoin="round")
                + path(f"M{f2(pts[0][0])},{f2(pts[0][1])} L{f2(pts[1][0])},{f2(pts[1][1])} L{f2(pts[2][0])},"
                       f"{f2(pts[2][1])}", fill="none", stroke="#ffffff", stroke_width=r * 0.5,
                       stroke_linecap="round", stroke_linejoin="round"))
    return draw


def icon_close(d, cx, cy, r):
    s = r * 0.42
    o = []
    for col, wd in ((INK, r * 0.36 + 6), ("#ffffff", r * 0.36)):
        o.append(line(cx - s, cy - s, cx + s, cy + s, stroke=col, stroke_width=wd, stroke_linecap="round"))
        o.append(line(cx - s, cy + s, cx + s, cy - s, stroke=col, stroke_width=wd, stroke_linecap="round"))
    return "".join(o)


def icon_info(d, cx, cy, r):
    return (circle(cx, cy - r * 0.45, r * 0.16, fill="#ffffff", stroke=INK, stroke_width=2.5)
            + rect(cx - r * 0.15, cy - r * 0.18, r * 0.3, r * 0.72, r * 0.1, fill="#ffffff", stroke=INK,
                   stroke_width=2.5))


def icon_speaker(on):
    def draw(d, cx, cy, r):
        s = r * 0.5
        x0 = cx - s * 0.9
        o = [poly([(x0 - s * 0.3, cy - s * 0.35), (x0 + s * 0.25, cy - s * 0.35), (x0 + s * 0.85, cy - s * 0.9),
                   (x0 + s * 0.85, cy + s * 0.9), (x0 + s * 0.25, cy + s * 0.35), (x0 - s * 0.3, cy + s * 0.35)],
                  fill="#ffffff", stroke=INK, stroke_width=2.5, stroke_linejoin="round")]
        if on:
            for k, rr in enumerate((s * 0.55, s * 0.95)):
                a = x0 + s * 1.05
                dd = (f"M{f2(a + rr * 0.2)},{f2(cy - rr)} A{f2(rr)},{f2(rr)} 0 0 1 {f2(a + rr * 0.2)},{f2(cy + rr)}")
                o.append(path(dd, fill="none", stroke=INK, stroke_width=7, stroke_linecap="round"))
                o.append(path(dd, fill="none", stroke="#ffffff", stroke_width=3.5, stroke_linecap="round"))
        else:
            a, b = x0 + s * 1.25, x0 + s * 2.05
            for col, wd in ((INK, 8), ("#ff6b6b", 4)):
                o.append(line(a, cy - s * 0.45, b, cy + s * 0.45, stroke=col, stroke_width=wd, stroke_linecap="round"))
                o.append(line(a, cy + s * 0.45, b, cy - s * 0.45, stroke=col, stroke_width=wd, stroke_linecap="round"))
        return "".join(o)
    return draw


def icon_shop(d, cx, cy, r):
    """A little pet shop: awning over a paw."""
    s = r * 0.62
    o = [rect(cx - s, cy - s * 0.3, 2 * s, s * 1.25, 4, fill="#fff7e6", stroke=INK, stroke_width=2.5)]
    n = 4
    for i in range(n):
        x = cx - s * 1.1 + i * (2.2 * s / n)
        col = "#ff6b6b" if i % 2 == 0 else "#ffffff"
        o.append(path(f"M{f2(x)},{f2(cy - s * 0.85)} h{f2(2.2 * s / n)} v{f2(s * 0.45)} "
                      f"a{f2(1.1 * s / n)},{f2(1.1 * s / n)} 0 0 1 {f2(-2.2 * s / n)},0 Z",
                      fill=col, stroke=INK, stroke_width=2))
    from svg import paw
    o.append(paw(cx, cy + s * 0.38, s * 0.32, "#f0a02a"))
    return "".join(o)


def icon_play(d, cx, cy, r):
    s = r * 0.8
    return poly([(cx - s * 0.6, cy - s), (cx + s * 0.9, cy), (cx - s * 0.6, cy + s)], fill="#ffffff",
                stroke=INK, stroke_width=3, stroke_linejoin="round")


def icon_check(d, cx, cy, r):
    dd = f"M{f2(cx - r * 0.7)},{f2(cy)} L{f2(cx - r * 0.15)},{f2(cy + r * 0.55)} L{f2(cx + r * 0.8)},{f2(cy - r * 0.6)}"
    return (path(dd, fill="none", stroke=INK, stroke_width=r * 0.5 + 5, stroke_linecap="round", stroke_linejoin="round")
            + path(dd, fill="none", stroke="#ffffff", stroke_width=r * 0.5, stroke_linecap="round",
                   stroke_linejoin="round"))


def padlock(cx, cy, s, col="#f2c14e"):
    return (path(f"M{f2(cx - s * 0.55)},{f2(cy - s * 0.1)} v{f2(-s * 0.35)} a{f2(s * 0.55)},{f2(s * 0.55)} 0 0 1 "
                 f"{f2(s * 1.1)},0 v{f2(s * 0.35)}", fill="none", stroke=INK, stroke_width=s * 0.28 + 4)
            + path(f"M{f2(cx - s * 0.55)},{f2(cy - s * 0.1)} v{f2(-s * 0.35)} a{f2(s * 0.55)},{f2(s * 0.55)} 0 0 1 "
                   f"{f2(s * 1.1)},0 v{f2(s * 0.35)}", fill="none", stroke="#b0bec5", stroke_width=s * 0.28)
            + rect(cx - s * 0.85, cy - s * 0.15, s * 1.7, s * 1.2, s * 0.2, fill=col, stroke=INK, stroke_width=3)
            + circle(cx, cy + s * 0.35, s * 0.16, fill=INK)
            + rect(cx - s * 0.06, cy + s * 0.38, s * 0.12, s * 0.3, 0, fill=INK))


def coin(cx, cy, r):
    """The game's point token: a gold coin with a paw."""
    from svg import paw
    return (circle(cx, cy, r, fill="#f7c948", stroke=INK, stroke_width=2.5)
            + circle(cx, cy, r * 0.78, fill="none", stroke="#d99a1e", stroke_width=2)
            + paw(cx, cy + r * 0.05, r * 0.3, "#d99a1e"))
