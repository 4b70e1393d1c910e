/*
 * Throws a player towards a stored destination when they touch the owner or when a bounce request
 * arrives, and shows the flight path in the world editor. LoadConfigData fills in the settings and
 * must run before Startup, which in the editor uses the destination to build the preview. Touches
 * and requests meet in BounceObject, which posts a BouncePlayer message; a later BounceSucceeded
 * sets off the effect, the pet notice and the cinematic. In the editor, attribute pushes,
 * placeholder moves and position changes alter the same settings or the start point, and lead to a
 * recomputed arc.
 */
#include "kyngame/components/physics/KYNBouncerComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/physics/TouchFactions.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelParsePoint3Msg.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/QMControlManager.h"
#include "kynlevel/QMPlaceHolderObjectHandle.h"
#include "kynphysics/PhysicsGetGravityMsg.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/BouncePlayer.h"
#include "gamemessages/BounceSucceeded.h"
#include "gamemessages/BouncerActiveStatus.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPetID.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsCharacter.h"
#include "gamemessages/NotifyPet.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/QMGetAssociatedPaths.h"
#include "gamemessages/QMPlaceholderToggle.h"
#include "gamemessages/QMPlaceholderUpdate.h"
#include "gamemessages/RequestClientBounce.h"
#include "gamemessages/SetPosition.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynMotion.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynReportText.h"
#include "kynutil/KynStringConvert.h"

#include <memory>

namespace
{
// Keeps one static instance per message type, made on first use. It lives until the program ends,
// so the reference given to RegisterMessage cannot dangle.
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}

constexpr int32_t kPetNoticeBounced = 3;
constexpr const char* kWarning = "<font color='#FF0000'>WARNING:</font> ";

// Returns a temporary string. Callers take c_str() within the same full expression, while the
// temporary is still alive; keeping that pointer for a later statement would leave it dangling.
std::string Warning(const char* text)
{
    return std::string(kWarning) + text;
}
} // namespace

KYNBouncerComponent::KYNBouncerComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
}

KYNBouncerComponent::~KYNBouncerComponent() = default;

// Falls back in three steps: the table given to the constructor, then the owner's, then the global
// one. This lets messages be sent even before an owner is set.
KYNInterfaceTable& KYNBouncerComponent::Table() const
{
    if (mTable != nullptr)
    {
        return *mTable;
    }
    return GetOwner() != nullptr ? GetOwner()->GetInterfaceTable() : GetKYNInterfaceTable();
}

// Gives 0 when there is no owner, the same value that msgBounceSucceeded treats as no object.
KYNOBJID KYNBouncerComponent::OwnerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// Replaces the whole faction set, so that an edit can remove factions as well as add them.
// LoadConfigData instead adds to the set already present. Without the key nothing changes.
void KYNBouncerComponent::ReadFactions(const KynNameValue& values)
{
    if (values.HasKey(u"respond_to_faction"))
    {
        mFactions = TouchFactions::Parse(values.GetWString(u"respond_to_faction"));
    }
}

