/*
 * Runs the pet taming minigame for the player who owns the component. NotifyPetTamingMinigame
 * messages drive it: BEGIN records the pet and the player's place and builds the scene, READY
 * starts the clock, and SUCCESS, QUIT or FAILED tear everything down through HandleMinigameEnd. In
 * between, Run counts the time while game messages and two UI callbacks feed in picks, build
 * attempts, hits and exit wishes. mState gates nearly all of this, and mHidden remembers which
 * objects were made invisible so that the same ones come back. Giving up is only a request here:
 * the scene stays until an ending notice arrives.
 */
#include "kyngame/components/combat/KYNPlayerPetTamingComponent.h"

#include "client/KYNTranslator.h"
#include "kyncamera/CameraMsg3001.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5022.h"
#include "kyngame/components/activities/ConductArea.h"
#include "kyngame/components/building/BrickVisualization.h"
#include "kyngame/components/building/DeleteObjTimer.h"
#include "kyngame/components/combat/MinigameBuildTimer.h"
#include "kyngame/components/rendering/RenderPipeProceduralServices.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kyngame/components/shared/ComponentUI.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kyninput/ShowCursorMsg.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynphysics/PhysicsGetPenetratingObjectsMsg.h"
#include "kynresmgr2/FadeoutVolumeGen.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIDelegate.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/ClientExitTamingMinigame.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/CommandPet.h"
#include "gamemessages/DespawnPet.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPetTamingMinigameActive.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetType.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/Help.h"
#include "gamemessages/HitOrHealResult.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/NotifyPetTamingMinigame.h"
#include "gamemessages/NotifyTamingModelLoadedOnServer.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/PetResponse.h"
#include "gamemessages/PetTamingMinigameResult.h"
#include "gamemessages/PetTamingObjectPicked.h"
#include "gamemessages/PetTamingTryBuild.h"
#include "gamemessages/PlayerToPreviousControlScheme.h"
#include "gamemessages/SetNameBillboardState.h"
#include "gamemessages/SetPetTamingModel.h"
#include "gamemessages/SetPlayerControlScheme.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetTransparency.h"
#include "gamemessages/SetVisible.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace
{
constexpr int32_t kTimeoutResponse = 22;
constexpr int32_t kReturnCommand = 6;
constexpr const char16_t* kEnvironmental = u"Environmental";
constexpr const char* kGameState = "TamingMinigame";

using C = KYNPlayerPetTamingComponent;
// These ten types are the ones iSendMessage has a case for, so the two lists have to be kept in
// step. An entry with a null handler has no method of its own here and is answered inside that
// switch.
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<GetPetTamingMinigameActive>, nullptr},
    {&MessagePrototype<NotifyPetTamingMinigame>, &C::msgNotifyPetTamingMinigame},
    {&MessagePrototype<GetObjectReportInfo>, &C::msgGetObjectReportInfo},
    {&MessagePrototype<PetTamingObjectPicked>, nullptr},
    {&MessagePrototype<PetTamingTryBuild>, nullptr},
    {&MessagePrototype<AddedtoWorld>, nullptr},
    {&MessagePrototype<NotifyTamingModelLoadedOnServer>, nullptr},
    {&MessagePrototype<::CollisionPhantom>, nullptr},
    {&MessagePrototype<::OffCollisionPhantom>, nullptr},
    {&MessagePrototype<HitOrHealResult>, nullptr},
};

// Stores a point as one text member for the report, so (1.5, 0, -2) becomes "1.5, 0, -2". %g keeps
// six significant digits, which bounds each number's length and lets three of them fit the buffer
// easily.
void SetPoint(GFxValue& parent, const char* name, const NiPoint3& point)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%g, %g, %g", static_cast<double>(point.x),
                  static_cast<double>(point.y), static_cast<double>(point.z));
    parent.GetOrCreateMember(name).SetString(text);
}
} // namespace

// Both pointers may be null: Table() and Translator() then fall back to shared instances, and
// Startup takes the table from the owner if none was given.
KYNPlayerPetTamingComponent::KYNPlayerPetTamingComponent(KYNInterfaceTable* table, KYNTranslator* translator)
    : mTable(table), mTranslator(translator), mBubble(kBubbleTimeline), mBrickModel(table)
{
    mBrickModel.SetVisualizationStyle(KynQBXMLHelper::kStyleFadeUp);
    Activate();
}

