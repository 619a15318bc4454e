"""The game's own catalog (core/Catalog.h): the rows of the rooms and the animals, which every
drawing here reads rather than keeping a copy. tools/make-assets builds tumblepaw-catalog, which
prints the rows as JSON (build/catalog.json), and names the file in TUMBLEPAW_CATALOG.

Design units (480 x 800, y up) come worked out as the game does; the drawings keep two decimals.
"""
import json
import os

_path = os.environ.get("TUMBLEPAW_CATALOG")
if not _path:
    raise SystemExit("art: TUMBLEPAW_CATALOG names no catalog (tools/make-assets makes it from the game's table)")
with open(_path, encoding="utf-8") as _fh:
    _catalog = json.load(_fh)

ROOMS = _catalog["rooms"]      # in level order: level, card_name, card_stars, card_frame, atlas, ...
ANIMALS = _catalog["animals"]  # in index order: index, item, atlas, list_picture, price, shop_name, cry
IDLE_FRAMES = _catalog["idle_frames"]
FLY_FRAMES = _catalog["fly_frames"]
LEVELS = [room["level"] for room in ROOMS]


def design(v):
    """A design-unit number of the catalog as the drawings write it: two decimals."""
    return round(v, 2)


def room(level):
    return next(r for r in ROOMS if r["level"] == level)


def openings(level):
    """The holes a room's picture leaves over its view: (x0, y0, x1, y1), design units."""
    return [tuple(design(v) for v in box) for box in room(level)["openings"]]


def outside_centre(level):
    """Where the view behind the room's opening is centred, design units."""
    return tuple(design(v) for v in room(level)["outside_at"])


def listed_animals():
    """The animals with a row in the animal list, in index order."""
    return [a for a in ANIMALS if a["list_picture"]]


def list_stem(animal):
    """"Resource/drawable/xmas_" -> "xmas": the stem of the row's picture files."""
    return animal["list_picture"].rsplit("/", 1)[1].rstrip("_")


def without_extension(path):
    return path.rsplit(".", 1)[0]


def check_drawn(what, drawings, keys):
    """Every row has its drawing: a room or an animal of the catalog without one stops the build."""
    missing = [k for k in keys if k not in drawings]
    if missing:
        raise SystemExit(f"art: no {what} for {', '.join(map(str, missing))} of the game's catalog")
