/*
 * Transforms one brick-built object into another by reusing the bricks both share. Messages and
 * Run move mState forward: the owner's bricks load when it enters the world, a transform request
 * loads the new model's bricks, and their arrival breaks up the old model. Run then waits twice,
 * first to give the new model its reused and added bricks, then to start the assembly. When the
 * fade-up reports completion, a full object of the new template is spawned and the owner is posted
 * for deletion. mMatchedBricks and mAddedBricks carry the matching result across those waits.
 */
#include "kyngame/components/building/KYNChangelingBuildComponent.h"

#include "BrickMessages.h"
#include "BuildComponentRoutes.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/components/building/BrickVisualization.h"
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynruzadezoreru/BBBMsg2014.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BricksLoaded.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/NotifyFadeUpVisComplete.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/ReturnChangelingBuildID.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/TransformChangelingBuild.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynRandom.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr float kTwoPi = 6.283185307179586f;
// A full-range 32-bit draw times this is a fraction of a turn.
constexpr double kUnitPerDraw = 2.3283064370807974e-10;
constexpr float kAssemblyDuration = 5.0f;
constexpr float kThrowExplode = 1.0f;

using C = KYNChangelingBuildComponent;
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<BricksLoaded>, &C::msgBricksLoaded},
    {&MessagePrototype<AddedtoWorld>, &C::msgAddedToWorld},
    {&MessagePrototype<TransformChangelingBuild>, &C::msgTransformChangelingBuild},
    {&MessagePrototype<NotifyFadeUpVisComplete>, &C::msgBuildingComplete},
};

// Two bricks are counterparts when their design and first material agree.
std::pair<int32_t, int32_t> KeyOf(const BrickInfo& brick)
{
    // A brick without materials gets material 0, so it also matches one whose first material is 0.
    return {brick.designID, brick.materials.empty() ? 0 : brick.materials.front()};
}

float Now()
{
    return GetKynFrameTimer().GetTimeSeconds();
}
} // namespace

KYNChangelingBuildComponent::KYNChangelingBuildComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table), mCurrentModel(std::make_unique<KynQBXMLHelper>(table)),
      mNewModel(std::make_unique<KynQBXMLHelper>(table))
{
    // The new model fades up brick by brick, and the end of that fade is what msgBuildingComplete
    // waits for.
    mNewModel->SetVisualizationStyle(KynQBXMLHelper::kStyleFadeUp);
    if (mNewModel->GetVisualization() != nullptr)
    {
        mNewModel->GetVisualization()->SetFadeFromFocus(false);
    }
    Activate();
}

// Defined here, where KynQBXMLHelper is a complete type, as destroying the two unique pointers
// requires.
KYNChangelingBuildComponent::~KYNChangelingBuildComponent() = default;

KYNInterfaceTable& KYNChangelingBuildComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

KYNOBJID KYNChangelingBuildComponent::OwnerID() const
{
    return BuildComponentRoutes::OwnerID(*this);
}

void KYNChangelingBuildComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessages(*this, kMessages);
}

// The two timed steps exclude each other within one call, so the assembly starts a later frame
// than the handover even if its wait has already passed. The visualization is advanced in every
// state, since it is what carries the running assembly forward.
void KYNChangelingBuildComponent::Run(uint32_t, float frameTime)
{
    const float now = Now();
    if (mState == kStateBrokenOff && now >= mBreakOffTime)
    {
        mState = kStateHandingOver;
        // The handover replaces the new model's list and the next call appends to it, so swapping
        // them would lose the added bricks.
        HandOverSpawnedBricks();
        AddAdditionalBricks();
        mAssembleTime = now + kAssemblyWait;
        mState = kStateWaitingAssembly;
    }
    else if (mState == kStateWaitingAssembly && now >= mAssembleTime)
    {
        mState = kStateAssembling;
        StartAssembly();
    }
    if (mNewModel->GetVisualization() != nullptr)
    {
        mNewModel->GetVisualization()->DoBrickVisualization(frameTime);
    }
}

bool KYNChangelingBuildComponent::msgAddedToWorld(GameMessageBase&)
{
    const ZIM templateID = GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
    mCurrentModel->SetOwnerObject(OwnerID(), templateID);
    mNewModel->SetOwnerObject(OwnerID(), templateID);
    if (mCurrentModel->GetBrickCount() == 0)
    {
        // The state is set before the request, so the answer is assigned to the right model even
        // if it arrives during the call.
        mState = kStateLoadingCurrent;
        mCurrentModel->RequestBrickList(templateID);
    }
    return true;
}

