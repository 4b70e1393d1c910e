/*
 * Throws a human player who touches the pad's phantom and plays an effect when the throw has
 * worked. A touch runs through the faction precondition and the player test to BounceObject, which
 * posts a Deflect built from the pad's settings; a BounceSucceeded message later sets off the
 * effects on the pad and on its target. Maximum speed, bounce modifier and factions are read from
 * the config and used at the moment of a touch, so a changed value counts from the next bounce.
 * When QM is active at startup, the component also lets those settings be pushed and pulled and
 * keeps a placeholder object at the pad's position and rotation.
 */
#include "kyngame/components/physics/KYNSpringpadComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/TouchFactions.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"
#include "kynlevel/QMPlaceHolderObjectHandle.h"

#include "gamemessages/BounceSucceeded.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/Deflect.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetLinearVelocity.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetUpVector.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/QMPlaceholderToggle.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"

#include <memory>

namespace
{
// The function-local static gives one instance per message type, built on first use and kept until
// the program ends, so the reference handed to RegisterMessage cannot dangle.
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}

// The second effect, on the bounced object, goes just ahead of others of the default priority.
constexpr float kTargetEffectPriority = 1.1f;
} // namespace

KYNSpringpadComponent::KYNSpringpadComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
}

KYNSpringpadComponent::~KYNSpringpadComponent() = default;

// The table given to the constructor wins, then the owner's, then the process-wide one, so a call
// made without an owner still gets a table.
KYNInterfaceTable& KYNSpringpadComponent::Table() const
{
    if (mTable != nullptr)
    {
        return *mTable;
    }
    return GetOwner() != nullptr ? GetOwner()->GetInterfaceTable() : GetKYNInterfaceTable();
}

// An ID of 0 stands for having no owner.
KYNOBJID KYNSpringpadComponent::OwnerID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// Parsed factions are added to what mFactions already holds, whereas msgQMAttributesPush replaces
// the whole set.
bool KYNSpringpadComponent::LoadConfigData(const KynNameValue& configData)
{
    mMaxSpeed = configData.GetFloat(u"springpad_maxspeed");
    mBounceModifier = configData.GetFloat(u"springpad_bouncemod");
    if (configData.HasKey(u"respond_to_faction"))
    {
        for (const int32_t faction : TouchFactions::Parse(configData.GetWString(u"respond_to_faction")))
        {
            mFactions.insert(faction);
        }
    }
    else
    {
        // The default of faction 1 applies when the key is missing; a key that is present but
        // empty goes through Parse instead and does not get it.
        mFactions.insert(1);
    }
    return true;
}

// The base call is handed the owner and has to come first, because StartEditorPlaceholder goes
// through GetOwner() without testing it.
void KYNSpringpadComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessage(Prototype<CollisionPhantom>(), &KYNSpringpadComponent::msgCollisionPhantom);
    RegisterMessage(Prototype<BounceSucceeded>(), &KYNSpringpadComponent::msgBounceSucceeded);
    RegisterMessage(Prototype<GetObjectReportInfo>(), &KYNSpringpadComponent::msgGetObjectReportInfo);
    // QM is tested here once. Without it the messages below are not registered and mPlaceholder is
    // not created.
    if (!KYNLevel::IsQMActive())
    {
        return;
    }
    RegisterMessage(Prototype<QMAttributesPush>(), &KYNSpringpadComponent::msgQMAttributesPush);
    RegisterMessage(Prototype<QMAttributesPull>(), &KYNSpringpadComponent::msgQMAttributesPull);
    RegisterMessage(Prototype<QMControlsPull>(), &KYNSpringpadComponent::msgQMControlsPull);
    RegisterMessage(Prototype<QMPlaceholderToggle>(), &KYNSpringpadComponent::msgQMPlaceholderToggle);
    RegisterMessage(Prototype<SetPosition>(), &KYNSpringpadComponent::msgSetPosition);
    RegisterMessage(Prototype<SetRotation>(), &KYNSpringpadComponent::msgSetRotation);
    StartEditorPlaceholder();
}

