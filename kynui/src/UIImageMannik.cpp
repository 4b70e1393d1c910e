/*
 * Keeps a client-side copy of the local player's character and draws it into the texture of a UI
 * image. UpdateResources loads the first avatar, and until then UpdateImage gets no further than
 * registering its environment. After that ObjectsReady holds the picture back until the avatar
 * exists, matches the player's look and worn items, and has a node that was submitted for
 * rendering. Only then are the camera and animation options parsed and the picture rendered.
 * Avatar and items are known by object id alone, and all work on them goes through messages on the
 * interface table.
 */
#include "kynui/UIImageMannik.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PreloadAnimation.h"
#include "gamemessages/SetEyebrows.h"
#include "gamemessages/SetEyes.h"
#include "gamemessages/SetHairColor.h"
#include "gamemessages/SetHairStyle.h"
#include "gamemessages/SetHead.h"
#include "gamemessages/SetLegs.h"
#include "gamemessages/SetMouth.h"
#include "gamemessages/SetTorso.h"
#include "gamemessages/UnEquipItem.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderSetEnvironmentDataMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiPropertyState.h"
#include "platform/engine/NiZBufferProperty.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
constexpr float kRenderDelay = 0.5f;
constexpr float kDeletePriority = 1.0f;
constexpr int32_t kLocalObjectKind = 0;
constexpr int32_t kAvatarTemplate = 1;
constexpr int32_t kRegisterEnvironment = -1;
constexpr float kHeadHeight = 3.7f;
constexpr float kHeadDistance = 3.2f;
constexpr float kBodyHeight = 2.0f;
constexpr float kBodyDistance = 7.0f;

// The look keys compared between the player and the avatar, in their order.
constexpr const char16_t* kLookKeys[] = {u"head", u"haircolor",    u"hairstyle", u"legs",
                                         u"body", u"EyebrowStyle", u"EyesStyle", u"MouthStyle"};

// The wrapper comes in by reference because getters such as GetNode and GetConfigData leave their
// answer in wrapper.msg, which the caller reads afterwards.
template <typename Msg> bool SendTo(KYNInterfaceTable& table, KYNOBJID target, GameMsgWrapper<Msg>& wrapper)
{
    wrapper.targetID = target;
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// Sends one setter of the look to the avatar with the field the player's value goes into.
template <typename Msg>
void SendLook(KYNInterfaceTable& table, KYNOBJID avatar, int32_t value, int32_t Msg::*field)
{
    // Msg is deduced from the member pointer: passing &SetHead::iHead builds a SetHead message and
    // stores the value in its iHead.
    GameMsgWrapper<Msg> set(avatar);
    set.msg.*field = value;
    SendTo(table, avatar, set);
}

// The message is allocated and moved into the table because a posted message must outlive this
// call, unlike the stack messages sent elsewhere.
void PostDelete(KYNInterfaceTable& table, KYNOBJID object)
{
    auto remove = std::make_unique<DeleteObjectMsg>();
    remove->objectID = object;
    table.PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(remove), KYN_MSG_SITE);
}
} // namespace

UIImageMannik::UIImageMannik(KYNInterfaceTable& table, std::string text)
    : UIImage(kSize, kSize, std::move(text)), m_table(table)
{
}

UIImageMannik::~UIImageMannik()
{
    // Zero stands for no avatar, so there is nothing to delete.
    if (avatarId != 0)
    {
        PostDelete(m_table, avatarId);
    }
}

// Only raises flags, so several changes between two updates cost one comparison. What changed is
// not looked at: ObjectsReady compares the whole look and all worn items.
void UIImageMannik::OnAppearanceChanged(KYNOBJID, const std::string&)
{
    appearancePending = true;
    needsRender = true;
}

bool UIImageMannik::ObjectExists(KYNOBJID id) const
{
    KYNObjectExistsMsg exists;
    exists.objectID = id;
    // The result of the send is itself the answer. A zero id is turned down first, without sending
    // a message.
    return id != 0 && m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &exists, KYN_MSG_SITE);
}

