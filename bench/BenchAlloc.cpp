// Every global operator new of a benchmark program goes through here; counted only while asked.
#include <cstdlib>
#include <new>

#include "bench/BenchSupport.h"

namespace {
// Replaces the global allocation operators with malloc and free, so a benchmark can zero the
// count, switch counting on around its loop and read the total. Both atomics are
// constant-initialised, hence ready for allocations made by static constructors elsewhere.
std::atomic<bool>    s_bCounting{false};
std::atomic<int64_t> s_nAllocations{0};

void* allocate(size_t size) {
    if (s_bCounting.load(std::memory_order_relaxed)) {
        s_nAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would look like exhaustion here, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

std::atomic<bool>& bench::counting() {
    return s_bCounting;
}
std::atomic<int64_t>& bench::allocations() {
    return s_nAllocations;
}

void* operator new(size_t size) {
    return allocate(size);
}
void* operator new[](size_t size) {
    return allocate(size);
}
// Reports failure as null; allocate() would throw, which ends the program inside noexcept.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// free needs no size, so the sized forms ignore it.
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
