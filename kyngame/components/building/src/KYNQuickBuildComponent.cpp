/*
 * Drives a model that players assemble from a pile of bricks. A state number read in Unserialize
 * goes to ProcessStateChange, which turns it into physics, visibility, effects, sound and camera
 * work, while Run advances the build clocks and the brick animation. Startup registers the message
 * handlers, which answer queries, decide whether the object may be used and pass on cancel
 * requests. The pile needs an activator object, its position and a loaded brick list, which arrive
 * separately, so several handlers try the set-up again. Tuning values in sProcess are shared by
 * the components and read from the configuration once until they are reset.
 */
#include "kyngame/components/building/KYNQuickBuildComponent.h"

#include "BuildComponentRoutes.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyncamera/CameraMsg3027.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/KYNMission.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/components/building/BrickVisualization.h"
#include "kyngame/components/building/BrickVisualizationSettings.h"
#include "kyngame/components/building/KynQBXMLHelper.h"
#include "kyngame/components/physics/TouchFactions.h"
#include "kyngame/components/rendering/RebuildEffectTimer.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kyngame/components/shared/ComponentUI.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kyninput/InputMsg6026.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelPathWaypoint.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"

#include "gamemessages/ActivatePhysics.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/BricksLoaded.h"
#include "gamemessages/CheckPrecondition.h"
#include "gamemessages/CheckTargetingRequirements.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/ChildLoaded.h"
#include "gamemessages/ClientUnuse.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/DelayCreateEffect.h"
#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/EnableRebuild.h"
#include "gamemessages/GetBuildActivator.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetInteractionDistance.h"
#include "gamemessages/GetMissionForPlayer.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetNumSpawnedBricks.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPreconditionInfo.h"
#include "gamemessages/GetRebuildState.h"
#include "gamemessages/GetRequirementsForUse.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/MotionEffectComplete.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/QMPlaceholderToggle.h"
#include "gamemessages/QMPlaceholderUpdate.h"
#include "gamemessages/RebuildCancel.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/ResetSecondaryAnimation.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetInteractionDistance.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/TerminateInteraction.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/KynWorldUtils.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace
{
constexpr const char16_t* kTable = u"RebuildComponent";
constexpr const char16_t* kMissingRow = u"Object ZIM %d couldn't find %s %d in database\n";
constexpr const char* kCompletionSound = "{26c8d188-c4b2-4e9e-b0cb-a2d72804103f}";
// Put over the activator when the configured brick maximum is below 1, because there is then no
// pile to show where the build starts.
constexpr int32_t kNoPileIcon = 68;
constexpr int32_t kRequirementsIcon = 400;
constexpr int32_t kRequirementsIconTemplate = 8023;
// Used both to attach and to detach the warning, on the model and on single bricks, so the two
// sides have to keep the same number.
constexpr int32_t kWarningEffect = 10;
constexpr int32_t kFadeUpEffect = 7;
constexpr float kFadeUpPriority = 0.65f;
constexpr int32_t kSlamEffect = 595;
constexpr int32_t kBuilderSlamEffect = 509;
constexpr int32_t kCameraPathType = 3;
constexpr int32_t kCinematicCamera = 10;
constexpr int32_t kTooltipMs = 5000;
constexpr int32_t kOutOfImaginationMs = 3000;
constexpr int32_t kMaxPreconditionType = 2;
// Upper limit for the effect time in SetWarning: a reset time of 20 gives 4, a reset time of 3
// stays 3.
constexpr float kWarningEffectCap = 4.0f;

// One set of values serves the components in the process. LoadDataFromTemplate fills it through
// ReadProcessSettings, and the brick pile, the flight and the fade-up read it afterwards.
KYNQuickBuildComponent::ProcessSettings sProcess;

// Assigning a fresh value also puts the read mark back, so the next component that loads asks the
// configuration again.
void ResetProcessSettings()
{
    sProcess = KYNQuickBuildComponent::ProcessSettings();
}

using C = KYNQuickBuildComponent;
const MessageRegistration<C> kInGame[] = {
    {&MessagePrototype<RenderComponentReady>, &C::msgRenderComponentReady},
    {&MessagePrototype<ChildLoaded>, &C::msgChildLoaded},
    {&MessagePrototype<ClientUnuse>, &C::msgClientUnuse},
    {&MessagePrototype<BricksLoaded>, &C::msgBricksLoaded},
    {&MessagePrototype<EnableRebuild>, &C::msgEnableRebuild},
    {&MessagePrototype<MotionEffectComplete>, &C::msgMotionEffectComplete},
    {&MessagePrototype<DelayCreateEffect>, &C::msgDelayCreateEffect},
    {&MessagePrototype<::SetPosition>, &C::msgSetPosition},
    {&MessagePrototype<ClientUse>, &C::msgClientUse},
    {&MessagePrototype<GetNumSpawnedBricks>, &C::msgGetNumSpawnedBricks},
    {&MessagePrototype<TerminateInteraction>, &C::msgTerminateInteraction},
};
// Takes the place of kInGame and kInGameQueries while the editor is active, so in that mode the
// object neither builds a pile nor answers use checks.
const MessageRegistration<C> kInEditor[] = {
    {&MessagePrototype<QMAttributesPush>, &C::msgQuickBuildAttributesPush},
    {&MessagePrototype<QMAttributesPull>, &C::msgQuickBuildAttributesPull},
    {&MessagePrototype<QMControlsPull>, &C::msgQuickBuildControlsPull},
    {&MessagePrototype<QMPlaceholderToggle>, &C::msgQMPlaceholderToggle},
    {&MessagePrototype<QMPlaceholderUpdate>, &C::msgQMPlaceholderUpdate},
};
// Registered in play only, in a second pass after kInGame. Most of these just fill in the message
// they get, but msgAddedtoWorld acts on the object and runs ProcessStateChange.
const MessageRegistration<C> kInGameQueries[] = {
    {&MessagePrototype<AddedtoWorld>, &C::msgAddedtoWorld},
    {&MessagePrototype<::GetRebuildState>, &C::msgGetRebuildState},
    {&MessagePrototype<GetBuildActivator>, &C::msgGetBuildActivator},
    {&MessagePrototype<CheckUseRequirements>, &C::msgCheckUseRequirements},
    {&MessagePrototype<CheckTargetingRequirements>, &C::msgCheckTargetingRequirements},
    {&MessagePrototype<GetRequirementsForUse>, &C::msgGetRequirementsForUse},
};
const MessageRegistration<C> kAlways[] = {
    {&MessagePrototype<HasComponentType>, &C::msgHasComponentType},
    {&MessagePrototype<GetObjectReportInfo>, &C::msgGetObjectReportInfo},
};

// Keeps the blink of the model and of its loose bricks alike; only the time and the colour's alpha
// differ, 1 from SetWarning and 0 from SetIncompleteBrickEffect.
void FillWarningEffect(AttachRenderEffect& effect, float effectTime, float colourAlpha)
{
    effect.effectType = kWarningEffect;
    effect.effectTime = effectTime;
    effect.fadeStart = 0.5f;
    effect.fadeEnd = 0.1f;
    effect.alpha = 0.5f;
    effect.delta_darken = 0.5f;
    effect.delta_lighten = 0.05f;
    effect.color = NiColorA(1.0f, 1.0f, 1.0f, colourAlpha);
    effect.bAffectIcons = false;
    effect.bAffectEquipment = false;
}

// Leaves out the square root, so callers must compare with a squared distance. Points 3 apart in x
// and 4 in z give 25, which lies within a radius of 10 because 25 is less than 100.
float DistanceSquared(const NiPoint3& a, const NiPoint3& b)
{
    const NiPoint3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
} // namespace

const KYNQuickBuildComponent::ProcessSettings& KYNQuickBuildComponent::GetProcessSettings()
{
    return sProcess;
}

KYNQuickBuildComponent::KYNQuickBuildComponent(int32_t componentID, KYNInterfaceTable* table,
                                               KYNTranslator* translator)
    : KYNActivityComponent(componentID, -1, table), mTranslator(translator), mSettings(table)
{
    KYNComponentProcessValues::AddReset(&ResetProcessSettings);
    // In the editor the pick priority stays as the base class set it; only in play does the
    // component claim its own.
    if (!KYNLevel::IsQMActive())
    {
        mPickPriority = kPickPriority;
    }
}

KYNQuickBuildComponent::~KYNQuickBuildComponent() = default;

// A component made without a translator falls back on the global one, so callers can use the
// reference without a null test.
KYNTranslator& KYNQuickBuildComponent::Translator() const
{
    return mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
}

KYNOBJID KYNQuickBuildComponent::OwnerID() const
{
    return BuildComponentRoutes::OwnerID(*this);
}

KYNOBJID KYNQuickBuildComponent::LocalPlayer() const
{
    return BuildComponentRoutes::LocalPlayer(Table());
}

bool KYNQuickBuildComponent::ToObject(KYNOBJID objectID, GameMessageBase& message) const
{
    return BuildComponentRoutes::ToObject(Table(), objectID, message);
}

void KYNQuickBuildComponent::ToSelf(GameMessageBase& message)
{
    BuildComponentRoutes::ToOwner(*this, message);
}

// Writes position only when the message was delivered; on false the caller's value stays as it
// was. ValidateActivatorPos needs that result to hold back a pile that has no place yet.
bool KYNQuickBuildComponent::GetObjectPosition(KYNOBJID objectID, NiPoint3& position) const
{
    ::GetPosition where;
    if (!ToObject(objectID, where))
    {
        return false;
    }
    position = where.pos;
    return true;
}

// Always shows a tooltip; hiding one is done in msgEnableRebuild with the same UI message and
// bShow false. A negative time is raised to zero.
void KYNQuickBuildComponent::CreateToolTip(const std::u16string& text, int32_t milliseconds)
{
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("strDialogText").SetStringW(text.c_str());
    args.GetOrCreateMember("iTime").SetNumber(std::max(milliseconds, 0));
    args.GetOrCreateMember("bShow").SetBoolean(true);
    SendComponentUIMessage(Table(), "ToggleTooltip", std::move(args));
}

// The present values travel in the request and the answers are read back from the same list, so a
// count or flag that nobody answers comes back as it went in.
void KYNQuickBuildComponent::ReadProcessSettings()
{
    if (sProcess.read)
    {
        return;
    }
    // Marked before asking, so the request is made once whether or not it is answered, and later
    // components skip it until ResetProcessSettings runs.
    sProcess.read = true;
    GetCfgDataMsg ask;
    ask.cfgData.SetInt32(u"QUICKBUILD_MAX_BOUNCING_BRICKS", sProcess.maxBouncingBricks);
    ask.cfgData.SetFloat(u"QUICKBUILD_VISUAL_PCT_BRICKS_THROWN", sProcess.percentBricksThrown);
    ask.cfgData.SetBool(u"QUICKBUILD_USE_FADE_UP_SHADER", sProcess.useFadeUpShader);
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &ask, KYN_MSG_SITE);
    sProcess.maxBouncingBricks = ask.cfgData.GetInt32(u"QUICKBUILD_MAX_BOUNCING_BRICKS");
    // The configuration holds the share as a whole percentage; asked as a float, it answers its integer.
    sProcess.percentBricksThrown =
        static_cast<float>(ask.cfgData.GetInt32(u"QUICKBUILD_VISUAL_PCT_BRICKS_THROWN"));
    sProcess.useFadeUpShader = ask.cfgData.GetBool(u"QUICKBUILD_USE_FADE_UP_SHADER");
    // A share of 30 turns the fade-up on even when the configuration switched it off; from 50
    // upwards the configured choice stands.
    if (sProcess.percentBricksThrown < 50.0f)
    {
        // With few bricks flying the model would appear from nothing; it fades up instead.
        sProcess.useFadeUpShader = true;
    }
}

