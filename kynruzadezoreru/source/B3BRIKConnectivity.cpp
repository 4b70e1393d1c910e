/*
 * Connects build mode to the brick library: it opens the database from an archive, mirrors library
 * bricks and groups in scene graph objects, and turns mouse and tool actions into library calls.
 * Control starts in the constructor, which asks the resource manager for the archive;
 * brickDBLoaded opens the database, and only then can initialize fetch the scene, click stick and
 * hinge manipulator. Bricks pass from the library through createBrickObjects into sets of counted
 * objects, while listener callbacks bring moves and group removals back. Shared state is
 * mHeldBricks, the objects on the click stick, and mPickedUp, which tells whether they belong to
 * the scene or are copies. Methods that change the content finish with updateBudgetMeter, whose
 * verdict insertClickStick consults.
 */
#include "kynruzadezoreru/B3BRIKConnectivity.h"
#include "BBBUIMessages.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"

#include "bricklib/QVBehavior.h"
#include "bricklib/QVBrickGroup.h"
#include "bricklib/QVModule.h"
#include "bricklib/QVPartList.h"
#include "bricklib/QVSnapShot.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetGMLevel.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsGetHeightFieldSystemMsg.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynSceneGraphUtils.h"
#include "platform/engine/NiTransform.h"
#include "platform/physics/hkpPhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <unordered_set>

namespace
{
// The bridges alive now: an archive that arrives after its bridge has gone is dropped.
std::unordered_set<B3BRIKConnectivity*>& LiveBridges()
{
    // Holds plain addresses and no references, so being listed does not keep a bridge alive. The
    // constructor adds the address and the destructor takes it out.
    static std::unordered_set<B3BRIKConnectivity*> live;
    return live;
}

constexpr float kMeterPriority = 0.1f;
// The over-budget tooltip's longest text.
constexpr size_t kTooltipLength = 255;

// A screen coordinate of the marquee as a whole pixel; beyond the int range (or not a number) it stops at
// the edge rather than overflowing.
int32_t ScreenCoordinate(float value)
{
    // Written as a negated comparison so that NaN, which fails every ordering test, enters this
    // branch too.
    if (!(value > static_cast<float>(std::numeric_limits<int32_t>::min())))
    {
        // Only NaN differs from itself; it becomes 0, while minus infinity and anything too low
        // become the smallest int.
        return value != value ? 0 : std::numeric_limits<int32_t>::min();
    }
    // The largest int, 2147483647, has no exact float and rounds up to 2147483648. With >= that
    // value is caught here, so the cast below only sees numbers that fit, such as 12.9, which
    // becomes 12.
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max()))
    {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}
} // namespace

B3BRIKConnectivity::B3BRIKConnectivity(KYNInterfaceTable& table)
    : mTable(table), mOpenDatabase(&BRIK::CreateQVDBS)
{
    // Listed before the request goes out: brickDBLoaded drops an archive whose bridge is not in
    // the set, even one delivered while the request is still being sent.
    LiveBridges().insert(this);
    requestQVAPIBrickDB();
}

B3BRIKConnectivity::~B3BRIKConnectivity()
{
    // Leaves the set first, so an archive arriving from now on is ignored and never reaches a
    // half-destroyed bridge.
    LiveBridges().erase(this);
    releaseLibraryObjects();
    // The objects let go of their library bricks and groups while the library is still up.
    mHeldBricks.clear();
    // The groups, the scratch list and then the database go in this order because the first two
    // rest on library objects that came from the database.
    mGroups.clear();
    mScratchBrickList.reset();
    mDatabase.reset();
    mRootNode = nullptr;
}

void B3BRIKConnectivity::requestQVAPIBrickDB()
{
    // With an error code, current_path gives an empty path on failure instead of throwing, and the
    // request then names the archive constant alone.
    std::error_code failed;
    ResMgrRequestResourceMsg request;
    request.fileName = std::filesystem::current_path(failed).string() + kBrickArchiveName;
    request.resourceKind = ResMgrRequestResourceMsg::kKindRawFile;
    request.completion = &B3BRIKConnectivity::brickDBLoaded;
    // The bridge travels as an untyped pointer without a reference; brickDBLoaded casts it back
    // and checks it against the live set before use.
    request.completionContext = this;
    mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
}

// The completion of requestQVAPIBrickDB. A missing request, absent file data or an empty file
// leaves the bridge without a database, and the methods that need one then return early or give
// back null or empty results.
void B3BRIKConnectivity::brickDBLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr || request->fileData == nullptr)
    {
        return;
    }
    auto* bridge = static_cast<B3BRIKConnectivity*>(request->completionContext);
    // The set lookup must stay first: it compares only the address, and the tests after it read
    // through the pointer, which may belong to a destroyed bridge. A second archive is ignored
    // once a database is open.
    if (!LiveBridges().contains(bridge) || bridge->mDatabase || !bridge->mOpenDatabase)
    {
        return;
    }
    const ResMgrFileData& file = *request->fileData;
    if (file.GetData() == nullptr || file.GetSize() <= 0)
    {
        return;
    }
    // The handle takes over the reference the opener returns; a null result simply leaves
    // mDatabase empty.
    bridge->mDatabase.reset(bridge->mOpenDatabase(file.GetData(), file.GetSize(), u"Tessar", 0, 0));
}

