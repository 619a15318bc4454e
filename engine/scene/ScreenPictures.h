#pragma once
// The pictures each screen shows and the screens one step away from it: what a platform with the
// means decodes ahead of a screen, and what it lets go when no screen near the showing one uses it.
//
// The game names its screens, lists for each the picture files it shows (root-relative, as the
// texture cache names them; a sprite sheet by its .plist, which stands for its texture) and the
// screens a player can reach from it in one step (a popup is a screen too), and says which screen
// a scene is. Then, each time a scene takes over:
//   - `showing()` is its screen, and a listener (a page fetching files in stages) hears of it and
//     of the pictures near it (picturesNear: its own first, then those one step away);
//   - with planning on (a window: it has threads), the pictures near it that have no pixels are
//     decoded ahead on a thread, in that order, and their textures made on the game's thread
//     between frames, a slice at a time; every other picture's pixels go. A picture drawn after all
//     comes back from its file at once (the same pixels, one slow frame).
// Low memory (Director::lowMemory) keeps the pictures the last frame drew and those of the showing
// screen, and forgets what was decoded ahead. Without planning (headless runs, tests, a page, which
// decodes every picture before its first frame) pictures load as the screens ask for them.
//
// Everything here belongs to the game's thread.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class Scene;
class Texture;

class ScreenPictures {
public:
    static ScreenPictures& shared() {
        static ScreenPictures* s_pShared = new ScreenPictures();
        return *s_pShared;
    }

    // The table: a screen's pictures and the screens one step away. Defining a screen again
    // replaces it.
    void define(const std::string& screen, std::vector<std::string> pictures, std::vector<std::string> next);
    // Which screen a scene is; "" for none of them (nothing is planned for it).
    void setClassifier(std::function<std::string(const Scene&)> classify) {
        m_classify = std::move(classify);
    }
    // Hears each screen that takes over and the pictures near it, in order.
    using Listener = std::function<void(const std::string& screen, const std::vector<std::string>& near)>;
    void setListener(Listener listener) { m_listener = std::move(listener); }
    void clear(); // the table, the classifier, the listener and planning (tests)

    // A screen's own pictures, each sheet as its texture's file; empty for an unknown screen.
    std::vector<std::string> picturesOf(const std::string& screen) const;
    // Its own pictures, then those of the screens one step away, each once.
    std::vector<std::string> picturesNear(const std::string& screen) const;
    const std::string&       showing() const { return m_sShowing; }

    // Decoding ahead and letting go. False (and off) when the renderer cannot decode ahead.
    bool setPlanning(bool on);
    bool isPlanning() const { return m_bPlanning; }

    // The director's calls.
    void   sceneEntered(const Scene& scene); // a scene has taken over
    void   betweenFrames();                  // after a frame was drawn: a slice of textures made ahead
    size_t lowMemory();                      // pixels released

    // Pixels made between two frames, at most, unless one picture alone is larger: about 2 MB, a
    // millisecond or two where the CPU draws.
    static constexpr long MAX_PIXELS_BETWEEN_FRAMES() { return 500'000; }

private:
    ScreenPictures() = default;
    std::string textureOfSheet(const std::string& sheet) const; // "" when it does not read
    void        letGo(const std::vector<std::string>& kept);    // pixels of other cached pictures go

    struct Screen {
        std::vector<std::string> pictures;
        std::vector<std::string> next;
    };
    std::map<std::string, Screen>              m_aScreens;
    mutable std::map<std::string, std::string> m_aSheetTextures; // sheet -> its texture's file
    std::function<std::string(const Scene&)>   m_classify;
    Listener                                   m_listener;
    std::string                                m_sShowing;
    bool                                       m_bPlanning = false;
    std::vector<std::string> m_aAhead; // pictures whose textures are still to make, in order
};

} // namespace eng
