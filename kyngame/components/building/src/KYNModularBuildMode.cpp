// The modular build mode: entering and leaving it, the frame loop with its run states, the shared flight, the
// markers, the timers and the check that keeps the player from getting stuck in a module.
#include "kyngame/components/building/KYNModularBuildComponent.h"
#include "kyngame/components/building/KYNPropertyComponent.h"

#include "ModelComponentMessages.h"
#include "ModularBuildUI.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNMainStateMachine.h"
#include "client/KYNTranslator.h"
#include "kyncamera/CameraMsg3012.h"
#include "kyncamera/CameraMsg3082.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMessageCallback.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kyngame/components/shared/ComponentUI.h"
#include "kyninput/InputMsg6018.h"
#include "kyninput/UnregisterInputListenerMsg.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynphysics/PhysicsCameraFrustumCollisionMsg.h"
#include "kynphysics/PhysicsGetCollisionMaskMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynphysics/PhysicsSlerpMsg.h"
#include "kynresmgr2/TextureOnTriStrip.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynMath.h"

#include "gamemessages/ActivateKVAudioMixerProgram.h"
#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/DeactivateKVAudioMixerProgram.h"
#include "gamemessages/EnableClientEquipMode.h"
#include "gamemessages/GetBuildType.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetPlayerControlScheme.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/Help.h"
#include "gamemessages/IgnorePositionUpdates.h"
#include "gamemessages/ModularBuildBegin.h"
#include "gamemessages/ModularBuildEnd.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/SetBuildMode.h"
#include "gamemessages/SetPlayerControlScheme.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "gamemessages/TimerDone.h"

#include <cmath>
#include <iterator>
#include <set>

namespace
{
using Build = KYNModularBuildComponent;
using namespace ModularBuildUI;

constexpr const char16_t* kPlayerMarkerTexture = u"textures/fx/Small_ground_selected.dds";
constexpr const char16_t* kDropMarkerTexture = u"textures/fx/Large_ground_selected.dds";
// Twice the spin of the drop marker, so the two also differ in motion and not just in size and
// texture.
constexpr float kPlayerMarkerSpin = 2.5132742f;
constexpr float kPlayerMarkerRadius = 4.0f;
constexpr float kDropMarkerSpin = 1.2566371f;
constexpr float kDropMarkerRadius = 7.0f;
constexpr float kOutlineDistance = 1.0f;
constexpr float kOutlineHeight = 0.5f;
constexpr float kVolumeHeight = 200.0f;
constexpr int32_t kVolumeRenderMode = 2;
constexpr int32_t kVolumeRenderPass = 71;
constexpr const char* kIdleEffect = "Ui_modular_blue_idle";
constexpr int32_t kEnterHelp = 41;
constexpr int32_t kModelBuiltHelp = 44;
const NiColor kBuildFog(0.004f, 0.055f, 0.094f);
constexpr float kFogStart = 50.0f;
constexpr float kFogEnd = 100.0f;
// Half-width of the stuck check's pyramid and also the height of its base above the player's
// position; kStuckTop is the height of its tip.
constexpr float kStuckSide = 1.7f;
constexpr float kStuckTop = 4.4f;
// The configuration key of the build-mode headgear's item key ("ItemEquipped", "ItemUnequipped").
constexpr const char16_t* kHeadgearKey = u"MODULAR_BUILD_HEADGEAR_ITEM_KEY";

// The comparison is exact because it tests for a value that was assigned, not calculated:
// PreventPlayerFromGettingStuck stores NiPoint3::ZERO to say that no reference is set.
bool IsZero(const NiPoint3& point)
{
    return point.x == 0.0f && point.y == 0.0f && point.z == 0.0f;
}

} // namespace

