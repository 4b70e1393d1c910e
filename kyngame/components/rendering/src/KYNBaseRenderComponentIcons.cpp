/*
 * Spawns icon objects above a game object and reports them to the minimap. LoadIconMap reads which
 * icon belongs to which state, and ProcessLoadIcon turns a request into an icon description,
 * retires the icon in the same slot and asks the resource manager for a new object. mIconRecords
 * holds the present icon of each slot, keyed by the request's iconMode, and mCurrentIconKey names
 * the slot filled last. UpdateIconState sends the request for that slot again at intervals.
 */
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIMsg14123.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetPickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/SetObjectScale.h"
#include "kynutil/KynLogger.h"

namespace
{
// The pick list an icon takes when its owner is in none.
constexpr int32_t kIconFallbackPickType = 2;

// Both ends count: 200 and 299 are in, 300 is out. ProcessLoadIcon refuses these states on the
// object that is currently controlled; other objects can show them.
bool IsOwnObjectOnlyState(int32_t state)
{
    return state >= 200 && state <= 299;
}
} // namespace

// Fills mIconMap from the mapIcon rows of the owner's template. A bad row is logged and skipped,
// and the rest still load. State 0 cannot be mapped because ProcessLoadIcon takes it to mean no
// icon.
void KYNBaseRenderComponent::LoadIconMap()
{
    KYNGameObject* owner = GetOwner();
    // The key -1 would ask for every template's rows.
    if (owner == nullptr || owner->GetTemplateID() == -1)
    {
        return;
    }
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = u"mapIcon";
    rows.msg.keyname = u"ZIM";
    rows.msg.key = owner->GetTemplateID();
    SendToGameObjects(mTable, rows);
    for (const auto& [key, row] : rows.msg.objects)
    {
        int32_t state = 0;
        GetDBValueInt32(row.get(), u"mapIcon", u"iconState", state);
        if (state == 0)
        {
            GetKynLogger().LogF(
                3, u"'iconState' %i, in mapIcon table can never be set to zero, for %s, Parent ZIM: %i",
                state, owner->GetName().c_str(), owner->GetTemplateID());
            continue;
        }
        int32_t iconID = 0;
        GetDBValueInt32(row.get(), u"mapIcon", u"iconID", iconID);
        if (iconID == 0)
        {
            GetKynLogger().LogF(
                3,
                u"'iconID' in mapIcon table can never be set to zero, for %s, Parent ZIM: %i, "
                u"'iconState': %i",
                owner->GetName().c_str(), owner->GetTemplateID(), state);
            continue;
        }
        // emplace keeps the first row for a state and drops later ones. For the same reason a
        // second call of this method would not refresh entries already in the map.
        if (!mIconMap.emplace(state, iconID).second)
        {
            GetKynLogger().LogF(3,
                                u"%s, Parent ZIM: %i, cannot have two entries in the mapIcon table with "
                                u"'iconState': %i",
                                owner->GetName().c_str(), owner->GetTemplateID(), state);
            continue;
        }
        // This state is shown at once, and only after the emplace, because ProcessLoadIcon looks
        // the state up in mIconMap.
        if (state == kStateMapIcon)
        {
            // ProcessLoadIcon rejects slot -1, so an object that has had no icon yet starts with
            // slot 0.
            if (mCurrentIconKey == -1)
            {
                mCurrentIconKey = 0;
            }
            IconRequest request;
            request.iconMode = mCurrentIconKey;
            request.iconState = kStateMapIcon;
            ProcessLoadIcon(request);
            if (!mUpdatable)
            {
                // Kept apart from mUpdatable so that ProcessLoadIcon can take it back on state 0
                // without affecting an object that updates for other reasons.
                mUpdatableForIconOnly = true;
            }
        }
    }
}

