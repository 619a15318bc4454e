// The pictures agree with the game's own rows and decisions: openings are holes exactly over the
// openings of the rooms' catalog rows, the parts their decisions strike are solid around them, the
// views behind cover them, the score panel's slots lie under the HUD labels, full-screen pictures
// fill the 480 x 800 design space and every button's two looks have one size.
// Design units: 480 x 800, y up; image rows run down from the top.
#include "tests/assets/asset_table.h"
#include "tests/assets/sdl_fixture.h"

#include <algorithm>
#include <cmath>

#include "core/Catalog.h"

using namespace asset_test;

namespace {

struct DesignRect {
    float x0, y0, x1, y1;
    bool  holds(float x, float y, float margin) const {
         return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
    }
};

DesignRect Design(const eng::Rect& r) {
    return {r.minX(), r.minY(), r.maxX(), r.maxY()};
}

// A room as the game has it: the openings of its catalog row, the solid parts its decision tests
// (what of them no opening covers must be opaque) and where the view behind is centred.
struct Room {
    int                     nLevel;
    std::vector<DesignRect> aOpenings;      // must be transparent
    std::vector<DesignRect> aSolid;         // must be opaque where no opening is: post, jambs, wall
    float                   fViewX, fViewY; // where the view behind is centred
    const RoomRow*          pRow;
};

const std::vector<Room>& rooms() {
    static const std::vector<Room> s_a = [] {
        const LayoutFactors f;
        std::vector<Room>   a;
        for (const RoomRow& row : ROOMS) {
            Room room{row.level, {}, {}, row.pictures.outsideAt.x * f.x, row.pictures.outsideAt.y * f.y,
                      &row};
            for (int i = 0; i < row.openingCount; ++i) {
                const LayoutBox& b = row.openings[i];
                room.aOpenings.push_back(Design({b.x * f.x, b.y * f.y, b.w * f.x, b.h * f.y}));
            }
            for (const RoomOutline& part : row.outline(f))
                if (!part.opening) room.aSolid.push_back(Design(part.rect));
            a.push_back(room);
        }
        return a;
    }();
    return s_a;
}

// A frame of an atlas as a pixel window into the atlas texture.
struct FrameView {
    Atlas       atlas;
    AtlasFrame  frame{};
    const Rgba* pTex = nullptr;
    // alpha at design point (x, y) of a frame that covers the whole 480 x 800 screen
    int alphaAt(float x, float y) const {
        int px = frame.x + static_cast<int>(std::floor(x));
        int py = frame.y + static_cast<int>(std::floor(800.0f - y));
        return pTex->at(px, py)[3];
    }
};

// stem + the number as two digits + tail, e.g. ("play_badge", 1, ".png") -> "play_badge01.png"
std::string numberedName(const std::string& stem, int number, const std::string& tail) {
    char num[8];
    std::snprintf(num, sizeof num, "%02d", number);
    return stem + num + tail;
}

TEST(AssetRooms, OpeningsAreHolesOverTheHitRectanglesAndTheWallAroundIsSolid) {
    for (const Room& room : rooms()) {
        SCOPED_TRACE("level " + std::to_string(room.nLevel));
        Atlas atlas = readAtlas(path(room.pRow->pictures.atlas));
        ASSERT_TRUE(atlas.error.empty()) << atlas.error;
        Rgba tex(path("Resource/") + atlas.texture);
        ASSERT_NE(tex.m_pSurface, nullptr);
        FrameView v{atlas, atlas.frames.at(room.pRow->pictures.roomFrame), &tex};
        ASSERT_EQ(v.frame.w, 480);
        ASSERT_EQ(v.frame.h, 800);
        // one design unit inside each edge, so edge antialiasing does not count
        for (const DesignRect& r : room.aOpenings)
            for (float y = r.y0 + 1; y <= r.y1 - 1; y += 1)
                for (float x = r.x0 + 1; x <= r.x1 - 1; x += 1)
                    ASSERT_EQ(v.alphaAt(x, y), 0) << "opening not clear at (" << x << ", " << y << ")";
        size_t solid = 0;
        for (const DesignRect& r : room.aSolid)
            for (float y = r.y0 + 1; y <= r.y1 - 1; y += 4)
                for (float x = r.x0 + 1; x <= r.x1 - 1; x += 4) {
                    if (std::any_of(room.aOpenings.begin(), room.aOpenings.end(),
                                    [&](const DesignRect& o) { return o.holds(x, y, 1.0f); }))
                        continue;
                    ASSERT_EQ(v.alphaAt(x, y), 255) << "wall not solid at (" << x << ", " << y << ")";
                    ++solid;
                }
        EXPECT_GT(solid, 100u) << "the solid parts are drawn around the openings";
    }
}

TEST(AssetRooms, TheViewBehindCoversEveryOpeningWithAMargin) {
    for (const Room& room : rooms()) {
        Rgba view(path(room.pRow->pictures.outsideFile));
        ASSERT_NE(view.m_pSurface, nullptr);
        float vx0 = room.fViewX - view.w() / 2.0f, vx1 = room.fViewX + view.w() / 2.0f;
        float vy0 = room.fViewY - view.h() / 2.0f, vy1 = room.fViewY + view.h() / 2.0f;
        for (const DesignRect& r : room.aOpenings) {
            EXPECT_LE(vx0, r.x0 - 4) << "level " << room.nLevel;
            EXPECT_GE(vx1, r.x1 + 4) << "level " << room.nLevel;
            EXPECT_LE(vy0, r.y0 - 4) << "level " << room.nLevel;
            EXPECT_GE(vy1, r.y1 + 4) << "level " << room.nLevel;
        }
        // opaque everywhere: nothing of the black clear colour shows through an opening
        for (int y = 0; y < view.h(); y += 3)
            for (int x = 0; x < view.w(); x += 3)
                ASSERT_EQ(view.at(x, y)[3], 255) << "level " << room.nLevel;
    }
}

TEST(AssetRooms, ScorePanelHasALightSlotUnderEachLabel) {
    // the panel hangs from the top centre (240, 800); score, best and points labels are
    // 36 px dark brown text centred at x 181, 291, 402 and y 726.7
    for (const RoomRow& room : ROOMS) {
        const int level = room.level;
        Atlas     atlas = readAtlas(path(room.pictures.atlas));
        ASSERT_TRUE(atlas.error.empty()) << atlas.error;
        Rgba              tex(path("Resource/") + atlas.texture);
        const AtlasFrame& f = atlas.frames.at(room.pictures.panelFrame);
        float             left = 240.0f - f.w / 2.0f;
        for (float cx : {181.0f, 291.0f, 402.0f})
            for (float dx : {-30.0f, 0.0f, 30.0f})
                for (float dy : {-12.0f, 0.0f, 12.0f}) {
                    int            px = f.x + static_cast<int>(cx + dx - left);
                    int            py = f.y + static_cast<int>(800.0f - (726.7f + dy));
                    const uint8_t* p = tex.at(px, py);
                    float          luma = 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2];
                    EXPECT_EQ(p[3], 255) << "level " << level << " slot " << cx;
                    EXPECT_GT(luma, 200.0f)
                        << "level " << level << " slot " << cx << " is too dark for the label";
                }
    }
}

