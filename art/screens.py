"""Menu screens, dialogs, the animal list and the play screen's HUD pictures.

Positions quoted in comments are design units (480 x 800, y up) where the game places each image;
pictures that carry text keep it clear of the buttons the game lays over them. `ctx` brings in
rendered pictures as data URIs: ctx["nor"][prefix], ctx["fly"][prefix] (animal frames) and
ctx["room"][level] (a room with its view, for the level cards).
"""
import math
import re

from svg import Doc, INK, FONT_DISPLAY, FONT_NUMBERS, circle, ellipse, f2, group, image, line, paw, path, poly, \
    rect, star, text
import widgets as wg
import animals
import gamedata
from animals import SPECIES

W, H = 480, 800
CREAM = "#fff6e3"
BROWN = "#6b3f1d"

# animal list rows, the catalog's animals with a list picture: stem of the row pictures, animal atlas
# prefix, shown name, price in points
ROWS = tuple((gamedata.list_stem(a), a["atlas"], a["shop_name"], a["price"]) for a in gamedata.listed_animals())


def Y(y):
    return H - y


def _backdrop(d, top="#ffd59e", bottom="#ff9e6b", paws=True):
    o = [rect(0, 0, W, H, fill=d.lin([(0, top), (1, bottom)]))]
    if paws:
        for i in range(14):
            x = (i * 97 + 40) % 460 + 10
            y = (i * 151 + 30) % 760 + 20
            o.append(group(paw(0, 0, 13, "#ffffff"), transform=f"translate({x} {y}) rotate({(i * 47) % 360 - 180})",
                           opacity="0.16"))
    return o


def _title(x, y, s, size, fill="#ffd23f", sw=10):
    return (text(x, y + 5, s, size, INK, stroke=INK, sw=sw, spacing=1)
            + text(x, y, s, size, fill, stroke=INK, sw=sw, spacing=1)
            + text(x, y, s, size, fill, spacing=1))


def _panel(d, x, y, w, h, fill=CREAM, edge="#c98b4a", rx=26):
    return (rect(x, y + 6, w, h, rx, fill="#000000", opacity="0.25")
            + rect(x, y, w, h, rx, fill=edge, stroke=INK, stroke_width=3.5)
            + rect(x + 9, y + 9, w - 18, h - 18, rx - 8, fill=fill, stroke=darkish(edge), stroke_width=2))


def darkish(c):
    return wg.darker(c, 0.7)


def _ribbon(d, cx, cy, w, h, label, size, col="#e8554e"):
    x0, x1 = cx - w / 2, cx + w / 2
    tail = h * 0.45
    o = []
    for s in (-1, 1):
        xe = x0 if s < 0 else x1
        pts = [(xe - s * 10, cy - h * 0.28), (xe + s * tail, cy - h * 0.28), (xe + s * (tail - 14), cy + h * 0.12),
               (xe + s * tail, cy + h * 0.5), (xe - s * 10, cy + h * 0.5)]
        o.append(poly(pts, fill=wg.darker(col, 0.75), stroke=INK, stroke_width=3, stroke_linejoin="round"))
    o.append(rect(x0, cy - h / 2, w, h, 10, fill=d.lin([(0, wg.lighter(col, 0.2)), (1, col)]), stroke=INK,
                  stroke_width=3.5))
    o.append(rect(x0 + 10, cy - h / 2 + 6, w - 20, h * 0.22, 6, fill="#ffffff", opacity="0.3"))
    o.append(text(cx, cy + size * 0.36, label, size, "#ffffff", stroke=INK, sw=6, spacing=1))
    return "".join(o)


# ----------------------------------------------------------------------------------------------
# main menu (Resource/main)


