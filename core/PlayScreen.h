#pragma once
// The running play screen as the shared state and the Java part's callbacks reach it from below:
// the play screen registers itself here while it runs (from its enter step to its leave step), so
// neither Global::refreshScene nor the bridge knows the play screen's class.

#include <functional>

namespace eng {
class Node;
} // namespace eng

struct PlayScreenInterface {
    const eng::Node*      layer = nullptr; // its layer, which a room scene holds under PLAY_LAYER_TAG
    std::function<void()> scheduleRefresh; // its points and badge refresh, once, 0.1 s from now

    // The play screen's dialog flag, GameLayer::m_ShowDialog: 1 while the animal list covers it
    // (touches, its buttons and the back key do nothing then). It lives here because the Java
    // part's scene update clears it whether a play screen runs or not.
    static int m_ShowDialog;
};

// One play screen runs at a time: a new registration replaces the last.
void RegisterPlayScreen(PlayScreenInterface screen);
// Forgets the play screen of `layer`, if it is the one registered.
void UnregisterPlayScreen(const eng::Node* layer);
// The registered play screen if `node` is its layer, else null.
const PlayScreenInterface* PlayScreenOf(const eng::Node* node);
