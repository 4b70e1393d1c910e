#pragma once

#include "platform/engine/NiAVObject.h"

// The walks over many roots read, for each root, a node and then the render record it points to: with
// thousands of roots each is a miss of the cache. A walk asks for the node of a root a few places ahead and
// for the record of a nearer one, so that the misses of several roots overlap instead of following one
// another. Nothing is read through a prefetch; a wrong guess costs only the request.
namespace NodePrefetch
{
constexpr size_t kNodeAhead = 4;
constexpr size_t kRecordAhead = 2;

// The node's hidden flag, bound and render record, which lie within these two lines.
inline void Node(const NiAVObject* pkNode)
{
    if (pkNode)
    {
        const char* pcBound = reinterpret_cast<const char*>(&pkNode->GetWorldBound());
        __builtin_prefetch(pcBound);
        __builtin_prefetch(pcBound + 64);
    }
}

// The node's render record; the node itself should be in the cache by now.
inline void Record(const NiAVObject* pkNode)
{
    if (pkNode)
    {
        __builtin_prefetch(pkNode->GetRenderRecord());
    }
}
} // namespace NodePrefetch
