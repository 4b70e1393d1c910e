#pragma once

#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class hkpRigidBody;

// Bodies by their bounds, for rays: a flat tree built once from a list of boxes and walked nearest child
// first, never deeper than the ray's closest hit so far. Boxes much larger than their neighbours (the walls
// around a zone, its terrain) are kept apart near the top, so that they do not swell the boxes of the small
// bodies below them and a ray meets only the few boxes it crosses.
class BodyRayTree
{
public:
    struct Entry
    {
        btVector3 min;
        btVector3 max;
        hkpRigidBody* body = nullptr;
    };

    BodyRayTree();
    ~BodyRayTree();
    BodyRayTree(const BodyRayTree&) = delete;
    BodyRayTree& operator=(const BodyRayTree&) = delete;

    // The entries whose bounds are not numbers are left out.
    void build(std::vector<Entry> entries);
    bool empty() const { return m_nodes.empty(); }

    // Calls visit(body) for every body whose bounds the ray from one point to the other reaches no farther
    // than closest (a fraction of the ray, read again after each call, so that it may shrink), nearest boxes
    // first; visit answers false to stop the walk.
    template <class Visit>
    void cast(const btVector3& from, const btVector3& to, const float& closest, Visit&& visit) const;

private:
    struct Node
    {
        btVector3 min;
        btVector3 max;
        // A leaf holds its entries; an inner node's first child follows it and the second is at `second`.
        int32_t first = 0;
        int32_t count = 0;
        int32_t second = -1;
    };
    struct Ray
    {
        btVector3 from;
        btVector3 inverse;
    };
    // The grid of columns: cell (x, z) spans origin + cell * (x .. x + 1, z .. z + 1); the entries standing
    // in it are at entries[start[x * depth + z] .. start[x * depth + z + 1]).
    struct Columns
    {
        float originX = 0.0f;
        float originZ = 0.0f;
        float cell = 1.0f;
        int32_t width = 0;
        int32_t depth = 0;
        std::vector<int32_t> start;
        std::vector<int32_t> entries;
        // The entries too wide for a few columns.
        std::unique_ptr<BodyRayTree> wide;
    };
    // Columns are built for this many entries or more.
    static constexpr size_t kColumnsFrom = 64;
    // An entry spans at most this many columns along x and z.
    static constexpr float kColumnsAcross = 4.0f;
    static constexpr size_t kMaxColumns = size_t{1} << 18;
    static constexpr int32_t kLeafEntries = 2;
    // Below this depth every split halves the entries, so the tree stays shallow whatever the sizes.
    static constexpr int kApartDepth = 24;
    static constexpr int kStackSize = 128;

    int32_t buildRange(int32_t first, int32_t count, int depth);
    void buildColumns();
    template <class Visit> void castTree(const Ray& ray, const float& closest, Visit&& visit) const;
    // The fraction where the ray enters the box, or a value above closest when it misses it before there.
    static float enter(const Ray& ray, const btVector3& min, const btVector3& max, float closest);

    std::vector<Entry> m_entries;
    std::vector<Node> m_nodes;
    std::unique_ptr<Columns> m_columns;
};

inline float BodyRayTree::enter(const Ray& ray, const btVector3& min, const btVector3& max, float closest)
{
    float near = 0.0f;
    float far = closest;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float a = (min[axis] - ray.from[axis]) * ray.inverse[axis];
        const float b = (max[axis] - ray.from[axis]) * ray.inverse[axis];
        near = std::max(near, std::min(a, b));
        far = std::min(far, std::max(a, b));
    }
    return near <= far ? near : 2.0f;
}

template <class Visit>
void BodyRayTree::cast(const btVector3& from, const btVector3& to, const float& closest, Visit&& visit) const
{
    if (m_nodes.empty())
        return;
    // A direction of 0 along an axis takes a large factor rather than an infinite one, so that a ray lying in
    // a box's face gives no NaN.
    constexpr float kLarge = 1.0e18f;
    const btVector3 direction = to - from;
    const Ray ray{from, btVector3(direction.x() == 0.0f ? kLarge : 1.0f / direction.x(),
                                  direction.y() == 0.0f ? kLarge : 1.0f / direction.y(),
                                  direction.z() == 0.0f ? kLarge : 1.0f / direction.z())};
    if (m_columns == nullptr || direction.x() != 0.0f || direction.z() != 0.0f)
    {
        castTree(ray, closest, visit);
        return;
    }
    const Columns& columns = *m_columns;
    const float x = std::floor((from.x() - columns.originX) / columns.cell);
    const float z = std::floor((from.z() - columns.originZ) / columns.cell);
    if (x >= 0.0f && x < static_cast<float>(columns.width) && z >= 0.0f &&
        z < static_cast<float>(columns.depth))
    {
        const size_t column =
            static_cast<size_t>(x) * static_cast<size_t>(columns.depth) + static_cast<size_t>(z);
        for (int32_t i = columns.start[column]; i < columns.start[column + 1]; ++i)
        {
            const Entry& entry = m_entries[static_cast<size_t>(columns.entries[static_cast<size_t>(i)])];
            if (enter(ray, entry.min, entry.max, closest) <= closest && !visit(entry.body))
                return;
        }
    }
    if (columns.wide != nullptr)
        columns.wide->cast(from, to, closest, visit);
}

template <class Visit> void BodyRayTree::castTree(const Ray& ray, const float& closest, Visit&& visit) const
{
    // Each node waiting with the fraction where the ray enters it, checked again against the closest hit
    // found meanwhile.
    struct Waiting
    {
        int32_t node;
        float enter;
    };
    Waiting stack[kStackSize];
    int depth = 0;
    const float enterRoot = enter(ray, m_nodes[0].min, m_nodes[0].max, closest);
    if (enterRoot > closest)
        return;
    stack[depth++] = {0, enterRoot};
    while (depth > 0)
    {
        const Waiting waiting = stack[--depth];
        if (waiting.enter > closest)
            continue;
        const Node& node = m_nodes[static_cast<size_t>(waiting.node)];
        if (node.count > 0)
        {
            for (int32_t i = node.first; i < node.first + node.count; ++i)
            {
                const Entry& entry = m_entries[static_cast<size_t>(i)];
                if (enter(ray, entry.min, entry.max, closest) <= closest && !visit(entry.body))
                    return;
            }
            continue;
        }
        const int32_t a = waiting.node + 1;
        const int32_t b = node.second;
        const Node& nodeA = m_nodes[static_cast<size_t>(a)];
        const Node& nodeB = m_nodes[static_cast<size_t>(b)];
        const Waiting enterA{a, enter(ray, nodeA.min, nodeA.max, closest)};
        const Waiting enterB{b, enter(ray, nodeB.min, nodeB.max, closest)};
        // The nearer child is walked first: pushed last.
        const bool aFirst = enterA.enter <= enterB.enter;
        const Waiting& nearChild = aFirst ? enterA : enterB;
        const Waiting& farChild = aFirst ? enterB : enterA;
        if (farChild.enter <= closest)
            stack[depth++] = farChild;
        if (nearChild.enter <= closest)
            stack[depth++] = nearChild;
    }
}
