/*
 * Rectangle unions and affine maps: concat() chains a map with its parent's, inverted() takes a
 * point back, and applyToRect() gives an upright box.
 */
#include "engine/base/Geometry.h"

#include <algorithm>
#include <limits>

namespace eng {

// An empty rectangle is not skipped: a zero-size one at (0, 0) still stretches the result to that
// point.
Rect Rect::unionWith(const Rect& other) const {
    const float x0 = std::min(minX(), other.minX());
    const float y0 = std::min(minY(), other.minY());
    const float x1 = std::max(maxX(), other.maxX());
    const float y1 = std::max(maxY(), other.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// Under rotation any corner can be the extreme one, so all four are mapped: a quarter turn takes
// {0, 0, 4, 2} to {-2, 0, 2, 4}.
Rect AffineTransform::applyToRect(const Rect& r) const {
    const Point p0 = apply({r.minX(), r.minY()});
    const Point p1 = apply({r.maxX(), r.minY()});
    const Point p2 = apply({r.minX(), r.maxY()});
    const Point p3 = apply({r.maxX(), r.maxY()});
    const float x0 = std::min({p0.x, p1.x, p2.x, p3.x});
    const float x1 = std::max({p0.x, p1.x, p2.x, p3.x});
    const float y0 = std::min({p0.y, p1.y, p2.y, p3.y});
    const float y1 = std::max({p0.y, p1.y, p2.y, p3.y});
    return {x0, y0, x1 - x0, y1 - y0};
}

// Order matters: scaling by 2 under a parent that shifts x by 10 sends x = 3 to 16, not 26.
AffineTransform AffineTransform::concat(const AffineTransform& p) const {
    AffineTransform r;
    r.a = p.a * a + p.c * b;
    r.b = p.b * a + p.d * b;
    r.c = p.a * c + p.c * d;
    r.d = p.b * c + p.d * d;
    r.tx = p.a * tx + p.c * ty + p.tx;
    r.ty = p.b * tx + p.d * ty + p.ty;
    return r;
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    if (det == 0.0f) {
        // A node scaled to nothing: every point maps infinitely far away, so no hit test passes.
        const float far = -std::numeric_limits<float>::infinity();
        return {0.0f, 0.0f, 0.0f, 0.0f, far, far};
    }
    AffineTransform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // Undoes the shift in the mapped-back axes: scale 2 with tx 10 gives -5, so 16 returns to 3.
    r.tx = (c * ty - d * tx) / det;
    r.ty = (b * tx - a * ty) / det;
    return r;
}

} // namespace eng