// Each key is optional, and a missing one leaves its setting as it was, apart from the factions,
// which get a default. The method returns true even if the destination text cannot be parsed.
bool KYNBouncerComponent::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(u"bouncer_destination"))
    {
        LevelParsePoint3Msg parse;
        parse.text = configData.GetWString(u"bouncer_destination");
        // The destination and its flag change together, and only if the parse succeeds. Otherwise
        // mDestinationConfigured keeps its value and StartEditorPreview can choose a starting
        // point itself.
        if (Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &parse, KYN_MSG_SITE))
        {
            mDestination = parse.point;
            mDestinationConfigured = true;
        }
    }
    if (configData.HasKey(u"bouncer_speed"))
    {
        mSpeed = configData.GetFloat(u"bouncer_speed");
    }
    if (configData.HasKey(u"bouncer_uses_high_arc"))
    {
        mUseHighArc = configData.GetBool(u"bouncer_uses_high_arc");
    }
    if (configData.HasKey(u"respond_to_faction"))
    {
        for (const int32_t faction : TouchFactions::Parse(configData.GetWString(u"respond_to_faction")))
        {
            mFactions.insert(faction);
        }
    }
    else
    {
        // Faction 1 is the default for a missing key only. A key that is present but yields no
        // factions does not add it.
        mFactions.insert(1);
    }
    if (configData.HasKey(u"lock_controls"))
    {
        mLockControls = configData.GetBool(u"lock_controls");
    }
    if (configData.HasKey(u"stickLanding"))
    {
        mStickLanding = configData.GetBool(u"stickLanding");
    }
    if (configData.HasKey(u"uses_group_name"))
    {
        mUsesGroupName = configData.GetBool(u"uses_group_name");
    }
    if (configData.HasKey(u"ignore_collision"))
    {
        // The key has the opposite sense to the member: ignore_collision set to true makes mActive
        // false, and touches then do nothing.
        mActive = !configData.GetBool(u"ignore_collision");
    }
    if (configData.HasKey(u"grp_name"))
    {
        mGroupName = configData.GetWString(u"grp_name");
    }
    if (configData.HasKey(u"attached_cinematic_path"))
    {
        mCinematicPath = configData.GetWString(u"attached_cinematic_path");
    }
    if (configData.HasKey(u"num_targets_to_activate"))
    {
        mNumTargetsToActivate = configData.GetInt32(u"num_targets_to_activate");
    }
    if (configData.HasKey(u"lead_in_time"))
    {
        mLeadInTime = configData.GetFloat(u"lead_in_time");
    }
    return true;
}

// Reads a presence flag and, if it is true, the active flag. The second read must be skipped when
// the first flag is false, or it would consume data belonging to whatever follows in the stream.
// mActive changes only when both reads succeed.
void KYNBouncerComponent::Unserialize(BitStream& stream, bool)
{
    bool present = false;
    bool active = false;
    if (stream.ReadBool(present) && present && stream.ReadBool(active))
    {
        mActive = active;
    }
}

// Registers four handlers for both modes, then either the game's pair or the editor's set. The
// early return keeps the preview objects from being created outside the editor.
void KYNBouncerComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessage(Prototype<CollisionPhantom>(), &KYNBouncerComponent::msgCollisionPhantom);
    RegisterMessage(Prototype<BounceSucceeded>(), &KYNBouncerComponent::msgBounceSucceeded);
    RegisterMessage(Prototype<HasComponentType>(), &KYNBouncerComponent::msgHasComponentType);
    RegisterMessage(Prototype<GetObjectReportInfo>(), &KYNBouncerComponent::msgGetObjectReportInfo);
    if (!KYNLevel::IsQMActive())
    {
        RegisterMessage(Prototype<RequestClientBounce>(), &KYNBouncerComponent::msgRequestClientBounce);
        RegisterMessage(Prototype<BouncerActiveStatus>(), &KYNBouncerComponent::msgBouncerActiveStatus);
        return;
    }
    RegisterMessage(Prototype<QMAttributesPush>(), &KYNBouncerComponent::msgQMAttributesPush);
    RegisterMessage(Prototype<QMAttributesPull>(), &KYNBouncerComponent::msgQMAttributesPull);
    RegisterMessage(Prototype<QMControlsPull>(), &KYNBouncerComponent::msgQMControlsPull);
    RegisterMessage(Prototype<QMPlaceholderToggle>(), &KYNBouncerComponent::msgQMPlaceholderToggle);
    RegisterMessage(Prototype<QMPlaceholderUpdate>(), &KYNBouncerComponent::msgQMPlaceholderUpdate);
    RegisterMessage(Prototype<QMGetAssociatedPaths>(), &KYNBouncerComponent::msgQMGetAssociatedPaths);
    // The owner's position is where the arc starts, so moving the bouncer has to redraw the
    // preview.
    RegisterMessage(Prototype<SetPosition>(), &KYNBouncerComponent::msgSetPosition);
    StartEditorPreview();
}