// Has to run after the archive has arrived. A call made earlier still sets mInitialized but
// fetches nothing, and further calls return at once until releaseLibraryObjects clears the flag.
void B3BRIKConnectivity::initialize(NiNode* root)
{
    // The counted pointer keeps the root alive through the library and message calls below.
    NiNodePtr node = root;
    if (mInitialized)
    {
        return;
    }
    mInitialized = true;
    if (!mDatabase)
    {
        return;
    }
    mScene.reset(mDatabase->GetScene());
    // The listener is set as soon as the scene is there, so changes the scene reports reach
    // OnGroupsChanged and OnBonesChanged.
    if (mScene)
    {
        mScene->SetListener(this);
    }
    mClickStick.reset(mDatabase->GetClickStick());
    if (mClickStick)
    {
        mClickStick->SetGridHeight(0.0f);
        mClickStick->SetRepeat(false);
    }
    mScratchBrickList.reset(mDatabase->CreateBrickList());
    mHingeManipulator.reset(mDatabase->GetHingeManipulator());
    setRootTransformNode(node);
}

// Makes the node the frame for all later conversions between world and library space, and asks
// physics for the system that matches its world transform. With a null node the request keeps its
// default transform.
void B3BRIKConnectivity::setRootTransformNode(NiNode* root)
{
    mRootNode = root;
    if (!mScene)
    {
        return;
    }
    PhysicsGetHeightFieldSystemMsg request;
    request.worldIndex = 0;
    request.flags = 1;
    // Lives outside the if block because the request keeps a pointer to it until the message has
    // been sent.
    NiTransform transform;
    if (mRootNode != nullptr)
    {
        transform = mRootNode->GetWorldTransform();
        request.transform = &transform;
    }
    if (mTable.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &request, KYN_MSG_SITE) &&
        request.system != nullptr)
    {
        // The scene keeps its own reference; ours, the sender's, goes.
        mScene->SetAttachedSystem(request.system);
        request.system->removeReference();
        return;
    }
    // No answer or no system: the scene lets go of any system attached for an earlier root.
    mScene->SetAttachedSystem(nullptr);
}

// Undoes initialize but keeps the database, the scratch list and the brick objects, so initialize
// can run again on the same bridge. A second call in a row does nothing.
void B3BRIKConnectivity::releaseLibraryObjects()
{
    if (!mInitialized)
    {
        return;
    }
    mHingeManipulator.reset();
    mClickStick.reset();
    if (mScene)
    {
        // Attachment and listener are cleared before our reference goes: the library may hold
        // others, and a scene that lives on must not call back into this bridge.
        mScene->SetAttachedSystem(nullptr);
        mScene->SetListener(nullptr);
    }
    mScene.reset();
    mInitialized = false;
}

// Null forgets whatever root is set; a node that is not the current root is ignored, so a late
// detach of an old root leaves the new one in place.
void B3BRIKConnectivity::detach(NiNode* root)
{
    if (root == nullptr || root == mRootNode)
    {
        mRootNode = nullptr;
    }
}

// Inverts the root's world transform: subtract the translation, rotate by the transpose (the
// inverse of a pure rotation), divide by the scale. For an unrotated root at (10, 0, 0) with scale
// 2, world (14, 0, 0) becomes (2, 0, 0). Without a root the point passes unchanged. The scale is
// not tested here; convertToQVRay rejects the results of a zero scale.
BRIK::Vector3 B3BRIKConnectivity::ToLibraryPoint(const NiPoint3& world) const
{
    if (mRootNode == nullptr)
    {
        return {world.x, world.y, world.z};
    }
    const NiTransform& root = mRootNode->GetWorldTransform();
    const NiPoint3 local = root.m_Rotate.Transpose() * (world - root.m_Translate);
    const float scale = root.m_fScale;
    return {local.x / scale, local.y / scale, local.z / scale};
}

// Only the rotation is undone, as a direction has no position, and its length stays the same
// because the scale is left out.
BRIK::Vector3 B3BRIKConnectivity::ToLibraryDirection(const NiPoint3& world) const
{
    if (mRootNode == nullptr)
    {
        return {world.x, world.y, world.z};
    }
    const NiPoint3 local = mRootNode->GetWorldTransform().m_Rotate.Transpose() * world;
    return {local.x, local.y, local.z};
}

