// The developers' side of the base physics component: visual-debugger colours and labels, the object
// report's physics section and the world editor's "Load Physics" control.
#include "kyngame/components/physics/KYNBasePhysComponent.h"

#include "PhysicsComponentShapes.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5025.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/QMControlManager.h"
#include "kynphysics/PhysicsDebugTextMsg.h"
#include "kynphysics/PhysicsGetVisualDebugTextMsg.h"
#include "kynphysics/PhysicsIsCollisionEnabledMsg.h"
#include "kynphysics/PhysicsIsVisualDebuggerConnectedMsg.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPhysicsColorForDebug.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/ObjectReportWindowClosed.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RequestInfoForPhysDebugger.h"
#include "gamemessages/SetPhysicsColorForDebug.h"
#include "gamemessages/SetPhysicsTextAndStateForDebug.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynReportText.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiMatrix3.h"

#include <cstdint>

namespace
{
// The collision group of human players, against which the report says whether the object collides.
constexpr uint32_t kPlayerCollisionGroup = 10;
// A trigger of this template is not coloured as a trigger.
constexpr int32_t kUncolouredTriggerTemplate = 176;

// Plain aggregate in red, green, blue, alpha order. The brace lists in GetDesiredDebuggerColor
// rely on this field order: {255, 126, 0, 123} means red 255, green 126, blue 0, alpha 123.
struct Colour
{
    int32_t red, green, blue, alpha;
};

void SetVector(GFxValue& value, const NiPoint3& vector)
{
    value.GetOrCreateMember("X").SetNumber(vector.x);
    value.GetOrCreateMember("Y").SetNumber(vector.y);
    value.GetOrCreateMember("Z").SetNumber(vector.z);
}

// Used for velocities, where the speed matters beside the direction: a vector of (3, 0, 4) is
// listed with a Magnitude of 5.
void SetVectorWithMagnitude(GFxValue& value, const NiPoint3& vector)
{
    SetVector(value, vector);
    value.GetOrCreateMember("Magnitude").SetNumber(vector.Length());
}

// Returns string literals, so the pointer needs no freeing and stays valid. A value without a case
// gets the default text rather than null, so the result can go straight into SetString.
const char* MinimapTypeName(int32_t type)
{
    switch (type)
    {
    case KYNBasePhysComponent::MINIMAP_LOCAL_PLAYER:
        return "Local Player";
    case KYNBasePhysComponent::MINIMAP_MISSION_GIVER:
        return "Mission Giver";
    case KYNBasePhysComponent::MINIMAP_VENDOR:
        return "Vendor";
    case KYNBasePhysComponent::MINIMAP_TEAMMATE:
        return "Teammate";
    case KYNBasePhysComponent::MINIMAP_SHOOTING_GALLERY:
        return "Shooting Gallery";
    default:
        return "Invalid/Unknown Type";
    }
}
} // namespace

// Asks the game-object interface which components belong to the owner's template ID, rather than
// asking the object itself as OwnerAnswersComponentType does. Without an owner there is no
// template to look up and the answer is false.
bool KYNBasePhysComponent::TemplateHasComponentType(int32_t componentType) const
{
    if (GetOwner() == nullptr)
    {
        return false;
    }
    KYNMsg5025 components;
    components.templateID = GetOwner()->GetTemplateID();
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &components, KYN_MSG_SITE);
    return components.components.count(componentType) != 0;
}

// Sends the question to the owner itself, so that its components can answer, as the bouncer does
// in msgHasComponentType. If none answers, the result is the value the message was constructed
// with.
bool KYNBasePhysComponent::OwnerAnswersComponentType(int32_t componentType) const
{
    if (GetOwner() == nullptr)
    {
        return false;
    }
    HasComponentType has;
    has.iComponent = componentType;
    GetOwner()->iSendMessage(has);
    return has.bHasComponent;
}

