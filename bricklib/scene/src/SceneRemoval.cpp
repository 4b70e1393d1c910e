/*
 * Takes bricks and their elements out of a scene, repairs the structure left behind, and works out
 * which rigid elements move with a joint. In a removal, behaviours go first, then physics
 * elements, then connections, and last the structure is split level by level, from primitive rigid
 * to rigid to hinged elements. The loop search is separate and only reads that structure, apart
 * from the visited and mark flags it resets before walking. The connection maps must not change
 * during the search, which holds iterators into them.
 */
#include "bricklib/Scene.h"

#include "bricklib/Brick.h"
#include "bricklib/HingedElement.h"
#include "bricklib/Part.h"
#include "bricklib/PrimitiveConnection.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidConnection.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/RigidElement.h"
#include "bricklib/TimingStatistic.h"

#include <utility>

namespace BRIK
{

namespace
{

template <class T> void EraseUnorderedValue(BasicArray<T>& list, const T& value)
{
    auto found = list.Find(value);
    if (found != list.end())
        list.EraseUnordered(found);
}

} // namespace

void Scene::RemoveBrick(Brick* brick)
{
    BeginUpdate();
    RemoveBricksInBatch(BasicArray<RefPointer<Brick>>{RefPointer<Brick>(brick)}, true);
    EndUpdate();
}

void Scene::RemoveBricks(const BasicArray<RefPointer<Brick>>& removed)
{
    if (removed.empty())
        return;
    BeginUpdate();
    RemoveBricksInBatch(removed, true);
    EndUpdate();
}

// The removed list must not be the scene's own bricks list, because bricks is edited while removed
// is walked. The references in removed also keep each brick alive for the RemoveBehaviors call
// after it has left bricks.
void Scene::RemoveBricksInBatch(const BasicArray<RefPointer<Brick>>& removed, bool structuralBatch)
{
    TimingSample sample(TimingStatistic::Get(TimingStatistic::kSceneRemove));
    BasicArray<RefPointer<PrimitiveElement>> elements;
    elements.reserve(2 * removed.size());
    for (const RefPointer<Brick>& brick : removed)
    {
        for (const RefPointer<Part>& part : brick->parts)
        {
            RemoveBehaviors(part.Get());
            for (const RefPointer<PrimitiveElement>& element : part->primitiveElements)
            {
                if (!element)
                    continue;
                RemoveBehaviors(element.Get());
                // Only elements of this scene can come out of its structure.
                if (element->GetScene() == this)
                    elements.push_back(element);
            }
        }
        EraseUnorderedValue(bricks, brick);
        RemoveBehaviors(brick.Get());
    }
    RemovePrimitiveElements(elements, structuralBatch);
}

void Scene::RemovePrimitiveElements(const BasicArray<RefPointer<PrimitiveElement>>& elements,
                                    bool structuralBatch)
{
    // Whatever moved or left the scene is no longer where the pick index has it.
    DropPickIndex();
    // The hinge tools hold plain pointers to joints and rigid elements this removal may free.
    DetachActiveManipulator();
    if (structuralBatch)
    {
        DetachActiveManipulator();
        // Opened before bodies and connections are touched and closed only after the splits, so
        // the whole change falls within one physics modification.
        if (physicsScene)
            physicsScene->BeginModify();
    }
    // Physics elements leave their bodies in a pass of their own, while the links from element to
    // rigid element still stand; the next pass clears them.
    for (const RefPointer<PrimitiveElement>& element : elements)
    {
        RigidElement* rigid =
            element->primitiveRigidElement ? element->primitiveRigidElement->rigidElement : nullptr;
        if (!rigid)
            continue;
        if (rigid->body && element->physicsElement)
            rigid->body->RemovePrimitiveElement(element->physicsElement.Get());
        OnRigidElementChanged(rigid);
    }
    BasicArray<RefPointer<PrimitiveRigidElement>> touchedPrimitiveRigid;
    BasicArray<RefPointer<RigidElement>> touchedRigid;
    BasicArray<RefPointer<HingedElement>> touchedHinged;
    for (const RefPointer<PrimitiveElement>& element : elements)
    {
        // An element listed twice has lost this link by its second turn and is skipped.
        PrimitiveRigidElement* primitiveRigid = element->primitiveRigidElement;
        if (!primitiveRigid)
            continue;
        EraseUnorderedValue(primitiveElements, element);
        bool recorded = false;
        while (!element->connections.empty())
        {
            // The extra reference keeps the connection alive after both maps have dropped it.
            const RefPointer<PrimitiveConnection> connection = element->connections.begin()->second;
            // An owned connection puts the rigid and hinged elements on the lists to split, once
            // per element. Without one, the rigid element can still get there through the
            // primitive rigid element's Split.
            if (connection->owner && !recorded)
            {
                recorded = true;
                if (RigidElement* rigid = primitiveRigid->rigidElement)
                {
                    touchedRigid.PushBackUnique(RefPointer<RigidElement>(rigid));
                    if (rigid->hingedElement)
                        touchedHinged.PushBackUnique(RefPointer<HingedElement>(rigid->hingedElement));
                }
            }
            DisconnectPrimitiveConnection(*connection);
            if (PrimitiveRigidConnection* owner = connection->owner)
                owner->RemovePrimitiveConnection(connection.Get());
            connection->owner = nullptr;
            PrimitiveElement* a = connection->elementA;
            PrimitiveElement* b = connection->elementB;
            connection->elementA = connection->elementB = nullptr;
            // Each end's map is keyed by the other element, so one pass clears both sides. If an
            // end is missing, dropping the first entry still shrinks the map and lets the loop
            // finish.
            if (a && b)
            {
                a->connections.erase(b);
                b->connections.erase(a);
            }
            else
                element->connections.erase(element->connections.begin());
        }
        // A placed element's transform is relative to its primitive rigid element, so the world
        // transform is read before that link goes and then becomes the element's own: shifts of 10
        // for the rigid element, 5 for the primitive rigid one and 1 for the element leave 16.
        Matrix3D world;
        element->GetWorldTransform(world);
        element->transform = world;
        element->primitiveRigidElement = nullptr;
        EraseUnorderedValue(primitiveRigid->primitiveElements, element);
        touchedPrimitiveRigid.PushBackUnique(RefPointer<PrimitiveRigidElement>(primitiveRigid));
    }
    SplitAfterRemoval(touchedPrimitiveRigid, touchedRigid, touchedHinged);
    if (structuralBatch)
    {
        if (physicsScene)
            physicsScene->EndModify();
        changed = true;
    }
}

// Works upwards, because splitting one level adds to what must be split at the next: primitive
// rigid elements report affected rigid ones, and these report hinged ones.
void Scene::SplitAfterRemoval(BasicArray<RefPointer<PrimitiveRigidElement>>& primitiveRigidElements_,
                              BasicArray<RefPointer<RigidElement>>& rigidElements,
                              BasicArray<RefPointer<HingedElement>>& hinged)
{
    BasicArray<RefPointer<RigidElement>> kept;
    for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : primitiveRigidElements_)
    {
        RigidElement* affected = nullptr;
        RigidElement* keptRigid = nullptr;
        primitiveRigid->Split(affected, keptRigid);
        if (affected)
            rigidElements.PushBackUnique(RefPointer<RigidElement>(affected));
        if (keptRigid)
            kept.PushBackUnique(RefPointer<RigidElement>(keptRigid));
    }
    // Waits until the primitive rigid elements are all split, since a rigid element kept by one
    // split may be affected by a later one. Those on the split list are left out here.
    for (const RefPointer<RigidElement>& rigid : kept)
        if (rigidElements.Find(rigid) == rigidElements.end())
            rigid->UpdateBounds();
    for (size_t i = 0; i < rigidElements.size(); ++i)
    {
        const RefPointer<RigidElement> rigid = rigidElements[i];
        // A rigid element merged away by an earlier element's joints is gone from the structure.
        if (!rigid->hingedElement)
            continue;
        HingedElement* split = nullptr;
        RigidWorkList newConnections;
        rigid->Split(split, newConnections);
        if (split)
            hinged.PushBackUnique(RefPointer<HingedElement>(split));
        ResolveRigidConnections(newConnections);
    }
    for (const RefPointer<HingedElement>& element : hinged)
        if (element->scene == this)
            element->Split();
}

