/*
 * Carries bricks in a separate held scene and moves them over the main scene along pick rays until
 * they are inserted or put back. SetContent fills the held scene with clones and PickUp with the
 * main scene's own bricks; both then begin a placement in the main scene. CanInsert works out
 * transformation and placement and records the outcome in canInsert, which Insert relies on and
 * which Rotate, Translate and SetGridHeight withdraw. Insert hands the held elements to the main
 * scene, while Clear returns picked bricks and discards new ones. Initialize must have succeeded
 * first, since the other methods use heldScene and content unchecked.
 */
#include "bricklib/QVClickStickImplementation.h"

#include "bricklib/FloatMath.h"
#include "bricklib/HingedElement.h"
#include "bricklib/LineGeometry.h"
#include "bricklib/Plane.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/QVDBSImplementation.h"
#include "bricklib/QVDBSPrimitiveElement.h"
#include "bricklib/QVModule.h"
#include "bricklib/QVSceneImplementation.h"
#include "bricklib/QVSnapShotImplementation.h"
#include "bricklib/RigidElement.h"
#include "bricklib/StorageModelMap.h"
#include "bricklib/TraceHook.h"

#include <cstring>
#include <unordered_set>

namespace BRIK
{
namespace
{

constexpr float kPi = 3.1415927f;
constexpr float kClamp = 1000.0f;
// The diagonal of the clamp box, in float.
constexpr float kSweepLength = 3464.1016f;
constexpr float kSnapReach = 1000000.0f;
constexpr float kBackOff = 0.01f;
constexpr float kGrid = 0.4f;
constexpr float kLevelStep = 0.32f;
// Half of kLevelStep: added before rounding to the nearest step, it turns that into rounding up.
constexpr float kLevelBias = 0.16f;
constexpr double kDropHeight = 1000.0;

void TraceNotImplemented()
{
    TraceHook::Instance().Trace(String("Not implemented"), true);
}

QVBrickListImplementation* ListOf(QVBrickList* list)
{
    return static_cast<QVBrickListImplementation*>(list);
}

// The nearest multiple of the grid in x and z.
Vector3 SnapToHorizontalGrid(Vector3 v)
{
    v.x = RoundToMultiple(v.x, kGrid);
    v.z = RoundToMultiple(v.z, kGrid);
    return v;
}

void SnapTranslationToHorizontalGrid(Matrix3D& m)
{
    // Height and rotation stay as they are.
    m.SetTranslation(SnapToHorizontalGrid(m.GetTranslation()));
}

// The level a height rounds up to: for y >= 0 the smallest multiple of 0.32 above y.
float Level(float y)
{
    // For y = 0.5 the sum is 0.66, whose nearest multiple of 0.32 is 0.64; for y = 0.1 it is 0.26,
    // which gives 0.32.
    return RoundToMultiple(static_cast<float>(static_cast<double>(y) + static_cast<double>(kLevelBias)),
                           kLevelStep);
}

// The quarter turn of a step code; the identity for codes other than 1 to 6.
Matrix3D QuarterTurn(uint32_t step)
{
    if (step < 1 || step > 6)
        return Matrix3D();
    // Odd codes turn by +90 degrees and even ones by -90, in pairs for x, y and z: code 4 is -90
    // about y.
    const double degrees = (step % 2 == 1) ? 90.0 : -90.0;
    const float angle = static_cast<float>(static_cast<double>(kPi) / 180.0 * degrees);
    if (step <= 2)
        return Matrix3D::RotationX(angle);
    if (step <= 4)
        return Matrix3D::RotationY(angle);
    return Matrix3D::RotationZ(angle);
}

// The element of a found connection that is not in the held scene.
PrimitiveElement* PartnerOf(const PrimitiveConnectionInfo& connection, const Scene* held)
{
    // Tells the two sides apart by their current scene, so it works only while the held elements
    // are still in the held scene. If elementA is null or held, elementB is returned unchecked.
    if (connection.elementA && connection.elementA->GetScene() != held)
        return connection.elementA;
    return connection.elementB;
}

} // namespace

QVClickStickImplementation::QVClickStickImplementation(QVDBSImplementation* database_,
                                                       QVSceneImplementation* sceneImplementation_)
    : database(database_), sceneImplementation(sceneImplementation_)
{
}

QVClickStickImplementation::~QVClickStickImplementation()
{
    // The placement's connections point at elements, so they and the content's groups and
    // behaviours go before the held scene does.
    placement.Clear();
    contentGroups.clear();
    contentBehaviors.clear();
    heldScene = nullptr;
    repeatContent = nullptr;
    content = nullptr;
}

bool QVClickStickImplementation::Initialize()
{
    if (!database || !database->brickConnect)
        return false;
    RefPointer<Scene> made(database->brickConnect->CreateScene(static_cast<void*>(nullptr)));
    if (!made)
        return false;
    // Members are set only once the scene exists, so a failed call leaves them as they were.
    heldScene = made;
    content = new QVBrickListImplementation();
    repeatContent = new QVBrickListImplementation();
    return true;
}

Scene& QVClickStickImplementation::MainScene() const
{
    return *sceneImplementation->scene;
}

void QVClickStickImplementation::BeginHolding(PrimitiveElement* grip)
{
    MainScene().BeginPlacement(heldScene.Get(), grip, false);
}

bool QVClickStickImplementation::BeginHoldingNewContent()
{
    if (content->bricks.empty())
        return false;
    // The spare set is cloned after InsertBricks has run and whatever the repeat flag says; Insert
    // draws on it when repeating. With empty content no placement begins and the caller gets
    // false.
    content->CloneBricks(repeatContent.Get());
    transformation.SetIdentity();
    BeginHolding(nullptr);
    return true;
}

bool QVClickStickImplementation::SetContent(QVBrick* brick, bool repeat_)
{
    // Earlier content must be put back or dropped before the held scene is filled again. This
    // happens even when brick is null, which leaves the hand empty and returns false.
    Clear();
    SetRepeat(repeat_);
    QVBrickImplementation* given = ImplementationOf(brick);
    if (!given)
        return false;
    // The held brick is a clone, so the caller's own stays where it is.
    content->bricks.push_back(given->CloneBrick());
    database->InsertBricks(*content, *heldScene, nullptr, nullptr);
    return BeginHoldingNewContent();
}

bool QVClickStickImplementation::SetContent(QVBrickList* bricks, bool repeat_, QVBrickList* rejectedBricks)
{
    Clear();
    SetRepeat(repeat_);
    QVBrickListImplementation* given = ListOf(bricks);
    if (!given)
        return false;
    given->CloneBricks(content.Get());
    if (rejectedBricks)
    {
        // The clones the hand refuses are traced back to the caller's own bricks by their index.
        const BasicArray<RefPointer<QVBrickImplementation>> copy = content->bricks;
        const RefPointer<QVBrickListImplementation> failed(new QVBrickListImplementation());
        database->InsertBricks(*content, *heldScene, failed.Get(), nullptr);
        // CloneBricks keeps the order, so copy[i] was made from given->bricks[i]: if A, B, C were
        // cloned to a, b, c and b is refused, B is reported.
        for (const RefPointer<QVBrickImplementation>& refused : failed->bricks)
            for (size_t i = 0; i < copy.size() && i < given->bricks.size(); ++i)
                if (copy[i] == refused)
                    rejectedBricks->AddBrick(given->bricks[i].Get());
    }
    else
    {
        database->InsertBricks(*content, *heldScene, nullptr, nullptr);
    }
    return BeginHoldingNewContent();
}

bool QVClickStickImplementation::SetContent(QVModule* module, bool repeat_, QVBrickList* invalidBricks,
                                            QVBrickList* rejectedBricks)
{
    Clear();
    SetRepeat(repeat_);
    QVModuleImplementation* source = ImplementationOf(module);
    if (!source || !source->model)
        return false;
    StorageScene2& model = *source->model;
    // One map runs through building, insertion, behaviours and groups, so these steps must keep
    // their order.
    StorageModelMap map;
    database->BuildBricks(model, *content, ListOf(invalidBricks), map);
    database->InsertBricks(*content, *heldScene, ListOf(rejectedBricks), &map);
    // Checked before behaviours and groups are made, so a module without a usable brick creates
    // neither.
    if (content->bricks.empty())
        return false;
    map.CreateBehaviors();
    database->CreateGroups(model, map, *heldScene, contentGroups);
    // The scene behaviours stay with the content until it goes in, so a cancelled placement leaves none.
    QVBehaviorImplementation::CreateDetached(model.behaviors, contentBehaviors);
    return BeginHoldingNewContent();
}

QVBrickList* QVClickStickImplementation::GetContent()
{
    // This is the live list, not a copy: it changes with the next Clear, PickUp or Insert.
    return AddRefFor<QVBrickList>(content.Get());
}

uint32_t QVClickStickImplementation::GetNumberOfBricks()
{
    return content->GetNumberOfBricks();
}

void QVClickStickImplementation::GetTransformation(Matrix3D* out)
{
    if (out)
        *out = transformation;
}

void QVClickStickImplementation::Clear()
{
    // Taken before anything is emptied, because both ending the placement and returning picked
    // bricks depend on it. After an insertion without repeat nothing is held and both are skipped.
    const bool holding = !heldScene->hingedElements.empty() || !heldScene->bricks.empty();
    if (holding)
        MainScene().EndPlacement();
    if (movingPickedBricks && holding)
    {
        // Picked bricks go back to their old place with the connections they make there. When they no
        // longer fit they go back all the same, without connections: they stay in the public brick list,
        // so they must not leave the scene with the held scene's content.
        MainScene().CanInsertScene(heldScene.Get(), Matrix3D(), placement);
        // The bytes are compared, so even -0 in place of 0 counts as moved. The report has to come
        // before the held scene's elements are handed over below.
        if (std::memcmp(transformation.m, Matrix3D::Identity().m, sizeof(transformation.m)) != 0)
            sceneImplementation->ReportMovedScene(heldScene.Get(), transformation);
        MainScene().TakeOverIfNotEmpty(heldScene.Get(), placement);
    }
    // From here on the state is reset for the next content. The rotation and the grid height are
    // not touched, so they carry over to it; PickUp resets the rotation itself.
    movingPickedBricks = false;
    canInsert = false;
    offset.SetIdentity();
    bottomOffset = 0.0f;
    contentGroups.clear();
    contentBehaviors.clear();
    // Picked bricks have already left by now, so this discards only content that never reached the
    // main scene.
    heldScene->Clear();
    content->RemoveAllBricks();
    repeatContent->RemoveAllBricks();
}

bool QVClickStickImplementation::IsActive()
{
    return MainScene().placementScene.Get() != nullptr;
}

void QVClickStickImplementation::PickUp(QVBrickListImplementation& list, PrimitiveElement* start,
                                        const Vector3& grabPoint)
{
    // Bricks picked up earlier go back to the main scene first, which lets them pass the IsInScene
    // test below and be picked again.
    Clear();
    // Only bricks of the main scene can be picked up, each once.
    const RefPointer<QVBrickListImplementation> picked(new QVBrickListImplementation());
    std::unordered_set<const QVBrickImplementation*> seen;
    for (const RefPointer<QVBrickImplementation>& brick : list.bricks)
        if (sceneImplementation->IsInScene(brick.Get()) && seen.insert(brick.Get()).second)
            picked->bricks.push_back(brick);
    if (picked->bricks.empty())
        return;
    for (const RefPointer<QVBrickImplementation>& brick : picked->bricks)
        brick->ResetPropertyIdentifier();
    movingPickedBricks = true;
    sceneImplementation->MovePartsToScene(*picked, heldScene.Get());
    rotation.SetIdentity();
    // Puts the grabbed point at the origin, so that CanInsert carries exactly that point to the
    // ray's target: with a grab point of (2, 1, 3) the offset is (-2, -1, -3). UpdateBottomOffset
    // needs both the new rotation and this offset.
    offset = Matrix3D::Translation(-grabPoint);
    UpdateBottomOffset();
    transformation.SetIdentity();
    // These are the public bricks themselves, not clones, and repeatContent stays empty for them.
    for (const RefPointer<QVBrickImplementation>& brick : picked->bricks)
        content->bricks.push_back(brick);
    // The start element serves as grip only if it moved to the held scene with its brick.
    BeginHolding(start && start->GetScene() == heldScene.Get() ? start : nullptr);
}

void QVClickStickImplementation::Rotate(uint32_t step)
{
    // The last result was for the old turn, so Insert refuses until CanInsert has run again.
    canInsert = false;
    // The new turn is multiplied on the left and so applied last: it goes about the fixed axes,
    // not about axes already turned with the bricks. Step 0 drops all earlier turns.
    if (step == 0)
        rotation.SetIdentity();
    else
        rotation = QuarterTurn(step) * rotation;
    UpdateBottomOffset();
}

void QVClickStickImplementation::Translate(uint32_t code)
{
    canInsert = false;
    if (code == 0)
    {
        offset.SetIdentity();
    }
    else if (code == 1)
    {
        BoundingBox box;
        heldScene->GetBoundingBox(box, true);
        const Vector3 centre = (box.minimum + box.maximum) * 0.5f;
        // Brings the middle of the box's underside to the origin: a box from (0, 0, 0) to (4, 2,
        // 6) gives the offset (-2, 0, -3).
        offset = Matrix3D::Translation(Vector3(-centre.x, -box.minimum.y, -centre.z));
    }
}

void QVClickStickImplementation::UpdateBottomOffset()
{
    // Measures how far the content reaches below its reference point after offset and rotation, in
    // the order CanInsert applies them. If the lowest turned corner is at y = -0.5, bottomOffset
    // is 0.5.
    BoundingBox box;
    heldScene->GetBoundingBox(box, true);
    const Vector3 shift = offset.GetTranslation();
    box.minimum += shift;
    box.maximum += shift;
    bottomOffset = -rotation.TransformBoxRotation(box).minimum.y;
}

void QVClickStickImplementation::GetBoundingBox(BoundingBox* out)
{
    if (!out)
        return;
    out->SetEmpty();
    for (const RefPointer<HingedElement>& hinged : heldScene->hingedElements)
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            // The transformation is applied on top of the held scene's own world transforms, so
            // the box shows the bricks where they would go in. Each bone's box is carried through
            // the whole chain before it is merged; with nothing held the result stays empty.
            Matrix3D rigidWorld;
            rigid->GetWorldTransform(rigidWorld);
            const Matrix3D placed = transformation * rigidWorld;
            for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : rigid->primitiveRigidElements)
            {
                const Matrix3D primitiveRigidPlaced = placed * primitiveRigid->transformation;
                for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
                {
                    BoundingBox bone;
                    element->GetBoundingBox(bone, false);
                    out->Extend((primitiveRigidPlaced * element->transform).TransformBox(bone));
                }
            }
        }
}