KYNPlayerPetTamingComponent::~KYNPlayerPetTamingComponent()
{
    // The owner may be half gone: everything goes through the interfaces from here on.
    if (GetOwner() != nullptr)
    {
        // The UI callbacks are bound to this object, so they are taken out before anything else is
        // dismantled.
        ChangeFlashHandlers(false);
    }
    CancelPendingBuild();
    UnhideObjectsInArea();
    ClearPiecesOverPlayer();
    HideMinigameUI();
    mBrickModel.Despawn(true);
    if (mPhantom != nullptr)
    {
        mPhantom->RemoveFromWorld();
        mPhantom.reset();
    }
    if (mFadeVolume != nullptr && mFadeVolume->IsShown())
    {
        mFadeVolume->DoHide();
    }
    // HandleMinigameEnd zeroes this ID, so it is non-zero here only when the component dies with a
    // started minigame that was not ended. The delete is posted rather than sent directly.
    if (mBuildAreaID != 0)
    {
        auto remove = std::make_unique<DeleteObjectMsg>();
        remove->objectID = mBuildAreaID;
        TableOrProcess(mTable).PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(remove),
                                                    KYN_MSG_SITE);
    }
}

KYNInterfaceTable& KYNPlayerPetTamingComponent::Table() const
{
    return TableOrProcess(mTable);
}

KYNTranslator& KYNPlayerPetTamingComponent::Translator() const
{
    return mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
}

// 0 stands for "no owner" and is what goes out as builder or source ID in that case.
KYNOBJID KYNPlayerPetTamingComponent::OwnID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// The wrapper borrows the message instead of taking it over, so the caller can read the answer
// from its own local afterwards, as HideObjectsInArea does with GetType and GetVisible. The result
// tells whether the send was handled; the server-loaded case in iSendMessage relies on it.
bool KYNPlayerPetTamingComponent::ToObject(KYNOBJID objectID, GameMessageBase& message) const
{
    BorrowedMessageWrapper wrapper(objectID, message);
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// Without an owner nothing is sent, and a query message then keeps the values it was constructed
// with.
void KYNPlayerPetTamingComponent::ToSelf(GameMessageBase& message)
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(message);
    }
}

void KYNPlayerPetTamingComponent::SendUI(const char* name, GFxValue&& args)
{
    SendComponentUIMessage(Table(), name, std::move(args));
}

// Shows a tooltip for timeMs milliseconds; zero and negative times both go out as 0.
void KYNPlayerPetTamingComponent::CreateToolTip(const std::u16string& text, int32_t timeMs)
{
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("strDialogText").SetStringW(text.c_str());
    args.GetOrCreateMember("bShow").SetBoolean(true);
    args.GetOrCreateMember("iTime").SetNumber(timeMs < 1 ? 0 : timeMs);
    SendUI("ToggleTooltip", std::move(args));
}

void KYNPlayerPetTamingComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // The table is settled before the handlers are registered, because ChangeFlashHandlers reaches
    // the UI through Table().
    if (mTable == nullptr && owner != nullptr)
    {
        mTable = &owner->GetInterfaceTable();
    }
    RegisterMessages(*this, kMessages);
    ChangeFlashHandlers(true);
    if (owner != nullptr && mBrickModel.GetVisualization() != nullptr)
    {
        mBrickModel.SetOwnerObject(owner->GetObjectID(), owner->GetTemplateID());
    }
}

// Adding and removing go through the same list, so a callback added here is also removed by the
// destructor. A new UI event needs only one more entry.
void KYNPlayerPetTamingComponent::ChangeFlashHandlers(bool add)
{
    const std::pair<const char*, UIDelegate> handlers[] = {
        {"PetTamingBuild", UIDelegate(this, &C::OnFlashBuild, mLife)},
        {"PetTamingExit", UIDelegate(this, &C::OnFlashExit, mLife)},
    };
    ChangeComponentUIHandlers(Table(), handlers, add);
}

void KYNPlayerPetTamingComponent::OnFlashBuild(const GFxValue&)
{
    TryBuild();
}

void KYNPlayerPetTamingComponent::OnFlashExit(const GFxValue&)
{
    // An exit pressed while no minigame runs is dropped; otherwise it would set mExitRequested and
    // send a pointless request.
    if (mState != kStateIdle)
    {
        RequestExit();
    }
}

// Shared by the exit button, damage, the time limit and a failed start. It changes no state and
// removes nothing: the minigame goes on until an ending notice reaches msgNotifyPetTamingMinigame.
// Only BEGIN clears the flag again.
void KYNPlayerPetTamingComponent::RequestExit()
{
    // Once per minigame: the server ends it, and until then every further reason would ask again.
    if (mExitRequested)
    {
        return;
    }
    mExitRequested = true;
    ClientExitTamingMinigame exit;
    ToSelf(exit);
}