// Asks for the whole NpcIcons table and walks it to the first row with this ID. The valid mark is
// set only after colour, offset, template and scale have passed, so a record returned early may be
// partly filled and callers must test valid first.
NpcIconRecord KYNBaseRenderComponent::LoadIconFromIconID(int32_t iconID) const
{
    NpcIconRecord icon;
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = u"NpcIcons";
    SendToGameObjects(mTable, rows);
    for (const auto& [key, row] : rows.msg.objects)
    {
        int32_t id = 0;
        GetDBValueInt32(row.get(), u"NpcIcons", u"id", id);
        if (id == 0)
        {
            GetKynLogger().LogF(3, u"No icon was found for the given IconID: %i", iconID);
            continue;
        }
        if (id != iconID)
        {
            continue;
        }
        GetDBValueInt32(row.get(), u"NpcIcons", u"color", icon.color);
        if (icon.color == 0)
        {
            GetKynLogger().LogF(3, u"'color' info: %i, for Icon ID: %i in NpcIcon table, is invalid.",
                                icon.color, iconID);
            return icon;
        }
        icon.offset = 0.0f;
        GetDBValueFloat(row.get(), u"NpcIcons", u"offset", icon.offset);
        if (icon.offset < 0.0f)
        {
            GetKynLogger().LogF(
                3, u"'offset' info for Icon ID: %i in NpcIcon table, must be greater than zero.", iconID);
            return icon;
        }
        GetDBValueInt32(row.get(), u"NpcIcons", u"ZIM", icon.ZIM);
        if (icon.ZIM == -1)
        {
            GetKynLogger().LogF(
                3, u"'ZIM' info %i, for Icon ID: %i in NpcIcon table, must be greater than zero.", icon.ZIM,
                iconID);
            return icon;
        }
        GetDBValueBool(row.get(), u"NpcIcons", u"isClickable", icon.isClickable);
        GetDBValueBool(row.get(), u"NpcIcons", u"rotateToFace", icon.rotateToFace);
        GetDBValueFloat(row.get(), u"NpcIcons", u"scale", icon.scale);
        if (icon.scale < 0.05f)
        {
            GetKynLogger().LogF(
                3, u"'scale' info, for Icon ID: %i in NpcIcon table, must be greater than 0.05.", iconID);
            return icon;
        }
        icon.valid = 1;
        return icon;
    }
    return icon;
}

// Describes an icon without the database. Template -1 returns a record not marked valid; otherwise
// color is 1, since the table reader treats 0 as invalid.
NpcIconRecord KYNBaseRenderComponent::MakeIconInfo(ZIM iconTemplate, bool isClickable, bool rotateToFace,
                                                   bool alwaysRotates, float offset, float scale)
{
    NpcIconRecord icon;
    if (iconTemplate == -1)
    {
        return icon;
    }
    icon.scale = scale;
    icon.offset = offset;
    icon.color = 1;
    icon.isClickable = isClickable;
    icon.rotateToFace = rotateToFace;
    icon.flag1 = alwaysRotates;
    icon.ZIM = iconTemplate;
    icon.valid = 1;
    return icon;
}

// Takes the ID and not the slot because callers erase the record first. The target is the same
// small scale at which ProcessLoadIcon spawns new icons.
void KYNBaseRenderComponent::ShrinkIcon(KYNOBJID iconID)
{
    ScaleIcon(iconID, kIconShrunkScale, kIconShrinkTime);
}

// Needs a non-null owner, which ProcessLoadIcon has checked. State 0 with template -1 reports that
// the icon is gone.
void KYNBaseRenderComponent::SendMinimapIcon(int32_t iconState, ZIM iconTemplate)
{
    UIMsg14123 minimap;
    minimap.objectID = GetOwner()->GetObjectID();
    minimap.iconChanged = true;
    minimap.iconState = iconState;
    minimap.type = mMinimapObjectType;
    minimap.templateID = iconTemplate;
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &minimap, KYN_MSG_SITE);
}