// The table row only fills in what the object's own data has not settled, apart from the
// imagination cost, which always comes from the row. When the row is missing this is logged, the
// members keep their values, and the result is still true.
bool KYNQuickBuildComponent::LoadDataFromTemplate(bool reload)
{
    KYNActivityComponent::LoadDataFromTemplate(reload);
    KYNMsg5001 row;
    row.tableName = kTable;
    row.key = GetComponentID();
    row.reload = reload;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    if (row.row == nullptr)
    {
        const ZIM owner = GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
        GetKynLogger().LogF(4, kMissingRow, owner, kTable, GetComponentID());
    }
    else
    {
        // -1 means that the row has no opinion: the duration is then left alone, as it also is
        // when the settings say it was given explicitly.
        float completeTime = -1.0f;
        GetDBValueFloat(row.row, kTable, u"complete_time", completeTime);
        if (!mSettings.mBuildDurationGiven && completeTime != -1.0f)
        {
            mSettings.mBuildDuration = completeTime;
        }
        // Both 0 and -1 count as no activity. The current value is handed in as the starting
        // value, and whatever comes out is stored.
        if (GetActivityID() == 0 || GetActivityID() == -1)
        {
            int32_t activityID = GetActivityID();
            GetDBValueInt32(row.row, kTable, u"activityID", activityID);
            SetActivityID(activityID);
        }
        // A reset time of exactly 20 counts as not set and is replaced from the row; 12, for
        // example, is kept.
        if (mSettings.mResetTime == 20.0f)
        {
            GetDBValueFloat(row.row, kTable, u"reset_time", mSettings.mResetTime);
        }
        int32_t take = 1;
        int32_t prerequisite = 0;
        GetDBValueInt32(row.row, kTable, u"take_imagination", take);
        GetDBValueInt32(row.row, kTable, u"prerequisite_imagination", prerequisite);
        // The greater of the two columns is the cost, and never less than zero. Taking 1 with a
        // prerequisite of 6 costs 6; taking 0 with a prerequisite of -1 costs 0.
        mImaginationCost = std::max(take, std::max(prerequisite, 0));
    }
    ReadProcessSettings();
    return true;
}

bool KYNQuickBuildComponent::LoadConfigData(const KynNameValue& configData)
{
    KYNActivityComponent::LoadConfigData(configData);
    mSettings.Unserialize(configData);
    // The key is tested first so that data without it keeps the earlier choice instead of
    // resetting it to false.
    if (configData.HasKey(u"is_ChoiceBuild"))
    {
        mChoiceBuild = configData.GetBool(u"is_ChoiceBuild");
    }
    // With a subkey the bricks come from a user's model. The file name found here makes
    // SetBricksActive request the list from that file rather than by template.
    if (configData.HasKey(u"subkey"))
    {
        KYNGetUserModelFileNamesMsg names;
        names.modelID = configData.GetUInt64(u"subkey");
        if (Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &names, KYN_MSG_SITE))
        {
            mModelFileName = names.modelFile;
        }
    }
    // The settings just read may name a flag the player already holds. The activator may not exist
    // yet at this point, which is why msgChildLoaded makes the same check when it arrives.
    if (UpdateSingleBuildComplete())
    {
        ApplySingleBuildComplete();
    }
    return true;
}

