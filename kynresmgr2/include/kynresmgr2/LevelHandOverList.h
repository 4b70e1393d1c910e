#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class KYNInterfaceTable;

// The level messages the zone, scene and terrain readers make on the loading thread, waiting in order for the
// main thread: each step sends its messages (and makes what only the main thread may make) when the resource
// manager's Run hands them over. A reader pushes all of one file's steps at once, so that no other file's
// steps come between them.
class LevelHandOverList
{
public:
    using Step = std::function<void(KYNInterfaceTable& table)>;

    // Loading thread.
    void Push(std::vector<Step> steps);
    // Main thread: runs every step waiting now, in order; the number run. Steps a step pushes wait for the
    // next call.
    size_t HandOver(KYNInterfaceTable& table);
    size_t GetCount() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::deque<Step> m_steps;
};