void KYNPlayerPetTamingComponent::SetTransparencyOf(KYNOBJID objectID, float alpha)
{
    SetTransparency transparency;
    transparency.fAlphaValue = alpha;
    ToObject(objectID, transparency);
}

void KYNPlayerPetTamingComponent::SetVisibleOf(KYNOBJID objectID, bool visible)
{
    SetVisible set;
    set.visible = visible;
    set.fadeTime = kHideFadeTime;
    ToObject(objectID, set);
}

// Called when the pet is being named, at the end and on destruction. Clearing the pointer makes a
// repeated call do nothing.
void KYNPlayerPetTamingComponent::CancelPendingBuild()
{
    if (mPendingBuildTimer != nullptr)
    {
        // The timer manager keeps the timer; switched off, it does nothing when it falls due.
        mPendingBuildTimer->timerCancelled();
        mPendingBuildTimer = nullptr;
    }
}

NiPoint3 KYNPlayerPetTamingComponent::PlayerPosition()
{
    GetPosition where;
    ToSelf(where);
    return where.pos;
}

// The message carries both question and answer: y goes in as the height of the point and is read
// back as the ground height. If no reply is written, y is unchanged and the caller gets its own
// height back.
float KYNPlayerPetTamingComponent::GroundHeight(const NiPoint3& at)
{
    PhysicsGetHeightMsg height;
    height.x = at.x;
    height.y = at.y;
    height.z = at.z;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &height, KYN_MSG_SITE);
    return height.y;
}

bool KYNPlayerPetTamingComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case HitOrHealResult::kID:
    {
        const auto& hit = static_cast<HitOrHealResult&>(message);
        // Only real damage to this player during building breaks off the minigame: a hit for 1
        // does, while a result with 0 damage, a hit on someone else or a hit during a pause does
        // not.
        if (mState == kStateBuilding && hit.lifeDamageDealt >= 1 && hit.receiver == OwnID())
        {
            RequestExit();
        }
        return true;
    }
    case ::CollisionPhantom::kID:
        CollisionPhantom(static_cast<::CollisionPhantom&>(message).objectID);
        return true;
    case ::OffCollisionPhantom::kID:
        OffCollisionPhantom(static_cast<::OffCollisionPhantom&>(message).objectID);
        return true;
    case AddedtoWorld::kID:
        if (GetOwner() != nullptr)
        {
            mBrickModel.SetOwnerObject(GetOwner()->GetObjectID(), GetOwner()->GetTemplateID());
        }
        return true;
    case NotifyPetTamingMinigame::kID:
        return msgNotifyPetTamingMinigame(message);
    case GetPetTamingMinigameActive::kID:
        // Paused counts as active too, so the tutorial and the naming step are reported as part of
        // the minigame.
        static_cast<GetPetTamingMinigameActive&>(message).bActive = mState != kStateIdle;
        return true;
    case PetTamingObjectPicked::kID:
        SelectPiece(static_cast<PetTamingObjectPicked&>(message).pickedObjID);
        return true;
    case PetTamingTryBuild::kID:
        TryBuild();
        return true;
    // The pet is told of the success first. If there is no pet, or the message to it is not
    // handled, the player sends itself a QUIT, so that the teardown still happens and the minigame
    // does not stay open.
    case NotifyTamingModelLoadedOnServer::kID:
    {
        ClearSelectedPieces(false);
        bool handled = false;
        if (mPetID != 0)
        {
            PetTamingMinigameResult result;
            result.bSuccess = true;
            handled = ToObject(mPetID, result);
        }
        if (!handled)
        {
            NotifyPetTamingMinigame quit;
            quit.notifyType = NotifyPetTamingMinigameNotifyType::QUIT;
            ToSelf(quit);
        }
        return true;
    }
    case GetObjectReportInfo::kID:
        return msgGetObjectReportInfo(message);
    default:
        return KYNComponent::iSendMessage(message);
    }
}