namespace ModularBuild
{
void PlaySoundMB(KYNInterfaceTable& table, KYNOBJID object, const char* guid)
{
    PlayKVAudioEmitter play;
    play.m_KVAudioEventGUID = guid;
    ModelComponentMessages::ToObject(table, object, play);
}

void StopSoundMB(KYNInterfaceTable& table, KYNOBJID object, const char* guid)
{
    StopKVAudioEmitter stop;
    stop.m_KVAudioEventGUID = guid;
    ModelComponentMessages::ToObject(table, object, stop);
}

// The name is what StopEffect later uses to end the effect, so both calls must pass the same one.
void PlayEffect(KYNInterfaceTable& table, KYNOBJID object, const char16_t* type, const char* name, int32_t id)
{
    PlayFXEffect play;
    play.effectType = type;
    play.name = name;
    play.effectID = id;
    play.priority = KYNModularBuildComponent::kEffectPriority;
    ModelComponentMessages::ToObject(table, object, play);
}

void StopEffect(KYNInterfaceTable& table, KYNOBJID object, const char* name)
{
    StopFXEffect stop;
    stop.name = name;
    ModelComponentMessages::ToObject(table, object, stop);
}

// The key is put into the message before it is sent, so the request names the entry it wants and
// the read afterwards finds that key present even if the config interface does not fill it in.
std::u16string HeadgearItemKey(KYNInterfaceTable& table)
{
    GetCfgDataMsg read;
    read.cfgData.SetWString(kHeadgearKey, u"");
    table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &read, KYN_MSG_SITE);
    return read.cfgData.GetWString(kHeadgearKey);
}
} // namespace ModularBuild

// The clock is held as a callable and reads the frame timer in seconds. The saved environment is
// allocated once here and filled each time ToggleFog switches the build fog on.
KYNModularBuildComponent::KYNModularBuildComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNModularBuildComponentCommon(componentID, table), mListener(*this),
      mNow([] { return GetKynFrameTimer().GetTimeSeconds(); }), mGrayBubble(GrayBubbleTimeline::kBuildBoundary),
      mSavedEnvironment(std::make_unique<LevelMsg7141>())
{
}

// The volume is dropped while the base class still holds the services it was made with. The input
// interface was given a pointer to the listener, a member of this object, so it must be
// unregistered before that member goes.
KYNModularBuildComponent::~KYNModularBuildComponent()
{
    closeUI(true);
    mVolume = nullptr;
    if (mBuildAreaID != 0)
    {
        PostDelete(mBuildAreaID);
    }
    RegisterListener(false);
    mPlayerMarker = nullptr;
    mDropMarker = nullptr;
}

// Reaching objects and the UI.

KYNOBJID KYNModularBuildComponent::OwnID() const
{
    return ModelComponentMessages::OwnerID(GetOwner());
}

// Asks the object interface on each call. Enter stores the answer in mPlayerRecord.id, which
// Notify uses, so the notifications are cancelled for the same player they were requested for.
KYNOBJID KYNModularBuildComponent::LocalPlayer() const
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

KYNOBJID KYNModularBuildComponent::NewObjectID() const
{
    KYNGetNewObjectIDMsg make;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &make, KYN_MSG_SITE);
    return make.newID;
}

bool KYNModularBuildComponent::ToObject(KYNOBJID objectID, GameMessageBase& message) const
{
    return ModelComponentMessages::ToObject(Table(), objectID, message);
}

// Leaves the position untouched and returns false when the object does not answer. Init2RS uses
// that false to tell that a ghost is not there yet.
bool KYNModularBuildComponent::PositionOf(KYNOBJID objectID, NiPoint3& position) const
{
    GetPosition get;
    if (!ToObject(objectID, get))
    {
        return false;
    }
    position = get.pos;
    return true;
}

// Unlike PositionOf, a missing answer is not reported: the caller gets the identity rotation.
NiQuaternion KYNModularBuildComponent::RotationOf(KYNOBJID objectID) const
{
    GetRotation get;
    if (!ToObject(objectID, get))
    {
        return NiQuaternion::IDENTITY;
    }
    return NiQuaternion(get.w, get.x, get.y, get.z);
}

// The deletion is posted, not sent, so it does not happen inside this call. The message is handed
// over to the interface, which is why it lives on the heap.
void KYNModularBuildComponent::PostDelete(KYNOBJID objectID) const
{
    auto remove = std::make_unique<DeleteObjectMsg>();
    remove->objectID = objectID;
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(remove), KYN_MSG_SITE);
}

// The global scope is needed for the message type below, since inside the class the plain name
// means this method.
void KYNModularBuildComponent::Help(KYNOBJID playerID, int32_t helpID) const
{
    ::Help help;
    help.iHelpID = helpID;
    ToObject(playerID, help);
}