KYNOBJID UIImageMannik::NewObjectId() const
{
    KYNGetNewObjectIDMsg id;
    id.kind = kLocalObjectKind;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &id, KYN_MSG_SITE);
    return id.newID;
}

void UIImageMannik::UpdateResources()
{
    if (!ObjectExists(avatarId))
    {
        LoadMannikResource();
    }
}

void UIImageMannik::Frame(float height, float distance)
{
    // The bounds apply at distance 1 from the camera, so the view is as wide and high as the
    // distance: at 7.0 and height 2.0 it spans heights -1.5 to 5.5, at 3.2 and 3.7 it spans 2.1 to
    // 5.3. Equal sides suit the square image.
    camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 0.1f, 100.0f, false));
    camera->SetTranslate(0.0f, height, distance);
    // The columns are the camera's view direction, up and right. It stands on the positive z side
    // and looks along negative z, back at the origin.
    camera->SetRotate(
        NiMatrix3(NiPoint3(0.0f, 0.0f, -1.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f)));
    // Translation and rotation set the local transform only; Update carries them into the world
    // transform used for drawing.
    camera->Update(0.0f);
}

void UIImageMannik::ParseCommand()
{
    for (const Option& option : SplitOptions(command))
    {
        if (option.key == "Cam")
        {
            // "Cam" without a value means the head. An unknown value leaves the camera where it
            // was.
            if (!option.hasValue || option.value == "Head")
                Frame(kHeadHeight, kHeadDistance);
            else if (option.value == "Body")
                Frame(kBodyHeight, kBodyDistance);
        }
        else if (option.key == "Anim")
        {
            // "Anim" without a value plays "idle".
            const std::u16string animation = StringToWString(option.hasValue ? option.value : "idle");
            GameMsgWrapper<PreloadAnimation> preload(avatarId);
            preload.msg.animationID = animation;
            SendTo(m_table, avatarId, preload);
            GameMsgWrapper<PlayAnimation> play(avatarId);
            play.msg.animationID = animation;
            play.msg.fPriority = 1.0f;
            play.msg.bPlayImmediate = true;
            SendTo(m_table, avatarId, play);
        }
        // Any option, known or not, restarts the delay. A command without options does not touch
        // it.
        renderDelay = kRenderDelay;
    }
    UIImage::ParseCommand();
    needsParse = false;
    needsRender = true;
}

int32_t UIImageMannik::RenderEnvironment() const
{
    // "ImageEnv" may name any 32-bit number: the sum is taken in 64 bits and only then brought into range.
    const int64_t sum = int64_t{environment} + kEnvironmentBase;
    // A plain cast would turn a sum of 2147483648 into -2147483648, an unrelated environment; the
    // clamp stops at 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void UIImageMannik::SendRender(int32_t renderEnvironment, bool withDepth)
{
    RenderSetEnvironmentDataMsg render;
    render.camera = camera;
    render.environment = renderEnvironment;
    render.width = width;
    render.height = height;
    render.target = texture;
    if (withDepth)
    {
        NiPropertyStatePtr properties = new NiPropertyState();
        // The property state takes a counted reference, so the raw pointer needs no delete here.
        auto* depth = new NiZBufferProperty();
        depth->SetZBufferTest(true);
        depth->SetZBufferWrite(true);
        properties->Set(depth);
        render.properties = properties;
    }
    m_table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &render, KYN_MSG_SITE);
}

void UIImageMannik::UpdateImage(float frameTime)
{
    // Sent once and ahead of the readiness check, so the environment is registered even while the
    // avatar is still loading.
    if (!registered)
    {
        SendRender(kRegisterEnvironment, false);
        registered = true;
    }
    if (!ObjectsReady())
    {
        return;
    }
    // Parsing waits for a ready avatar because the animation messages are sent to it. It also sets
    // needsRender and the delay tested below.
    if (needsParse)
    {
        ParseCommand();
    }
    // A dynamic image goes on to render on every update, a still one only after something has
    // asked for a new picture.
    if (!needsRender && !dynamic)
    {
        return;
    }
    // The update that uses up the delay still returns. With 0.5 and frames of 0.25, two updates
    // wait and the third renders.
    if (renderDelay > 0.0f)
    {
        renderDelay -= frameTime;
        return;
    }
    SendRender(RenderEnvironment(), true);
    needsRender = false;
}

