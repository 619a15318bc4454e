#pragma once
// The SDL2 backend of the Renderer: a resizable window (accelerated renderer, software when
// none is available) or an offscreen RGB888 surface with SDL's software renderer, which needs
// no display and gives the same pixels on every machine. Private to engine/platform/.

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include "engine/platform/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace eng {

class SdlRenderer;

// What Texture::backendHandle() points at for this backend.
struct SdlTexture {
    SDL_Texture* texture; // null once the renderer that made it is gone
    SdlRenderer* owner;   // not owned; null once gone
};

class SdlRenderer final : public Renderer {
public:
    // Offscreen surface of width x height pixels. Null (with `error`) on failure.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height, std::string& error);
    // A window of width x height pixels (scaled down to fit the screen). Needs SDL video.
    static std::unique_ptr<SdlRenderer> createWindow(int width, int height, const std::string& title,
                                                     std::string& error);
    ~SdlRenderer() override;

    int outputWidth() const override { return m_nWidth; }
    int outputHeight() const override { return m_nHeight; }

    Texture* loadTexture(const std::string& absolutePath) override;
    Texture* renderText(const std::string& text, const TextStyle& style) override;
    bool     measureText(const std::string& text, const TextStyle& style, Size& size) override;
    // Wraps an SDL surface as a texture of this renderer (the surface stays the caller's).
    Texture* textureFromSurface(SDL_Surface* surface);

    void beginFrame(Color4 clear) override;
    void drawQuad(const Quad& quad) override;
    void endFrame() override;

    void   keepNextFrame() override { m_bKeepNext = true; }
    bool   savePng(const std::string& path, std::string* reason = nullptr) override;
    Color4 readPixel(int x, int y) override;

    // Window: the output size changed (resize); re-reads it. Offscreen: no-op.
    void          refreshOutputSize();
    SDL_Window*   window() const { return m_pWindow; }
    SDL_Renderer* sdlRenderer() const { return m_pRenderer; }
    bool          isWindow() const { return m_pWindow != nullptr; }

    void forget(SdlTexture* texture) { m_aTextures.erase(texture); }

private:
    SdlRenderer() = default;
    bool         setUp(std::string& error); // common part after the SDL renderer exists
    TTF_Font*    font(const std::string& file, int points);
    SDL_Surface* lastFrame(); // the surface that holds the last finished frame, or null

    SDL_Window*   m_pWindow = nullptr;
    SDL_Renderer* m_pRenderer = nullptr;
    SDL_Surface*  m_pSurface = nullptr; // offscreen target
    SDL_Surface*  m_pKept = nullptr;    // window: copy of the last frame, read back before present
    int           m_nWidth = 0;
    int           m_nHeight = 0;
    float         m_fScaleX = 1.0f; // design unit -> output pixels, this frame
    float         m_fScaleY = 1.0f;
    float         m_fDesignH = 800.0f;  // design height, to turn y up into y down
    bool          m_bFrameDone = false; // a frame was finished since the start (window: and kept)
    bool          m_bKeepNext = false;  // window: read the next frame back before presenting it

    std::unordered_set<SdlTexture*>                  m_aTextures; // every live texture of this renderer
    std::map<std::pair<std::string, int>, TTF_Font*> m_aFonts;    // (full path, points)
};

} // namespace eng

namespace eng {
// The running platform's SDL backend (null before Platform::start). For the main loop.
SdlRenderer* platformSdlRenderer();
} // namespace eng
