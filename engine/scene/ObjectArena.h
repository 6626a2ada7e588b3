#pragma once
// Where scene objects, components and behaviour-tree nodes live.
//
// Every frame walks thousands of agents, each made of a few dozen small objects. From the general
// heap those land wherever a hole is free (after a scene is torn down and built again, all over
// it), and every agent costs a cache miss per object per frame. This pool hands out memory in
// creation order from large blocks, so what one agent is made of stays side by side. Freed memory
// is reused per size; when nothing is left alive at all, the blocks go back and the next scene
// starts dense again.
//
// Classes opt in with ENGINE_ARENA_ALLOCATED inside their declaration. Builds with AddressSanitizer
// take everything from the general heap, so that the sanitizer still sees each object.
#include <cstddef>
#include <new>

namespace engine::arena {

void* Allocate(std::size_t bytes);
void Free(void* p, std::size_t bytes) noexcept;
// The same for objects that start on a cache line of their own (their first 64 bytes are what
// the frame loop reads and asks for ahead).
void* AllocateLine(std::size_t bytes);
void FreeLine(void* p, std::size_t bytes) noexcept;
// Whether the pool is in use (not under AddressSanitizer); the objects alive in it, and the bytes
// of the blocks it holds (for tests and tools).
bool Pooling();
std::size_t LiveObjects();
std::size_t ReservedBytes();

}  // namespace engine::arena

// Class-level allocation through the pool (ENGINE_ARENA_ALLOCATED_LINE: starting on a cache line).
// Over-aligned types keep the general heap.
#define ENGINE_ARENA_ALLOCATED                                                                         \
  static void* operator new(std::size_t n) { return ::engine::arena::Allocate(n); }                    \
  static void operator delete(void* p, std::size_t n) noexcept { ::engine::arena::Free(p, n); }       \
  static void* operator new(std::size_t n, std::align_val_t a) { return ::operator new(n, a); }       \
  static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

#define ENGINE_ARENA_ALLOCATED_LINE                                                                    \
  static void* operator new(std::size_t n) { return ::engine::arena::AllocateLine(n); }                \
  static void operator delete(void* p, std::size_t n) noexcept { ::engine::arena::FreeLine(p, n); }   \
  static void* operator new(std::size_t n, std::align_val_t a) { return ::operator new(n, a); }       \
  static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }
