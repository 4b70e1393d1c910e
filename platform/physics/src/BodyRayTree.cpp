/*
 * Builds the structure that rays are cast through. It drops boxes with infinite or NaN bounds,
 * arranges the rest into a flat tree, and from 64 entries on adds a grid of ground columns. Both
 * hold positions in the same entry list, so the tree, which reorders that list, has to be finished
 * before the grid is made. In the header, cast reads a single column for a ray that runs purely
 * along y and walks the tree for other rays. Entries too wide for the grid get a tree of their own
 * inside it.
 */
#include "BodyRayTree.h"

#include <cmath>

namespace
{
bool IsNumber(const btVector3& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Ties go to the earlier axis, so a cube answers 0.
int LongestAxis(const btVector3& extent)
{
    return extent.x() >= extent.y() ? (extent.x() >= extent.z() ? 0 : 2) : (extent.y() >= extent.z() ? 1 : 2);
}
} // namespace

BodyRayTree::BodyRayTree() = default;
BodyRayTree::~BodyRayTree() = default;

void BodyRayTree::build(std::vector<Entry> entries)
{
    // NaN bounds would also break the ordering that nth_element relies on in buildRange.
    std::erase_if(entries, [](const Entry& entry) { return !IsNumber(entry.min) || !IsNumber(entry.max); });
    m_entries = std::move(entries);
    m_nodes.clear();
    // Old columns index the old entries, and a smaller new list may not build others to replace
    // them.
    m_columns.reset();
    if (m_entries.empty())
        return;
    m_nodes.reserve(m_entries.size() * 2 / kLeafEntries + 1);
    buildRange(0, static_cast<int32_t>(m_entries.size()), 0);
    if (m_entries.size() >= kColumnsFrom)
        buildColumns();
}

// Every early return leaves m_columns null, and cast then uses the tree for all rays.
void BodyRayTree::buildColumns()
{
    // The cell is as wide as the middle entry is long across the ground.
    const auto across = [](const Entry& entry)
    { return std::max(entry.max.x() - entry.min.x(), entry.max.z() - entry.min.z()); };
    std::vector<float> sizes;
    sizes.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        sizes.push_back(across(entry));
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2),
                     sizes.end());
    auto columns = std::make_unique<Columns>();
    // The floor of 0.25 keeps the divisions below from meeting a zero cell when the middle entry
    // has no width.
    columns->cell = std::max(sizes[sizes.size() / 2], 0.25f);
    std::vector<int32_t> narrow;
    btVector3 low(0.0f, 0.0f, 0.0f);
    btVector3 high(0.0f, 0.0f, 0.0f);
    // Each pass picks the narrow entries afresh, because a wider cell admits larger ones and these
    // may stretch the covered ground.
    for (;;)
    {
        narrow.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
        {
            if (across(m_entries[i]) > kColumnsAcross * columns->cell)
                continue;
            const Entry& entry = m_entries[i];
            if (narrow.empty())
            {
                low = entry.min;
                high = entry.max;
            }
            low.setMin(entry.min);
            high.setMax(entry.max);
            narrow.push_back(static_cast<int32_t>(i));
        }
        if (narrow.empty())
            return;
        // Ground 100 long with cells of 2 gives floor(50) + 1 = 51 columns. Doubles hold a product
        // that could overflow an int32_t.
        const double width = std::floor((high.x() - low.x()) / columns->cell) + 1.0;
        const double depth = std::floor((high.z() - low.z()) / columns->cell) + 1.0;
        if (width * depth <= static_cast<double>(kMaxColumns))
        {
            columns->width = static_cast<int32_t>(width);
            columns->depth = static_cast<int32_t>(depth);
            break;
        }
        // Too many columns for the ground the entries cover: wider cells.
        columns->cell *=
            static_cast<float>(std::sqrt(width * depth / static_cast<double>(kMaxColumns))) * 1.01f;
    }
    columns->originX = low.x();
    columns->originZ = low.z();
    // Each entry stands in every column its bounds reach, counted first and then placed.
    const auto cells = [&columns](const Entry& entry, int32_t& x0, int32_t& x1, int32_t& z0, int32_t& z1)
    {
        // The clamp keeps a bound on the far edge, or one moved by rounding, inside the grid.
        const auto at = [&columns](float value, float origin, int32_t count)
        {
            const float cell = std::floor((value - origin) / columns->cell);
            return static_cast<int32_t>(std::clamp(cell, 0.0f, static_cast<float>(count - 1)));
        };
        x0 = at(entry.min.x(), columns->originX, columns->width);
        x1 = at(entry.max.x(), columns->originX, columns->width);
        z0 = at(entry.min.z(), columns->originZ, columns->depth);
        z1 = at(entry.max.z(), columns->originZ, columns->depth);
    };
    const size_t count = static_cast<size_t>(columns->width) * static_cast<size_t>(columns->depth);
    columns->start.assign(count + 1, 0);
    for (const int32_t index : narrow)
    {
        int32_t x0, x1, z0, z1;
        cells(m_entries[static_cast<size_t>(index)], x0, x1, z0, z1);
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t z = z0; z <= z1; ++z)
                ++columns->start[static_cast<size_t>(x) * static_cast<size_t>(columns->depth) +
                                 static_cast<size_t>(z) + 1];
    }
    // Running sums turn counts into offsets: columns holding 2, 0 and 3 entries give start = 0, 2,
    // 2, 5.
    for (size_t i = 0; i < count; ++i)
        columns->start[i + 1] += columns->start[i];
    columns->entries.resize(static_cast<size_t>(columns->start[count]));
    // Placing advances this copy, since cast needs start unchanged to find where a column begins
    // and ends.
    std::vector<int32_t> filled(columns->start.begin(), columns->start.end() - 1);
    for (const int32_t index : narrow)
    {
        int32_t x0, x1, z0, z1;
        cells(m_entries[static_cast<size_t>(index)], x0, x1, z0, z1);
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t z = z0; z <= z1; ++z)
                columns->entries[static_cast<size_t>(
                    filled[static_cast<size_t>(x) * static_cast<size_t>(columns->depth) +
                           static_cast<size_t>(z)]++)] = index;
    }
    std::vector<Entry> wide;
    // The indices in narrow ascend, so one pass over both lists finds the entries left out.
    for (size_t i = 0, next = 0; i < m_entries.size(); ++i)
    {
        if (next < narrow.size() && narrow[next] == static_cast<int32_t>(i))
            ++next;
        else
            wide.push_back(m_entries[i]);
    }
    columns->wide = std::make_unique<BodyRayTree>();
    columns->wide->build(std::move(wide));
    m_columns = std::move(columns);
}

// Needs a count of at least 1. Nodes are numbered parent first, then the whole first child, then
// the second, which is why castTree finds the first child at index + 1. Nodes are reached by index
// because the recursion may grow m_nodes and move them.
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
        // A count above 0 is what marks a leaf for castTree; inner nodes keep 0.
        m_nodes[static_cast<size_t>(index)].count = count;
        return index;
    }
    // Boxes at least half as long as the node along its longest axis go to a child of their own.
    const btVector3 extent = max - min;
    // The threshold is a quarter of the longest side: in a node 100 long, boxes of 25 or more go
    // to the first child.
    const float half = extent[LongestAxis(extent)] * 0.25f;
    auto split = std::partition(begin, end,
                                [half](const Entry& entry)
                                {
                                    const btVector3 size = entry.max - entry.min;
                                    return size[LongestAxis(size)] >= half;
                                });
    // A split with an empty side would recurse on the same entries. From depth 24 on only halving
    // is used, which adds about 30 levels at most for an int32_t count and so stays within
    // castTree's 128-slot stack.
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
        // With at least 3 entries here, both halves are non-empty even if all centres coincide.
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