// Asks the owner for its position and rotation by message, so the placeholder starts exactly where
// the pad stands. msgSetPosition and msgSetRotation then move it along.
void KYNSpringpadComponent::StartEditorPlaceholder()
{
    ::GetPosition where;
    GetOwner()->iSendMessage(where);
    ::GetRotation turn;
    GetOwner()->iSendMessage(turn);
    mPlaceholder = new QMPlaceHolderObjectHandle(&Table());
    mPlaceholder->CreatePlaceHolderObject(where.pos, kPlaceholderTemplate, OwnerID(),
                                          NiQuaternion(turn.w, turn.x, turn.y, turn.z), kPlaceholderFlags);
}

void KYNSpringpadComponent::Shutdown()
{
    // Clearing the pointer after the delete keeps a second Shutdown from deleting again, and turns
    // the placeholder handlers into no-ops if a message still arrives.
    if (mPlaceholder != nullptr)
    {
        mPlaceholder->DeletePlaceHolder();
        mPlaceholder = nullptr;
    }
    KYNComponent::Shutdown();
}

// Needs no owner, unlike RespondsToObjectByPrecondition, which is the test the bounce itself uses.
bool KYNSpringpadComponent::RespondsToObjectByFaction(KYNOBJID object)
{
    return TouchFactions::RespondsToFaction(Table(), object, mFactions);
}

// Without an owner the answer is false before anything is looked up. BounceObject relies on this,
// since it uses GetOwner() unchecked after the test has passed.
bool KYNSpringpadComponent::RespondsToObjectByPrecondition(KYNOBJID object)
{
    return GetOwner() != nullptr &&
           TouchFactions::RespondsToPrecondition(Table(), *GetOwner(), object, mFactions);
}

// Asks the object for its faction by message; an object that does not answer is judged by the
// value GetFaction starts with.
bool KYNSpringpadComponent::IsHumanPlayer(KYNOBJID object)
{
    GameMsgWrapper<GetFaction> faction(object);
    SendToGameObjects(&Table(), faction);
    return faction.msg.faction == kPlayerFaction;
}

bool KYNSpringpadComponent::msgCollisionPhantom(GameMessageBase& message)
{
    const KYNOBJID object = static_cast<CollisionPhantom&>(message).objectID;
    // The player test stands here and not in BounceObject, so a direct call to BounceObject can
    // also throw objects that are not human players.
    if (RespondsToObjectByPrecondition(object) && IsHumanPlayer(object))
    {
        BounceObject(object);
    }
    return true;
}

// Repeats the precondition so that it holds for callers other than the collision handler too. A
// result of true means the Deflect was posted, not that the object bounced; that news comes with
// BounceSucceeded.
bool KYNSpringpadComponent::BounceObject(KYNOBJID object)
{
    if (!RespondsToObjectByPrecondition(object))
    {
        return false;
    }
    GetUpVector up;
    GetOwner()->iSendMessage(up);
    GetLinearVelocity padVelocity;
    GetOwner()->iSendMessage(padVelocity);
    GameMsgWrapper<GetLinearVelocity> objectVelocity(object);
    SendToGameObjects(&Table(), objectVelocity);
    // The message is on the heap because the post takes it over. All fields must be filled in
    // before the move below, after which deflect is empty.
    auto deflect = std::make_unique<GameMsgWrapper<Deflect>>(object);
    deflect->msg.direction = up.niUpVector;
    deflect->msg.velocity = padVelocity.linVelocity;
    deflect->msg.elasticity = mBounceModifier;
    deflect->msg.maxSpeed = mMaxSpeed;
    deflect->msg.ObjIDBouncer = OwnerID();
    deflect->msg.playerVelocity = objectVelocity.msg.linVelocity;
    Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(deflect), KYN_MSG_SITE);
    return true;
}

bool KYNSpringpadComponent::msgBounceSucceeded(GameMessageBase& message)
{
    const KYNOBJID target = static_cast<BounceSucceeded&>(message).targetID;
    // A target of 0 names no object, so neither the pad nor a target plays the effect.
    if (target != 0)
    {
        ShowBounceEffect(target);
    }
    return true;
}

// The pad is reached through its owner and keeps the default priority, while the target is reached
// by ID and gets the raised one.
void KYNSpringpadComponent::ShowBounceEffect(KYNOBJID target)
{
    PlayFXEffect own;
    own.effectType = u"onbounce";
    GetOwner()->iSendMessage(own);
    GameMsgWrapper<PlayFXEffect> onTarget(target);
    onTarget.msg.effectType = u"onbounce";
    onTarget.msg.priority = kTargetEffectPriority;
    SendToGameObjects(&Table(), onTarget);
}

