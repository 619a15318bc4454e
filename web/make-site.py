#!/usr/bin/env python3
"""The static site of one build (scripts/web): the page's own files, the game, and the assets in
stages, each under a name that carries a hash of its content, so a host's cache can never mix two
builds; the page's script and the service worker are told this build's names and sizes.

  web/make-site.py --assets DIR --game DIR --out DIR --demo FILE --icon FILE

Stages, in the order the page fetches them:
  menu   what the main menu shows and plays, its information screen too (before the first frame)
  rest   every other screen's pictures, the fonts, the effects (while the main menu shows)
  music  the two music loops (last)

A stage is one file: "TPAK", the length of a JSON header (4 bytes, little endian), the header
{"build": ID, "files": [[path, size], ...]}, then the files' bytes in that order.
"""
import argparse
import hashlib
import json
import re
import shutil
import struct
import sys
from pathlib import Path

STAGES = ('menu', 'rest', 'music')
MENU_SOUNDS = ('sound/btn_click.mp3', 'sound/cat_meow_intro.mp3')
PAGE_FILES = ('page.css', 'storage.js', 'java.js', 'page.js')  # page.js last: it names the others


def stage_of(path):
    if path.startswith('sound/') and path.endswith('_music.mp3'):
        return 'music'
    if path.startswith(('Resource/main/', 'Resource/information/', 'icon/')) or path in MENU_SOUNDS:
        return 'menu'
    return 'rest'


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


def hashed(name, data):
    stem, dot, ext = name.rpartition('.')
    return f'{stem}-{digest(data)}.{ext}'


def main():
    parser = argparse.ArgumentParser()
    for flag in ('--assets', '--game', '--out', '--source', '--demo', '--icon'):
        parser.add_argument(flag, required=True)
    args = parser.parse_args()
    assets, game, out, source = Path(args.assets), Path(args.game), Path(args.out), Path(args.source)
    out.mkdir(parents=True, exist_ok=True)

    names = {}  # the plain name -> the name on the site
    sizes = {}

    def put(plain, data):
        name = hashed(plain, data)
        (out / name).write_bytes(data)
        names[plain] = name
        sizes[plain] = len(data)

    put('tumblepaw.js', (game / 'tumblepaw.js').read_bytes())
    put('tumblepaw.wasm', (game / 'tumblepaw.wasm').read_bytes())

    files = {stage: [] for stage in STAGES}
    for path in sorted(p for p in assets.rglob('*') if p.is_file()):
        relative = path.relative_to(assets).as_posix()
        files[stage_of(relative)].append((relative, path.read_bytes()))
    if not files['menu']:
        sys.exit('make-site: no main menu pictures under ' + str(assets))
    # The build's id names the game, every asset and every file of the page as written, so any
    # change makes another build.
    page_sources = [source / n for n in PAGE_FILES + ('index.html', 'sw.js', 'manifest.webmanifest')]
    build = digest(''.join(names[n] for n in ('tumblepaw.js', 'tumblepaw.wasm')).encode() + b''.join(
        p.encode() + hashlib.sha256(d).digest() for s in STAGES for p, d in files[s]) + b''.join(
        hashlib.sha256(Path(f).read_bytes()).digest() for f in page_sources + [Path(args.demo), Path(args.icon)]))
    for stage in STAGES:
        header = json.dumps({'build': build, 'files': [[p, len(d)] for p, d in files[stage]]},
                            separators=(',', ':')).encode()
        put(f'assets-{stage}.pack', b'TPAK' + struct.pack('<I', len(header)) + header +
            b''.join(d for _, d in files[stage]))

    put('icon.svg', Path(args.icon).read_bytes())
    manifest = {'build': build, 'names': names, 'sizes': sizes}
    stamped = []
    for plain in PAGE_FILES:
        text = (source / plain).read_text()
        if plain == 'page.js':
            text = text.replace("'@BUILD@'", json.dumps(manifest, separators=(',', ':')))
            stamped.append(text)
        put(plain, text.encode())

    html = (source / 'index.html').read_text()
    html = html.replace('"icon.svg"', f'"{names["icon.svg"]}"')
    for plain in PAGE_FILES + ('tumblepaw.wasm', 'tumblepaw.js', 'assets-menu.pack'):
        html = html.replace(f'"{plain}"', f'"{names[plain]}"')
    html = html.replace('@BUILD@', build)
    (out / 'index.html').write_text(html)
    # The worker keeps the whole build: the fixed names, then the hashed ones.
    kept = ['./', 'index.html', 'manifest.webmanifest', 'demo.script'] + sorted(names.values())
    worker = (source / 'sw.js').read_text().replace('@BUILD@', build).replace(
        "['@FILES@']", json.dumps(kept))
    (out / 'sw.js').write_text(worker)
    (out / 'manifest.webmanifest').write_text(
        (source / 'manifest.webmanifest').read_text().replace('"icon.svg"', f'"{names["icon.svg"]}"'))
    shutil.copyfile(args.demo, out / 'demo.script')
    for text in [html, worker] + stamped:
        if re.search('@[A-Z]+@', text):
            sys.exit('make-site: a placeholder was left unfilled')
    print(build)


if __name__ == '__main__':
    main()