// Picks the colour through a chain in which the first match wins, so the order of the tests is
// their priority. Returns false with the four outputs untouched when there is no owner, or when
// nothing matches and fallback is false. Some branches hand back the caller's alpha, so alpha must
// be initialised before the call.
bool KYNBasePhysComponent::GetDesiredDebuggerColor(int32_t& red, int32_t& green, int32_t& blue,
                                                   int32_t& alpha, bool fallback)
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return false;
    }
    // Writes through references to the caller's variables. The Colour argument is built before the
    // body runs, so a branch that passes alpha itself puts the same value back.
    const auto set = [&](Colour colour)
    {
        red = colour.red;
        green = colour.green;
        blue = colour.blue;
        alpha = colour.alpha;
    };
    // These two flags mostly steer the alpha. In the white branch the test groups as (!p3 || p40)
    // ? 175 : alpha, so the incoming alpha survives there when p3 is true and p40 is false. In the
    // two later branches that use p40, a true p40 gives 75 instead of the incoming alpha.
    const bool p3 = TemplateHasComponentType(3);
    const bool p40 = TemplateHasComponentType(40) || OwnerAnswersComponentType(40);
    const KynNameValue& configData = owner->GetConfigData();
    // The local player must be tested before the general character branch, which would otherwise
    // catch it and make it green instead of red.
    if (owner->IsCharacter() && owner->IsLocalPlayer())
    {
        set({255, 0, 0, 200});
    }
    else if (owner->IsCharacter())
    {
        set({0, 255, 0, 200});
    }
    else if (OwnerAnswersComponentType(73) || TemplateHasComponentType(16))
    {
        set({255, 255, 255, !p3 || p40 ? 175 : alpha});
    }
    else if (TemplateHasComponentType(26))
    {
        set({219, 189, 255, 175});
    }
    else if (TemplateHasComponentType(55) || TemplateHasComponentType(56))
    {
        set({255, 126, 0, 123});
    }
    else if (configData.HasKey(u"trigger_id") && owner->GetTemplateID() != kUncolouredTriggerTemplate)
    {
        set({0, 210, 255, p40 ? 75 : alpha});
    }
    else if (configData.HasKey(u"custom_script_client") || configData.HasKey(u"custom_script_server") ||
             TemplateHasComponentType(5))
    {
        set({255, 0, 255, p40 ? 75 : alpha});
    }
    else if (!fallback)
    {
        // Tells the caller that no rule applied, which lets ApplyDefaultDebuggerColor leave the
        // present colour alone.
        return false;
    }
    else if (p40)
    {
        set({255, 255, 0, 123});
    }
    else
    {
        set({172, 172, 172, 255});
    }
    return true;
}

// Stores the colour before any check, so that ProcessDebuggerText and the object report see it
// even while there is no collidable or no debugger connected. Sending it on is the optional second
// half.
void KYNBasePhysComponent::SetDesiredDebuggerColor(int32_t red, int32_t green, int32_t blue, int32_t alpha)
{
    mDebuggerColor[0] = red;
    mDebuggerColor[1] = green;
    mDebuggerColor[2] = blue;
    mDebuggerColor[3] = alpha;
    if (mCollidable == nullptr)
    {
        return;
    }
    // The query costs a message, so it is made after the null check on the collidable. Without a
    // connected debugger the new colour is kept in mDebuggerColor and nothing is sent.
    PhysicsIsVisualDebuggerConnectedMsg connected;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &connected, KYN_MSG_SITE);
    if (!connected.connected)
    {
        return;
    }
    PhysicsComponentShapes::SendDebugColor(Table(), mCollidable, red, green, blue, alpha);
}

// Passes false for fallback, so an object that matches no rule keeps the colour it already has
// instead of turning yellow or grey.
void KYNBasePhysComponent::ApplyDefaultDebuggerColor()
{
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    // Branches without an alpha of their own return this value: a trigger comes out as (0, 210,
    // 255, 255) when p40 is false and as (0, 210, 255, 75) when it is true.
    int32_t alpha = 255;
    if (GetDesiredDebuggerColor(red, green, blue, alpha, false))
    {
        SetDesiredDebuggerColor(red, green, blue, alpha);
    }
}

// Passes three gates before sending: the object's own flag, a connected debugger, and the
// debugger's text display being on. The local flag comes first because it needs no message, so
// objects with text switched off cost next to nothing.
void KYNBasePhysComponent::ProcessDebuggerText()
{
    if (!mDebuggerTextEnabled)
    {
        return;
    }
    PhysicsIsVisualDebuggerConnectedMsg connected;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &connected, KYN_MSG_SITE);
    if (!connected.connected)
    {
        return;
    }
    PhysicsGetVisualDebugTextMsg shown;
    // Set before sending so that an unanswered query counts as text display off.
    shown.enabled = false;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &shown, KYN_MSG_SITE);
    if (!shown.enabled)
    {
        return;
    }
    PhysicsDebugTextMsg text;
    text.red = mDebuggerColor[0];
    text.green = mDebuggerColor[1];
    text.blue = mDebuggerColor[2];
    text.alpha = mDebuggerColor[3];
    text.position = mPosition;
    // The condition groups as (label not empty || no owner). A custom label therefore wins, the
    // owner's name stands in for an empty one, and with neither the text is empty. The owner is
    // dereferenced only after it has been found non-null.
    text.text = !mDebuggerText.empty() || GetOwner() == nullptr ? mDebuggerText
                                                                : WStringToString(GetOwner()->GetName());
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &text, KYN_MSG_SITE);
}