// The state machine of the minigame. The three endings share one teardown, so nothing here depends
// on whether the taming worked. READY and NAMINGPET only switch between building and paused, and
// since Run counts time in the building state alone, they also start and stop the clock.
bool KYNPlayerPetTamingComponent::msgNotifyPetTamingMinigame(GameMessageBase& message)
{
    const auto& notice = static_cast<NotifyPetTamingMinigame&>(message);
    switch (notice.notifyType)
    {
    case NotifyPetTamingMinigameNotifyType::SUCCESS:
    case NotifyPetTamingMinigameNotifyType::QUIT:
    case NotifyPetTamingMinigameNotifyType::FAILED:
        HandleMinigameEnd();
        break;
    case NotifyPetTamingMinigameNotifyType::BEGIN:
    {
        // A second BEGIN during building would overwrite the saved position with the place the
        // player was moved to, so it is dropped, as is one that names no pet.
        if (mState == kStateBuilding || notice.PetID == 0)
        {
            break;
        }
        mPetID = notice.PetID;
        mBuildTime = 0.0f;
        mExitRequested = false;
        // Where the player stood is kept at every start, so that the pet is sent back there at the end; the
        // player goes back there only after a forced teleport.
        GetRotation turn;
        // Rotation and position have to be read before the teleport below; afterwards they would
        // give the destination, and the player could not be put back.
        ToSelf(turn);
        mSavedPosition = PlayerPosition();
        mSavedRotation = NiQuaternion(turn.w, turn.x, turn.y, turn.z);
        mTeleported = notice.bForceTeleport;
        if (notice.bForceTeleport)
        {
            SetPosition move;
            move.pos = notice.telePos;
            ToSelf(move);
            SetRotation rotate;
            rotate.w = notice.teleRot.m_fW;
            rotate.x = notice.teleRot.m_fX;
            rotate.y = notice.teleRot.m_fY;
            rotate.z = notice.teleRot.m_fZ;
            ToSelf(rotate);
        }
        // Comes after the move, because the start reads the player's position again and lays out
        // the whole scene from it.
        HandleMinigameStart(notice.petsDestPos);
        break;
    }
    case NotifyPetTamingMinigameNotifyType::READY:
        mState = kStateBuilding;
        break;
    case NotifyPetTamingMinigameNotifyType::NAMINGPET:
        mState = kStatePaused;
        // A build still waiting on its timer must not fall due while the player is choosing a
        // name.
        CancelPendingBuild();
        break;
    }
    return true;
}

// Works in three layers. Brick animation runs in any state but idle. The bubble advances even when
// idle, since its fade-out begins only after the minigame has ended. The clock and its display run
// in the building state alone.
void KYNPlayerPetTamingComponent::Run(uint32_t, float frameTime)
{
    PerfProfileScope scope("KYNPlayerPetTamingComponent::Run");
    if (mState != kStateIdle && mBrickModel.GetVisualization() != nullptr)
    {
        mBrickModel.GetVisualization()->DoBrickVisualization(frameTime);
    }
    if (mFadeVolume != nullptr)
    {
        mBubble.Advance(frameTime, mFadeVolume);
    }
    if (mState != kStateBuilding)
    {
        return;
    }
    mBuildTime += frameTime;
    // Reaching the limit exactly counts as time over. With a limit of 60, a build time of 12.5
    // shows 47.5 left, and at 60 the display is no longer updated. The check is met on every later
    // frame until the server ends the game, so mExitRequested keeps the timeout response to a
    // single one; if an exit was already asked for, none is sent.
    if (mBuildTime >= static_cast<float>(mPuzzle.Timelimit))
    {
        if (!mExitRequested)
        {
            PetResponse timeout;
            timeout.iResponse = kTimeoutResponse;
            timeout.ObjIDPet = mPetID;
            ToSelf(timeout);
            RequestExit();
        }
        return;
    }
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("visible").SetBoolean(true);
    args.GetOrCreateMember("timeRemaining").SetNumber(static_cast<float>(mPuzzle.Timelimit) - mBuildTime);
    SendUI("UpdateTamingTimer", std::move(args));
}

// Blends the distance to the pet with a fixed 3.6, weighted by the column count. For 4 columns and
// a distance of 10 this gives 4 * 10 + 2 * 3.6 = 47.2. At 6 columns the fixed part vanishes, and
// beyond that it is subtracted.
float KYNPlayerPetTamingComponent::CameraDistance(int32_t columns, float distance)
{
    return static_cast<float>(columns) * distance + static_cast<float>(6 - columns) * 3.6f;
}

