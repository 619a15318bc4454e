/*
 * Draws a room's pictures under the track and supplies the hit rectangles to outline over them.
 * DrawRoomArt looks up the level's catalog row, reads the background frame from its atlas, cuts it
 * out of the texture and stacks it over the outside view. The background is fully loaded before
 * the first pixel is drawn, so a failure leaves the canvas as it was. RoomHitRects uses the same
 * layout factors as the art, so that both share one design space. FindAssetRoot finds the folder
 * to pass in when the user names none.
 */
#include "RoomArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "AtlasFrame.h"
#include "core/Catalog.h"

#include <SDL.h>
#include <SDL_image.h>

namespace fs = std::filesystem;

namespace {

constexpr float SCALE_X = LayoutFactors{}.x;
constexpr float SCALE_Y = LayoutFactors{}.y;

bool LoadImage(const std::string& strPath, Image& image) {
    SDL_Surface* pLoaded = IMG_Load(strPath.c_str());
    if (!pLoaded) return false;
    // The converted surface has 0xAARRGGBB pixels, the layout Image uses. It is a new surface, so
    // the loaded one is freed at once, whether or not the conversion worked.
    SDL_Surface* pArgb = SDL_ConvertSurfaceFormat(pLoaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(pLoaded);
    if (!pArgb) return false;
    image.m_nWidth = pArgb->w;
    image.m_nHeight = pArgb->h;
    image.m_aPixels.resize(static_cast<size_t>(pArgb->w) * static_cast<size_t>(pArgb->h));
    SDL_LockSurface(pArgb);
    for (int y = 0; y < pArgb->h; ++y) {
        // Rows are copied one at a time because pitch is in bytes and may include padding after
        // the last pixel, while Image packs its rows tightly.
        const auto* pRow = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pArgb->pixels) +
                                                             static_cast<ptrdiff_t>(y) * pArgb->pitch);
        std::copy(pRow, pRow + pArgb->w, image.m_aPixels.begin() + static_cast<ptrdiff_t>(y) * pArgb->w);
    }
    SDL_UnlockSurface(pArgb);
    SDL_FreeSurface(pArgb);
    return true;
}

// Cuts a frame out of its texture, turning a rotated frame back upright.
bool CutFrame(const Image& texture, const AtlasFrame& info, Image& frame) {
    // The rectangle gives the upright size, so a frame stored turned takes up its height across
    // and its width down.
    const int nStoredWidth = info.m_bRotated ? info.m_nHeight : info.m_nWidth;
    const int nStoredHeight = info.m_bRotated ? info.m_nWidth : info.m_nHeight;
    // The stored area must lie wholly inside the texture, because the copy below does no checks of
    // its own.
    if (info.m_nX < 0 || info.m_nY < 0 || info.m_nX + nStoredWidth > texture.m_nWidth ||
        info.m_nY + nStoredHeight > texture.m_nHeight)
        return false;
    frame.m_nWidth = info.m_nWidth;
    frame.m_nHeight = info.m_nHeight;
    frame.m_aPixels.resize(static_cast<size_t>(info.m_nWidth) * static_cast<size_t>(info.m_nHeight));
    for (int v = 0; v < info.m_nHeight; ++v) {
        for (int u = 0; u < info.m_nWidth; ++u) {
            // Undoes the clockwise turn. For a 3 x 2 frame stored at (10, 20), the upright top
            // left pixel comes from (11, 20), the top right from (11, 22) and the bottom left from
            // (10, 20).
            const int nSrcX = info.m_bRotated ? info.m_nX + info.m_nHeight - 1 - v : info.m_nX + u;
            const int nSrcY = info.m_bRotated ? info.m_nY + u : info.m_nY + v;
            frame.m_aPixels[static_cast<size_t>(v) * static_cast<size_t>(info.m_nWidth) +
                            static_cast<size_t>(u)] =
                texture.m_aPixels[static_cast<size_t>(nSrcY) * static_cast<size_t>(texture.m_nWidth) +
                                  static_cast<size_t>(nSrcX)];
        }
    }
    return true;
}