// The reads follow the order in which the sender wrote the fields, so none may be moved, added or
// dropped on one side alone. Fields are gathered in locals first: a stream that ends within the
// first group changes no member of this class, and one that ends within the initial group has
// changed only the two times.
void KYNQuickBuildComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    KYNActivityComponent::Unserialize(stream, initialUpdate);
    bool present = false;
    if (!stream.ReadBool(present) || !present)
    {
        return;
    }
    int32_t state = 0;
    bool warning = false;
    KYNOBJID activator = 0;
    float elapsed = 0.0f;
    float incomplete = 0.0f;
    if (!stream.Read(state) || !stream.ReadBool(warning) || !stream.Read(activator) ||
        !stream.Read(elapsed) || !stream.Read(incomplete))
    {
        return;
    }
    mElapsedBuildTime = elapsed;
    mIncompleteTime = incomplete;
    // Sent with the first update only. The reset time and scale are present only behind a true
    // choice bit, the flag and shared bit only behind a true single bit; reading them
    // unconditionally would shift every field after them.
    if (initialUpdate)
    {
        bool choice = false;
        bool single = false;
        float reset = 0.0f;
        float scale = 0.0f;
        int32_t flag = 0;
        bool shared = false;
        NiPoint3 position;
        if (!stream.ReadBool(choice) || (choice && (!stream.Read(reset) || !stream.Read(scale))) ||
            !stream.ReadBool(single) || (single && (!stream.Read(flag) || !stream.ReadBool(shared))) ||
            !stream.Read(position.x) || !stream.Read(position.y) || !stream.Read(position.z))
        {
            return;
        }
        mChoiceBuild = choice;
        if (choice)
        {
            mSettings.mResetTime = reset;
            mSettings.mActivatorScale = scale;
        }
        mSettings.mSingleBuild = single;
        if (single)
        {
            mSettings.mSingleBuildPlayerFlag = flag;
            mSettings.mSingleBuildShared = shared;
        }
        mSettings.mActivatorPosition = position;
    }
    // Read ahead of the state handling because ProcessStateChange uses the delay to choose between
    // an immediate and a timed fade-up.
    bool hasDelay = false;
    if (stream.ReadBool(hasDelay) && hasDelay)
    {
        stream.Read(mEffectDelay);
    }

    // Must be compared before mRebuildState is overwritten below. Most updates repeat the state,
    // and running ProcessStateChange for those would restart effects, sounds and brick flight.
    bool changed = state != mRebuildState;
    if (state == kStateBuilding && mRebuildState == kStateIncomplete)
    {
        // A build that resumes: the builder goes back to his place, and the model's state is as it was.
        TeleportPlayerToActivatorOffset();
        SetActivatorIcon(0);
        mIconShown = false;
        // Keeps ProcessStateChange from starting the flight afresh; Run notices the building state
        // on its next pass and resumes the paused bricks. A different activator below sets the
        // mark again.
        changed = false;
    }
    mRebuildState = state;
    // Comes after the settings are taken, because the effect's length is derived from the reset
    // time.
    SetWarning(warning);
    if (activator != mActivator)
    {
        mActivator = activator;
        changed = true;
    }
    if (changed)
    {
        ProcessStateChange();
    }
}

// Template data is loaded before any handler is registered. The brick helper is made only after
// registration, and the handlers test it for null before using it.
void KYNQuickBuildComponent::Startup(KYNGameObject* owner)
{
    KYNActivityComponent::Startup(owner);
    LoadDataFromTemplate(false);
    const bool editor = KYNLevel::IsQMActive();
    if (!editor)
    {
        RegisterMessages(*this, kInGame);
    }
    else
    {
        RegisterMessages(*this, kInEditor);
        // The placeholder exists only in the editor; Shutdown deletes it under the same test.
        mSettings.CreatePlaceholder(owner);
    }
    if (!editor)
    {
        RegisterMessages(*this, kInGameQueries);
    }
    RegisterMessages(*this, kAlways);
    mBrickHelper = std::make_unique<KynQBXMLHelper>(&Table());
    mBrickHelper->SetVisualizationStyle(KynQBXMLHelper::kStyleFadeUp);
    if (owner != nullptr)
    {
        mBrickHelper->SetOwnerObject(owner->GetObjectID(), owner->GetTemplateID());
    }
}

// Undoes what is held outside the component before the base class shuts down: the builder's stun,
// the camera path and the bricks, or in the editor the placeholder.
void KYNQuickBuildComponent::Shutdown()
{
    // True only while the local player is stunned by this build. Calling the handler directly with
    // his ID and bEnable false passes its test and pops the stun; without this he would stay
    // stunned after the object is gone. With bFail false, no tooltip appears and the elapsed time
    // is left alone.
    if (mRebuildEnabled)
    {
        EnableRebuild release;
        release.bEnable = false;
        release.bFail = false;
        release.bSuccess = false;
        release.user = LocalPlayer();
        msgEnableRebuild(release);
    }
    if (!KYNLevel::IsQMActive())
    {
        if (mBrickHelper != nullptr && mBrickHelper->GetVisualization() != nullptr)
        {
            mBrickHelper->GetVisualization()->DespawnAll();
            mBrickHelper->GetVisualization()->Stop(false, true);
        }
    }
    else
    {
        mSettings.DeletePlaceholder();
    }
    KYNActivityComponent::Shutdown();
}

// Advances the clocks between updates from the stream, which overwrite mElapsedBuildTime and
// mIncompleteTime whenever they arrive.
void KYNQuickBuildComponent::Run(uint32_t timeMs, float frameTime)
{
    PerfProfileScope scope("KYNQuickBuildComponent::Run");
    KYNActivityComponent::Run(timeMs, frameTime);
    BrickVisualization* visualization = mBrickHelper != nullptr ? mBrickHelper->GetVisualization() : nullptr;
    if (mRebuildState == kStateBuilding)
    {
        // A time above zero means that earlier passes saw the incomplete state, so this is the
        // first pass after a resumption. Clearing it makes the resume happen once; a build that
        // was never interrupted does not enter here.
        if (mLocalIncompleteTime > 0.0f)
        {
            mLocalIncompleteTime = 0.0f;
            if (visualization != nullptr)
            {
                visualization->Resume();
                SetIncompleteBrickEffect(false, 0.0f);
            }
        }
        mElapsedBuildTime += frameTime;
    }
    else if (mRebuildState == kStateIncomplete)
    {
        mIncompleteTime += frameTime;
        if (mIncompleteTime >= kIncompleteResetTime - kWarningWindow)
        {
            // Reached on each pass within the warning window, but only the first call attaches the
            // effect, so its length is the time left at that moment. If the reset time were 10 and
            // the window 4, the bricks would start blinking at 6 with about 4 left.
            SetIncompleteBrickEffect(true, kIncompleteResetTime - mIncompleteTime);
        }
        mLocalIncompleteTime += frameTime;
    }
    // A finished single build has had its bricks removed, so there is nothing left to animate.
    if (visualization != nullptr && !mSingleBuildComplete)
    {
        visualization->DoBrickVisualization(frameTime);
    }
    ProcessRequirementsIcon();
}

