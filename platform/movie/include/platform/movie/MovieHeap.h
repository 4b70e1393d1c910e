#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Memory of the movies: one global heap counts every byte the movie layer's script states hold, and each view
// draws from a child heap of its own with a cap, so one movie cannot take the process's memory.
class MovieHeap
{
public:
    static constexpr size_t kDefaultViewLimit = 32u << 20;

    // The process's global heap, created on first use.
    static MovieHeap& Global();

    // A child heap of the global one with the given cap (0: no cap of its own).
    explicit MovieHeap(size_t limit = kDefaultViewLimit, MovieHeap* parent = &Global());
    ~MovieHeap();
    MovieHeap(const MovieHeap&) = delete;
    MovieHeap& operator=(const MovieHeap&) = delete;

    // A script state's allocator: resizes a block of this heap; null (a refusal) when growing it would pass
    // the cap.
    static void* Allocate(void* heap, void* block, size_t oldSize, size_t newSize);

    // The cap holds only while enforced: a view enforces it while its script runs, so that the program's own
    // pushes into the state (values it hands the movie) never fail halfway.
    void SetLimitEnforced(bool enforced) { m_enforced = enforced; }

    size_t GetUsed() const { return m_used.load(); }
    // The most this heap has held at once.
    size_t GetFootprint() const { return m_peak.load(); }

private:
    void Account(size_t oldSize, size_t newSize);

    MovieHeap* m_parent;
    size_t m_limit;
    bool m_enforced = true;
    std::atomic<size_t> m_used{0};
    std::atomic<size_t> m_peak{0};
};