void KYNModularBuildComponent::SendUI(const char* name, GFxValue&& args) const
{
    SendComponentUIMessage(Table(), name, std::move(args));
}

// The callback is addressed to the station's own object ID, and its name is what msgTimerDone uses
// to tell one timer from another.
void KYNModularBuildComponent::SetTimer(float seconds, const char* name)
{
    ComponentTimers::Start(seconds, std::make_unique<KYNMessageCallback>(OwnID(), name, &Table()), &Table());
}

bool KYNModularBuildComponent::msgTimerDone(GameMessageBase& message)
{
    const std::u16string& name = static_cast<TimerDone&>(message).name;
    // Each 16-bit character is cut to one byte, so the comparison works for plain ASCII timer
    // names. A name that matches neither timer returns false.
    const std::string narrow(name.begin(), name.end());
    if (narrow == kResetTimer)
    {
        mBusy = false;
        return true;
    }
    if (narrow == kIdleEffectTimer)
    {
        mIdleEffectOn = false;
        return true;
    }
    return false;
}

// Switching the mode.

bool KYNModularBuildComponent::msgSetBuildMode(GameMessageBase& message)
{
    const auto& mode = static_cast<SetBuildMode&>(message);
    // Done ahead of the comparison below, so a stop message clears the player's dropped parts even
    // when the mode is already off.
    if (!mode.bStart)
    {
        CleanupDroppedParts(mode.playerID);
    }
    // A repeated start must not reach EnterModBuild: it would save the build control scheme and
    // the build fog as the ones to restore, and push the game state a second time.
    if (mode.bStart == mBuildState)
    {
        return true;
    }
    // The outline is worked out on the first switch and kept. It has to exist before
    // EnterModBuild, which makes the volume from it.
    if (mOutlinePoints.empty())
    {
        GetBorder().BuildOffsetOutline(kOutlineDistance, kOutlineHeight, mOutlinePoints);
    }
    SetBuildState(mode.bStart);
    if (mode.bStart)
    {
        EnterModBuild(mode.startPos);
    }
    else
    {
        ExitModBuild();
    }
    return true;
}

// The build area object is created once and then reused. The first start finds ID 0 and loads it,
// a stop turns its physics off, and the next start turns the physics of the same object on again.
// The destructor deletes it.
void KYNModularBuildComponent::SetBuildState(bool on)
{
    mBuildState = on;
    if (!on)
    {
        if (mBuildAreaID != 0)
        {
            ActivatePhysics off;
            off.bActivate = false;
            ToObject(mBuildAreaID, off);
        }
    }
    else if (mBuildAreaID != 0)
    {
        ActivatePhysics activate;
        activate.bActivate = true;
        ToObject(mBuildAreaID, activate);
    }
    else
    {
        mBuildAreaID = NewObjectID();
        ModularBuild::LoadObject(&Table(), mBuildAreaID, 0, kBuildAreaTemplate, OwnerPosition(),
                                 NiQuaternion::IDENTITY, false);
    }
    // The slots hear about the switch here, before EnterModBuild or ExitModBuild runs.
    for (PlacementHelper& slot : GetPlacements())
    {
        slot.HandleEvent(on ? PlacementHelper::kStartBuild : PlacementHelper::kEndBuild);
        slot.RequestTexture(true);
    }
}

// Requests or cancels the whole set of player notifications. mPlayerRecord.id must be set before
// the request and stay the same until the cancel, or the cancel would go to another player.
void KYNModularBuildComponent::Notify(bool request)
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    using Handler = bool (KYNModularBuildComponent::*)(KYNOBJID, GameMessageBase&);
    // Matched by index with kNotifications, so the two lists must keep the same order and length;
    // a longer kNotifications would read past the end of this one. Two neighbouring notifications
    // share onInventoryChanged.
    const Handler handlers[] = {&Build::onModuleEquipped,   &Build::onModuleDropped, &Build::onModulePickedUp,
                                &Build::onInventoryChanged, &Build::onInventoryChanged, &Build::onGetBuildType,
                                &Build::onAttachItem};
    const KYNOBJID player = mPlayerRecord.id;
    for (size_t i = 0; i < std::size(kNotifications); ++i)
    {
        // A cancel makes a new delegate, but from the same object and method as the request, so
        // the pair still corresponds.
        const auto delegate = KYNNotificationDelegate::Make(this, handlers[i]);
        if (request)
        {
            owner->sendNotificationRequest(player, kNotifications[i], delegate);
        }
        else
        {
            owner->sendNotificationCancel(player, kNotifications[i], delegate);
        }
    }
}