void KYNBouncerComponent::StartEditorPreview()
{
    // Without a configured destination the target begins at the owner's own position, which puts
    // the placeholder there, ready to be moved.
    if (!mDestinationConfigured)
    {
        ::GetPosition where;
        GetOwner()->iSendMessage(where);
        mDestination = where.pos;
    }
    mPlaceholder = new QMPlaceHolderObjectHandle(&Table());
    mPlaceholder->CreatePlaceHolderObject(mDestination, kPlaceholderTemplate, OwnerID(),
                                          NiQuaternion::IDENTITY, 0);
    mPreviewPath = std::make_unique<LevelPath>();
    mPreviewPath->SetBehavior(LevelPath::PATH_BEHAVIOR_ONCE);
    // Must come after the path is created, because UpdateQMPreviewArc returns at once while
    // mPreviewPath is null.
    UpdateQMPreviewArc();
}

// Drops the editor objects before the base class shuts down. The null check and the reset pointer
// make this step harmless when no placeholder was made or when it runs twice.
void KYNBouncerComponent::Shutdown()
{
    if (mPlaceholder != nullptr)
    {
        mPlaceholder->DeletePlaceHolder();
        mPlaceholder = nullptr;
    }
    // Destroys the path, so pointers handed out by msgQMGetAssociatedPaths must not be used after
    // this.
    mPreviewPath.reset();
    KYNComponent::Shutdown();
}

bool KYNBouncerComponent::RespondsToObjectByFaction(KYNOBJID object)
{
    return TouchFactions::RespondsToFaction(Table(), object, mFactions);
}

// The owner is dereferenced for the check, so a missing owner short-circuits to false first.
bool KYNBouncerComponent::RespondsToObjectByPrecondition(KYNOBJID object)
{
    return GetOwner() != nullptr &&
           TouchFactions::RespondsToPrecondition(Table(), *GetOwner(), object, mFactions);
}

// Sends a query to the object and returns what it finds in the message afterwards. If nothing
// handles it, the answer is the value the message started with.
bool KYNBouncerComponent::IsHumanPlayer(KYNOBJID object)
{
    GameMsgWrapper<IsCharacter> character(object);
    SendToGameObjects(&Table(), character);
    return character.msg.isChar;
}

// A touch leads to a bounce if the object passes the faction and precondition check, the bouncer
// is active and the object is a human player. Rejected touches also return true.
bool KYNBouncerComponent::msgCollisionPhantom(GameMessageBase& message)
{
    const KYNOBJID object = static_cast<CollisionPhantom&>(message).objectID;
    if (RespondsToObjectByPrecondition(object) && mActive && IsHumanPlayer(object))
    {
        BounceObject(object, false);
    }
    return true;
}

void KYNBouncerComponent::BounceObject(KYNOBJID object, bool effectOnlyOnObject)
{
    // The message is allocated on the heap because it is delivered after this method has returned.
    // The std::move below gives up ownership, so bounce must not be used once it has been posted.
    auto bounce = std::make_unique<GameMsgWrapper<BouncePlayer>>(object);
    bounce->msg.niDestPt = mDestination;
    bounce->msg.fSpeed = mSpeed;
    bounce->msg.bUseHighArc = mUseHighArc;
    bounce->msg.disableMovement = mLockControls;
    bounce->msg.ObjIDBouncer = OwnerID();
    bounce->msg.bEffectOnlyOnObject = effectOnlyOnObject;
    bounce->msg.bStickLanding = mStickLanding;
    // The character flies later in the frame, once every touch of this one is handled.
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(bounce), KYN_MSG_SITE);
}

// Acts when the request names this bouncer as its source and the target is a human player. Unlike
// the touch path, it consults neither mActive nor the factions.
bool KYNBouncerComponent::msgRequestClientBounce(GameMessageBase& message)
{
    const auto& request = static_cast<RequestClientBounce&>(message);
    if (request.RequestSourceID == OwnerID() && IsHumanPlayer(request.BounceTargetID))
    {
        BounceObject(request.BounceTargetID, request.bAllBounced);
    }
    return true;
}

