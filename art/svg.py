"""Small SVG writing kit shared by every drawing: documents, gradients, shapes and text.

Drawings are written in pixel units of their own image (y down), which is also one design unit,
since the game never scales its images. Helpers that take design positions say so.
"""

# The two game fonts, as fontconfig names them; tools/make-assets checks with fc-match that
# they resolve to the real files (librsvg falls back to another face without a word).
FONT_NUMBERS = "Open Sans"  # weight 800 = OpenSans-ExtraBold, the HUD numbers' font
FONT_DISPLAY = "Quicksand"  # weight 700 = Quicksand Bold, shipped as fonts/BPreplayBold.ttf

INK = "#4a2c17"  # outline colour of every drawing: a warm dark brown, never pure black


class Doc:
    """One SVG document: collects defs with unique ids and the body, then writes the file text."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.n = 0

    def uid(self, stem):
        self.n += 1
        return f"{stem}{self.n}"

    def add(self, *parts):
        self.body.extend(parts)
        return self

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        """Linear gradient; stops = [(offset 0..1, colour[, opacity])]. Returns a url() fill."""
        gid = self.uid("lg")
        s = "".join(_stop(st) for st in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" '
                         f'gradientUnits="{units}">{s}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        gid = self.uid("rg")
        s = "".join(_stop(st) for st in stops)
        f = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
        self.defs.append(f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}"{f} '
                         f'gradientUnits="{units}">{s}</radialGradient>')
        return f"url(#{gid})"

    def clip(self, inner):
        cid = self.uid("cp")
        self.defs.append(f'<clipPath id="{cid}">{inner}</clipPath>')
        return f"url(#{cid})"

    def blur(self, sd):
        fid = self.uid("bl")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{sd}"/></filter>')
        return f"url(#{fid})"

    def pattern(self, w, h, inner, transform=""):
        pid = self.uid("pt")
        t = f' patternTransform="{transform}"' if transform else ""
        self.defs.append(f'<pattern id="{pid}" width="{w}" height="{h}" patternUnits="userSpaceOnUse"{t}>'
                         f'{inner}</pattern>')
        return f"url(#{pid})"

    def text(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{self.w}" height="{self.h}" viewBox="0 0 {self.w} {self.h}">'
                f'<defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>')


def _stop(st):
    op = f' stop-opacity="{st[2]}"' if len(st) > 2 else ""
    return f'<stop offset="{st[0]}" stop-color="{st[1]}"{op}/>'


def f2(v):
    """Numbers in the files with at most two decimals, so the SVG text is stable and short."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append(f'{k}="{f2(v) if isinstance(v, float) else v}"')
    return " ".join(out)


def rect(x, y, w, h, rx=0, **kw):
    return f'<rect x="{f2(x)}" y="{f2(y)}" width="{f2(w)}" height="{f2(h)}" rx="{f2(rx)}" {attrs(**kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{f2(cx)}" cy="{f2(cy)}" r="{f2(r)}" {attrs(**kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse cx="{f2(cx)}" cy="{f2(cy)}" rx="{f2(rx)}" ry="{f2(ry)}" {attrs(**kw)}/>'


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def poly(points, **kw):
    pts = " ".join(f"{f2(x)},{f2(y)}" for x, y in points)
    return f'<polygon points="{pts}" {attrs(**kw)}/>'


def line(x1, y1, x2, y2, **kw):
    return f'<line x1="{f2(x1)}" y1="{f2(y1)}" x2="{f2(x2)}" y2="{f2(y2)}" {attrs(**kw)}/>'


def group(inner, transform=None, **kw):
    t = f' transform="{transform}"' if transform else ""
    return f'<g{t} {attrs(**kw)}>{"".join(inner) if isinstance(inner, (list, tuple)) else inner}</g>'


def text(x, y, s, size, fill, font=FONT_DISPLAY, weight=700, anchor="middle", stroke=None, sw=0,
         spacing=None, extra=""):
    """A line of text whose baseline is at y. A stroke, if given, is painted under the fill."""
    st = (f' stroke="{stroke}" stroke-width="{f2(sw)}" stroke-linejoin="round" paint-order="stroke"'
          if stroke else "")
    ls = f' letter-spacing="{f2(spacing)}"' if spacing is not None else ""
    s = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return (f'<text x="{f2(x)}" y="{f2(y)}" font-family="{font}" font-weight="{weight}" '
            f'font-size="{f2(size)}" fill="{fill}" text-anchor="{anchor}"{st}{ls} {extra}>{s}</text>')


def image(x, y, w, h, data_uri, extra=""):
    return (f'<image x="{f2(x)}" y="{f2(y)}" width="{f2(w)}" height="{f2(h)}" '
            f'xlink:href="{data_uri}" href="{data_uri}" preserveAspectRatio="none" {extra}/>')


def rounded_poly(points, r):
    """Closed path through points with each corner rounded by radius r (quadratic corners)."""
    n = len(points)
    d = []
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        a = _toward(p1, p0, r)
        b = _toward(p1, p2, r)
        d.append(("M" if i == 0 else "L") + f"{f2(a[0])},{f2(a[1])}")
        d.append(f"Q{f2(p1[0])},{f2(p1[1])} {f2(b[0])},{f2(b[1])}")
    return " ".join(d) + " Z"


def _toward(p, q, r):
    dx, dy = q[0] - p[0], q[1] - p[1]
    ln = max((dx * dx + dy * dy) ** 0.5, 1e-6)
    k = min(r, ln / 2) / ln
    return p[0] + dx * k, p[1] + dy * k


def star(cx, cy, r1, r2, n=5, rot=-90):
    import math
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def paw(cx, cy, s, fill, **kw):
    """A paw print of overall size about 2.4 s centred at (cx, cy)."""
    out = [ellipse(cx, cy + s * 0.35, s * 0.62, s * 0.52, fill=fill, **kw)]
    for dx, dy, r in ((-0.62, -0.38, 0.26), (-0.22, -0.72, 0.27), (0.22, -0.72, 0.27), (0.62, -0.38, 0.26)):
        out.append(ellipse(cx + dx * s, cy + dy * s, r * s, r * s * 1.15, fill=fill, **kw))
    return "".join(out)
