#include "engine/platform/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/OutputFile.h"
#include "engine/platform/PictureDecoder.h"
#include "engine/platform/Texture.h"
#include "engine/runtime/View.h"

// Index
//   [setup]     offscreen surface, window (its picture, letterbox, icon, full screen), shutdown
//   [textures]  image files, text, texture ownership
//   [residency] pixels dropped with the surface or released, made again from their source; a new surface
//   [drawing]   design space -> output pixels, one quad, a window's present
//   [readback]  screenshots and pixel reads

namespace eng {

namespace {
const char* const TAG = "Renderer";

void destroyTexture(void* handle) {
    auto* texture = static_cast<SdlTexture*>(handle);
    if (texture->owner) {
        texture->owner->forget(texture);
        if (texture->texture) {
            SDL_DestroyTexture(texture->texture);
        }
    }
    delete texture;
}

// Fonts open at whole point sizes.
int fontPoints(const TextStyle& style) {
    return std::max(1, int(std::lround(style.fontSize)));
}

// The current GL context is drawn by the CPU (Mesa's llvmpipe or softpipe, or another software
// rasteriser). False when there is no GL context or it cannot tell.
bool drawsGlInSoftware() {
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    using GetString = const unsigned char* (*)(unsigned);
    auto* getString = context ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
    const unsigned char* name = getString ? getString(0x1F01) : nullptr; // GL_RENDERER
    if (!name) {
        return false;
    }
    const std::string renderer(reinterpret_cast<const char*>(name));
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
           renderer.find("Software Rasterizer") != std::string::npos;
}

// A graphics device the system can draw with: a DRM node (Mesa's drivers, most cards) or NVIDIA's
// own device. Without one, GL can only be drawn by the CPU, and finding that out by making a GL
// context loads the whole software rasteriser (some 70 MB of code and data that stay).
bool hasGraphicsDevice() {
#if !defined(__linux__) || defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    return true; // no such files to look at: let the renderer be tried
#else
    std::error_code error;
    for (const char* folder : {"/dev/dri"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) {
                return true;
            }
        }
    }
    return std::filesystem::exists("/dev/nvidiactl", error) || std::filesystem::exists("/dev/nvidia0", error);
#endif
}

// X11 with no window manager running (no owner of the WM_S<screen> selection). False elsewhere.
bool noWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    // SDL has loaded Xlib already; we take two of its functions rather than link it.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) {
        return false;
    }
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using SelectionOwner = Window (*)(Display*, Atom);
    auto*             intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    auto*             owner = reinterpret_cast<SelectionOwner>(dlsym(x11, "XGetSelectionOwner"));
    Display*          display = info.info.x11.display;
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
    const bool none = intern && owner && owner(display, intern(display, selection.c_str(), False)) == None;
    dlclose(x11);
    return none;
#else
    (void)window;
    return false;
#endif
}

// The one colour of a picture whose pixels are all alike. Only for the kinds a texture is made of
// (pictures as RGBA, text as ARGB), which keep the colour exactly; false for any other.
bool uniformColour(const SDL_Surface* surface, Color4& colour) {
    const Uint32 kind = surface->format->format;
    if ((kind != SDL_PIXELFORMAT_RGBA32 && kind != SDL_PIXELFORMAT_ARGB8888) || surface->w <= 0 ||
        surface->h <= 0 || SDL_MUSTLOCK(surface)) {
        return false;
    }
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    Uint32      first = 0;
    std::memcpy(&first, pixels, sizeof first);
    for (int y = 0; y < surface->h; ++y) {
        const Uint8* row = pixels + std::ptrdiff_t(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + std::ptrdiff_t(x) * 4, sizeof pixel);
            if (pixel != first) {
                return false;
            }
        }
    }
    SDL_GetRGBA(first, surface->format, &colour.r, &colour.g, &colour.b, &colour.a);
    return true;
}

struct Vec {
    float x, y;
};
Vec operator+(Vec p, Vec q) {
    return {p.x + q.x, p.y + q.y};
}
Vec operator*(Vec p, float s) {
    return {p.x * s, p.y * s};
}
float dot(Vec p, Vec q) {
    return p.x * q.x + p.y * q.y;
}
} // namespace

// [setup] ------------------------------------------------------------------------------------

bool SdlRenderer::setUp(std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf did not start: ") + TTF_GetError();
        return false;
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        error = std::string("SDL_image has no PNG support: ") + IMG_GetError();
        return false;
    }
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    SDL_RendererInfo info{};
    m_bSoftware = SDL_GetRendererInfo(m_pRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    refreshOutputSize();
    return true;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the offscreen surface needs a positive size";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // nearest pixel: exact and cheap
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
    if (!renderer->makeSurface(width, height, error) || !renderer->setUp(error)) {
        return nullptr;
    }
    return renderer;
}