// Walks depth first with its own stack, taking each joint once; path[k] is the joint that led to
// stack[k], so both grow and shrink together. Take rigid elements A, B, C with joints j1 (A-B), j2
// (B-C) and j3 (C-A): entering B by j1, the walk meets j3 leading to A, which j1 touches, and
// records j1, j2, j3. The visited flags must be cleared beforehand.
void Scene::FindLoopsFrom(RigidConnection* joint, RigidElement* element, BasicArray<RigidConnection*>& path,
                          BasicArray<BasicArray<RigidConnection*>>& loops)
{
    struct Frame
    {
        RigidElement* element;
        RigidElement::ConnectionMap::const_iterator next;
    };
    BasicArray<Frame> stack;
    joint->visited = true;
    path.push_back(joint);
    stack.push_back(Frame{element, element->connections.begin()});
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next == top.element->connections.end())
        {
            stack.pop_back();
            path.pop_back();
            continue;
        }
        RigidConnection* y = top.next->second.Get();
        // Advanced before the push_back below, which may move the frames and leave top dangling.
        ++top.next;
        if (y->visited)
            continue;
        RigidElement* far = y->GetOtherEnd(top.element);
        // Searching back from the newest joint keeps the loop tight: with A-B, B-C, C-D on the
        // path and D-B closing it, the loop starts at B-C and leaves A-B out.
        for (size_t i = path.size(); i-- > 0;)
        {
            RigidConnection* z = path[i];
            if (z->endA != far && z->endB != far)
                continue;
            BasicArray<RigidConnection*> loop(path.begin() + static_cast<std::ptrdiff_t>(i), path.end());
            loop.push_back(y);
            loops.push_back(std::move(loop));
            break;
        }
        y->visited = true;
        path.push_back(y);
        stack.push_back(Frame{far, far->connections.begin()});
    }
}