// Lays out the scene around the midpoint between player and pet, then loads the puzzle, and only
// after that touches camera, controls and UI. A puzzle that fails to load therefore leaves the
// player's view and input alone; the area object, bubble and hidden objects made by then stay
// until HandleMinigameEnd removes them.
void KYNPlayerPetTamingComponent::HandleMinigameStart(const NiPoint3& petDestination)
{
    if (mPetID == 0)
    {
        RequestExit();
        GetKynLogger().LogF(3, u"No Pet ID found to start minigame.");
        return;
    }
    const NiPoint3 player = PlayerPosition();
    const NiPoint3 toPet = petDestination - player;
    NiPoint3 flat(toPet.x, 0.0f, toPet.z);
    // Unitize returns the old length and leaves flat as a unit vector, so from here on flat is the
    // level direction to the pet and horizontal the distance. Both are needed for the camera.
    const float horizontal = flat.Unitize();
    const NiPoint3 middle = player + toPet * 0.5f;
    // As long as the horizontal distance: the area object stands further out the further away the pet waits.
    const NiPoint3 side = toPet.Cross(NiPoint3::UNIT_Y);

    mBuildCentre = middle;
    // The centre is lifted out of rising ground but never lowered: a midpoint at 5 goes up to 7
    // over ground at 7, and stays at 5 over ground at 3. The focus below is measured from the
    // unlifted midpoint.
    mBuildCentre.y = std::max(middle.y, GroundHeight(middle));
    mBuildFocus = middle + NiPoint3(0.0f, kFocusRise, 0.0f);

    mBrickModel.SetOwnerObject(OwnID(), GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1);
    mBrickModel.SetSpawnOrigin(mBuildCentre);
    mBrickModel.SetModelRotation(NiQuaternion::IDENTITY);
    if (BrickVisualization* visualization = mBrickModel.GetVisualization())
    {
        visualization->SetBuilder(OwnID());
        visualization->Start(mBuildCentre, mBuildFocus, NiQuaternion::IDENTITY, NiQuaternion::IDENTITY,
                             kBuildHeight, OwnID());
        visualization->PrepareVisualization();
        visualization->SetVisualizationState(BrickVisualization::kStateIdle);
    }

    KYNGetNewObjectIDMsg newID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    // The ID is fetched before loading and kept, because the end of the minigame hides and deletes
    // the area object by it.
    mBuildAreaID = newID.newID;
    ResMgrLoadObjectMsg area;
    area.objectID = mBuildAreaID;
    area.templateID = kBuildAreaTemplate;
    area.position = middle + side * kBuildAreaSide;
    area.position.y -= kBuildAreaDrop;
    // Turned about the vertical to face the build area.
    const NiPoint3 facing = mBuildCentre - area.position;
    NiQuaternion turn;
    // The angle is measured from the z axis towards x: facing (0, 0, 1) gives 0 and (1, 0, 0)
    // gives a quarter turn. The height difference is left out, so the object stays upright.
    turn.FromAngleAxis(std::atan2(facing.x, facing.z), NiPoint3::UNIT_Y);
    // This array is filled x, y, z, w, whereas the NiQuaternion constructor used for
    // mSavedRotation takes w first.
    area.rotation[0] = turn.m_fX;
    area.rotation[1] = turn.m_fY;
    area.rotation[2] = turn.m_fZ;
    area.rotation[3] = turn.m_fW;
    area.configData.SetBool(u"create_physics", false);
    area.configData.SetInt32(u"shader_override", kBuildAreaShader);
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &area, KYN_MSG_SITE);

    MakeBubble();
    // The phantom has to be in place first: HideObjectsInArea asks the physics what overlaps it.
    PlaceAreaPhantom();
    HideObjectsInArea();

    GetZIM petTemplate;
    ToObject(mPetID, petTemplate);
    LoadPuzzles(petTemplate.objtemplate);
    if (!LoadPieceOptions())
    {
        RequestExit();
        GetKynLogger().LogF(3, u"Taming puzzle unable to load properly.");
        return;
    }

    SetTransparencyOf(OwnID(), 1.0f);
    SetTransparencyOf(mPetID, 1.0f);
    DespawnPet despawn;
    ToSelf(despawn);
    SetPetTamingModel model;
    model.ModelZimID = mPuzzle.PuzzleModelZim;
    ToObject(mPetID, model);
    SetNameBillboardState billboard;
    billboard.bState = false;
    ToObject(mPetID, billboard);

    // The view rises by one unit for each column above two, so 4 columns lift it by 2.
    const float rise = static_cast<float>(mGridColumns - 2);
    CameraMsg3001 camera;
    camera.cameraIndex = kBuildCamera;
    camera.radius = CameraDistance(mGridColumns, horizontal);
    camera.origin = mBuildCentre + flat * kBuildAreaSide + NiPoint3(0.0f, rise, 0.0f);
    camera.offset = NiPoint3(0.0f, rise, 0.0f);
    // Stepping back against the direction to the pet puts the camera's start on the player's side
    // of the focus, radius units away.
    camera.startPosition = mBuildFocus - flat * camera.radius;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &camera, KYN_MSG_SITE);

    SetPlayerControlScheme scheme;
    scheme.iScheme = kTamingScheme;
    ToSelf(scheme);
    ShowCursorMsg cursor;
    cursor.show = true;
    Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &cursor, KYN_MSG_SITE);
    ShowMinigameUI();

    GetFlag tutorialSeen;
    tutorialSeen.iFlagID = kTutorialFlag;
    ToSelf(tutorialSeen);
    if (tutorialSeen.bFlag)
    {
        mState = kStateBuilding;
        return;
    }
    // Paused is set before READY goes out, since the handler for READY sets the building state. In
    // the other order this assignment would undo it and the clock would stand still.
    mState = kStatePaused;
    Help help;
    help.iHelpID = kTutorialHelp;
    ToSelf(help);
    CreateToolTip(Translator().Translate(u"PTMG_TUTORIAL_01"), 8000);
    NotifyPetTamingMinigame ready;
    ready.notifyType = NotifyPetTamingMinigameNotifyType::READY;
    ToSelf(ready);
}