// Calls that change nothing return at once, so the destructor can unregister without knowing
// whether ExitModBuild already did.
void KYNModularBuildComponent::RegisterListener(bool on)
{
    if (on == mListener.IsRegistered())
    {
        return;
    }
    if (on)
    {
        InputMsg6018 add;
        add.sink = &mListener;
        Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &add, KYN_MSG_SITE);
    }
    else
    {
        UnregisterInputListenerMsg remove;
        remove.sink = &mListener;
        Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &remove, KYN_MSG_SITE);
    }
    mListener.SetRegistered(on);
}

void KYNModularBuildComponent::EnterModBuild(const NiPoint3& startPosition)
{
    // The volume is made on the first entry and kept for later ones, so its shape comes from the
    // outline as it was then.
    if (mVolume == nullptr)
    {
        mVolume = new FadeoutVolumeGen(mOutlinePoints, kVolumeHeight, true, Services());
        // Hung under the ribbon, the volume follows the border through its parent. The flag
        // records this, so that the station's position and rotation handlers leave it alone.
        if (const TextureOnTriStrip* ribbon = GetBorder().GetRibbon())
        {
            mVolume->SetParent(ribbon->GetNode());
            mVolumeOnRibbon = true;
        }
        else if (NiNode* node = mVolume->GetNode())
        {
            // Without a drawn border the volume stands at the station by itself; the station's moves and
            // turns move it (msgSetPosition, msgSetRotation).
            node->SetTranslate(OwnerPosition());
            node->SetRotate(OwnerRotation());
        }
        mVolume->SetRenderMode(kVolumeRenderMode);
        mVolume->SetRenderPass(kVolumeRenderPass);
    }
    const KYNOBJID player = LocalPlayer();
    ModularBuildBegin begin;
    ToObject(player, begin);
    ModularBuild::PlaySoundMB(Table(), player, kLoopSound);
    ActivateKVAudioMixerProgram mixer;
    mixer.m_KVAudioMixerProgramName = KYNPropertyComponent::kBoundsMixerProgram;
    ToObject(player, mixer);
    SendUI("RemoveSkill", Object({{"skillID", Number(kBuildSkill)}}));
    openUI();
    if (auto& machine = GetKYNMainStateMachine())
    {
        // Paired with the PopState in ExitModBuild.
        machine->PushState(kModularBuildState);
    }
    if (!mVolume->IsShown())
    {
        mVolume->DoShow();
    }
    // This only starts the fade; Run advances it frame by frame, beginning from a fully
    // transparent colour.
    mGrayBubble.StartFadeIn();
    mGrayBubble.SetColour({0.0f, 0.0f, 0.0f, 0.0f});
    SendUI("ItemEquipped", Object({{"key", WideText(ModularBuild::HeadgearItemKey(Table()))}}));
    // Clears what the last build left behind. ExitModBuild reads mModelBuilt to decide how to
    // leave, so an old true would make an abandoned build look finished.
    mModelBuilt = false;
    mEnableState = false;
    mButtonState = false;
    mEnableTooltip.clear();
    // Must come before Notify, which takes the player from this record.
    mPlayerRecord.id = player;
    Notify(true);
    mPlayerRecord.start = startPosition;
    SetPosition place;
    place.pos = startPosition;
    // The player is placed first, and only then is the rotation read and are position updates
    // switched off. The saved rotation is therefore the one the player has at the start point.
    ToObject(player, place);
    mPlayerRecord.startRotation = RotationOf(player);
    DisablePositionUpdates();
    ToggleFog(true);
    for (PlacementHelper& slot : GetPlacements())
    {
        slot.ToggleIcon(false);
        slot.ToggleClickable(false);
    }
    RegisterListener(true);
    Help(player, kEnterHelp);
    SendUI("ToggleBrikBag", Object({{"visible", Boolean(true)}, {"tabName", Text("models")}}));
    SendUI("ToggleBackpack", Object({{"visible", Boolean(false)}}));
    // The arrow is shown as long as the player's flag for the first module is not set.
    GetFlag flag;
    flag.iFlagID = kFirstModuleFlag;
    ToObject(player, flag);
    if (!flag.bFlag)
    {
        DisplayFirstModuleArrow(player);
    }
    SuppressCameraEffects(true);
    GetPlayerControlScheme scheme;
    ToObject(player, scheme);
    // The player's own scheme is read before the build scheme replaces it; ExitModBuild needs it
    // to give the controls back.
    mSavedControlScheme = scheme.iScheme;
    SetPlayerControlScheme build;
    build.iScheme = kBuildControlScheme;
    ToObject(player, build);
    EnableClientEquipMode equip;
    equip.bEnabled = true;
    ToObject(player, equip);
}

