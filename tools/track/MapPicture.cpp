/*
 * Paints an outcome map as one picture: a grid of coloured cells, throw angle across and wind
 * strength upward, with a title, axes and a legend. DrawOutcomeMap clears the canvas, works out
 * the two scoring shares once for both title and legend, then draws cells, axes and legend in
 * turn. ColumnCentre and StrengthRow turn map values into pixels for the ticks, guide lines and
 * play band, which keeps them in line with the cells. The layout is fixed by constants and does
 * not scale with the canvas, and nothing is kept between calls.
 */
#include "MapPicture.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Animals.h"
#include "BitmapFont.h"
#include "core/Catalog.h"

namespace {

constexpr int CELL_WIDTH = MAP_CELL_WIDTH;
constexpr int CELL_HEIGHT = MAP_CELL_HEIGHT;
constexpr int PLOT_LEFT = MAP_PLOT_LEFT;
constexpr int PLOT_TOP = MAP_PLOT_TOP;
constexpr int PLOT_WIDTH = MAP_COLUMNS * CELL_WIDTH;
constexpr int PLOT_HEIGHT = MAP_ROWS * CELL_HEIGHT;
constexpr int PLOT_RIGHT = PLOT_LEFT + PLOT_WIDTH;
constexpr int PLOT_BOTTOM = PLOT_TOP + PLOT_HEIGHT;
// With 101 columns of 6 pixels the plot ends at 100 + 606 = 706, so the legend starts at 750. The
// gap has to hold the small "play" labels beside the band lines.
constexpr int LEGEND_LEFT = PLOT_RIGHT + 44;
constexpr int TEXT_SCALE = 2;
constexpr int TEXT_HEIGHT = GLYPH_HEIGHT * TEXT_SCALE;

constexpr uint32_t PAPER = 0xF7F5F0;
constexpr uint32_t INK = 0x1E1E1E;

// Both "then left" marks share the colour of their pass, and only the stripes of FillMark tell
// them apart. The black after the switch is reached only by a value that is none of the
// enumerators.
uint32_t MarkColour(MapMark mark) {
    switch (mark) {
    case MapMark::Refused:
        return 0xA3A3A3;
    case MapMark::Clean:
    case MapMark::CleanThenLeft:
        return 0x2FA84F;
    case MapMark::Graze:
    case MapMark::GrazeThenLeft:
        return 0xE8B622;
    case MapMark::Struck:
        return 0xC8372D;
    case MapMark::Missed:
        return 0x2E4A7A;
    }
    return 0x000000;
}

bool Hatched(MapMark mark) {
    return mark == MapMark::CleanThenLeft || mark == MapMark::GrazeThenLeft;
}

// A cell or swatch: diagonal dark stripes, laid out in picture pixels so they run on across cells.
void FillMark(Canvas& canvas, int nLeft, int nTop, int nWidth, int nHeight, MapMark mark) {
    canvas.FillRect(nLeft, nTop, nWidth, nHeight, MarkColour(mark), 1.0f);
    if (!Hatched(mark)) return;
    // On each row three of every eight pixels are darkened, and the pattern moves one pixel left
    // per row down, which makes the slant. The partial alpha lets the outcome colour show through
    // the stripe.
    for (int y = nTop; y < nTop + nHeight; ++y)
        for (int x = nLeft; x < nLeft + nWidth; ++x)
            if ((x + y) % 8 < 3) canvas.Blend(x, y, 0x000000, 0.55f);
}

// Gives a printable text even when the level has no room, because the title passes the result
// straight to a %s.
const char* RoomName(int nLevel) {
    const RoomRow* pRoom = RoomOfLevel(nLevel);
    return pRoom ? pRoom->cardName : "no room";
}

// The middle pixel column of a degree's cell: 90 degrees gives 100 + 50 x 6 + 3 = 403.
int ColumnCentre(int nDegrees) {
    return PLOT_LEFT + (nDegrees - MAP_FIRST_DEGREE) * CELL_WIDTH + CELL_WIDTH / 2;
}

// Row of a signed strength: the centre of its tenth's cell, strengths growing upward.
int StrengthRow(float fStrength) {
    // Counts the rows down from the top strength. Strength 0 is 120 rows down, so the result is
    // 100 + 360 + 1 = 461, the middle of that cell's rows 460 to 462. Rounding comes after the
    // scaling to pixels, so a play band between two tenths can fall between two cell centres.
    const float fRows = (static_cast<float>(MAP_MAX_TENTHS) / 10.0f - fStrength) * 10.0f;
    return PLOT_TOP + static_cast<int>(std::lround(fRows * static_cast<float>(CELL_HEIGHT))) +
           CELL_HEIGHT / 2;
}

void TextCentred(Canvas& canvas, int nCentreX, int nTop, const std::string& strText) {
    DrawText(canvas, nCentreX - TextWidth(strText, TEXT_SCALE) / 2, nTop, strText, INK, TEXT_SCALE);
}

// Dashes with a white core, seen over every outcome colour.
void BandLine(Canvas& canvas, int nLeft, int nRight, int nRow) {
    for (int x = nLeft; x < nRight; ++x) {
        // The period is 12 pixels, 8 drawn and 4 left bare, counted from nLeft so that a line
        // starts with a full dash. A dash is five rows tall: three white rows between two black
        // ones.
        if ((x - nLeft) % 12 >= 8) continue;
        canvas.Blend(x, nRow - 2, 0x000000, 1.0f);
        for (int y = nRow - 1; y <= nRow + 1; ++y)
            canvas.Blend(x, y, 0xFFFFFF, 1.0f);
        canvas.Blend(x, nRow + 2, 0x000000, 1.0f);
    }
}

void DrawCells(Canvas& canvas, const OutcomeMap& map) {
    for (int nTenths = -MAP_MAX_TENTHS; nTenths <= MAP_MAX_TENTHS; ++nTenths) {
        // Strengths run upward while picture rows run downward, so -12.0 is painted first, at the
        // bottom, and +12.0 last, at PLOT_TOP.
        const int nTop = PLOT_TOP + (MAP_MAX_TENTHS - nTenths) * CELL_HEIGHT;
        for (int nDegrees = MAP_FIRST_DEGREE; nDegrees <= MAP_LAST_DEGREE; ++nDegrees) {
            const MapCell& cell = map.At(nTenths, nDegrees);
            // A refused cell holds only a default judgement, so acceptance is tested before MarkOf
            // may look at it.
            const MapMark  mark = cell.m_bAccepted ? MarkOf(cell.m_judgement) : MapMark::Refused;
            FillMark(canvas, PLOT_LEFT + (nDegrees - MAP_FIRST_DEGREE) * CELL_WIDTH, nTop, CELL_WIDTH,
                     CELL_HEIGHT, mark);
        }
    }
    // Straight up and no wind, faintly, to read the bend against.
    canvas.Line(static_cast<float>(ColumnCentre(90)), PLOT_TOP, static_cast<float>(ColumnCentre(90)),
                PLOT_BOTTOM - 1, 0x000000, 0.3f);
    canvas.Line(PLOT_LEFT, static_cast<float>(StrengthRow(0.0f)), PLOT_RIGHT - 1,
                static_cast<float>(StrengthRow(0.0f)), 0x000000, 0.3f);
    // The band is symmetric because the wind blows either way. It has to be drawn after the cells,
    // which would otherwise cover it.
    const float fBand = PlayBandStrength(map.m_nAnimal);
    for (const float fEdge : {fBand, -fBand}) {
        BandLine(canvas, PLOT_LEFT, PLOT_RIGHT, StrengthRow(fEdge));
        DrawText(canvas, PLOT_RIGHT + 5, StrengthRow(fEdge) - GLYPH_HEIGHT / 2, "play", INK, 1);
    }
    canvas.RectOutline(PLOT_LEFT - 1, PLOT_TOP - 1, PLOT_WIDTH + 1, PLOT_HEIGHT + 1, INK, 1.0f);
}

void DrawAxes(Canvas& canvas) {
    char szLabel[16];
    for (int nDegrees = MAP_FIRST_DEGREE; nDegrees <= MAP_LAST_DEGREE; nDegrees += 5) {
        // Every fifth degree gets a tick, and every tenth a longer one with its number: 40 and 50
        // are labelled, 45 is not.
        const bool bMajor = nDegrees % 10 == 0;
        canvas.FillRect(ColumnCentre(nDegrees), PLOT_BOTTOM + 1, 1, bMajor ? 7 : 4, INK, 1.0f);
        if (!bMajor) continue;
        std::snprintf(szLabel, sizeof szLabel, "%d", nDegrees);
        TextCentred(canvas, ColumnCentre(nDegrees), PLOT_BOTTOM + 12, szLabel);
    }
    TextCentred(canvas, PLOT_LEFT + PLOT_WIDTH / 2, PLOT_BOTTOM + 38,
                "throw angle in degrees (90 is straight up)");

    for (int nStrength = -MAP_MAX_TENTHS / 10; nStrength <= MAP_MAX_TENTHS / 10; ++nStrength) {
        // An odd negative strength leaves a remainder of -1, so the comparison is with 0, which
        // works for both signs.
        const bool bMajor = nStrength % 2 == 0;
        const int  nRow = StrengthRow(static_cast<float>(nStrength));
        // Long and short ticks start at different columns but both end at PLOT_LEFT - 2.
        canvas.FillRect(PLOT_LEFT - (bMajor ? 8 : 5), nRow, bMajor ? 7 : 4, 1, INK, 1.0f);
        if (!bMajor) continue;
        // Zero has its own format, as %+d would print it as +0.
        std::snprintf(szLabel, sizeof szLabel, nStrength ? "%+d" : "%d", nStrength);
        DrawText(canvas, PLOT_LEFT - 14 - TextWidth(szLabel, TEXT_SCALE), nRow - TEXT_HEIGHT / 2, szLabel,
                 INK, TEXT_SCALE);
    }
    const std::string strAxis = "wind strength (+ blows right, - blows left)";
    // The text starts at its bottom end and reads upward, so half its width is added to the plot's
    // middle row to centre it.
    DrawTextUp(canvas, 22, PLOT_TOP + PLOT_HEIGHT / 2 + TextWidth(strAxis, TEXT_SCALE) / 2, strAxis, INK,
               TEXT_SCALE);
}

void DrawLegend(Canvas& canvas, const OutcomeMap& map, double dPlane, double dBand) {
    struct Entry {
        MapMark     m_mark;
        const char* m_szText;
    };
    static const Entry s_aEntries[] = {
        {MapMark::Clean, "clean pass"},
        {MapMark::Graze, "grazing pass"},
        {MapMark::CleanThenLeft, "clean, then off screen"},
        {MapMark::GrazeThenLeft, "graze, then off screen"},
        {MapMark::Struck, "struck"},
        {MapMark::Missed, "missed"},
        {MapMark::Refused, "angle refused"},
    };
    constexpr int TEXT_LEFT = LEGEND_LEFT + 42, LINE = 28;
    // nTop is a cursor that runs down the legend. Each block moves it on, so an added entry shifts
    // everything below it.
    int           nTop = PLOT_TOP;
    DrawText(canvas, LEGEND_LEFT, nTop, "the room decides", INK, TEXT_SCALE);
    nTop += LINE + 4;
    for (const Entry& entry : s_aEntries) {
        // Swatches go through FillMark just as the cells do, so colour and stripes match the plot.
        // Their 18 rows leave two above and two below the 14-pixel text.
        FillMark(canvas, LEGEND_LEFT, nTop - 2, 32, 18, entry.m_mark);
        canvas.RectOutline(LEGEND_LEFT - 1, nTop - 3, 33, 19, INK, 0.6f);
        DrawText(canvas, TEXT_LEFT, nTop, entry.m_szText, INK, TEXT_SCALE);
        nTop += LINE;
    }
    DrawText(canvas, LEGEND_LEFT, nTop, "off screen scores too", INK, TEXT_SCALE);

    char        szLine[64];
    // The catalog table is indexed directly, so m_nAnimal must be a valid animal number here.
    const float fFactor = ANIMALS[map.m_nAnimal].windFactor;
    nTop += 2 * LINE;
    canvas.FillRect(LEGEND_LEFT, nTop - 2, 32, 18, 0x2E4A7A, 1.0f);
    // Over 32 pixels the sample shows three whole dashes, starting at 0, 12 and 24.
    BandLine(canvas, LEGEND_LEFT, LEGEND_LEFT + 32, nTop + 7);
    DrawText(canvas, TEXT_LEFT, nTop, "wind met in play", INK, TEXT_SCALE);
    nTop += LINE;
    // The product is the strength the band lines are drawn at, not the product of the two rounded
    // figures printed before it.
    std::snprintf(szLine, sizeof szLine, "up to %.2f x %.1f = %.2f", static_cast<double>(WIND_SPEED_MAX),
                  static_cast<double>(fFactor), static_cast<double>(PlayBandStrength(map.m_nAnimal)));
    DrawText(canvas, TEXT_LEFT, nTop, szLine, INK, TEXT_SCALE);

    nTop += 2 * LINE;
    DrawText(canvas, LEGEND_LEFT, nTop, "scores on", INK, TEXT_SCALE);
    nTop += LINE;
    std::snprintf(szLine, sizeof szLine, "%.1f%% of the plane", dPlane * 100.0);
    DrawText(canvas, TEXT_LEFT, nTop, szLine, INK, TEXT_SCALE);
    nTop += LINE;
    std::snprintf(szLine, sizeof szLine, "%.1f%% in play", dBand * 100.0);
    DrawText(canvas, TEXT_LEFT, nTop, szLine, INK, TEXT_SCALE);

    nTop += 2 * LINE;
    std::snprintf(szLine, sizeof szLine, "box: %g x frame scale", static_cast<double>(map.m_fSpriteWidth));
    DrawText(canvas, LEGEND_LEFT, nTop, szLine, INK, TEXT_SCALE);
    nTop += LINE;
    DrawText(canvas, LEGEND_LEFT, nTop, "judged at frame " + std::to_string(CHECK_FRAME), INK, TEXT_SCALE);
}

} // namespace

void DrawOutcomeMap(Canvas& canvas, const OutcomeMap& map) {
    // Covers the whole canvas, so it has to come before any other drawing.
    canvas.FillRect(0, 0, canvas.Width(), canvas.Height(), PAPER, 1.0f);
    // The top strength as the limit takes in every row of the map. The second share keeps only the
    // rows inside the play band.
    const double dPlane = ScoringShare(map, static_cast<float>(MAP_MAX_TENTHS) / 10.0f);
    const double dBand = ScoringShare(map, PlayBandStrength(map.m_nAnimal));
    char         szTitle[128];
    std::snprintf(szTitle, sizeof szTitle, "level %d, %s: the %s", map.m_nLevel, RoomName(map.m_nLevel),
                  ANIMALS[map.m_nAnimal].name);
    DrawText(canvas, 22, 20, szTitle, INK, 3);
    std::snprintf(szTitle, sizeof szTitle, "scores on %.1f%% of the plane, %.1f%% of the wind met in play",
                  dPlane * 100.0, dBand * 100.0);
    DrawText(canvas, 22, 58, szTitle, INK, TEXT_SCALE);
    DrawCells(canvas, map);
    DrawAxes(canvas);
    DrawLegend(canvas, map, dPlane, dBand);
}
