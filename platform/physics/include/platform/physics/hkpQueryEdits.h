#pragma once

#include <atomic>
#include <cstdint>

// A count of the edits made in place that may change what a query meets without any world hearing of them: a
// world object's collision info or user data, a shape's user data, a collection child's collision info, a
// filter's rules, a height field's samples. A filter whose answers rest on anything else (what a user-data
// word points at, say) notes its own changes here. A memo of a query's answer keeps the count it was found at
// and is not trusted past it.
class hkpQueryEdits
{
public:
    static uint64_t count() { return s_count.load(std::memory_order_relaxed); }
    static void note() { s_count.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> s_count{0};
};
