"""Rebuild the whole asset root from art/: pictures, atlases with their plists, sounds, fonts,
licences, and the review sheet. Run through tools/make-assets, which installs the tools first.

Usage: build.py REPO_ROOT [--sheet PATH] [--jobs N]
The asset root is written to a fresh folder and swapped in at the end, so a failed run leaves the
old one untouched. Output depends only on the sources: same sources, same bytes.
"""
import argparse
import concurrent.futures as cf
import os
import shutil
import sys

from PIL import Image


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("root")
    ap.add_argument("--sheet", default=None)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    sys.path[:0] = [os.path.join(root, "art"), os.path.join(root, "tools")]

    import animals
    import catalog
    import rooms
    from assetlib import atlas, audio, sheet
    from assetlib.render import data_uri, png_bytes, render

    pool = cf.ThreadPoolExecutor(max_workers=args.jobs)

    # 1. pictures other drawings embed: one idle and one flight frame per animal, rooms with views
    def room_with_view(lv):
        room = render(rooms.ROOMS[lv]())
        view = render(rooms.VIEW_DRAW[lv]())
        scr = Image.new("RGBA", (rooms.W, rooms.H), (0, 0, 0, 255))
        cx, cy = rooms.VIEWS[lv]["centre"]
        scr.alpha_composite(view, (int(round(cx - view.width / 2)), int(round(rooms.H - cy - view.height / 2))))
        scr.alpha_composite(room)
        return scr

    jobs = {("nor", p): pool.submit(lambda p=p: render(animals.idle(p, 0))) for p in animals.SPECIES}
    jobs.update({("fly", p): pool.submit(lambda p=p: render(animals.fly(p, 2))) for p in animals.SPECIES})
    jobs.update({("room", lv): pool.submit(room_with_view, lv) for lv in rooms.VIEWS})
    ctx = {"nor": {}, "fly": {}, "room": {}}
    for (kind, key), fut in jobs.items():
        ctx[kind][key] = data_uri(fut.result())

    # 2. every image file and every atlas frame
    img_jobs = {name: pool.submit(lambda f=f: render(f(ctx))) for name, f in catalog.IMAGES.items()}
    frame_jobs = {(a, n): pool.submit(lambda f=f: render(f(ctx)))
                  for a, frames in catalog.ATLASES.items() for n, f in frames.items()}

    # 3. sounds, synthesised in worker processes (numpy loops hold the GIL)
    with cf.ProcessPoolExecutor(max_workers=args.jobs) as procs:
        snd_jobs = {name: procs.submit(_synth, root, name) for name in catalog.SOUNDS}
        samples = {name: fut.result() for name, fut in snd_jobs.items()}

    out = os.path.join(root, "assets")
    stage = out + ".new"
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(stage)

    def write(rel, data, mode="wb"):
        path = os.path.join(stage, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, mode) as fh:
            fh.write(data)

    images = {name: fut.result() for name, fut in img_jobs.items()}
    for name, im in images.items():
        write(name, png_bytes(im))

    frames_by_atlas = {}
    for (a, n), fut in frame_jobs.items():
        frames_by_atlas.setdefault(a, {})[n] = fut.result()
    for a, frames in frames_by_atlas.items():
        _check_same_size(a, frames, animals)
        tex, rects = atlas.pack(frames)
        tex_name = os.path.basename(a) + ".png"
        write(a + ".png", png_bytes(tex))
        write(a + ".plist", atlas.plist_text(tex_name, tex.size, rects).encode("utf-8"))

    lengths = {}
    for name, x in samples.items():
        path = os.path.join(stage, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        lengths[name] = audio.encode(x, path)

    _fonts_and_licences(catalog, stage, write)

    shutil.rmtree(out, ignore_errors=True)
    os.rename(stage, out)

    if args.sheet:
        items = [(n, images[n]) for n in sorted(images)]
        for a in sorted(frames_by_atlas):
            items += [(f"{os.path.basename(a)}.plist: {n}", frames_by_atlas[a][n]) for n in sorted(frames_by_atlas[a])]
        os.makedirs(os.path.dirname(os.path.abspath(args.sheet)), exist_ok=True)
        sheet.make(items, sorted(lengths.items()), os.path.join(out, "fonts/OpenSans-ExtraBold_0.ttf"), args.sheet)

    n_frames = sum(len(f) for f in frames_by_atlas.values())
    print(f"make-assets: {len(images)} images, {len(frames_by_atlas)} atlases ({n_frames} frames), "
          f"{len(lengths)} sounds, {len(catalog.FONTS)} fonts -> {out}")


def _synth(root, name):
    sys.path[:0] = [os.path.join(root, "art")]
    import sounds
    return sounds.SOUNDS[name]()


def _check_same_size(atlas_name, frames, animals):
    if os.path.basename(atlas_name) in animals.SPECIES:
        sizes = {im.size for im in frames.values()}
        if sizes != {(animals.FRAME, animals.FRAME)}:
            raise ValueError(f"{atlas_name}: animal frames must all be {animals.FRAME} px square, got {sizes}")


LICENCE_NOTE = """Licences of the files in this asset root

fonts/OpenSans-ExtraBold_0.ttf
    Open Sans ExtraBold by Steve Matteson, copied unchanged from Debian's fonts-open-sans
    (OpenSans-ExtraBold.ttf). Apache License 2.0: see OpenSans-Apache-2.0.txt and
    OpenSans-copyright.txt.

fonts/BPreplayBold.ttf
    Quicksand Bold by The Quicksand Project Authors, copied unchanged from Debian's
    fonts-quicksand (Quicksand-Bold.ttf); only the file name differs, the font's own names are
    untouched. SIL Open Font License 1.1: see Quicksand-OFL-1.1.txt.

Resource/, icon/ and sound/
    Drawn and synthesised for this game by the project's own sources: the drawings in art/*.py
    are rendered by tools/make-assets, the sounds are the recipes in art/sounds.py. No third-party
    artwork or recordings are used. They are part of the game and are distributed under the same
    terms as the game's source code.
"""


def _fonts_and_licences(catalog, stage, write):
    for rel, (src, _pkg) in catalog.FONTS.items():
        with open(src, "rb") as fh:
            write(rel, fh.read())
    with open("/usr/share/common-licenses/Apache-2.0", "rb") as fh:
        write("LICENSES/OpenSans-Apache-2.0.txt", fh.read())
    with open("/usr/share/doc/fonts-open-sans/copyright", "rb") as fh:
        write("LICENSES/OpenSans-copyright.txt", fh.read())
    with open("/usr/share/doc/fonts-quicksand/copyright", "rb") as fh:
        write("LICENSES/Quicksand-OFL-1.1.txt", fh.read())
    write("LICENSES/README.txt", LICENCE_NOTE.encode("utf-8"))


if __name__ == "__main__":
    try:
        main()
    except Exception:
        shutil.rmtree(os.path.join(os.path.abspath(sys.argv[1]), "assets.new"), ignore_errors=True)
        raise