// Undoes EnterModBuild: what was switched on there is switched off here, and the saved scheme, fog
// and player position are put back. It relies on values that EnterModBuild stored, so it must not
// run without it.
void KYNModularBuildComponent::ExitModBuild()
{
    const KYNOBJID player = LocalPlayer();
    ModularBuildEnd end;
    ToObject(player, end);
    // The worn module comes off while client equip mode is still enabled.
    UnequipModule(player);
    EnableClientEquipMode equip;
    equip.bEnabled = false;
    ToObject(player, equip);
    SetPlayerControlScheme scheme;
    scheme.iScheme = mSavedControlScheme;
    ToObject(player, scheme);
    SuppressCameraEffects(false);
    // The idle effect plays on the second slot's ghost; a station with one slot has none to stop.
    if (HasSecondSlot())
    {
        ModularBuild::StopEffect(Table(), GetPlacements()[1].GetInitialGhost(), kIdleEffect);
    }
    closeUI();
    if (auto& machine = GetKYNMainStateMachine())
    {
        machine->PopState();
    }
    mGrayBubble.StartFadeOut();
    // The fade-out starts from the end colour of the build boundary timeline, even if the fade-in
    // was cut short.
    mGrayBubble.SetColour(GrayBubbleTimeline::kBuildBoundary.end);
    mEnableState = false;
    mButtonState = false;
    mEnableTooltip.clear();
    ModularBuild::StopSoundMB(Table(), player, kLoopSound);
    DeactivateKVAudioMixerProgram mixer;
    mixer.m_KVAudioMixerProgramName = KYNPropertyComponent::kBoundsMixerProgram;
    ToObject(player, mixer);
    Notify(false);
    for (PlacementHelper& slot : GetPlacements())
    {
        slot.HandleEvent(PlacementHelper::kEndBuild);
    }
    ToggleFog(false);
    for (PlacementHelper& slot : GetPlacements())
    {
        slot.ToggleIcon(true);
        slot.ToggleClickable(true);
    }
    RegisterListener(false);
    // Leaves whatever run state was active, so a state that was moving a module does not go on
    // after the mode has ended.
    mRunState = &Build::IdleRS;
    // After a finished build the player gets a help message and the bag is not closed here; an
    // unfinished one closes the bag that EnterModBuild opened.
    if (mModelBuilt)
    {
        Help(player, kModelBuiltHelp);
    }
    else
    {
        SendUI("ToggleBrikBag", Object({{"visible", Boolean(false)}, {"tabName", Text("models")}}));
    }
    for (PlacementHelper& slot : GetPlacements())
    {
        slot.RequestTexture(false);
    }
    // Mirrors the entry: the player is put back while position updates are still ignored, and they
    // are allowed again afterwards.
    ResetPlayerPosition();
    EnablePositionUpdates();
}

// Switching on first stores the level's current environment, and switching off writes it back, so
// the calls must alternate. Two calls with true in a row would store the build fog as the
// original.
void KYNModularBuildComponent::ToggleFog(bool on)
{
    LevelSetLightEnvDataMsg set;
    set.hasFogColor = true;
    if (on)
    {
        Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, mSavedEnvironment.get(), KYN_MSG_SITE);
        set.fogColor = kBuildFog;
        // Starts from the saved ranges and changes just the near and far fog distances, to 50 and
        // 100, and postFogSolid in the upper range. The remaining range values stay those of the
        // level.
        set.rangeMin = mSavedEnvironment->rangeMin;
        set.rangeMin.fogNear = kFogStart;
        set.rangeMin.fogFar = kFogEnd;
        set.rangeMax = mSavedEnvironment->rangeMax;
        set.rangeMax.postFogSolid = 1.0f;
    }
    else
    {
        set.fogColor = mSavedEnvironment->fogColor;
        set.rangeMin = mSavedEnvironment->rangeMin;
        set.rangeMax = mSavedEnvironment->rangeMax;
    }
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &set, KYN_MSG_SITE);
}

