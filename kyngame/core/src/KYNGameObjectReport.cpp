/*
 * Builds the object debugger's report on one game object, offers some of its fields as editing
 * controls, and answers whether a target lies in the object's view cone. A display request fills a
 * tree of values from the object's own fields, passes that tree on by message for additions, hands
 * it to the UI and then, if wanted, asks for the server's side. The view check runs apart from
 * this: positions, rotation and size are fetched by message, and the physics world does the
 * geometry.
 */
#include "kyngame/KYNGameObject.h"

#include "GameObjProfileScope.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/IsObjectInFOV.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RequestDisplayObjectInfo.h"
#include "gamemessages/RequestServerObjectInfo.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/QMControlManager.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynTextHelpers.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdio>
#include <vector>

namespace
{
// Report labels are narrow: each character keeps its low byte.
std::string LowBytes(const std::u16string& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t unit : text)
    {
        narrow.push_back(static_cast<char>(unit & 0xFF));
    }
    return narrow;
}
} // namespace

// Sorts an ID by its upper 32 bits alone. Below 0x04000000 it is Static, 0x04000000 to 0x04003FFF
// Local, 0x04004000 to 0x07FFFFFF Spawned, and from 0x08000000 up Global. The returned text is a
// literal, so the caller must not free it.
const char* KYNGameObject::ObjectIDKind(KYNOBJID objectID)
{
    const auto high = static_cast<uint32_t>(objectID >> 32);
    // The Local range lies inside the one tested for Spawned, so it is worked out first and
    // excluded there: 0x04003FFF is Local, 0x04004000 already Spawned.
    const bool local = (high & 0xFFFFC000u) == 0x04000000u;
    if ((high & 0xFC000000u) == 0x04000000u && !local)
    {
        return "Spawned";
    }
    if ((high & 0xF8000000u) != 0)
    {
        return "Global";
    }
    if (local)
    {
        return "Local";
    }
    return "Static";
}

// Fills "Object Details" under the given root and then sends the root round for more. Parent,
// children, groups, spawner and precondition are written only when the object has them, though a
// missing parent or precondition is also stated as false.
void KYNGameObject::FillObjectDetailsForObjectReport(GFxValue& root)
{
    root.SetPairList(true);
    GFxValue& details = root.GetOrCreateMember("Object Details");
    details.GetOrCreateMember("Name").SetStringW(mName.c_str());
    details.GetOrCreateMember("Template ID (ZIM)").SetNumber(mTemplateID);
    // IDs go out as text because a double holds whole numbers exactly only up to 2^53, while the
    // bits that tell the ID kinds apart reach far above that.
    details.GetOrCreateMember("Object ID").SetUInt64AsString(mObjectID);
    details.GetOrCreateMember("Type").SetStringW(mType.c_str());
    if (mParentID != 0)
    {
        details.GetOrCreateMember("Parent's Object ID").SetUInt64AsString(mParentID);
    }
    else
    {
        details.GetOrCreateMember("Has a parent object").SetBoolean(false);
    }
    if (!mChildren.empty())
    {
        GFxValue& children = details.GetOrCreateMember("Child Objects");
        for (KYNOBJID child : mChildren)
        {
            GameMsgWrapper<::GetName> name(child);
            SendToObject(child, name);
            std::string label = "Child ID";
            // A child whose name stays empty keeps the plain label. The cut takes the end of the
            // label first: a name of 125 characters leaves room for only two of the four in ",
            // ID".
            if (!name.msg.name.empty())
            {
                // Longer names are cut to fit the label's 128 characters.
                char buffer[128];
                std::snprintf(buffer, sizeof(buffer), "%s, ID", LowBytes(name.msg.name).c_str());
                label = buffer;
            }
            children.GetOrCreateMember(label.c_str()).SetUInt64AsString(child);
        }
    }
    details.GetOrCreateMember("Loads ONLY on client").SetBoolean(mLoadOnClientOnly);
    details.GetOrCreateMember("Is a human player").SetBoolean(mIsCharacter);
    details.GetOrCreateMember("Interaction Distance").SetNumber(mInteractionDistance);
    if (!mGroupNames.empty())
    {
        GFxValue& groups = details.GetOrCreateMember("Group Info");
        std::vector<std::u16string> names;
        TokenizeWString(names, mGroupNames, u";");
        for (const std::u16string& name : names)
        {
            groups.GetOrCreateMember(LowBytes(name).c_str()).SetString("");
        }
    }
    details.GetOrCreateMember("Object ID Type").SetString(ObjectIDKind(mObjectID));
    if (mConfigData.HasKey(u"spawnerid"))
    {
        const int64_t spawner = mConfigData.GetInt64(u"spawnerid");
        // A spawner ID of zero counts as no spawner, the same as a missing key.
        if (spawner != 0)
        {
            details.GetOrCreateMember("Spawner's Object ID")
                .SetUInt64AsString(static_cast<uint64_t>(spawner));
        }
    }
    details.GetOrCreateMember("Has precondition(s)").SetBoolean(!mPrecondition.empty());
    if (!mPrecondition.empty())
    {
        details.GetOrCreateMember("Precondition").SetStringW(mPrecondition.c_str());
    }
    GFxValue& config = details.GetOrCreateMember("Config Data");
    for (auto entry = mConfigData.GetConstIterator(); !entry.AtEnd(); entry.Next())
    {
        config.GetOrCreateMember(LowBytes(entry.GetKey()).c_str())
            .SetStringW(entry.GetValueText(false).c_str());
    }
    // Handlers get the root, not the "Object Details" member, so they can add sections beside it.
    // The object's own section is complete by then.
    GetObjectReportInfo report;
    report.info = &root;
    iSendMessage(report);
}

