/*
 * Carries out moves that bring two connection features together and writes the outcome back to the
 * scene. MoveTogether turns both features into axes and anchors, starts the physics scene and
 * passes its answer to StartSolve, which finishes a synchronous move at once or parks the context
 * in solverContext. From then on Solve steps an asynchronous move until its status is no longer
 * kSolveRunning, and AbortSolve ends it early. ApplyMovedElements compares the context's snapshot
 * with the present transforms and commits the changes or puts the old transforms back.
 */
#include "bricklib/Scene.h"

#include "bricklib/ConnectionField.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/MoveTogetherSolverContext.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"
#include "bricklib/ScenePicker.h"

namespace BRIK
{

namespace
{

// A connection feature's axis (its frame's y) and anchor in the coordinates of its element's body.
struct FeatureAxis
{
    Vector3 axis{0, 0, 0};
    Vector3 anchor{0, 0, 0};
};

FeatureAxis AxisOf(const Scene::Feature& feature)
{
    const PrimitiveElement& element = *feature.element;
    // Read from the right: the feature's frame is placed in its field, the field in the element,
    // and the element in its primitive rigid element.
    Matrix3D frame = element.transform * feature.field->GetTransformation() * feature.transform;
    if (element.primitiveRigidElement)
        frame = element.primitiveRigidElement->transformation * frame;
    return FeatureAxis{frame.TransformVector(Vector3(0, 1, 0)), frame.GetTranslation()};
}

RigidElement* RigidOf(const PrimitiveElement& element)
{
    // Null for an element that is in no primitive rigid element yet; callers pass a null body on
    // in that case.
    return element.primitiveRigidElement ? element.primitiveRigidElement->rigidElement : nullptr;
}

Matrix3D BodyTransform(RigidElement* rigid)
{
    Matrix3D world;
    if (rigid)
        rigid->GetWorldTransform(world);
    return world;
}

// The solids of a feature that may overlap while it moves onto its partner: the knob volume of a knob cell
// of a planar field, or the whole shape of an element whose axle carries the knob flag.
void CollectOverlappingSolids(const Scene::Feature& feature, BasicArray<PhysicsGeometryIdentifier>& out)
{
    const PrimitiveElement& element = *feature.element;
    PhysicsPrimitiveElement* shape = element.physicsElement.Get();
    const ConnectionField* field = feature.field;
    switch (field->GetFamily())
    {
    case ConnectionFieldFamily::Planar:
    {
        const auto* planar = static_cast<const ConnectionFieldPlanar*>(field);
        const ConnectionPointArray& cells = planar->GetPoints();
        // An index past the last cell, or a cell whose kind is outside 0 to 3, adds no solids.
        if (feature.index >= cells.size() || cells[feature.index].kind < 0 || cells[feature.index].kind > 3)
            return;
        const int32_t record = PrimitiveElement::KnobVolumeIndex(planar->GetWidth(), feature.index);
        for (const PrimitiveElement::KnobVolumeArray& array : element.knobVolumes)
        {
            // KnobVolumeIndex can give a negative record, so the sign is tested before the cast to
            // an unsigned index.
            if (array.field != field || record < 0 || static_cast<size_t>(record) >= array.volumes.size())
                continue;
            for (int32_t solid : array.volumes[static_cast<size_t>(record)].shapes)
            {
                // The first kUnusedShape ends the list; entries behind it are not read.
                if (solid == PrimitiveElement::kUnusedShape)
                    break;
                out.push_back(PhysicsGeometryIdentifier{shape, static_cast<uint32_t>(solid)});
            }
        }
        return;
    }
    case ConnectionFieldFamily::Axle:
        // The lowest bit of the type is the knob flag: type 3 has it, type 2 does not.
        if ((field->GetType() & 1) != 0)
            out.push_back(PhysicsGeometryIdentifier{shape, PhysicsGeometryIdentifier::kAllGeometries});
        return;
    default:
        return;
    }
}

} // namespace

int32_t Scene::Solve()
{
    // Whatever moved or left the scene is no longer where the pick index has it.
    DropPickIndex();
    // The counted reference keeps the context alive through Finish, even if solverContext is
    // cleared or replaced meanwhile.
    const RefPointer<SolverContext> context = solverContext;
    if (context)
        context->BeforeStep();
    int32_t status = physicsScene ? physicsScene->StepMove() : 3;
    if (context)
    {
        context->AfterStep(status);
        // A running move keeps its context in solverContext for the next call.
        if (status != kSolveRunning)
        {
            context->Finish(status);
            // Cleared only if it is still the same context, so that one put there during Finish is
            // not lost.
            if (solverContext == context)
                solverContext = nullptr;
        }
    }
    NotifyElementsMoved();
    return status;
}

void Scene::AbortSolve()
{
    // The physics move is stopped before the context is finished, so Finish does not run beside a
    // live move.
    if (physicsScene)
        physicsScene->StopMove();
    if (const RefPointer<SolverContext> context = solverContext)
    {
        int32_t status = kSolveFailed;
        context->Finish(status);
        if (solverContext == context)
            solverContext = nullptr;
    }
    NotifyElementsMoved();
}

// Takes over a context after a start attempt. A refused synchronous start is finished as failed,
// while a refused asynchronous one is dropped without Finish. An accepted synchronous move counts
// as already done, so no Solve call follows it.
bool Scene::StartSolve(SolverContext* context, bool accepted, bool asynchronous)
{
    const RefPointer<SolverContext> hold(context);
    if (!accepted)
    {
        if (!asynchronous)
        {
            int32_t status = kSolveFailed;
            context->Finish(status);
        }
        return false;
    }
    if (!asynchronous)
    {
        int32_t status = kSolveSucceeded;
        context->Finish(status);
        // The status is tested after Finish, not before, so a context that changes it decides the
        // result.
        return status == kSolveSucceeded;
    }
    solverContext = hold;
    return true;
}

// Both features need an element and a field. The family is read from the first feature alone; for
// families other than planar and axle the axes and anchors stay zero.
bool Scene::MoveTogether(const Feature& a, const Feature& b, bool asynchronous)
{
    RigidElement* rigidA = RigidOf(*a.element);
    RigidElement* rigidB = RigidOf(*b.element);
    FeatureAxis onA;
    FeatureAxis onB;
    const ConnectionFieldFamily family = a.field->GetFamily();
    if (family == ConnectionFieldFamily::Planar || family == ConnectionFieldFamily::Axle)
    {
        onA = AxisOf(a);
        onB = AxisOf(b);
    }
    if (family == ConnectionFieldFamily::Axle)
    {
        const Matrix3D worldA = BodyTransform(rigidA);
        const Matrix3D worldB = BodyTransform(rigidB);
        const Vector3 axisA = worldA.TransformVector(onA.axis);
        Vector3 axisB = worldB.TransformVector(onB.axis);
        // Axles may be joined either way round, so the second axis is flipped when it points
        // against the first: (0,1,0) and (0,-1,0) give -1. The body and world copies are flipped
        // together because both are used below.
        if (Dot(axisA, axisB) < 0.0f)
        {
            onB.axis = onB.axis * -1.0f;
            axisB = axisB * -1.0f;
        }
        // Slides the second anchor along its own axis until it is level with the first, so the
        // move lines the axles up without pulling them lengthwise. With a y axis and world anchors
        // (5,3,0) and (0,1,0), along is 2 and the second anchor goes to (0,3,0).
        const float along = Dot(worldA.TransformPoint(onA.anchor) - worldB.TransformPoint(onB.anchor), axisB);
        onB.anchor = onB.anchor + onB.axis * along;
    }

    // Made before the start because the physics scene receives pointers to its collision member
    // and its solids. For an asynchronous move StartSolve keeps it alive.
    const RefPointer<MoveTogetherSolverContext> context(new MoveTogetherSolverContext(this));
    CollectOverlappingSolids(a, context->overlappingSolids);
    CollectOverlappingSolids(b, context->overlappingSolids);
    bool accepted = false;
    if (physicsScene)
    {
        const BasicArray<PhysicsGeometryIdentifier>& solids = context->overlappingSolids;
        accepted = physicsScene->StartMoveTogether(
            rigidA ? rigidA->body.Get() : nullptr, onA.axis, nullptr, onA.anchor,
            rigidB ? rigidB->body.Get() : nullptr, onB.axis, nullptr, onB.anchor, &context->collision,
            solids.empty() ? nullptr : solids.data(), static_cast<uint32_t>(solids.size()), asynchronous);
    }
    return StartSolve(context.Get(), accepted, asynchronous);
}

// The status is both input and output: it is left alone unless the new transforms are refused,
// which turns it into kSolveFailed.
void Scene::ApplyMovedElements(MoveTogetherSolverContext& context, int32_t& status)
{
    // Whatever moved or left the scene is no longer where the pick index has it.
    DropPickIndex();
    ElementTransforms stillHere;
    stillHere.reserve(context.snapshot.size());
    // Elements that left the scene since the snapshot was taken are skipped, so they are neither
    // moved nor restored.
    for (const ElementTransform& record : context.snapshot)
        if (record.first->GetScene() == this)
            stillHere.push_back(record);
    ElementTransforms old;
    ElementTransforms current;
    GetChangedElementTransforms(stillHere, old, &current);
    if (old.empty())
        return;
    BeginUpdate();
    if (!MovePrimitiveElements(current, false))
    {
        status = kSolveFailed;
        // The old transforms go back within the same update, so EndUpdate closes the bracket on
        // both paths.
        MovePrimitiveElements(old, false);
    }
    EndUpdate();
}

} // namespace BRIK