// Turns a screen point into a ray in library space with a direction of length 1. On false, origin
// and direction keep the values the caller gave them.
bool B3BRIKConnectivity::convertToQVRay(int32_t x, int32_t y, BRIK::Vector3& origin, BRIK::Vector3& direction)
{
    CameraMsg3088 ray;
    ray.cameraIndex = kBuildCamera;
    ray.x = x;
    ray.y = y;
    if (!mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &ray, KYN_MSG_SITE))
    {
        return false;
    }
    const BRIK::Vector3 localOrigin = ToLibraryPoint(ray.origin);
    const BRIK::Vector3 localDirection = ToLibraryDirection(ray.direction);
    const float originLength = BRIK::Length(localOrigin);
    const float directionLength = BRIK::Length(localDirection);
    // A degenerate root (scale 0) gives infinities or NaN, which no comparison lets through.
    if (!(originLength <= kMaxRayLength) || !(directionLength <= kMaxRayLength) || directionLength == 0.0f)
    {
        return false;
    }
    origin = localOrigin;
    direction = {localDirection.x / directionLength, localDirection.y / directionLength,
                 localDirection.z / directionLength};
    return true;
}

// ---- Listener ----

void B3BRIKConnectivity::OnGroupsChanged(BRIK::QVBrickGroupList*, BRIK::QVBrickGroupList*,
                                         BRIK::QVBrickGroupList*, BRIK::QVBrickGroupList* removed)
{
    // Only the removed list is used. removeGroup does not touch mGroups itself, so this is where
    // the bridge drops its reference to a group.
    for (uint32_t i = 0; removed != nullptr && i < removed->GetNumberOfGroups(); ++i)
    {
        // The handle releases the reference that came with GetGroup at the end of each pass.
        QVHandle<BRIK::QVBrickGroup> group(removed->GetGroup(i));
        if (B3BrickGroup* object = B3BrickGroup::FromLibrary(group.get()))
        {
            mGroups.erase(B3BrickGroupPtr(object));
        }
    }
}

void B3BRIKConnectivity::OnBonesChanged(const BRIK::QVSceneChangedBone* bones, uint32_t count)
{
    for (uint32_t i = 0; bones != nullptr && i < count; ++i)
    {
        // The first bone places the whole part; the part's model follows no other.
        const BRIK::QVSceneChangedBone& moved = bones[i];
        // Bricks without an object here, and part indexes the object does not know, are skipped.
        B3Brick* brick = B3Brick::FromLibrary(moved.brick);
        B3Part* part = brick != nullptr && moved.boneIndex == 0 ? brick->GetPart(moved.partIndex) : nullptr;
        if (part != nullptr)
        {
            part->setTransform(moved.transformation);
        }
    }
}

// ---- Model data ----

bool B3BRIKConnectivity::loadModel(const uint8_t* bytes, uint32_t size, B3Brick::Set& first,
                                   B3Brick::Set& second, bool intoScene)
{
    if (!mDatabase || !mScene || !mClickStick)
    {
        return false;
    }
    if (intoScene)
    {
        if (!mScene->Load(bytes, size, nullptr, nullptr))
        {
            return false;
        }
        QVHandle<BRIK::QVBrickList> bricks(mScene->GetBricks());
        createBrickObjects(bricks.get(), first);
    }
    else
    {
        // Read before the stick is emptied, so a model that does not load leaves the held bricks
        // as they were.
        QVHandle<BRIK::QVModule> module(mDatabase->LoadModule(reinterpret_cast<const char*>(bytes), size));
        if (!module)
        {
            return false;
        }
        releaseClickStickContent(first, second);
        // Changed only after the release above, which reads the old value to decide which set
        // receives the earlier content.
        mPickedUp = false;
        mClickStick->SetContent(module.get(), false, nullptr, nullptr);
        refreshClickStickContent(mHeldBricks);
    }
    updateBudgetMeter();
    return true;
}

std::vector<uint8_t> B3BRIKConnectivity::saveModel(bool flag)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    // A missing scene, a refused save and a null buffer all give an empty vector.
    if (!mScene || !mScene->Save(data, size, flag) || data == nullptr)
    {
        return {};
    }
    // Copied, so the caller's bytes do not depend on the library's buffer.
    return std::vector<uint8_t>(data, data + size);
}

void B3BRIKConnectivity::clearAll()
{
    if (!mScene || !mClickStick)
    {
        return;
    }
    mClickStick->Clear();
    mScene->RemoveAllBricks();
    updateBudgetMeter();
}

void B3BRIKConnectivity::removeBricks(const B3Brick::Set& bricks)
{
    if (!mScene)
    {
        return;
    }
    // The list is null without a database, and then nothing is removed.
    QVHandle<BRIK::QVBrickList> list = makeBrickList(bricks);
    if (list)
    {
        mScene->Remove(list.get());
    }
    updateBudgetMeter();
}

