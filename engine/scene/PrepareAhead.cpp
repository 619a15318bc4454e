/*
 * Keeps three lists of things to get ready before they are needed (text samples, sprite sheets and
 * named work) and does one item per call of next(). Texts go first, then sheets, then work, each
 * list in the order it was filled. Finished items stay listed behind a done count, so adding one
 * again has no effect until clear() empties the lists.
 */
#include "engine/scene/PrepareAhead.h"

#include <algorithm>

#include "engine/platform/FileSystem.h"
#include "engine/platform/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

void PrepareAhead::addText(const TextStyle& style, const std::string& sample) {
    for (const Text& text : m_aTexts) {
        // Colour is not compared: the same sample in a second colour counts as already listed.
        if (text.style.fontFile == style.fontFile && text.style.fontSize == style.fontSize &&
            text.sample == sample) {
            return; // once is enough
        }
    }
    m_aTexts.push_back({style, sample});
}

void PrepareAhead::addSheet(const std::string& plistFile) {
    if (std::find(m_aSheets.begin(), m_aSheets.end(), plistFile) == m_aSheets.end()) {
        m_aSheets.push_back(plistFile);
    }
}

void PrepareAhead::addWork(const std::string& name, std::function<void()> work) {
    for (const auto& [listed, unused] : m_aWork) {
        if (listed == name) {
            return;
        }
    }
    m_aWork.emplace_back(name, std::move(work));
}

void PrepareAhead::clear() {
    m_aTexts.clear();
    m_aSheets.clear();
    m_aWork.clear();
    // The counts index into the lists, so they must return to zero together with them.
    m_nTextsDone = m_nSheetsDone = m_nWorkDone = 0;
}

bool PrepareAhead::next() {
    Renderer* renderer = Director::shared().renderer();
    // False can mean nothing left, no renderer yet or a file not there yet. In the last case the
    // item keeps its place and holds back everything after it.
    if (waiting() == 0 || !renderer) {
        return false;
    }
    if (m_nTextsDone < m_aTexts.size()) {
        const Text& text = m_aTexts[m_nTextsDone];
        if (!FileSystem::shared().exists(text.style.fontFile)) {
            return false; // its stage is still on its way
        }
        // Measured and drawn once, as a label does: the font at each size it is drawn in opens
        // and keeps these glyphs.
        Size size;
        if (renderer->measureText(text.sample, text.style, size)) {
            if (Texture* drawn = renderer->renderText(text.sample, text.style)) {
                // renderText hands over one reference, and the picture itself is not wanted here.
                drawn->release();
            }
        }
        // Counted even when measuring or drawing failed, so a font that does not open cannot block
        // the queue.
        ++m_nTextsDone;
        return true;
    }
    if (m_nSheetsDone < m_aSheets.size()) {
        const std::string& sheet = m_aSheets[m_nSheetsDone];
        if (!FileSystem::shared().exists(sheet)) {
            return false; // its stage is still on its way
        }
        SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
        ++m_nSheetsDone;
        return true;
    }
    // The count moves on before the work runs, so a nested next() would not start the same item
    // again.
    m_aWork[m_nWorkDone++].second();
    return true;
}

} // namespace eng