// More than a test: each call may reload a lost avatar or carry out one step of matching it to the
// player, and it returns false after either.
bool UIImageMannik::ObjectsReady()
{
    if (avatarId == 0)
    {
        return false;
    }
    if (!ObjectExists(avatarId))
    {
        // The replacement has a new id. The old attachment entries were owned by the former
        // avatar, and the options must be parsed again because the new one has not been told its
        // animation.
        LoadMannikResource();
        attachments.clear();
        needsParse = true;
        return false;
    }
    KYNMsg5004 player;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
    sourceId = player.localCharacterID;
    if (appearancePending)
    {
        // Items are compared only once the look needs no more setters, and the flag falls only
        // after a pass that changes nothing. Typically pass one sends setters, pass two loads
        // items, pass three finds no difference, and the fourth call reaches the node check.
        bool changed = UpdateAppearance();
        if (!changed)
        {
            changed = UpdateAttachments();
        }
        appearancePending = changed;
        return false;
    }
    GameMsgWrapper<GetNode> node(avatarId);
    SendTo(m_table, avatarId, node);
    if (node.msg.rnode == nullptr)
    {
        return false;
    }
    // A missing record, or one of another type, casts to null and counts as not ready.
    const auto* record = NiDynamicCast<ShaderObjectData>(node.msg.rnode->GetRenderRecord());
    return record != nullptr && (record->m_ucFlags & ShaderObjectData::kSubmittedBefore) != 0;
}

void UIImageMannik::LoadMannikResource()
{
    avatarId = NewObjectId();
    ResMgrLoadObjectMsg load;
    load.objectID = avatarId;
    load.templateID = kAvatarTemplate;
    load.scale = 1.0f;
    load.uiObject = true;
    // A starting look that UpdateAppearance later replaces with the player's. HeadColor is not
    // among kLookKeys, so it keeps the value given here.
    for (const auto& [key, value] : {std::pair<const char16_t*, int32_t>{u"head", 0},
                                     {u"body", 0},
                                     {u"legs", 1},
                                     {u"hairstyle", 0},
                                     {u"haircolor", 0},
                                     {u"HeadColor", 0},
                                     {u"EyebrowStyle", 32},
                                     {u"EyesStyle", 8},
                                     {u"MouthStyle", 7}})
    {
        load.configData.SetInt32(key, value);
    }
    load.configData.SetFloat(u"renderLoadFadeTime", 0.0f);
    // Must be the same number that UpdateImage passes to SendRender. The cast keeps the bits of a
    // negative value.
    load.configData.SetUInt32(u"render_environment", static_cast<uint32_t>(RenderEnvironment()));
    m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}

void UIImageMannik::LoadAttachmentResource(int32_t templateID)
{
    const KYNOBJID id = NewObjectId();
    // Recorded at once, so the next UpdateAttachments pass counts the item as present and does not
    // load it again.
    attachments.push_back({templateID, id});
    ResMgrLoadObjectMsg load;
    load.objectID = id;
    load.templateID = templateID;
    load.uiObject = true;
    load.configData.SetUInt32(u"render_environment", static_cast<uint32_t>(RenderEnvironment()));
    load.configData.SetUInt64(u"owner", avatarId);
    load.configData.SetBool(u"equip", true);
    load.configData.SetBool(u"equipImmed", true);
    load.configData.SetInt32(u"objectWorldState", 1);
    load.configData.SetFloat(u"renderLoadFadeTime", 0.0f);
    m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}

