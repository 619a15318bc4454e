#pragma once
// Picture files decoded ahead on a thread of its own, in the order they are wanted, each handed
// over once to the game's thread, which makes the texture (a renderer's textures belong to its
// thread). Where the platform has no threads (a page) nothing is decoded ahead. Private to
// engine/platform/.

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace eng {

class PictureDecoder {
public:
    PictureDecoder();
    ~PictureDecoder(); // stops the thread; what was decoded and not taken is freed
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    static bool hasThreads();

    // The files (absolute paths) wanted ahead, most wanted first; any other queued or decoded
    // picture is let go (one being decoded is let go when it is done).
    void want(const std::vector<std::string>& paths);
    // The decoded picture of `path`, handed over (the caller frees it): when it is being decoded,
    // once it is done. Null when it was not wanted ahead or did not decode; a file still waiting
    // its turn leaves the queue (the caller decodes it at once).
    SDL_Surface* take(const std::string& path);
    bool         isDecoded(const std::string& path) const;
    bool         isWanted(const std::string& path) const; // queued, being decoded or decoded

private:
    void run();

    mutable std::mutex                  m_lock; // guards everything below but the thread
    std::condition_variable             m_changed;
    std::deque<std::string>             m_aQueue;                // wanted, not yet begun
    std::string                         m_sDecoding;             // being decoded now; empty when none
    bool                                m_bKeepDecoding = false; // m_sDecoding is still wanted
    std::map<std::string, SDL_Surface*> m_aDecoded;              // owned until taken
    bool                                m_bStop = false;
    std::thread                         m_thread; // last: starts once the rest is there
};

} // namespace eng