def main_bg(ctx):
    d = Doc(W, H)
    o = _backdrop(d, "#8fd3ff", "#dff3ff", paws=False)
    # sun rays behind the title
    for k in range(12):
        a = math.radians(k * 30)
        b = math.radians(k * 30 + 13)
        o.append(poly([(240, Y(640)), (240 + 600 * math.cos(a), Y(640) + 600 * math.sin(a)),
                       (240 + 600 * math.cos(b), Y(640) + 600 * math.sin(b))], fill="#ffffff", opacity="0.22"))
    # clouds
    for x, y, s in ((60, 140, 1.2), (400, 90, 1.0), (420, 300, 0.8), (60, 330, 0.7)):
        for dx, dy, r in ((0, 0, 22), (26, -10, 28), (54, 0, 21), (26, 8, 20)):
            o.append(circle(x + dx * s - 26 * s, y + dy * s, r * s, fill="#ffffff", opacity="0.95"))
    # house wall with an open door and a lawn at the bottom
    o.append(path(f"M0,{Y(250)} Q240,{Y(300)} 480,{Y(250)} V800 H0 Z", fill="#7ccf5b"))
    o.append(path(f"M0,{Y(190)} Q240,{Y(235)} 480,{Y(190)} V800 H0 Z", fill="#5cb545"))
    o.append(rect(118, Y(500), 244, 290, 8, fill="#f4c27a", stroke=INK, stroke_width=3.5))
    o.append(poly([(100, Y(500)), (240, Y(580)), (380, Y(500))], fill="#d9573f", stroke=INK, stroke_width=3.5,
                  stroke_linejoin="round"))
    o.append(path(f"M168,{Y(232)} V{Y(408)} A72,72 0 0 1 312,{Y(408)} V{Y(232)} Z", fill="#4a2c17"))
    o.append(path(f"M176,{Y(232)} V{Y(408)} A64,64 0 0 1 304,{Y(408)} V{Y(232)} Z",
                  fill=d.rad([(0, "#fffbe8"), (1, "#f6c35d")])))
    o.append(rect(118, Y(232), 244, 22, 0, fill="#d9a35f", stroke=INK, stroke_width=3))
    # flowers
    for i, x in enumerate((20, 70, 420, 465, 100, 380)):
        y = Y(200 - (i % 2) * 30)
        c = ("#ff6f91", "#ffd23f", "#b07cff")[i % 3]
        o.append(line(x, y, x, y + 18, stroke="#2f7d2a", stroke_width=3))
        for k in range(5):
            a = k * 2 * math.pi / 5
            o.append(circle(x + 6 * math.cos(a), y + 6 * math.sin(a), 5, fill=c, stroke=INK, stroke_width=1))
        o.append(circle(x, y, 3.5, fill="#ffb000"))
    # the title
    o.append(_title(236, Y(655), "TUMBLE", 72, "#ffd23f", 14))
    o.append(_title(240, Y(575), "PAW", 88, "#ff8a3d", 14))
    o.append(group(paw(0, 0, 18, "#ff8a3d", stroke=INK, stroke_width=3),
                   transform=f"translate(372 {Y(600)}) rotate(20)"))
    # animals: one sits by the door, one flies past the title, one peeks from the lawn
    if ctx:
        o.append(image(318, Y(298), 150, 150, ctx["nor"]["yellowcat"]))
        o.append(group(image(0, 0, 104, 104, ctx["fly"]["blackcat"]),
                       transform=f"translate(362 {Y(792)}) rotate(16 52 52)"))
        o.append(image(214, Y(198), 80, 80, ctx["nor"]["rat"]))
        o.append(image(14, Y(300), 120, 120, ctx["nor"]["dog"]))
        for k, (x, y) in enumerate(((336, 40), (346, 62), (340, 84))):
            o.append(line(x, y, x + 20, y + 2 + 3 * k, stroke="#ffffff", stroke_width=4, stroke_linecap="round"))
    d.add(*o)
    return d.text()


def main_play(pressed):
    return wg.pill_button(230, 100, "#4cbf4a", "PLAY", pressed, size=46, icon=wg.icon_play)


