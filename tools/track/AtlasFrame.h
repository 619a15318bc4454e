#pragma once

#include <filesystem>
#include <string>

// One frame of a sprite-frame atlas (a plist beside its texture), read by the engine's own sheet reader
// (engine/scene/PlistSheet.h), so the tool sees the frames the game sees.
struct AtlasFrame {
    int   m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0; // rect in the texture, unrotated size
    bool  m_bRotated = false;                              // stored turned 90 degrees clockwise
    float m_fOffsetX = 0.0f, m_fOffsetY = 0.0f;            // trimmed centre offset, y up
    float m_fSourceWidth = 0.0f, m_fSourceHeight = 0.0f;   // untrimmed size (the frame's own when not given)
    std::string m_strTexture; // the texture beside the plist, empty when it is missing
};

// Reads frame szFrame of the atlas at plistPath. Returns false when the file or the frame is missing or
// its rectangle is empty; a missing texture only leaves m_strTexture empty.
bool ReadAtlasFrame(const std::filesystem::path& plistPath, const char* szFrame, AtlasFrame& frame);

// The sprite's content width: the untrimmed width when the atlas gives it, else the frame's own.
float ContentWidth(const AtlasFrame& frame);
