/*
 * Turns the text of an XML plist into a list of frames and a texture name, without opening any
 * file itself. ReadPlistSheet finds the frames and metadata dictionaries, settles the format
 * number, then hands each frame dictionary to parseFrame, which looks its values up by key and
 * converts them with the small parsers above it. A missing element travels through these lookups
 * as an empty node and is judged where a value is required. Results gather in locals and reach the
 * caller's sheet only after the last check; SheetTexturePath can then place the texture beside the
 * plist.
 */
#include "engine/scene/PlistSheet.h"

// Index
//   [values]   "{{x,y},{w,h}}", "{w,h}", "{x,y}" and plist scalars
//   [frames]   one frame dictionary in any of the formats 0 to 3
//   [sheet]    the whole plist: frames and the texture's name

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <pugixml.hpp>

namespace eng {

namespace {

// [values] -----------------------------------------------------------------------------------

// Reads exactly `count` finite numbers from text made of numbers, braces, commas and spaces.
bool parseNumbers(const char* text, float* out, int count) {
    // Separators are skipped wherever they stand, so nesting is not checked: "{{2,3},{40,50}}" and
    // "2 3 40 50" both give 2, 3, 40, 50. On failure, out may already hold the numbers read so
    // far.
    int         found = 0;
    const char* p = text;
    while (*p) {
        const char c = *p;
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++p;
            continue;
        }
        char*        end = nullptr;
        const double value = std::strtod(p, &end);
        // end == p means no number starts here, such as at a letter. The count is tested before
        // storing, so with count 2 the text "{1,2,3}" fails at the 3 instead of writing past out.
        if (end == p || !std::isfinite(value) || found == count) {
            return false;
        }
        out[found++] = float(value);
        p = end;
    }
    // Too few numbers fail as well, and so does an empty text, since the callers ask for two or
    // four.
    return found == count;
}

std::optional<Rect> parseRect(const char* text) {
    float v[4];
    // The position may be negative, the width and height may not.
    if (!parseNumbers(text, v, 4) || v[2] < 0.0f || v[3] < 0.0f) {
        return std::nullopt;
    }
    return Rect(v[0], v[1], v[2], v[3]);
}

std::optional<Point> parsePoint(const char* text) {
    float v[2];
    if (!parseNumbers(text, v, 2)) {
        return std::nullopt;
    }
    return Point(v[0], v[1]);
}

std::optional<Size> parseSize(const char* text) {
    float v[2];
    if (!parseNumbers(text, v, 2) || v[0] < 0.0f || v[1] < 0.0f) {
        return std::nullopt;
    }
    return Size(v[0], v[1]);
}

// The value element that follows <key>name</key> in a <dict>, or an empty node.
pugi::xml_node valueOf(pugi::xml_node dict, const char* name) {
    // Only the dictionary's own keys are visited, not those of nested dictionaries, and the first
    // match wins. An empty dict simply skips the loop.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (std::string_view(key.child_value()) == name) {
            return key.next_sibling();
        }
    }
    return {};
}

std::optional<float> numberOf(pugi::xml_node dict, const char* name) {
    pugi::xml_node         value = valueOf(dict, name);
    const std::string_view kind(value.name());
    // The element's type counts, not just its text: a number inside a string element is treated as
    // absent, as is a missing key.
    if (kind != "integer" && kind != "real") {
        return std::nullopt;
    }
    char*        end = nullptr;
    const char*  text = value.child_value();
    const double number = std::strtod(text, &end);
    if (end == text || !std::isfinite(number)) {
        return std::nullopt;
    }
    return float(number);
}

bool boolOf(pugi::xml_node dict, const char* name) {
    // A plist boolean is the element's name, so a missing key or any other element reads as false.
    return std::string_view(valueOf(dict, name).name()) == "true";
}

// [frames] -----------------------------------------------------------------------------------