TEST(AssetPictures, FullScreenPicturesFillTheDesignSpace) {
    struct Case {
        const char* file;
        int         w, h; // pixels; the backdrops are drawn scaled 2.5 times
    };
    const Case cases[] = {
        {"Resource/main/main_bg.png", 480, 800},
        {"Resource/information/info_bg.png", 480, 800},
        {"Resource/drawable/animal_bg.png", 480, 800},
        {"Resource/drawable/transparent-background.png", 192, 320},
        {"Resource/drawable/Transparentdark_bg.png", 192, 320},
    };
    for (const Case& c : cases) {
        Rgba im(path(c.file));
        EXPECT_EQ(im.w(), c.w) << c.file;
        EXPECT_EQ(im.h(), c.h) << c.file;
    }
    for (const char* dialog :
         {"Resource/drawable/buydialogue.png", "Resource/drawable/notenoughdialogue.png"}) {
        Rgba im(path(dialog));
        EXPECT_EQ(im.w(), 480) << dialog;
        // drawn from y 250 up; it must reach above the YES/NO buttons (centre y 333.3) and stay on screen
        EXPECT_GT(im.h(), 140) << dialog;
        EXPECT_LE(250 + im.h(), 800) << dialog;
    }
    Atlas sel = readAtlas(path("Resource/selectlevel.plist"));
    ASSERT_TRUE(sel.error.empty()) << sel.error;
    EXPECT_EQ(sel.frames.at("select_bg.png").w, 480);
    EXPECT_EQ(sel.frames.at("select_bg.png").h, 800);
}

TEST(AssetPictures, EveryButtonsNormalAndPressedLooksShareOneSize) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"Resource/main/main_btn_play_nl.png", "Resource/main/main_btn_play_st.png"},
        {"Resource/main/main_btn_information_nl.png", "Resource/main/main_btn_information_st.png"},
        {"Resource/main/main_btn_soundon.png", "Resource/main/main_btn_soundoff.png"},
        {"Resource/play/play_btn_back_nl.png", "Resource/play/play_btn_back_st.png"},
        {"Resource/play/play_store_nl.png", "Resource/play/play_store_st.png"},
        {"Resource/play/play_fan00.png", "Resource/play/play_fan01.png"},
        {"Resource/drawable/x.png", "Resource/drawable/x_p.png"},
        {"Resource/drawable/yes1.png", "Resource/drawable/yes2.png"},
        {"Resource/drawable/no1.png", "Resource/drawable/no2.png"},
    };
    // every look of an animal's row in the list against its owned, unpressed one
    for (const AnimalRow& animal : ANIMALS)
        if (animal.listPicture)
            for (const char* look : {"1a.png", "2.png", "2a.png"})
                if (animal.index != 0 || look[0] == '1')
                    files.emplace_back(animal.listPicture + std::string("1.png"),
                                       animal.listPicture + std::string(look));
    for (const auto& [a, b] : files) {
        Rgba ia(path(a)), ib(path(b));
        ASSERT_NE(ia.m_pSurface, nullptr) << a;
        ASSERT_NE(ib.m_pSurface, nullptr) << b;
        EXPECT_EQ(ia.w(), ib.w()) << a << " / " << b;
        EXPECT_EQ(ia.h(), ib.h()) << a << " / " << b;
    }
    for (int i = 2; i <= 6; ++i) {
        Rgba first(path("Resource/play/play_badge01.png"));
        Rgba other(path(numberedName("Resource/play/play_badge", i, ".png")));
        EXPECT_EQ(first.w(), other.w());
        EXPECT_EQ(first.h(), other.h());
    }
    Atlas sel = readAtlas(path("Resource/selectlevel.plist"));
    ASSERT_TRUE(sel.error.empty()) << sel.error;
    for (const char* stem : {"select_btn_back", "select_btn_pre", "select_btn_next"}) {
        const AtlasFrame& nl = sel.frames.at(std::string(stem) + "_nl.png");
        const AtlasFrame& st = sel.frames.at(std::string(stem) + "_st.png");
        EXPECT_EQ(nl.w, st.w) << stem;
        EXPECT_EQ(nl.h, st.h) << stem;
    }
}

} // namespace
