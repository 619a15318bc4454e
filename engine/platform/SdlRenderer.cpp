#include "engine/platform/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Texture.h"
#include "engine/runtime/View.h"

// Index
//   [setup]     offscreen surface, window, shutdown
//   [textures]  image files, text, texture ownership
//   [drawing]   design space -> output pixels, one quad
//   [readback]  screenshots and pixel reads

namespace eng {

namespace {
const char* const TAG = "Renderer";

void destroyTexture(void* handle) {
    auto* texture = static_cast<SdlTexture*>(handle);
    if (texture->owner) {
        texture->owner->forget(texture);
        SDL_DestroyTexture(texture->texture);
    }
    delete texture;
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
    // RGB888: the software renderer gives the same pixels here as on any display driver.
    renderer->m_pSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!renderer->m_pSurface) {
        error = std::string("no offscreen surface: ") + SDL_GetError();
        return nullptr;
    }
    renderer->m_pRenderer = SDL_CreateSoftwareRenderer(renderer->m_pSurface);
    if (!renderer->m_pRenderer) {
        error = std::string("no software renderer: ") + SDL_GetError();
        return nullptr;
    }
    if (!renderer->setUp(error)) {
        return nullptr;
    }
    return renderer;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(int width, int height, const std::string& title,
                                                       std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + "); try --headless";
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
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        // Keep the shape, leave room for the window frame.
        const double fit = 0.92 * std::min(double(usable.w) / width, double(usable.h) / height);
        width = std::max(1, int(width * fit));
        height = std::max(1, int(height * fit));
    }
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
    renderer->m_pWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!renderer->m_pWindow) {
        error = std::string("the window did not open: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    renderer->m_pRenderer = SDL_CreateRenderer(renderer->m_pWindow, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer->m_pRenderer) {
        ENG_LOGI(TAG, "no accelerated renderer (%s): drawing in software", SDL_GetError());
        renderer->m_pRenderer = SDL_CreateRenderer(renderer->m_pWindow, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer->m_pRenderer) {
        error = std::string("no renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    if (!renderer->setUp(error)) {
        return nullptr;
    }
    return renderer;
}

SdlRenderer::~SdlRenderer() {
    // Textures still held by the scene graph or a cache outlive us: they become empty shells.
    for (SdlTexture* texture : m_aTextures) {
        SDL_DestroyTexture(texture->texture);
        texture->texture = nullptr;
        texture->owner = nullptr;
    }
    m_aTextures.clear();
    for (auto& [key, font] : m_aFonts) {
        (void)key;
        TTF_CloseFont(font);
    }
    m_aFonts.clear();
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
    if (width != m_nWidth || height != m_nHeight) {
        m_nWidth = width;
        m_nHeight = height;
        if (m_pKept) {
            SDL_FreeSurface(m_pKept);
            m_pKept = nullptr;
            m_bFrameDone = false;
        }
    }
}

// [textures] ---------------------------------------------------------------------------------

Texture* SdlRenderer::textureFromSurface(SDL_Surface* surface) {
    if (!surface) {
        return nullptr;
    }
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
    auto* handle = new SdlTexture{texture, this};
    m_aTextures.insert(handle);
    return Texture::adopt(handle, surface->w, surface->h, destroyTexture);
}

Texture* SdlRenderer::loadTexture(const std::string& absolutePath) {
    if (absolutePath.empty()) {
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load(absolutePath.c_str());
    if (!surface) {
        ENG_LOGE(TAG, "picture \"%s\" did not load: %s", absolutePath.c_str(), IMG_GetError());
        return nullptr;
    }
    Texture* texture = textureFromSurface(surface);
    SDL_FreeSurface(surface);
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

Texture* SdlRenderer::renderText(const std::string& text, const TextStyle& style) {
    const int points = std::max(1, int(std::lround(style.fontSize)));
    TTF_Font* ttf = font(style.fontFile, points);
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
        if (!surface) {
            return nullptr;
        }
        SDL_FillRect(surface, nullptr, 0);
    }
    Texture* texture = textureFromSurface(surface);
    SDL_FreeSurface(surface);
    return texture;
}

// [drawing] ----------------------------------------------------------------------------------

void SdlRenderer::beginFrame(Color4 clear) {
    refreshOutputSize();
    const Size design = View::shared().designSize();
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
    const auto* handle = static_cast<const SdlTexture*>(quad.texture->backendHandle());
    if (!handle || handle->owner != this || !handle->texture) {
        ENG_LOGD(TAG, "a texture of another renderer was skipped");
        return;
    }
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
        return {sx * (t.a * lx + t.c * ly + t.tx), sy * (m_fDesignH - (t.b * lx + t.d * ly + t.ty))};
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
                SDL_RenderCopyF(m_pRenderer, texture, &source, &target);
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
        const bool      whole = source.x == 0 && source.y == 0 && source.w == quad.texture->pixelsWide() &&
                           source.h == quad.texture->pixelsHigh() && int(dw) == source.w &&
                           int(dh) == source.h;
        if (whole || std::fabs(std::remainder(degrees, 90.0)) < 1e-3) {
            SDL_RenderCopyExF(m_pRenderer, texture, &source, &target, degrees, nullptr, flip);
            return;
        }
    }

    // Sheared or turned: two triangles.
    const float      tw = float(quad.texture->pixelsWide()), th = float(quad.texture->pixelsHigh());
    const float      u0 = float(source.x) / tw, u1 = float(source.x + source.w) / tw;
    const float      v0 = float(source.y) / th, v1 = float(source.y + source.h) / th;
    const SDL_Color  colour{255, 255, 255, quad.opacity};
    const Vec        p1 = origin + ex * extentX, p3 = origin + ey * extentY, p2 = p1 + ey * extentY;
    const SDL_Vertex vertices[4] = {{{origin.x, origin.y}, colour, {u0, v0}},
                                    {{p1.x, p1.y}, colour, {u1, v0}},
                                    {{p2.x, p2.y}, colour, {u1, v1}},
                                    {{p3.x, p3.y}, colour, {u0, v1}}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_pRenderer, texture, vertices, 4, indices, 6);
}

void SdlRenderer::endFrame() {
    if (!m_pWindow) {
        SDL_RenderFlush(m_pRenderer); // the surface now holds the whole frame
        m_bFrameDone = true;
        return;
    }
    // Keep a copy before presenting, when asked: after the swap the back buffer is undefined.
    m_bFrameDone = false;
    if (m_bKeepNext) {
        m_bKeepNext = false;
        if (m_pKept && (m_pKept->w != m_nWidth || m_pKept->h != m_nHeight)) {
            SDL_FreeSurface(m_pKept); // the window was resized
            m_pKept = nullptr;
        }
        if (!m_pKept) {
            m_pKept = SDL_CreateRGBSurfaceWithFormat(0, m_nWidth, m_nHeight, 32, SDL_PIXELFORMAT_RGB888);
        }
        if (m_pKept) {
            m_bFrameDone = SDL_RenderReadPixels(m_pRenderer, nullptr, SDL_PIXELFORMAT_RGB888, m_pKept->pixels,
                                                m_pKept->pitch) == 0;
        }
    }
    SDL_RenderPresent(m_pRenderer);
}

// [readback] ---------------------------------------------------------------------------------

SDL_Surface* SdlRenderer::lastFrame() {
    return m_pWindow ? (m_bFrameDone ? m_pKept : nullptr) : m_pSurface;
}

bool SdlRenderer::savePng(const std::string& path) {
    SDL_Surface* frame = lastFrame();
    if (!frame) {
        ENG_LOGE(TAG, "no finished frame to save as \"%s\"", path.c_str());
        return false;
    }
    if (IMG_SavePNG(frame, path.c_str()) != 0) {
        ENG_LOGE(TAG, "\"%s\" was not written: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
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