// Gives the price for starting in the open state and a reduced one for taking up an incomplete
// build. Used both for the use check and for the requirements shown to the player.
int32_t KYNQuickBuildComponent::GetRequiredImagination() const
{
    if (mRebuildState != kStateIncomplete)
    {
        return mImaginationCost;
    }
    // A build left half done costs only what is still to be built.
    const double left =
        1.0 - static_cast<double>(mElapsedBuildTime) / static_cast<double>(mSettings.mBuildDuration);
    // With a cost of 6, a duration of 10 and 4 already elapsed, 0.6 is left and 3.6 rounds down to
    // 3. Once the whole duration has elapsed nothing is left to pay.
    const double cost = std::floor(static_cast<double>(mImaginationCost) * left);
    // The times come from the server and the row: one that is not a number (or a zero duration) leaves the
    // full cost rather than a value no integer holds.
    if (!std::isfinite(cost))
    {
        return mImaginationCost;
    }
    // Converting a double outside the range of int32_t is undefined in C++, so it is clamped
    // first; a cost below zero, from an elapsed time past the duration, stays negative.
    return static_cast<int32_t>(
        std::clamp(cost, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Returns the first user as the builder, or 0 when nobody is using the object. Callers read 0 as a
// free build.
KYNOBJID KYNQuickBuildComponent::GetActivityPlayer() const
{
    return GetUsers().empty() ? 0 : GetUsers().begin()->first;
}

bool KYNQuickBuildComponent::ActivityPlayerIsLocalPlayer() const
{
    return GetActivityPlayer() == LocalPlayer();
}

void KYNQuickBuildComponent::SetVisibleSelf(bool visible)
{
    SetVisible set;
    set.visible = visible;
    set.fadeTime = 0.0f;
    ToSelf(set);
}

// Brings the object in line with mRebuildState. It is called when the state or activator changes,
// and again when the render component is ready and when the object enters the world, so the same
// state may be applied more than once. Each branch decides whether the model is visible, and the
// last line sends that.
void KYNQuickBuildComponent::ProcessStateChange()
{
    // Comes first so that a build that has just completed sets the player's flag and loses its
    // activator before the state's own work is done.
    if (UpdateSingleBuildComplete())
    {
        ApplySingleBuildComplete();
    }
    BrickVisualization* visualization = mBrickHelper != nullptr ? mBrickHelper->GetVisualization() : nullptr;
    bool visible = false;
    switch (mRebuildState)
    {
    case kStateOpen:
    {
        HandleBrickPileInitialization();
        ActivatePhysics physics;
        physics.bActivate = false;
        ToSelf(physics);
        // On the first opening this only requests the brick list. The call to
        // HandleBrickPileInitialization above then has no bricks to place, and the pile appears
        // when msgBricksLoaded leads to the same method again.
        SetBricksActive(true);
        // A choice build shows its model while it waits to be built; otherwise only the bricks and
        // the activator are seen.
        visible = mChoiceBuild;
        break;
    }
    case kStateCompleted:
    {
        if (visualization != nullptr)
        {
            visualization->DespawnAll();
        }
        const KYNOBJID player = GetActivityPlayer();
        // The first effect plays on the model, and the builder is remembered so that
        // msgMotionEffectComplete can play the second one on him when the motion ends. Without a
        // builder there is no slam.
        if (!mSettings.mSkipSlam && player != 0)
        {
            mSlamTarget = player;
            PlayFXEffect slam;
            slam.effectID = kSlamEffect;
            slam.effectType = u"slamshake";
            slam.priority = 0.4f;
            ToSelf(slam);
        }
        PlayKVAudioEmitter sound;
        sound.m_KVAudioEventGUID = kCompletionSound;
        ToSelf(sound);
        EndCinematic();
        // Pairs with the open state, which switched physics off.
        ActivatePhysics physics;
        physics.bActivate = true;
        ToSelf(physics);
        visible = true;
        break;
    }
    case kStateResetting:
        if (visualization != nullptr)
        {
            // The landed count is taken before DespawnAll removes the bricks, and
            // msgGetNumSpawnedBricks reports it later. A negative count is raised to zero, since
            // cast to unsigned, -1 would become 4294967295.
            mPlacedBrickCount = static_cast<uint32_t>(std::max(visualization->GetLandedCount(), 0));
            visualization->DespawnAll();
        }
        EndCinematic();
        if (ActivityPlayerIsLocalPlayer())
        {
            ResetSecondaryAnimationOf(LocalPlayer());
        }
        SetBricksActive(false);
        break;
    case kStateBuilding:
    {
        StartBrickVisualization();
        visible = true;
        // Three ways to bring the model in. Without the fade-up it stays hidden while the bricks
        // fly. With a short delay it is shown at once and the effect is posted to the renderer.
        // With a longer delay it stays hidden and a timer takes over after the delay plus its
        // lead.
        if (!sProcess.useFadeUpShader)
        {
            visible = false;
        }
        else if (mEffectDelay <= kFadeUpDelayThreshold)
        {
            GetNode node;
            ToSelf(node);
            if (node.rnode != nullptr)
            {
                // Posted messages are handled later, so they are made on the heap and handed over;
                // those sent directly can live on the stack.
                auto effect = std::make_unique<RenderNodeEffectMsg>();
                effect->effectType = kFadeUpEffect;
                effect->effectTime = mSettings.mBuildDuration;
                effect->node = node.rnode;
                Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kFadeUpPriority, std::move(effect),
                                             KYN_MSG_SITE);
            }
        }
        else
        {
            ComponentTimers::Start(
                mEffectDelay + kFadeUpTimerLead,
                std::make_unique<RebuildEffectTimer>(OwnerID(), mSettings.mBuildDuration, &Table()),
                &Table());
            visible = false;
        }
        break;
    }
    case kStateIncomplete:
        if (visualization != nullptr)
        {
            visualization->Pause();
        }
        // Leaves without the visibility call at the end. A break here would hide the half-built
        // model, because visible is still false.
        return;
    default:
        break;
    }
    SetVisibleSelf(visible);
}

void KYNQuickBuildComponent::ResetSecondaryAnimationOf(KYNOBJID objectID)
{
    ResetSecondaryAnimation reset;
    ToObject(objectID, reset);
}

// Answers whether this player is done with a build that can be made only once. Once true the
// answer stays true and no more messages are sent. An object that is not a single build asks
// nothing.
bool KYNQuickBuildComponent::UpdateSingleBuildComplete()
{
    if (!mSettings.mSingleBuild || mSingleBuildComplete)
    {
        return mSingleBuildComplete;
    }
    const KYNOBJID player = LocalPlayer();
    // A shared build counts as done for the local player whoever completed it; otherwise he must
    // have been the builder. The flag is then set on him, so that the object finds it again when
    // it is next loaded.
    if ((mSettings.mSingleBuildShared || ActivityPlayerIsLocalPlayer()) && mRebuildState == kStateCompleted)
    {
        SetFlag flag;
        flag.iFlagID = mSettings.mSingleBuildPlayerFlag;
        flag.bFlag = true;
        ToObject(player, flag);
        mSingleBuildComplete = true;
    }
    else
    {
        // Not completed by him just now, so the flag from an earlier build decides.
        GetFlag flag;
        flag.iFlagID = mSettings.mSingleBuildPlayerFlag;
        ToObject(player, flag);
        mSingleBuildComplete = flag.bFlag;
    }
    return mSingleBuildComplete;
}

void KYNQuickBuildComponent::ApplySingleBuildComplete()
{
    if (!mSingleBuildComplete)
    {
        return;
    }
    RemoveActivator();
    if (mBrickHelper != nullptr && mBrickHelper->GetVisualization() != nullptr)
    {
        mBrickHelper->GetVisualization()->DespawnAll();
    }
}

// The deletion is posted, not carried out on the spot. Clearing the ID at once keeps a second call
// from posting it again and makes the pile and icon code treat the activator as gone.
void KYNQuickBuildComponent::RemoveActivator()
{
    if (mActivator == 0)
    {
        return;
    }
    auto remove = std::make_unique<DeleteObjectMsg>();
    remove->objectID = mActivator;
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(remove), KYN_MSG_SITE);
    mActivator = 0;
}

// Acts only on a change. Switching off stops the visualization but leaves the loaded list in the
// helper, so switching on again requests bricks only if the list is empty.
void KYNQuickBuildComponent::SetBricksActive(bool active)
{
    if (mBrickHelper == nullptr || active == mBricksActive)
    {
        return;
    }
    // Set before the request, because SetUpPileWhenReady, which handles the answer, does nothing
    // while this is false.
    mBricksActive = active;
    if (!active)
    {
        if (mBrickHelper->GetVisualization() != nullptr)
        {
            mBrickHelper->GetVisualization()->Stop(false, true);
        }
        return;
    }
    if (mBrickHelper->GetBrickCount() == 0)
    {
        if (!mModelFileName.empty())
        {
            mBrickHelper->RequestBrickListFromFile(mModelFileName);
        }
        else
        {
            mBrickHelper->RequestBrickList(GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1);
        }
    }
}

// Makes sure that mActivatorPosition holds a usable place, taken from the first of these that is
// not the zero point: the stored position, the given point, the object's own position. The zero
// point stands for unknown. Returns false when none is known, and once a place is stored it is not
// worked out again.
bool KYNQuickBuildComponent::ValidateActivatorPos(const NiPoint3& point)
{
    if (mSettings.mActivatorPosition != NiPoint3::ZERO)
    {
        return true;
    }
    NiPoint3 candidate = point;
    if (candidate == NiPoint3::ZERO)
    {
        if (!GetObjectPosition(OwnerID(), candidate) || candidate == NiPoint3::ZERO)
        {
            return false;
        }
    }
    PhysicsGetHeightMsg height;
    height.x = candidate.x;
    height.y = candidate.y;
    height.z = candidate.z;
    height.useRay = true;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &height, KYN_MSG_SITE);
    // Only the height is replaced, so the activator rests on the ground straight above or below
    // the candidate. The request began with the candidate's own height.
    mSettings.mActivatorPosition = NiPoint3(candidate.x, height.y, candidate.z);
    return true;
}