bool KYNSpringpadComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    // Writes into the caller's tree in place. The figures are the current ones, so values pushed
    // through QM show up here instead of those first loaded.
    GFxValue& report = info->GetOrCreateMember("Springpad");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("Maximum Bounce Speed").SetNumber(mMaxSpeed);
    report.GetOrCreateMember("Bounce Modifier").SetNumber(mBounceModifier);
    TouchFactions::WriteReport(report, mFactions);
    return true;
}

// Keys that are absent leave their setting alone. A push with springpad_maxspeed 0 and
// springpad_bouncemod 5 keeps the old speed and sets the modifier to 5. The faction list has no
// such guard: if its key is present, the parsed result replaces the old set.
bool KYNSpringpadComponent::msgQMAttributesPush(GameMessageBase& message)
{
    const KynNameValue& attributes = static_cast<QMAttributesPush&>(message).attributes;
    // Pushes of 0 or less keep the value: the editor's fields start empty.
    if (attributes.HasKey(u"springpad_maxspeed") && attributes.GetFloat(u"springpad_maxspeed") > 0.0f)
    {
        mMaxSpeed = attributes.GetFloat(u"springpad_maxspeed");
    }
    if (attributes.HasKey(u"springpad_bouncemod") && attributes.GetFloat(u"springpad_bouncemod") > 0.0f)
    {
        mBounceModifier = attributes.GetFloat(u"springpad_bouncemod");
    }
    if (attributes.HasKey(u"respond_to_faction"))
    {
        mFactions = TouchFactions::Parse(attributes.GetWString(u"respond_to_faction"));
    }
    return true;
}

// Uses the same three keys that msgQMAttributesPush reads, with the factions joined back into one
// string, so a pulled set can be pushed again.
bool KYNSpringpadComponent::msgQMAttributesPull(GameMessageBase& message)
{
    KynNameValue& attributes = static_cast<QMAttributesPull&>(message).attributes;
    attributes.SetFloat(u"springpad_maxspeed", mMaxSpeed);
    attributes.SetFloat(u"springpad_bouncemod", mBounceModifier);
    attributes.SetWString(u"respond_to_faction", TouchFactions::Join(mFactions));
    return true;
}

bool KYNSpringpadComponent::msgQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    const char16_t* group = u"Springpad";
    // A group that already exists is left as it is, so a second springpad answering for the same
    // manager does not add the controls twice.
    if (controls == nullptr || controls->HasControlGroup(group))
    {
        return true;
    }
    // The keys here have to match those in msgQMAttributesPush and msgQMAttributesPull, or an
    // edited control would change nothing.
    controls->AddFloatControl(group, u"springpad_maxspeed", u"Max Speed", true, 1.0f, true, 200.0f);
    controls->AddFloatControl(group, u"springpad_bouncemod", u"Bounce Modifier", true, 1.0f, true, 300.0f);
    controls->AddStringControl(group, u"respond_to_faction", u"Factions to bounce (delimited ':')", 255);
    return true;
}

bool KYNSpringpadComponent::msgQMPlaceholderToggle(GameMessageBase& message)
{
    if (mPlaceholder != nullptr)
    {
        mPlaceholder->SetVisible(static_cast<QMPlaceholderToggle&>(message).show);
    }
    return true;
}

// Moves the placeholder and nothing else; the pad's own position is not stored here.
bool KYNSpringpadComponent::msgSetPosition(GameMessageBase& message)
{
    if (mPlaceholder != nullptr)
    {
        mPlaceholder->SetPosition(static_cast<SetPosition&>(message).pos);
    }
    return true;
}

bool KYNSpringpadComponent::msgSetRotation(GameMessageBase& message)
{
    if (mPlaceholder != nullptr)
    {
        const auto& turn = static_cast<SetRotation&>(message);
        // NiQuaternion takes w first, as in StartEditorPlaceholder.
        mPlaceholder->SetRotation(NiQuaternion(turn.w, turn.x, turn.y, turn.z));
    }
    return true;
}