bool B3BRIKConnectivity::reinsertBricks(const B3Brick::Set& bricks)
{
    if (!mScene)
    {
        return false;
    }
    QVHandle<BRIK::QVBrickList> list = makeBrickList(bricks);
    // The library puts back all or none; the model, the undo list and the inventory stay in step only when
    // the caller hears which.
    if (!list || !mScene->UndoRemove(list.get()))
    {
        return false;
    }
    updateBudgetMeter();
    return true;
}

void B3BRIKConnectivity::takeSnapshot(BRIK::QVSnapShot* base, BRIK::QVSnapShot*& snapshot)
{
    // Cleared first, so the caller gets null rather than an old pointer when there is no scene.
    snapshot = nullptr;
    if (mScene)
    {
        mScene->CreateSnapShot(base, snapshot);
    }
}

void B3BRIKConnectivity::restoreSnapshot(BRIK::QVSnapShot* snapshot)
{
    if (mScene)
    {
        mScene->RestoreSnapShot(snapshot);
    }
}

B3BehaviorPtr B3BRIKConnectivity::createBehavior(const char16_t* name)
{
    if (!mDatabase)
    {
        return nullptr;
    }
    QVHandle<BRIK::QVBehavior> behavior(mDatabase->CreateBehavior(name));
    return behavior ? new B3Behavior(behavior.get()) : nullptr;
}

// ---- Click stick ----

void B3BRIKConnectivity::createBrickOnClickStick(int32_t designId, int32_t colourId, B3Brick::Set& setA,
                                                 B3Brick::Set& setB)
{
    // The stick is emptied before the design is checked, so an unknown design also ends with
    // nothing held.
    releaseClickStickContent(setA, setB);
    if (!mDatabase || !mClickStick)
    {
        return;
    }
    // A negative design number never reaches the library: cast to unsigned, -1 would ask for
    // design 4294967295.
    QVHandle<BRIK::QVBrick> brick(designId >= 0 ? mDatabase->CreateBrick(static_cast<uint32_t>(designId))
                                                : nullptr);
    if (!brick)
    {
        BBBUI::SendTooltip(mTable, u"That brick is not valid for building in this mode.", 0.0);
        return;
    }
    // Paints each surface of each part, so the whole brick starts in the one colour.
    for (uint32_t part = 0; part < brick->GetNumberOfParts(); ++part)
    {
        for (uint32_t surface = 0; surface < brick->GetNumberOfSurfaces(part); ++surface)
        {
            brick->SetMaterial(part, surface, static_cast<uint32_t>(colourId));
        }
    }
    mPickedUp = false;
    mClickStick->SetContent(brick.get(), false);
    brick.reset();
    mClickStick->Translate(1);
    // The release above left mHeldBricks empty, so after this it holds just the objects of the new
    // content.
    refreshClickStickContent(mHeldBricks);
    updateBudgetMeter();
}

// Moves scene bricks onto the stick. Unlike the copying methods it reuses the bricks' existing
// objects, which stay the scene's own until the insert. Earlier content goes to setA or setB even
// when no list can be made.
void B3BRIKConnectivity::pickUpBricks(const B3Brick::Set& selection, B3Brick::Set& setA, B3Brick::Set& setB,
                                      B3Part* grabbed, const NiPoint3& grabPoint)
{
    if (!mScene || !mClickStick)
    {
        return;
    }
    const BRIK::Vector3 local = ToLibraryPoint(grabPoint);
    // Copied before the release, which writes to setA and setB and clears mHeldBricks; a selection
    // that refers to one of those sets would otherwise change underway.
    const B3Brick::Set picked = selection;
    releaseClickStickContent(setA, setB);
    QVHandle<BRIK::QVBrickList> list = makeBrickList(picked);
    if (!list)
    {
        return;
    }
    // Set after the release, which needs the value for the old content, and before the meter
    // update, which uses it to avoid counting these bricks twice.
    mPickedUp = true;
    mScene->PickupBricks(list.get(), grabbed != nullptr ? grabbed->getLibraryBrick() : nullptr,
                         grabbed != nullptr ? static_cast<uint32_t>(grabbed->getPartIndex()) : 0, 0, local);
    mHeldBricks = picked;
    updateClickStick();
    list.reset();
    updateBudgetMeter();
}

void B3BRIKConnectivity::cloneBricksOnClickStick(const B3Brick::Set& selection, B3Brick::Set& setA,
                                                 B3Brick::Set& setB)
{
    // Built before holdCopies empties the stick, so the selection may be made of the bricks held
    // now. A null list still empties the stick.
    QVHandle<BRIK::QVBrickList> list = makeBrickList(selection);
    holdCopies(list.get(), setA, setB);
}

void B3BRIKConnectivity::placeScratchListOnClickStick(B3Brick::Set& setA, B3Brick::Set& setB)
{
    // An empty or missing scratch list leaves the present content on the stick.
    if (mScratchBrickList && mScratchBrickList->GetNumberOfBricks() > 0)
    {
        holdCopies(mScratchBrickList.get(), setA, setB);
    }
}

