"""Pack named frames into one texture and write the XML plist sprite sheet the engine reads.

Frames are never rotated and keep a transparent border of PAD pixels so neighbours cannot bleed
into each other when the texture is sampled at an edge. Frame rectangles in the plist are texture
pixels with y down from the texture's top.
"""
import math

from PIL import Image

PAD = 2
MAX_SIDE = 2048


def pack(frames):
    """frames: {name: PIL image} -> (texture image, {name: (x, y, w, h)}). Deterministic: shelves
    filled by decreasing height, ties broken by name."""
    order = sorted(frames, key=lambda n: (-frames[n].height, -frames[n].width, n))
    cells = {n: (frames[n].width + 2 * PAD, frames[n].height + 2 * PAD) for n in order}
    area = sum(w * h for w, h in cells.values())
    width = max(max(w for w, _ in cells.values()), int(math.ceil(math.sqrt(area) * 1.05)))
    width = min(width, MAX_SIDE)
    x = y = shelf_h = 0
    used_w = 0
    rects = {}
    for n in order:
        w, h = cells[n]
        if x + w > width:
            x, y = 0, y + shelf_h
            shelf_h = 0
        rects[n] = (x + PAD, y + PAD, frames[n].width, frames[n].height)
        x += w
        used_w = max(used_w, x)
        shelf_h = max(shelf_h, h)
    height = y + shelf_h
    if used_w > MAX_SIDE or height > MAX_SIDE:
        raise ValueError(f"atlas of {len(frames)} frames needs {used_w} x {height}, above {MAX_SIDE}")
    tex = Image.new("RGBA", (used_w, height), (0, 0, 0, 0))
    for n, (fx, fy, _, _) in rects.items():
        tex.paste(frames[n], (fx, fy))
    return tex, rects


def plist_text(texture_name, size, rects):
    def s(v):
        return f"<string>{v}</string>"

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>", "    <key>frames</key>", "    <dict>"]
    for name in sorted(rects):
        x, y, w, h = rects[name]
        lines += [f"        <key>{name}</key>", "        <dict>",
                  "            <key>frame</key>", "            " + s(f"{{{{{x},{y}}},{{{w},{h}}}}}"),
                  "            <key>offset</key>", "            " + s("{0,0}"),
                  "            <key>rotated</key>", "            <false/>",
                  "            <key>sourceColorRect</key>", "            " + s(f"{{{{0,0}},{{{w},{h}}}}}"),
                  "            <key>sourceSize</key>", "            " + s(f"{{{w},{h}}}"),
                  "        </dict>"]
    lines += ["    </dict>", "    <key>metadata</key>", "    <dict>",
              "        <key>format</key>", "        <integer>2</integer>",
              "        <key>realTextureFileName</key>", "        " + s(texture_name),
              "        <key>size</key>", "        " + s(f"{{{size[0]},{size[1]}}}"),
              "        <key>textureFileName</key>", "        " + s(texture_name),
              "    </dict>", "</dict>", "</plist>", ""]
    return "\n".join(lines)