// Returns the ID of the icon object it requested, or 0 if it requested none. A 0 is not always a
// failure: it also comes back when an icon is switched off or the same one is already showing.
KYNOBJID KYNBaseRenderComponent::ProcessLoadIcon(const IconRequest& request)
{
    KYNGameObject* owner = GetOwner();
    if (mIconsSwitchedOff || owner == nullptr)
    {
        return 0;
    }
    if (request.iconMode == -1)
    {
        GetKynLogger().LogF(3, u"Invalid icon mode, %i", request.iconMode);
        return 0;
    }
    const int32_t key = request.iconMode;
    IconRecord record;
    record.iconKey = key;
    if (const auto found = mIconRecords.find(key); found != mIconRecords.end())
    {
        // A copy, so its object ID can still be used after the entry is erased from mIconRecords.
        record = found->second;
    }
    mIconCheckTimer = 0.0f;
    int32_t state = request.iconState;
    if (IsOwnObjectOnlyState(state))
    {
        KYNMsg5006 controlled;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
        if (controlled.controlledID == owner->GetObjectID())
        {
            return 0;
        }
    }
    if (request.iconOff && record.objectID == 0)
    {
        // Switching off an icon that is not there is handled as state 0, which still resets the
        // update flag and clears the minimap.
        state = 0;
    }
    if (record.objectID != 0 && record.iconState == state)
    {
        if (request.iconOff)
        {
            mIconRecords.erase(key);
            ShrinkIcon(record.objectID);
            return 0;
        }
        // The same icon again: made anew only once after the object came back into scope.
        if (!mInScope)
        {
            return 0;
        }
    }
    // Uses up the one renewal allowed after coming into scope; the next request for the same state
    // returns above.
    mInScope = false;
    record.iconState = state;

    NpcIconRecord icon;
    const auto defaultIcon = [&request]
    {
        if (request.overrideTemplate == -1)
        {
            return MakeIconInfo(kDefaultIconTemplate, true, true, false, 5.0f, 1.0f);
        }
        return MakeIconInfo(request.overrideTemplate, request.overrideIsClickable,
                            request.overrideRotatesToFace, request.overrideAlwaysRotates,
                            request.overrideVerticalOffset, request.overrideScale);
    };
    if (state == kStateOverride)
    {
        icon = MakeIconInfo(request.overrideTemplate, request.overrideIsClickable,
                            request.overrideRotatesToFace, request.overrideAlwaysRotates,
                            request.overrideVerticalOffset, request.overrideScale);
    }
    else if (state != 0 && !mIconMap.empty())
    {
        // A mapped row wins even for kStateDefaultIcon, and the built-in icon steps in only
        // without one. Other unmapped states leave icon invalid, so the old icon goes and no new
        // one comes.
        if (const auto mapped = mIconMap.find(state); mapped != mIconMap.end())
        {
            icon = LoadIconFromIconID(mapped->second);
            if (!mUpdatable)
            {
                mUpdatableForIconOnly = true;
            }
        }
        else if (state == kStateDefaultIcon)
        {
            icon = defaultIcon();
        }
        else
        {
            GetKynLogger().LogF(3, u"Icon for %s, whose ZIM is: %i, with iconState %i did not load properly.",
                                owner->GetName().c_str(), owner->GetTemplateID(), state);
        }
    }
    else if (state == kStateDefaultIcon)
    {
        icon = defaultIcon();
    }

    if (state == 0)
    {
        if (mUpdatableForIconOnly && !mUpdatable)
        {
            mUpdatableForIconOnly = false;
        }
        if (mMinimapRegistration)
        {
            SendMinimapIcon(0, -1);
        }
    }
    // Done before the validity test, so a request that yields no icon still retires the old one
    // and leaves the slot empty.
    if (record.objectID != 0)
    {
        mIconRecords.erase(key);
        ShrinkIcon(record.objectID);
        record.objectID = 0;
    }
    if (icon.valid == 0)
    {
        return 0;
    }

    ::GetPickType pick;
    owner->iSendMessage(pick);
    const int32_t pickType = pick.ePickType == -1 ? kIconFallbackPickType : pick.ePickType;
    GetPosition position;
    owner->iSendMessage(position);
    GetRotation rotation;
    owner->iSendMessage(rotation);
    KYNGetNewObjectIDMsg newID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    record.objectID = newID.newID;
    record.scale = icon.scale;
    record.iconKey = key;
    // Stored before the load message goes out, so the record can already be found while the load
    // is being handled.
    mIconRecords[key] = record;

    ResMgrLoadObjectMsg load;
    load.objectID = record.objectID;
    load.spawnerID = owner->GetObjectID();
    load.templateID = icon.ZIM;
    // The offset raises the icon along y: an owner at height 10 with offset 5 gets it at 15.
    load.position = position.pos + NiPoint3(0.0f, icon.offset, 0.0f);
    load.rotation[0] = rotation.x;
    load.rotation[1] = rotation.y;
    load.rotation[2] = rotation.z;
    load.rotation[3] = rotation.w;
    // The icon starts small; its full size is kept only in record.scale.
    load.scale = kIconShrunkScale;
    load.color = icon.color;
    load.overheadIcon = true;
    load.configData.SetBool(u"isClickable", icon.isClickable);
    load.configData.SetBool(u"rotateToFace", icon.rotateToFace);
    load.configData.SetInt32(u"PickType", pickType);
    load.configData.SetFloat(u"offset", icon.offset);
    load.configData.SetFloat(u"offset_secondary", 0.0f);
    load.configData.SetBool(u"alwaysRotates", icon.flag1);
    load.configData.SetBool(u"forceClickable", request.overrideForceAlwaysClickable);
    load.configData.SetBool(u"create_physics", false);
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);

    if (key == 0 && mMinimapRegistration)
    {
        SendMinimapIcon(state, icon.ZIM);
    }
    mCurrentIconKey = key;
    return record.objectID;
}

// Repeats the current request at each interval. With an unchanged state ProcessLoadIcon usually
// returns early, but after the object has come back into scope this is what renews the icon. A
// slot without a record is sent as state 0.
void KYNBaseRenderComponent::UpdateIconState(float frameTime)
{
    if (mCurrentIconKey == -1 || mIconMap.empty())
    {
        return;
    }
    const auto record = mIconRecords.find(mCurrentIconKey);
    if (record != mIconRecords.end() && record->second.iconState == 0)
    {
        return;
    }
    mIconCheckTimer += frameTime;
    if (mIconCheckTimer < kIconCheckInterval)
    {
        return;
    }
    // ProcessLoadIcon sets the timer to zero as well, so the remainder carries over only when it
    // returns before that point, for instance with icons switched off.
    mIconCheckTimer -= kIconCheckInterval;
    IconRequest again;
    again.iconMode = mCurrentIconKey;
    again.iconState = record != mIconRecords.end() ? record->second.iconState : 0;
    ProcessLoadIcon(again);
}
