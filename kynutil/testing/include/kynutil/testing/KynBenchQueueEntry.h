#pragma once

#include <cstdint>
#include <memory>

// One posted message in the plain std::priority_queue that the interface queue's benchmarks measure against:
// larger priorities first, then the posting order.
template <typename Message> struct KynBenchQueueEntry
{
    float priority;
    uint64_t sequence;
    std::unique_ptr<Message> message;
    bool operator<(const KynBenchQueueEntry& other) const
    {
        return priority != other.priority ? priority < other.priority : sequence > other.sequence;
    }
};