void B3BRIKConnectivity::holdCopies(BRIK::QVBrickList* bricks, B3Brick::Set& setA, B3Brick::Set& setB)
{
    releaseClickStickContent(setA, setB);
    if (bricks == nullptr || !mClickStick)
    {
        return;
    }
    // The scene keeps its own bricks here, so the budget counts the copies on top of them.
    mPickedUp = false;
    mClickStick->SetContent(bricks, false, nullptr);
    mClickStick->Translate(1);
    refreshClickStickContent(mHeldBricks);
    updateBudgetMeter();
}

void B3BRIKConnectivity::fillScratchBrickList(const B3Brick::Set& bricks)
{
    if (!mScratchBrickList)
    {
        return;
    }
    // Each call replaces the earlier list; an empty set leaves it empty, and
    // placeScratchListOnClickStick then does nothing.
    mScratchBrickList->RemoveAllBricks();
    for (const B3BrickPtr& brick : bricks)
    {
        mScratchBrickList->AddBrick(brick->GetLibraryBrick());
    }
}

bool B3BRIKConnectivity::rotateClickStick(uint32_t kind)
{
    if (!mClickStick)
    {
        return false;
    }
    mClickStick->Rotate(kind);
    // The answer is that of the placement test at the cursor after turning, not whether the stick
    // turned.
    return updateClickStick();
}

bool B3BRIKConnectivity::getClickStickRepeat()
{
    return mClickStick && mClickStick->GetRepeat();
}

int32_t B3BRIKConnectivity::getHeldBrickCount()
{
    if (!mClickStick || !mClickStick->IsActive())
    {
        return 0;
    }
    return static_cast<int32_t>(mClickStick->GetNumberOfBricks());
}

bool B3BRIKConnectivity::updateClickStick()
{
    InputMsg6010 cursor;
    // The result is not checked: when the message goes unanswered, the cursor's default position
    // is used.
    mTable.SendInterfaceMessage(KYN_INTERFACE_INPUT, &cursor, KYN_MSG_SITE);
    return updateCanInsert(cursor.x, cursor.y);
}

// Puts the held bricks into the scene at their present place. On false, inserted and snapshot are
// not written. On true, inserted is replaced by the objects just placed, and the undo snapshot,
// which may be null, passes to the caller with its reference.
bool B3BRIKConnectivity::insertClickStick(B3Brick::Set& inserted, BRIK::QVSnapShot*& snapshot)
{
    if (!mCanInsert || !mClickStick)
    {
        return false;
    }
    if (!canPlaceByBudget())
    {
        showOverBudget();
        return false;
    }
    // Read before the insert, so the choice below follows the setting under which the bricks were
    // placed.
    const bool repeat = mClickStick->GetRepeat();
    BRIK::QVSnapShot* undo = nullptr;
    // A refused insert leaves the content on the stick, and the caller's sets and the inventory as they were.
    if (!mClickStick->Insert(&undo))
    {
        if (undo != nullptr)
        {
            undo->Release();
        }
        return false;
    }
    snapshot = undo;
    inserted = mHeldBricks;
    // Emptied before the refresh, which only adds: otherwise the placed bricks would still count
    // as held beside the new copies.
    mHeldBricks.clear();
    // What stays on the stick now is a copy, never in the scene.
    mPickedUp = false;
    if (repeat)
    {
        refreshClickStickContent(mHeldBricks);
    }
    updateBudgetMeter();
    return true;
}

// Needs a click stick; insertClickStick has checked for one. The text names one brick or several,
// and the chosen words fill the placeholder of the localized format.
void B3BRIKConnectivity::showOverBudget()
{
    const std::u16string which =
        BBBUI::Localize(mClickStick->GetNumberOfBricks() == 1 ? u"BBB_THIS_BRICK" : u"BBB_THESE_BRICKS");
    const std::u16string format = BBBUI::Localize(u"BBB_OVER_BUDGET_ERROR");
    BBBUI::SendTooltip(mTable, KynFillPlaceholders(format, {which}, kTooltipLength), 5000.0);
}

// Empties the stick and hands its objects back to the caller. Picked-up bricks are added to what
// setA already has; copies replace setB entirely. With 3 picked-up bricks setA gains those 3 and
// setB is untouched; with 3 copies setB holds exactly those 3, and an empty stick not marked as
// picked up empties setB. mPickedUp is left as it is, so callers set it for the new content
// afterwards.
void B3BRIKConnectivity::releaseClickStickContent(B3Brick::Set& setA, B3Brick::Set& setB)
{
    if (mClickStick)
    {
        mClickStick->Clear();
    }
    if (mPickedUp)
    {
        setA.insert(mHeldBricks.begin(), mHeldBricks.end());
    }
    else
    {
        setB = mHeldBricks;
    }
    mHeldBricks.clear();
}