// Fills `out` from a frame dictionary; false when a required value is missing or malformed.
bool parseFrame(pugi::xml_node dict, int format, SheetFrame& out) {
    // Format 0 spells out each number under its own key. The four rectangle values are required;
    // rotated is not read and keeps its default, false.
    if (format == 0) {
        const auto x = numberOf(dict, "x"), y = numberOf(dict, "y");
        const auto w = numberOf(dict, "width"), h = numberOf(dict, "height");
        if (!x || !y || !w || !h || *w < 0.0f || *h < 0.0f) {
            return false;
        }
        out.rect = {*x, *y, *w, *h};
        out.offset = {numberOf(dict, "offsetX").value_or(0.0f), numberOf(dict, "offsetY").value_or(0.0f)};
        // The sign of the original size is dropped, so -64 reads as 64; a missing value falls back
        // to the frame's own width or height.
        out.originalSize = {std::fabs(numberOf(dict, "originalWidth").value_or(*w)),
                            std::fabs(numberOf(dict, "originalHeight").value_or(*h))};
        return true;
    }
    // Formats 1 and 2 use frame/offset/rotated/sourceSize, format 3 the texture*/sprite* keys.
    const bool     modern = format == 3 || (!valueOf(dict, "frame") && valueOf(dict, "textureRect"));
    pugi::xml_node rectTag = valueOf(dict, modern ? "textureRect" : "frame");
    if (std::string_view(rectTag.name()) != "string") {
        return false;
    }
    const auto rect = parseRect(rectTag.child_value());
    if (!rect) {
        return false;
    }
    out.rect = *rect;
    out.rotated = boolOf(dict, modern ? "textureRotated" : "rotated");
    // An absent offset keeps the default, but one that is present and unreadable fails the whole
    // frame.
    if (pugi::xml_node tag = valueOf(dict, modern ? "spriteOffset" : "offset")) {
        const auto offset = parsePoint(tag.child_value());
        if (!offset) {
            return false;
        }
        out.offset = *offset;
    }
    // Set first as the fallback, then replaced if the dictionary gives a source size:
    // "{{2,3},{40,50}}" alone yields 40 x 50.
    out.originalSize = rect->size;
    if (pugi::xml_node tag = valueOf(dict, modern ? "spriteSourceSize" : "sourceSize")) {
        const auto size = parseSize(tag.child_value());
        if (!size) {
            return false;
        }
        out.originalSize = *size;
    }
    return true;
}

} // namespace

// [sheet] ------------------------------------------------------------------------------------

bool ReadPlistSheet(std::string_view text, const std::string& plistFile, PlistSheet& sheet,
                    std::string& why) {
    // Emptied before any check, so each early return leaves the caller with an empty sheet, even
    // if it held frames before.
    sheet = {};
    char                         said[512]; // what `why` says, for the messages with a value in them
    pugi::xml_document           document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        std::snprintf(said, sizeof said, " is not XML: %s at byte %td", parsed.description(), parsed.offset);
        why = said;
        return false;
    }
    const pugi::xml_node root = document.child("plist").child("dict");
    const pugi::xml_node frames = valueOf(root, "frames");
    if (std::string_view(frames.name()) != "dict") {
        why = " has no frames dictionary";
        return false;
    }
    const pugi::xml_node metadata = valueOf(root, "metadata");
    // Checked before it becomes an int: a number beyond the int range has no int to become.
    const float formatNumber = numberOf(metadata, "format").value_or(0.0f);
    // The open ends match the truncation below: -0.5 becomes 0 and 3.9 becomes 3, while -1 and 4
    // are refused. Missing metadata means format 0.
    if (!(formatNumber > -1.0f && formatNumber < 4.0f)) {
        std::snprintf(said, sizeof said, " has the unknown format %g", double(formatNumber));
        why = said;
        return false;
    }
    const int format = int(formatNumber); // 0..3, toward zero

    // Every frame is checked before any is kept: a bad sheet gives nothing.
    std::vector<SheetFrame> parsedFrames;
    // Keys and values alternate as siblings. An empty frames dictionary passes and gives a sheet
    // without frames; repeated names are all kept, in file order.
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        SheetFrame frame;
        frame.name = key.child_value();
        const pugi::xml_node dict = key.next_sibling();
        if (frame.name.empty() || std::string_view(dict.name()) != "dict" ||
            !parseFrame(dict, format, frame)) {
            std::snprintf(said, sizeof said, ": frame \"%s\" is malformed", frame.name.c_str());
            why = said;
            return false;
        }
        parsedFrames.push_back(std::move(frame));
    }

    std::string textureName = valueOf(metadata, "realTextureFileName").child_value();
    if (textureName.empty()) {
        textureName = valueOf(metadata, "textureFileName").child_value();
    }
    if (textureName.empty()) {
        // No metadata: the picture shares the sheet's name.
        textureName = plistFile.substr(plistFile.find_last_of('/') + 1);
        // By now the folder is gone, and only the last extension goes: "ui/main.plist" gives
        // "main.png", "ui/a.b.plist" gives "a.b.png".
        const size_t dot = textureName.find_last_of('.');
        if (dot != std::string::npos) {
            textureName.resize(dot);
        }
        textureName += ".png";
    }
    // The default name is checked too. Two dots in a row are refused anywhere, even in "a..b.png".
    // front() needs a non-empty name, which the fallback above guarantees.
    if (textureName.find("..") != std::string::npos || textureName.front() == '/') {
        std::snprintf(said, sizeof said, " names a texture outside its folder: \"%s\"", textureName.c_str());
        why = said;
        return false;
    }
    sheet.frames = std::move(parsedFrames);
    sheet.textureName = std::move(textureName);
    return true;
}

std::string SheetTexturePath(const std::string& plistFile, const PlistSheet& sheet) {
    const size_t slash = plistFile.find_last_of('/');
    // "ui/main.plist" with texture "main.png" gives "ui/main.png"; a plist path without a slash
    // gives the texture name alone.
    return slash == std::string::npos || slash == 0 ? sheet.textureName
                                                    : plistFile.substr(0, slash) + "/" + sheet.textureName;
}

} // namespace eng