def main_info(pressed):
    return wg.round_button(80, "#3d9be9", wg.icon_info, pressed)


def main_sound(on):
    return wg.round_button(80, "#f2a93b" if on else "#a9a9b8", wg.icon_speaker(on), False)


# ----------------------------------------------------------------------------------------------
# information screen (Resource/information): the how-to-play card; close button at (409.5, 670.8)


def info_bg(ctx):
    d = Doc(W, H)
    o = [rect(0, 0, W, H, fill="#1b0f05", opacity="0.6")]
    x0, y0, x1, y1 = 28, Y(704), 452, Y(70)
    o.append(_panel(d, x0, y0, x1 - x0, y1 - y0, fill="#fff8e8", edge="#e09a4a"))
    o.append(_ribbon(d, 240, Y(688), 250, 58, "HOW TO PLAY", 30, "#3d9be9"))
    steps = [
        ("Swipe up", "from the pet to throw it.", "swipe"),
        ("Mind the wind", "the fan pushes the flight; the number tells how hard.", "fan"),
        ("Score!", "throw it through the door or the window. Hits in a row make your score.", "door"),
        ("Earn points", "every hit pays points. Harder rooms and rarer pets pay more.", "coin"),
        ("Unlock pets", "spend points in the shop: "
         + ", ".join(f"{name} {price}" for _stem, _atlas, name, price in ROWS if price) + ".", "shop"),
    ]
    y = Y(600)
    for title, body, ic in steps:
        o.append(circle(84, y + 12, 30, fill="#ffe7b8", stroke="#e09a4a", stroke_width=3))
        o.append(_info_icon(d, ic, 84, y + 12, ctx))
        o.append(text(128, y, title, 25, "#c2461f", anchor="start"))
        for k, ln in enumerate(_wrap(body, 27)):
            o.append(text(128, y + 25 + k * 22, ln, 19, BROWN, anchor="start"))
        y += 104
    d.add(*o)
    return d.text()


def _wrap(s, n):
    out, cur = [], ""
    for w in s.split():
        if len(cur) + len(w) + 1 > n and cur:
            out.append(cur)
            cur = w
        else:
            cur = (cur + " " + w).strip()
    out.append(cur)
    return out


def _info_icon(d, kind, cx, cy, ctx):
    if kind == "swipe":
        return (path(f"M{cx},{cy + 16} V{cy - 14}", stroke=INK, stroke_width=9, stroke_linecap="round")
                + path(f"M{cx},{cy + 16} V{cy - 14}", stroke="#ffffff", stroke_width=4, stroke_linecap="round")
                + poly([(cx - 12, cy - 8), (cx, cy - 24), (cx + 12, cy - 8)], fill="#ffffff", stroke=INK,
                       stroke_width=2.5, stroke_linejoin="round"))
    if kind == "fan":
        o = [circle(cx, cy, 16, fill="#dff3ff", stroke=INK, stroke_width=2.5)]
        for k in range(4):
            o.append(ellipse(cx, cy - 8, 5, 8, fill="#3d9be9", stroke=INK, stroke_width=1.5,
                             transform=f"rotate({k * 90} {cx} {cy})"))
        return "".join(o)
    if kind == "door":
        return (rect(cx - 14, cy - 20, 28, 40, 3, fill="#8fd3ff", stroke=INK, stroke_width=3)
                + rect(cx - 14, cy + 6, 28, 14, 0, fill="#7ccf5b"))
    if kind == "coin":
        return wg.coin(cx, cy, 18)
    return wg.icon_shop(d, cx, cy + 2, 24)


def info_close(pressed=False):
    return wg.round_button(64, "#ef5350", wg.icon_close, pressed)


# ----------------------------------------------------------------------------------------------
# level select atlas