// Adds the objects of the stick's content to the set without clearing it, so callers pass an empty
// one. Returns whether the content can be placed at the cursor.
bool B3BRIKConnectivity::refreshClickStickContent(B3Brick::Set& content)
{
    if (!mClickStick)
    {
        return false;
    }
    mClickStick->Rotate(0);
    QVHandle<BRIK::QVBrickList> held(mClickStick->GetContent());
    createBrickObjects(held.get(), content);
    held.reset();
    return updateClickStick();
}

void B3BRIKConnectivity::createBrickObjects(BRIK::QVBrickList* bricks, B3Brick::Set& objects)
{
    for (uint32_t i = 0; bricks != nullptr && i < bricks->GetNumberOfBricks(); ++i)
    {
        QVHandle<BRIK::QVBrick> brick(bricks->GetBrick(i));
        if (!brick)
        {
            continue;
        }
        // A brick keeps the one object it has: a second would take its user slot from the first.
        B3Brick* object = B3Brick::FromLibrary(brick.get());
        // New objects hang under the current root node, so the root has to be set before bricks
        // are loaded or created.
        objects.insert(object != nullptr ? B3BrickPtr(object)
                                         : B3BrickPtr(new B3Brick(mTable, mRootNode, brick.get())));
    }
}

// Null without a database, which callers test for; an empty set gives an empty list, not null.
QVHandle<BRIK::QVBrickList> B3BRIKConnectivity::makeBrickList(const B3Brick::Set& bricks)
{
    QVHandle<BRIK::QVBrickList> list(mDatabase ? mDatabase->CreateBrickList() : nullptr);
    for (const B3BrickPtr& brick : bricks)
    {
        if (list)
        {
            list->AddBrick(brick->GetLibraryBrick());
        }
    }
    return list;
}

// ---- Picking ----

void B3BRIKConnectivity::getMarqueeContents(PartSet& parts, float firstX, float firstY, float secondX,
                                            float secondY)
{
    // Cleared before the checks, so a marquee of no width or height, or a failed camera ray, gives
    // an empty result.
    parts.clear();
    // Sorted, so the drag may run in any direction: from (300, 200) to (100, 50) gives left 100,
    // right 300, top 50, bottom 200.
    const float left = std::min(firstX, secondX);
    const float right = std::max(firstX, secondX);
    const float top = std::min(firstY, secondY);
    const float bottom = std::max(firstY, secondY);
    if (left == right || top == bottom || !mDatabase || !mScene)
    {
        return;
    }
    const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    BRIK::Vector3 apex;
    BRIK::Vector3 far[4];
    for (int corner = 0; corner < 4; ++corner)
    {
        CameraMsg3088 ray;
        ray.cameraIndex = kActiveCamera;
        ray.x = ScreenCoordinate(corners[corner][0]);
        ray.y = ScreenCoordinate(corners[corner][1]);
        if (!mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &ray, KYN_MSG_SITE))
        {
            return;
        }
        // One apex serves the whole frustum, taken from the first corner's ray; the other corners
        // supply directions only.
        if (corner == 0)
        {
            apex = ToLibraryPoint(ray.origin);
        }
        // A point on the corner's ray, one direction vector from the apex. The corners run top
        // left, top right, bottom left, bottom right, and FrustumPick gets them in that order.
        far[corner] = apex + ToLibraryDirection(ray.direction);
    }
    QVHandle<BRIK::QVPartList> picked(mDatabase->CreatePartList());
    if (!picked)
    {
        return;
    }
    mScene->FrustumPick(apex, far[0], far[1], far[2], far[3], picked.get());
    for (uint32_t i = 0; i < picked->GetNumberOfParts(); ++i)
    {
        uint32_t index = 0;
        QVHandle<BRIK::QVBrick> brick(picked->GetPart(i, index));
        B3Brick* object = B3Brick::FromLibrary(brick.get());
        if (B3Part* part = object != nullptr ? object->GetPart(index) : nullptr)
        {
            parts.insert(B3PartPtr(part));
        }
    }
}

B3Brick::Set B3BRIKConnectivity::getConnectedBricks(B3Brick* brick)
{
    B3Brick::Set connected;
    if (brick == nullptr || !mDatabase || !mScene)
    {
        return connected;
    }
    QVHandle<BRIK::QVBrickList> list(mDatabase->CreateBrickList());
    if (!list)
    {
        return connected;
    }
    mScene->GetConnectedBricks(brick->GetLibraryBrick(), list.get());
    for (uint32_t i = 0; i < list->GetNumberOfBricks(); ++i)
    {
        QVHandle<BRIK::QVBrick> joined(list->GetBrick(i));
        // Library bricks that have no object are left out of the result.
        if (B3Brick* object = B3Brick::FromLibrary(joined.get()))
        {
            connected.insert(B3BrickPtr(object));
        }
    }
    return connected;
}