std::string FindAssetsAbove(fs::path dir) {
    std::error_code error;
    // Looks in at most eight folders, the starting one included, and the nearest match wins. The
    // error_code overload makes an unreadable folder count as no match instead of throwing.
    for (int nDepth = 0; nDepth < 8 && !dir.empty(); ++nDepth) {
        if (fs::is_directory(dir / "assets", error)) return (dir / "assets").string();
        // A root folder is its own parent, so climbing further would only test it again.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

} // namespace

std::string FindAssetRoot() {
    if (char* szBase = SDL_GetBasePath()) {
        // SDL's base path ends with a separator, so parent_path strips that and yields the
        // executable's own folder, not the one above it.
        std::string strFound = FindAssetsAbove(fs::path(szBase).parent_path());
        // The string belongs to the caller and must go back through SDL_free.
        SDL_free(szBase);
        if (!strFound.empty()) return strFound;
    }
    std::error_code error;
    const fs::path  current = fs::current_path(error);
    return error ? std::string() : FindAssetsAbove(current);
}

bool DrawRoomArt(const std::string& strAssetRoot, int nLevel, Canvas& canvas, std::string& strNote) {
    const RoomRow* pRoom = RoomOfLevel(nLevel);
    if (!pRoom) {
        strNote = "no room of level " + std::to_string(nLevel);
        return false;
    }
    const RoomPictures& pictures = pRoom->pictures;
    const fs::path      plistPath = fs::path(strAssetRoot) / pictures.atlas;
    AtlasFrame          info;
    Image               texture, background;
    // The order matters: reading the frame fills in the texture path, which the load needs, and
    // the cut needs both. Any failed step ends in the same note.
    if (!ReadAtlasFrame(plistPath, pictures.roomFrame, info) || info.m_strTexture.empty() ||
        !LoadImage(info.m_strTexture, texture) || !CutFrame(texture, info, background)) {
        strNote = "no frame " + std::string(pictures.roomFrame) + " in " + plistPath.string();
        return false;
    }

    // The view behind the opening, centred on its layout point, under the room.
    Image outside;
    // The outside view is optional: when it cannot be loaded the room is still drawn and the
    // result is still true.
    if (LoadImage((fs::path(strAssetRoot) / pictures.outsideFile).string(), outside)) {
        const float fCx = pictures.outsideAt.x * SCALE_X, fCy = pictures.outsideAt.y * SCALE_Y;
        canvas.DrawImage(outside,
                         static_cast<int>(std::lround(fCx - static_cast<float>(outside.m_nWidth) / 2.0f)),
                         static_cast<int>(std::lround(
                             canvas.DesignRow(fCy + static_cast<float>(outside.m_nHeight) / 2.0f))));
    }

    // The room: anchor (0, 0) at design (0, 0); a trimmed frame keeps its place in the untrimmed box.
    const float fSourceWidth = ContentWidth(info);
    const float fSourceHeight =
        info.m_fSourceHeight > 0.0f ? info.m_fSourceHeight : static_cast<float>(info.m_nHeight);
    // Frame centre = box centre + trim offset. A frame 400 wide in a 480 box with offset -10
    // starts at 240 - 10 - 200 = 30. fTop is measured upward, so DesignRow turns it into a picture
    // row.
    const float fLeft = fSourceWidth / 2.0f + info.m_fOffsetX - static_cast<float>(info.m_nWidth) / 2.0f;
    const float fTop = fSourceHeight / 2.0f + info.m_fOffsetY + static_cast<float>(info.m_nHeight) / 2.0f;
    canvas.DrawImage(background, static_cast<int>(std::lround(fLeft)),
                     static_cast<int>(std::lround(canvas.DesignRow(fTop))));
    return true;
}

std::vector<RoomRect> RoomHitRects(int nLevel) {
    constexpr uint32_t    OPENING = 0x30E060, SOLID = 0xE04040;
    std::vector<RoomRect> aRects;
    const RoomRow*        pRoom = RoomOfLevel(nLevel);
    // An unknown level gives an empty list, not an error.
    if (!pRoom) return aRects;
    for (const RoomOutline& part : pRoom->outline(LayoutFactors{SCALE_X, SCALE_Y}))
        aRects.push_back({part.rect.origin.x, part.rect.origin.y, part.rect.size.width, part.rect.size.height,
                          part.opening ? OPENING : SOLID});
    return aRects;
}