def select_bg(ctx):
    d = Doc(W, H)
    o = _backdrop(d, "#ffe0a3", "#ff9f6e")
    o.append(rect(0, Y(120), W, 120, 0, fill="#c7773f"))
    o.append(rect(0, Y(120), W, 10, 0, fill="#a45a2a"))
    for x in range(0, W, 60):
        o.append(line(x, Y(110), x - 30, 800, stroke="#a45a2a", stroke_width=2))
    d.add(*o)
    return d.text()


def select_title(ctx):
    d = Doc(320, 90)
    d.add(_ribbon(d, 160, 45, 250, 62, "CHOOSE A ROOM", 28, "#e8554e"))
    return d.text()


LEVEL_NAMES = {r["level"]: r["card_name"] for r in gamedata.ROOMS}
LEVEL_STARS = {r["level"]: r["card_stars"] for r in gamedata.ROOMS}


def select_level(level, ctx):
    """Level card, 280 x 430 (its content size is the touch area that starts the level)."""
    w, h = 280, 430
    d = Doc(w, h)
    o = [rect(4, 10, w - 8, h - 14, 22, fill="#000000", opacity="0.25"),
         rect(4, 4, w - 8, h - 14, 22, fill="#fff6e3", stroke=INK, stroke_width=4)]
    tw, th = 216, 286
    tx, ty = (w - tw) / 2, 18
    if ctx:
        clip = d.clip(rect(tx, ty, tw, th, 14))
        o.append(group(image(tx - 20, ty - 40, tw + 40, (tw + 40) * 800 / 480, ctx["room"][level]), clip_path=clip))
    o.append(rect(tx, ty, tw, th, 14, fill="none", stroke=INK, stroke_width=4))
    o.append(circle(52, 54, 30, fill="#ffd23f", stroke=INK, stroke_width=3.5))
    o.append(text(52, 67, str(level), 38, INK, font=FONT_NUMBERS, weight=800))
    o.append(text(w / 2, 342, f"LEVEL {level}", 34, "#e8554e", stroke=INK, sw=6, spacing=1))
    o.append(text(w / 2, 370, LEVEL_NAMES[level], 21, BROWN))
    for k in range(3):
        pts = star(w / 2 - 34 + k * 34, 396, 12, 5.5)
        o.append(poly(pts, fill="#ffc93c" if k < LEVEL_STARS[level] else "#e6dccb", stroke=INK, stroke_width=2,
                      stroke_linejoin="round"))
    d.add(*o)
    return d.text()


def arrow_button(direction, pressed):
    return wg.pill_button(74, 100, "#ffb63b", "", pressed) if False else _arrow(direction, pressed)


def _arrow(direction, pressed):
    d = Doc(74, 100)
    body, (x, top, fw, fh) = wg.face(d, 2, 2, 70, 96, "#ffb63b", pressed, rx=24)
    d.add(body, wg.icon_chevron(direction)(d, x + fw / 2, top + fh / 2, 30))
    return d.text()


def back_button(pressed):
    return wg.round_button(84, "#ff8a3d", wg.icon_back, pressed)


# ----------------------------------------------------------------------------------------------
# play screen pictures (Resource/play)


def store_button(pressed):
    d = Doc(88, 88)
    body, (x, top, fw, fh) = wg.face(d, 2, 2, 84, 84, "#b07cff", pressed, rx=42)
    cx, cy = x + fw / 2, top + fh / 2
    d.add(body, wg.icon_shop(d, cx, cy - 6, 30),
          text(cx, top + fh - 8, "SHOP", 15, "#ffffff", stroke=INK, sw=4, spacing=1))
    return d.text()


def wind_arrow(ctx):
    """Points right (wind toward +x); the game mirrors it when the fan stands on the right."""
    d = Doc(130, 50)
    pts = [(8, 18), (88, 18), (88, 6), (124, 25), (88, 44), (88, 32), (8, 32)]
    d.add(poly(pts, fill="#ffffff", opacity="0.85", stroke="#2c5d7a", stroke_width=3, stroke_linejoin="round"))
    for x, y, ln in ((4, 10, 26), (2, 40, 20)):
        d.add(line(x, y, x + ln, y, stroke="#ffffff", stroke_width=3, stroke_linecap="round", opacity="0.8"))
    return d.text()