void KYNModularBuildComponent::SuppressCameraEffects(bool on)
{
    CameraMsg3082 suspend;
    suspend.cameraIndex = -1;
    suspend.suspended = on;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &suspend, KYN_MSG_SITE);
    if (!on)
    {
        CameraMsg3012 clear;
        clear.cameraIndex = -1;
        Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &clear, KYN_MSG_SITE);
    }
}

void KYNModularBuildComponent::DisablePositionUpdates()
{
    IgnorePositionUpdates ignore;
    ignore.ignore = true;
    ToObject(LocalPlayer(), ignore);
}

void KYNModularBuildComponent::EnablePositionUpdates()
{
    IgnorePositionUpdates ignore;
    ignore.ignore = false;
    ToObject(LocalPlayer(), ignore);
}

// The position is the start point given by the build message, not where the player stood before
// it. The rotation is the one read on entry.
void KYNModularBuildComponent::ResetPlayerPosition()
{
    const KYNOBJID player = LocalPlayer();
    SetPosition place;
    place.pos = mPlayerRecord.start;
    ToObject(player, place);
    SetRotation turn;
    turn.w = mPlayerRecord.startRotation.m_fW;
    turn.x = mPlayerRecord.startRotation.m_fX;
    turn.y = mPlayerRecord.startRotation.m_fY;
    turn.z = mPlayerRecord.startRotation.m_fZ;
    ToObject(player, turn);
}

// The answer is written into the message itself. The message type needs the global scope because
// the component has a method of the same name.
bool KYNModularBuildComponent::onGetBuildType(KYNOBJID, GameMessageBase& message)
{
    static_cast<::GetBuildType&>(message).buildType = GetBuildType();
    return true;
}

// The frame loop.

void KYNModularBuildComponent::Run(uint32_t, float frameTime)
{
    (this->*mRunState)();
    // The run state has already been called for this frame, so a marker it has just shown or
    // hidden is treated accordingly here.
    if (mPlayerMarker != nullptr && mPlayerMarkerShown)
    {
        mPlayerMarker->Run(frameTime, static_cast<uint64_t>(LocalPlayer()));
    }
    if (mDropMarker != nullptr && mDropMarkerShown)
    {
        mDropMarker->Run(frameTime, static_cast<uint64_t>(mNearestDropped));
    }
    for (PlacementHelper& slot : GetPlacements())
    {
        slot.RunMarker(frameTime);
    }
    // The volume's colour is advanced only during a fade; between fades it keeps the last one it
    // was given.
    if (mVolume != nullptr && (mGrayBubble.IsFadingIn() || mGrayBubble.IsFadingOut()))
    {
        mGrayBubble.Advance(frameTime, mVolume);
    }
}

// Slots and computed placements correspond by index. The loop stops at the shorter list, so a slot
// without a placement gets no ghosts. The placements are also kept in mSlotLayout.
void KYNModularBuildComponent::InitPlacementGhosts()
{
    mSlotLayout = ComputeModulePlacements();
    std::vector<PlacementHelper>& slots = GetPlacements();
    for (size_t i = 0; i < slots.size() && i < mSlotLayout.size(); ++i)
    {
        slots[i].InitGhosts(mSlotLayout[i].position, mSlotLayout[i].rotation);
    }
}

void KYNModularBuildComponent::InitSlotGhosts()
{
    InitPlacementGhosts();
}

// Each marker is made only if it does not exist yet, so a repeated call reuses it together with
// its current state.
void KYNModularBuildComponent::MakeMarkers()
{
    if (mPlayerMarker == nullptr)
    {
        mPlayerMarker = new SpinningDropEffect(Services(), kPlayerMarkerTexture);
        mPlayerMarker->m_fSpinSpeed = kPlayerMarkerSpin;
        mPlayerMarker->m_fRadius = kPlayerMarkerRadius;
    }
    if (mDropMarker == nullptr)
    {
        mDropMarker = new SpinningDropEffect(Services(), kDropMarkerTexture);
        mDropMarker->m_fSpinSpeed = kDropMarkerSpin;
        mDropMarker->m_fRadius = kDropMarkerRadius;
    }
}

