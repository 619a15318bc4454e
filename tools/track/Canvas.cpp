/*
 * Draws in software on a vector of packed RGB pixels. Every shape and image ends in Blend, which
 * clips to the picture and mixes the colour in, so the shapes may run over the edges without
 * checks of their own. Later calls cover earlier ones. SavePng hands the finished pixels to
 * SDL_image.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_image.h>

// The mask clears the top byte, keeping pixels as 0x00RRGGBB. Both sizes are widened before
// multiplying so the pixel count is not computed in int.
Canvas::Canvas(int nWidth, int nHeight, uint32_t nRgb)
    : m_nWidth(nWidth), m_nHeight(nHeight),
      m_aPixels(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight), nRgb & 0xFFFFFFu) {}

void Canvas::Blend(int nX, int nY, uint32_t nRgb, float fAlpha) {
    if (nX < 0 || nY < 0 || nX >= m_nWidth || nY >= m_nHeight || fAlpha <= 0.0f) return;
    fAlpha = std::min(fAlpha, 1.0f);
    uint32_t& nDst =
        m_aPixels[static_cast<size_t>(nY) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(nX)];
    uint32_t nOut = 0;
    // Mixes blue, green and red in turn, at shifts 0, 8 and 16. White at alpha 0.5 over black
    // gives 127.5 in each channel, which rounds to 128.
    for (int nShift = 0; nShift <= 16; nShift += 8) {
        const float fSrc = static_cast<float>((nRgb >> nShift) & 0xFFu);
        const float fOld = static_cast<float>((nDst >> nShift) & 0xFFu);
        const auto  nMix = static_cast<uint32_t>(std::lround(fSrc * fAlpha + fOld * (1.0f - fAlpha)));
        nOut |= std::min(nMix, 255u) << nShift;
    }
    nDst = nOut;
}

void Canvas::FillDisc(float fCx, float fCy, float fRadius, uint32_t nRgb, float fAlpha) {
    const int nTop = static_cast<int>(std::floor(fCy - fRadius)),
              nBottom = static_cast<int>(std::ceil(fCy + fRadius));
    const int nLeft = static_cast<int>(std::floor(fCx - fRadius)),
              nRight = static_cast<int>(std::ceil(fCx + fRadius));
    for (int y = nTop; y <= nBottom; ++y) {
        for (int x = nLeft; x <= nRight; ++x) {
            // Measured from the pixel's centre, hence the 0.5. For radius 3 the cover is full up
            // to distance 2.5, half at 3 and zero from 3.5.
            const float fDist =
                std::hypot(static_cast<float>(x) + 0.5f - fCx, static_cast<float>(y) + 0.5f - fCy);
            // One pixel of soft edge keeps the discs round at small sizes.
            const float fCover = std::clamp(fRadius - fDist + 0.5f, 0.0f, 1.0f);
            Blend(x, y, nRgb, fAlpha * fCover);
        }
    }
}

void Canvas::Ring(float fCx, float fCy, float fRadius, float fThickness, uint32_t nRgb, float fAlpha) {
    const float fOuter = fRadius + fThickness / 2.0f;
    const int   nTop = static_cast<int>(std::floor(fCy - fOuter)),
              nBottom = static_cast<int>(std::ceil(fCy + fOuter));
    const int nLeft = static_cast<int>(std::floor(fCx - fOuter)),
              nRight = static_cast<int>(std::ceil(fCx + fOuter));
    for (int y = nTop; y <= nBottom; ++y) {
        for (int x = nLeft; x <= nRight; ++x) {
            const float fDist =
                std::hypot(static_cast<float>(x) + 0.5f - fCx, static_cast<float>(y) + 0.5f - fCy);
            // fRadius runs through the middle of the band. Radius 10 with thickness 2 is full from
            // 9.5 to 10.5, half at 9 and 11, and gone at 8.5 and 11.5.
            const float fCover =
                std::clamp(fThickness / 2.0f - std::fabs(fDist - fRadius) + 0.5f, 0.0f, 1.0f);
            Blend(x, y, nRgb, fAlpha * fCover);
        }
    }
}

void Canvas::Line(float fX0, float fY0, float fX1, float fY1, uint32_t nRgb, float fAlpha) {
    // Stepping along the longer axis moves at most one pixel a step, so the line has no gaps. Both
    // ends are drawn: a level line from 0 to 10 covers 11 pixels. The minimum of one step avoids
    // dividing by zero when the ends coincide.
    const float fLength = std::max(std::fabs(fX1 - fX0), std::fabs(fY1 - fY0));
    const int   nSteps = std::max(1, static_cast<int>(std::ceil(fLength)));
    for (int i = 0; i <= nSteps; ++i) {
        const float fT = static_cast<float>(i) / static_cast<float>(nSteps);
        Blend(static_cast<int>(std::floor(fX0 + (fX1 - fX0) * fT)),
              static_cast<int>(std::floor(fY0 + (fY1 - fY0) * fT)), nRgb, fAlpha);
    }
}

void Canvas::FillRect(int nLeft, int nTop, int nWidth, int nHeight, uint32_t nRgb, float fAlpha) {
    for (int y = nTop; y < nTop + nHeight; ++y)
        for (int x = nLeft; x < nLeft + nWidth; ++x)
            Blend(x, y, nRgb, fAlpha);
}

void Canvas::RectOutline(float fLeft, float fTop, float fWidth, float fHeight, uint32_t nRgb, float fAlpha) {
    const float fRight = fLeft + fWidth, fBottom = fTop + fHeight;
    Line(fLeft, fTop, fRight, fTop, nRgb, fAlpha);
    Line(fLeft, fBottom, fRight, fBottom, nRgb, fAlpha);
    // The sides start and stop one pixel short of the corners, which the level lines have already
    // blended; a second pass would darken them when fAlpha is below 1. The far edges lie at left +
    // width and top + height, so the outline spans one pixel more than its size each way.
    Line(fLeft, fTop + 1.0f, fLeft, fBottom - 1.0f, nRgb, fAlpha);
    Line(fRight, fTop + 1.0f, fRight, fBottom - 1.0f, nRgb, fAlpha);
}

void Canvas::DrawImage(const Image& image, int nLeft, int nTop) {
    for (int y = 0; y < image.m_nHeight; ++y) {
        for (int x = 0; x < image.m_nWidth; ++x) {
            const uint32_t nArgb =
                image.m_aPixels[static_cast<size_t>(y) * static_cast<size_t>(image.m_nWidth) +
                                static_cast<size_t>(x)];
            // The top byte is the alpha, scaled from 0..255 to 0..1. The colour goes in unscaled
            // because Image pixels are not premultiplied.
            Blend(nLeft + x, nTop + y, nArgb & 0xFFFFFFu, static_cast<float>(nArgb >> 24) / 255.0f);
        }
    }
}

bool Canvas::SavePng(const std::string& strPath, std::string& strError) const {
    // The surface borrows m_aPixels rather than copying it, so the vector must stay alive and
    // unresized until the surface is freed. The cast is needed because SDL takes a non-const
    // pointer. The pitch is four bytes a pixel.
    SDL_Surface* pSurface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(m_aPixels.data()), m_nWidth, m_nHeight, 32,
                                           m_nWidth * 4, SDL_PIXELFORMAT_RGB888);
    if (!pSurface) {
        strError = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    const int nResult = IMG_SavePNG(pSurface, strPath.c_str());
    // Freed before the result is checked, so both outcomes release the surface; the pixels
    // themselves stay with the canvas.
    SDL_FreeSurface(pSurface);
    if (nResult != 0) {
        strError = "cannot write '" + strPath + "': " + SDL_GetError();
        return false;
    }
    return true;
}
