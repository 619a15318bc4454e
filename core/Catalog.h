#pragma once
// The catalog: one row per room and one per animal, each holding every fact of its kind, and the
// rules of a throw the tools need. The game, the track tool, the report, the art and the tests
// read these rows; nothing else writes a room's or an animal's fact, and nothing else counts them.
//
// Adding a room is its row here (with LEVEL_COUNT and a points entry in every animal's row), its
// track record (physics/LevelInformation.h), its own code in levels/ (the three functions its row
// names, below) and its art. Adding an animal is its row (with ANIMAL_COUNT) and its art. The
// checks at the end of this file turn a missing row, a missing value or a copied name into a
// compile error.
//
// Index
//   [counts]       rooms and animals
//   [rules]        layout factors, the check frame, the wind, an outcome map's range, an animal's
//                  frames
//   [types]        a room's pictures and rectangles, the rows
//   [rooms' code]  what each room's own files in levels/ define
//   [animals]      the animals, and the wind they meet: the maps' range of strengths
//   [rooms]        the rooms
//   [maps]         the outcome maps' common plane, the report's wind bins
//   [lookup]       a row by number
//   [checks]       compile-time checks over every row
//
// Units: layout units are the 320 x 480 grid (origin bottom left, y up); design units the 480 x 800
// scene (y up); track units layout units with y down from the top.

#include <cstddef>
#include <iterator>
#include <vector>

#include "core/Constants.h"
#include "engine/base/Geometry.h"
#include "physics/LevelInformation.h"

namespace eng {
class Scene;
}
struct TrackTick;    // play/ThrowDecision.h
struct TickDecision; // play/ThrowDecision.h

// [counts] -----------------------------------------------------------------------------------

inline constexpr int LEVEL_COUNT = 3;  // rooms: level numbers from 1, Global's level index from 0
inline constexpr int ANIMAL_COUNT = 5; // animal kinds: indices from 0

// [rules] ------------------------------------------------------------------------------------

// Layout to design units.
struct LayoutFactors {
    float x = 1.5f;        // on x
    float y = 5.0f / 3.0f; // on y
};

// The track frame every room decides the throw at.
inline constexpr int CHECK_FRAME = 40;

// The fan's speed: a whole part 0..WIND_WHOLE_SPEEDS - 1 and hundredths 0..WIND_HUNDREDTHS - 1, at
// least WIND_SPEED_MIN; the track calculator receives the speed times the animal's wind factor.
inline constexpr int   WIND_WHOLE_SPEEDS = 6;
inline constexpr int   WIND_HUNDREDTHS = 100;
inline constexpr float WIND_SPEED_MIN = 0.01f;
// The fastest the fan blows, as the draw computes it: 5.99.
inline constexpr float WIND_SPEED_MAX =
    float(WIND_WHOLE_SPEEDS - 1) + float(WIND_HUNDREDTHS - 1) / float(WIND_HUNDREDTHS);

// A room's outcome map (the track tool's and the report's): every whole degree the room accepts
// across, wind strengths (speed times factor, signed) from -maxStrength to +maxStrength up.
struct MapRange {
    int firstDegree; // the room's smallest accepted throw angle
    int lastDegree;  // its largest
    int maxStrength; // whole units; covers every wind any animal meets in play
};

// Every animal's atlas holds idle frames <atlas>_nor000.png.. and flight frames <atlas>_fly000.png..,
// shown 0.1 s each.
inline constexpr int ANIMAL_IDLE_FRAMES = 12;
inline constexpr int ANIMAL_FLY_FRAMES = 5;

// [types] ------------------------------------------------------------------------------------

// The three pictures a room stacks: the view behind the opening, the room over it (the view shows
// through its opening) and the score panel.
struct RoomPictures {
    const char* atlas;       // the room's sprite sheet (asset path)
    const char* outsideFile; // the view behind the opening, an image file (asset path), z 0
    eng::Point  outsideAt;   // its centre, layout units
    const char* roomFrame;   // the room, a frame of the atlas with anchor (0, 0) at design (0, 0), z 1
    const char* panelFrame;  // the score panel, a frame of the atlas hung from the top centre, z 2
};

// A rectangle the room tests at the check frame, as the track tool outlines it.
struct RoomOutline {
    eng::Rect rect;    // design units
    bool      opening; // the way through; else a part the animal strikes
};

// A rectangle in layout units: the bottom left corner, then width and height.
struct LayoutBox {
    float x, y, w, h;
};

inline constexpr int MAX_ROOM_OPENINGS = 2;

