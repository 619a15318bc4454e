#pragma once
// The SDL2 backend of the Renderer: a resizable window (accelerated renderer, software when
// none is available) or an offscreen RGB888 surface with SDL's software renderer, which needs
// no display and gives the same pixels on every machine. Private to engine/platform/.
//
// A window draws each frame into a picture of the design size (the game's view, exact fit, as
// offscreen) and presents that picture letterboxed in the window, scaled with linear filtering
// when the window is not the picture's own size. The last picture stays, so a paused or exposed
// window is repainted without drawing the game.

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/platform/Letterbox.h"
#include "engine/platform/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
typedef struct _TTF_Font TTF_Font;

namespace eng {

class SdlRenderer;
class PictureDecoder;

// What the window looks like when it opens.
struct WindowOptions {
    int         width = 480; // pixels
    int         height = 800;
    bool        fitToScreen = true; // shrink, keeping the shape, when the screen is smaller
    bool        fullscreen = false; // desktop full screen
    std::string title;
    std::string className;    // X11 WM_CLASS / Wayland app id; empty: SDL's own choice
    bool        vsync = true; // present with the display's refresh when it is 60 Hz
    // Draw through a picture of the design size, presented letterboxed (a desktop window). Off:
    // straight into the window at its own size (a page, which keeps its canvas in the game's
    // shape itself and keeps what was drawn).
    bool throughPicture = true;
};

// What Texture::backendHandle() points at for this backend.
struct SdlTexture {
    SDL_Texture* texture = nullptr; // null while its pixels are away, and once the renderer is gone
    SdlRenderer* owner = nullptr;   // not owned; null once gone
    Texture*     self = nullptr;    // the texture this is the handle of; not owned
    // Where the pixels come from, to make them again: a picture file, or a text in a style.
    // Neither for a caller's own surface, which cannot be made again.
    std::string file; // absolute path
    bool        isText = false;
    std::string text;
    TextStyle   style;
    bool        restoreDue = false; // dropped with the surface: restoreTextures makes it again
    bool        unmakeable = false; // its source failed to make it again: not tried at every frame
    long        drawnFrame = -1;    // the renderer's frame it was last drawn in
    // Stored pixels per unit of the Texture's size: above 1 for text drawn at a page's real pixels.
    float        density = 1.0f;
    mutable bool linear = false; // sampled with linear filtering (last set)
    // Every pixel the same (a dark backdrop): `colour`, straight alpha. Its stretched copies can be
    // drawn as a filled rectangle, which SDL's software renderer blends to the same pixels.
    bool   uniform = false;
    Color4 colour;
};

class SdlRenderer final : public Renderer {
public:
    // Offscreen surface of width x height pixels. Null (with `error`) on failure.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height, std::string& error);
    // A window as `wanted` says. Needs SDL video.
    static std::unique_ptr<SdlRenderer> createWindow(const WindowOptions& wanted, std::string& error);
    ~SdlRenderer() override;

    // The game's view in pixels: the surface, or a window's picture (not the window itself).
    int outputWidth() const override { return m_nWidth; }
    int outputHeight() const override { return m_nHeight; }

    Texture* loadTexture(const std::string& absolutePath) override;
    Texture* renderText(const std::string& text, const TextStyle& style) override;
    bool     measureText(const std::string& text, const TextStyle& style, Size& size) override;
    // Wraps an SDL surface as a texture of this renderer (the surface stays the caller's).
    // `madeAgainLater`: its source is kept (a file, a text), so while the surface is away it is
    // made with the others when it comes back, not now. `logicalW` x `logicalH`: the Texture's
    // size when the surface holds more pixels (0: its own).
    Texture* textureFromSurface(SDL_Surface* surface, bool madeAgainLater = false, int logicalW = 0,
                                int logicalH = 0);

    void beginFrame(Color4 clear) override;
    void drawQuad(const Quad& quad) override;
    void endFrame() override;

    void   keepNextFrame() override { m_bKeepNext = true; }
    bool   savePng(const std::string& path, std::string* reason = nullptr) override;
    Color4 readPixel(int x, int y) override;

    void   dropTextures() override;
    size_t restoreTextures() override;
    size_t releaseTextures(const std::function<bool(const Texture&)>& keep) override;
    bool   isResident(const Texture& texture) const override;
    bool   drawnInLastFrame(const Texture& texture) const override;
    void   setSurfaceSize(int width, int height) override;
    bool   restoreTexture(const Texture& texture) override;
    bool   planAhead(const std::vector<std::string>& absolutePaths) override;
    Ahead  aheadState(const std::string& absolutePath) const override;
    // The pixels of a texture of this renderer made again from its source now; false when they
    // cannot be (no source, or it no longer loads: logged).
    bool restore(SdlTexture& handle);

    // Window: the window's size changed; re-reads it and repaints. Offscreen: no-op.
    void          refreshOutputSize();
    SDL_Window*   window() const { return m_pWindow; }
    SDL_Renderer* sdlRenderer() const { return m_pRenderer; }
    bool          isWindow() const { return m_pWindow != nullptr; }

