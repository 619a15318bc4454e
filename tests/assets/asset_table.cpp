/*
 * Builds the lists of asset names from two sources, names written out here and names derived from
 * the ROOMS and ANIMALS catalog rows, so that a new row extends the lists without an edit here.
 * Each list is built on the first call and the same object is returned from then on. The names are
 * relative: path() puts the root in front, and readAtlas() opens its argument as given, so a plist
 * name from atlases() has to be joined first. readAtlas() reports failure through the error field
 * of its result, using two small helpers for plist text and key lookup.
 */
#include "tests/assets/asset_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>

#include "core/Catalog.h"

namespace asset_test {

std::string root() {
    return TP_ASSET_ROOT;
}
std::string path(const std::string& rel) {
    return root() + "/" + rel;
}

const std::vector<std::string>& imageFiles() {
    // The lambda runs once, when the function is first called, and the static keeps its result.
    // That is why a reference can be returned and later calls cost nothing.
    static const std::vector<std::string> s_aFiles = [] {
        std::vector<std::string> a = {
            "Resource/main/main_bg.png",
            "Resource/main/main_btn_soundon.png",
            "Resource/main/main_btn_soundoff.png",
            "Resource/main/main_btn_play_nl.png",
            "Resource/main/main_btn_play_st.png",
            "Resource/main/main_btn_information_nl.png",
            "Resource/main/main_btn_information_st.png",
            "Resource/information/info_bg.png",
            "Resource/information/info_btn_close_nl.png",
            "Resource/play/play_btn_back_nl.png",
            "Resource/play/play_btn_back_st.png",
            "Resource/play/play_store_nl.png",
            "Resource/play/play_store_st.png",
            "Resource/play/play_wind_arrow.png",
            "Resource/play/play_fan00.png",
            "Resource/play/play_fan01.png",
            "Resource/play/spend.png",
            "Resource/play/toss.png",
            "Resource/drawable/transparent-background.png",
            "Resource/drawable/animal_bg.png",
            "Resource/drawable/animals_heading.png",
            "Resource/drawable/x.png",
            "Resource/drawable/x_p.png",
            "Resource/drawable/Transparentdark_bg.png",
            "Resource/drawable/buydialogue.png",
            "Resource/drawable/notenoughdialogue.png",
            "Resource/drawable/yes1.png",
            "Resource/drawable/yes2.png",
            "Resource/drawable/no1.png",
            "Resource/drawable/no2.png",
        };
        for (const RoomRow& room : ROOMS)
            a.emplace_back(room.pictures.outsideFile);
        for (int i = 1; i <= 6; ++i) {
            char name[64];
            // Two digits with a leading zero: i = 1 gives play_badge01.png and i = 6 gives
            // play_badge06.png.
            std::snprintf(name, sizeof name, "Resource/play/play_badge%02d.png", i);
            a.emplace_back(name);
        }
        // the list's rows: owned (1, 1a) and, but for the default animal's, locked (2, 2a) looks
        for (const AnimalRow& animal : ANIMALS)
            if (animal.listPicture)
                for (const char* suffix : {"1.png", "1a.png", "2.png", "2a.png"})
                    if (animal.index != 0 || suffix[0] == '1')
                        a.push_back(animal.listPicture + std::string(suffix));
        return a;
    }();
    return s_aFiles;
}

const std::vector<std::string>& animalPrefixes() {
    static const std::vector<std::string> s_a = [] {
        std::vector<std::string> a;
        for (const AnimalRow& animal : ANIMALS)
            a.emplace_back(animal.atlas);
        return a;
    }();
    return s_a;
}

const std::vector<AtlasUse>& atlases() {
    static const std::vector<AtlasUse> s_a = [] {
        std::vector<AtlasUse> a;
        for (const RoomRow& room : ROOMS)
            a.push_back({room.pictures.atlas, {room.pictures.roomFrame, room.pictures.panelFrame}});
        AtlasUse select{"Resource/selectlevel.plist",
                        {"select_bg.png", "select_title.png", "select_btn_back_nl.png",
                         "select_btn_back_st.png", "select_btn_pre_nl.png", "select_btn_pre_st.png",
                         "select_btn_next_nl.png", "select_btn_next_st.png"}};
        // One card frame per room joins the fixed buttons. This has to come before the push_back
        // below, which copies select as it then stands.
        for (const RoomRow& room : ROOMS)
            select.frames.emplace_back(room.cardFrame);
        a.push_back(select);
        // idle frames 000..011 and flight frames 000..004, named "%s%03d.png"
        for (const std::string& prefix : animalPrefixes()) {
            // For the prefix "dog" the plist is Resource/dog.plist and the frames run from
            // dog_nor000.png to dog_nor011.png, then from dog_fly000.png to dog_fly004.png.
            AtlasUse use{"Resource/" + prefix + ".plist", {}};
            // snprintf cuts off what does not fit. The suffix "_nor000.png" and the closing zero
            // take 12 of the 64 bytes, which leaves 52 for the prefix.
            char     name[64];
            for (int i = 0; i < ANIMAL_IDLE_FRAMES; ++i) {
                std::snprintf(name, sizeof name, "%s_nor%03d.png", prefix.c_str(), i);
                use.frames.emplace_back(name);
            }
            for (int i = 0; i < ANIMAL_FLY_FRAMES; ++i) {
                std::snprintf(name, sizeof name, "%s_fly%03d.png", prefix.c_str(), i);
                use.frames.emplace_back(name);
            }
            a.push_back(use);
        }
        return a;
    }();
    return s_a;
}

const std::vector<std::string>& musicFiles() {
    static const std::vector<std::string> s_a = {"sound/menu_music.mp3", "sound/game_music.mp3"};
    return s_a;
}

const std::vector<std::string>& effectFiles() {
    // Animals may share a cry: the three cats all use sound/cat_meow_hit.mp3, so the search lets
    // only the first of them add it. The comparison is by text, not by pointer.
    static const std::vector<std::string> s_a = [] {
        std::vector<std::string> a = {"sound/btn_click.mp3", "sound/cat_meow_intro.mp3",
                                      "sound/cat_throw.mp3", "sound/cat_hit.mp3",
                                      "sound/score_up.mp3",  "sound/highscore_up.mp3"};
        // and every animal's cry, once
        for (const AnimalRow& animal : ANIMALS)
            if (std::find(a.begin(), a.end(), animal.cry()) == a.end()) a.emplace_back(animal.cry());
        return a;
    }();
    return s_a;
}

const std::vector<std::string>& fontFiles() {
    static const std::vector<std::string> s_a = {"fonts/OpenSans-ExtraBold_0.ttf", "fonts/BPreplayBold.ttf"};
    return s_a;
}

namespace {

// "{{x,y},{w,h}}" or "{w,h}": the numbers in order; false if the text has fewer than n.
bool numbers(const char* text, int* out, int n) {
    // k counts the numbers stored so far. "{{2,3},{40,50}}" with n = 4 yields 2, 3, 40, 50, while
    // braces and commas are stepped over. Text after the nth number is ignored, and when there are
    // too few, out keeps those already written, so callers use it only on true.
    int k = 0;
    for (const char* p = text; *p && k < n;) {
        if ((*p >= '0' && *p <= '9') || *p == '-') {
            char* end = nullptr;
            out[k++] = static_cast<int>(std::strtol(p, &end, 10));
            // strtol leaves end just behind the digits it used, so the scan resumes there and does
            // not read 40 again as 0.
            p = end;
        } else {
            ++p;
        }
    }
    return k == n;
}

// The value node that follows <key>name</key> in a plist dict, or an empty node.
pugi::xml_node valueOf(pugi::xml_node dict, const char* name) {
    // A plist dict is a flat run of key, value, key, value, so the value is simply the next
    // sibling. pugixml's default parsing drops comments and blank text, which would otherwise come
    // between them. If a key occurs twice, the first one counts.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        if (std::string(key.text().get()) == name) return key.next_sibling();
    return {};
}

} // namespace

// Callers check error before the other fields: after a failure the atlas holds whatever was read
// up to that point, which may include some frames.
Atlas readAtlas(const std::string& plistPath) {
    Atlas                  atlas;
    pugi::xml_document     doc;
    pugi::xml_parse_result res = doc.load_file(plistPath.c_str());
    if (!res) {
        atlas.error = plistPath + ": " + res.description();
        return atlas;
    }
    // pugixml answers a lookup on an empty node with another empty node, so a document without
    // plist or dict needs no test of its own and ends in the check below.
    pugi::xml_node top = doc.child("plist").child("dict");
    pugi::xml_node frames = valueOf(top, "frames");
    pugi::xml_node meta = valueOf(top, "metadata");
    if (!frames || !meta) {
        atlas.error = plistPath + ": no frames or metadata dict";
        return atlas;
    }
    atlas.texture = valueOf(meta, "textureFileName").text().get();
    int size[2] = {};
    // A missing size reads as empty text and yields no numbers, and a missing format reads as 0,
    // so both are rejected here along with other formats.
    if (!numbers(valueOf(meta, "size").text().get(), size, 2) ||
        valueOf(meta, "format").text().as_int() != 2) {
        atlas.error = plistPath + ": metadata lacks size or format 2";
        return atlas;
    }
    atlas.w = size[0];
    atlas.h = size[1];
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        // Searches by element name, so an empty node means that no dict follows this key at all.
        pugi::xml_node f = key.next_sibling("dict");
        int            r[4];
        if (!f || !numbers(valueOf(f, "frame").text().get(), r, 4)) {
            atlas.error = plistPath + ": frame " + key.text().get() + " has no rectangle";
            return atlas;
        }
        // A plist boolean is an empty element, <true/> or <false/>, so the answer is in the node's
        // name and not in its text. Without a "rotated" key the name is empty and the frame counts
        // as not rotated. A repeated frame name overwrites the earlier rectangle.
        atlas.frames[key.text().get()] = {r[0], r[1], r[2], r[3],
                                          std::string(valueOf(f, "rotated").name()) == "true"};
    }
    return atlas;
}

} // namespace asset_test