void QVClickStickImplementation::SetGridHeight(float height)
{
    // The sign is that of a plane constant: the bricks rest at y = -gridHeight, so a height of 2
    // means y = -2.
    gridHeight = height;
    canInsert = false;
}

void QVClickStickImplementation::SetSizeConstraint(const Vector3*)
{
    TraceNotImplemented();
}

const Vector3* QVClickStickImplementation::GetSizeConstraint()
{
    TraceNotImplemented();
    static const Vector3 kNone(0.0f, 0.0f, 0.0f);
    return &kNone;
}

void* QVClickStickImplementation::GetPhysicsWorld()
{
    return heldScene->physicsScene ? heldScene->physicsScene->GetNativeWorld() : nullptr;
}

// Placement along the pick ray.

bool QVClickStickImplementation::CanInsert(const Vector3* origin, const Vector3* direction)
{
    if (GetNumberOfBricks() == 0 || !origin || !direction)
        return false;
    const Matrix3D old = transformation;
    const Vector3 o = *origin;
    Vector3 d = *direction;

    // The plane on which the lowest point of the turned held bricks lies at y = -gridHeight.
    Plane plane;
    // With gridHeight 0 and bottomOffset 0.5 the constant is -0.5, so the ray is met at y = 0.5
    // and the lowest point comes to rest at 0.
    plane.Set(Vector3(0.0f, 1.0f, 0.0f), gridHeight - bottomOffset);
    // The target stays at the world origin when the ray does not meet the plane.
    Vector3 p(0.0f, 0.0f, 0.0f);
    if (Vector3 hit; IntersectRayPlane(o, d, plane, hit))
        p = hit;
    // The direction is taken anew from the clamped target, so a hit at x = 2500 is pulled to 1000
    // and the later sweeps aim there, not along the caller's direction.
    p.Set(Clamp(p.x, -kClamp, kClamp), Clamp(p.y, -kClamp, kClamp), Clamp(p.z, -kClamp, kClamp));
    d = p - o;
    d.Normalize();
    // Read from right to left: the offset moves the reference point to the origin, the rotation
    // turns about it, and the translation takes it to the target.
    transformation = Matrix3D::Translation(p) * rotation * offset;

    Scene& main = MainScene();
    {
        // Every placement tried below picks the main scene, which stays where it is meanwhile.
        Scene::PickSession session(main);
        // Connecting to bricks along the ray comes first; terrain or the grid is tried only when
        // nothing snaps.
        canInsert = main.SnapAlongRay(o, d, transformation, kSnapReach, placement);
        if (canInsert)
        {
            transformation = placement.transformation;
        }
        else
        {
            PlaceAlongRay(o, d);
            canInsert = main.CanInsertClickStickContent(transformation, placement);
            if (canInsert && !placement.connections.empty())
            {
                // Touching connectable fields is only right when they snap exactly there.
                placement.Clear();
                canInsert = main.SnapAlongRay(transformation.GetTranslation(), d, transformation, kSnapReach,
                                              placement);
                if (canInsert)
                    transformation = placement.transformation;
            }
        }
    }
    // Moves are reported even when the bricks cannot go in there, but not when the transformation
    // is unchanged.
    if (transformation.IsDifferent(old))
        sceneImplementation->ReportMovedScene(heldScene.Get(), transformation);
    return canInsert;
}

