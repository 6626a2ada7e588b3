#include "engine/scene/ObjectArena.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ARENA_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ARENA_OFF 1
#endif
#endif

namespace engine::arena {

namespace {

constexpr std::size_t kGrain = 16;      // every size rounds up to this (and stays 16-aligned)
constexpr std::size_t kLine = 64;       // line-aligned objects round up to this
constexpr std::size_t kLargest = 4096;  // larger objects come from the general heap
// One huge page: a crowd's objects fill tens of megabytes, and every frame visits all of them. On
// small pages that is a page-table walk for nearly every agent; on huge pages (where the system
// offers them on request) the whole crowd stays within reach of the address cache.
constexpr std::size_t kBlockBytes = 2 << 20;

void* NewBlock() {
  void* p = nullptr;
  if (posix_memalign(&p, kBlockBytes, kBlockBytes) != 0 || !p) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  madvise(p, kBlockBytes, MADV_HUGEPAGE);  // a hint: without huge pages the block works the same
#endif
  return p;
}

struct FreeChunk {
  FreeChunk* next;
};

struct Pool {
  std::mutex mutex;  // the frame loop is single-threaded; loaders and tests may not be
  std::vector<void*> blocks;
  char* next = nullptr;
  char* end = nullptr;
  // Freed chunks by size, kept apart for the two alignments.
  FreeChunk* free[kLargest / kGrain] = {};
  FreeChunk* freeLine[kLargest / kLine] = {};
  std::size_t live = 0;

  void* Take(std::size_t size, std::size_t align, FreeChunk*& list) {
    std::lock_guard lock(mutex);
    ++live;
    if (FreeChunk* f = list) {
      list = f->next;
      return f;
    }
    auto at = [&] { return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(next) + align - 1) & ~(align - 1)); };
    if (!next || at() + size > end) {
      // The rest of the current block stays unused: it is small next to a block.
      char* block = static_cast<char*>(NewBlock());
      blocks.push_back(block);
      next = block;
      end = block + kBlockBytes;
    }
    char* p = at();
    next = p + size;
    return p;
  }

  void Give(void* p, FreeChunk*& list) {
    std::lock_guard lock(mutex);
    auto* f = static_cast<FreeChunk*>(p);
    f->next = list;
    list = f;
    if (--live == 0) Release();
  }

  // Nothing is alive: the blocks go back, so the next objects start dense again.
  void Release() {
    for (void* b : blocks) std::free(b);
    blocks.clear();
    next = end = nullptr;
    for (auto& f : free) f = nullptr;
    for (auto& f : freeLine) f = nullptr;
  }
};

// Never destroyed: objects may still be freed while the program's statics go away.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

[[maybe_unused]] std::size_t Units(std::size_t bytes, std::size_t unit) { return ((bytes == 0 ? 1 : bytes) + unit - 1) / unit; }

// `line`: the object starts on a cache line of its own.
void* AllocateAligned(std::size_t bytes, bool line) {
#ifdef ENGINE_ARENA_OFF
  (void)line;
  return ::operator new(bytes);
#else
  if (bytes > kLargest) return ::operator new(bytes);
  const std::size_t unit = line ? kLine : kGrain;
  const std::size_t u = Units(bytes, unit);
  Pool& pool = ThePool();
  return pool.Take(u * unit, unit, (line ? pool.freeLine : pool.free)[u - 1]);
#endif
}

void FreeAligned(void* p, std::size_t bytes, bool line) noexcept {
  if (!p) return;
#ifdef ENGINE_ARENA_OFF
  (void)bytes;
  (void)line;
  ::operator delete(p);
#else
  if (bytes > kLargest) {
    ::operator delete(p);
    return;
  }
  const std::size_t unit = line ? kLine : kGrain;
  Pool& pool = ThePool();
  pool.Give(p, (line ? pool.freeLine : pool.free)[Units(bytes, unit) - 1]);
#endif
}
}  // namespace

void* Allocate(std::size_t bytes) { return AllocateAligned(bytes, false); }
void Free(void* p, std::size_t bytes) noexcept { FreeAligned(p, bytes, false); }
void* AllocateLine(std::size_t bytes) { return AllocateAligned(bytes, true); }
void FreeLine(void* p, std::size_t bytes) noexcept { FreeAligned(p, bytes, true); }

bool Pooling() {
#ifdef ENGINE_ARENA_OFF
  return false;
#else
  return true;
#endif
}

std::size_t LiveObjects() {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  return pool.live;
}

std::size_t ReservedBytes() {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  return pool.blocks.size() * kBlockBytes;
}

}  // namespace engine::arena