    void forget(SdlTexture* texture) { m_aTextures.erase(texture); }

    // Window: shows the last finished picture letterboxed, when it is new or a repaint was asked
    // for; false when there was nothing to show (then nothing waited for the display).
    bool present();
    bool hasPictureToPresent() const { return m_bFresh || m_bRepaint; }
    void requestRepaint() { m_bRepaint = true; } // the window was exposed, restored or resized
    // Window coordinates (SDL's mouse units) -> view pixels of the picture; see windowToPicture.
    bool windowToView(float x, float y, bool beyond, Point& view) const;
    // Finger coordinates (0..1 across the window) -> view pixels of the picture.
    bool fingerToView(float x, float y, bool beyond, Point& view) const;
    void toggleFullscreen();
    bool setIcon(const std::string& absolutePath); // a PNG; false (with a log line) when it does not load
    // Presents wait for the display's refresh. False when the renderer cannot, or was told not to.
    bool vsync() const { return m_bVsync; }
    void setVsync(bool on);
    int  refreshRate() const; // of the window's display, Hz; 0 when unknown

private:
    SdlRenderer() = default;
    bool         setUp(std::string& error); // common part after the SDL renderer exists
    bool         makePicture(std::string& error);
    PixelBox     box() const { return letterbox(m_nWindowW, m_nWindowH, m_nWidth, m_nHeight); }
    TTF_Font*    font(const std::string& file, int points);
    SDL_Texture* makeTexture(SDL_Surface* surface); // an SDL texture of the game's kind, or null
    // Draws a stretched copy of a uniform texture as a filled rectangle where that gives the copy's
    // pixels exactly; false (nothing drawn) where it would not. Output pixels.
    bool fillLikeCopy(const SdlTexture& handle, const SDL_Rect& source, const SDL_FRect& target,
                      uint8_t opacity);
    // Null: no font. `design` is the text's design size when drawn at a dense page's real pixels,
    // else empty.
    SDL_Surface* textSurface(const std::string& text, const TextStyle& style, Size& design);
    // Decoded ahead, or now, as RGBA; null (with IMG's reason).
    SDL_Surface* decode(const std::string& absolutePath);
    bool         makeSurface(int width, int height, std::string& error); // offscreen target and its renderer
    SDL_Surface* lastFrame(); // the surface that holds the last finished frame, or null

    SDL_Window*   m_pWindow = nullptr;
    SDL_Renderer* m_pRenderer = nullptr;
    SDL_Surface*  m_pSurface = nullptr; // offscreen target
    SDL_Surface*  m_pKept = nullptr;    // window: copy of the last frame, read back before present
    SDL_Texture*  m_pPicture = nullptr; // window: the frame as drawn, design size, presented letterboxed
    int           m_nWidth = 0;         // the view: surface or picture size
    int           m_nHeight = 0;
    int           m_nWindowW = 0; // window: output pixels of the whole window
    int           m_nWindowH = 0;
    int           m_nViewX = 0; // offscreen: where the view sits in the surface (bars around it)
    int           m_nViewY = 0;
    long          m_nFrame = 0;           // frames begun, for drawnInLastFrame
    bool          m_bSurfaceGone = false; // between dropTextures and restoreTextures: nothing is made
    bool          m_bPicture = false;     // window: m_pPicture holds a finished frame
    bool          m_bFresh = false;       // window: a frame was finished since the last present
    bool          m_bRepaint = false;     // window: present the last picture again
    bool          m_bVsync = false;
    bool          m_bHandMadeFull = false;        // window: full screen without a window manager, by hand
    int           m_rcWindowed[4] = {0, 0, 0, 0}; // window: x, y, w, h before that full screen
    float         m_fScaleX = 1.0f;               // design unit -> output pixels, this frame
    float         m_fScaleY = 1.0f;
    float         m_fDesignH = 800.0f;  // design height, to turn y up into y down
    bool          m_bFrameDone = false; // a frame was finished since the start (window: and kept)
    bool          m_bKeepNext = false;  // window: read the next frame back before presenting it
    bool          m_bDirect = false;    // window: drawn straight into it, no picture (a page)
    bool          m_bSoftware = false;  // SDL's software renderer draws (offscreen, and a window without GL)
    int           m_nTargetW = 0;       // the pixels SDL draws into this frame (surface, picture or window)
    int           m_nTargetH = 0;
    float         directScale() const;  // a page's output pixels per design unit (1 elsewhere)

    std::unique_ptr<PictureDecoder>                  m_pDecoder;  // made when first asked to decode ahead
    std::unordered_set<SdlTexture*>                  m_aTextures; // every live texture of this renderer
    std::map<std::pair<std::string, int>, TTF_Font*> m_aFonts;    // (full path, points)
};

} // namespace eng

namespace eng {
// The running platform's SDL backend (null before Platform::start). For the main loop.
SdlRenderer* platformSdlRenderer();
} // namespace eng
