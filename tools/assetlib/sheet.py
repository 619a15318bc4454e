"""Contact sheet for review: every picture and frame with its name, and the sounds' lengths."""
from PIL import Image, ImageDraw, ImageFont

BG = (52, 48, 60, 255)


def _checker(w, h, s=8):
    im = Image.new("RGBA", (w, h), (200, 200, 200, 255))
    d = ImageDraw.Draw(im)
    for y in range(0, h, s):
        for x in range(0, w, s):
            if (x // s + y // s) % 2:
                d.rectangle([x, y, x + s - 1, y + s - 1], fill=(235, 235, 235, 255))
    return im


def make(items, sounds, font_path, out_path, width=2000):
    """items: [(label, PIL image)] in display order; sounds: [(name, seconds)]."""
    font = ImageFont.truetype(font_path, 13)
    big = ImageFont.truetype(font_path, 22)
    tiles = []
    for label, im in items:
        k = min(1.0, 240 / im.width, 400 / im.height)
        th = im.resize((max(1, round(im.width * k)), max(1, round(im.height * k))), Image.LANCZOS)
        # two lines: the file or frame name, then where it lives (folder or atlas) and its size
        where, _, name = label.rpartition(": ") if ": " in label else label.rpartition("/")
        sub = f"{where}  {im.width}x{im.height}"
        tw = int(max(th.width, font.getlength(name), font.getlength(sub))) + 12
        tile = Image.new("RGBA", (tw, th.height + 46), BG)
        bgc = _checker(th.width, th.height)
        bgc.alpha_composite(th)
        tile.paste(bgc, ((tw - th.width) // 2, 6))
        d = ImageDraw.Draw(tile)
        d.text((6, th.height + 10), name, font=font, fill=(255, 240, 210, 255))
        d.text((6, th.height + 26), sub, font=font, fill=(170, 160, 190, 255))
        tiles.append(tile)
    rows, cur, cur_w = [], [], 0
    for t in tiles:
        if cur and cur_w + t.width > width:
            rows.append(cur)
            cur, cur_w = [], 0
        cur.append(t)
        cur_w += t.width + 4
    if cur:
        rows.append(cur)
    height = 50 + sum(max(t.height for t in r) + 4 for r in rows) + 30 + 20 * len(sounds)
    sheet = Image.new("RGBA", (width, height), BG)
    d = ImageDraw.Draw(sheet)
    d.text((10, 12), f"Asset sheet: {len(items)} pictures and frames, {len(sounds)} sounds", font=big,
           fill=(255, 255, 255, 255))
    y = 50
    for r in rows:
        x = 0
        for t in r:
            sheet.alpha_composite(t, (x, y))
            x += t.width + 4
        y += max(t.height for t in r) + 4
    y += 10
    for name, secs in sounds:
        d.text((10, y), f"{name}: {secs:.2f} s", font=font, fill=(255, 240, 210, 255))
        y += 20
    sheet.convert("RGB").save(out_path, optimize=False, compress_level=6)
