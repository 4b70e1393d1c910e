/*
 * Puts elements and whole bricks into the scene and joins them to what is there. InsertBricks runs
 * an optional collision pass over the batch, then searches the connections of one element at a
 * time and inserts it at once, so later elements can join earlier ones. ConnectAll turns found
 * connections into larger primitive rigid elements or into joints between them. Bricks that are
 * refused or cancelled go out again through TakeOutOfBatch after the loop. Once updateDepth is
 * raised, a return has to pass EndUpdate or EndStructuralChange.
 */
#include "bricklib/Scene.h"

#include "bricklib/Brick.h"
#include "bricklib/ConnectionField.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/Part.h"
#include "bricklib/PrimitiveConnection.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidConnection.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/RigidElement.h"
#include "bricklib/TimingStatistic.h"

#include "bricklib/BatchInsertPhysicsCollisionCallback.h"

#include "bricklib/BatchInsertPhysicsProgressCallback.h"

namespace BRIK
{

namespace
{

// The lattices of a brick, asked for while the brick before it is searched: the search of its elements
// reads their undersides at once and, a row of a wall later, the tops, first touched since they were made.
void ReadAheadLattices(const Brick& brick)
{
    // The cast is unchecked and relies on fields of the Planar family being of class
    // ConnectionFieldPlanar. Parts may hold null elements, which are passed over.
    for (const RefPointer<Part>& part : brick.parts)
        for (const RefPointer<PrimitiveElement>& element : part->primitiveElements)
            if (element)
                for (const RefPointer<ConnectionField>& field : element->connectionFields)
                    if (field->GetFamily() == ConnectionFieldFamily::Planar)
                        static_cast<const ConnectionFieldPlanar&>(*field).ReadAhead();
}

} // namespace

// The list ends at its first 0: with 5, 0, 7 the 7 is not seen. For the same reason an element
// with id 0 is not found.
bool Scene::IsAlwaysRigid(const PrimitiveElement& element) const
{
    const int32_t id = static_cast<int32_t>(element.primitive->designID);
    for (int32_t listed : alwaysRigidPrimitiveIds)
    {
        if (listed == 0)
            break;
        if (listed == id)
            return true;
    }
    return false;
}

void Scene::InsertPrimitiveElement(PrimitiveElement* element, const ConnectionResult& result)
{
    // No sample here: "Scene::Insert" is kept as a statistic of the library but times nothing, so it never
    // reports.
    if (!result.connections.empty())
    {
        // Set only when there are connections; otherwise the transformation goes to
        // CreateStructureFor below.
        element->transform = result.transformation;
        ConnectAll(result.connections);
    }
    // An element whose found connections all lay inside one primitive rigid element still needs a place.
    if (!element->primitiveRigidElement)
        CreateStructureFor(element, result.transformation);
    primitiveElements.push_back(RefPointer<PrimitiveElement>(element));
    AddToPickIndex(element);
    AddBehaviors(element);
    // Part and brick come by once for each of their elements, so AddBehaviors has to bear repeated
    // calls for the same one.
    if (Part* part = element->part)
    {
        AddBehaviors(part);
        if (Brick* brick = part->brick)
            AddBehaviors(brick);
    }
}

// Rigid connections take effect at once, by adding an element to a primitive rigid element or by
// merging two. Joints wait in a list until the end, as a later merge can still change which
// primitive rigid elements they lie between.
void Scene::ConnectAll(const BasicArray<PrimitiveConnectionInfo>& connectionInfos)
{
    BasicArray<PrimitiveConnection*> joints;
    RigidWorkList work;
    TouchedList touched;
    for (const PrimitiveConnectionInfo& info : connectionInfos)
    {
        PrimitiveElement* a = info.elementA;
        PrimitiveElement* b = info.elementB;
        // Read afresh for each connection, since the round before may have changed them: a new
        // element has none, joins that of its first rigid neighbour, and a second rigid neighbour
        // in another one then leads to a merge.
        PrimitiveRigidElement* p = a->primitiveRigidElement;
        PrimitiveRigidElement* q = b->primitiveRigidElement;
        PrimitiveConnection* connection = nullptr;
        const bool changed = a->ConnectTo(info, b, connection);
        // Comes before the p == q test, so a planar connection within one primitive rigid element
        // is locked too.
        if (info.fieldA->GetFamily() == ConnectionFieldFamily::Planar &&
            (IsAlwaysRigid(*a) || IsAlwaysRigid(*b)) && connection->lockMode != PrimitiveConnection::kLocked)
        {
            connection->lockMode = PrimitiveConnection::kLocked;
            connection->jointType = PrimitiveConnection::kRigid;
            connection->infoRecords.clear();
        }
        if (p == q)
            continue;
        if (connection->IsRigid())
        {
            // p and q differ here, so at most one of them is null and q can be used when p is
            // missing.
            if (!p)
                q->AddPrimitiveElement(a);
            else if (q)
                PrimitiveRigidElement::Merge(p, q, touched, work);
            else
                p->AddPrimitiveElement(b);
        }
        else if (changed && joints.Find(connection) == joints.end())
            joints.push_back(connection);
    }
    // Called with an empty joints list as well, because merges may have left entries in work and
    // touched.
    ConnectPrimitiveConnections(joints, work, touched);
}

// A brick goes in whole or not at all. Those left out come back in rejected: colliding ones,
// refused ones and, after a cancel during insertion, all that the batch had put in. An empty batch
// or a cancel in the collision pass leaves rejected as it was.
void Scene::InsertBricks(const BasicArray<RefPointer<Brick>>& newBricks,
                         BasicArray<RefPointer<Brick>>& rejected, ProgressCallback* progress,
                         bool physicsPrepass)
{
    if (newBricks.empty())
    {
        if (progress)
            progress->OnProgress(100);
        return;
    }
    if (progress)
        progress->OnProgress(0);
    DetachActiveManipulator();
    ++updateDepth;
    BatchInsertPhysicsCollisionCallback collision(this);
    // Without this pass the batch gets no collision test, since the loop below calls
    // CanInsertPrimitiveElement with checkCollisions false.
    const bool prepass = physicsPrepass && physicsCollisionCheck && physicsScene;
    if (prepass)
    {
        TimingSample sample(TimingStatistic::Get(TimingStatistic::kSceneBatchInsertTestCollision));
        BasicArray<PhysicsPrimitiveElement*> shapes;
        BasicArray<const Matrix3D*> transforms;
        for (const RefPointer<Brick>& brick : newBricks)
            for (const RefPointer<Part>& part : brick->parts)
                for (const RefPointer<PrimitiveElement>& element : part->primitiveElements)
                    if (element && element->physicsElement)
                    {
                        shapes.push_back(element->physicsElement.Get());
                        transforms.push_back(&element->transform);
                    }
        BatchInsertPhysicsProgressCallback physicsProgress(progress);
        physicsScene->TestInsertPrimitiveElements(static_cast<uint32_t>(shapes.size()), shapes.data(),
                                                  transforms.data(), &collision,
                                                  progress ? &physicsProgress : nullptr);
        // Nothing has been inserted yet, so ending the update is enough.
        if (progress && (!physicsProgress.continues || !progress->OnProgress(33)))
        {
            EndUpdate();
            return;
        }
    }
    DetachActiveManipulator();
    if (physicsScene)
        physicsScene->BeginModify();
    // What this batch put in, so that a cancel takes out exactly that.
    BasicArray<RefPointer<PrimitiveElement>> inserted;
    BasicArray<RefPointer<Brick>> insertedBricks;
    BasicArray<RefPointer<Brick>> refused;
    bool cancelled = false;
    {
        TimingSample sample(TimingStatistic::Get(TimingStatistic::kSceneBatchInsertUpdateStructure));
        // Each element's connection search picks the scene, which only grows by the elements put in.
        PickSession session(*this);
        const size_t n = newBricks.size();
        for (size_t k = 0; k < n && !cancelled; ++k)
        {
            const RefPointer<Brick>& brick = newBricks[k];
            if (k + 1 < n)
                ReadAheadLattices(*newBricks[k + 1]);
            if (collision.IsColliding(brick.Get()))
                continue;
            bool complete = true;
            for (const RefPointer<Part>& part : brick->parts)
            {
                for (const RefPointer<PrimitiveElement>& element : part->primitiveElements)
                {
                    if (!element)
                        continue;
                    ConnectionResult result;
                    if (!CanInsertPrimitiveElement(element.Get(), element->transform, result, false))
                    {
                        // Elements of this brick that are already in stay until the loop is over;
                        // later bricks may connect to them in the meantime.
                        complete = false;
                        break;
                    }
                    InsertPrimitiveElement(element.Get(), result);
                    inserted.push_back(element);
                    // With the pass, insertion reports from 33 to below 66, without it from 0 to
                    // below 50: k = 5 of n = 10 gives 33 + 16 = 49, or 25.
                    const int32_t percent =
                        prepass ? 33 + static_cast<int32_t>(33 * k / n) : static_cast<int32_t>(50 * k / n);
                    if (progress && !progress->OnProgress(percent))
                    {
                        cancelled = true;
                        break;
                    }
                }
                if (!complete || cancelled)
                    break;
            }
            // A brick cut short by a cancel is listed in insertedBricks but not in bricks, so that
            // the code after the loop hands it back.
            if (!complete)
                refused.push_back(brick);
            else if (!cancelled)
            {
                bricks.push_back(brick);
                insertedBricks.push_back(brick);
            }
            else
                insertedBricks.push_back(brick);
        }
    }
    if (!cancelled)
    {
        BasicArray<RefPointer<PrimitiveElement>> takenOut;
        // An element has a primitive rigid element once it is in; those after the refused one were
        // not reached and need no removal.
        for (const RefPointer<Brick>& brick : refused)
            for (const RefPointer<Part>& part : brick->parts)
                for (const RefPointer<PrimitiveElement>& element : part->primitiveElements)
                    if (element && element->primitiveRigidElement)
                        takenOut.push_back(element);
        TakeOutOfBatch(takenOut, refused);
        rejected = collision.collidingBricks;
        rejected.insert(rejected.end(), refused.begin(), refused.end());
        // The last point at which a cancel counts; the answer to the report of 100 is ignored.
        cancelled = progress && !progress->OnProgress(prepass ? 67 : 50);
        if (!cancelled)
        {
            TimingSample sample(TimingStatistic::Get(TimingStatistic::kSceneBatchInsertBuildPhysics));
            EndStructuralChange();
            if (progress)
                progress->OnProgress(100);
            return;
        }
    }
    // Cancelled: what was in the scene before the batch stays; what the batch put in comes out again and is
    // handed back as rejected.
    BasicArray<RefPointer<PrimitiveElement>> takenOut;
    for (const RefPointer<PrimitiveElement>& element : inserted)
        if (element->primitiveRigidElement)
            takenOut.push_back(element);
    for (const RefPointer<Brick>& brick : refused)
        for (const RefPointer<Part>& part : brick->parts)
            for (const RefPointer<PrimitiveElement>& element : part->primitiveElements)
                if (element && element->primitiveRigidElement && takenOut.Find(element) == takenOut.end())
                    takenOut.push_back(element);
    BasicArray<RefPointer<Brick>> all = refused;
    all.insert(all.end(), insertedBricks.begin(), insertedBricks.end());
    TakeOutOfBatch(takenOut, all);
    // Replaces the list made above if the cancel came with the last report, and PushBackUnique
    // keeps a brick from being listed twice.
    rejected = collision.collidingBricks;
    for (const RefPointer<Brick>& brick : all)
        rejected.PushBackUnique(brick);
    EndStructuralChange();
}

// batchBricks may hold bricks that were not added to bricks, such as refused ones, hence the test
// of found. Behaviors are removed first, then the elements themselves. The erase does not keep the
// order of bricks.
void Scene::TakeOutOfBatch(const BasicArray<RefPointer<PrimitiveElement>>& elements,
                           const BasicArray<RefPointer<Brick>>& batchBricks)
{
    for (const RefPointer<PrimitiveElement>& element : elements)
    {
        RemoveBehaviors(element.Get());
        if (Part* part = element->part)
            RemoveBehaviors(part);
    }
    for (const RefPointer<Brick>& brick : batchBricks)
    {
        auto found = bricks.Find(brick);
        if (found != bricks.end())
            bricks.EraseUnordered(found);
        RemoveBehaviors(brick.Get());
    }
    RemovePrimitiveElements(elements, false);
}

} // namespace BRIK