// Overwrites whatever the config data or Unserialize put into mActive, and so takes effect from
// the next touch.
bool KYNBouncerComponent::msgBouncerActiveStatus(GameMessageBase& message)
{
    mActive = static_cast<BouncerActiveStatus&>(message).bActive;
    return true;
}

bool KYNBouncerComponent::msgHasComponentType(GameMessageBase& message)
{
    AnswerComponentType(static_cast<HasComponentType&>(message), kComponentType);
    return true;
}

// A result of 0 means that there is no pet, which the caller must check before sending anything to
// it.
KYNOBJID KYNBouncerComponent::GetPet(KYNOBJID target)
{
    GameMsgWrapper<GetPetID> pet(target);
    SendToGameObjects(&Table(), pet);
    return pet.msg.objID;
}

// Runs the follow-ups in turn: the effect on the bouncer, the notice to the pet and the cinematic.
// A target of 0 skips all of them, as each pet or camera step needs a character to refer to.
bool KYNBouncerComponent::msgBounceSucceeded(GameMessageBase& message)
{
    const auto& succeeded = static_cast<BounceSucceeded&>(message);
    if (succeeded.targetID == 0)
    {
        return true;
    }
    // The effect is played on the bouncer itself, so it is left out when the bounce was marked as
    // affecting the object alone.
    if (!succeeded.bEffectOnlyOnObject)
    {
        PlayFXEffect effect;
        effect.effectType = u"onbounce";
        GetOwner()->iSendMessage(effect);
    }
    const KYNOBJID pet = GetPet(succeeded.targetID);
    if (pet != 0)
    {
        GameMsgWrapper<NotifyPet> notify(pet);
        // The notice goes to the pet with the bounced character as its source and the bouncer as
        // its subject.
        notify.msg.iPetNotificationType = kPetNoticeBounced;
        notify.msg.ObjIDSource = succeeded.targetID;
        notify.msg.ObjToNotifyPetAbout = OwnerID();
        SendToGameObjects(&Table(), notify);
    }
    if (!mCinematicPath.empty())
    {
        KYNMsg5004 local;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
        // Compares the bounced character with the local one, so the camera path starts just for
        // the player who was thrown and not for someone watching another player's bounce.
        if (local.localCharacterID == succeeded.targetID)
        {
            GameMsgWrapper<PlayCinematic> cinematic(succeeded.targetID);
            cinematic.msg.pathName = mCinematicPath;
            cinematic.msg.leadIn = mLeadInTime;
            cinematic.msg.lockPlayer = mLockControls;
            SendToGameObjects(&Table(), cinematic);
        }
    }
    return true;
}

