#pragma once
// Ownership in the engine, documented once here.
//
// Every engine object that lives in the scene graph derives from Object and carries an
// intrusive reference count. A new object starts with a count of 1. `create()` functions
// hand that first reference to the release pool (`autorelease()`), which the main loop drains
// at the end of every frame: an object nobody retained by then is destroyed. A parent retains
// its children, an action runner retains its actions, a cache retains what it caches.
// Everything else holds plain, non-owning pointers and says so in its comment.

#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace eng {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Inline: every frame retains and releases each timer's target and each running action.
    void retain() {
        assert(m_nReferences > 0 && "retain() on a destroyed object");
        ++m_nReferences;
    }
    void release() { // destroys the object when the count reaches 0
        assert(m_nReferences > 0 && "release() without a matching retain()");
        if (--m_nReferences == 0) {
            delete this;
        }
    }
    Object* autorelease(); // hands one reference to the release pool
    int     referenceCount() const { return m_nReferences; }

protected:
    Object() = default;

private:
    int m_nReferences = 1;
};

// Objects waiting for the end of the frame. Drained by the director after every frame.
class ReleasePool {
public:
    // Never destroyed: objects released at process exit may still reach the pool. Inline: the
    // director drains it every frame.
    static ReleasePool& shared() {
        static ReleasePool* s_pPool = new ReleasePool();
        return *s_pPool;
    }

    void add(Object* object) { m_aObjects.push_back(object); }
    // Releases every pooled reference, in the order added. Most frames pool nothing.
    void drain() {
        if (!m_aObjects.empty()) {
            drainAll();
        }
    }
    bool   contains(const Object* object) const;
    size_t size() const { return m_aObjects.size(); }

private:
    void drainAll();

    std::vector<Object*> m_aObjects;
    std::vector<Object*> m_aDraining; // reused so a drain allocates nothing once warm
};

// Allocates T with its storage cleared to zero bytes before the constructor runs, so members
// the constructor does not touch start as 0, false or null. Delete as usual.
template <class T, class... Args> T* newZeroed(Args&&... args) {
    void* storage = ::operator new(sizeof(T));
    std::memset(storage, 0, sizeof(T));
    return new (storage) T(static_cast<Args&&>(args)...);
}

// The common factory: zero-filled allocation, init(), then autorelease; null when init fails.
template <class T> T* createZeroed() {
    T* object = newZeroed<T>();
    if (!object->init()) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace eng