namespace
{

// Where the whole of run stands as one piece inside loop; loop's end when nowhere.
BasicArray<RigidConnection*>::iterator FindRun(BasicArray<RigidConnection*>& loop,
                                               const BasicArray<RigidConnection*>& run)
{
    // A loop that FindLoops has emptied arrives here as an empty run and must match nothing.
    // Otherwise the match has to be unbroken and in the same order: in [a, b, c, d], [b, c] is
    // found at 1 and [c, b] is not found.
    if (run.empty() || run.size() > loop.size())
        return loop.end();
    for (size_t start = 0; start + run.size() <= loop.size(); ++start)
        if (std::equal(run.begin(), run.end(), loop.begin() + static_cast<std::ptrdiff_t>(start)))
            return loop.begin() + static_cast<std::ptrdiff_t>(start);
    return loop.end();
}

} // namespace

// Collects the joints tied to joint by loops, and one record for each rigid element at their ends,
// listing what hangs from it. In a chain A-B-C-D with joint B-C there is no loop, so the records
// are B with A, and C with D.
void Scene::FindLoops(RigidConnection* joint, RigidElement* movingElement,
                      BasicArray<RigidConnection*>& loopMembers, BasicArray<ActiveRigidElement>& movingSets)
{
    for (const RefPointer<HingedElement>& hinged : hingedElements)
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            rigid->mark = false;
            for (const auto& entry : rigid->connections)
                entry.second->visited = false;
        }
    BasicArray<RigidConnection*> path;
    BasicArray<BasicArray<RigidConnection*>> loops;
    FindLoopsFrom(joint, movingElement, path, loops);

    // A loop standing whole inside another is cut out of it, so the larger keeps only its other
    // joints: [j1, j2, j3, j4] with [j2, j3] becomes [j1, j4]. Of two equal loops, one ends up
    // empty.
    for (size_t a = 0; a < loops.size(); ++a)
        for (size_t b = 0; b < loops.size(); ++b)
        {
            if (a == b)
                continue;
            auto run = FindRun(loops[b], loops[a]);
            if (run != loops[b].end())
                loops[b].erase(run, run + static_cast<std::ptrdiff_t>(loops[a].size()));
        }

    loopMembers.push_back(joint);
    // loopMembers grows while it is walked, so loops sharing a joint chain together: from j1, the
    // loops [j1, j2] and [j2, j3] give j1, j2, j3. A used loop is cleared so that it cannot match
    // again.
    for (size_t i = 0; i < loopMembers.size(); ++i)
        for (BasicArray<RigidConnection*>& loop : loops)
        {
            if (loop.Find(loopMembers[i]) == loop.end())
                continue;
            for (RigidConnection* member : loop)
                if (loopMembers.Find(member) == loopMembers.end())
                    loopMembers.push_back(member);
            loop.clear();
        }

    auto recordFor = [&movingSets](RigidElement* element)
    {
        for (const ActiveRigidElement& record : movingSets)
            if (record.element == element)
                return;
        movingSets.push_back(ActiveRigidElement{element, {}});
    };
    for (RigidConnection* member : loopMembers)
    {
        recordFor(member->endA);
        recordFor(member->endB);
    }
    // All recorded elements are marked before the first walk, which would otherwise run through
    // them and claim what hangs from another record.
    for (const ActiveRigidElement& record : movingSets)
        record.element->mark = true;
    for (ActiveRigidElement& record : movingSets)
    {
        struct Frame
        {
            RigidElement* element;
            RigidElement::ConnectionMap::const_iterator next;
        };
        BasicArray<Frame> stack{Frame{record.element, record.element->connections.begin()}};
        while (!stack.empty())
        {
            Frame& top = stack.back();
            if (top.next == top.element->connections.end())
            {
                stack.pop_back();
                continue;
            }
            RigidElement* far = top.next->second->GetOtherEnd(top.element);
            ++top.next;
            if (far->mark)
                continue;
            // Marking on first reach puts a rigid element in one record's list at most, even where
            // several routes lead to it.
            far->mark = true;
            record.moving.push_back(far);
            stack.push_back(Frame{far, far->connections.begin()});
        }
    }
}

} // namespace BRIK
