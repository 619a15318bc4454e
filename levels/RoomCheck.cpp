#include "levels/RoomCheck.h"

#include <cassert>
#include <cmath>
#include <optional>

// Index
//   [shared]   the animal's box and the layout rectangles
//   [level 1]  the Double Door
//   [level 2]  the Kitchen Door (a single door)
//   [level 3]  the Bath Window (a single window)
//   [judge]    a whole throw, by the room's row

namespace {

// [shared] -----------------------------------------------------------------------------------

// A layout rectangle (x, y of the bottom left corner, width, height) in design units.
eng::Rect LayoutRect(float x, float y, float w, float h, LayoutFactors f) {
    return {x * f.x, y * f.y, w * f.x, h * f.y};
}

// One of the openings the room's row holds (the holes its picture leaves), in design units.
eng::Rect Opening(int level, int index, LayoutFactors f) {
    const LayoutBox& b = RoomOfLevel(level)->openings[index];
    return LayoutRect(b.x, b.y, b.w, b.h, f);
}

// The animal's centre and square box at a frame: the side is truncated to whole units, the
// halves taken in float.
struct AnimalBox {
    int       side;
    float     cx, cy;
    eng::Rect box;
};

AnimalBox BoxAt(const TrackTick& tick, LayoutFactors f) {
    AnimalBox a{};
    a.side = static_cast<int>(tick.spriteWidth * tick.scale);
    a.cx = static_cast<float>(tick.x) * f.x;
    a.cy = static_cast<float>(480 - tick.y) * f.y;
    const float half = static_cast<float>(a.side) / 2.0f;
    a.box = eng::Rect(a.cx - half, a.cy - half, static_cast<float>(a.side), static_cast<float>(a.side));
    return a;
}

TickDecision Pass(ThrowOutcome outcome, float tilt) {
    return {TickDecision::Kind::Pass, outcome, tilt, 0.0f};
}

TickDecision Hit(ThrowOutcome outcome, float slideY) {
    return {TickDecision::Kind::Hit, outcome, 0.0f, slideY};
}

// Left edge + side within the opening's horizontal extent.
bool WithinSides(const AnimalBox& a, const eng::Rect& opening) {
    return a.box.origin.x >= opening.origin.x &&
           a.box.origin.x + static_cast<float>(a.side) <= opening.origin.x + opening.size.width;
}

// Grazing by the centre against the opening's sides (levels 2 and 3): null when the centre is
// outside them, which strikes.
std::optional<float> GrazeTilt(const AnimalBox& a, const eng::Rect& opening) {
    const float dx = a.cx - (opening.origin.x + opening.size.width / 2.0f);
    if (std::fabs(dx) > opening.size.width / 2.0f) return std::nullopt;
    return dx >= 0.0f ? 30.0f : -30.0f;
}

} // namespace

// [level 1] ----------------------------------------------------------------------------------

DoubleDoorGeometry DoubleDoorGeometry::make(LayoutFactors f) {
    DoubleDoorGeometry g;
    g.door = LayoutRect(63, 228, 192, 122, f);
    g.leftJamb = LayoutRect(63, 228, 32, 122, f);
    g.rightJamb = LayoutRect(222, 228, 32, 122, f);
    g.leftLeaf = Opening(1, 0, f);
    g.rightLeaf = Opening(1, 1, f);
    g.post = LayoutRect(142, 228, 34, 122, f);
    return g;
}

TickDecision CheckDoubleDoor(const DoubleDoorGeometry& g, const TrackTick& tick, LayoutFactors f) {
    if (tick.frame != CHECK_FRAME) return {};
    const AnimalBox a = BoxAt(tick, f);
    const float     bottom = g.door.origin.y; // every failure slides to the door's foot
    if (!a.box.intersectsRect(g.door)) return Hit(ThrowOutcome::Missed, bottom);
    if (!WithinSides(a, g.door)) return Hit(ThrowOutcome::Struck, bottom); // straddles an edge
    // The first part the box touches decides; the jambs come before the post.
    if (a.box.intersectsRect(g.leftJamb)) return Pass(ThrowOutcome::Graze, -30.0f);
    if (a.box.intersectsRect(g.rightJamb)) return Pass(ThrowOutcome::Graze, 30.0f);
    if (a.box.intersectsRect(g.post)) {
        const float dx = a.cx - (g.post.origin.x + g.post.size.width / 2.0f);
        if (std::fabs(dx) <= g.post.size.width / 2.0f) return Hit(ThrowOutcome::Struck, bottom);
        return Pass(ThrowOutcome::Graze, dx < 0.0f ? 30.0f : -30.0f);
    }
    return Pass(ThrowOutcome::Clean, 0.0f);
}

TickDecision DoubleDoorDecision(const TrackTick& tick, LayoutFactors f) {
    return CheckDoubleDoor(DoubleDoorGeometry::make(f), tick, f);
}

std::vector<RoomOutline> DoubleDoorOutline(LayoutFactors f) {
    const DoubleDoorGeometry g = DoubleDoorGeometry::make(f);
    return {{g.door, true}, {g.leftJamb, false}, {g.rightJamb, false}, {g.post, false}};
}

// [level 2] ----------------------------------------------------------------------------------