bool SdlRenderer::makeSurface(int width, int height, std::string& error) {
    // RGB888: the software renderer gives the same pixels here as on any display driver.
    m_pSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!m_pSurface) {
        error = std::string("no offscreen surface: ") + SDL_GetError();
        return false;
    }
    m_pRenderer = SDL_CreateSoftwareRenderer(m_pSurface);
    if (!m_pRenderer) {
        error = std::string("no software renderer: ") + SDL_GetError();
        return false;
    }
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    // The view covers the whole surface (exact fit) until a new surface letterboxes it.
    m_nWidth = width;
    m_nHeight = height;
    m_nViewX = m_nViewY = 0;
    return true;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const WindowOptions& wanted, std::string& error) {
    if (!wanted.className.empty()) {
        // Read once when video starts. A class the player set in the environment stays.
        setenv("SDL_VIDEO_X11_WMCLASS", wanted.className.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", wanted.className.c_str(), 0);
    }
    // Left to itself SDL tries every driver and ends on its offscreen one, and the reason the named
    // display failed is lost: only the displays the environment names are tried.
    std::string named; // "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0 or DISPLAY=:0"
    if (!std::getenv("SDL_VIDEODRIVER")) {
        std::string drivers;
        for (const auto& [variable, driver] :
             {std::pair{"WAYLAND_DISPLAY", "wayland"}, std::pair{"DISPLAY", "x11"}}) {
            const char* value = std::getenv(variable);
            if (!value || !*value) continue;
            named += (named.empty() ? "" : " or ") + std::string(variable) + "=" + value;
            drivers += (drivers.empty() ? "" : ",") + std::string(driver);
        }
        if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = named.empty()
                    ? std::string("no display to open a window on (") + SDL_GetError() + "); try --headless"
                    : "cannot open the display " + named + " (" + SDL_GetError() + "); try --headless";
        return nullptr;
    }
    // With no display SDL falls back to its offscreen driver: a window nobody sees. Only when
    // asked for by name (SDL_VIDEODRIVER) is that what the caller wants.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!std::getenv("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display to open a window on (set DISPLAY, or use --headless)";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // fingers arrive once, as finger events
    int      width = std::max(1, wanted.width);
    int      height = std::max(1, wanted.height);
    SDL_Rect usable{};
    if (wanted.fitToScreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        // Keep the shape, leave room for the window frame.
        const double fit = 0.92 * std::min(double(usable.w) / width, double(usable.h) / height);
        width = std::max(1, int(width * fit));
        height = std::max(1, int(height * fit));
    }
    // Full screen comes once the window is there: without a window manager it is done by hand.
    const Uint32                 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
    renderer->m_pWindow = SDL_CreateWindow(wanted.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!renderer->m_pWindow) {
        error = std::string("the window did not open: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Only a 60 Hz display's refresh paces one tick a frame; SDL imitates vsync with a
    // millisecond timer where the display has none, which would be worse than our own clock.
    const int  hz = renderer->refreshRate();
    const bool vsync = wanted.vsync && hz >= 59 && hz <= 61;
    const auto make = [&](Uint32 kind) {
        return SDL_CreateRenderer(renderer->m_pWindow, -1,
                                  kind | (vsync ? Uint32(SDL_RENDERER_PRESENTVSYNC) : 0u));
    };
    const bool chosen = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    // Where only the CPU can draw, SDL's own software renderer costs half of GL drawn in software.
    const bool software = !chosen && !hasGraphicsDevice();
    if (software) {
        ENG_LOGD(TAG, "no graphics device: SDL's software renderer");
    } else {
        renderer->m_pRenderer = make(SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer->m_pRenderer && !chosen && drawsGlInSoftware()) {
        // GL drawn by the CPU (no graphics card, e.g. Xvfb) costs twice SDL's own software renderer.
        SDL_DestroyRenderer(renderer->m_pRenderer);
        renderer->m_pRenderer = nullptr;
        ENG_LOGD(TAG, "GL is drawn in software here: SDL's software renderer instead");
    } else if (!renderer->m_pRenderer && !software) {
        ENG_LOGI(TAG, "no accelerated renderer (%s): drawing in software", SDL_GetError());
    }
    if (!renderer->m_pRenderer) {
        // Shown through the window system's own picture (X11's shared memory), not a GL texture:
        // no GL at all.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer->m_pRenderer = make(SDL_RENDERER_SOFTWARE);
    }
    if (!renderer->m_pRenderer) {
        error = std::string("no renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer->m_pRenderer, &info);
    renderer->m_bVsync = vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    ENG_LOGD(TAG, "window renderer %s, display %d Hz, vsync %s", info.name, hz,
             renderer->m_bVsync ? "on" : "off");
    renderer->m_bDirect = !wanted.throughPicture;
    if (!renderer->setUp(error) || !renderer->makePicture(error)) {
        return nullptr;
    }
    if (wanted.fullscreen) {
        renderer->toggleFullscreen();
    }
    return renderer;
}

bool SdlRenderer::makePicture(std::string& error) {
    if (m_pPicture) {
        SDL_DestroyTexture(m_pPicture);
        m_pPicture = nullptr;
    }
    const Size design = View::shared().designSize();
    m_nWidth = std::max(1, int(std::lround(design.width)));
    m_nHeight = std::max(1, int(std::lround(design.height)));
    m_bPicture = m_bFresh = m_bFrameDone = false;
    if (m_pKept) {
        SDL_FreeSurface(m_pKept);
        m_pKept = nullptr;
    }
    if (m_bDirect) {
        // The view is the window itself, at its own pixels.
        m_nWidth = std::max(1, m_nWindowW);
        m_nHeight = std::max(1, m_nWindowH);
        return true;
    }
    // RGB888 as offscreen: the software renderer gives the same pixels in both.
    m_pPicture =
        SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, m_nWidth, m_nHeight);
    if (!m_pPicture) {
        error = std::string("the window's renderer cannot draw into a picture: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureBlendMode(m_pPicture, SDL_BLENDMODE_NONE);
    return true;
}

SdlRenderer::~SdlRenderer() {
    m_pDecoder.reset(); // its thread decodes nothing more
    // Textures still held by the scene graph or a cache outlive us: they become empty shells.
    for (SdlTexture* texture : m_aTextures) {
        if (texture->texture) {
            SDL_DestroyTexture(texture->texture);
        }
        texture->texture = nullptr;
        texture->owner = nullptr;
    }
    m_aTextures.clear();
    for (auto& [key, font] : m_aFonts) {
        (void)key;
        TTF_CloseFont(font);
    }
    m_aFonts.clear();
    if (m_pPicture) {
        SDL_DestroyTexture(m_pPicture);
    }
    if (m_pRenderer) {
        SDL_DestroyRenderer(m_pRenderer);
        TTF_Quit(); // setUp ran: one TTF_Init to balance
    }
    if (m_pSurface) {
        SDL_FreeSurface(m_pSurface);
    }
    if (m_pKept) {
        SDL_FreeSurface(m_pKept);
    }
    if (m_pWindow) {
        SDL_DestroyWindow(m_pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlRenderer::refreshOutputSize() {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(m_pRenderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        return;
    }
    if (m_pWindow) {
        if (width != m_nWindowW || height != m_nWindowH) {
            m_nWindowW = width;
            m_nWindowH = height;
            m_bRepaint = true;
            if (m_bDirect) {
                std::string error;
                makePicture(error); // the view follows the window
            }
        }
    }
    // An offscreen surface changes only through setSurfaceSize.
}

int SdlRenderer::refreshRate() const {
    SDL_DisplayMode mode{};
    const int       display = m_pWindow ? SDL_GetWindowDisplayIndex(m_pWindow) : 0;
    if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

void SdlRenderer::setVsync(bool on) {
    if (m_pRenderer && SDL_RenderSetVSync(m_pRenderer, on ? 1 : 0) == 0) {
        m_bVsync = on;
    } else if (!on) {
        m_bVsync = false;
    }
}

bool SdlRenderer::setIcon(const std::string& absolutePath) {
    if (!m_pWindow) {
        return false;
    }
    SDL_Surface* icon = absolutePath.empty() ? nullptr : IMG_Load(absolutePath.c_str());
    if (!icon) {
        ENG_LOGW(TAG, "the window icon \"%s\" did not load: %s", absolutePath.c_str(), IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(m_pWindow, icon);
    SDL_FreeSurface(icon);
    return true;
}

void SdlRenderer::toggleFullscreen() {
    if (!m_pWindow) {
        return;
    }
    if (m_bHandMadeFull) {
        // Back to the window as it was.
        SDL_SetWindowBordered(m_pWindow, SDL_TRUE);
        SDL_SetWindowSize(m_pWindow, m_rcWindowed[2], m_rcWindowed[3]);
        SDL_SetWindowPosition(m_pWindow, m_rcWindowed[0], m_rcWindowed[1]);
        m_bHandMadeFull = false;
    } else if ((SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(m_pWindow, 0);
    } else if (noWindowManager(m_pWindow)) {
        // Nobody acts on a full-screen request (X11 without a window manager): a window without a
        // frame over the whole display does the same.
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(m_pWindow), 0), &display) == 0) {
            SDL_GetWindowPosition(m_pWindow, &m_rcWindowed[0], &m_rcWindowed[1]);
            SDL_GetWindowSize(m_pWindow, &m_rcWindowed[2], &m_rcWindowed[3]);
            SDL_SetWindowBordered(m_pWindow, SDL_FALSE);
            SDL_SetWindowPosition(m_pWindow, display.x, display.y);
            SDL_SetWindowSize(m_pWindow, display.w, display.h);
            m_bHandMadeFull = true;
        }
    } else if (SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        ENG_LOGW(TAG, "full screen did not start: %s", SDL_GetError());
    }
    refreshOutputSize();
    m_bRepaint = true;
}

bool SdlRenderer::windowToView(float x, float y, bool beyond, Point& view) const {
    // Window coordinates differ from output pixels on high-density screens.
    int w = 0, h = 0;
    SDL_GetWindowSize(m_pWindow, &w, &h);
    const float fx = w > 0 ? float(m_nWindowW) / float(w) : 1.0f;
    const float fy = h > 0 ? float(m_nWindowH) / float(h) : 1.0f;
    return windowToPicture(box(), m_nWidth, m_nHeight, {x * fx, y * fy}, beyond, view);
}

bool SdlRenderer::fingerToView(float x, float y, bool beyond, Point& view) const {
    return windowToPicture(box(), m_nWidth, m_nHeight, {x * float(m_nWindowW), y * float(m_nWindowH)}, beyond,
                           view);
}

// [textures] ---------------------------------------------------------------------------------

float SdlRenderer::directScale() const {
    const float design = View::shared().designSize().width;
    return m_bDirect && design > 0.0f && m_nWidth > 0 ? float(m_nWidth) / design : 1.0f;
}

SDL_Texture* SdlRenderer::makeTexture(SDL_Surface* surface) {
    // SDL blends an ARGB8888 picture (text from SDL_ttf) onto the RGB888 surface with an x86-only
    // MMX routine that rounds soft edges up to 2 levels apart from its portable one. The same
    // pixels as RGBA32 take the portable blend on every processor.
    SDL_Surface* portable = nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        portable = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_pRenderer, portable ? portable : surface);
    SDL_FreeSurface(portable);
    if (!texture) {
        ENG_LOGE(TAG, "no texture from a %dx%d picture: %s", surface->w, surface->h, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

Texture* SdlRenderer::textureFromSurface(SDL_Surface* surface, bool madeAgainLater, int logicalW, int logicalH) {
    if (!surface) {
        return nullptr;
    }
    // Without a surface nothing is made: a picture or text waits to be made with the others.
    SDL_Texture* texture = m_bSurfaceGone && madeAgainLater ? nullptr : makeTexture(surface);
    if (!texture && !(m_bSurfaceGone && madeAgainLater)) {
        return nullptr;
    }
    const int w = logicalW > 0 ? logicalW : surface->w;
    const int h = logicalH > 0 ? logicalH : surface->h;
    auto*     handle = new SdlTexture();
    handle->texture = texture;
    handle->owner = this;
    handle->density = float(surface->w) / float(w);
    handle->restoreDue = texture == nullptr;
    handle->uniform = uniformColour(surface, handle->colour);
    m_aTextures.insert(handle);
    handle->self = Texture::adopt(handle, w, h, destroyTexture);
    return handle->self;
}

Texture* SdlRenderer::loadTexture(const std::string& absolutePath) {
    if (absolutePath.empty()) {
        return nullptr;
    }
    SDL_Surface* surface = decode(absolutePath);
    if (!surface) {
        ENG_LOGE(TAG, "picture \"%s\" did not load: %s", absolutePath.c_str(), IMG_GetError());
        return nullptr;
    }
    Texture* texture = textureFromSurface(surface, true);
    SDL_FreeSurface(surface);
    if (texture) {
        static_cast<SdlTexture*>(texture->backendHandle())->file = absolutePath;
    }
    return texture;
}

TTF_Font* SdlRenderer::font(const std::string& file, int points) {
    const std::string path = FileSystem::shared().fullPath(file);
    if (path.empty()) {
        return nullptr;
    }
    auto key = std::make_pair(path, points);
    auto it = m_aFonts.find(key);
    if (it != m_aFonts.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), points);
    if (!font) {
        ENG_LOGE(TAG, "font \"%s\" did not open: %s", path.c_str(), TTF_GetError());
        return nullptr; // not cached: each label reports its own failure once
    }
    m_aFonts.emplace(std::move(key), font);
    return font;
}

SDL_Surface* SdlRenderer::textSurface(const std::string& text, const TextStyle& style, Size& design) {
    // A page on a dense screen draws text at its real pixels (the texture keeps the design size,
    // so the layout is the same), not a design-size label scaled up. `design` stays empty otherwise.
    const float scale = directScale();
    design = {};
    if (scale > 1.0f && !text.empty() && !measureText(text, style, design)) {
        return nullptr;
    }
    const bool dense = scale > 1.0f && design.width > 1.0f;
    if (!dense) {
        design = {};
    }
    TTF_Font* ttf = font(style.fontFile,
                         dense ? std::max(1, int(std::lround(style.fontSize * scale))) : fontPoints(style));
    if (!ttf) {
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    if (!text.empty()) {
        surface = TTF_RenderUTF8_Blended(ttf, text.c_str(),
                                         SDL_Color{style.color.r, style.color.g, style.color.b, 255});
        if (!surface) {
            ENG_LOGW(TAG, "text \"%s\" did not render: %s", text.c_str(), TTF_GetError());
        }
    }
    if (!surface) {
        // Something to draw even so: one transparent pixel.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            SDL_FillRect(surface, nullptr, 0);
        }
    }
    return surface;
}

Texture* SdlRenderer::renderText(const std::string& text, const TextStyle& style) {
    Size         design{};
    SDL_Surface* surface = textSurface(text, style, design);
    if (!surface) {
        return nullptr;
    }
    Texture* texture = design.width > 0.0f && surface->w > 1
                           ? textureFromSurface(surface, true, int(std::lround(design.width)),
                                                int(std::lround(design.height)))
                           : textureFromSurface(surface, true);
    SDL_FreeSurface(surface);
    if (texture) {
        auto* handle = static_cast<SdlTexture*>(texture->backendHandle());
        handle->isText = true;
        handle->text = text;
        handle->style = style;
    }
    return texture;
}

bool SdlRenderer::measureText(const std::string& text, const TextStyle& style, Size& size) {
    TTF_Font* ttf = font(style.fontFile, fontPoints(style));
    if (!ttf) {
        return false;
    }
    // SDL_ttf sizes a rendered line exactly so; a text it cannot render (empty, or of no width)
    // gets renderText's one transparent pixel.
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(ttf, text.c_str(), &w, &h) != 0 || w <= 0 || h <= 0) {
        w = h = 1;
    }
    size = {float(w), float(h)};
    return true;
}

// [residency] ------------------------------------------------------------------------------

bool SdlRenderer::restore(SdlTexture& handle) {
    if (handle.texture) {
        return true;
    }
    if (handle.owner != this || handle.unmakeable || m_bSurfaceGone ||
        (!handle.isText && handle.file.empty())) {
        return false;
    }
    Size         design{};
    SDL_Surface* surface =
        handle.isText ? textSurface(handle.text, handle.style, design) : decode(handle.file);
    if (!surface) {
        ENG_LOGE(TAG, "\"%s\" could not be made again: %s",
                 handle.isText ? handle.text.c_str() : handle.file.c_str(),
                 handle.isText ? "no font" : IMG_GetError());
        handle.unmakeable = true;
        return false;
    }
    // A text at a dense page's real pixels keeps its design size as its size.
    const int w = design.width > 0.0f && surface->w > 1 ? int(std::lround(design.width)) : surface->w;
    const int h = design.width > 0.0f && surface->w > 1 ? int(std::lround(design.height)) : surface->h;
    if (handle.self && (w != handle.self->pixelsWide() || h != handle.self->pixelsHigh())) {
        // Its holders measured the old picture; drawing another size would misplace it.
        ENG_LOGE(TAG, "\"%s\" came back %dx%d, not %dx%d as before", handle.file.c_str(), w, h,
                 handle.self->pixelsWide(), handle.self->pixelsHigh());
        SDL_FreeSurface(surface);
        handle.unmakeable = true;
        return false;
    }
    handle.texture = makeTexture(surface);
    handle.density = float(surface->w) / float(w);
    handle.uniform = uniformColour(surface, handle.colour);
    SDL_FreeSurface(surface);
    handle.linear = false; // a new texture samples as makeTexture set it
    handle.restoreDue = false;
    handle.unmakeable = handle.texture == nullptr;
    return handle.texture != nullptr;
}

SDL_Surface* SdlRenderer::decode(const std::string& absolutePath) {
    SDL_Surface* surface = m_pDecoder ? m_pDecoder->take(absolutePath) : nullptr;
    if (!surface) {
        surface = IMG_Load(absolutePath.c_str());
    }
    // Every picture as RGBA, as the game's own are stored: a palette picture (a smaller copy of one)
    // would otherwise take another texture format and a slower copy on the software renderer.
    if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        if (SDL_Surface* wide = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)) {
            SDL_FreeSurface(surface);
            surface = wide;
        }
    }
    return surface;
}

bool SdlRenderer::restoreTexture(const Texture& texture) {
    auto* handle = static_cast<SdlTexture*>(texture.backendHandle());
    return handle && handle->owner == this && restore(*handle);
}

bool SdlRenderer::planAhead(const std::vector<std::string>& absolutePaths) {
    if (!PictureDecoder::hasThreads()) {
        return false;
    }
    if (!m_pDecoder) {
        if (absolutePaths.empty()) {
            return true;
        }
        m_pDecoder = std::make_unique<PictureDecoder>();
    }
    m_pDecoder->want(absolutePaths);
    return true;
}

Renderer::Ahead SdlRenderer::aheadState(const std::string& absolutePath) const {
    if (!m_pDecoder) {
        return Ahead::NotWanted;
    }
    return m_pDecoder->isDecoded(absolutePath)  ? Ahead::Decoded
           : m_pDecoder->isWanted(absolutePath) ? Ahead::Waiting
                                                : Ahead::NotWanted;
}

void SdlRenderer::dropTextures() {
    m_bSurfaceGone = true;
    for (SdlTexture* handle : m_aTextures) {
        if (handle->texture) {
            SDL_DestroyTexture(handle->texture);
            handle->texture = nullptr;
            handle->restoreDue = true;
        }
        handle->unmakeable = false; // a new surface: its source gets another try
    }
}

size_t SdlRenderer::restoreTextures() {
    m_bSurfaceGone = false;
    size_t restored = 0;
    for (SdlTexture* handle : m_aTextures) {
        if (handle->restoreDue && restore(*handle)) {
            ++restored;
        }
        handle->restoreDue = false;
    }
    return restored;
}

size_t SdlRenderer::releaseTextures(const std::function<bool(const Texture&)>& keep) {
    size_t released = 0;
    for (SdlTexture* handle : m_aTextures) {
        const bool held = handle->texture || handle->restoreDue; // a surface that went would bring it back
        if (!held || !handle->self || (!handle->isText && handle->file.empty()) || keep(*handle->self)) {
            continue; // away already, or could not come back, or kept
        }
        if (handle->texture) {
            SDL_DestroyTexture(handle->texture);
            handle->texture = nullptr;
        }
        handle->restoreDue = false;
        ++released;
    }
    return released;
}

bool SdlRenderer::isResident(const Texture& texture) const {
    const auto* handle = static_cast<const SdlTexture*>(texture.backendHandle());
    return handle && handle->owner == this && handle->texture;
}

bool SdlRenderer::drawnInLastFrame(const Texture& texture) const {
    const auto* handle = static_cast<const SdlTexture*>(texture.backendHandle());
    return handle && handle->owner == this && m_nFrame > 0 && handle->drawnFrame == m_nFrame;
}

void SdlRenderer::setSurfaceSize(int width, int height) {
    if (m_pWindow) {
        // The window is the surface, at the size its window has; its picture is shown again.
        refreshOutputSize();
        m_bRepaint = true;
        return;
    }
    if (width <= 0 || height <= 0) {
        return;
    }
    if (!m_pSurface || width != m_pSurface->w || height != m_pSurface->h) {
        // A software renderer draws into one surface for life: a new surface takes a new
        // renderer, and its textures with it.
        for (SdlTexture* handle : m_aTextures) {
            if (handle->texture) {
                SDL_DestroyTexture(handle->texture);
                handle->texture = nullptr;
                handle->restoreDue = true;
            }
        }
        const int had[2] = {m_pSurface ? m_pSurface->w : width, m_pSurface ? m_pSurface->h : height};
        SDL_DestroyRenderer(m_pRenderer);
        SDL_FreeSurface(m_pSurface);
        m_pRenderer = nullptr;
        m_pSurface = nullptr;
        std::string error;
        if (!makeSurface(width, height, error)) {
            // Out of memory for it, most likely: the size there was, so there is something to draw on.
            ENG_LOGE(TAG, "%s; the surface stays %d x %d", error.c_str(), had[0], had[1]);
            SDL_DestroyRenderer(m_pRenderer);
            SDL_FreeSurface(m_pSurface);
            m_pRenderer = nullptr;
            m_pSurface = nullptr;
            if (!makeSurface(had[0], had[1], error)) {
                ENG_LOGE(TAG, "%s", error.c_str());
                return;
            }
            width = had[0];
            height = had[1];
        }
        m_bFrameDone = false;
        restoreTextures();
    }
    const Size     design = View::shared().designSize();
    const PixelBox view = letterbox(width, height, std::max(1, int(std::lround(design.width))),
                                    std::max(1, int(std::lround(design.height))));
    m_nViewX = view.x;
    m_nViewY = view.y;
    m_nWidth = view.w;
    m_nHeight = view.h;
}

// [drawing] ----------------------------------------------------------------------------------

void SdlRenderer::beginFrame(Color4 clear) {
    ++m_nFrame;
    refreshOutputSize();
    const Size design = View::shared().designSize();
    if (m_pWindow) {
        std::string error;
        if (!m_bDirect &&
            (m_nWidth != int(std::lround(design.width)) || m_nHeight != int(std::lround(design.height))) &&
            !makePicture(error)) {
            ENG_LOGE(TAG, "%s", error.c_str());
        }
        SDL_SetRenderTarget(m_pRenderer, m_pPicture); // null when drawn straight into the window
    }
    if (SDL_GetRendererOutputSize(m_pRenderer, &m_nTargetW, &m_nTargetH) != 0) {
        m_nTargetW = m_nTargetH = 0; // nothing is filled in place of a copy
    }
    m_fScaleX = float(m_nWidth) / design.width;
    m_fScaleY = float(m_nHeight) / design.height;
    m_fDesignH = design.height;
    SDL_SetRenderDrawColor(m_pRenderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(m_pRenderer);
}

void SdlRenderer::drawQuad(const Quad& quad) {
    if (!quad.texture || quad.opacity == 0) {
        return;
    }
    auto* handle = static_cast<SdlTexture*>(quad.texture->backendHandle());
    if (!handle || handle->owner != this) {
        ENG_LOGD(TAG, "a texture of another renderer was skipped");
        return;
    }
    if (!handle->texture && !restore(*handle)) {
        return; // its pixels went and cannot come back (said once)
    }
    handle->drawnFrame = m_nFrame;
    const float w = quad.size.width;
    const float h = quad.size.height;
    if (w <= 0.0f || h <= 0.0f) {
        return;
    }

    // Local (y up) -> design (y up) -> output pixels (y down): x' = sx * x, y' = sy * (H - y).
    const AffineTransform& t = quad.toDesign;
    const float            sx = m_fScaleX;
    const float            sy = m_fScaleY;
    auto                   out = [&](float lx, float ly) -> Vec {
        Vec p = {sx * (t.a * lx + t.c * ly + t.tx), sy * (m_fDesignH - (t.b * lx + t.d * ly + t.ty))};
        if (m_nViewX != 0 || m_nViewY != 0) {
            p = p + Vec{float(m_nViewX), float(m_nViewY)}; // a letterboxed view
        }
        return p;
    };
    // The picture's own axes: u to the right from its top-left corner, v down (local units).
    Vec eu = {sx * t.a, -sy * t.b};
    Vec ev = {-sx * t.c, sy * t.d};
    Vec origin = out(0.0f, h);
    if (quad.flipX) {
        origin = out(w, h);
        eu = eu * -1.0f;
    }
    // The axes of the stored region in the texture; an atlas frame stored turned 90 degrees
    // clockwise runs along -v and u, with the picture's height as its width.
    Vec      ex = eu, ey = ev;
    float    extentX = w, extentY = h;
    SDL_Rect source{int(std::lround(quad.source.origin.x)), int(std::lround(quad.source.origin.y)),
                    int(std::lround(quad.source.size.width)), int(std::lround(quad.source.size.height))};
    if (quad.sourceRotated) {
        origin = origin + ev * h;
        ex = ev * -1.0f;
        ey = eu;
        extentX = h;
        extentY = w;
        std::swap(source.w, source.h);
    }

    SDL_Texture* texture = handle->texture;
    SDL_SetTextureAlphaMod(texture, quad.opacity);
    // A page on a dense screen scales pictures up smoothly, not in steps.
    if (const bool linear = m_bDirect && (sx > 1.01f || handle->density > 1.0f); linear != handle->linear) {
        SDL_SetTextureScaleMode(texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        handle->linear = linear;
    }
    const SDL_Rect units = source; // in the Texture's units, as its size
    if (handle->density != 1.0f) {
        const float d = handle->density;
        source = {int(std::lround(float(units.x) * d)), int(std::lround(float(units.y) * d)),
                  int(std::lround(float(units.w) * d)), int(std::lround(float(units.h) * d))};
    }

    const float lengthX = std::sqrt(dot(ex, ex));
    const float lengthY = std::sqrt(dot(ey, ey));
    if (lengthX <= 0.0f || lengthY <= 0.0f) {
        return;
    }
    if (std::fabs(dot(ex, ey)) <= 1e-4f * lengthX * lengthY) {
        // No shear: a rectangle turned about its centre, maybe mirrored. SDL angles are
        // clockwise on the screen, like ours.
        const float angle = std::atan2(-ey.x, ey.y);
        const float scaleX = dot(ex, Vec{std::cos(angle), std::sin(angle)});
        const Vec   centre = origin + ex * (extentX / 2.0f) + ey * (extentY / 2.0f);
        const float dw = std::fabs(scaleX) * extentX;
        const float dh = lengthY * extentY;
        double      degrees = double(angle) * (180.0 / M_PI);
        if (std::fabs(degrees) < 1e-3) {
            degrees = 0.0;
        }
        const SDL_RendererFlip flip = scaleX < 0.0f ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
        if (degrees == 0.0) {
            // Axis-aligned: snap the edges to whole pixels so nothing depends on float noise.
            const float     left = std::round(centre.x - dw / 2.0f), right = std::round(centre.x + dw / 2.0f);
            const float     top = std::round(centre.y - dh / 2.0f), bottom = std::round(centre.y + dh / 2.0f);
            const SDL_FRect target{left, top, right - left, bottom - top};
            if (flip == SDL_FLIP_NONE) {
                if (!handle->uniform || !fillLikeCopy(*handle, source, target, quad.opacity)) {
                    SDL_RenderCopyF(m_pRenderer, texture, &source, &target);
                }
            } else {
                // Exact texels. A cropped or scaled picture goes through SDL's scratch picture (below)
                // here too; the game mirrors only whole pictures at their own size.
                SDL_RenderCopyExF(m_pRenderer, texture, &source, &target, 0.0, nullptr, flip);
            }
            return;
        }
        // SDL's software renderer turns a cropped or scaled copy through a scratch ARGB8888 picture,
        // which x86 blends with its own MMX rounding. Such a copy turned other than by quarters goes
        // as triangles instead, which blend alike on every processor (its texels are approximate
        // either way); a whole picture at its own size is turned as it is.
        const SDL_FRect target{centre.x - dw / 2.0f, centre.y - dh / 2.0f, dw, dh};
        const bool      whole = handle->density == 1.0f && source.x == 0 && source.y == 0 &&
                           source.w == quad.texture->pixelsWide() && source.h == quad.texture->pixelsHigh() &&
                           int(dw) == source.w && int(dh) == source.h;
        if (whole || std::fabs(std::remainder(degrees, 90.0)) < 1e-3) {
            SDL_RenderCopyExF(m_pRenderer, texture, &source, &target, degrees, nullptr, flip);
            return;
        }
    }

    // Sheared or turned: two triangles.
    const float      tw = float(quad.texture->pixelsWide()), th = float(quad.texture->pixelsHigh());
    const float      u0 = float(units.x) / tw, u1 = float(units.x + units.w) / tw;
    const float      v0 = float(units.y) / th, v1 = float(units.y + units.h) / th;
    const SDL_Color  colour{255, 255, 255, quad.opacity};
    const Vec        p1 = origin + ex * extentX, p3 = origin + ey * extentY, p2 = p1 + ey * extentY;
    const SDL_Vertex vertices[4] = {{{origin.x, origin.y}, colour, {u0, v0}},
                                    {{p1.x, p1.y}, colour, {u1, v0}},
                                    {{p2.x, p2.y}, colour, {u1, v1}},
                                    {{p3.x, p3.y}, colour, {u0, v1}}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_pRenderer, texture, vertices, 4, indices, 6);
}

bool SdlRenderer::fillLikeCopy(const SdlTexture& handle, const SDL_Rect& source, const SDL_FRect& target,
                               uint8_t opacity) {
    // A backdrop stretched over the screen blends every pixel through a scaled copy, three times
    // what a fill costs. SDL's software renderer blends both alike (the colour times alpha, then
    // the rest of the pixel beneath, each divided by 255 and rounded down), but only for a copy
    // that is scaled and lies wholly inside what it draws into: one at its own size, or one that
    // SDL clips through a scratch picture, blends by another rule. Other renderers are left as
    // they are.
    const int x = int(target.x), y = int(target.y), w = int(target.w), h = int(target.h);
    if (!m_bSoftware || w < 1 || h < 1 || (w == source.w && h == source.h) || x < 0 || y < 0 ||
        x + w > m_nTargetW || y + h > m_nTargetH) {
        return false;
    }
    const Color4 c = handle.colour;
    // As SDL takes a texture's alpha times its alpha modulation.
    const auto alpha = uint8_t(unsigned(c.a) * opacity / 255u);
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_pRenderer, c.r, c.g, c.b, alpha);
    SDL_RenderFillRectF(m_pRenderer, &target);
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    return true;
}

void SdlRenderer::endFrame() {
    if (!m_pWindow) {
        SDL_RenderFlush(m_pRenderer); // the surface now holds the whole frame
        m_bFrameDone = true;
        return;
    }
    // The picture is the frame; a copy is kept only when asked, as reading back stalls.
    m_bFrameDone = false;
    if (m_bKeepNext) {
        m_bKeepNext = false;
        if (!m_pKept) {
            m_pKept = SDL_CreateRGBSurfaceWithFormat(0, m_nWidth, m_nHeight, 32, SDL_PIXELFORMAT_RGB888);
        }
        if (m_pKept) {
            m_bFrameDone = SDL_RenderReadPixels(m_pRenderer, nullptr, SDL_PIXELFORMAT_RGB888, m_pKept->pixels,
                                                m_pKept->pitch) == 0;
        }
    }
    SDL_SetRenderTarget(m_pRenderer, nullptr);
    m_bPicture = m_bFresh = true;
}

bool SdlRenderer::present() {
    if (!m_pWindow || !hasPictureToPresent()) {
        return false;
    }
    m_bFresh = m_bRepaint = false;
    if (m_bDirect) {
        SDL_RenderPresent(m_pRenderer); // the frame is in the window already
        return true;
    }
    refreshOutputSize();
    m_bRepaint = false;
    SDL_SetRenderTarget(m_pRenderer, nullptr);
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 255); // the bars; before the first frame, all of it
    SDL_RenderClear(m_pRenderer);
    if (m_bPicture) {
        const PixelBox place = box();
        const bool     scaled = place.w != m_nWidth || place.h != m_nHeight;
        SDL_SetTextureScaleMode(m_pPicture, scaled ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        const SDL_Rect target{place.x, place.y, place.w, place.h};
        SDL_RenderCopy(m_pRenderer, m_pPicture, nullptr, &target);
    }
    SDL_RenderPresent(m_pRenderer);
    return true;
}

// [readback] ---------------------------------------------------------------------------------

SDL_Surface* SdlRenderer::lastFrame() {
    return m_pWindow ? (m_bFrameDone ? m_pKept : nullptr) : m_pSurface;
}

namespace {

// An SDL stream that appends what is written to a byte vector: the picture is encoded in memory,
// so the file is written by us and a failure keeps the system's reason.
SDL_RWops* appendingStream(std::vector<unsigned char>& bytes) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->hidden.unknown.data1 = &bytes;
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return Sint64(static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1)->size());
    };
    stream->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return SDL_SetError("not seekable"); };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto*       out = static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1);
        const auto* from = static_cast<const unsigned char*>(data);
        out->insert(out->end(), from, from + size * count);
        return count;
    };
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

// The whole file in one go, into a regular file only (OutputFile.h); false with the reason.
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& reason) {
    const int fd = openOutput(path, OutputMode::Replace, reason);
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        reason = std::strerror(errno);
        ::close(fd);
        return false;
    }
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    if (!written) reason = std::strerror(errno);
    if (std::fclose(file) != 0 && written) {
        reason = std::strerror(errno);
        return false;
    }
    return written;
}

} // namespace

bool SdlRenderer::savePng(const std::string& path, std::string* reason) {
    std::string                why;
    SDL_Surface*               frame = lastFrame();
    std::vector<unsigned char> bytes;
    SDL_RWops*                 stream = frame ? appendingStream(bytes) : nullptr;
    if (!frame) {
        why = "no finished frame to save";
    } else if (!stream || IMG_SavePNG_RW(frame, stream, 1) != 0) {
        why = std::string("the picture was not encoded: ") + IMG_GetError();
    } else if (writeFile(path, bytes, why)) {
        return true;
    }
    if (reason) {
        *reason = why;
    } else {
        ENG_LOGE(TAG, "\"%s\" was not written: %s", path.c_str(), why.c_str());
    }
    return false;
}

Color4 SdlRenderer::readPixel(int x, int y) {
    SDL_Surface* frame = lastFrame();
    if (!frame || x < 0 || y < 0 || x >= frame->w || y >= frame->h) {
        return {0, 0, 0, 0};
    }
    if (SDL_MUSTLOCK(frame)) {
        SDL_LockSurface(frame);
    }
    const auto*  row = static_cast<const uint8_t*>(frame->pixels) + size_t(y) * size_t(frame->pitch);
    const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    if (SDL_MUSTLOCK(frame)) {
        SDL_UnlockSurface(frame);
    }
    Color4 colour;
    SDL_GetRGB(pixel, frame->format, &colour.r, &colour.g, &colour.b);
    colour.a = 255;
    return colour;
}

} // namespace eng