void KYNQuickBuildComponent::SetUpPileWhenReady()
{
    if (!mBricksActive || mBrickHelper == nullptr)
    {
        return;
    }
    if (!ValidateActivatorPos(NiPoint3::ZERO))
    {
        // Without a position the pile waits; msgSetPosition tries again each time the object is
        // moved, until SpawnPile clears the mark.
        mPilePending = true;
        return;
    }
    // The order of the list matters: SpawnPile takes bricks from the front by index, so the sort
    // decides which ones lie in the pile. The origin must be set before the last call here, which
    // does the spawning.
    mBrickHelper->SortBricksByHeight();
    mBrickHelper->ClearSpawnedFlags();
    mBrickHelper->SetSpawnOrigin(mSettings.mActivatorPosition);
    if (mBrickHelper->GetVisualization() != nullptr)
    {
        mBrickHelper->GetVisualization()->SetTarget(mSettings.mActivatorPosition, NiQuaternion::IDENTITY);
    }
    HandleBrickPileInitialization();
}

void KYNQuickBuildComponent::SetActivatorIcon(int32_t iconType)
{
    SetIconAboveHead icon;
    icon.iconType = iconType;
    ToObject(mActivator, icon);
}

void KYNQuickBuildComponent::MakePileSettingsAvailable()
{
    // The fade-up's tunables are bound to "qb_settings.txt"; they are made on first use.
    static_cast<void>(BrickVisualizationSettings::QuickBuild());
}

// Requires a brick helper, which both callers have tested. Bricks already out are removed first,
// so that none is spawned twice.
void KYNQuickBuildComponent::SpawnPile()
{
    mBrickHelper->Despawn(true);
    // Held between 0 and 1 so that the count cannot exceed the list and each index below stays
    // valid.
    const float fraction = std::clamp(kPileFraction, 0.0f, 1.0f);
    // Rounds halves up: if the fraction were 0.5, 45 bricks would give 22.5 and so 23, and a
    // maximum of 20 would then cut that to 20.
    uint32_t count =
        static_cast<uint32_t>(std::lround(static_cast<float>(mBrickHelper->GetBrickCount()) * fraction));
    if (sProcess.maxBouncingBricks > 0)
    {
        count = std::min(count, static_cast<uint32_t>(sProcess.maxBouncingBricks));
    }
    if (mBrickHelper->GetVisualization() != nullptr)
    {
        mBrickHelper->GetVisualization()->SetKeptCount(sProcess.maxBouncingBricks);
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        mBrickHelper->SpawnOne(i, false, NiPoint3::ZERO, 0.0f, true, false);
    }
    mPilePending = false;
}

// Can be called repeatedly: the pile is made only when no brick is out, and after that a call
// merely puts the visualization back to idle. Without an activator nothing happens, and with a
// brick maximum below 1 an icon stands in for the pile.
void KYNQuickBuildComponent::HandleBrickPileInitialization()
{
    if (mActivator == 0)
    {
        return;
    }
    if (sProcess.maxBouncingBricks < 1)
    {
        SetActivatorIcon(kNoPileIcon);
        return;
    }
    if (mBrickHelper == nullptr)
    {
        return;
    }
    if (mBrickHelper->CountSpawnedBricks() == 0)
    {
        MakePileSettingsAvailable();
        SpawnPile();
    }
    if (mBrickHelper->GetVisualization() != nullptr)
    {
        mBrickHelper->GetVisualization()->SetVisualizationState(BrickVisualization::kStateIdle);
    }
}

// Brings the pile back for an open build only; in the other states the bricks belong to the build
// in progress or are gone. Unlike HandleBrickPileInitialization it stops the visualization after
// spawning instead of setting it idle.
void KYNQuickBuildComponent::OnEnterScope()
{
    if (mActivator == 0 || mRebuildState != kStateOpen)
    {
        return;
    }
    if (sProcess.maxBouncingBricks < 1)
    {
        SetActivatorIcon(kNoPileIcon);
        return;
    }
    if (mBrickHelper != nullptr && mBrickHelper->CountSpawnedBricks() == 0)
    {
        MakePileSettingsAvailable();
        SpawnPile();
        if (mBrickHelper->GetVisualization() != nullptr)
        {
            mBrickHelper->GetVisualization()->Stop(true, false);
        }
    }
}

// Stops the visualization but keeps the activator and mBricksActive, so OnEnterScope can make the
// pile again without a new activation.
void KYNQuickBuildComponent::OnLeaveScope()
{
    if (mActivator != 0 && mBrickHelper != nullptr && mBrickHelper->GetVisualization() != nullptr)
    {
        mBrickHelper->GetVisualization()->Stop(false, true);
    }
}

// Moves the builder into place, then sends the bricks from the activator's position to the
// object's own position and rotation over the build duration. The builder is set before Start, and
// the running state only after it.
void KYNQuickBuildComponent::StartBrickVisualization()
{
    TeleportPlayerToActivatorOffset();
    if (mBrickHelper != nullptr)
    {
        mBrickHelper->SetOwnerObject(OwnerID(), GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1);
        BrickVisualization* visualization = mBrickHelper->GetVisualization();
        if (visualization != nullptr && !GetUsers().empty())
        {
            visualization->SetBuilder(GetUsers().begin()->first);
        }
        ::GetPosition where;
        ::GetRotation turn;
        ToSelf(where);
        ToSelf(turn);
        const NiQuaternion rotation(turn.w, turn.x, turn.y, turn.z);
        // The share of bricks that fly is a percentage; the others are marked as already placed.
        mBrickHelper->MarkRandomBricksSpawned(sProcess.percentBricksThrown / 100.0f);
        if (visualization != nullptr)
        {
            visualization->Start(mSettings.mActivatorPosition, where.pos, NiQuaternion::IDENTITY, rotation,
                                 mSettings.mBuildDuration, OwnerID());
            visualization->SetVisualizationState(BrickVisualization::kStateRunning);
        }
    }
    // Takes the requirements icon away while someone builds. Clearing the mark lets
    // ProcessRequirementsIcon show it again if the build is left incomplete.
    SetActivatorIcon(0);
    mIconShown = false;
}

// Switches the blink on the bricks that are out. The test against the last setting matters because
// Run calls this on every pass in the warning window, and each repeat would otherwise attach
// another effect.
void KYNQuickBuildComponent::SetIncompleteBrickEffect(bool on, float effectTime)
{
    if (on == mBrickWarningOn)
    {
        return;
    }
    mBrickWarningOn = on;
    if (mBrickHelper == nullptr)
    {
        return;
    }
    for (const BrickInfo& brick : mBrickHelper->GetBrickList())
    {
        // Bricks marked as spawned may have no object of their own, and those have nothing to
        // attach an effect to.
        if (!brick.spawned || brick.spawnedObject == 0)
        {
            continue;
        }
        if (on)
        {
            AttachRenderEffect effect;
            FillWarningEffect(effect, effectTime, 0.0f);
            ToObject(brick.spawnedObject, effect);
        }
        else
        {
            DetachRenderEffect effect;
            effect.effectType = kWarningEffect;
            ToObject(brick.spawnedObject, effect);
        }
    }
}

// Called for every update that is read, so only a change of the warning attaches or detaches the
// effect.
void KYNQuickBuildComponent::SetWarning(bool warning)
{
    if (warning == mWarning)
    {
        return;
    }
    mWarning = warning;
    if (!warning)
    {
        DetachRenderEffect effect;
        effect.effectType = kWarningEffect;
        ToSelf(effect);
        return;
    }
    AttachRenderEffect effect;
    FillWarningEffect(effect, std::min(mSettings.mResetTime, kWarningEffectCap), 1.0f);
    ToSelf(effect);
}

// Shows the icon over the activator while the player is near and the build can be started or
// resumed. Run calls this on each pass, and mIconShown limits the messages to the moments he
// crosses the radius. Standing exactly on the radius counts as outside.
void KYNQuickBuildComponent::ProcessRequirementsIcon()
{
    if (mActivator == 0 || (mRebuildState != kStateOpen && mRebuildState != kStateIncomplete))
    {
        return;
    }
    NiPoint3 player;
    NiPoint3 activator;
    GetObjectPosition(LocalPlayer(), player);
    GetObjectPosition(mActivator, activator);
    const bool within = DistanceSquared(player, activator) < mSettings.mIconRadius * mSettings.mIconRadius;
    if (!mIconShown && within)
    {
        SetIconAboveHead icon;
        icon.iconMode = 0;
        icon.iconType = kRequirementsIcon;
        icon.overrideIconZIM = kRequirementsIconTemplate;
        icon.overrideIsClickable = true;
        icon.overrideRotatesToFace = true;
        icon.overrideVertOffset = 1.0f;
        ToObject(mActivator, icon);
    }
    else if (mIconShown && !within)
    {
        // Names the same icon type as the message that showed it, with bIconOff set to take it
        // away.
        SetIconAboveHead icon;
        icon.iconMode = 0;
        icon.iconType = kRequirementsIcon;
        icon.bIconOff = true;
        ToObject(mActivator, icon);
    }
    mIconShown = within;
}

