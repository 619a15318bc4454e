#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture with straight (non-premultiplied) ARGB pixels, 0xAARRGGBB.
struct Image {
    int                   m_nWidth = 0;
    int                   m_nHeight = 0;
    std::vector<uint32_t> m_aPixels; // row by row, top row first
};

// An opaque RGB picture that the track is drawn on. Pixel (0, 0) is the top left; callers working in
// design units (y up) flip with DesignRow.
class Canvas {
public:
    Canvas(int nWidth, int nHeight, uint32_t nRgb);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // Row of a design-space y (y up, 0 at the bottom edge).
    float DesignRow(float fDesignY) const { return static_cast<float>(m_nHeight) - fDesignY; }

    // fAlpha 0..1 over the pixel's current colour; points outside are ignored.
    void Blend(int nX, int nY, uint32_t nRgb, float fAlpha);
    void FillDisc(float fCx, float fCy, float fRadius, uint32_t nRgb, float fAlpha);
    void Ring(float fCx, float fCy, float fRadius, float fThickness, uint32_t nRgb, float fAlpha);
    void Line(float fX0, float fY0, float fX1, float fY1, uint32_t nRgb, float fAlpha);
    // Pixels nLeft .. nLeft + nWidth - 1 by nTop .. nTop + nHeight - 1.
    void FillRect(int nLeft, int nTop, int nWidth, int nHeight, uint32_t nRgb, float fAlpha);
    void RectOutline(float fLeft, float fTop, float fWidth, float fHeight, uint32_t nRgb, float fAlpha);
    // Draws image with its top left corner at pixel (nLeft, nTop), using the image's alpha.
    void DrawImage(const Image& image, int nLeft, int nTop);

    // Writes a PNG to strPath as given. Returns false with strError set when it cannot.
    bool SavePng(const std::string& strPath, std::string& strError) const;

private:
    int                   m_nWidth;
    int                   m_nHeight;
    std::vector<uint32_t> m_aPixels; // 0x00RRGGBB, top row first
};
