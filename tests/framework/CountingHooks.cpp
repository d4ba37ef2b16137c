// Replaces operator new and delete and interposes pthread_mutex_lock. Kept in
// a unit of its own, so that the compiler never sees a replaced new and delete
// meet in inlined code.
#include "CountingHooks.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstddef>
#include <cstdlib>
#include <new>

// Relaxed increments are enough, because the tests read totals after the work and need no ordering
// of other memory.
std::atomic<long> counted_allocations{0};
std::atomic<long> counted_mutex_locks{0};

namespace {
// A size of 0 is raised to 1, so each new returns its own pointer. An alignment of 0 or up to
// max_align_t goes to malloc; a larger one goes to aligned_alloc, with the size rounded up to a
// multiple of the alignment, so 40 bytes at 64 gives (40 + 63) / 64 * 64 = 64.
void *Allocate(std::size_t size, std::size_t align) {
  counted_allocations.fetch_add(1, std::memory_order_relaxed);
  size = size ? size : 1;
  if (align <= alignof(std::max_align_t))
    return std::malloc(size);
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}
// The throwing forms come through here; the nothrow forms call Allocate directly and may return
// null.
void *AllocateOrThrow(std::size_t size, std::size_t align) {
  if (void *p = Allocate(size, align))
    return p;
  throw std::bad_alloc();
}
} // namespace

// Every form, so that no allocation escapes the count and every delete matches its new.
void *operator new(std::size_t n) { return AllocateOrThrow(n, 0); }
void *operator new[](std::size_t n) { return AllocateOrThrow(n, 0); }
void *operator new(std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, std::size_t(a)); }
void *operator new[](std::size_t n, std::align_val_t a) { return AllocateOrThrow(n, std::size_t(a)); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept { return Allocate(n, 0); }
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept { return Allocate(n, 0); }
void *operator new(std::size_t n, std::align_val_t a, const std::nothrow_t &) noexcept { return Allocate(n, std::size_t(a)); }
void *operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t &) noexcept { return Allocate(n, std::size_t(a)); }
// Every delete uses free, which releases both malloc and aligned_alloc blocks, so any form of new
// pairs with any form of delete.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }

// Counts the lock, then forwards to the next definition of pthread_mutex_lock in lookup order.
// That definition is found once, by dlsym(RTLD_NEXT), when the static is first initialised.
extern "C" int pthread_mutex_lock(pthread_mutex_t *m) {
  counted_mutex_locks.fetch_add(1, std::memory_order_relaxed);
  using Lock = int (*)(pthread_mutex_t *);
  static const Lock real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  return real(m);
}