// Builds a new ring-shaped volume around the centre for each start, hiding the old one first so
// that two never show together. The services object is made once and reused; the volume gets it as
// a bare pointer, so it is held in a member.
void KYNPlayerPetTamingComponent::MakeBubble()
{
    if (mBubbleServices == nullptr)
    {
        // The bubble belongs to no object: the render interface tells the object a node is added for that its
        // node entered the pipe, and the avatar told so would stay hidden.
        mBubbleServices = std::make_unique<RenderPipeProceduralServices>(
            &Table(), 0, RenderPipeProceduralServices::ShaderKind::RenderPass);
    }
    if (mFadeVolume != nullptr && mFadeVolume->IsShown())
    {
        mFadeVolume->DoHide();
    }
    std::vector<NiPoint3> points;
    points.reserve(kBubblePoints);
    for (int32_t k = 0; k < kBubblePoints; ++k)
    {
        // Spreads the points evenly over a full turn. Dividing by the point count keeps the last
        // point one step short of the first: 8 points would stand 45 degrees apart, from 0 to 315.
        const float angle = 2.0f * 3.14159265f * static_cast<float>(k) / static_cast<float>(kBubblePoints);
        points.push_back(mBuildCentre +
                         NiPoint3(std::cos(angle) * kBubbleRadius, 0.0f, std::sin(angle) * kBubbleRadius));
    }
    mFadeVolume = new FadeoutVolumeGen(points, kBubbleHeight, false, mBubbleServices.get());
    mFadeVolume->SetRenderMode(kBubbleRenderMode);
    mFadeVolume->SetRenderPass(kBubbleRenderPass);
    mFadeVolume->DoShow();
    mBubble.StartFadeIn();
}

// The cylinder is created once and only moved for later minigames. The end takes it out of the
// world without destroying it, which is why being in the world is checked separately.
void KYNPlayerPetTamingComponent::PlaceAreaPhantom()
{
    const NiPoint3 at = mBuildCentre - NiPoint3(0.0f, kAreaDrop, 0.0f);
    if (mPhantom == nullptr)
    {
        mPhantom = std::make_unique<PePhantomBase>(OwnID(), false);
        mPhantom->CreateCylinderPhantom(kAreaRadius, kAreaHeight, at, kAreaGroup, NiQuaternion::IDENTITY,
                                        false);
        mPhantom->AddOverlapListener(true, false);
    }
    else
    {
        mPhantom->SetPosition(at);
    }
    if (!mPhantom->IsInWorld())
    {
        mPhantom->AddToWorld();
    }
}

// Clears the view by hiding what stands in the area at the start; later arrivals are dealt with by
// CollisionPhantom. Objects left over from an earlier call are shown again first, so that the list
// holds only what belongs to the present area.
void KYNPlayerPetTamingComponent::HideObjectsInArea()
{
    if (!mHidden.empty())
    {
        UnhideObjectsInArea();
    }
    if (mPhantom == nullptr || mPetID == 0 || GetOwner() == nullptr)
    {
        return;
    }
    std::set<KYNOBJID> inside;
    PhysicsGetPenetratingObjectsMsg overlap;
    overlap.collidable = mPhantom->GetCollidable();
    // The reply is written into the local set through this pointer, so the set has to live until
    // the send returns.
    overlap.objects = &inside;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &overlap, KYN_MSG_SITE);
    for (const KYNOBJID id : inside)
    {
        if (id == OwnID() || id == mPetID)
        {
            continue;
        }
        GetType type;
        ToObject(id, type);
        GetVisible visible;
        ToObject(id, visible);
        // Objects that are already invisible are left out of mHidden; otherwise the end of the
        // minigame would reveal something that was hidden for another reason.
        if (type.objType == kEnvironmental || !visible.visible)
        {
            continue;
        }
        IsEnemy enemy;
        enemy.targetID = id;
        ToSelf(enemy);
        // An enemy that has component 1 stays in sight. Other enemies are hidden like any
        // bystander.
        if (enemy.enemy)
        {
            HasComponentType fights;
            fights.iComponent = 1;
            ToObject(id, fights);
            if (fights.bHasComponent)
            {
                continue;
            }
        }
        SetVisibleOf(id, false);
        mHidden.insert(id);
    }
}

