// The pictures agree with the game's geometry: openings are holes exactly over the hit rectangles,
// the views behind them cover them, the score panel's slots lie under the HUD labels, full-screen
// pictures fill the 480 x 800 design space and every button's two looks have one size.
// Design units: 480 x 800, y up; image rows run down from the top.
#include "tests/assets/asset_table.h"
#include "tests/assets/sdl_fixture.h"

#include <cmath>

using namespace asset_test;

namespace {

struct DesignRect {
    float x0, y0, x1, y1;
};

struct Room {
    int                     nLevel;
    std::vector<DesignRect> aOpenings;      // must be transparent
    std::vector<DesignRect> aSolid;         // must be opaque: post, jambs, wall beside the opening
    float                   fViewX, fViewY; // where the view behind is centred
};

const std::vector<Room>& rooms() {
    static const std::vector<Room> s_a = {
        {1,
         {{142.5f, 380, 213, 583.33f}, {264, 380, 334.5f, 583.33f}},
         {{213, 380, 264, 583.33f}, {94.5f, 380, 142.5f, 583.33f}, {334.5f, 380, 381, 583.33f}},
         240,
         482.5f},
        {2,
         {{201, 376.67f, 276, 560}},
         {{115.5f, 376.67f, 201, 585}, {276, 376.67f, 381, 585}},
         269.25f,
         450},
        {3,
         {{225, 510, 258, 583.33f}},
         {{117, 426.67f, 225, 608.33f}, {258, 426.67f, 378, 608.33f}},
         239.25f,
         553.33f},
    };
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

// stem + the level as two digits + tail, e.g. ("play_bg", 1, ".png") -> "play_bg01.png"
std::string roomName(const std::string& stem, int level, const std::string& tail) {
    char num[8];
    std::snprintf(num, sizeof num, "%02d", level);
    return stem + num + tail;
}

TEST(AssetRooms, OpeningsAreHolesOverTheHitRectanglesAndTheWallAroundIsSolid) {
    for (const Room& room : rooms()) {
        SCOPED_TRACE("level " + std::to_string(room.nLevel));
        std::string plist = roomName("Resource/play", room.nLevel, ".plist");
        Atlas       atlas = readAtlas(path(plist));
        ASSERT_TRUE(atlas.error.empty()) << atlas.error;
        Rgba tex(path("Resource/") + atlas.texture);
        ASSERT_NE(tex.m_pSurface, nullptr);
        FrameView v{atlas, atlas.frames.at(roomName("play_bg", room.nLevel, ".png")), &tex};
        ASSERT_EQ(v.frame.w, 480);
        ASSERT_EQ(v.frame.h, 800);
        // one design unit inside each edge, so edge antialiasing does not count
        for (const DesignRect& r : room.aOpenings)
            for (float y = r.y0 + 1; y <= r.y1 - 1; y += 1)
                for (float x = r.x0 + 1; x <= r.x1 - 1; x += 1)
                    ASSERT_EQ(v.alphaAt(x, y), 0) << "opening not clear at (" << x << ", " << y << ")";
        for (const DesignRect& r : room.aSolid)
            for (float y = r.y0 + 1; y <= r.y1 - 1; y += 4)
                for (float x = r.x0 + 1; x <= r.x1 - 1; x += 4)
                    ASSERT_EQ(v.alphaAt(x, y), 255) << "wall not solid at (" << x << ", " << y << ")";
    }
}

TEST(AssetRooms, TheViewBehindCoversEveryOpeningWithAMargin) {
    for (const Room& room : rooms()) {
        Rgba view(path(roomName("Resource/play/play_out", room.nLevel, ".png")));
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
    for (int level = 1; level <= 3; ++level) {
        Atlas atlas = readAtlas(path(roomName("Resource/play", level, ".plist")));
        ASSERT_TRUE(atlas.error.empty()) << atlas.error;
        Rgba              tex(path("Resource/") + atlas.texture);
        const AtlasFrame& f = atlas.frames.at(roomName("play_scorepanel", level, ".png"));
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
    const std::pair<const char*, const char*> files[] = {
        {"Resource/main/main_btn_play_nl.png", "Resource/main/main_btn_play_st.png"},
        {"Resource/main/main_btn_information_nl.png", "Resource/main/main_btn_information_st.png"},
        {"Resource/main/main_btn_soundon.png", "Resource/main/main_btn_soundoff.png"},
        {"Resource/play/play_btn_back_nl.png", "Resource/play/play_btn_back_st.png"},
        {"Resource/play/play_store_nl.png", "Resource/play/play_store_st.png"},
        {"Resource/play/play_fan00.png", "Resource/play/play_fan01.png"},
        {"Resource/drawable/x.png", "Resource/drawable/x_p.png"},
        {"Resource/drawable/yes1.png", "Resource/drawable/yes2.png"},
        {"Resource/drawable/no1.png", "Resource/drawable/no2.png"},
        {"Resource/drawable/yellow_1.png", "Resource/drawable/yellow_1a.png"},
        {"Resource/drawable/xmas_1.png", "Resource/drawable/xmas_2a.png"},
        {"Resource/drawable/dog_1a.png", "Resource/drawable/dog_2.png"},
        {"Resource/drawable/rat_1.png", "Resource/drawable/rat_2a.png"},
    };
    for (const auto& [a, b] : files) {
        Rgba ia(path(a)), ib(path(b));
        EXPECT_EQ(ia.w(), ib.w()) << a << " / " << b;
        EXPECT_EQ(ia.h(), ib.h()) << a << " / " << b;
    }
    for (int i = 2; i <= 6; ++i) {
        Rgba first(path("Resource/play/play_badge01.png"));
        Rgba other(path(roomName("Resource/play/play_badge", i, ".png")));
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