namespace
{
// Shows or hides only on a real change, so it can be called every frame. The flag is recorded even
// when the marker does not exist; Run therefore checks both.
void ShowMarker(SpinningDropEffect* marker, bool& shown, bool show)
{
    if (marker != nullptr && show && !marker->IsShown())
    {
        marker->DoShow();
    }
    else if (marker != nullptr && !show && marker->IsShown())
    {
        marker->DoHide();
    }
    shown = show;
}
} // namespace

void KYNModularBuildComponent::ShowPlayerMarker(bool show)
{
    ShowMarker(mPlayerMarker, mPlayerMarkerShown, show);
}

void KYNModularBuildComponent::ShowDropMarker(bool show)
{
    ShowMarker(mDropMarker, mDropMarkerShown, show);
}

// Creates the ghosts and hands over to Init2RS, which waits for them in the following frames.
void KYNModularBuildComponent::InitRS()
{
    InitPlacementGhosts();
    MakeMarkers();
    mRunState = &Build::Init2RS;
}

void KYNModularBuildComponent::Init2RS()
{
    // Every initial ghost has to answer with a position before any is made visible. If one does
    // not, the state stays as it is and the same check runs again next frame. A station without
    // slots goes straight on to idle.
    for (const PlacementHelper& slot : GetPlacements())
    {
        NiPoint3 position;
        if (!PositionOf(slot.GetInitialGhost(), position))
        {
            return;
        }
    }
    // The two ghosts of a slot begin as opposites: the initial one is shown and the equip ghost is
    // hidden.
    for (const PlacementHelper& slot : GetPlacements())
    {
        MakeVisible(&Table(), slot.GetInitialGhost(), true);
        MakeVisible(&Table(), slot.GetEquipGhost(), false);
    }
    mRunState = &Build::IdleRS;
}

void KYNModularBuildComponent::IdleRS()
{
    PreventPlayerFromGettingStuck();
    // A zero mLastUse means that no use is being timed. Once kBusySeconds have passed since the
    // last use, the busy flag is cleared here, so the station becomes usable again even if the
    // reset timer does not report.
    if (mLastUse != 0.0f && Now() - mLastUse >= kBusySeconds)
    {
        mLastUse = 0.0f;
        mBusy = false;
    }
    CheckIfDroppedModulesInRange();
    CheckIfEquippedModuleInRange();
    // The module's data may not be available in the frame the snap is requested. The flag stays
    // set until ModuleInfoOf succeeds, so the rotation is tried again each idle frame and applied
    // once.
    if (mSnapPending)
    {
        NiQuaternion placement;
        if (ModuleInfoOf(mCurrentModule, placement))
        {
            mSnapPending = false;
            mModulePlacementRotation = placement;
            const NiQuaternion turned = SlotRotation(placement);
            SetRotation turn;
            turn.w = turned.m_fW;
            turn.x = turned.m_fX;
            turn.y = turned.m_fY;
            turn.z = turned.m_fZ;
            ToObject(mCurrentModule, turn);
        }
    }
}

// Quaternion products depend on order: the module's own placement is innermost, then the layout's
// extra rotation, then the station's. Swapping factors would turn the module about the wrong axes
// on a rotated station.
NiQuaternion KYNModularBuildComponent::SlotRotation(const NiQuaternion& placement) const
{
    return OwnerRotation() * GetLayout().additionalModelRotation * placement;
}

