#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

class ResMgrRequestResourceMsg;

// The requests waiting for the download thread: those of the zone's key first, in their order, then the
// others nearest to the viewer first (horizontal x, z distance). Guarded by its owner's lock.
class ResMgrDownloadQueue
{
public:
    ResMgrDownloadQueue();
    ~ResMgrDownloadQueue();

    void Push(std::unique_ptr<ResMgrRequestResourceMsg> request);
    // Null when empty.
    std::unique_ptr<ResMgrRequestResourceMsg> Take(float viewerX, float viewerZ);
    // Deletes the requests that match; answers how many went.
    size_t Erase(const std::function<bool(const ResMgrRequestResourceMsg&)>& match);

    bool IsEmpty() const { return m_entries.empty(); }
    size_t GetCount() const { return m_entries.size(); }
    size_t GetZoneCount() const;

private:
    std::deque<std::unique_ptr<ResMgrRequestResourceMsg>> m_entries;
};