// Dispatches on messageID and then casts, so each case must name the ID of exactly the type it
// casts to. Other messages are ignored.
void KYNBasePhysComponent::HandleDebuggerColorRequest(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GetPhysicsColorForDebug::kID:
    {
        auto& colour = static_cast<GetPhysicsColorForDebug&>(message);
        int32_t red = 0;
        int32_t green = 0;
        int32_t blue = 0;
        int32_t alpha = 0;
        // With fallback set to true the lookup fails only when there is no owner. In that case, or
        // when the defaults were not asked for, the current colour is returned instead.
        if (colour.requestDefaults && GetDesiredDebuggerColor(red, green, blue, alpha, true))
        {
            colour.red = red;
            colour.green = green;
            colour.blue = blue;
            colour.alpha = alpha;
        }
        else
        {
            GetDebuggerColor(colour.red, colour.green, colour.blue, colour.alpha);
        }
        break;
    }
    case SetPhysicsColorForDebug::kID:
    {
        const auto& colour = static_cast<SetPhysicsColorForDebug&>(message);
        SetDesiredDebuggerColor(colour.red, colour.green, colour.blue, colour.alpha);
        break;
    }
    case SetPhysicsTextAndStateForDebug::kID:
    {
        const auto& text = static_cast<SetPhysicsTextAndStateForDebug&>(message);
        mDebuggerTextEnabled = text.bEnableText;
        // An empty text leaves the old label in place, and switching text off does not clear it
        // either, so a later enable without text brings the same label back.
        if (text.bEnableText && !text.text.empty())
        {
            mDebuggerText = text.text;
        }
        break;
    }
    case RequestInfoForPhysDebugger::kID:
    case ObjectReportWindowClosed::kID:
    {
        // An information request is dropped when there is no collidable to colour. A closed report
        // window goes on regardless, because the stored colour still has to lose the highlight set
        // by msgGetObjectReportInfo.
        if (message.messageID == RequestInfoForPhysDebugger::kID && mCollidable == nullptr)
        {
            break;
        }
        int32_t red = 0;
        int32_t green = 0;
        int32_t blue = 0;
        int32_t alpha = 255;
        // The result can be ignored: without an owner the starting values remain, which is black
        // with alpha 255.
        GetDesiredDebuggerColor(red, green, blue, alpha, true);
        SetDesiredDebuggerColor(red, green, blue, alpha);
        break;
    }
    default:
        break;
    }
}

