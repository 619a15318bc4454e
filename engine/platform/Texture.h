#pragma once
// A picture in the renderer's memory. Created by the renderer (from a file or a text); owned
// through the reference count (the texture cache and sprites retain it).

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace eng {

class Texture : public Object {
public:
    ~Texture() override;

    int  pixelsWide() const { return m_nWidth; }
    int  pixelsHigh() const { return m_nHeight; }
    Size contentSize() const { return {float(m_nWidth), float(m_nHeight)}; } // 1 pixel = 1 design unit
    Rect wholeRect() const { return Rect(0.0f, 0.0f, float(m_nWidth), float(m_nHeight)); } // in pixels

    void* backendHandle() const { return m_pHandle; } // the backend's own object; opaque above platform/

    // Backend use only: wraps a backend object; the texture destroys it through the deleter.
    static Texture* adopt(void* handle, int width, int height, void (*destroy)(void*));

private:
    Texture() = default;
    void* m_pHandle = nullptr;
    int   m_nWidth = 0;
    int   m_nHeight = 0;
    void (*m_pDestroy)(void*) = nullptr;
};

} // namespace eng