void KYNPlayerPetTamingComponent::UnhideObjectsInArea()
{
    // The set is emptied before the first message goes out, so a phantom message that arrives in
    // between can neither change the set being walked nor show an object twice.
    const std::set<KYNOBJID> hidden = std::exchange(mHidden, {});
    for (const KYNOBJID id : hidden)
    {
        SetVisibleOf(id, true);
    }
}

// Hides bystanders that enter during building. Objects already in mHidden are passed over, as are
// the player and the pet.
void KYNPlayerPetTamingComponent::CollisionPhantom(KYNOBJID objectID)
{
    if (mState != kStateBuilding || GetOwner() == nullptr || mHidden.count(objectID) != 0 ||
        objectID == OwnID() || objectID == mPetID)
    {
        return;
    }
    if (ConductArea::IsBystander(Table(), *GetOwner(), objectID))
    {
        SetVisibleOf(objectID, false);
        mHidden.insert(objectID);
    }
}

void KYNPlayerPetTamingComponent::OffCollisionPhantom(KYNOBJID objectID)
{
    // erase returns 0 for an object this component did not hide, so such an object is left as it
    // is. No state is checked: a hidden object that leaves has to reappear even during a pause.
    if (mHidden.erase(objectID) != 0)
    {
        SetVisibleOf(objectID, true);
    }
}

// mUIShown pairs each push of the game state with one pop, even if show or hide is called twice in
// a row. The piece count is read from mPuzzle, so the puzzle has to be loaded by then.
void KYNPlayerPetTamingComponent::ShowMinigameUI()
{
    if (mUIShown)
    {
        return;
    }
    GFxValue push;
    push.SetObject();
    push.GetOrCreateMember("state").SetString(kGameState);
    SendUI("pushGameState", std::move(push));
    GFxValue toggle;
    toggle.SetObject();
    toggle.GetOrCreateMember("bShow").SetBoolean(true);
    toggle.GetOrCreateMember("NumRequired").SetNumber(mPuzzle.NumValidPieces);
    SendUI("TogglePetTaming", std::move(toggle));
    mUIShown = true;
}

// Undoes ShowMinigameUI in reverse, popping the game state last. The timer needs its own message
// because Run switches it on separately.
void KYNPlayerPetTamingComponent::HideMinigameUI()
{
    if (!mUIShown)
    {
        return;
    }
    GFxValue toggle;
    toggle.SetObject();
    toggle.GetOrCreateMember("bShow").SetBoolean(false);
    toggle.GetOrCreateMember("NumRequired").SetNumber(0);
    SendUI("TogglePetTaming", std::move(toggle));
    GFxValue timer;
    timer.SetObject();
    timer.GetOrCreateMember("visible").SetBoolean(false);
    SendUI("UpdateTamingTimer", std::move(timer));
    GFxValue pop;
    pop.SetObject();
    pop.GetOrCreateMember("state").SetString(kGameState);
    SendUI("popGameState", std::move(pop));
    mUIShown = false;
}

