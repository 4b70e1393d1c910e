/*
 * Thins a regular grid of terrain samples into one triangle index list per level of detail, then
 * makes two neighbouring chunks agree along their common border. BuildLodIndexLists starts each
 * level from the full triangulation and merges samples whose mask lacks the level's bit into a
 * neighbour; a sample that cannot be merged gets the bit set instead. StitchLodIndexLists needs
 * two chunks built that way: it spreads mask bits across the border by a table of rules and splits
 * the border triangles at the added samples. List entries are positions among the samples whose
 * bit is set, not grid sample numbers, so a changed mask needs a renumbered list.
 */
#include "kynlevel/TerrainLodIndexBuilder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace
{
// Marks an empty edge slot, a vanished triangle (in its first corner) and a sample without a
// number in a level.
constexpr int32_t kNone = -1;
// Remove accepts costs strictly below this value, so a refused collapse is not chosen even when
// there is no other.
constexpr float kNotAllowed = FLT_MAX;

// A sample in grid units; border bit 0: first or last row, bit 1: first or last column.
struct GridVertex
{
    float c = 0.0f;
    float r = 0.0f;
    uint8_t border = 0;
};

using Triangle = std::array<int32_t, 3>;
using EdgeSlots = std::array<int32_t, 2>;

// The smaller sample goes into the high half, so both directions of an edge share one key: (7, 3)
// and (3, 7) both give 3 << 32 | 7.
uint64_t EdgeKey(int32_t a, int32_t b)
{
    const auto low = static_cast<uint32_t>(std::min(a, b));
    const auto high = static_cast<uint32_t>(std::max(a, b));
    return (uint64_t{low} << 32) | high;
}

// Expects a key that contains the given end; it does not check this.
int32_t OtherEnd(uint64_t key, int32_t end)
{
    const auto low = static_cast<int32_t>(key >> 32);
    const auto high = static_cast<int32_t>(key & 0xFFFFFFFFu);
    return low == end ? high : low;
}

// Negative for every triangle of the full triangulation; a move that makes it 0 or positive folds the mesh.
float Orientation(const GridVertex& v0, const GridVertex& v1, const GridVertex& v2)
{
    return (v1.c - v0.c) * (v1.r - v2.r) - (v1.r - v0.r) * (v1.c - v2.c);
}

float Distance(const GridVertex& a, const GridVertex& b)
{
    const float dc = a.c - b.c;
    const float dr = a.r - b.r;
    return std::sqrt(dc * dc + dr * dr);
}

// Product of the sides over four times the area (Heron's formula). A right triangle with legs of 1
// gives about 0.707, half its longest side. Corners on one line would divide by zero, so
// CollapseCost tests the orientation first.
float Circumradius(const GridVertex& v0, const GridVertex& v1, const GridVertex& v2)
{
    const float a = Distance(v1, v2);
    const float b = Distance(v0, v2);
    const float c = Distance(v0, v1);
    return a * b * c / std::sqrt((a + b + c) * (b + c - a) * (a + c - b) * (a + b - c));
}

// Compares sample numbers, not positions: a collapse turns a triangle that held both ends of the
// edge into one that names a sample twice.
bool Degenerate(const Triangle& t)
{
    return t[0] == t[1] || t[1] == t[2] || t[0] == t[2];
}

// The sets are sorted vectors without duplicates; RemoveFromSet and the order in which Remove
// tries its candidates rely on that.
void AddToSet(std::vector<uint64_t>& set, uint64_t key)
{
    const auto at = std::lower_bound(set.begin(), set.end(), key);
    if (at == set.end() || *at != key)
    {
        set.insert(at, key);
    }
}

void RemoveFromSet(std::vector<uint64_t>& set, uint64_t key)
{
    const auto at = std::lower_bound(set.begin(), set.end(), key);
    if (at != set.end() && *at == key)
    {
        set.erase(at);
    }
}

// A level's index count is 16 bits wide, as the terrain files keep it: a list too long to count (the finer
// levels of a chunk of more than 10922 cells) is left empty, and the chunk is drawn from its full mesh there
// instead of from a count that wrapped round to part of its list.
void StoreIndexCount(TerrainLodTables& tables, int level)
{
    std::vector<uint16_t>& list = tables.indexLists[static_cast<size_t>(level)];
    if (list.size() > UINT16_MAX)
    {
        list.clear();
    }
    tables.indexCounts[static_cast<size_t>(level)] = static_cast<uint16_t>(list.size());
}

// Entering the same triangle twice has no effect, and neither does a third triangle once both
// slots are taken. Slots of vanished triangles must therefore be emptied before new ones are
// entered.
void TakeSlot(EdgeSlots& slots, int32_t triangle)
{
    if (slots[0] == triangle || slots[1] == triangle)
    {
        return;
    }
    if (slots[0] == kNone)
    {
        slots[0] = triangle;
    }
    else if (slots[1] == kNone)
    {
        slots[1] = triangle;
    }
}

// The working state of one level: rebuilt from the full triangulation for every level.
class LodLevelBuilder
{
public:
    // Prepares the full triangulation and its edge tables once; Build copies them for each level.
    // Both dimensions must be at least 2, which BuildLodIndexLists checks.
    LodLevelBuilder(uint32_t samplesPerRow, uint32_t rows) : m_w(samplesPerRow), m_h(rows)
    {
        const uint32_t count = m_w * m_h;
        m_vertices.resize(count);
        for (uint32_t r = 0; r < m_h; ++r)
        {
            for (uint32_t c = 0; c < m_w; ++c)
            {
                GridVertex& v = m_vertices[r * m_w + c];
                v.c = static_cast<float>(c);
                v.r = static_cast<float>(r);
                // Corners get both bits, 3, and CollapseCost then refuses every move for them, so
                // the four corners stay in each level.
                v.border = static_cast<uint8_t>(((r == 0 || r == m_h - 1) ? 1 : 0) |
                                                ((c == 0 || c == m_w - 1) ? 2 : 0));
            }
        }
        for (uint32_t r = 0; r + 1 < m_h; ++r)
        {
            for (uint32_t c = 0; c + 1 < m_w; ++c)
            {
                const auto a = static_cast<int32_t>(r * m_w + c);
                const auto w = static_cast<int32_t>(m_w);
                // Both triangles share the diagonal from a + 1 to a + w and have the same winding.
                // In a grid 3 samples wide, cell 0 becomes {0, 1, 3} and {3, 1, 4}.
                m_fullTriangles.push_back({a, a + 1, a + w});
                m_fullTriangles.push_back({a + w, a + 1, a + w + 1});
            }
        }
        m_fullSampleEdges.resize(count);
        for (size_t i = 0; i < m_fullTriangles.size(); ++i)
        {
            const Triangle& t = m_fullTriangles[i];
            for (int e = 0; e < 3; ++e)
            {
                const uint64_t key = EdgeKey(t[e], t[(e + 1) % 3]);
                // An inner edge is met twice and fills both slots; an edge on the rim of the grid
                // keeps kNone in the second.
                auto [slot, made] = m_fullEdges.try_emplace(key, EdgeSlots{kNone, kNone});
                TakeSlot(slot->second, static_cast<int32_t>(i));
                AddToSet(m_fullSampleEdges[t[e]], key);
                AddToSet(m_fullSampleEdges[t[(e + 1) % 3]], key);
            }
        }
    }

    // Changes nothing but the given level's bit in the masks, so the result of one level does not
    // depend on the others.
    void Build(int level, TerrainLodTables& tables)
    {
        const auto bit = static_cast<uint16_t>(1u << level);
        std::vector<uint16_t>& masks = tables.vertexMasks;
        m_triangles = m_fullTriangles;
        m_edges = m_fullEdges;
        m_sampleEdges = m_fullSampleEdges;

        // The removal stack holds ascending samples, so the highest goes first.
        for (size_t f = masks.size(); f-- > 0;)
        {
            if ((masks[f] & bit) == 0)
            {
                Remove(static_cast<int32_t>(f));
            }
        }

        std::vector<uint16_t>& list = tables.indexLists[level];
        list.clear();
        for (const Triangle& t : m_triangles)
        {
            if (t[0] == kNone)
            {
                continue;
            }
            for (int32_t v : t)
            {
                list.push_back(static_cast<uint16_t>(v));
                // A sample whose bit was clear but which could not be removed is still a corner
                // here. Setting its bit keeps the masks equal to what the list uses.
                masks[v] |= bit;
            }
        }
        // Numbering has to wait until all surviving corners are marked. With bits set at samples
        // 0, 2, 3 and 5, the numbers are 0, 1, 2 and 3, and a list entry of 5 becomes 3.
        std::vector<uint16_t> compact(masks.size(), 0);
        uint16_t used = 0;
        for (size_t s = 0; s < masks.size(); ++s)
        {
            if ((masks[s] & bit) != 0)
            {
                compact[s] = used++;
            }
        }
        for (uint16_t& index : list)
        {
            index = compact[index];
        }
        tables.vertexCounts[level] = used;
        StoreIndexCount(tables, level);
    }

private:
    // A neighbour of the sample being removed, with a copy of their edge's triangles. The copy is
    // needed because Collapse erases that edge from m_edges while it still reads the triangles.
    struct Candidate
    {
        int32_t other = kNone;
        EdgeSlots triangles = {kNone, kNone};
    };

    // Merges f into the neighbour with the lowest cost, or leaves the mesh alone when all
    // neighbours are refused. The triangles are gathered through f's edges, where each one turns
    // up twice, hence the search before adding.
    void Remove(int32_t f)
    {
        m_candidates.clear();
        m_around.clear();
        for (uint64_t key : m_sampleEdges[f])
        {
            const EdgeSlots& slots = m_edges.at(key);
            m_candidates.push_back({OtherEnd(key, f), slots});
            for (int32_t triangle : slots)
            {
                if (triangle != kNone &&
                    std::find(m_around.begin(), m_around.end(), triangle) == m_around.end())
                {
                    m_around.push_back(triangle);
                }
            }
        }
        // The surrounding triangles in ascending order, so that costs sum alike whatever the edge order.
        std::sort(m_around.begin(), m_around.end());
        float best = kNotAllowed;
        int32_t target = kNone;
        for (const Candidate& candidate : m_candidates)
        {
            const float cost = CollapseCost(f, candidate.other);
            // Equal costs keep the earlier candidate. The keys of f's edges ascend with the other
            // end (for f = 5: 3-5, 4-5, 5-6), so a tie goes to the lowest neighbour and the result
            // is repeatable.
            if (cost < best)
            {
                best = cost;
                target = candidate.other;
            }
        }
        if (target != kNone)
        {
            Collapse(f, target);
        }
    }

    // Tries the move on copies of the triangles around f and adds up the circumradii of those that
    // remain, which favours compact triangles over slivers. It reads m_around, so Remove must have
    // filled that for the same f.
    float CollapseCost(int32_t f, int32_t g) const
    {
        const GridVertex& vf = m_vertices[f];
        const GridVertex& vg = m_vertices[g];
        // A border sample may slide only along its own border; otherwise the outline of the chunk
        // would shrink.
        if (((vf.border & 1) != 0 && vg.r != vf.r) || ((vf.border & 2) != 0 && vg.c != vf.c))
        {
            return kNotAllowed;
        }
        float cost = 0.0f;
        for (int32_t index : m_around)
        {
            Triangle t = m_triangles[index];
            std::replace(t.begin(), t.end(), f, g);
            // A triangle holding both f and g vanishes in the collapse, so it neither costs
            // anything nor can fold.
            if (Degenerate(t))
            {
                continue;
            }
            const GridVertex& v0 = m_vertices[t[0]];
            const GridVertex& v1 = m_vertices[t[1]];
            const GridVertex& v2 = m_vertices[t[2]];
            if (Orientation(v0, v1, v2) >= 0.0f)
            {
                return kNotAllowed;
            }
            cost += Circumradius(v0, v1, v2);
        }
        return cost;
    }

    bool Removed(int32_t triangle) const { return triangle != kNone && m_triangles[triangle][0] == kNone; }

    // Carries out the move that CollapseCost approved. The triangles are rewritten first, because
    // the edge loop below uses Removed to tell which of them vanished.
    void Collapse(int32_t f, int32_t g)
    {
        for (int32_t index : m_around)
        {
            Triangle& t = m_triangles[index];
            std::replace(t.begin(), t.end(), f, g);
            if (Degenerate(t))
            {
                t = {kNone, kNone, kNone};
            }
        }
        for (const Candidate& candidate : m_candidates)
        {
            const int32_t d = candidate.other;
            const uint64_t oldKey = EdgeKey(f, d);
            m_edges.erase(oldKey);
            RemoveFromSet(m_sampleEdges[d], oldKey);
            if (d == g)
            {
                continue;
            }
            const uint64_t newKey = EdgeKey(g, d);
            // The edge g-d already exists when d was the third corner of a vanished triangle, and
            // is new otherwise. Say (f, g, d) vanishes and (f, d, h) becomes (g, d, h): the slot
            // of the first is emptied, and the second takes it.
            auto [edge, made] = m_edges.try_emplace(newKey, EdgeSlots{kNone, kNone});
            for (int32_t& slot : edge->second)
            {
                if (Removed(slot))
                {
                    slot = kNone;
                }
            }
            for (int32_t triangle : candidate.triangles)
            {
                if (triangle != kNone && !Removed(triangle))
                {
                    TakeSlot(edge->second, triangle);
                }
            }
            // An edge that existed before is already in both sample sets.
            if (made)
            {
                AddToSet(m_sampleEdges[d], newKey);
                AddToSet(m_sampleEdges[g], newKey);
            }
        }
        m_sampleEdges[f].clear();
    }

    uint32_t m_w;
    uint32_t m_h;
    std::vector<GridVertex> m_vertices;
    std::vector<Triangle> m_fullTriangles;
    std::unordered_map<uint64_t, EdgeSlots> m_fullEdges;
    // For each sample, the ascending keys of the edges that end in it.
    std::vector<std::vector<uint64_t>> m_fullSampleEdges;

    // Working copies for the level being built; vanished triangles stay in place as kNone so that
    // the indices held in the edge slots remain valid.
    std::vector<Triangle> m_triangles;
    std::unordered_map<uint64_t, EdgeSlots> m_edges;
    std::vector<std::vector<uint64_t>> m_sampleEdges;
    // Scratch lists filled by Remove and read by CollapseCost and Collapse; they describe the
    // sample currently being removed.
    std::vector<Candidate> m_candidates;
    std::vector<int32_t> m_around;
};

// Rule (i, j): bit i of the first chunk's border sample and bit j of the second's must agree.
using BitRule = std::pair<uint8_t, uint8_t>;

// Used when the second chunk's first column meets the first chunk's last column. A bit may occur
// in several rules: bit 1 of the first chunk is tied to bits 1, 4, 5, 7 and 10 of the second.
constexpr std::array<BitRule, 32> kNextColumnRules = {{
    {0, 0},  {0, 6},   {1, 1},  {1, 4},  {1, 5},  {1, 7},  {1, 10}, {2, 2},  {2, 8},  {2, 9},   {2, 11},
    {2, 14}, {3, 3},   {3, 12}, {3, 15}, {3, 13}, {4, 1},  {5, 1},  {6, 10}, {6, 1},  {7, 0},   {8, 2},
    {9, 2},  {10, 14}, {10, 2}, {11, 7}, {11, 1}, {12, 3}, {13, 3}, {14, 3}, {15, 2}, {15, 11},
}};

// Used when the second chunk's first row meets the first chunk's last row. The pairs are ordered
// (first, second) and are not symmetric, so swapping the chunks would apply different rules.
constexpr std::array<BitRule, 32> kNextRowRules = {{
    {0, 0},  {0, 4}, {1, 1},  {1, 6},  {1, 7},  {1, 5},  {1, 8},  {2, 2},  {2, 10}, {2, 11}, {2, 9},
    {2, 12}, {3, 3}, {3, 14}, {3, 13}, {3, 15}, {4, 8},  {4, 1},  {5, 0},  {6, 1},  {7, 1},  {8, 12},
    {8, 2},  {9, 5}, {9, 1},  {10, 2}, {11, 2}, {12, 3}, {13, 2}, {13, 9}, {14, 3}, {15, 3},
}};

enum class BorderSide
{
    FirstRow,
    LastRow,
    FirstColumn,
    LastColumn,
};

// A border sample and the level bits it gains; bits that its mask already had are left out.
struct BorderAddition
{
    uint32_t sample = 0;
    uint16_t bits = 0;
};

// A triangle in grid sample numbers. e0, e1 and opposite have meaning only while onBorder is true:
// the edge lying on the stitched side and the corner facing it.
struct TriangleRecord
{
    std::array<uint32_t, 3> v = {};
    bool onBorder = false;
    uint32_t e0 = 0;
    uint32_t e1 = 0;
    uint32_t opposite = 0;
};

class BorderStitcher
{
public:
    BorderStitcher(uint32_t samplesPerRow, uint32_t rows, BorderSide side)
        : m_w(samplesPerRow), m_h(rows), m_side(side)
    {
    }

    // A level without vertices or indices is skipped, and its mask bits stay unset, so no mask
    // claims a sample that its list lacks.
    void Retriangulate(TerrainLodTables& tables, const std::vector<BorderAddition>& additions) const
    {
        for (int level = 0; level < TerrainLodTables::kLevels; ++level)
        {
            const auto bit = static_cast<uint16_t>(1u << level);
            const bool touched = std::any_of(additions.begin(), additions.end(),
                                             [bit](const BorderAddition& a) { return (a.bits & bit) != 0; });
            if (touched && tables.vertexCounts[level] != 0 && !tables.indexLists[level].empty() &&
                tables.indexCounts[level] != 0)
            {
                RetriangulateLevel(tables, level, additions);
            }
        }
    }

private:
    uint32_t Column(uint32_t s) const { return s % m_w; }
    uint32_t Row(uint32_t s) const { return s / m_w; }

    bool OnSide(uint32_t s) const
    {
        switch (m_side)
        {
        case BorderSide::FirstRow:
            return Row(s) == 0;
        case BorderSide::LastRow:
            return Row(s) == m_h - 1;
        case BorderSide::FirstColumn:
            return Column(s) == 0;
        case BorderSide::LastColumn:
            return Column(s) == m_w - 1;
        }
        return false;
    }

    // Takes the corners in any order, gives them the winding of the full triangulation and looks
    // for an edge on the stitched side.
    TriangleRecord MakeRecord(uint32_t p, uint32_t q, uint32_t s) const
    {
        const auto c = [this](uint32_t v) { return static_cast<int64_t>(Column(v)); };
        const auto r = [this](uint32_t v) { return static_cast<int64_t>(Row(v)); };
        TriangleRecord record;
        // Signed on purpose: differences of unsigned columns and rows would wrap. The full
        // triangle {a, a + 1, a + w} gives +1, so a negative value means the last two corners must
        // be swapped.
        const int64_t turn = (c(p) - c(s)) * (r(q) - r(s)) - (r(p) - r(s)) * (c(q) - c(s));
        record.v = turn < 0 ? std::array<uint32_t, 3>{p, s, q} : std::array<uint32_t, 3>{p, q, s};
        const std::array<std::array<uint32_t, 3>, 3> edges = {{{p, q, s}, {q, s, p}, {s, p, q}}};
        for (const auto& edge : edges)
        {
            if (OnSide(edge[0]) && OnSide(edge[1]))
            {
                record.onBorder = true;
                record.e0 = edge[0];
                record.e1 = edge[1];
                record.opposite = edge[2];
                break;
            }
        }
        return record;
    }

    // Turns the list back into sample numbers, inserts the additions one by one, and writes the
    // list out again with the final numbers.
    void RetriangulateLevel(TerrainLodTables& tables, int level,
                            const std::vector<BorderAddition>& additions) const
    {
        const auto bit = static_cast<uint16_t>(1u << level);
        std::vector<uint16_t>& masks = tables.vertexMasks;
        std::vector<int32_t> compact(masks.size(), kNone);
        std::vector<uint32_t> samples;
        for (uint32_t s = 0; s < masks.size(); ++s)
        {
            if ((masks[s] & bit) != 0)
            {
                compact[s] = static_cast<int32_t>(samples.size());
                samples.push_back(s);
            }
        }
        const std::vector<uint16_t>& list = tables.indexLists[level];
        // Trusts neither the count nor the list length alone and drops an incomplete triangle at
        // the end.
        const size_t indexCount = std::min<size_t>(tables.indexCounts[level], list.size()) / 3 * 3;
        std::vector<TriangleRecord> records;
        records.reserve(indexCount / 3 + additions.size());
        for (size_t i = 0; i < indexCount; i += 3)
        {
            if (list[i] >= samples.size() || list[i + 1] >= samples.size() || list[i + 2] >= samples.size())
            {
                // A list that names samples outside its level cannot be split safely; it stays as it is.
                return;
            }
            records.push_back(MakeRecord(samples[list[i]], samples[list[i + 1]], samples[list[i + 2]]));
        }

        for (const BorderAddition& addition : additions)
        {
            if ((addition.bits & bit) == 0)
            {
                continue;
            }
            const uint32_t n = addition.sample;
            // Numbered even when no border edge spans it, so that the list keeps matching the masks.
            int32_t number = 0;
            // The numbers ascend with the samples, so the nearest used sample before n gives the
            // place. With samples 0, 4 and 8 numbered 0, 1 and 2, adding 6 gives it number 2 and
            // moves 8 to 3.
            for (uint32_t s = n; s-- > 0;)
            {
                if (compact[s] != kNone)
                {
                    number = compact[s] + 1;
                    break;
                }
            }
            for (uint32_t s = n + 1; s < compact.size(); ++s)
            {
                if (compact[s] != kNone)
                {
                    ++compact[s];
                }
            }
            compact[n] = number;
            for (size_t i = 0; i < records.size(); ++i)
            {
                // A copy, because records[i] is overwritten before the second half reads e1 and
                // opposite.
                const TriangleRecord split = records[i];
                // Along one side the sample numbers ascend, so comparing numbers compares
                // positions. The strict bounds keep an edge from being split at its own end.
                if (split.onBorder && std::min(split.e0, split.e1) < n && n < std::max(split.e0, split.e1))
                {
                    // In a grid 5 wide, adding 2 to the edge 0-4 with opposite corner 12 gives {0,
                    // 2, 12} and {4, 12, 2}. MakeRecord marks the half edges as border edges
                    // again, so a later addition can split them further.
                    records[i] = MakeRecord(split.e0, split.opposite, n);
                    records.push_back(MakeRecord(split.e1, split.opposite, n));
                    break;
                }
            }
        }

        // Written after the last addition, since each addition shifts the numbers of the samples
        // behind it.
        std::vector<uint16_t> rebuilt;
        rebuilt.reserve(records.size() * 3);
        for (const TriangleRecord& record : records)
        {
            for (uint32_t v : record.v)
            {
                rebuilt.push_back(static_cast<uint16_t>(compact[v]));
            }
        }
        tables.indexLists[level] = std::move(rebuilt);
        StoreIndexCount(tables, level);
        // The masks follow last, so the early return above leaves list, masks and vertex count
        // unchanged together.
        for (const BorderAddition& addition : additions)
        {
            if ((addition.bits & bit) != 0)
            {
                masks[addition.sample] |= bit;
                ++tables.vertexCounts[level];
            }
        }
    }

    uint32_t m_w;
    uint32_t m_h;
    BorderSide m_side;
};
} // namespace