B3Brick::Set B3BRIKConnectivity::getConnectedBricksOfSet(const B3Brick::Set& bricks)
{
    B3Brick::Set connected;
    for (const B3BrickPtr& brick : bricks)
    {
        const B3Brick::Set joined = getConnectedBricks(brick);
        // A set keeps each object once, so a brick reached from two of the given bricks is not
        // repeated.
        connected.insert(joined.begin(), joined.end());
    }
    return connected;
}

// ---- Budget ----

void B3BRIKConnectivity::getBrickListBudgetInfo(BRIK::QVBrickList* bricks, uint32_t& triangles)
{
    for (uint32_t i = 0; bricks != nullptr && i < bricks->GetNumberOfBricks(); ++i)
    {
        QVHandle<BRIK::QVBrick> brick(bricks->GetBrick(i));
        B3Brick* object = B3Brick::FromLibrary(brick.get());
        if (object == nullptr)
        {
            continue;
        }
        for (const B3PartPtr& part : object->GetParts())
        {
            NiNodePtr model;
            part->getModelNode(model);
            if (model == nullptr)
            {
                continue;
            }
            int32_t count = 0;
            int32_t meshes = 0;
            CountTriangles(*model, 0, count, meshes);
            BBBGetRGBForBRIKColorIDMsg colour;
            colour.brickColorID = part->getColour();
            mTable.SendInterfaceMessage(KYN_INTERFACE_BBB, &colour, KYN_MSG_SITE);
            // Transparent bricks cost twice; so does a colour the table does not know (its alpha stays 0).
            const uint32_t cost = static_cast<uint32_t>(std::max(count, 0));
            // An opaque part of 120 triangles adds 120, and one with alpha 0.5 adds 240.
            triangles += colour.alpha < 1.0f ? cost * 2 : cost;
        }
    }
}

// Works out the shares used by the scene and by the stick, keeps the verdict for canPlaceByBudget
// and sends both shares to the user interface. It has to follow changes of content, or the verdict
// describes the earlier state.
void B3BRIKConnectivity::updateBudgetMeter()
{
    if (!mScene || !mClickStick)
    {
        return;
    }
    uint32_t sceneTriangles = 0;
    QVHandle<BRIK::QVBrickList> sceneBricksList(mScene->GetBricks());
    getBrickListBudgetInfo(sceneBricksList.get(), sceneTriangles);
    uint32_t sceneBricks = mScene->GetNumberOfBricks();
    uint32_t heldTriangles = 0;
    QVHandle<BRIK::QVBrickList> held(mClickStick->GetContent());
    getBrickListBudgetInfo(held.get(), heldTriangles);
    const uint32_t heldBricks = mClickStick->GetNumberOfBricks();
    if (mPickedUp)
    {
        // Picked-up bricks are still the scene's and must not count twice.
        sceneTriangles -= std::min(sceneTriangles, heldTriangles);
        sceneBricks -= std::min(sceneBricks, heldBricks);
    }
    const float budgetValue = static_cast<float>(sceneTriangles) / kBudgetTriangles +
                              static_cast<float>(sceneBricks / kBudgetBricks);
    const float budgetDelta =
        static_cast<float>(heldTriangles) / kBudgetTriangles + static_cast<float>(heldBricks / kBudgetBricks);
    // A sum of exactly 1 still fits.
    mWithinBudget = budgetValue + budgetDelta <= 1.0f;
    GFxValue meter;
    meter.GetOrCreateMember("budgetValue").SetNumber(budgetValue);
    meter.GetOrCreateMember("budgetDelta").SetNumber(budgetDelta);
    BBBUI::PostService(mTable, kMeterPriority, "BudgetMeterUpdate", meter);
}

bool B3BRIKConnectivity::canPlaceByBudget()
{
    if (mWithinBudget)
    {
        return true;
    }
    // Over budget, the local character's game master level decides. The first message finds that
    // character's id, which the second needs as its target.
    KYNMsg5004 local;
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    GameMsgWrapper<GetGMLevel> level(local.localCharacterID);
    mTable.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &level, KYN_MSG_SITE);
    return level.msg.bIsGM && level.msg.ucGMLevel >= kOverBudgetStaffLevel;
}

// ---- Groups ----

B3BrickGroupPtr B3BRIKConnectivity::createGroup(const B3BrickObject::Set& members)
{
    if (!mDatabase || !mScene)
    {
        return nullptr;
    }
    QVHandle<BRIK::QVPartList> parts(mDatabase->CreatePartList());
    QVHandle<BRIK::QVBrickGroup> library(mScene->CreateBrickGroup(nullptr, parts.get()));
    parts.reset();
    if (!library)
    {
        return nullptr;
    }
    B3BrickGroupPtr group = new B3BrickGroup(mRootNode, library.get(), &mTable);
    mGroups.insert(group);
    library.reset();
    for (const B3BrickObjectPtr& member : members)
    {
        member->setGroup(group);
    }
    return group;
}

