/*
 * Turns a table of screens into decisions about which pictures hold pixels. A scene that takes
 * over is classified into a screen name; the pictures of that screen and its direct neighbours go
 * to the listener and, with planning on, are kept, while other cached pictures that the last frame
 * did not draw lose their pixels. Near pictures without pixels are queued in m_aAhead, and
 * betweenFrames works that queue off a slice at a time, asking the renderer how far each has
 * decoded. Low memory or turning planning off empties the queue.
 */
#include "engine/scene/ScreenPictures.h"

#include <optional>
#include <set>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/PlistSheet.h"
#include "engine/scene/TextureCache.h"

namespace eng {

namespace {
const char* const TAG = "ScreenPictures";

bool isSheet(const std::string& name) {
    // The length test comes first so that size() - 6 cannot wrap below zero; it also rejects a
    // bare ".plist", while "a.plist" (7 characters) passes.
    return name.size() > 6 && name.compare(name.size() - 6, 6, ".plist") == 0;
}
} // namespace

// [table] ------------------------------------------------------------------------------------

void ScreenPictures::define(const std::string& screen, std::vector<std::string> pictures,
                            std::vector<std::string> next) {
    m_aScreens[screen] = Screen{std::move(pictures), std::move(next)};
}

void ScreenPictures::clear() {
    setPlanning(false);
    m_aScreens.clear();
    m_aSheetTextures.clear();
    m_classify = nullptr;
    m_listener = nullptr;
    m_sShowing.clear();
}

std::string ScreenPictures::textureOfSheet(const std::string& sheet) const {
    // An empty value is a remembered failure, so a bad sheet is logged once and gives no picture
    // until clear() forgets it.
    auto known = m_aSheetTextures.find(sheet);
    if (known != m_aSheetTextures.end()) {
        return known->second;
    }
    // As the frame cache finds it.
    std::string                      texture;
    const std::optional<std::string> text = FileSystem::shared().readText(sheet);
    PlistSheet                       read;
    std::string                      why;
    if (!text) {
        ENG_LOGW(TAG, "sheet \"%s\" not found", sheet.c_str());
    } else if (!ReadPlistSheet(*text, sheet, read, why)) {
        ENG_LOGW(TAG, "sheet \"%s\"%s", sheet.c_str(), why.c_str());
    } else {
        texture = SheetTexturePath(sheet, read);
    }
    m_aSheetTextures[sheet] = texture; // asked once, even when it does not read
    return texture;
}

std::vector<std::string> ScreenPictures::picturesOf(const std::string& screen) const {
    std::vector<std::string> pictures;
    auto                     it = m_aScreens.find(screen);
    if (it == m_aScreens.end()) {
        return pictures;
    }
    for (const std::string& name : it->second.pictures) {
        const std::string picture = isSheet(name) ? textureOfSheet(name) : name;
        if (!picture.empty()) {
            pictures.push_back(picture);
        }
    }
    return pictures;
}

std::vector<std::string> ScreenPictures::picturesNear(const std::string& screen) const {
    std::vector<std::string> near;
    std::set<std::string>    seen;
    // A repeated picture keeps its earliest place: a, b here and b, c next door give a, b, c. The
    // neighbours' own next lists are not followed.
    auto                     add = [&](const std::string& one) {
        for (const std::string& picture : picturesOf(one)) {
            if (seen.insert(picture).second) {
                near.push_back(picture);
            }
        }
    };
    add(screen);
    if (auto it = m_aScreens.find(screen); it != m_aScreens.end()) {
        for (const std::string& next : it->second.next) {
            add(next);
        }
    }
    return near;
}

// [planning] ---------------------------------------------------------------------------------

bool ScreenPictures::setPlanning(bool on) {
    Renderer* renderer = Director::shared().renderer();
    if (!on || !renderer) {
        if (m_bPlanning && renderer) {
            renderer->planAhead({});
        }
        m_bPlanning = false;
        m_aAhead.clear();
        // Turning off succeeds even without a renderer; turning on without one reports false.
        return !on;
    }
    // The empty list wants nothing decoded; the call is made for its answer, which says whether
    // this renderer can decode ahead.
    m_bPlanning = renderer->planAhead({});
    return m_bPlanning;
}

void ScreenPictures::letGo(const std::vector<std::string>& kept) {
    Renderer* renderer = Director::shared().renderer();
    if (!renderer) {
        return;
    }
    // Only the cache's pictures: a label's text and a caller's own texture stay with their holders.
    TextureCache&                      cache = TextureCache::shared();
    std::unordered_set<const Texture*> keep, pictures;
    for (const std::string& name : kept) {
        if (const Texture* texture = cache.find(name)) {
            keep.insert(texture);
        }
    }
    cache.forEach([&pictures](const std::string&, const Texture& texture) { pictures.insert(&texture); });
    // True means keep: a texture outside the cache, one in the kept list, or one the last frame
    // drew. Textures are matched by address, not by name.
    const size_t released = renderer->releaseTextures([&](const Texture& texture) {
        return !pictures.count(&texture) || keep.count(&texture) || renderer->drawnInLastFrame(texture);
    });
    ENG_LOGD(TAG, "%zu pictures let go", released);
}

void ScreenPictures::sceneEntered(const Scene& scene) {
    m_sShowing = m_classify ? m_classify(scene) : std::string();
    Renderer*  renderer = Director::shared().renderer();
    const bool planned = m_bPlanning && renderer;
    // Nobody to tell and nothing to plan: the sheets near it are not read for nothing.
    if (m_sShowing.empty() || (!m_listener && !planned)) {
        return;
    }
    const std::vector<std::string> near = picturesNear(m_sShowing);
    if (m_listener) {
        m_listener(m_sShowing, near);
    }
    if (!planned) {
        return;
    }
    letGo(near);
    TextureCache&            cache = TextureCache::shared();
    std::vector<std::string> files;
    m_aAhead.clear();
    for (const std::string& picture : near) {
        const Texture* texture = cache.find(picture);
        // Two cases need work: a picture never loaded, and one still cached whose pixels were
        // released. m_aAhead keeps the cache's name, files the full path the renderer is asked by.
        if (!texture || !renderer->isResident(*texture)) {
            m_aAhead.push_back(picture);
            files.push_back(FileSystem::shared().fullPath(picture));
        }
    }
    renderer->planAhead(files);
}

void ScreenPictures::betweenFrames() {
    Renderer* renderer = Director::shared().renderer();
    if (m_aAhead.empty() || !renderer) {
        return;
    }
    TextureCache& cache = TextureCache::shared();
    // The budget is tested before each picture, not after it: with pictures of 400,000 and 300,000
    // pixels both are made in one call, since 400,000 is still under 500,000, and the next one
    // waits.
    long          pixels = 0;
    size_t        done = 0;
    // In the order decoded; the first still decoding holds the rest back for a frame. One large
    // picture may go past the slice alone.
    for (; done < m_aAhead.size() && pixels < MAX_PIXELS_BETWEEN_FRAMES(); ++done) {
        const std::string& picture = m_aAhead[done];
        Texture*           texture = cache.find(picture);
        if (texture && renderer->isResident(*texture)) {
            continue; // a screen asked for it meanwhile
        }
        const Renderer::Ahead state = renderer->aheadState(FileSystem::shared().fullPath(picture));
        if (state == Renderer::Ahead::Waiting) {
            // done stops at this picture, so it stays at the head of the queue and is asked about
            // first next time.
            break;
        }
        if (state == Renderer::Ahead::NotWanted) {
            continue; // did not decode: loaded (and said) when a screen asks for it
        }
        // A cached texture gets its pixels back in place, so sprites holding it need no change; an
        // uncached one is loaded and stored by addImage. If either fails, the picture adds nothing
        // to the budget but still leaves the queue.
        if (texture ? renderer->restoreTexture(*texture) : (texture = cache.addImage(picture)) != nullptr) {
            pixels += long(texture->pixelsWide()) * texture->pixelsHigh();
        }
    }
    m_aAhead.erase(m_aAhead.begin(), m_aAhead.begin() + long(done));
}

size_t ScreenPictures::lowMemory() {
    Renderer* renderer = Director::shared().renderer();
    if (!renderer) {
        return 0;
    }
    // Planning itself stays on; with the queue empty, nothing is made ahead until a later scene
    // change fills it again.
    m_aAhead.clear();
    if (m_bPlanning) {
        renderer->planAhead({});
    }
    std::unordered_set<const Texture*> keep;
    // The screen's own pictures only, without the neighbours that sceneEntered keeps. For an
    // unknown screen the list is empty, and just the last frame's textures are held.
    for (const std::string& name : picturesOf(m_sShowing)) {
        if (const Texture* texture = TextureCache::shared().find(name)) {
            keep.insert(texture);
        }
    }
    return renderer->releaseTextures(
        [&](const Texture& texture) { return keep.count(&texture) || renderer->drawnInLastFrame(texture); });
}

} // namespace eng