// Reads the wanted samples from vertexMasks and adds those that had to stay. Tables of the wrong
// size, or a grid without cells, are left as they are.
void BuildLodIndexLists(uint32_t samplesPerRow, uint32_t rows, TerrainLodTables& tables)
{
    if (samplesPerRow < 2 || rows < 2 || tables.vertexMasks.size() != size_t{samplesPerRow} * rows)
    {
        return;
    }
    LodLevelBuilder builder(samplesPerRow, rows);
    for (int level = 0; level < TerrainLodTables::kLevels; ++level)
    {
        builder.Build(level, tables);
    }
}

// Run after BuildLodIndexLists on both chunks, which must have the same dimensions. With nextRow
// the second chunk follows in the row direction, otherwise in the column direction.
void StitchLodIndexLists(uint32_t samplesPerRow, uint32_t rows, TerrainLodTables& first,
                         TerrainLodTables& second, bool nextRow)
{
    const size_t samples = size_t{samplesPerRow} * rows;
    if (samplesPerRow < 2 || rows < 2 || first.vertexMasks.size() != samples ||
        second.vertexMasks.size() != samples)
    {
        return;
    }
    const std::array<BitRule, 32>& rules = nextRow ? kNextRowRules : kNextColumnRules;
    const uint32_t length = nextRow ? samplesPerRow : rows;
    std::vector<BorderAddition> firstAdded;
    std::vector<BorderAddition> secondAdded;
    for (uint32_t i = 0; i < length; ++i)
    {
        // In a 3 by 3 grid, nextRow pairs 6, 7, 8 with 0, 1, 2; otherwise 2, 5, 8 are paired with
        // 0, 3, 6.
        const uint32_t a = nextRow ? samplesPerRow * (rows - 1) + i : i * samplesPerRow + samplesPerRow - 1;
        const uint32_t b = nextRow ? i : i * samplesPerRow;
        uint16_t maskA = first.vertexMasks[a];
        uint16_t maskB = second.vertexMasks[b];
        // The rules only ever set bits, so the fixpoint is the smallest pair of masks that obeys all of them.
        for (bool changed = true; changed;)
        {
            changed = false;
            for (const auto& [bitA, bitB] : rules)
            {
                const bool hasA = (maskA >> bitA & 1) != 0;
                const bool hasB = (maskB >> bitB & 1) != 0;
                if (hasA != hasB)
                {
                    (hasA ? maskB : maskA) |= static_cast<uint16_t>(1u << (hasA ? bitB : bitA));
                    changed = true;
                }
            }
        }
        // The table's own mask is not changed here; RetriangulateLevel sets the bits for the
        // levels whose lists it has rebuilt.
        if (maskA != first.vertexMasks[a])
        {
            firstAdded.push_back({a, static_cast<uint16_t>(maskA & ~first.vertexMasks[a])});
        }
        if (maskB != second.vertexMasks[b])
        {
            secondAdded.push_back({b, static_cast<uint16_t>(maskB & ~second.vertexMasks[b])});
        }
    }
    if (firstAdded.empty() && secondAdded.empty())
    {
        return;
    }
    BorderStitcher(samplesPerRow, rows, nextRow ? BorderSide::LastRow : BorderSide::LastColumn)
        .Retriangulate(first, firstAdded);
    BorderStitcher(samplesPerRow, rows, nextRow ? BorderSide::FirstRow : BorderSide::FirstColumn)
        .Retriangulate(second, secondAdded);
}
