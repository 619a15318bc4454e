#pragma once
// Value types. Units are those of the space the caller works in; the engine draws in design
// units (480 x 800, origin bottom left, y up) unless a function says otherwise.

#include <cstdint>

namespace eng {

struct Point {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}
    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr bool  operator==(const Point&) const = default;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// Origin at the bottom left corner, then width and height.
struct Rect {
    Point origin;
    Size  size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    float minX() const { return origin.x; }
    float maxX() const { return origin.x + size.width; }
    float minY() const { return origin.y; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width / 2.0f; }
    float midY() const { return origin.y + size.height / 2.0f; }

    // Closed rectangles: edges count as inside. Inline, so code that only needs the value
    // types (the rooms' decision functions, the track tool) does not link the engine.
    bool containsPoint(Point p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Overlapping or touching rectangles intersect.
    bool intersectsRect(const Rect& other) const {
        return !(maxX() < other.minX() || other.maxX() < minX() || maxY() < other.minY() ||
                 other.maxY() < minY());
    }
    Rect unionWith(const Rect& other) const;

    constexpr bool operator==(const Rect&) const = default;
};

struct Color3 {
    uint8_t        r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3&) const = default;
};

struct Color4 {
    uint8_t        r = 0, g = 0, b = 0, a = 255;
    constexpr bool operator==(const Color4&) const = default;
};

// 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    Point           apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Rect            applyToRect(const Rect& r) const;            // bounding box of the mapped corners
    AffineTransform concat(const AffineTransform& parent) const; // this, then parent
    AffineTransform inverted() const;
};

} // namespace eng