// Puts the builder beyond the activator, facing the model, and starts the camera path if one is
// set. Other players' builds do nothing here, since only the local player is moved from this side.
void KYNQuickBuildComponent::TeleportPlayerToActivatorOffset()
{
    if (!ActivityPlayerIsLocalPlayer())
    {
        return;
    }
    const KYNOBJID player = LocalPlayer();
    if (!mSettings.mCinematicName.empty())
    {
        LevelGetPathByNameMsg path;
        path.name = mSettings.mCinematicName;
        Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &path, KYN_MSG_SITE);
        // The name may belong to a path of another kind, which the camera cannot follow as a
        // cinematic.
        if (path.path != nullptr && path.path->GetType() == kCameraPathType)
        {
            PlayCinematic cinematic;
            cinematic.pathName = mSettings.mCinematicName;
            cinematic.leadIn = mSettings.mCinematicLeadIn;
            cinematic.lockPlayer = true;
            // A resumed build joins the camera path at the time already built instead of at its
            // beginning.
            cinematic.startTimeAdvance = mElapsedBuildTime;
            ToObject(player, cinematic);
        }
    }
    NiPoint3 self;
    GetObjectPosition(OwnerID(), self);
    const NiPoint3& activator = mSettings.mActivatorPosition;
    // Points from the model through the activator, flattened so that a height difference does not
    // shorten the step. With the model at (0, 0, 0) and the activator at (3, 2, 4), the direction
    // is (0.6, 0, 0.8); a teleport distance of 5 would then give (6, 2, 8).
    NiPoint3 direction = activator - self;
    direction.y = 0.0f;
    if (direction.Length() > 0.0f)
    {
        direction.Unitize();
    }
    else
    {
        // With the activator straight above or below the model there is no sideways direction to
        // scale to length one, so the x axis is used.
        direction = NiPoint3(1.0f, 0.0f, 0.0f);
    }
    NiPoint3 target = activator + direction * kTeleportDistance;
    NiPoint3 hit;
    // A hit counts only if it is nearer than the teleport distance; anything farther off does not
    // stand in the way.
    if (KynWorldUtils::RaycastGeneral(activator, direction, &hit, nullptr, nullptr, kTeleportFilter) &&
        DistanceSquared(hit, activator) < kTeleportDistance * kTeleportDistance)
    {
        // Short of a wall, a little lower so that the ground test below starts inside the room.
        target = hit - NiPoint3(0.0f, 1.0f, 0.0f);
    }
    PhysicsGetHeightMsg height;
    height.x = target.x;
    height.y = target.y + 1.0f;
    height.z = target.z;
    height.useRay = true;
    if (Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &height, KYN_MSG_SITE))
    {
        // The ground may only raise the target. For a wall hit at height 2 the target is 1 and the
        // probe starts at 2: ground at 1.5 puts the player at 1.5, ground at 0.5 leaves him at 1.
        target.y = std::max(height.y, target.y);
    }
    ::SetPosition place;
    place.pos = target;
    ToObject(player, place);
    NiPoint3 facing = self - target;
    NiQuaternion turn = NiQuaternion::IDENTITY;
    // When the target all but coincides with the model there is no direction to look in, and the
    // identity rotation is kept.
    if (facing.Length() > 1e-6f)
    {
        facing.Unitize();
        QuatLookRotation(turn, facing);
    }
    ::SetRotation rotate;
    rotate.w = turn.m_fW;
    rotate.x = turn.m_fX;
    rotate.y = turn.m_fY;
    rotate.z = turn.m_fZ;
    ToObject(player, rotate);
}

// Stops the camera path that TeleportPlayerToActivatorOffset started, for the local builder only.
// It relies on him still being among the users; after that it returns at once.
void KYNQuickBuildComponent::EndCinematic()
{
    if (!ActivityPlayerIsLocalPlayer())
    {
        return;
    }
    CameraMsg3027 playing;
    playing.cameraIndex = kCinematicCamera;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &playing, KYN_MSG_SITE);
    // Another cinematic may have taken over the camera and must not be cut short. The test for an
    // empty name is needed as well, because an object without a cinematic would otherwise match a
    // camera that is playing nothing.
    if (playing.pathName.empty() || playing.pathName != mSettings.mCinematicName)
    {
        return;
    }
    float end = 0.0f;
    LevelGetPathByNameMsg path;
    path.name = mSettings.mCinematicName;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &path, KYN_MSG_SITE);
    if (path.path != nullptr && path.path->GetType() == kCameraPathType && path.path->GetWaypointCount() > 0)
    {
        // The last waypoint's speed value serves as the lead-out. The count is tested above
        // because an empty path would give index -1; without a usable path the lead-out is 0.
        end = path.path->GetWaypoint(path.path->GetWaypointCount() - 1)->GetSpeed();
    }
    CameraEndCinematicMsg stop;
    stop.cameraIndex = kCinematicCamera;
    stop.leadOut = end;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &stop, KYN_MSG_SITE);
}

// The state may have been read before there was a render node to show it on, so it is applied
// again now; the fade-up, for one, needs that node.
bool KYNQuickBuildComponent::msgRenderComponentReady(GameMessageBase&)
{
    ProcessStateChange();
    return true;
}

// Picks the activator out of the children by its template and ignores the rest.
bool KYNQuickBuildComponent::msgChildLoaded(GameMessageBase& message)
{
    const auto& loaded = static_cast<ChildLoaded&>(message);
    if (loaded.templateID != kActivatorTemplate)
    {
        return true;
    }
    mActivator = loaded.childID;
    if (UpdateSingleBuildComplete())
    {
        ApplySingleBuildComplete();
    }
    // Tested again because ApplySingleBuildComplete may have removed the activator just above.
    if (mActivator != 0)
    {
        GetInteractionDistance distance;
        ToSelf(distance);
        // The activator gets the same interaction distance as the object itself. The message is
        // posted, so it travels in a wrapper that carries the receiver's ID.
        auto wrapper = std::make_unique<GameMsgWrapper<SetInteractionDistance>>(mActivator);
        wrapper->msg.fDistance = distance.fDistance;
        Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(wrapper), KYN_MSG_SITE);
    }
    return true;
}

// Letting go cancels the build unless all its bricks have landed. With 12 of 30 landed a cancel is
// sent; with 30 of 30 it is not, and the build is left to complete. An empty brick list also
// counts as all landed, 0 of 0.
bool KYNQuickBuildComponent::msgClientUnuse(GameMessageBase&)
{
    const BrickVisualization* visualization =
        mBrickHelper != nullptr ? mBrickHelper->GetVisualization() : nullptr;
    if (visualization != nullptr &&
        visualization->GetLandedCount() >= static_cast<int32_t>(mBrickHelper->GetBrickCount()))
    {
        return true;
    }
    KYNMsg5006 controlled;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    RebuildCancel cancel;
    cancel.userID = controlled.controlledID;
    cancel.bEarlyRelease = true;
    ToSelf(cancel);
    return true;
}

bool KYNQuickBuildComponent::msgBricksLoaded(GameMessageBase& message)
{
    // The message may come from another loader, so the pointer is compared. The null test keeps a
    // message without a loader from matching a helper that does not exist yet.
    if (static_cast<BricksLoaded&>(message).pLoader == mBrickHelper.get() && mBrickHelper != nullptr)
    {
        SetUpPileWhenReady();
    }
    return true;
}

