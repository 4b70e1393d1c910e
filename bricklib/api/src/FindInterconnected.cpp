/*
 * Splits bricks into pools, each holding the bricks that can be reached from one another through
 * groups and hinged elements. AddBrick opens a pool for a brick not yet reached and lets Walk
 * collect the rest into it, one Visit method per kind of node. The visited sets last across calls,
 * so a brick lands in one pool however many of its neighbours are added. ClearSharedIdentifiers
 * compares the pools with each other, so it belongs after the last AddBrick.
 */
#include "bricklib/FindInterconnected.h"

#include "bricklib/Brick.h"
#include "bricklib/BrickGroup.h"
#include "bricklib/HingedElement.h"
#include "bricklib/Part.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/QVBrickImplementation.h"
#include "bricklib/QVDBSBrick.h"
#include "bricklib/RigidElement.h"

#include <algorithm>
#include <unordered_map>

namespace BRIK
{
namespace
{

QVBrickImplementation* PublicBrickOf(const Brick& brick)
{
    // A scene brick of another class, or one whose public brick is gone, counts as having no
    // public brick and so has identifier 0.
    const auto* wrapped = dynamic_cast<const QVDBSBrick*>(&brick);
    return wrapped ? wrapped->publicBrick : nullptr;
}

uint64_t IdentifierOf(const QVBrickImplementation* brick)
{
    return brick && brick->propertyIdentifier ? brick->propertyIdentifier->value : 0;
}

HingedElement* HingedElementOf(const PrimitiveElement& element)
{
    if (!element.primitiveRigidElement || !element.primitiveRigidElement->rigidElement)
        return nullptr;
    return element.primitiveRigidElement->rigidElement->hingedElement;
}

BrickGroup* TopLevelGroupOf(BrickGroup* group)
{
    while (group && group->parent)
        group = group->parent;
    return group;
}

} // namespace

void QVSceneImplementation::FindInterconnected::AddBrick(QVBrickImplementation* brick)
{
    if (!brick || !brick->sceneBrick || visitedBricks.count(brick->sceneBrick.Get()))
        return;
    seed = brick;
    // The pool must exist before the walk, because VisitBrick appends to pools.back().
    pools.emplace_back();
    Walk(brick->sceneBrick.Get());
    // Read after the walk, which may have zeroed it.
    pools.back().identifier = IdentifierOf(seed);
    seed = nullptr;
}

void QVSceneImplementation::FindInterconnected::Walk(Brick* start)
{
    // An explicit stack takes the place of recursion, so a long chain of connected bricks does not
    // deepen the call stack.
    BasicArray<Visit> pending;
    pending.push_back(Visit{Visit::kBrick, start});
    while (!pending.empty())
    {
        // Copied, because the entry is popped and the visit then pushes onto the same array. The
        // kind must name the type the pointer was pushed with, as the casts below check nothing.
        const Visit visit = pending.back();
        pending.pop_back();
        switch (visit.kind)
        {
        case Visit::kBrick:
            VisitBrick(*static_cast<Brick*>(visit.element), pending);
            break;
        case Visit::kGroup:
            VisitGroup(*static_cast<BrickGroup*>(visit.element), pending);
            break;
        case Visit::kHingedElement:
            VisitHingedElement(*static_cast<HingedElement*>(visit.element), pending);
            break;
        }
    }
}

void QVSceneImplementation::FindInterconnected::VisitBrick(Brick& brick, BasicArray<Visit>& pending)
{
    // Checked when popped, not when pushed: a brick may wait on the stack several times, and the
    // later visits end here. This also ends cycles.
    if (!visitedBricks.insert(&brick).second)
        return;
    pools.back().bricks.push_back(RefPointer<Brick>(&brick));
    MatchSeedIdentifier(brick);
    // For each part its top-level group, then the hinged element of each of its elements.
    const size_t first = pending.size();
    for (const RefPointer<Part>& part : brick.parts)
    {
        if (!part)
            continue;
        // Starts at the top because VisitGroup only goes down; from a nested group its siblings
        // and parents would be missed.
        if (BrickGroup* top = TopLevelGroupOf(part->group))
            pending.push_back(Visit{Visit::kGroup, top});
        for (const RefPointer<PrimitiveElement>& element : part->primitiveElements)
            if (HingedElement* hinged = element ? HingedElementOf(*element) : nullptr)
                pending.push_back(Visit{Visit::kHingedElement, hinged});
    }
    // The stack pops from the end, so the new entries are reversed to be visited in the order
    // found: G, H1, H2 is stored as H2, H1, G and G comes out first. Entries below first stay as
    // they are.
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
}

void QVSceneImplementation::FindInterconnected::VisitGroup(BrickGroup& group, BasicArray<Visit>& pending)
{
    if (!visitedGroups.insert(&group).second)
        return;
    const size_t first = pending.size();
    for (const RefPointer<Part>& part : group.parts)
        if (part && part->brick)
            pending.push_back(Visit{Visit::kBrick, part->brick});
    for (const RefPointer<BrickGroup>& child : group.children)
        if (child)
            pending.push_back(Visit{Visit::kGroup, child.Get()});
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
}

void QVSceneImplementation::FindInterconnected::VisitHingedElement(HingedElement& hinged,
                                                                   BasicArray<Visit>& pending)
{
    if (!visitedHingedElements.insert(&hinged).second)
        return;
    const size_t first = pending.size();
    // Goes through all rigid elements of the hinged element, so bricks that can move against each
    // other across a hinge still share a pool.
    for (const RefPointer<RigidElement>& rigid : hinged.rigidElements)
        for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : rigid->primitiveRigidElements)
            for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
                if (element && element->part && element->part->brick)
                    pending.push_back(Visit{Visit::kBrick, element->part->brick});
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
}

void QVSceneImplementation::FindInterconnected::MatchSeedIdentifier(const Brick& brick)
{
    QVBrickImplementation* reached = PublicBrickOf(brick);
    // A brick without an identifier counts as 0, so reaching one from a seed with 7 clears the
    // seed. From then on a reached brick with a non-zero identifier differs from the seed and is
    // cleared too. The 0 is written into the identifier object itself, so whoever shares that
    // object sees it.
    if (IdentifierOf(seed) == IdentifierOf(reached))
        return;
    // A model mixed with bricks of another origin is no longer the stored model of either.
    if (seed && seed->propertyIdentifier)
        seed->propertyIdentifier->value = 0;
    if (reached && reached->propertyIdentifier)
        reached->propertyIdentifier->value = 0;
}

void QVSceneImplementation::FindInterconnected::ClearSharedIdentifiers()
{
    // Pairwise, every pool whose non-zero identifier occurs in another pool ends at 0, which a count per
    // value decides in one pass.
    std::unordered_map<uint64_t, uint32_t> carriers;
    for (const Pool& pool : pools)
        if (pool.identifier != 0)
            ++carriers[pool.identifier];
    // The counts stay unchanged in this pass, so the last carrier is cleared like the first: 5, 5,
    // 8, 0 becomes 0, 0, 8, 0.
    for (Pool& pool : pools)
        if (pool.identifier != 0 && carriers[pool.identifier] > 1)
            pool.identifier = 0;
}

} // namespace BRIK
