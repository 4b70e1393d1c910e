#include "kyngame/KYNObjectArena.h"

#include "platform/engine/NiMemPool.h"

#include <new>

namespace
{
constexpr std::size_t kLine = 64;
// Blocks from a line up are made in whole lines and start on one, so that what a frame's run reads at the
// start of an object or a component lies in one line (a component packed at 16 bytes crossed into a second
// line three times in four). Blocks of more than this many bytes are large (objects), laid out apart from
// the components.
constexpr std::size_t kLargestComponent = 192;
constexpr std::size_t kLargestList = 48;

// The small blocks (lists), the components and the large ones (objects) are laid out apart, each kind in the
// order made, in pools of the engine's kind (never taken down: objects may still be freed while the process
// ends): a frame's run then reads the lists and the components of consecutive objects from consecutive lines,
// and each object's first line.
NiMemPool& Lists()
{
    static NiMemPool& s_kPool = NiMemPool::Lasting(16, kLargestList, 16);
    return s_kPool;
}

NiMemPool& Components()
{
    static NiMemPool& s_kPool = NiMemPool::Lasting(kLine, kLargestComponent, kLine);
    return s_kPool;
}

NiMemPool& Objects()
{
    static NiMemPool& s_kPool = NiMemPool::Lasting(kLine, KYNObjectArena::kMaxBlockBytes, kLine);
    return s_kPool;
}

NiMemPool& PoolOf(std::size_t bytes)
{
    return bytes <= kLargestList ? Lists() : bytes <= kLargestComponent ? Components() : Objects();
}
} // namespace

namespace KYNObjectArena
{
void* Allocate(std::size_t bytes)
{
    return bytes > kMaxBlockBytes ? ::operator new(bytes) : PoolOf(bytes).Allocate(bytes);
}

void Free(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
    {
        return;
    }
    if (bytes > kMaxBlockBytes)
    {
        ::operator delete(block);
        return;
    }
    PoolOf(bytes).Free(block, bytes);
}

bool Contains(const void* block) noexcept
{
    return Lists().Contains(block) || Components().Contains(block) || Objects().Contains(block);
}
} // namespace KYNObjectArena
