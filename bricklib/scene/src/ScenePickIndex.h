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
// move, in chunks of neighbours with a sphere around each chunk. A pick asks the chunks' and the elements'
// spheres first and walks the structure only for the elements that may pass; every kept sphere is a little
// larger than the element's, so rounding never loses one.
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

    // The elements whose group's, chunk's and own kept sphere pass the test, in no particular order.
    template <class Test> void Collect(Test test, BasicArray<PrimitiveElement*>& out) const
    {
        for (const Chunk& group : m_groups)
        {
            if (!test(group.sphere))
                continue;
            for (uint32_t c = group.first; c < group.first + group.count; ++c)
            {
                const Chunk& chunk = m_chunks[c];
                if (!test(chunk.sphere))
                    continue;
                for (uint32_t i = chunk.first; i < chunk.first + chunk.count; ++i)
                    if (test(m_entries[i].sphere))
                        out.push_back(m_entries[i].element);
            }
        }
    }

    // Lists a pick fills and empties again, kept from pick to pick so that a pick allocates nothing.
    BasicArray<PrimitiveElement*> reached;
    BasicArray<std::pair<std::array<uint32_t, 4>, PrimitiveElement*>> ordered;

private:
    struct Entry
    {
        PrimitiveElement* element;
        Sphere sphere;
    };
    // A run of entries, or of chunks for a group, and a sphere around every entry in it.
    struct Chunk
    {
        Sphere sphere;
        uint32_t first;
        uint32_t count;
    };

    BasicArray<Entry> m_entries;
    // The entries ordered by place when the index was made; the rest were added after.
    uint32_t m_ordered = 0;
    BasicArray<Chunk> m_chunks;
    // Runs of chunks, so that a pick over a large scene asks few spheres before it reaches the near chunks.
    BasicArray<Chunk> m_groups;
};

} // namespace BRIK