void B3BRIKConnectivity::removeGroup(B3BrickGroup* group)
{
    if (group != nullptr && mScene)
    {
        mScene->RemoveBrickGroup(group->GetLibraryGroup());
    }
}

// Works on a group object the caller has kept: removal dropped the bridge's reference, and this
// puts the group back into both the scene and mGroups.
void B3BRIKConnectivity::restoreGroup(const B3BrickGroupPtr& group)
{
    if (group == nullptr || !mScene)
    {
        return;
    }
    mScene->SetBrickGroup(group->GetLibraryGroup(), nullptr, nullptr, nullptr);
    mGroups.insert(group);
}

// ---- Hinges ----

bool B3BRIKConnectivity::setHingePart(BRIK::QVBrick* brick, int32_t part)
{
    if (!mHingeMode || !mHingeManipulator)
    {
        return false;
    }
    // Brick and part are remembered even when the library refuses them below.
    mHingeBrick = brick;
    mHingePart = part;
    if (!mHingeManipulator->SetActivePart(brick, static_cast<uint32_t>(part), 0))
    {
        return false;
    }
    NiPoint3 point;
    NiMatrix3 frame;
    if (getHingeLocation(point, frame))
    {
        // The frame's second axis becomes the reference that rotateHinge and isHingeBlocked pass
        // to the library. When no location is available the earlier reference stays.
        const NiPoint3 reference = frame.GetCol(1);
        mHingeReference = BRIK::Vector3(reference.x, reference.y, reference.z);
    }
    mHingeManipulator->StoreTransforms();
    return true;
}

bool B3BRIKConnectivity::nextHinge()
{
    if (!mHingeMode || !mHingeManipulator || !mHingeManipulator->Next())
    {
        return false;
    }
    mHingeManipulator->StoreTransforms();
    return true;
}

// Returns 0 outside hinge mode or without a manipulator. The other hinge methods rely on this: a
// result other than 0 proves that mHingeManipulator may be used.
int32_t B3BRIKConnectivity::getHingeType()
{
    return mHingeMode && mHingeManipulator ? mHingeManipulator->GetHingeType() : 0;
}

bool B3BRIKConnectivity::getHingeLocation(NiPoint3& point, NiMatrix3& frame)
{
    if (getHingeType() == 0)
    {
        return false;
    }
    BRIK::Vector3 position;
    BRIK::Vector3 second;
    BRIK::Vector3 third;
    if (!mHingeManipulator->GetHingeLocation(&position, &second, &third))
    {
        return false;
    }
    point = NiPoint3(position.x, position.y, position.z);
    // The library's third vector becomes the first axis and its second vector the second; their
    // cross product completes the frame. With third (1, 0, 0) and second (0, 1, 0) the last axis
    // is (0, 0, 1).
    const NiPoint3 first(third.x, third.y, third.z);
    const NiPoint3 next(second.x, second.y, second.z);
    frame = NiMatrix3(first, next, first.Cross(next));
    // Brings the axes back to right angles when the library's two vectors are not exactly
    // perpendicular.
    frame.Reorthogonalize();
    return true;
}

bool B3BRIKConnectivity::rotateHinge(float amount)
{
    return getHingeType() != 0 && mHingeManipulator->ChangeRotation(amount, &mHingeReference);
}

// Tests by moving: a small step forward, then the same step back, comparing the hinge vector
// before and after. If the forward step works, the step back undoes it.
bool B3BRIKConnectivity::isHingeBlocked()
{
    if (getHingeType() == 0)
    {
        return false;
    }
    BRIK::Vector3 start;
    BRIK::Vector3 turned;
    mHingeManipulator->GetHingeLocation(nullptr, nullptr, &start);
    const bool forward = mHingeManipulator->ChangeRotation(kHingeTestStep, &mHingeReference);
    mHingeManipulator->GetHingeLocation(nullptr, nullptr, &turned);
    const bool back = mHingeManipulator->ChangeRotation(-kHingeTestStep, &mHingeReference);
    // Only the backward step worked, so the hinge now stands one step behind: that position is
    // read for the comparison, and a forward step returns it to the start.
    if (!forward && back)
    {
        mHingeManipulator->GetHingeLocation(nullptr, nullptr, &turned);
        mHingeManipulator->ChangeRotation(kHingeTestStep, &mHingeReference);
    }
    // Exactly where it started: it moved neither way.
    return start.x == turned.x && start.y == turned.y && start.z == turned.z;
}

bool B3BRIKConnectivity::snapshotHinge(BRIK::QVSnapShot*& snapshot)
{
    // Stays null when there is no active hinge.
    snapshot = nullptr;
    if (getHingeType() == 0)
    {
        return false;
    }
    mHingeManipulator->CreateSnapShot(&snapshot);
    return true;
}