// Gives the share of the flight that has passed, held between 0 and 1. With a duration of 2
// seconds, 0.5 seconds after the start gives 0.25, and 3 seconds gives 1.5, cut to 1. A zero or
// negative duration counts as finished, which also avoids the division.
float KYNModularBuildComponent::Progress(float duration) const
{
    if (duration <= 0.0f)
    {
        return 1.0f;
    }
    const float t = (Now() - mFlightStart) / duration;
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

void KYNModularBuildComponent::FlyModule(KYNOBJID objectID, const NiPoint3& start, const NiPoint3& end,
                                         const NiQuaternion& from, const NiQuaternion& to, float t, bool hop)
{
    // The path is a straight line in t: from (0, 0, 0) to (8, 0, 4), t = 0.25 gives (2, 0, 1). A
    // hop adds height on top of that and leaves x and z alone.
    NiPoint3 position = start + (end - start) * t;
    if (hop)
    {
        position.y += BumpCurve(t, kHopHeight, kHopPower);
    }
    SetPosition place;
    place.pos = position;
    ToObject(objectID, place);
    // The physics interface does the interpolation between the two rotations. If it does not
    // answer, the object is given the identity rotation for this step.
    PhysicsSlerpMsg slerp;
    slerp.from = from;
    slerp.to = to;
    slerp.t = t;
    const NiQuaternion turned = Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &slerp, KYN_MSG_SITE)
                                    ? slerp.result
                                    : NiQuaternion::IDENTITY;
    SetRotation turn;
    turn.w = turned.m_fW;
    turn.x = turned.m_fX;
    turn.y = turned.m_fY;
    turn.z = turned.m_fZ;
    ToObject(objectID, turn);
}

void KYNModularBuildComponent::FlyModule(const Flight& flight, float t, bool hop)
{
    FlyModule(flight.id, flight.start, flight.end, flight.startRotation, flight.endRotation, t, hop);
}

// Armed by a non-zero mStuckReference. It tests each idle frame until the current module overlaps
// the player, then pushes the player once towards the reference and disarms itself.
void KYNModularBuildComponent::PreventPlayerFromGettingStuck()
{
    if (IsZero(mStuckReference))
    {
        return;
    }
    const KYNOBJID player = LocalPlayer();
    NiPoint3 at;
    PositionOf(player, at);
    // Four base points and a tip around the player. For a player at (10, 0, 10) the base is (10,
    // 1.7, 11.7), (8.3, 1.7, 10), (11.7, 1.7, 10) and (10, 1.7, 8.3), and the tip is (10, 4.4,
    // 10).
    const NiPoint3 pyramid[5] = {at + NiPoint3(0.0f, kStuckSide, kStuckSide),
                                 at + NiPoint3(-kStuckSide, kStuckSide, 0.0f),
                                 at + NiPoint3(kStuckSide, kStuckSide, 0.0f),
                                 at + NiPoint3(0.0f, kStuckSide, -kStuckSide), at + NiPoint3(0.0f, kStuckTop, 0.0f)};
    std::set<KYNOBJID> inside;
    PhysicsCameraFrustumCollisionMsg query;
    query.points = pyramid;
    query.objects = &inside;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &query, KYN_MSG_SITE);
    // Other objects in the pyramid are ignored. Without the current module the reference is kept,
    // so the test goes on next frame.
    if (inside.count(mCurrentModule) == 0)
    {
        return;
    }
    NiPoint3 direction = mStuckReference - at;
    // Replacing the height difference with 1 makes the push always go upwards too, and keeps the
    // length at 1 or more even if the player stands right at the reference. An offset of (3, 5, 0)
    // becomes (3, 1, 0), which normalizes to about (0.95, 0.32, 0).
    direction.y = 1.0f;
    const float length = direction.Length();
    if (length >= 0.000001f)
    {
        direction = direction * (1.0f / length);
    }
    SetPosition push;
    push.pos = at + direction * kStuckPush;
    ToObject(player, push);
    mStuckReference = NiPoint3::ZERO;
}

// The destination is fine when the ray meets nothing on its way, hence the negated result. Only
// the starting point is raised by kDropLift, so the ray begins above the given point and runs to
// the destination as passed.
bool KYNModularBuildComponent::IsDropDestinationOK(const NiPoint3& point, const NiPoint3& destination)
{
    // The ray is cast in the game's world with the filter the physics interface answers for it, so it meets
    // only what that world's group table lets a ray meet.
    PhysicsGetCollisionMaskMsg world;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &world, KYN_MSG_SITE);
    PhysicsRaycastMsg ray;
    ray.collisionInfo = world.mask;
    ray.from = point + NiPoint3(0.0f, kDropLift, 0.0f);
    ray.to = destination;
    return !Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ray, KYN_MSG_SITE);
}