bool KYNBouncerComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Bouncer");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    // All three coordinates must hold kNoValue for the destination to count as unset. A point with
    // one or two such coordinates is still printed as a position.
    if (mDestination.x == kNoValue && mDestination.y == kNoValue && mDestination.z == kNoValue)
    {
        report
            .GetOrCreateMember(
                Warning("Bouncer has no target position, is likely missing config data").c_str())
            .SetString("");
    }
    else
    {
        GFxValue& destination = report.GetOrCreateMember("Destination Position");
        destination.GetOrCreateMember("X").SetNumber(mDestination.x);
        destination.GetOrCreateMember("Y").SetNumber(mDestination.y);
        destination.GetOrCreateMember("Z").SetNumber(mDestination.z);
    }
    // The value -1 marks a speed that was never set. The exact comparison works because -1 has an
    // exact float representation.
    if (mSpeed == -1.0f)
    {
        report.GetOrCreateMember(Warning("Bouncer has no speed value, is likely missing config data").c_str())
            .SetString("");
    }
    else
    {
        report.GetOrCreateMember("Bounce speed").SetNumber(mSpeed);
    }
    report.GetOrCreateMember("Bounce trajectory arc").SetString(mUseHighArc ? "High Arc" : "Low Arc");
    report.GetOrCreateMember("Collision Enabled").SetBoolean(mActive);
    report.GetOrCreateMember("Stick Landing").SetBoolean(mStickLanding);
    report.GetOrCreateMember("Locks character's controls").SetBoolean(mLockControls);
    if (!mCinematicPath.empty())
    {
        report.GetOrCreateMember("Cinematic Camera Path (plays during bounce)")
            .SetStringW(mCinematicPath.c_str());
        report.GetOrCreateMember("Cinematic Camera Lead-in time").SetNumber(mLeadInTime);
    }
    TouchFactions::WriteReport(report, mFactions);
    report.GetOrCreateMember("Uses a group name for interactions").SetBoolean(mUsesGroupName);
    // The conversion to unsigned turns a negative count into a very large one: -1 becomes
    // 4294967295, which then passes the test for more than 1 below.
    const uint32_t targets = static_cast<uint32_t>(mNumTargetsToActivate);
    // The two branches look for contradictory settings. With groups in use, a missing name is
    // reported. Without them, the warnings are for a count above 1 or a name that has no effect; a
    // count of 1 with no name gives none.
    if (mUsesGroupName)
    {
        if (mGroupName.empty())
        {
            report
                .GetOrCreateMember(
                    Warning("Set to use a group name for interactions, but no group name is assigned")
                        .c_str())
                .SetString("");
        }
        report.GetOrCreateMember("Number of interactions to activate bouncer").SetUInt(targets);
    }
    else
    {
        if (targets > 1)
        {
            report
                .GetOrCreateMember(Warning("Bouncer has a required number of objects to activate, but no "
                                           "group for interactions.")
                                       .c_str())
                .SetString("");
        }
        if (!mGroupName.empty())
        {
            report
                .GetOrCreateMember(
                    Warning("Has a group name for interactions, but is marked to not use that name.").c_str())
                .SetString("");
        }
    }
    return true;
}

// Applies just the keys present, so one edited field can be pushed without disturbing the others.
// Speed and arc type shape the flight, so either one also recomputes the preview.
bool KYNBouncerComponent::msgQMAttributesPush(GameMessageBase& message)
{
    auto& push = static_cast<QMAttributesPush&>(message);
    const KynNameValue& attributes = push.attributes;
    if (attributes.HasKey(u"bouncer_speed"))
    {
        mSpeed = attributes.GetFloat(u"bouncer_speed");
        UpdateQMPreviewArc();
    }
    if (attributes.HasKey(u"lock_controls"))
    {
        mLockControls = attributes.GetBool(u"lock_controls");
    }
    if (attributes.HasKey(u"ignore_collision"))
    {
        mActive = !attributes.GetBool(u"ignore_collision");
    }
    if (attributes.HasKey(u"stickLanding"))
    {
        mStickLanding = attributes.GetBool(u"stickLanding");
    }
    ReadFactions(attributes);
    if (attributes.HasKey(u"num_targets_to_activate"))
    {
        mNumTargetsToActivate = attributes.GetInt32(u"num_targets_to_activate");
    }
    if (attributes.HasKey(u"uses_group_name"))
    {
        mUsesGroupName = attributes.GetBool(u"uses_group_name");
        // msgQMControlsPull offers the group name field depending on this flag, so the controls
        // have to be rebuilt for the field to appear or vanish.
        push.needsControlRefresh = true;
    }
    if (attributes.HasKey(u"grp_name"))
    {
        mGroupName = attributes.GetWString(u"grp_name");
    }
    if (attributes.HasKey(u"bouncer_uses_high_arc"))
    {
        mUseHighArc = attributes.GetBool(u"bouncer_uses_high_arc");
        UpdateQMPreviewArc();
    }
    if (attributes.HasKey(u"attached_cinematic_path"))
    {
        const size_t before = mCinematicPath.size();
        mCinematicPath = attributes.GetWString(u"attached_cinematic_path");
        const size_t after = mCinematicPath.size();
        if ((before == 0 && after == 1) || (before == 1 && after == 0))
        {
            push.needsControlRefresh = true;
        }
    }
    if (attributes.HasKey(u"lead_in_time"))
    {
        mLeadInTime = attributes.GetFloat(u"lead_in_time");
    }
    return true;
}

