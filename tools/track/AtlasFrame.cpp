/*
 * Pulls one named frame out of a sprite atlas. The whole plist is read into memory and parsed by
 * the engine, then the matching frame is copied into a plain AtlasFrame that outlives the parsed
 * sheet.
 */
#include "AtlasFrame.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/scene/PlistSheet.h"

namespace fs = std::filesystem;

bool ReadAtlasFrame(const fs::path& plistPath, const char* szFrame, AtlasFrame& info) {
    std::ifstream in(plistPath, std::ios::binary);
    if (!in) return false;
    const std::string strText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The engine's own reading of the sheet: the frames and the texture the game would see.
    eng::PlistSheet sheet;
    std::string     strWhy;
    if (!eng::ReadPlistSheet(strText, plistPath.filename().string(), sheet, strWhy)) return false;
    // Points into sheet.frames, so it is valid only while sheet lives. The search does not stop at
    // a match: of two frames with the same name the last wins.
    const eng::SheetFrame* pFrame = nullptr;
    for (const eng::SheetFrame& frame : sheet.frames)
        if (frame.name == szFrame) pFrame = &frame;
    if (!pFrame || pFrame->rect.size.width <= 0.0f || pFrame->rect.size.height <= 0.0f) return false;
    // Nothing is written to info before this point, so a false return leaves it as it was.
    info.m_nX = static_cast<int>(pFrame->rect.origin.x);
    info.m_nY = static_cast<int>(pFrame->rect.origin.y);
    info.m_nWidth = static_cast<int>(pFrame->rect.size.width);
    info.m_nHeight = static_cast<int>(pFrame->rect.size.height);
    info.m_bRotated = pFrame->rotated;
    info.m_fOffsetX = pFrame->offset.x;
    info.m_fOffsetY = pFrame->offset.y;
    info.m_fSourceWidth = pFrame->originalSize.width;
    info.m_fSourceHeight = pFrame->originalSize.height;
    // The texture sits beside the plist.
    const fs::path  texture = plistPath.parent_path() / sheet.textureName;
    // With an error code the check returns false instead of throwing.
    std::error_code error;
    info.m_strTexture = fs::is_regular_file(texture, error) ? texture.string() : std::string();
    return true;
}

float ContentWidth(const AtlasFrame& frame) {
    return frame.m_fSourceWidth > 0.0f ? frame.m_fSourceWidth : static_cast<float>(frame.m_nWidth);
}