def fan(k):
    """Desk fan facing left (blows toward -x); the two images turn the blades by 60 degrees."""
    w, h = 64, 80
    d = Doc(w, h)
    cx, cy = 38, 36  # drawn on a 74 x 92 grid, scaled to the image
    o = [rect(30, 60, 14, 22, 4, fill="#90a4ae", stroke=INK, stroke_width=2.5),
         ellipse(37, 84, 26, 7, fill="#607d8b", stroke=INK, stroke_width=2.5),
         ellipse(cx, cy, 30, 33, fill="#dff3ff", stroke=INK, stroke_width=3)]
    for b in range(3):
        a = b * 120 + k * 60 + 15
        o.append(ellipse(cx, cy - 15, 9, 15, fill="#3d9be9", stroke=INK, stroke_width=2, opacity="0.95",
                         transform=f"rotate({a} {cx} {cy})"))
    if k == 1:
        o.append(ellipse(cx, cy, 24, 26, fill="#3d9be9", opacity="0.18"))
    o.append(circle(cx, cy, 6, fill="#ffd23f", stroke=INK, stroke_width=2))
    for r in (18, 27):
        o.append(ellipse(cx, cy, r * 0.9, r, fill="none", stroke="#607d8b", stroke_width=1.3, opacity="0.7"))
    for i in range(-2, 3):
        a = math.radians(i * 30)
        o.append(line(cx + 30 * math.sin(a) * 0.9, cy - 33 * math.cos(a), cx, cy, stroke="#607d8b",
                      stroke_width=1, opacity="0.5"))
    d.add(group(o, transform="scale(0.86)"))
    return d.text()


def badge(k):
    """Alert badge; the circle's centre is 4 px above the image centre, under the count label."""
    w, h = 48, 52
    d = Doc(w, h)
    cx, cy = 24, 22
    pulse = 0.5 + 0.5 * math.cos(2 * math.pi * k / 6)
    o = [circle(cx, cy, 18 + 4 * pulse, fill="#ff5252", opacity=f2(0.25 + 0.25 * pulse)),
         poly([(cx - 7, cy + 14), (cx + 7, cy + 14), (cx, cy + 26)], fill="#e53935", stroke=INK, stroke_width=2.5,
              stroke_linejoin="round"),
         circle(cx, cy, 17, fill=d.lin([(0, "#ff7a6e"), (1, "#d32f2f")]), stroke=INK, stroke_width=2.5),
         ellipse(cx - 5, cy - 9, 8, 4, fill="#ffffff", opacity="0.4")]
    a = math.radians(k * 60)
    sx, sy = cx + 17 * math.cos(a), cy + 17 * math.sin(a)
    o.append(poly(star(sx, sy, 6, 2.2, 4, rot=k * 15), fill="#fff6c0"))
    d.add(*o)
    return d.text()


def _bubble(d, x, y, w, h, tail, fill="#ffffff"):
    """Rounded speech bubble with its tail tip at tail = (x, y)."""
    tx, ty = tail
    bx = min(max(tx, x + 18), x + w - 18)
    by = y if ty < y else y + h
    o = [rect(x, y, w, h, h / 2.4, fill=fill, stroke=INK, stroke_width=3),
         poly([(bx - 9, by), (tx, ty), (bx + 9, by)], fill=fill, stroke=INK, stroke_width=3, stroke_linejoin="round"),
         line(bx - 7, by, bx + 7, by, stroke=fill, stroke_width=4)]
    return "".join(o)


def spend_hint(ctx):
    """Centred at (108, 47.7): a bubble right of the shop button and below the pet at rest
    (design x 112..204, y 21.7..47.7), its tail pointing up-left at the button."""
    w, h = 200, 60
    d = Doc(w, h)
    d.add(_bubble(d, 104, 30, 92, 26, (90, 20), fill="#fff3b0"),
          text(150, 48, "Unlock pets!", 14, "#8a3b12"))
    return d.text()