// Writes the settings back under the keys that LoadConfigData and msgQMAttributesPush read, so a
// key renamed in one place must be renamed in the others.
bool KYNBouncerComponent::msgQMAttributesPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMAttributesPull&>(message);
    KynNameValue& attributes = pull.attributes;
    attributes.SetFloat(u"bouncer_speed", mSpeed);
    attributes.SetBool(u"lock_controls", mLockControls);
    // Inverts mActive again, to match the inversion made on reading: an active bouncer is stored
    // with ignore_collision set to false.
    attributes.SetBool(u"ignore_collision", !mActive);
    attributes.SetBool(u"stickLanding", mStickLanding);
    attributes.SetWString(u"respond_to_faction", TouchFactions::Join(mFactions));
    attributes.SetInt32(u"num_targets_to_activate", mNumTargetsToActivate);
    attributes.SetBool(u"uses_group_name", mUsesGroupName);
    attributes.SetWString(u"grp_name", mGroupName);
    // The destination is written for saves and copies, since in the editor it is changed by moving
    // the placeholder and not through a control. For the UI, the pull carries mCanHit instead, a
    // result of the last preview calculation that LoadConfigData does not read back.
    if (pull.pullType == QMPullType::SAVE || pull.pullType == QMPullType::COPY)
    {
        attributes.SetWString(u"bouncer_destination", FormatVec3(mDestination));
    }
    else if (pull.pullType == QMPullType::UI)
    {
        attributes.SetBool(u"bouncerCanHit", mCanHit);
    }
    attributes.SetBool(u"bouncer_uses_high_arc", mUseHighArc);
    attributes.SetWString(u"attached_cinematic_path", mCinematicPath);
    attributes.SetFloat(u"lead_in_time", mLeadInTime);
    pull.wantsSpawned = true;
    return true;
}

bool KYNBouncerComponent::msgQMControlsPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMControlsPull&>(message);
    pull.wantsSpawned = true;
    QMControlManager* controls = pull.controls;
    if (controls == nullptr)
    {
        return true;
    }
    const char16_t* group = u"Bouncer";
    // The group is removed and built again from nothing, because which controls it holds depends
    // on the current settings. Without this step, a control that no longer applies would stay in
    // the group.
    controls->RemoveControlGroup(group);
    controls->AddBoolControl(group, u"bouncer_uses_high_arc", u"Use highest possible arc");
    controls->AddFloatControl(group, u"bouncer_speed", u"Speed", true, 0.0f, true, 200.0f);
    controls->AddBoolControl(group, u"lock_controls", u"Locks player controls during bounce");
    controls->AddBoolControl(group, u"ignore_collision", u"Bouncer deactivated by default?");
    controls->AddBoolControl(group, u"stickLanding", u"Should player stick landing?");
    controls->AddStringControl(group, u"respond_to_faction", u"Factions to respond to (colon delimited ':')",
                               255);
    controls->AddIntControl(group, u"num_targets_to_activate", u"Objects required to activate", true, 1, true,
                            100);
    controls->AddBoolControl(group, u"uses_group_name", u"Use group name for interactions");
    if (mUsesGroupName)
    {
        controls->AddStringControl(group, u"grp_name", u"Group name", 255);
    }
    controls->AddStringControl(group, u"attached_cinematic_path", u"Cinematic camera path", 255);
    // The lead-in time matters only together with a camera path, so its control is left out while
    // the path is empty.
    if (!mCinematicPath.empty())
    {
        controls->AddFloatControl(group, u"lead_in_time", u"Cinematic lead-in time", true, 0.0f, true, 10.0f);
    }
    return true;
}