// Adjusts the transformation that CanInsert has just set. Without a terrain system, or when the
// sweep hits nothing, it only rounds x and z to the grid.
void QVClickStickImplementation::PlaceAlongRay(const Vector3& o, const Vector3& d)
{
    PhysicsScene* physics = MainScene().physicsScene.Get();
    if (!physics || !physics->GetTerrainSystem())
    {
        SnapTranslationToHorizontalGrid(transformation);
        return;
    }
    const bool dropped = placementMode == kPlaceDropped;
    // The sweep starts at the ray's origin with the content already turned. In dropped mode the
    // offset is left out here and added after the hit.
    Matrix3D h = Matrix3D::Translation(o) * rotation;
    if (!dropped)
        h = h * offset;
    Vector3 end = h.GetTranslation() + d * kSweepLength;
    float travelled = 0.0f;
    if (!physics->CastToTerrain(h, end, travelled, dropped))
    {
        SnapTranslationToHorizontalGrid(transformation);
        return;
    }
    // Stops slightly short of the contact so the bricks do not start out touching: a hit after 5
    // units gives 4.99.
    Vector3 q = h.GetTranslation() +
                d * static_cast<float>(static_cast<double>(travelled) - static_cast<double>(kBackOff));
    switch (placementMode)
    {
    case kPlaceAtContact:
        h.SetTranslation(q);
        transformation = h;
        break;
    case kPlaceOnFreeLevel:
    {
        // Climbs from the contact towards the ray's origin, one step at a time: a contact at y =
        // 0.5 tries 0.64, then 0.96, and so on while the level is below the start. If no level is
        // free, the transformation from CanInsert stays.
        float level = Level(q.y);
        // Copied because h is moved in the loop, while the ray must keep its first starting point.
        const Vector3 s = h.GetTranslation();
        while (s.y > level)
        {
            Plane at;
            // The constant is negated because the plane y = level has the constant -level.
            at.Set(Vector3(0.0f, 1.0f, 0.0f), -level);
            if (Vector3 crossing; IntersectRayPlane(s, d, at, crossing))
                end = crossing;
            end = SnapToHorizontalGrid(end);
            h.SetTranslation(end);
            float unused = 0.0f;
            // Start and end are the same point here, so this asks whether the bricks touch terrain
            // at that spot; the first spot without a hit is taken.
            if (!physics->CastToTerrain(h, end, unused, false))
            {
                transformation = h;
                break;
            }
            const float next =
                static_cast<float>(static_cast<double>(level) + static_cast<double>(kLevelStep));
            // Far above the grid the step no longer changes a float: no free level is found there.
            if (!(next > level))
                break;
            level = next;
        }
        break;
    }
    case kPlaceDropped:
    {
        // Adds the offset the sweep left out, turned first because the offset is applied before
        // the rotation.
        q += rotation.TransformVector(offset.GetTranslation());
        q = SnapToHorizontalGrid(q);
        q.y = Level(q.y);
        h.SetTranslation(q);
        transformation = h;
        // Drops the content straight down from 1000 above to 1000 below: at q.y = 0.64 from
        // 1000.64 to -999.36. After a fall of 1000.2 it is at 0.44, which Level raises to 0.64.
        // Without a hit it stays at q.
        Matrix3D start = h;
        start.m[13] = static_cast<float>(static_cast<double>(start.m[13]) + kDropHeight);
        const Vector3 bottom(q.x, static_cast<float>(static_cast<double>(q.y) - kDropHeight), q.z);
        float fallen = 0.0f;
        if (physics->CastToTerrain(start, bottom, fallen, false))
        {
            Vector3 landed = start.GetTranslation() + Vector3(0.0f, -1.0f, 0.0f) * fallen;
            landed.y = Level(landed.y);
            transformation.SetTranslation(landed);
        }
        break;
    }
    default:
        break;
    }
}