// A room. Its row's place is its level number - 1, which is also its best score's slot
// (Global::m_aHighScore[level - 1]).
struct RoomRow {
    int          level;        // 1..LEVEL_COUNT, as its card, its events and its save key say
    const char*  name;         // the room's class, for log lines
    const char*  cardName;     // the name on its level card, the tools' titles and --help
    const char*  reportName;   // in the sentences of the throw report
    int          cardStars;    // how hard its card says it is, 1 to 3
    const char*  cardFrame;    // its card, a frame of Resource/selectlevel.plist
    const char*  bestScoreKey; // the settings store's int of its best score
    const char*  pointEvent;   // analytics event of a scoring throw
    const char*  missEvent;    // of any other throw
    const char*  bestEvent;    // of a new best score
    RoomPictures pictures;
    // The holes the room picture leaves over the view, layout units: the ways through that the art
    // cuts and the picture test checks; the room's decision tests these very rectangles.
    LayoutBox openings[MAX_ROOM_OPENINGS];
    int       openingCount;
    MapRange  map;
    // Its own code (levels/): the scene the level select starts, its decision on one track frame
    // (the tools fold a whole throw from it), and the rectangles it tests, the opening and the
    // solid parts, in drawing order.
    eng::Scene* (*scene)();
    TickDecision (*decide)(const TrackTick& tick, LayoutFactors f);
    std::vector<RoomOutline> (*outline)(LayoutFactors f);
};

// An animal. Its row's place is its index: Global::m_nAnimal, the Java part's animal.
struct AnimalRow {
    int         index;               // 0..ANIMAL_COUNT - 1
    const char* item;                // saved (the owned list) and reported (analytics): never changes
    const char* atlas;               // Resource/<atlas>.plist, and the prefix of its frames' names
    const char* listPicture;         // prefix of its row's pictures in the animal list; null: no row
    int         price;               // points that unlock it; 0 for the default animal, always owned
    int         points[LEVEL_COUNT]; // points of one scoring throw, by level index
    float       windFactor;          // multiplies the fan's speed: light animals drift further
    const char* (*cry)();            // its hit cry, a sound file
    const char* name;                // in the tools' titles and options, and the report
    const char* shopName;            // on its row of the animal list and in the information
};

// [rooms' code] -----------------------------------------------------------------------------

// Each room's own code, defined in levels/: its scene (the room's layer under PLAY_LAYER_TAG), its
// decision (levels/RoomCheck.h) and its outline.
eng::Scene*              DoubleDoorScene();
TickDecision             DoubleDoorDecision(const TrackTick& tick, LayoutFactors f);
std::vector<RoomOutline> DoubleDoorOutline(LayoutFactors f);
eng::Scene*              SingleDoorScene();
TickDecision             SingleDoorDecision(const TrackTick& tick, LayoutFactors f);
std::vector<RoomOutline> SingleDoorOutline(LayoutFactors f);
eng::Scene*              SingleWindowScene();
TickDecision             SingleWindowDecision(const TrackTick& tick, LayoutFactors f);
std::vector<RoomOutline> SingleWindowOutline(LayoutFactors f);

// [animals] ----------------------------------------------------------------------------------

// clang-format off
inline constexpr AnimalRow ANIMALS[] = {
    {0, "yellow_cat",    "yellowcat", "Resource/drawable/yellow_", 0,   {1, 2, 3},  1.0f,
     Constants::EFFECT_CAT_MEOW_HIT, "yellow cat", "Yellow Cat"},
    {1, "black_cat",     "blackcat",  nullptr,                     50,  {2, 3, 4},  0.7f,
     Constants::EFFECT_CAT_MEOW_HIT, "black cat",  "Black Cat"},
    {2, "christmas_cat", "whitecat",  "Resource/drawable/xmas_",   100, {3, 4, 5},  1.0f,
     Constants::EFFECT_CAT_MEOW_HIT, "white cat",  "Christmas Cat"},
    {3, "animal_dog",    "dog",       "Resource/drawable/dog_",    150, {4, 6, 8},  1.5f,
     Constants::EFFECT_DOG_BARK_HIT, "dog",        "Dog"},
    {4, "animal_rat",    "rat",       "Resource/drawable/rat_",    300, {5, 8, 10}, 2.0f,
     Constants::EFFECT_RAT_CHI_HIT,  "rat",        "Rat"},
};
// clang-format on

// The strongest wind any animal meets in play, rounded up to whole units: the outcome maps' range.
constexpr int MapMaxStrength() {
    float strongest = 0.0f;
    for (const AnimalRow& animal : ANIMALS)
        if (WIND_SPEED_MAX * animal.windFactor > strongest) strongest = WIND_SPEED_MAX * animal.windFactor;
    const int whole = int(strongest);
    return float(whole) < strongest ? whole + 1 : whole;
}
inline constexpr int MAP_MAX_STRENGTH = MapMaxStrength(); // 12: 5.99 x 2.0, the rat

