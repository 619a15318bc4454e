#pragma once
// The one drawing seam. Two backends: a window (SDL2 accelerated or software) and an offscreen
// software surface (headless runs, tests). Both draw the 480 x 800 design space stretched over
// their whole output (exact fit: x and y scaled independently), design y up. A window's output
// is a picture of the design size, which it shows letterboxed in whatever size the window has.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Texture;

struct TextStyle {
    std::string fontFile;         // path relative to the asset root, e.g. "fonts/OpenSans-ExtraBold_0.ttf"
    float       fontSize = 12.0f; // points, drawn 1:1 in design units
    Color3      color;
};

// One textured quad: the texture's source rectangle (pixels, y down from the texture's top)
// mapped onto the local rectangle (0, 0)-(width, height) of a node, then through `toDesign`.
struct Quad {
    const Texture*  texture = nullptr;
    Rect            source;                // pixels in the texture
    bool            sourceRotated = false; // atlas frame stored turned 90 degrees clockwise
    Size            size;                  // local size in design units (usually source size)
    AffineTransform toDesign;              // local (y up) -> design space
    bool            flipX = false;         // mirror horizontally inside the local rectangle
    uint8_t         opacity = 255;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Output size in pixels (window or surface).
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;

    // Textures. Null when the file is missing or does not decode (with a log line). A returned
    // texture carries one reference that belongs to the caller (not autoreleased).
    virtual Texture* loadTexture(const std::string& absolutePath) = 0;
    // Renders one line of text. Null when the font cannot be opened. Empty text gives a 1x1
    // transparent texture so a label always has something to draw.
    virtual Texture* renderText(const std::string& text, const TextStyle& style) = 0;
    // The size renderText's texture would have, without rendering it (pixels = design units).
    // False when the font cannot be opened.
    virtual bool measureText(const std::string& text, const TextStyle& style, Size& size) = 0;

    virtual void beginFrame(Color4 clear) = 0;
    virtual void drawQuad(const Quad& quad) = 0;
    virtual void endFrame() = 0; // presents a window; no-op offscreen

    // Asks to keep the next finished frame for savePng / readPixel. Offscreen every frame is kept;
    // a window reads back only the frames asked for, since a read-back stalls the frame.
    virtual void keepNextFrame() = 0;
    // Writes the last kept frame as PNG. False on failure: its reason (the system's, when the file
    // cannot be written) goes to `reason` when given, else to a log line.
    virtual bool savePng(const std::string& path, std::string* reason = nullptr) = 0;
    // Reads one pixel of the last frame, in output pixels (y down from the top). For tests.
    virtual Color4 readPixel(int x, int y) = 0;

    // Residency. A texture's pixels can go while the texture itself stays with its holders: when
    // the surface goes (a phone's GL context takes every texture with it) or memory runs low. A
    // backend that keeps residency remembers where each texture came from (a picture file, or a
    // text in a style) and makes its pixels again from there, at the latest when it is drawn, so
    // the picture is the same. The defaults keep every texture for good (nothing to make again).

    // Every texture's pixels go; restoreTextures brings back those that had them.
    virtual void dropTextures() {}
    // The textures dropTextures took, made again now. Returns how many came back.
    virtual size_t restoreTextures() { return 0; }
    // The pixels of every texture that `keep` does not keep go (made again when drawn). Returns
    // how many went.
    virtual size_t releaseTextures(const std::function<bool(const Texture&)>& keep) {
        (void)keep;
        return 0;
    }
    virtual bool isResident(const Texture& texture) const {
        (void)texture;
        return true;
    }
    // The texture was drawn in the last frame that was drawn.
    virtual bool drawnInLastFrame(const Texture& texture) const {
        (void)texture;
        return true;
    }
    // Makes the pixels of a texture that went again now (from a picture decoded ahead when there
    // is one). False when they cannot come back.
    virtual bool restoreTexture(const Texture& texture) {
        (void)texture;
        return true;
    }

    // Decoding ahead. The picture files to have ready (absolute paths, most wanted first) are
    // decoded off the game's thread where the platform has threads, so that making their
    // textures later (loadTexture, or a texture's pixels coming back) costs no decoding; any
    // other picture decoded ahead is let go. False when this renderer cannot decode ahead.
    virtual bool planAhead(const std::vector<std::string>& absolutePaths) {
        (void)absolutePaths;
        return false;
    }
    enum class Ahead { NotWanted, Waiting, Decoded }; // queued or being decoded: Waiting
    virtual Ahead aheadState(const std::string& absolutePath) const {
        (void)absolutePath;
        return Ahead::NotWanted;
    }

    // A new surface of width x height pixels: the game's view is the largest rectangle of its
    // shape inside it, centred, with bars beside or above (as a window shows it). A window keeps
    // the size its window has.
    virtual void setSurfaceSize(int width, int height) {
        (void)width;
        (void)height;
    }
};

} // namespace eng