// The stun, tooltip and camera concern only the local player, and only a real change of
// mRebuildEnabled. Pushes and pops of the stun must balance: a second push for a repeated enable
// would leave him stunned after the single pop.
bool KYNQuickBuildComponent::msgEnableRebuild(GameMessageBase& message)
{
    const auto& enable = static_cast<EnableRebuild&>(message);
    if (enable.user == LocalPlayer() && enable.bEnable != mRebuildEnabled)
    {
        mRebuildEnabled = enable.bEnable;
        SetStunned stun;
        if (enable.bEnable)
        {
            InputMsg6026 clearTarget;
            Table().SendInterfaceMessage(KYN_INTERFACE_INPUT, &clearTarget, KYN_MSG_SITE);
            GFxValue args;
            args.SetObject();
            args.GetOrCreateMember("strDialogText").SetStringW(u"");
            args.GetOrCreateMember("iTime").SetNumber(0);
            args.GetOrCreateMember("bShow").SetBoolean(false);
            SendComponentUIMessage(Table(), "ToggleTooltip", std::move(args));
            BuildComponentRoutes::SetBuilderStun(stun, StateChangeType::PUSH);
            ToObject(enable.user, stun);
        }
        else
        {
            BuildComponentRoutes::SetBuilderStun(stun, StateChangeType::POP);
            ToObject(enable.user, stun);
            if (enable.bFail && enable.eFailReason == RebuildFailReason::REASON_OUT_OF_IMAGINATION)
            {
                CreateToolTip(Translator().Translate(u"YOU_RAN_OUT_OF_IMAGINATION"), kOutOfImaginationMs);
            }
            EndCinematic();
        }
    }
    // Outside the test for the local player, since any builder's failure matters here: the time
    // reached feeds GetRequiredImagination and so the price of resuming.
    if (enable.bFail)
    {
        mElapsedBuildTime = enable.fDuration;
    }
    if (!enable.bEnable)
    {
        ResetSecondaryAnimationOf(enable.user);
    }
    return true;
}

// Second half of the slam begun in ProcessStateChange. Returns false when no slam is waiting or
// another type of effect has ended. Clearing the target afterwards plays it once per completion.
bool KYNQuickBuildComponent::msgMotionEffectComplete(GameMessageBase& message)
{
    if (mSlamTarget == 0 || static_cast<MotionEffectComplete&>(message).effectType != 0)
    {
        return false;
    }
    PlayFXEffect slam;
    slam.effectID = kBuilderSlamEffect;
    slam.effectType = u"buildslamshake";
    slam.priority = 0.4f;
    ToObject(mSlamTarget, slam);
    mSlamTarget = 0;
    return true;
}

// The create effects wait for the build: the pile, the thrown bricks and the fade-up show the model coming
// into being.
bool KYNQuickBuildComponent::msgDelayCreateEffect(GameMessageBase& message)
{
    static_cast<DelayCreateEffect&>(message).bShouldDelay = true;
    return true;
}

// A waiting pile is set up again from where the object stands now, and only while its bricks are shown.
bool KYNQuickBuildComponent::msgSetPosition(GameMessageBase&)
{
    if (mPilePending)
    {
        SetUpPileWhenReady();
    }
    return true;
}

bool KYNQuickBuildComponent::msgClientUse(GameMessageBase&)
{
    SetInteractionDistance distance;
    distance.fDistance = 100000.0f;
    ToSelf(distance);
    return true;
}

bool KYNQuickBuildComponent::msgGetNumSpawnedBricks(GameMessageBase& message)
{
    if (mBrickHelper != nullptr)
    {
        // Adds to the number rather than setting it, so a count already in the message is kept.
        // The amount is what had landed when the build was last reset.
        static_cast<GetNumSpawnedBricks&>(message).iNumBricks += mPlacedBrickCount;
    }
    return true;
}

bool KYNQuickBuildComponent::msgTerminateInteraction(GameMessageBase& message)
{
    const KYNOBJID player = GetActivityPlayer();
    // Only the builder's own termination cancels the build. The test for 0 keeps a message without
    // a terminator from matching an object that nobody uses.
    if (player != 0 && static_cast<TerminateInteraction&>(message).ObjIDTerminator == player)
    {
        RebuildCancel cancel;
        cancel.userID = player;
        cancel.bEarlyRelease = true;
        ToSelf(cancel);
    }
    return true;
}

// In the three editor handlers the base class deals with the message first, and the quick build
// settings are then applied from it or added to it.
bool KYNQuickBuildComponent::msgQuickBuildAttributesPush(GameMessageBase& message)
{
    msgQMAttributesPush(message);
    mSettings.Apply(static_cast<QMAttributesPush&>(message));
    return true;
}

bool KYNQuickBuildComponent::msgQuickBuildAttributesPull(GameMessageBase& message)
{
    msgQMAttributesPull(message);
    auto& pull = static_cast<QMAttributesPull&>(message);
    pull.wantsSpawned = true;
    mSettings.Write(pull.attributes);
    return true;
}

bool KYNQuickBuildComponent::msgQuickBuildControlsPull(GameMessageBase& message)
{
    msgQMControlsPull(message);
    auto& pull = static_cast<QMControlsPull&>(message);
    pull.wantsSpawned = true;
    if (pull.controls != nullptr)
    {
        mSettings.Controls(*pull.controls);
    }
    return true;
}

bool KYNQuickBuildComponent::msgQMPlaceholderToggle(GameMessageBase& message)
{
    mSettings.ShowPlaceholder(static_cast<QMPlaceholderToggle&>(message).show);
    return true;
}

bool KYNQuickBuildComponent::msgQMPlaceholderUpdate(GameMessageBase& message)
{
    mSettings.PlaceholderMoved(static_cast<QMPlaceholderUpdate&>(message));
    return true;
}

// The bricks land in the same collision group as the object, which is asked for here, before the
// state is applied and a flight can start.
bool KYNQuickBuildComponent::msgAddedtoWorld(GameMessageBase&)
{
    GetCollisionGroup group;
    ToSelf(group);
    if (mBrickHelper != nullptr && mBrickHelper->GetVisualization() != nullptr)
    {
        mBrickHelper->GetVisualization()->SetLandingCollisionGroup(group.colGroup);
    }
    ProcessStateChange();
    return true;
}

bool KYNQuickBuildComponent::msgGetRebuildState(GameMessageBase& message)
{
    static_cast<::GetRebuildState&>(message).iState = mRebuildState;
    return true;
}

bool KYNQuickBuildComponent::msgGetBuildActivator(GameMessageBase& message)
{
    static_cast<GetBuildActivator&>(message).activatorID = mActivator;
    return true;
}

// Splits the object's precondition text into groups of IDs: a comma, semicolon or colon separates
// groups, and a bar separates alternatives within one. The text "12,15|16" gives {12} and {15,
// 16}, meaning 12 and also either 15 or 16. Without an owner the list is empty, which sets no
// conditions.
std::vector<std::vector<int32_t>> KYNQuickBuildComponent::PreconditionGroups() const
{
    std::vector<std::vector<int32_t>> groups;
    if (GetOwner() == nullptr)
    {
        return groups;
    }
    std::vector<std::u16string> texts;
    TokenizeWString(texts, GetOwner()->GetConfigData().GetWString(u"CheckPrecondition"), u",;:");
    for (const std::u16string& text : texts)
    {
        std::vector<std::u16string> ids;
        TokenizeWString(ids, text, u"|");
        std::vector<int32_t>& group = groups.emplace_back();
        for (const std::u16string& id : ids)
        {
            group.push_back(TouchFactions::ParseInt(id));
        }
    }
    return groups;
}

// Every group must pass, and one passing ID is enough for a group, so the rest of that group is
// not asked. With no groups the result is true. failedReason may be null; otherwise it ends up
// with the reason of the last ID that failed. That ID may belong to a group that passed through
// another, so the text means something only when the result is false.
bool KYNQuickBuildComponent::CheckPreconditionText(KYNOBJID player, std::u16string* failedReason)
{
    bool passes = true;
    for (const std::vector<int32_t>& group : PreconditionGroups())
    {
        bool groupPasses = false;
        for (const int32_t id : group)
        {
            CheckPrecondition check;
            check.PreconditionID = id;
            ToObject(player, check);
            if (check.bPass)
            {
                groupPasses = true;
                break;
            }
            if (failedReason != nullptr)
            {
                *failedReason = check.FailedReason;
            }
        }
        passes = passes && groupPasses;
    }
    return passes;
}

