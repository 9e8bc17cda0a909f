/*
 * Replaces the global new and delete operators so that each request for memory raises one
 * process-wide counter. The throwing and nothrow forms share the two Try helpers, which count and
 * then allocate; the throwing ones add only the bad_alloc. All memory comes from the C heap, so
 * each delete form can hand its pointer to free.
 */
#include "bench/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Relaxed order is enough: the count must not lose increments between threads, but it orders no
// other memory.
std::atomic<uint64_t> allocations{0};

void* TryAllocate(std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which Allocate would take for a failure, so a request for 0 bytes
    // asks for 1.
    return std::malloc(size ? size : 1);
}

void* TryAllocateAligned(std::size_t size, std::align_val_t align) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc may require: 20 bytes at
    // alignment 16 give (20 + 15) / 16 * 16 = 32.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

void* Allocate(std::size_t size) {
    // The count was raised before the attempt, so a request that ends in bad_alloc is counted too.
    if (void* p = TryAllocate(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (void* p = TryAllocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
// The nothrow forms (std::stable_sort's buffer, for one) must come from the same heap as the
// deletes below, and they count too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // A failure comes back as null; nothing may be thrown from here.
    return TryAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return TryAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return TryAllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return TryAllocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// free also takes memory from aligned_alloc, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace skewer::bench {
uint64_t AllocCount() {
    // Callers subtract two readings; allocations other threads make in between are in the
    // difference.
    return allocations.load(std::memory_order_relaxed);
}
}  // namespace skewer::bench
