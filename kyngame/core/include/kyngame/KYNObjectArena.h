#pragma once

#include <cstddef>
#include <new>

// Where game objects and their components live. A frame's run reads every object and its components, so
// they are laid out together in the order they were made, in large blocks (huge pages where the system
// gives them) rather than spread through the heap between strings and tables: the walk then streams
// through memory and stays within few page-table entries. A freed block is kept for the next one of its
// size. The blocks are carved by pools of the engine's kind (NiMemPool), one for each of the three kinds. Safe
// to use from any thread. Under the address and thread sanitizers every block comes from the ordinary heap,
// so that the sanitizers still see each one.
namespace KYNObjectArena
{
// The largest block kept in the arena; larger ones come from the ordinary heap.
inline constexpr std::size_t kMaxBlockBytes = 4096;

void* Allocate(std::size_t bytes);
// `bytes` is the size the block was allocated with.
void Free(void* block, std::size_t bytes) noexcept;
// Whether the block lies in one of the arena's large blocks (false for every block under the sanitizers).
bool Contains(const void* block) noexcept;

// A standard allocator over the arena, for the lists a frame's run reads beside the objects.
template <typename T>
struct Allocator
{
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count) { return static_cast<T*>(Allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { Free(block, count * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const noexcept
    {
        return true;
    }
};
} // namespace KYNObjectArena

// Gives a class (and every class derived from it) its storage from the arena. The class needs a virtual
// destructor, so that deletion through a base pointer passes the size of the object made. A class aligned
// beyond 16 bytes keeps the ordinary heap's aligned blocks.
#define KYN_OBJECT_ARENA_STORAGE                                                                              \
    static void* operator new(std::size_t bytes) { return KYNObjectArena::Allocate(bytes); }                   \
    static void operator delete(void* block, std::size_t bytes) noexcept { KYNObjectArena::Free(block, bytes); } \
    static void* operator new(std::size_t bytes, std::align_val_t align) { return ::operator new(bytes, align); } \
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept                     \
    {                                                                                                          \
        ::operator delete(block, align);                                                                       \
    }