// [rooms] ------------------------------------------------------------------------------------

// The map of the room whose track record this is.
constexpr MapRange MapOf(const LevelInformation& track) {
    return {track.m_nMinAngle, track.m_nMaxAngle, MAP_MAX_STRENGTH};
}

// clang-format off
inline constexpr RoomRow ROOMS[] = {
    {1, "DoubleDoor", "Double Door", "the double door", 1, "select_btn_level01_nl.png",
     "tumblepaw_highscore1", "level_1_point", "level_1_miss", "level_1_best_score",
     {"Resource/play01.plist", "Resource/play/play_out01.png", {160.0f, 289.5f}, "play_bg01.png",
      "play_scorepanel01.png"},
     {{95, 228, 47, 122}, {176, 228, 47, 122}}, 2, // the two leaves, beside the post
     MapOf(TRACK_LEVELS[0]), DoubleDoorScene, DoubleDoorDecision, DoubleDoorOutline},
    {2, "SingleDoor", "Kitchen Door", "the kitchen door", 2, "select_btn_level02_nl.png",
     "tumblepaw_highscore2", "level_2_point", "level_2_miss", "level_2_best_score",
     {"Resource/play02.plist", "Resource/play/play_out02.png", {179.5f, 270.0f}, "play_bg02.png",
      "play_scorepanel02.png"},
     {{134, 226, 50, 110}}, 1, // the door
     MapOf(TRACK_LEVELS[1]), SingleDoorScene, SingleDoorDecision, SingleDoorOutline},
    {3, "SingleWindow", "Bath Window", "the bathroom window", 3, "select_btn_level03_nl.png",
     "tumblepaw_highscore3", "level_3_point", "level_3_miss", "level_3_best_score",
     {"Resource/play03.plist", "Resource/play/play_out03.png", {159.5f, 332.0f}, "play_bg03.png",
      "play_scorepanel03.png"},
     {{150, 306, 22, 44}}, 1, // the window
     MapOf(TRACK_LEVELS[2]), SingleWindowScene, SingleWindowDecision, SingleWindowOutline},
};
// clang-format on

// [maps] -------------------------------------------------------------------------------------

// The outcome maps' common plane: every room's angles, and the wind every animal meets.
constexpr int MapFirstDegree() {
    int first = ROOMS[0].map.firstDegree;
    for (const RoomRow& room : ROOMS)
        first = room.map.firstDegree < first ? room.map.firstDegree : first;
    return first;
}
constexpr int MapLastDegree() {
    int last = ROOMS[0].map.lastDegree;
    for (const RoomRow& room : ROOMS)
        last = room.map.lastDegree > last ? room.map.lastDegree : last;
    return last;
}
inline constexpr int MAP_FIRST_DEGREE = MapFirstDegree(); // 40
inline constexpr int MAP_LAST_DEGREE = MapLastDegree();   // 140

// The throw report's wind bins: one a whole unit of strength, across the maps' range.
inline constexpr int REPORT_WIND_BIN_LOW = -MAP_MAX_STRENGTH; // the lowest: -12 <= strength < -11
inline constexpr int REPORT_WIND_BINS = 2 * MAP_MAX_STRENGTH; // up to 11 <= strength <= 12

// [lookup] -----------------------------------------------------------------------------------

// The room of level 1..LEVEL_COUNT; null for any other number.
constexpr const RoomRow* RoomOfLevel(int level) {
    return level >= 1 && level <= LEVEL_COUNT ? &ROOMS[level - 1] : nullptr;
}
// The animal of index 0..ANIMAL_COUNT - 1; null for any other index.
constexpr const AnimalRow* AnimalOf(int index) {
    return index >= 0 && index < ANIMAL_COUNT ? &ANIMALS[index] : nullptr;
}

// [checks] -----------------------------------------------------------------------------------

