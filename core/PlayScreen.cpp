/*
 * Keeps the one registration in a function-local static, replaced whole on registering and reset
 * to an empty one on unregistering.
 */
#include "core/PlayScreen.h"

#include <utility>

int PlayScreenInterface::m_ShowDialog = 0;

namespace {

PlayScreenInterface& Registered() {
    static PlayScreenInterface s_screen;
    return s_screen;
}

} // namespace

void RegisterPlayScreen(PlayScreenInterface screen) {
    Registered() = std::move(screen);
}

void UnregisterPlayScreen(const eng::Node* layer) {
    if (Registered().layer == layer) Registered() = {};
}

const PlayScreenInterface* PlayScreenOf(const eng::Node* node) {
    const PlayScreenInterface& screen = Registered();
    // Without the null test, a null node would equal the null layer of an empty registration.
    return node && node == screen.layer && screen.scheduleRefresh ? &screen : nullptr;
}
