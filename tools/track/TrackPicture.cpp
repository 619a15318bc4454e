/*
 * Draws a level's throws onto a canvas: a grid when no room art was drawn, the room's hit
 * rectangles, then one track in detail or a fan of accepted ones. Tracks arrive in layout units
 * with y running down, and PixelX and PixelY scale each point on its own axis. Nothing is kept
 * between calls, so whatever is drawn later lies on top.
 */
#include "TrackPicture.h"

#include <cmath>

#include "Animals.h"
#include "core/Catalog.h"

namespace {

// One width serves every picture; the chosen animal's own width goes only to the judging and the
// outcome map.
constexpr float ANIMAL_WIDTH = FALLBACK_ANIMAL_WIDTH; // the animal frames' in assets/
constexpr float SCALE_X = LayoutFactors{}.x;
constexpr float SCALE_Y = LayoutFactors{}.y;

// Pixel of a track point: x in design units; y down from the top, so the row is y x 5/3.
float PixelX(int32_t nX) {
    return static_cast<float>(nX) * SCALE_X;
}
float PixelY(int32_t nY) {
    return static_cast<float>(nY) * SCALE_Y;
}

// Side of the animal's box as the hit test truncates it.
float BoxSide(float fScale) {
    // The fraction is dropped before halving: a width of 112 at scale 0.33 gives 36.96, so a side
    // of 36 and a radius of 18.
    return static_cast<float>(static_cast<int32_t>(ANIMAL_WIDTH * fScale));
}

// Three cosines a third of a turn apart give the channels, each within 40..255, so they pack
// without overlap and stay visible on dark art. Hue 0 gives 255, 96, 96.
uint32_t Hue(float fHue) {
    const float fR = 0.5f + 0.5f * std::cos(6.2831853f * (fHue + 0.0f));
    const float fG = 0.5f + 0.5f * std::cos(6.2831853f * (fHue + 0.33f));
    const float fB = 0.5f + 0.5f * std::cos(6.2831853f * (fHue + 0.67f));
    auto        channel = [](float f) { return static_cast<uint32_t>(std::lround(40.0f + 215.0f * f)); };
    return channel(fR) << 16 | channel(fG) << 8 | channel(fB);
}

// Needs a track longer than CHECK_FRAME, as the index is not checked; refused tracks are empty and
// must not get here.
void MarkCheckFrame(Canvas& canvas, const TrackFrames& track, uint32_t nRgb, float fThickness) {
    const float fX = PixelX(track.m_aX[CHECK_FRAME]), fY = PixelY(track.m_aY[CHECK_FRAME]);
    const float fRadius = BoxSide(track.m_aScale[CHECK_FRAME]) / 2.0f;
    // The wider black ring goes first, so the coloured one stays readable over bright art.
    canvas.Ring(fX, fY, fRadius, fThickness + 2.0f, 0x000000, 0.6f);
    canvas.Ring(fX, fY, fRadius, fThickness, nRgb, 1.0f);
    canvas.Line(fX - 5.0f, fY, fX + 5.0f, fY, nRgb, 1.0f);
    canvas.Line(fX, fY - 5.0f, fX, fY + 5.0f, nRgb, 1.0f);
}

} // namespace

void DrawGrid(Canvas& canvas) {
    for (int nUnit = 0; nUnit <= 320; nUnit += 20) {
        const float fX = static_cast<float>(nUnit) * SCALE_X;
        canvas.Line(fX, 0.0f, fX, static_cast<float>(canvas.Height()), 0xFFFFFF, nUnit % 100 ? 0.12f : 0.35f);
    }
    for (int nUnit = 0; nUnit <= 480; nUnit += 20) {
        const float fY = static_cast<float>(nUnit) * SCALE_Y;
        canvas.Line(0.0f, fY, static_cast<float>(canvas.Width()), fY, 0xFFFFFF, nUnit % 100 ? 0.12f : 0.35f);
    }
}

void DrawHitRects(Canvas& canvas, const std::vector<RoomRect>& aRects) {
    // Room rectangles measure y upwards, so y plus height is the top edge, which DesignRow turns
    // into a canvas row.
    for (const RoomRect& rect : aRects)
        canvas.RectOutline(rect.m_fX, canvas.DesignRow(rect.m_fY + rect.m_fHeight), rect.m_fWidth,
                           rect.m_fHeight, rect.m_nRgb, 0.9f);
}

void DrawTrack(Canvas& canvas, const TrackFrames& track) {
    const uint32_t nDisc = 0xFFC040, nPath = 0xFFFFFF;
    // Faint discs go down first, so overlapping frames build up where the animal moves slowly and
    // the path stays clear above them.
    for (size_t i = 0; i < track.m_aX.size(); ++i)
        canvas.FillDisc(PixelX(track.m_aX[i]), PixelY(track.m_aY[i]), BoxSide(track.m_aScale[i]) / 2.0f,
                        nDisc, 0.12f);
    for (size_t i = 1; i < track.m_aX.size(); ++i)
        canvas.Line(PixelX(track.m_aX[i - 1]), PixelY(track.m_aY[i - 1]), PixelX(track.m_aX[i]),
                    PixelY(track.m_aY[i]), nPath, 0.8f);
    for (size_t i = 0; i < track.m_aX.size(); ++i)
        canvas.FillDisc(PixelX(track.m_aX[i]), PixelY(track.m_aY[i]), 2.0f, nPath, 1.0f);
    MarkCheckFrame(canvas, track, 0x40E0FF, 3.0f);
}

void DrawFan(Canvas& canvas, const std::vector<TrackFrames>& aTracks) {
    size_t nAccepted = 0;
    for (const TrackFrames& track : aTracks)
        nAccepted += track.m_bAccepted ? 1 : 0;
    size_t nIndex = 0;
    for (const TrackFrames& track : aTracks) {
        if (!track.m_bAccepted) continue;
        // The index counts accepted tracks only, so refused angles use up no colour. Hues repeat
        // after 1, and the 0.8 keeps the last away from the first: four tracks get 0, 0.2, 0.4 and
        // 0.6.
        const uint32_t nRgb =
            Hue(static_cast<float>(nIndex++) / static_cast<float>(nAccepted > 1 ? nAccepted : 1) * 0.8f);
        for (size_t i = 1; i < track.m_aX.size(); ++i)
            canvas.Line(PixelX(track.m_aX[i - 1]), PixelY(track.m_aY[i - 1]), PixelX(track.m_aX[i]),
                        PixelY(track.m_aY[i]), nRgb, 0.85f);
        for (size_t i = 0; i < track.m_aX.size(); ++i)
            canvas.FillDisc(PixelX(track.m_aX[i]), PixelY(track.m_aY[i]), 1.5f, nRgb, 0.9f);
        MarkCheckFrame(canvas, track, nRgb, 1.5f);
    }
}
