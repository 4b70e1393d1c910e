#include "BodyRayTree.h"

#include <cmath>

namespace
{
bool IsNumber(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

int LongestAxis(const btVector3& extent)
{
    return extent.x() >= extent.y() ? (extent.x() >= extent.z() ? 0 : 2) : (extent.y() >= extent.z() ? 1 : 2);
}
} // namespace

void BodyRayTree::build(std::vector<Entry> entries)
{
    std::erase_if(entries, [](const Entry& entry) { return !IsNumber(entry.min) || !IsNumber(entry.max); });
    m_entries = std::move(entries);
    m_nodes.clear();
    if (m_entries.empty())
        return;
    m_nodes.reserve(m_entries.size() * 2 / kLeafEntries + 1);
    buildRange(0, static_cast<int32_t>(m_entries.size()), 0);
}

int32_t BodyRayTree::buildRange(int32_t first, int32_t count, int depth)
{
    const int32_t index = static_cast<int32_t>(m_nodes.size());
    m_nodes.emplace_back();
    const auto begin = m_entries.begin() + first;
    const auto end = begin + count;
    btVector3 min = begin->min;
    btVector3 max = begin->max;
    for (auto it = begin + 1; it != end; ++it)
    {
        min.setMin(it->min);
        max.setMax(it->max);
    }
    m_nodes[static_cast<size_t>(index)].min = min;
    m_nodes[static_cast<size_t>(index)].max = max;
    if (count <= kLeafEntries)
    {
        m_nodes[static_cast<size_t>(index)].first = first;
        m_nodes[static_cast<size_t>(index)].count = count;
        return index;
    }
    // Boxes at least half as long as the node along its longest axis go to a child of their own.
    const btVector3 extent = max - min;
    const float half = extent[LongestAxis(extent)] * 0.25f;
    auto split = std::partition(begin, end,
                                [half](const Entry& entry)
                                {
                                    const btVector3 size = entry.max - entry.min;
                                    return size[LongestAxis(size)] >= half;
                                });
    if (depth >= kApartDepth || split == begin || split == end)
    {
        // Otherwise the entries are halved by their centres along the axis where the centres spread most.
        btVector3 low = (begin->min + begin->max) * 0.5f;
        btVector3 high = low;
        for (auto it = begin + 1; it != end; ++it)
        {
            const btVector3 centre = (it->min + it->max) * 0.5f;
            low.setMin(centre);
            high.setMax(centre);
        }
        const int axis = LongestAxis(high - low);
        split = begin + count / 2;
        std::nth_element(begin, split, end,
                         [axis](const Entry& a, const Entry& b)
                         { return a.min[axis] + a.max[axis] < b.min[axis] + b.max[axis]; });
    }
    const int32_t firstCount = static_cast<int32_t>(split - begin);
    buildRange(first, firstCount, depth + 1);
    const int32_t second = buildRange(first + firstCount, count - firstCount, depth + 1);
    m_nodes[static_cast<size_t>(index)].second = second;
    return index;
}
