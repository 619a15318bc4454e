#include "engine/base/Object.h"

#include <algorithm>

namespace eng {

void ReleasePool::drainAll() {
    // Destructors may autorelease new objects; those wait in m_aObjects for the next round,
    // which runs at once so the pool is empty when drain returns.
    while (!m_aObjects.empty()) {
        m_aDraining.swap(m_aObjects);
        for (Object* object : m_aDraining) {
            object->release();
        }
        m_aDraining.clear();
    }
}

bool ReleasePool::contains(const Object* object) const {
    return std::find(m_aObjects.begin(), m_aObjects.end(), object) != m_aObjects.end();
}

} // namespace eng