// The same message announces the bricks of either model, and only the state tells which one was
// being loaded. In any other state it changes nothing, so a repeated message does not start a
// second transformation.
bool KYNChangelingBuildComponent::msgBricksLoaded(GameMessageBase&)
{
    ::GetPosition where;
    BuildComponentRoutes::ToOwner(*this, where);
    if (mState == kStateLoadingCurrent)
    {
        mCurrentModel->ClearSpawnedFlags();
        mCurrentModel->SetSpawnOrigin(where.pos);
        mState = kStateReady;
    }
    else if (mState == kStateLoadingNew)
    {
        mNewModel->ClearSpawnedFlags();
        mNewModel->SetSpawnOrigin(where.pos);
        StartTransformation();
    }
    return true;
}

// Accepted only once the current model has loaded and before a transformation has begun; otherwise
// it returns false and leaves the earlier request's values in place. A template of -1 means there
// is no new model, and the state then stays ready.
bool KYNChangelingBuildComponent::msgTransformChangelingBuild(GameMessageBase& message)
{
    if (mState != kStateReady)
    {
        return false;
    }
    const auto& transform = static_cast<TransformChangelingBuild&>(message);
    mBuilder = transform.mannikID;
    mListener = transform.listenerID;
    mNewModelTemplate = transform.newModelZIM;
    mAdditionalBricksDelay = transform.fAdditionalBricksDelay;
    mMaxPositionOffset = transform.fMaxPositionOffset;
    if (mNewModel->GetBrickCount() == 0 && mNewModelTemplate != -1)
    {
        mState = kStateLoadingNew;
        mNewModel->RequestBrickList(mNewModelTemplate);
    }
    return true;
}

// Sorts the bricks into four lists. With old bricks A, A, B and new bricks A, B, B, C, the first A
// and the B are kept, the second A breaks off, and the second B and the C are added. kept and
// matched run in parallel: entry i of one is the old brick and entry i of the other is its new
// counterpart. HandOverSpawnedBricks relies on their equal length.
void KYNChangelingBuildComponent::MatchBricks(const BrickInfoList& oldBricks, const BrickInfoList& newBricks,
                                              BrickInfoList& kept, BrickInfoList& breakOff,
                                              BrickInfoList& matched, BrickInfoList& added)
{
    // The old bricks of each design and first material in model order, with the next one still free: the
    // first counterpart of a new brick is the first free one of its key, without a scan of the whole model.
    struct Candidates
    {
        std::vector<size_t> indices;
        size_t next = 0;
    };
    std::map<std::pair<int32_t, int32_t>, Candidates> byKey;
    for (size_t i = 0; i < oldBricks.size(); ++i)
    {
        byKey[KeyOf(oldBricks[i])].indices.push_back(i);
    }
    std::vector<bool> used(oldBricks.size(), false);
    kept.clear();
    matched.clear();
    added.clear();
    for (const BrickInfo& brick : newBricks)
    {
        const auto found = byKey.find(KeyOf(brick));
        if (found != byKey.end() && found->second.next < found->second.indices.size())
        {
            // Advancing next uses up the old brick, so no old brick serves two new ones.
            const size_t index = found->second.indices[found->second.next++];
            used[index] = true;
            kept.push_back(oldBricks[index]);
            matched.push_back(brick);
        }
        else
        {
            added.push_back(brick);
        }
    }
    breakOff.clear();
    for (size_t i = 0; i < oldBricks.size(); ++i)
    {
        if (!used[i])
        {
            breakOff.push_back(oldBricks[i]);
        }
    }
}

// Replaces the visible owner with loose brick objects: the surplus is thrown off and the shared
// bricks are left standing. The owner is hidden at once, without a fade, so that it does not
// overlap them.
void KYNChangelingBuildComponent::StartTransformation()
{
    mState = kStatePreparing;
    GetVisible visible;
    BuildComponentRoutes::ToOwner(*this, visible);
    if (visible.visible)
    {
        SetVisible hide;
        hide.visible = false;
        hide.fadeTime = 0.0f;
        BuildComponentRoutes::ToOwner(*this, hide);
    }
    BrickInfoList kept;
    BrickInfoList breakOff;
    MatchBricks(mCurrentModel->GetBrickList(), mNewModel->GetBrickList(), kept, breakOff, mMatchedBricks,
                mAddedBricks);

    ::GetRotation turn;
    BuildComponentRoutes::ToOwner(*this, turn);
    NiMatrix3 rotation;
    NiQuaternion(turn.w, turn.x, turn.y, turn.z).ToRotation(rotation);
    // The owner's local z axis, two units long and turned into the world, gives the direction of
    // the throw.
    const NiPoint3 direction = rotation * NiPoint3(0.0f, 0.0f, 2.0f);

    const float fraction = CalculatePercentageToBreakOff(static_cast<uint32_t>(breakOff.size()));
    // The surplus goes first because the list set last stays in the current model, and
    // HandOverSpawnedBricks later reads the kept bricks and their objects from it.
    mCurrentModel->SetBrickList(breakOff);
    mCurrentModel->SpawnFraction(fraction, false, kThrowExplode, direction);
    mCurrentModel->SetBrickList(kept);
    mCurrentModel->SpawnFraction(1.0f, true, 0.0f, NiPoint3::ZERO);
    mBreakOffTime = Now() + mAdditionalBricksDelay;
    mState = kStateBrokenOff;
}

