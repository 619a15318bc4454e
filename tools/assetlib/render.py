"""Rasterise SVG text with rsvg-convert and hand back PIL images; PNG bytes for embedding."""
import base64
import io
import subprocess

from PIL import Image


def render(svg_text):
    """SVG text -> RGBA PIL image at the document's own pixel size."""
    out = subprocess.run(["rsvg-convert", "--format=png"], input=svg_text.encode("utf-8"),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if out.returncode != 0:
        raise RuntimeError("rsvg-convert failed: " + out.stderr.decode("utf-8", "replace"))
    img = Image.open(io.BytesIO(out.stdout))
    img.load()
    return img.convert("RGBA")


def png_bytes(img):
    """Deterministic PNG bytes: no text chunks, no time stamp, fixed compression."""
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=False, compress_level=9)
    return buf.getvalue()


def data_uri(img):
    return "data:image/png;base64," + base64.b64encode(png_bytes(img)).decode("ascii")