QVBrickList* QVClickStickImplementation::GetConnectedBricks()
{
    // Null means there is no valid placement; a valid one without connections gives an empty list.
    // AddBrick lists a partner once however many connections it has.
    if (!canInsert)
        return nullptr;
    const RefPointer<QVBrickListImplementation> joined(new QVBrickListImplementation());
    for (const PrimitiveConnectionInfo& connection : placement.connections)
        if (QVBrickImplementation* brick = PublicBrickOf(PartnerOf(connection, heldScene.Get())))
            joined->AddBrick(brick);
    return AddRefFor<QVBrickList>(joined.Get());
}

bool QVClickStickImplementation::Insert(QVSnapShot** out)
{
    if (!canInsert)
        return false;
    Scene& main = MainScene();
    main.EndPlacement();
    // Partners must be found before the handover: afterwards the held elements are no longer in
    // the held scene, and PartnerOf could not tell the sides apart.
    for (const PrimitiveConnectionInfo& connection : placement.connections)
        if (QVBrickImplementation* partner = PublicBrickOf(PartnerOf(connection, heldScene.Get())))
            partner->ResetPropertyIdentifier();
    if (movingPickedBricks)
    {
        // The transforms are recorded while the elements are still in the held scene, before the
        // takeover moves them. The snapshot is only made for picked-up bricks; for new content
        // *out is not written.
        const RefPointer<QVSnapShotImplementation> undo(new QVSnapShotImplementation());
        Scene::ElementTransforms before;
        heldScene->GetElementTransforms(before);
        undo->Record(before);
        if (out)
            *out = AddRefFor<QVSnapShot>(undo.Get());
        main.TakeOverIfNotEmpty(heldScene.Get(), placement);
        content->RemoveAllBricks();
    }
    else
    {
        // New content goes over together with its public bricks and groups, whereas picked bricks
        // already have theirs in the main scene.
        sceneImplementation->TransferFrom(heldScene.Get(), placement, *content, contentGroups);
        // A module's scene behaviours go in once, with the content that brought them.
        for (const RefPointer<QVBehaviorImplementation>& behavior : contentBehaviors)
            behavior->AttachToScene(sceneImplementation);
        contentBehaviors.clear();
    }
    bottomOffset = 0.0f;
    canInsert = false;
    // Clones go into content, so repeatContent itself stays ready for the next round. CloneBricks
    // appends, so content has to be empty by now. After a pick-up repeatContent is empty and
    // nothing new is held, whatever the flag says.
    if (GetRepeat())
    {
        repeatContent->CloneBricks(content.Get());
        database->InsertBricks(*content, *heldScene, nullptr, nullptr);
        // If the held scene refuses every clone, no new placement begins, but this insertion still
        // counts as done.
        if (!content->bricks.empty())
            BeginHolding(nullptr);
    }
    movingPickedBricks = false;
    return true;
}

} // namespace BRIK
