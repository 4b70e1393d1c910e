#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Scene.h"
#include "bricklib/Sphere.h"

#include <array>
#include <cstdint>
#include <utility>

namespace BRIK
{

class PrimitiveElement;

// The world spheres of a scene's primitive elements, kept while a run of picks looks at a scene that does not
// move, in a tree of chunks of neighbours with a sphere around each chunk. A pick asks the chunks' and the
// elements' spheres first and walks the structure only for the elements that may pass; every kept sphere is
// a little larger than the element's, so rounding never loses one.
class Scene::PickIndex
{
public:
    // From the scene's structure as the plain traversal walks it.
    explicit PickIndex(Scene& scene);

    // An element that joined the scene's structure after the index was made, at its world sphere now.
    void Add(PrimitiveElement* element, const Sphere& world);

    // Whether the elements added after the index was made outnumber those it ordered by place. Added ones
    // are chunked in the order they came, and chunks of far-apart elements let most picks through; an index
    // made anew orders them all.
    bool OutgrownByAdditions() const;

    // The elements whose own kept sphere and every chunk sphere above it pass the test, in no particular
    // order.
    template <class Test> void Collect(Test test, BasicArray<PrimitiveElement*>& out) const
    {
        const auto chunkTest = [&test](const Chunk& chunk) { return test(chunk.sphere); };
        m_orderedTree.Collect(chunkTest, test, m_entries, out);
        m_addedTree.Collect(chunkTest, test, m_entries, out);
    }

    // The same for a sphere query (the test of a sphere picker), asking the chunks' boxes, which hug a
    // flat piece of the scene (a wall) much closer than a sphere.
    void CollectTouching(const Sphere& query, BasicArray<PrimitiveElement*>& out) const;

    // Lists a pick fills and empties again, kept from pick to pick so that a pick allocates nothing.
    BasicArray<PrimitiveElement*> reached;
    BasicArray<std::pair<std::array<uint32_t, 4>, PrimitiveElement*>> ordered;

private:
    struct Entry
    {
        PrimitiveElement* element;
        Sphere sphere;
    };
    // A run of entries (on the lowest level of a tree) or of chunks of the level below, and a sphere
    // around every entry in it.
    struct Chunk
    {
        Sphere sphere;
        // The box around the same spheres.
        Vector3 low;
        Vector3 high;
        uint32_t first;
        uint32_t count;
    };
    // Chunks over a run of entries, level above level: each chunk holds up to kFanOut entries or chunks of
    // the level below, and the top level, asked whole, holds at most kFanOut. A pick asks a few spheres a
    // level on its way down to the near entries, however large the scene.
    struct Tree
    {
        // Over entries [first, first + count), in their order.
        void Build(const BasicArray<Entry>& entries, uint32_t first, uint32_t count);
        // The entry at the index, the last of the entries, with its kept sphere.
        void Append(uint32_t entry, const Sphere& kept);
        // Chunks over the level's chunks, kFanOut at a time.
        static BasicArray<Chunk> LevelAbove(const BasicArray<Chunk>& below);

        // The entries that pass the entry test below chunks that all pass the chunk test.
        template <class ChunkTest, class EntryTest>
        void Collect(const ChunkTest& chunkTest, const EntryTest& entryTest, const BasicArray<Entry>& entries,
                     BasicArray<PrimitiveElement*>& out) const
        {
            if (!levels.empty())
                Visit(chunkTest, entryTest, entries, levels.size() - 1, 0,
                      static_cast<uint32_t>(levels.back().size()), out);
        }

        template <class ChunkTest, class EntryTest>
        void Visit(const ChunkTest& chunkTest, const EntryTest& entryTest, const BasicArray<Entry>& entries,
                   size_t level, uint32_t first, uint32_t count, BasicArray<PrimitiveElement*>& out) const
        {
            for (uint32_t c = first; c < first + count; ++c)
            {
                const Chunk& chunk = levels[level][c];
                if (!chunkTest(chunk))
                    continue;
                if (level > 0)
                {
                    Visit(chunkTest, entryTest, entries, level - 1, chunk.first, chunk.count, out);
                    continue;
                }
                for (uint32_t i = chunk.first; i < chunk.first + chunk.count; ++i)
                    if (entryTest(entries[i].sphere))
                        out.push_back(entries[i].element);
            }
        }

        // Level 0 holds runs of entries; the last level is the top.
        BasicArray<BasicArray<Chunk>> levels;
    };

    BasicArray<Entry> m_entries;
    // The entries ordered by place when the index was made; the rest were added after, in the order they
    // came, and have a tree of their own.
    uint32_t m_ordered = 0;
    Tree m_orderedTree;
    Tree m_addedTree;
};

} // namespace BRIK