bool KYNQuickBuildComponent::HasMissionBricks(KYNOBJID user)
{
    GetMissionForPlayer mission;
    mission.playerID = user;
    ToSelf(mission);
    // No mission is tied to the object for this player, so no bricks are required.
    if (mission.missionID < 1)
    {
        return true;
    }
    // The mission's tasks as they stand for this player; a mission without tasks has nothing done.
    KYNMission record(mission.missionID, GameDataReader(), nullptr, &Table(), nullptr, &Translator());
    record.Start(user);
    const auto& tasks = record.GetTasks();
    // The test for an empty list is needed because all_of is true for an empty range.
    return !tasks.empty() &&
           std::all_of(tasks.begin(), tasks.end(), [](const auto& task) { return task->IsComplete(); });
}

// Only ever takes permission away, so a refusal already in the message stands. A build that is
// occupied or in the wrong state refuses silently; the later checks explain themselves with a
// tooltip.
bool KYNQuickBuildComponent::msgCheckUseRequirements(GameMessageBase& message)
{
    auto& check = static_cast<CheckUseRequirements&>(message);
    if (GetActivityPlayer() != 0 || (mRebuildState != kStateOpen && mRebuildState != kStateIncomplete))
    {
        check.bCanUse = false;
        return true;
    }
    // Preconditions and mission bricks are checked for a fresh start only. Whoever resumes an
    // incomplete build is asked just for imagination.
    if (mRebuildState == kStateOpen)
    {
        std::u16string reason;
        if (!CheckPreconditionText(check.objIDUser, &reason))
        {
            CreateToolTip(reason, kTooltipMs);
            check.bCanUse = false;
            return true;
        }
        if (!HasMissionBricks(check.objIDUser))
        {
            CreateToolTip(Translator().Translate(u"QB_TOOLTIP_DONT_HAVE_REQUIRED_BRICKS"), kTooltipMs);
            check.bCanUse = false;
            return true;
        }
    }
    GetImagination imagination;
    ToObject(check.objIDUser, imagination);
    // Compares with zero, not with the price: a player with 1 imagination may begin a build that
    // costs 6, while one with 0 is refused unless the price is 0.
    if (imagination.imagination <= 0 && GetRequiredImagination() > 0)
    {
        CreateToolTip(Translator().Translate(u"QB_TOOLTIP_NOT_ENOUGH_IMAGINATION"), kTooltipMs);
        check.bCanUse = false;
    }
    return true;
}

// The model can be targeted only once it is completed; otherwise permission is withdrawn, and it
// is never granted here.
bool KYNQuickBuildComponent::msgCheckTargetingRequirements(GameMessageBase& message)
{
    if (mRebuildState != kStateCompleted)
    {
        static_cast<CheckTargetingRequirements&>(message).bAllowTargeting = false;
    }
    return true;
}

// Collects what the local player needs in order to start: the imagination price, whether the
// preconditions hold, and the number of bricks. Unlike msgCheckUseRequirements it shows no
// tooltip.
bool KYNQuickBuildComponent::msgGetRequirementsForUse(GameMessageBase& message)
{
    auto& requirements = static_cast<GetRequirementsForUse&>(message);
    if (GetActivityPlayer() != 0)
    {
        requirements.bCanUse = false;
        return true;
    }
    requirements.imagination = GetRequiredImagination();
    const KYNOBJID player = LocalPlayer();
    std::vector<int32_t> brickPreconditions;
    for (const std::vector<int32_t>& group : PreconditionGroups())
    {
        bool groupPasses = false;
        int32_t lastType = -1;
        int32_t lastID = 0;
        for (const int32_t id : group)
        {
            CheckPrecondition check;
            check.PreconditionID = id;
            ToObject(player, check);
            // Holds the type of the ID asked last, which is the one that passed or, if none did,
            // the last in the group. That ID stands for the whole group below.
            lastType = check.iPreconditionType;
            lastID = id;
            if (check.bPass)
            {
                groupPasses = true;
                break;
            }
        }
        // An incomplete build is not held back by missing bricks. It returns with bCanUse as it is
        // so far, and the remaining groups are not examined.
        if (!groupPasses && lastType == kMaxPreconditionType && mRebuildState == kStateIncomplete)
        {
            return true;
        }
        if (!groupPasses)
        {
            requirements.bCanUse = false;
        }
        // Added whether or not the group passed, so the brick count is reported even to a player
        // who already has the bricks.
        if (lastType == kMaxPreconditionType)
        {
            brickPreconditions.push_back(lastID);
        }
    }
    if (mRebuildState == kStateIncomplete || brickPreconditions.empty())
    {
        return true;
    }
    // Each template counts once, with the count of the first precondition that names it.
    std::map<ZIM, int32_t> counts;
    for (const int32_t id : brickPreconditions)
    {
        GetPreconditionInfo info;
        info.iPreconditionID = id;
        ToObject(player, info);
        for (const ZIM target : info.TargetZimList)
        {
            if (target != -1)
            {
                // emplace leaves an existing entry alone. If one precondition names templates 7
                // and 8 with a count of 10 and the next names 8 with a count of 4, both stay at 10
                // and the sum below adds 20.
                counts.emplace(target, info.iTargetCount);
            }
        }
    }
    for (const auto& [target, count] : counts)
    {
        requirements.bricks += count;
    }
    return true;
}

bool KYNQuickBuildComponent::msgHasComponentType(GameMessageBase& message)
{
    AnswerComponentType(message, kComponentType);
    return true;
}

// Writes the live state into a "Quickbuild" section of the report for inspection. A message
// without a place to write is passed over.
bool KYNQuickBuildComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Quickbuild");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("RebuildComponent DB Table Template ID").SetNumber(GetComponentID());
    report.GetOrCreateMember("Has an activator").SetBoolean(mActivator != 0);
    if (mActivator != 0)
    {
        // Written as text because a GFx number is a double, which is not exact for every integer
        // above 2^53.
        report.GetOrCreateMember("Activator Object ID").SetString(std::to_string(mActivator).c_str());
        GFxValue& position = report.GetOrCreateMember("Activator Position");
        position.GetOrCreateMember("X").SetNumber(mSettings.mActivatorPosition.x);
        position.GetOrCreateMember("Y").SetNumber(mSettings.mActivatorPosition.y);
        position.GetOrCreateMember("Z").SetNumber(mSettings.mActivatorPosition.z);
    }
    report.GetOrCreateMember("Reset Time").SetNumber(mSettings.mResetTime);
    report.GetOrCreateMember("Current State ID").SetNumber(mRebuildState);
    // Starts from the value last read from the stream, with Run adding to it. The similar entry
    // further down is counted by Run alone and goes back to 0 when the build resumes.
    report.GetOrCreateMember("Total time quickbuild has been incomplete").SetNumber(mIncompleteTime);
    if (!mSettings.mCinematicName.empty())
    {
        report.GetOrCreateMember("Cinematic Name").SetStringW(mSettings.mCinematicName.c_str());
        report.GetOrCreateMember("Cinematic Lead-in").SetNumber(mSettings.mCinematicLeadIn);
    }
    report.GetOrCreateMember("# of bricks desired in pile").SetNumber(sProcess.maxBouncingBricks);
    report.GetOrCreateMember("Percentage of bricks to throw during build")
        .SetNumber(sProcess.percentBricksThrown);
    report.GetOrCreateMember("Distance at which build icon is shown").SetNumber(mSettings.mIconRadius);
    report.GetOrCreateMember("Skips slam effect").SetBoolean(mSettings.mSkipSlam);
    report.GetOrCreateMember("Use fade-up shader").SetBoolean(sProcess.useFadeUpShader);
    report.GetOrCreateMember("Time quickbuild has been incomplete").SetNumber(mLocalIncompleteTime);
    if (mBrickHelper != nullptr)
    {
        // The brick helper adds its own entries to the same section.
        mBrickHelper->msgGetObjectReportInfo(report);
    }
    return true;
}
