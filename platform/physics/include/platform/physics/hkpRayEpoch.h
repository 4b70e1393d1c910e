#pragma once

#include <atomic>
#include <cstdint>

// A count of the changes, in any world of the process, that may change what a ray meets: a body added,
// removed, fixed, loosened or moved (in a step or by hand), a world's filter set, a world made or gone. With
// the in-place edits (hkpQueryEdits) it lets a memo of a ray's answer, found good by its world at a count,
// be trusted while the count stands without asking the world again.
class hkpRayEpoch
{
public:
    static uint64_t count() { return s_count.load(std::memory_order_relaxed); }
    static void note() { s_count.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> s_count{1};
};