// Returns true if a setter was sent, and also when an id is missing, so that the caller keeps the
// appearance pending and tries again.
bool UIImageMannik::UpdateAppearance()
{
    if (avatarId == 0 || sourceId == 0)
    {
        return true;
    }
    GameMsgWrapper<GetConfigData> mine(sourceId);
    SendTo(m_table, sourceId, mine);
    GameMsgWrapper<GetConfigData> avatars(avatarId);
    SendTo(m_table, avatarId, avatars);
    const KynNameValue& player = mine.msg.configData;
    bool sent = false;
    for (const char16_t* key : kLookKeys)
    {
        const std::u16string name = key;
        // A missing key counts as 0 on both sides. If the player has hairstyle 5 and the avatar
        // has none, 5 differs from 0 and SetHairStyle is sent; if neither has the key, nothing is.
        const int32_t value = player.HasKey(name) ? player.GetInt32(name) : 0;
        const int32_t current =
            avatars.msg.configData.HasKey(name) ? avatars.msg.configData.GetInt32(name) : 0;
        if (value == current)
        {
            continue;
        }
        sent = true;
        if (name == u"head")
            SendLook(m_table, avatarId, value, &SetHead::iHead);
        else if (name == u"haircolor")
            SendLook(m_table, avatarId, value, &SetHairColor::iHairColor);
        else if (name == u"hairstyle")
            SendLook(m_table, avatarId, value, &SetHairStyle::iHairStyle);
        else if (name == u"legs")
            SendLook(m_table, avatarId, value, &SetLegs::iLegs);
        else if (name == u"body")
        {
            // This setter carries two values, so SendLook does not fit: the "body" value is the
            // torso colour, and the decal goes along with it.
            GameMsgWrapper<SetTorso> torso(avatarId);
            torso.msg.iTorsoColor = value;
            torso.msg.iTorso = player.HasKey(u"ChestDecal") ? player.GetInt32(u"ChestDecal") : 0;
            SendTo(m_table, avatarId, torso);
        }
        else if (name == u"EyebrowStyle")
            SendLook(m_table, avatarId, value, &SetEyebrows::iEyebrowsStyle);
        else if (name == u"EyesStyle")
            SendLook(m_table, avatarId, value, &SetEyes::iEyesStyle);
        else
            SendLook(m_table, avatarId, value, &SetMouth::iMouthStyle);
    }
    return sent;
}

// Matches worn items to loaded ones by template, counting duplicates. If the player wears 10, 10
// and 20 and the avatar has 10 and 30, one 10 stays, 30 is removed, and the other 10 and 20 are
// loaded.
bool UIImageMannik::UpdateAttachments()
{
    if (sourceId == 0 || avatarId == 0)
    {
        return true;
    }
    GameMsgWrapper<GetEquippedItems> equipped(sourceId);
    SendTo(m_table, sourceId, equipped);
    std::vector<int32_t> templates;
    for (const auto& [location, item] : equipped.msg.equippedList)
    {
        GameMsgWrapper<GetZIM> zim(item.id);
        SendTo(m_table, item.id, zim);
        templates.push_back(zim.msg.objtemplate);
    }
    bool changed = false;
    for (auto it = attachments.begin(); it != attachments.end();)
    {
        const auto wanted = std::find(templates.begin(), templates.end(), it->templateID);
        if (wanted != templates.end())
        {
            // Each match uses up one entry, so what remains after the loop is exactly what must be
            // loaded.
            templates.erase(wanted);
            ++it;
            continue;
        }
        // Taken off the avatar by a direct send before its deletion is posted.
        GameMsgWrapper<UnEquipItem> unequip(it->objectID);
        unequip.msg.bImmediate = true;
        SendTo(m_table, it->objectID, unequip);
        PostDelete(m_table, it->objectID);
        it = attachments.erase(it);
        changed = true;
    }
    // Runs after the loop above because loading appends to attachments, which could invalidate
    // that loop's iterator.
    for (int32_t templateID : templates)
    {
        LoadAttachmentResource(templateID);
        changed = true;
    }
    return changed;
}