SingleDoorGeometry SingleDoorGeometry::make(LayoutFactors f) {
    SingleDoorGeometry g;
    g.door = Opening(2, 0, f);
    g.wall = LayoutRect(77, 226, 177, 125, f);
    g.leftFloorSlope = 1.315789f;
    g.leftFloorY = 125.0f * f.y;
    g.rightEdgeY = 196.0f * f.y;
    g.rightFloorY = 244.0f * f.y;
    g.rightFloorX = 190.0f * f.x;
    return g;
}

TickDecision CheckSingleDoor(const SingleDoorGeometry& g, const TrackTick& tick, LayoutFactors f) {
    // The screen edges, on every tick, also after a pass.
    if (tick.x < 0) return Hit(ThrowOutcome::Missed, g.leftFloorY);
    if (tick.x > 320) return Hit(ThrowOutcome::Missed, g.rightEdgeY);
    if (tick.frame != CHECK_FRAME) return {};
    const AnimalBox a = BoxAt(tick, f);
    const float     bottom = g.door.origin.y;
    if (!a.box.intersectsRect(g.door)) {
        float slide = bottom;
        if (a.cx < g.wall.origin.x)
            slide =
                g.leftFloorSlope * static_cast<float>(tick.x) * f.x + g.leftFloorY; // the rising floor line
        else if (a.cx > g.rightFloorX)
            slide = g.rightFloorY;
        return Hit(ThrowOutcome::Missed, slide);
    }
    if (WithinSides(a, g.door)) return Pass(ThrowOutcome::Clean, 0.0f);
    if (const std::optional<float> tilt = GrazeTilt(a, g.door)) return Pass(ThrowOutcome::Graze, *tilt);
    return Hit(ThrowOutcome::Struck, bottom);
}

TickDecision SingleDoorDecision(const TrackTick& tick, LayoutFactors f) {
    return CheckSingleDoor(SingleDoorGeometry::make(f), tick, f);
}

std::vector<RoomOutline> SingleDoorOutline(LayoutFactors f) {
    const SingleDoorGeometry g = SingleDoorGeometry::make(f);
    return {{g.wall, false}, {g.door, true}};
}

// [level 3] ----------------------------------------------------------------------------------

SingleWindowGeometry SingleWindowGeometry::make(LayoutFactors f) {
    SingleWindowGeometry g;
    g.window = Opening(3, 0, f);
    g.wall = LayoutRect(78, 256, 174, 109, f);
    g.closetHeight = CLOSET_HEIGHT * f.y;
    g.closetBottom = CLOSET_BOTTOM * f.y;
    g.washbasinHeight = WASHBASIN_HEIGHT * f.y;
    g.bucketX = BUCKET_X * f.x;
    g.bucketHeight = BUCKET_HEIGHT * f.y;
    g.bathX = BATH_X * f.x;
    g.bathHeight = BATH_HEIGHT * f.y;
    g.bathBottom = BATH_BOTTOM * f.y;
    g.floorY = FLOOR_Y * f.y;
    return g;
}

TickDecision CheckSingleWindow(const SingleWindowGeometry& g, const TrackTick& tick, LayoutFactors f) {
    const AnimalBox a = BoxAt(tick, f);
    // Off an edge the animal lands on top of the fixture there when its lower edge is above it.
    const float lower = a.cy - static_cast<float>(a.side) / 2.0f;
    if (tick.x < 0)
        return Hit(ThrowOutcome::Missed, lower > g.closetHeight ? g.closetHeight : g.closetBottom);
    if (tick.x > 320) return Hit(ThrowOutcome::Missed, lower > g.bathHeight ? g.bathHeight : g.bathBottom);
    if (tick.frame != CHECK_FRAME) return {};
    if (!a.box.intersectsRect(g.window)) {
        float slide = g.floorY;
        if (a.cx < g.wall.origin.x)
            slide = g.washbasinHeight;
        else if (a.cx > g.bucketX && a.cx < g.bathX)
            slide = g.bucketHeight;
        else if (a.cx >= g.bathX)
            slide = g.bathHeight;
        return Hit(ThrowOutcome::Missed, slide);
    }
    if (WithinSides(a, g.window)) return Pass(ThrowOutcome::Clean, 0.0f);
    if (const std::optional<float> tilt = GrazeTilt(a, g.window)) return Pass(ThrowOutcome::Graze, *tilt);
    return Hit(ThrowOutcome::Struck, g.floorY);
}

TickDecision SingleWindowDecision(const TrackTick& tick, LayoutFactors f) {
    return CheckSingleWindow(SingleWindowGeometry::make(f), tick, f);
}

std::vector<RoomOutline> SingleWindowOutline(LayoutFactors f) {
    const SingleWindowGeometry g = SingleWindowGeometry::make(f);
    return {{g.wall, false}, {g.window, true}};
}

// [judge] ------------------------------------------------------------------------------------

ThrowJudgement JudgeThrow(int level, const int* xs, const int* ys, const float* scales, int frameCount,
                          float spriteWidth, LayoutFactors f) {
    const RoomRow* room = RoomOfLevel(level);
    assert(room && "a level of the catalog");
    ThrowJudgement result;
    for (int frame = 1; frame <= frameCount; ++frame) {
        const TrackTick tick{frame, xs[frame], ys[frame], scales[frame], spriteWidth};
        if (!FollowTick(result, room->decide(tick, f), frame)) return result;
    }
    result.endFrame = frameCount;
    return result;
}
