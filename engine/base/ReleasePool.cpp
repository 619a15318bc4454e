#include "engine/base/Object.h"

#include <algorithm>

namespace eng {

ReleasePool& ReleasePool::shared() {
    // Never destroyed: objects released at process exit may still reach the pool.
    static ReleasePool* s_pPool = new ReleasePool();
    return *s_pPool;
}

void ReleasePool::add(Object* object) {
    m_aObjects.push_back(object);
}

void ReleasePool::drain() {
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
