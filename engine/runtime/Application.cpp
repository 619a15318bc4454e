/*
 * Keeps one process-wide pointer to the live application, set by the constructor and cleared only
 * by the object it points to.
 */
#include "engine/runtime/Application.h"

#include <cassert>

namespace eng {

Application* Application::s_pShared = nullptr;

Application::Application() {
    assert(!s_pShared && "only one Application may exist");
    s_pShared = this;
}

Application::~Application() {
    if (s_pShared == this) {
        s_pShared = nullptr;
    }
}

Application* Application::shared() {
    return s_pShared;
}

} // namespace eng