// Takes the smaller of the configured percentage and the share that the maximum count allows. With
// 50 percent, a maximum of 20 and 80 bricks, the result is min(0.5, 0.25), which is 20 bricks. A
// maximum of 0 spawns none, and a count of 0 avoids the division.
float KYNChangelingBuildComponent::CalculatePercentageToBreakOff(uint32_t count) const
{
    GetCfgDataMsg ask;
    ask.cfgData.SetInt32(u"SMASHABLES_BRICK_PERCENTAGE", 100);
    ask.cfgData.SetInt32(u"SMASHABLES_MAX_BRICK_COUNT", 0);
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &ask, KYN_MSG_SITE);
    const float percentage =
        static_cast<float>(std::clamp(ask.cfgData.GetInt32(u"SMASHABLES_BRICK_PERCENTAGE"), 0, 100)) / 100.0f;
    const int32_t maximum = std::max(ask.cfgData.GetInt32(u"SMASHABLES_MAX_BRICK_COUNT"), 0);
    const float limit = count == 0 ? 1.0f : static_cast<float>(maximum) / static_cast<float>(count);
    return std::min(percentage, limit);
}

// Moves the standing brick objects over to their places in the new model. Bricks are paired by
// design alone here, as any standing brick of the same design can fill the place.
void KYNChangelingBuildComponent::HandOverSpawnedBricks()
{
    const BrickInfoList standing = mCurrentModel->GetBrickList();
    if (standing.size() != mMatchedBricks.size())
    {
        return;
    }
    BrickInfoList handedOver;
    for (const BrickInfo& brick : standing)
    {
        const auto match =
            std::find_if(mMatchedBricks.begin(), mMatchedBricks.end(),
                         [&brick](const BrickInfo& b) { return b.designID == brick.designID; });
        if (match == mMatchedBricks.end())
        {
            continue;
        }
        match->spawned = true;
        match->spawnedObject = brick.spawnedObject;
        handedOver.push_back(*match);
        // A filled place is removed, so the next standing brick of the same design takes another
        // one.
        mMatchedBricks.erase(match);
    }
    // The new model reuses the brick objects that already stand.
    mNewModel->SetBrickList(handedOver);
}

// Creates the bricks that the old model could not supply. With 30 added bricks and a limit of 12,
// the first 12 appear as objects at once, and the other 18 only get an ID and stay marked as not
// spawned. Without a configured limit all of them bounce, because the count itself is the default.
void KYNChangelingBuildComponent::AddAdditionalBricks()
{
    const auto count = static_cast<int32_t>(mAddedBricks.size());
    GetCfgDataMsg ask;
    ask.cfgData.SetInt32(u"QUICKBUILD_MAX_BOUNCING_BRICKS", count);
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &ask, KYN_MSG_SITE);
    const int32_t bouncing = std::min(count, ask.cfgData.GetInt32(u"QUICKBUILD_MAX_BOUNCING_BRICKS"));
    BrickInfoList bricks = mNewModel->GetBrickList();
    for (int32_t i = 0; i < count; ++i)
    {
        BrickInfo brick = mAddedBricks[static_cast<size_t>(i)];
        const bool bounce = i < bouncing;
        const KYNOBJID id = CreateBrick(brick, bounce);
        if (id == 0)
        {
            continue;
        }
        brick.spawned = bounce;
        brick.spawnedObject = id;
        bricks.push_back(brick);
    }
    mNewModel->SetBrickList(bricks);
}

