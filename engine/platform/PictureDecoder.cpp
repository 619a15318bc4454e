/*
 * Decodes wanted picture files on one background thread, so that a caller can collect finished
 * surfaces. want() replaces the queue, run() works through it from the front and take() hands a
 * surface over, all sharing their state under m_lock. run() releases that lock while it decodes,
 * and m_sDecoding tells the others which path is busy. One condition variable carries both
 * signals: work or stop for the thread, a finished decode for take().
 */
#include "engine/platform/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <set>

#include "engine/base/Log.h"

namespace eng {

bool PictureDecoder::hasThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

PictureDecoder::PictureDecoder() {
    if (hasThreads()) {
        m_thread = std::thread([this] { run(); });
    }
}

PictureDecoder::~PictureDecoder() {
    {
        // Set under the lock, so the thread cannot miss it between testing its condition and going
        // to sleep. A decode already begun is not interrupted: join() waits for it.
        const std::lock_guard<std::mutex> lock(m_lock);
        m_bStop = true;
        m_aQueue.clear();
    }
    m_changed.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (auto& [path, surface] : m_aDecoded) {
        (void)path;
        SDL_FreeSurface(surface);
    }
}

void PictureDecoder::want(const std::vector<std::string>& paths) {
    if (!hasThreads()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        const std::set<std::string>       wanted(paths.begin(), paths.end());
        for (auto it = m_aDecoded.begin(); it != m_aDecoded.end();) {
            if (wanted.count(it->first)) {
                ++it;
            } else {
                SDL_FreeSurface(it->second);
                it = m_aDecoded.erase(it);
            }
        }
        // Decides only whether run() stores or frees the result; a later call that wants the path
        // again before the decode ends turns it back on.
        m_bKeepDecoding = !m_sDecoding.empty() && wanted.count(m_sDecoding);
        m_aQueue.clear();
        std::set<std::string> queued;
        for (const std::string& path : paths) {
            // With b decoded and c being decoded, a list of a, b, c, a queues a once and nothing
            // else.
            if (!m_aDecoded.count(path) && path != m_sDecoding && queued.insert(path).second) {
                m_aQueue.push_back(path);
            }
        }
    }
    m_changed.notify_all();
}

SDL_Surface* PictureDecoder::take(const std::string& path) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (auto queued = std::find(m_aQueue.begin(), m_aQueue.end(), path); queued != m_aQueue.end()) {
        // Taken off so the thread does not decode it a second time beside the caller.
        m_aQueue.erase(queued);
        return nullptr;
    }
    if (m_sDecoding == path) {
        m_bKeepDecoding = true; // wanted now, at once
        // Waiting releases m_lock, which run() needs to finish. It stores the surface and clears
        // m_sDecoding under one lock, so the lookup below sees the result.
        m_changed.wait(lock, [&] { return m_sDecoding != path; });
    }
    auto it = m_aDecoded.find(path);
    if (it == m_aDecoded.end()) {
        return nullptr;
    }
    SDL_Surface* surface = it->second;
    m_aDecoded.erase(it);
    return surface;
}

bool PictureDecoder::isDecoded(const std::string& path) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_aDecoded.count(path) != 0;
}

bool PictureDecoder::isWanted(const std::string& path) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_aDecoded.count(path) || (m_sDecoding == path && m_bKeepDecoding) ||
           std::find(m_aQueue.begin(), m_aQueue.end(), path) != m_aQueue.end();
}

void PictureDecoder::run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_bStop || !m_aQueue.empty(); });
        if (m_bStop) {
            SDL_TLSCleanup(); // SDL's error text of this thread: SDL frees it only for threads of its own
            return;
        }
        const std::string path = m_aQueue.front();
        m_aQueue.pop_front();
        m_sDecoding = path;
        m_bKeepDecoding = true;
        lock.unlock();
        SDL_Surface* surface = IMG_Load(path.c_str());
        if (!surface) {
            // The game's thread decodes it again when it is asked for, and says why then.
            ENG_LOGD("PictureDecoder", "\"%s\" did not decode ahead: %s", path.c_str(), IMG_GetError());
        }
        lock.lock();
        // Tested only after relocking: want() or the destructor may have dropped this picture
        // during the decode.
        if (surface && m_bKeepDecoding && !m_bStop) {
            m_aDecoded[path] = surface;
        } else if (surface) {
            SDL_FreeSurface(surface);
        }
        m_sDecoding.clear();
        m_bKeepDecoding = false;
        m_changed.notify_all();
    }
}

} // namespace eng