void KYNPlayerPetTamingComponent::HandleMinigameEnd()
{
    // Idle comes first, so that hits, exit presses and phantom entries arriving during the
    // teardown are ignored by their state checks.
    mState = kStateIdle;
    CancelPendingBuild();
    ClearSelectedPieces(false);
    ClearPiecesOverPlayer();
    HideMinigameUI();
    if (mTeleported)
    {
        SetPosition move;
        move.pos = mSavedPosition;
        ToSelf(move);
        SetRotation rotate;
        rotate.w = mSavedRotation.m_fW;
        rotate.x = mSavedRotation.m_fX;
        rotate.y = mSavedRotation.m_fY;
        rotate.z = mSavedRotation.m_fZ;
        ToSelf(rotate);
        mTeleported = false;
    }
    if (mPetID != 0)
    {
        CommandPet command;
        command.iPetCommandType = kReturnCommand;
        command.ObjIDSource = OwnID();
        // The pet is called to the place where the player stood at BEGIN, which is also where a
        // teleported player has just been put back.
        command.GenericPosInfo = mSavedPosition;
        command.overrideObey = true;
        ToObject(mPetID, command);
    }
    PlayerToPreviousControlScheme previous;
    ToSelf(previous);
    if (BrickVisualization* visualization = mBrickModel.GetVisualization())
    {
        // The bricks and the build focus marker the start made: the next game sets up a marker of its own.
        visualization->DespawnAll();
    }
    else
    {
        mBrickModel.Despawn(true);
    }
    mPuzzles.clear();
    // The fade-out dims from the end colour, whatever the fade-in had reached when the game ended.
    mBubble.SetColour(mBubble.GetSettings().end);
    mBubble.StartFadeOut();
    if (mPhantom != nullptr)
    {
        // The area leaves the world before the objects are shown again; the phantom itself is kept
        // for PlaceAreaPhantom to reuse.
        mPhantom->RemoveFromWorld();
    }
    UnhideObjectsInArea();
    if (mBuildAreaID != 0)
    {
        // The object is hidden now and deleted only after the delay, which leaves time for the
        // fade. Zeroing the ID then keeps the destructor from posting a second delete.
        SetVisibleOf(mBuildAreaID, false);
        ComponentTimers::Start(kBuildAreaDeleteDelay,
                               std::make_unique<DeleteObjTimer>(mBuildAreaID, &Table()), &Table());
        mBuildAreaID = 0;
    }
}

// Fills a debug tree with both brick lists, the current puzzle and the build positions. Without a
// tree to write to, the message still counts as handled.
bool KYNPlayerPetTamingComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Pet Taming");
    const std::pair<const char*, const BrickInfoList*> lists[] = {
        {"Correct Brick List Info", &mValidBricks}, {"Incorrect Brick List Info", &mInvalidBricks}};
    for (const auto& [title, bricks] : lists)
    {
        GFxValue& list = report.GetOrCreateMember(title);
        list.GetOrCreateMember("Number of bricks").SetNumber(static_cast<double>(bricks->size()));
        for (const BrickInfo& brick : *bricks)
        {
            // A brick knows only its design ID, so the template is looked up first and its name is
            // then asked for by message. The reply lands in the same local.
            const ZIM templateID = TemplateOfDesign(brick.designID);
            KYNMsg5022 name;
            name.templateID = templateID;
            Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &name, KYN_MSG_SITE);
            char label[600];
            std::snprintf(label, sizeof(label), "%s, ZIM: %d", WStringToString(name.name).c_str(),
                          templateID);
            GFxValue& row = list.GetOrCreateMember(label);
            row.GetOrCreateMember("Brick ID").SetNumber(brick.designID);
            SetPoint(row, "Brick Position in Model", brick.position);
            char rotation[96];
            // Written with w first, unlike the x, y, z, w order used for the area object.
            std::snprintf(rotation, sizeof(rotation), "%g, %g, %g, %g",
                          static_cast<double>(brick.rotation.m_fW), static_cast<double>(brick.rotation.m_fX),
                          static_cast<double>(brick.rotation.m_fY), static_cast<double>(brick.rotation.m_fZ));
            row.GetOrCreateMember("Brick Rotation in Model").SetString(rotation);
        }
    }
    GFxValue& puzzle = report.GetOrCreateMember("Current Puzzle Info");
    puzzle.GetOrCreateMember("ZIM ID").SetNumber(mPuzzle.PuzzleModelZim);
    puzzle.GetOrCreateMember("NPC ZIM ID").SetNumber(mPuzzle.NPCZim);
    puzzle.GetOrCreateMember("Number of valid pieces").SetNumber(mPuzzle.NumValidPieces);
    puzzle.GetOrCreateMember("Total number of pieces").SetNumber(mPuzzle.TotalNumPieces);
    puzzle.GetOrCreateMember("Time Limit").SetNumber(mPuzzle.Timelimit);
    puzzle.GetOrCreateMember("Valid Pieces QBX").SetStringW(mPuzzle.ValidPiecesQBX.c_str());
    puzzle.GetOrCreateMember("Invalid Pieces QBX").SetStringW(mPuzzle.InvalidPiecesQBX.c_str());
    puzzle.GetOrCreateMember("Imagination Cost Per Build").SetNumber(mPuzzle.imagCostPerBuild);
    SetPoint(puzzle, "Build Focus Position", mBuildFocus);
    // This point is not stored anywhere; it is worked out anew from the centre and the height
    // passed to the visualization at the start.
    SetPoint(puzzle, "Build Rise-To Position", mBuildCentre + NiPoint3(0.0f, kBuildHeight, 0.0f));
    // The brick model adds its own entries to the same branch of the tree.
    mBrickModel.msgGetObjectReportInfo(report);
    return true;
}