// Fills a nested tree under info and then recolours the object as a highlight. The phantom flag
// changes the section's title, adds a note on player collisions and leaves out the velocities. A
// null info still returns true, with nothing written and no recolouring.
bool KYNBasePhysComponent::msgGetObjectReportInfo(GameMessageBase& message, bool phantom)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember(phantom ? "Base Physics (Phantom)" : "Base Physics");
    report.GetOrCreateMember("PhysicsComponent DB Table Template ID").SetNumber(GetComponentID());
    const TMapTableColumns* row = GameDataRow(&Table(), u"PhysicsComponent", GetComponentID());
    // A component ID without a table row loses the asset and collision entries, while the rest of
    // the report is still written.
    if (row != nullptr)
    {
        std::u16string asset;
        GetDBValueWString(row, u"PhysicsComponent", u"physics_asset", asset);
        if (!asset.empty())
        {
            report.GetOrCreateMember("Physics asset name").SetStringW(asset.c_str());
        }
        else
        {
            report.GetOrCreateMember("Does NOT use an .hkx file").SetString("");
        }
        int32_t group = 0;
        GetDBValueInt32(row, u"PhysicsComponent", u"collisionGroup", group);
        GFxValue& groupInfo = report.GetOrCreateMember("Collision Group Info");
        groupInfo.GetOrCreateMember("Group ID").SetNumber(group);
        groupInfo.GetOrCreateMember("Name").SetString(GetCollisionGroupName(static_cast<uint32_t>(group)));
        // The collision question is asked only if physics is to be created. Since enabled starts
        // as false, an unanswered query is shown as not colliding.
        if (mCreatePhysics)
        {
            PhysicsIsCollisionEnabledMsg collides;
            collides.infoA = static_cast<uint32_t>(group);
            collides.infoB = kPlayerCollisionGroup;
            collides.enabled = false;
            Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &collides, KYN_MSG_SITE);
            report.GetOrCreateMember("Can Collide with Human Players").SetBoolean(collides.enabled);
            if (phantom && collides.enabled)
            {
                report
                    .GetOrCreateMember(
                        "Object's phantom physics will receive collision messages from a player, "
                        "but not block their movement.")
                    .SetString("");
            }
        }
    }
    report.GetOrCreateMember("Physics disabled by config data").SetBoolean(!mCreatePhysics);
    SetVector(report.GetOrCreateMember("Position"), mPosition);
    GFxValue& quaternion = report.GetOrCreateMember("Rotation (Quaternion)");
    quaternion.GetOrCreateMember("W").SetNumber(mRotation.m_fW);
    quaternion.GetOrCreateMember("X").SetNumber(mRotation.m_fX);
    quaternion.GetOrCreateMember("Y").SetNumber(mRotation.m_fY);
    quaternion.GetOrCreateMember("Z").SetNumber(mRotation.m_fZ);
    // The Euler angles come from the quaternion by way of a matrix and are written just as
    // ToEulerAnglesXYZ returns them, with no conversion of units here.
    NiMatrix3 matrix;
    mRotation.ToRotation(matrix);
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    matrix.ToEulerAnglesXYZ(pitch, yaw, roll);
    GFxValue& euler = report.GetOrCreateMember("Rotation (Euler Angles)");
    euler.GetOrCreateMember("X (Pitch)").SetNumber(pitch);
    euler.GetOrCreateMember("Y (Yaw)  ").SetNumber(yaw);
    euler.GetOrCreateMember("Z (Roll) ").SetNumber(roll);
    NiPoint3 forward;
    NiPoint3 up;
    NiPoint3 left;
    // Three axes are extracted, with Z as forward, Y as up and X as left. The opposite directions
    // are their negations, so right is minus X.
    QuatGetZAxis(forward, mRotation);
    QuatGetYAxis(up, mRotation);
    QuatGetXAxis(left, mRotation);
    GFxValue& heading = report.GetOrCreateMember("Heading Info");
    SetVector(heading.GetOrCreateMember("Forward"), forward);
    SetVector(heading.GetOrCreateMember("Backward"), -forward);
    SetVector(heading.GetOrCreateMember("Up"), up);
    SetVector(heading.GetOrCreateMember("Down"), -up);
    SetVector(heading.GetOrCreateMember("Right"), -left);
    SetVector(heading.GetOrCreateMember("Left"), left);
    if (!phantom)
    {
        SetVectorWithMagnitude(report.GetOrCreateMember("Linear Velocity"), mLinearVelocity);
        SetVectorWithMagnitude(report.GetOrCreateMember("Angular Velocity"), mAngularVelocity);
    }
    report.GetOrCreateMember("Is Supported").SetBoolean(mSupported);
    report.GetOrCreateMember("In Local Space").SetBoolean(mInLocalSpace);
    if (mInLocalSpace)
    {
        GFxValue& local = report.GetOrCreateMember("Local Space Info");
        // The object ID is written as text because a double holds whole numbers exactly only up to
        // 2^53, which a 64-bit ID can exceed.
        local.GetOrCreateMember("Attached local space object ID")
            .SetInt64AsString(static_cast<int64_t>(mLocalSpaceObjectID));
        SetVector(local.GetOrCreateMember("Local Space Position"), mLocalPosition);
        SetVectorWithMagnitude(local.GetOrCreateMember("Local Space Linear Velocity"), mLocalLinearVelocity);
    }
    if (mSendsMinimapPositionUpdates || mSendsMinimapRotationUpdates)
    {
        GFxValue& updates = report.GetOrCreateMember("UI Updates");
        updates.GetOrCreateMember("Sends Minimap Position Updates").SetBoolean(mSendsMinimapPositionUpdates);
        updates.GetOrCreateMember("Sends Minimap Rotation Updates").SetBoolean(mSendsMinimapRotationUpdates);
        updates.GetOrCreateMember("Minimap Object Type").SetString(MinimapTypeName(mMinimapObjectType));
    }
    // Highlights the object while its report is open. A non-zero alpha is kept, so 123 stays 123,
    // while 0 becomes 200 to make the highlight visible. ObjectReportWindowClosed later replaces
    // this with a freshly computed colour.
    SetDesiredDebuggerColor(222, 0, 255, mDebuggerColor[3] != 0 ? mDebuggerColor[3] : 200);
    return true;
}

// A push may carry just some of the attributes, so a missing key leaves mCreatePhysics as it was.
// The same message then goes to physQMAttributesPush for its share.
bool KYNBasePhysComponent::msgQMAttributesPush(GameMessageBase& message)
{
    const KynNameValue& attributes = static_cast<QMAttributesPush&>(message).attributes;
    if (attributes.HasKey(u"create_physics"))
    {
        mCreatePhysics = attributes.GetBool(u"create_physics");
    }
    physQMAttributesPush(message);
    return true;
}

bool KYNBasePhysComponent::msgQMAttributesPull(GameMessageBase& message)
{
    static_cast<QMAttributesPull&>(message).attributes.SetBool(u"create_physics", mCreatePhysics);
    physQMAttributesPull(message);
    return true;
}

bool KYNBasePhysComponent::msgQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    // The check on the group keeps the control from being added again when a Physics group already
    // exists.
    if (controls != nullptr && !controls->HasControlGroup(u"Physics"))
    {
        controls->AddBoolControl(u"Physics", u"create_physics", u"Load Physics");
    }
    physQMControlsPull(message);
    return true;
}