namespace catalog_check {

constexpr bool Same(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// text == head + number (at least `digits` digits) + tail
constexpr bool Numbered(const char* text, const char* head, int number, int digits, const char* tail) {
    if (!text) return false;
    for (; *head; ++head, ++text)
        if (*text != *head) return false;
    char reversed[12] = {};
    int  count = 0;
    for (int n = number; n > 0 || count < digits; n /= 10)
        reversed[count++] = char('0' + n % 10);
    while (count > 0)
        if (*text++ != reversed[--count]) return false;
    return Same(text, tail);
}

// Whether a row's code is given. GCC cannot weigh a function's address against null at compile
// time once -fsanitize=null keeps every null check (the asan preset defines TP_SANITIZE_NULL for
// it); every other build holds the rows to it.
template <class Function> constexpr bool CodeSet([[maybe_unused]] Function* function) {
#ifdef TP_SANITIZE_NULL
    return true;
#else
    return function != nullptr;
#endif
}

constexpr bool Set(const char* text) {
    return text && *text;
}

constexpr bool RoomsAreWhole() {
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        const RoomRow& r = ROOMS[i];
        if (r.level != i + 1) return false;
        if (!Set(r.name) || !Set(r.cardName) || !Set(r.reportName) || r.cardStars < 1 || r.cardStars > 3)
            return false;
        if (!r.pictures.atlas || !r.pictures.outsideFile || !r.pictures.roomFrame || !r.pictures.panelFrame)
            return false;
        if (r.openingCount < 1 || r.openingCount > MAX_ROOM_OPENINGS) return false;
        for (int k = 0; k < MAX_ROOM_OPENINGS; ++k) {
            const bool drawn = r.openings[k].w > 0.0f && r.openings[k].h > 0.0f;
            if (drawn != (k < r.openingCount)) return false;
        }
        if (r.map.firstDegree >= r.map.lastDegree || r.map.maxStrength <= 0) return false;
        if (!CodeSet(r.scene) || !CodeSet(r.decide) || !CodeSet(r.outline)) return false;
        for (int j = 0; j < i; ++j)
            if (Same(r.name, ROOMS[j].name) || Same(r.cardName, ROOMS[j].cardName)) return false;
    }
    return true;
}

// The names the game stores and reports carry the room's own number.
constexpr bool RoomNamesCarryTheirNumber() {
    for (const RoomRow& r : ROOMS) {
        if (!Numbered(r.bestScoreKey, "tumblepaw_highscore", r.level, 1, "")) return false;
        if (!Numbered(r.pointEvent, "level_", r.level, 1, "_point")) return false;
        if (!Numbered(r.missEvent, "level_", r.level, 1, "_miss")) return false;
        if (!Numbered(r.bestEvent, "level_", r.level, 1, "_best_score")) return false;
        if (!Numbered(r.cardFrame, "select_btn_level", r.level, 2, "_nl.png")) return false;
        if (!Numbered(r.pictures.atlas, "Resource/play", r.level, 2, ".plist")) return false;
        if (!Numbered(r.pictures.outsideFile, "Resource/play/play_out", r.level, 2, ".png")) return false;
        if (!Numbered(r.pictures.roomFrame, "play_bg", r.level, 2, ".png")) return false;
        if (!Numbered(r.pictures.panelFrame, "play_scorepanel", r.level, 2, ".png")) return false;
    }
    return true;
}

constexpr bool AnimalsAreWhole() {
    for (int i = 0; i < ANIMAL_COUNT; ++i) {
        const AnimalRow& a = ANIMALS[i];
        if (a.index != i) return false;
        if (!Set(a.item) || !Set(a.atlas) || !CodeSet(a.cry) || !Set(a.name) || !Set(a.shopName)) return false;
        if (a.listPicture && !*a.listPicture) return false;
        // The default animal is free; every other one costs something, so none is free by a gap.
        if (i == 0 ? a.price != 0 : a.price <= 0) return false;
        for (int points : a.points)
            if (points <= 0) return false;
        if (!(a.windFactor > 0.0f)) return false;
        for (int j = 0; j < i; ++j)
            if (Same(a.item, ANIMALS[j].item) || Same(a.atlas, ANIMALS[j].atlas) ||
                Same(a.name, ANIMALS[j].name) ||
                (a.listPicture && ANIMALS[j].listPicture && Same(a.listPicture, ANIMALS[j].listPicture)))
                return false;
    }
    return ANIMALS[0].listPicture != nullptr; // the default animal is always listed
}

} // namespace catalog_check

static_assert(std::size(ROOMS) == LEVEL_COUNT, "a row in ROOMS for every level, and LEVEL_COUNT counts them");
static_assert(std::size(ANIMALS) == ANIMAL_COUNT,
              "a row in ANIMALS for every animal, and ANIMAL_COUNT counts them");
static_assert(TRACK_LEVEL_COUNT == LEVEL_COUNT,
              "every room has its track record in physics/LevelInformation.h");
static_assert(catalog_check::RoomsAreWhole(),
              "every room row is in its place (level = its number) with its names, pictures, openings, "
              "map and code, and no two rooms share a name");
static_assert(
    catalog_check::RoomNamesCarryTheirNumber(),
    "a room's save key, event names and pictures carry its own number (a copied row keeps another's)");
static_assert(catalog_check::AnimalsAreWhole(),
              "every animal row is in its place (index = its number) with its names, a price (0 only for the "
              "default animal), points for every level, a wind factor and a cry, and no two share a name");