// Returns the ID reserved for the brick, or 0 when there is none, which makes the caller leave the
// brick out.
KYNOBJID KYNChangelingBuildComponent::CreateBrick(const BrickInfo& brick, bool bounce)
{
    if (mNewModel == nullptr)
    {
        return 0;
    }
    BBBMsg2014 design;
    design.brickID = brick.designID;
    Table().SendInterfaceMessage(KYN_INTERFACE_BBB, &design, KYN_MSG_SITE);
    KYNGetNewObjectIDMsg newID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    if (!bounce)
    {
        // The assembly makes its object later.
        return newID.newID;
    }
    NiPoint3 position = mNewModel->GetBrickSpawnPosition(brick, false, 0.0f, 0.0f, 0.0f, 0.0f);
    // Maps a draw from 0 to 1 onto the offset range in both directions: with a maximum of 3, a
    // draw of 0.75 shifts the brick by 1.5 and a draw of 0.5 leaves it in place.
    position.x += (BrickMessages::RandomUnitFloat() * 2.0f - 1.0f) * mMaxPositionOffset;
    position.z += (BrickMessages::RandomUnitFloat() * 2.0f - 1.0f) * mMaxPositionOffset;
    PhysicsGetHeightMsg height;
    height.x = position.x;
    height.y = position.y;
    height.z = position.z;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &height, KYN_MSG_SITE);
    // Only the height is taken from the physics answer, and it is asked for after the shift so
    // that it fits the final x and z.
    position.y = height.y;
    const float angle =
        static_cast<float>(static_cast<double>(KynRandom::Get().Draw()) * kUnitPerDraw) * kTwoPi;

    ResMgrLoadObjectMsg load;
    load.objectID = newID.newID;
    load.templateID = design.objectID;
    load.position = position;
    // A quaternion for a random turn about the y axis, stored as x, y, z, w. A quarter turn gives
    // about 0.707 for both y and w.
    load.rotation[0] = 0.0f;
    load.rotation[1] = std::sin(angle * 0.5f);
    load.rotation[2] = 0.0f;
    load.rotation[3] = std::cos(angle * 0.5f);
    load.designID = brick.designID;
    load.materialID = brick.materials.empty() ? 0 : brick.materials.front();
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    return newID.newID;
}

void KYNChangelingBuildComponent::StartAssembly()
{
    BrickVisualization* visualization = mNewModel->GetVisualization();
    if (visualization == nullptr)
    {
        return;
    }
    ::GetPosition where;
    ::GetRotation turn;
    BuildComponentRoutes::ToOwner(*this, where);
    BuildComponentRoutes::ToOwner(*this, turn);
    const NiQuaternion rotation(turn.w, turn.x, turn.y, turn.z);
    // Start and end are the same position and rotation, so the model is assembled where the owner
    // stands.
    visualization->Start(where.pos, where.pos, rotation, rotation, kAssemblyDuration, OwnerID());
    visualization->PrepareVisualization();
    visualization->SetVisualizationState(BrickVisualization::kStateRunning);
    PlayBuildingAnimation(true);
}

void KYNChangelingBuildComponent::PlayBuildingAnimation(bool start)
{
    // A builder of 0 means that nobody is to be animated.
    if (mBuilder == 0)
    {
        return;
    }
    PlayAnimation animation;
    animation.animationID = start ? u"generic-build" : u"tam_is_king";
    BuildComponentRoutes::ToObject(Table(), mBuilder, animation);
}

KYNOBJID KYNChangelingBuildComponent::SpawnNewFullModel()
{
    if (mNewModelTemplate == -1)
    {
        return 0;
    }
    KYNGetNewObjectIDMsg newID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    ::GetPosition where;
    ::GetRotation turn;
    BuildComponentRoutes::ToOwner(*this, where);
    BuildComponentRoutes::ToOwner(*this, turn);
    ResMgrLoadObjectMsg load;
    load.objectID = newID.newID;
    load.templateID = mNewModelTemplate;
    load.position = where.pos;
    // The message stores w last, while the NiQuaternion constructor used elsewhere in this
    // component takes it first.
    load.rotation[0] = turn.x;
    load.rotation[1] = turn.y;
    load.rotation[2] = turn.z;
    load.rotation[3] = turn.w;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    return newID.newID;
}

// Clears the assembled bricks before the full object takes their place, so the two do not stand
// inside each other. The listener, if there is one, receives the new object's ID, or 0 when no
// template was set.
bool KYNChangelingBuildComponent::msgBuildingComplete(GameMessageBase&)
{
    if (mNewModel->GetVisualization() != nullptr)
    {
        mNewModel->GetVisualization()->DespawnAll();
    }
    const KYNOBJID built = SpawnNewFullModel();
    PlayBuildingAnimation(false);
    if (mListener != 0)
    {
        ReturnChangelingBuildID answer;
        answer.newModelID = built;
        BuildComponentRoutes::ToObject(Table(), mListener, answer);
    }
    // The changeling has done its work: the new object stands in its place.
    auto remove = std::make_unique<DeleteObjectMsg>();
    remove->objectID = OwnerID();
    // Posted with a delay and not sent directly, because the object to be deleted owns this
    // component, whose handler is still running.
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(remove), KYN_MSG_SITE);
    return true;
}
