#include "engine/base/Object.h"

#include <cassert>

namespace eng {

Object::~Object() {
    // A count above 0 here means someone deleted an object that others still hold.
    assert((m_nReferences == 0 || m_nReferences == 1) && "deleted an object that is still retained");
}

Object* Object::autorelease() {
    ReleasePool::shared().add(this);
    return this;
}

} // namespace eng
