/*
 * Keeps the requests that wait for a download and decides which one goes next. Push appends, so
 * the list stays in arrival order, and Take and Erase remove entries without disturbing the order
 * of the rest. Requests keyed DOWNLOAD_KEY_ZONE go ahead of those that are ranked by distance.
 */
#include "kynresmgr2/ResMgrDownloadQueue.h"

#include "kynresmgr2/ResMgrRequestResourceMsg.h"

#include <algorithm>
#include <cmath>

ResMgrDownloadQueue::ResMgrDownloadQueue() = default;
ResMgrDownloadQueue::~ResMgrDownloadQueue() = default;

void ResMgrDownloadQueue::Push(std::unique_ptr<ResMgrRequestResourceMsg> request)
{
    m_entries.push_back(std::move(request));
}

// Returns null on an empty queue. With the viewer at (0, 0) and no zone entry waiting, entries
// keyed (3, 4) and (6, 0) lie at distances 5 and 6, so the first is taken. The distance is
// measured at each call, so the choice follows the viewer.
std::unique_ptr<ResMgrRequestResourceMsg> ResMgrDownloadQueue::Take(float viewerX, float viewerZ)
{
    if (m_entries.empty())
    {
        return nullptr;
    }
    auto chosen = std::find_if(m_entries.begin(), m_entries.end(),
                               [](const auto& entry) { return entry->downloadKey == DOWNLOAD_KEY_ZONE; });
    if (chosen == m_entries.end())
    {
        const auto distance = [&](const ResMgrRequestResourceMsg& entry)
        { return std::hypot(entry.downloadKey.x - viewerX, entry.downloadKey.z - viewerZ); };
        // The first of equally near entries, so that they keep their order.
        chosen = std::min_element(m_entries.begin(), m_entries.end(),
                                  [&](const auto& a, const auto& b) { return distance(*a) < distance(*b); });
    }
    // Ownership must leave the slot before erase destroys it.
    std::unique_ptr<ResMgrRequestResourceMsg> request = std::move(*chosen);
    m_entries.erase(chosen);
    return request;
}

size_t ResMgrDownloadQueue::Erase(const std::function<bool(const ResMgrRequestResourceMsg&)>& match)
{
    return std::erase_if(m_entries, [&](const auto& entry) { return match(*entry); });
}

size_t ResMgrDownloadQueue::GetZoneCount() const
{
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                             [](const auto& entry)
                                             { return entry->downloadKey == DOWNLOAD_KEY_ZONE; }));
}