def toss_hint(ctx):
    """Centred at (420, 122.7); drawn in its left half only (design x 300..408), beside the pet
    at rest and clear of the fan."""
    w, h = 240, 120
    d = Doc(w, h)
    o = [_bubble(d, 6, 62, 102, 40, (2, 100), fill="#ffffff"),
         text(57, 88, "SWIPE UP!", 17, "#c2461f")]
    # an upward arrow with a finger tip below it
    o.append(path("M58,56 C52,40 50,26 58,8", fill="none", stroke=INK, stroke_width=10, stroke_linecap="round"))
    o.append(path("M58,56 C52,40 50,26 58,8", fill="none", stroke="#ffd23f", stroke_width=5, stroke_linecap="round"))
    o.append(poly([(46, 14), (60, 0), (70, 18)], fill="#ffd23f", stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
    d.add(*o)
    return d.text()


# ----------------------------------------------------------------------------------------------
# animal list (Resource/drawable)


def dark_backdrop(ctx):
    """192 x 320, scaled 2.5 times over the whole screen by the game."""
    d = Doc(192, 320)
    d.add(rect(0, 0, 192, 320, fill="#140a03", opacity="0.62"))
    return d.text()


def animal_bg(ctx):
    d = Doc(W, H)
    x0, y0, x1, y1 = 24, Y(770), 456, Y(22)
    o = [_panel(d, x0, y0, x1 - x0, y1 - y0, fill="#fff4dc", edge="#b07cff")]
    o.append(text(240, Y(548), "Score throws to earn points,", 20, BROWN))
    o.append(text(240, Y(548) + 25, "then unlock new friends!", 20, BROWN))
    o.append(wg.coin(70, Y(540), 17))
    o.append(wg.coin(410, Y(540), 17))
    d.add(*o)
    return d.text()


def animals_heading(ctx):
    d = Doc(320, 80)
    d.add(_ribbon(d, 160, 40, 240, 60, "PET SHOP", 32, "#b07cff"))
    return d.text()


def close_x(pressed):
    return wg.round_button(64, "#ef5350", wg.icon_close, pressed)


def row(stem, owned, pressed, ctx):
    """One animal row, 404 x 106 at x 240: portrait, name and either 'owned' or the price."""
    w, h = 404, 106
    prefix, name, price = next((p, n, c) for s, p, n, c in ROWS if s == stem)
    d = Doc(w, h)
    lift = 4 if pressed else 0
    base = ("#fff1a8" if pressed else "#ffffff") if owned else ("#d7cfe6" if pressed else "#ece6f5")
    edge = ("#f0a02a" if pressed else "#b07cff") if owned else "#8d83a3"
    o = [rect(3, 8, w - 6, h - 11, 20, fill="#000000", opacity="0.2"),
         rect(3, 3 + lift, w - 6, h - 11, 20, fill=base, stroke=INK, stroke_width=3),
         rect(9, 9 + lift, w - 18, h - 23, 15, fill="none", stroke=edge, stroke_width=4 if pressed else 2.5)]
    o.append(circle(56, 50 + lift, 40, fill="#ffe3b3" if owned else "#c9c0d9", stroke=edge, stroke_width=3))
    if ctx:
        por = image(14, 6 + lift, 84, 84, ctx["nor"][prefix])
        o.append(por if owned else group(por, opacity="0.55"))
    o.append(text(112, 48 + lift, name, 27 if len(name) < 10 else 23, "#5a3a8a" if owned else "#5c5470",
                  anchor="start"))
    if owned:
        if pressed:
            o.append(text(112, 78 + lift, "In play now", 18, "#c2761f", anchor="start"))
            o.append(circle(352, 50 + lift, 24, fill="#4cbf4a", stroke=INK, stroke_width=3))
            o.append(wg.icon_check(d, 352, 51 + lift, 16))
        else:
            o.append(text(112, 78 + lift, "Owned: tap to play", 18, "#7a6a94", anchor="start"))
            o.append(rect(318, 34 + lift, 70, 34, 17, fill="#4cbf4a", stroke=INK, stroke_width=3))
            o.append(text(353, 57 + lift, "USE", 19, "#ffffff", stroke=INK, sw=4))
    else:
        o.append(group(wg.padlock(74, 70 + lift, 17), opacity="0.95"))
        o.append(text(112, 78 + lift, "Tap to unlock" if not pressed else "Unlock it?", 18, "#7a6a94",
                      anchor="start"))
        o.append(rect(296, 30 + lift, 98, 42, 21, fill="#ffd23f" if not pressed else "#f0b400", stroke=INK,
                      stroke_width=3))
        o.append(wg.coin(318, 51 + lift, 14))
        o.append(text(365, 61 + lift, str(price), 25, INK, font=FONT_NUMBERS, weight=800))
    d.add(*o)
    return d.text()


# ----------------------------------------------------------------------------------------------
# yes/no alert (Resource/drawable): dialog at (0, 250), buttons at y 333.3


DLG_H = 300


def dialog(kind):
    d = Doc(W, DLG_H)
    o = [_panel(d, 26, 8, 428, DLG_H - 20, fill="#fff8e8", edge="#f0a02a" if kind else "#ef5350")]

    def row_y(y):
        return 250 + DLG_H - y  # design y -> image row of a dialog drawn from y 250 upward

    if kind:
        o.append(text(240, row_y(500), "UNLOCK THIS PET?", 32, "#c2461f", stroke="#ffffff", sw=4))
        o.append(text(240, row_y(462), "Spend your points on it?", 22, BROWN))
        o.append(text(240, row_y(434), "The price is on its row.", 20, "#8a6a4a"))
        o.append(wg.coin(240, row_y(402), 16))
    else:
        o.append(text(240, row_y(500), "NOT ENOUGH POINTS", 31, "#d32f2f", stroke="#ffffff", sw=4))
        o.append(text(240, row_y(462), "Score more throws to earn them.", 21, BROWN))
        o.append(text(240, row_y(434), "Keep on playing?", 22, "#8a6a4a"))
        o.append(wg.padlock(240, row_y(400) - 6, 14))
    d.add(*o)
    return d.text()


def yes_button(pressed):
    return wg.pill_button(150, 70, "#4cbf4a", "YES", pressed, size=30)


def no_button(pressed):
    return wg.pill_button(150, 70, "#ef5350", "NO", pressed, size=30)


# ----------------------------------------------------------------------------------------------
# the desktop window's icon (icon/tumblepaw.png; the host's, not the game's)

ICON = 128


def window_icon(ctx):
    """The yellow cat, sitting as in its first idle frame, on a warm rounded tile: drawn from the
    animal's own vector drawing, so it stays sharp at the icon's size."""
    d = Doc(ICON, ICON)
    tile = d.lin([(0, "#ffd59e"), (1, "#ff9e6b")])
    cat = animals.idle("yellowcat", 0)
    # the cat's own document inside ours: its ids renamed so they cannot meet the tile's
    cat = re.sub(r'id="([^"]+)"', r'id="cat-\1"', cat).replace("url(#", "url(#cat-")
    size = f'width="{animals.FRAME}" height="{animals.FRAME}"'
    cat = cat.replace(size, f'x="4" y="2" width="{ICON - 8}" height="{ICON - 8}"', 1)
    d.add(rect(3, 5, ICON - 6, ICON - 6, 26, fill="#000000", opacity="0.25"),
          rect(3, 3, ICON - 6, ICON - 8, 26, fill=tile, stroke=INK, stroke_width=4),
          cat)
    return d.text()