// Shows the local details at once, without waiting for the server, whose part is requested
// afterwards and only if the request does not skip it.
void KYNGameObject::msgRequestDisplayObjectInfo(const RequestDisplayObjectInfo& request)
{
    UISendMessage debugger;
    debugger.name.SetString("ToggleObjectDebugger");
    debugger.args.GetOrCreateMember("visible").SetBoolean(true);
    debugger.args.GetOrCreateMember("objectID").SetUInt64AsString(mObjectID);
    // The report is written straight into the message's arguments, so it has to be filled before
    // the message is sent.
    FillObjectDetailsForObjectReport(debugger.args.GetOrCreateMember("data"));
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &debugger, KYN_MSG_SITE);
    if (request.skipServerInfoRequest)
    {
        return;
    }
    // Sent as a question: the game-object interface writes the local character's ID into the
    // message, and zero means there is none.
    KYNMsg5004 localCharacter;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &localCharacter, KYN_MSG_SITE);
    // Without a local character there is nobody the server could answer.
    if (localCharacter.localCharacterID != 0)
    {
        RequestServerObjectInfo serverInfo;
        serverInfo.clientID = localCharacter.localCharacterID;
        iSendMessage(serverInfo);
    }
}

void KYNGameObject::msgQMControlsPull(const QMControlsPull& pull)
{
    QMControlManager* controls = pull.controls;
    // The group doubles as the mark that these controls are already there, so a later pull with
    // the same manager adds nothing twice.
    if (controls == nullptr || controls->HasControlGroup(u"Object"))
    {
        return;
    }
    controls->AddFloatControl(u"Object", u"interaction_distance", u"Interaction Distance", true, 0.0f, true,
                              1000.0f);
    controls->AddBoolControl(u"Object", u"loadOnClientOnly", u"Load on CLIENT Only");
    controls->AddStringControl(u"Object", u"CheckPrecondition", u"Precondition(s)", 128);
}

// Only ever sets the result to true. On every other way out it is left as it came, so the caller
// must start it at false.
void KYNGameObject::CheckObjectInFOV(IsObjectInFOV& request)
{
    GameObjProfileScope scope("KYNGameObject::CheckObjectInFOV");
    GameMsgWrapper<GetPosition> position(mObjectID);
    SendToObject(mObjectID, position);
    GameMsgWrapper<GetRotation> rotation(mObjectID);
    SendToObject(mObjectID, rotation);
    const NiQuaternion facing(rotation.msg.w, rotation.msg.x, rotation.msg.y, rotation.msg.z);
    // The object looks along its local +Z axis, which the rotation turns into a world direction.
    const NiPoint3 forward = facing.Rotate(NiPoint3(0.0f, 0.0f, 1.0f));
    // The request's radius is an angle in degrees, turned into radians here: 90 becomes about
    // 1.5708.
    const float angle = request.radius * 3.1415927f / 180.0f;

    PhysicsGetWorldMsg getWorld;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &getWorld, KYN_MSG_SITE);
    // The cast gives null both for no world and for a world of another type, and either way the
    // check ends without an answer.
    auto* world = dynamic_cast<PeGameWorld*>(getWorld.world);
    if (world == nullptr)
    {
        return;
    }
    std::set<KYNOBJID> nearby;
    // A target that the physics world does not report within the maximum range is dropped before
    // anything is asked of it.
    world->GetObjectsInArea(position.msg.pos, request.maxRange, nearby, 0, kGameQueryCollisionInfo);
    if (nearby.count(request.target) == 0)
    {
        return;
    }
    GameMsgWrapper<GetPosition> targetPosition(request.target);
    SendToObject(request.target, targetPosition);
    GameMsgWrapper<GetBoundingInfo> bounds(request.target);
    // Only the radius is needed, so that the cone test can treat the target as a body with size
    // and not as a point.
    bounds.msg.bGetRadius = true;
    bounds.msg.bGetHeight = false;
    bounds.msg.bGetCorners = false;
    SendToObject(request.target, bounds);
    float degrees = 0.0f;
    float spare = 0.0f;
    // Any return other than zero counts as seen. The last two arguments must be supplied, but
    // their values are not read afterwards.
    if (world->GetDistanceInViewCone(position.msg.pos, targetPosition.msg.pos, forward, 0.0f,
                                     bounds.msg.radius, angle, request.minRange, request.maxRange, true,
                                     degrees, spare) != 0.0f)
    {
        request.result = true;
    }
}