bool KYNBouncerComponent::msgQMPlaceholderToggle(GameMessageBase& message)
{
    const bool show = static_cast<QMPlaceholderToggle&>(message).show;
    if (mPlaceholder != nullptr)
    {
        mPlaceholder->SetVisible(show);
    }
    // Asking to show the arc is not enough by itself: ShowQMPreviewArc keeps it hidden while the
    // destination cannot be reached.
    ShowQMPreviewArc(show);
    return true;
}

bool KYNBouncerComponent::msgQMPlaceholderUpdate(GameMessageBase& message)
{
    const auto& update = static_cast<QMPlaceholderUpdate&>(message);
    // Compares IDs so that the movement of some other placeholder does not change this bouncer's
    // destination.
    if (mPlaceholder != nullptr && mPlaceholder->GetObjectID() == update.placeholderID)
    {
        mDestination = update.pos;
        UpdateQMPreviewArc();
    }
    return true;
}

bool KYNBouncerComponent::msgQMGetAssociatedPaths(GameMessageBase& message)
{
    if (mPreviewPath != nullptr)
    {
        // Lends a raw pointer while mPreviewPath keeps ownership, so the receiver must not delete
        // it.
        static_cast<QMGetAssociatedPaths&>(message).paths.push_back(mPreviewPath.get());
    }
    return true;
}

// Ignores the message's contents, because UpdateQMPreviewArc asks the owner for its position anew.
bool KYNBouncerComponent::msgSetPosition(GameMessageBase&)
{
    UpdateQMPreviewArc();
    return true;
}

// Solves the launch from the owner's present position to mDestination and lays the path's
// waypoints along the resulting curve. The result is kept in mCanHit, which ShowQMPreviewArc and
// the UI pull read later, so every change to the destination, speed, arc type or position should
// be followed by this call.
void KYNBouncerComponent::UpdateQMPreviewArc()
{
    if (mPreviewPath == nullptr)
    {
        return;
    }
    PhysicsGetGravityMsg gravity;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &gravity, KYN_MSG_SITE);
    // The solver takes the strength of gravity and not its direction: a gravity vector of (0, -30,
    // 0) gives 30.
    const float g = gravity.gravity.Length();
    ::GetPosition where;
    GetOwner()->iSendMessage(where);
    const NiPoint3 start = where.pos;
    NiPoint3 velocity;
    float angle = 0.0f;
    mCanHit = SolveBallisticLaunch(start, mDestination, mSpeed, g, mUseHighArc, velocity, angle);
    if (mCanHit)
    {
        NiPoint3 points[kBallisticArcPoints];
        BuildBallisticArc(start, mDestination, velocity, g, kBallisticArcPoints, points);
        // Waypoints are added just to make up the number needed. The first successful run on an
        // empty path adds kBallisticArcPoints of them, and later runs reuse them, so the path does
        // not grow with each edit.
        if (mPreviewPath->GetWaypointCount() < static_cast<uint32_t>(kBallisticArcPoints))
        {
            mPreviewPath->AddWaypoints(kBallisticArcPoints - mPreviewPath->GetWaypointCount(),
                                       NiPoint3::ZERO);
        }
        for (int32_t i = 0; i < kBallisticArcPoints; ++i)
        {
            mPreviewPath->GetWaypoint(static_cast<uint32_t>(i))->SetPosition(points[i]);
        }
        // Comes after the loop so that the line is refreshed from the final positions of all the
        // points.
        mPreviewPath->UpdatePathLine();
    }
    // After a failed solution the waypoints still hold the previous curve, so the path is hidden
    // here rather than left showing a flight that no longer applies.
    ShowQMPreviewArc(mCanHit);
}

void KYNBouncerComponent::ShowQMPreviewArc(bool show)
{
    if (mPreviewPath == nullptr)
    {
        return;
    }
    // The request is combined with mCanHit, so true with an unreachable target still hides the
    // arc. Comparing with the current state avoids a needless call when nothing changes.
    const bool shown = show && mCanHit;
    if (shown != mPreviewPath->AreDirectionIndicatorsShown())
    {
        mPreviewPath->ShowDirectionIndicators(shown);
    }
}
