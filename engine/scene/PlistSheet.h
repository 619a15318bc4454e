#pragma once
// A plist sprite sheet read from its text: the common XML plist with a `frames` dictionary (each
// frame: `frame` "{{x,y},{w,h}}", optional `offset`, `rotated`, `sourceColorRect`, `sourceSize`;
// the older keys `textureRect`, `textureRotated`, `spriteOffset`, `spriteSourceSize`; format 0's
// numbers) and a `metadata` dictionary whose `realTextureFileName` (or `textureFileName`) names
// the texture relative to the plist's folder. Only the text: the frame cache (SpriteFrameCache)
// loads the texture and makes the frames, and the track tool reads the very same frames for its
// pictures. Needs nothing of the engine but the value types.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

// One frame as its dictionary gives it: pixels of the texture.
struct SheetFrame {
    std::string name;
    Rect        rect;            // in the texture, y down from its top; the unrotated picture's size
    bool        rotated = false; // stored turned 90 degrees clockwise: it occupies h x w there
    Point       offset;          // of the trimmed picture's centre, y up
    Size        originalSize;    // untrimmed; the rectangle's size when the sheet gives none
};

struct PlistSheet {
    std::vector<SheetFrame> frames;
    std::string             textureName; // relative to the plist's folder, never outside it
};

// Reads the sheet named `plistFile` (for its texture's default name: the sheet's own name with
// ".png") from its text. False when it is not XML, has no frames dictionary, an unknown format, a
// malformed frame or a texture outside its folder; `why` then completes "sheet "NAME"" for a log
// line, and the sheet keeps nothing.
bool ReadPlistSheet(std::string_view text, const std::string& plistFile, PlistSheet& sheet, std::string& why);

// The file of a sheet's texture: its name in the plist's own folder.
std::string SheetTexturePath(const std::string& plistFile, const PlistSheet& sheet);

} // namespace eng
