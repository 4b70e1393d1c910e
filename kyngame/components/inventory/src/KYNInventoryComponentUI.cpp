/*
 * Builds the GFxValue objects through which the user interface sees the inventory, and keeps the
 * filters, groups and notices that decide what it shows. GetItemDetails is the common source: it
 * writes the members shared by all items, then picks a FillinDetails helper by template id. Single
 * items go out through UpdateItemInUI and whole bags through UpdateItemsInUI, while the movie can
 * also pull data through the registered services. A filter works in two steps: a message handler
 * changes mFilters or mGroups, then RefreshFilteredView rebuilds the view that FillItemsArray
 * reads.
 */
#include "kyngame/components/inventory/KYNInventoryComponent.h"

#include "InventoryData.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/inventory/LootSourceName.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "client/KYNTranslator.h"
#include "gamemessages/BlueprintMetadata.h"
#include "gamemessages/DisplayTooltip.h"
#include "gamemessages/GetBlueprintMetadata.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetInventoryFilter.h"
#include "gamemessages/GetInventoryGroups.h"
#include "gamemessages/GetNameForPetByDBID.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/GetZimForPetByDBID.h"
#include "gamemessages/InventoryRefreshItemDetails.h"
#include "gamemessages/ModerationNotifyClient.h"
#include "gamemessages/NotifyClientB3ModelReady.h"
#include "gamemessages/RefreshRenderAsset.h"
#include "gamemessages/ReportItemInfo.h"
#include "gamemessages/SetBlueprintModerationStatus.h"
#include "gamemessages/SetBlueprintOptimizedFlag.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/SetInventoryFilter.h"
#include "gamemessages/UpdateInventoryGroup.h"
#include "gamemessages/UpdateInventoryGroupContents.h"
#include "gamemessages/UseItemRequirementsResponse.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/KYNItemSetsDataCache.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5022.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UIChatLine.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIUnregisterServiceHandler.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTimeText.h"
#include "platform/engine/NiPoint3.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Has to stay plain ASCII: its users widen it character by character, which gives the right UTF-16
// text for ASCII only.
constexpr const char* kUnknownIcon = "../../textures/ui/inventory/unknown.dds";
constexpr const char* kItemsService = "GetInventoryItems";
constexpr const char* kHasZIMService = "HasZIMInInventory";
constexpr const char* kDetailsService = "GetItemDetails";
// Locale texts written as formats are filled up to this many characters.
constexpr size_t kReportLineLength = 512;

std::u16string Translated(const char16_t* key)
{
    return GetKYNTranslator().Translate(key);
}

std::string WideToNarrow(const std::u16string& text)
{
    return WStringToString(text);
}

// The template's icon, or the unknown item's.
std::u16string IconOf(KYNInterfaceTable& table, ZIM templateID)
{
    std::u16string icon;
    const InventoryData::Row row = InventoryData::ComponentRow(table, templateID, u"RenderComponent");
    if (!GetDBValueWString(row.get(), u"RenderComponent", u"icon_asset", icon))
    {
        // The iterator-pair constructor widens each char to char16_t, as a u16string cannot be
        // built directly from a narrow literal.
        icon = std::u16string(kUnknownIcon, kUnknownIcon + std::char_traits<char>::length(kUnknownIcon));
    }
    return icon;
}

// Sends a game message to one object through the interface table. Callers read the answer from the
// fields of their own message afterwards, so the message has to stay alive and must not be a
// temporary.
bool SendToObject(KYNInterfaceTable& table, KYNOBJID target, GameMessageBase& message)
{
    BorrowedMessageWrapper wrapper(target, message);
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// Pet queries are addressed to the local character, with the pet's id as a field, and not to the
// pet item itself.
KYNOBJID LocalCharacter(KYNInterfaceTable& table)
{
    KYNMsg5004 local;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

std::u16string TemplateDisplayName(KYNInterfaceTable& table, ZIM templateID)
{
    std::u16string name;
    KYNGameObject::GetDisplayName(GameDataRow(&table, u"Objects", templateID), templateID, name);
    return name;
}

// One skill's members, adding its three bonuses to the sums.
void BuildSkillData(KYNInterfaceTable& table, int32_t skillID, GFxValue& element, int32_t sums[3])
{
    KYNMsg5001 query;
    query.tableName = u"SkillBehavior";
    query.keyColumn = u"skillID";
    query.key = skillID;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    const TMapTableColumns* row = query.row;
    // A skill without a row leaves the element without members and the sums unchanged. The caller
    // has already created the array element, so the indexes of later skills do not shift.
    if (row == nullptr)
    {
        return;
    }
    int32_t castType = 0, imBonus = 0, lifeBonus = 0, armorBonus = 0, imHeal = 0, lifeHeal = 0, armorHeal = 0,
            damage = 0, icon = -1;
    std::u16string description;
    GetDBValueInt32(row, u"SkillBehavior", u"castTypeDesc", castType);
    GetDBValueInt32(row, u"SkillBehavior", u"imBonusUI", imBonus);
    GetDBValueInt32(row, u"SkillBehavior", u"lifeBonusUI", lifeBonus);
    GetDBValueInt32(row, u"SkillBehavior", u"armorBonusUI", armorBonus);
    GetDBValueInt32(row, u"SkillBehavior", u"imHealUI", imHeal);
    GetDBValueInt32(row, u"SkillBehavior", u"lifeHealUI", lifeHeal);
    GetDBValueInt32(row, u"SkillBehavior", u"armorHealUI", armorHeal);
    GetDBValueInt32(row, u"SkillBehavior", u"damageUI", damage);
    GetDBValueWString(row, u"SkillBehavior", u"descriptionUI", description);
    GetDBValueInt32(row, u"SkillBehavior", u"skillIcon", icon);
    // An icon of -1 means that the skill has none. The "icon" member is then not written at all,
    // nor is it when the Icons table yields no path.
    if (icon != -1)
    {
        KYNMsg5001 iconRow;
        iconRow.tableName = u"Icons";
        iconRow.keyColumn = u"IconID";
        iconRow.key = icon;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &iconRow, KYN_MSG_SITE);
        std::u16string path;
        if (GetDBValueWString(iconRow.row, u"Icons", u"IconPath", path))
        {
            element.GetOrCreateMember("icon").SetStringW(path.c_str());
        }
    }
    // The order is life, imagination, armor, which differs from the order of reading above;
    // FillinDetailsSkills takes the sums out by these indexes. The single bonuses are not written
    // to the element, only their totals reach the item.
    sums[0] += lifeBonus;
    sums[1] += imBonus;
    sums[2] += armorBonus;
    element.GetOrCreateMember("castType").SetNumber(castType);
    element.GetOrCreateMember("imaginationHeal").SetNumber(imHeal);
    element.GetOrCreateMember("lifeHeal").SetNumber(lifeHeal);
    element.GetOrCreateMember("armorHeal").SetNumber(armorHeal);
    element.GetOrCreateMember("damage").SetNumber(damage);
    element.GetOrCreateMember("description").SetStringW(description.c_str());
}

// Writes the item's own skills under "skills" with their bonuses added up, then each item set it
// belongs to under "skillsets". Two skills with life bonuses 1 and 2 give the item a lifeBonus of
// 3.
void FillinDetailsSkills(KYNInterfaceTable& table, ZIM templateID, GFxValue& object)
{
    GameMsgWrapper<GetDataCacheObjects> skills(0);
    skills.msg.type = u"ObjectSkills";
    skills.msg.keyname = u"objectTemplate";
    skills.msg.key = templateID;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &skills, KYN_MSG_SITE);
    int32_t sums[3] = {0, 0, 0};
    uint32_t index = 0;
    for (const auto& row : skills.msg.objects)
    {
        int32_t skillID = -1;
        GetDBValueInt32(row.second.get(), u"ObjectSkills", u"skillID", skillID);
        // "skills" is created inside the loop, so an item with no skill rows has no such member,
        // while the three bonus totals are written in either case as 0.
        BuildSkillData(table, skillID, object.GetOrCreateMember("skills").GetOrCreateElement(index++), sums);
    }
    object.GetOrCreateMember("lifeBonus").SetNumber(sums[0]);
    object.GetOrCreateMember("imagiBonus").SetNumber(sums[1]);
    object.GetOrCreateMember("armorBonus").SetNumber(sums[2]);
    KYNItemSetsDataCache& sets = KYNItemSetsDataCache::Get();
    uint32_t k = 0;
    for (int32_t setID : sets.GetSetsForItem(templateID))
    {
        const KYNItemSet& set = sets.GetItemSet(setID);
        GFxValue& entry = object.GetOrCreateMember("skillsets").GetOrCreateElement(k++);
        for (uint32_t j = 0; j < set.skills.size(); ++j)
        {
            GFxValue& group = entry.GetOrCreateMember("bonusskills").GetOrCreateElement(j);
            // Makes the element an object even when the group holds no skills, so that element j
            // of "bonusskills" keeps matching set.skills[j].
            group.SetObject();
            for (uint32_t i = 0; i < set.skills[j].size(); ++i)
            {
                // The bonuses of a set's skills are thrown away here. Passing the outer sums would
                // count them into the item's own life, imagination and armor totals.
                int32_t unused[3] = {0, 0, 0};
                BuildSkillData(table, set.skills[j][i].skillID,
                               group.GetOrCreateMember("skills").GetOrCreateElement(i), unused);
            }
        }
        entry.GetOrCreateMember("name").SetStringW(set.displayName.c_str());
        entry.GetOrCreateMember("description").SetStringW(set.description.c_str());
        for (uint32_t p = 0; p < set.items.size(); ++p)
        {
            entry.GetOrCreateMember("itemnames")
                .GetOrCreateElement(p)
                .SetStringW(TemplateDisplayName(table, set.items[p]).c_str());
        }
    }
}

// Details of an item that is no property, pet or model. Both early returns leave the object with
// only the members GetItemDetails wrote, so "itemType", "name" and the bind flags are then absent.
void FillinDetailsGeneric(KYNInterfaceTable& table, const InventoryItem& record, GFxValue& object)
{
    KYNGetTemplateComponentDataMsg rows;
    rows.templateID = record.templateID;
    if (!table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rows, KYN_MSG_SITE) || rows.rows.empty())
    {
        GetKynLogger().LogF(4, u"no ZIM found for %d in KYNInventoryComponent::FillinDetailsGeneric",
                            record.templateID);
        return;
    }
    const InventoryData::Row item = InventoryData::ItemComponentRow(table, record.templateID);
    if (item == nullptr)
    {
        GetKynLogger().LogF(4, u"ZIM %d has no item component in KYNInventoryComponent::FillinDetailsGeneric",
                            record.templateID);
        return;
    }
    const std::u16string name = TemplateDisplayName(table, record.templateID);
    std::u16string description;
    GetDBValueWString(GameDataRow(&table, u"Objects", record.templateID), u"Objects", u"description",
                      description);
    int32_t baseValue = 0, itemInfo = 0, altCurrencyCost = 0, currencyZIM = -1;
    GetDBValueInt32(item.get(), u"ItemComponent", u"baseValue", baseValue);
    GetDBValueInt32(item.get(), u"ItemComponent", u"itemInfo", itemInfo);
    GetDBValueInt32(item.get(), u"ItemComponent", u"altCurrencyCost", altCurrencyCost);
    GetDBValueInt32(item.get(), u"ItemComponent", u"currencyZIM", currencyZIM);
    FillinDetailsSkills(table, record.templateID, object);
    // A currencyZIM of -1 means no currency item is named. The icon member is still written, with
    // the unknown icon, so the movie finds it on each fully described item.
    const std::u16string currencyIcon =
        currencyZIM != -1
            ? IconOf(table, currencyZIM)
            : std::u16string(kUnknownIcon, kUnknownIcon + std::char_traits<char>::length(kUnknownIcon));
    object.GetOrCreateMember("itemType").SetString("regular");
    object.GetOrCreateMember("name").SetStringW(name.c_str());
    object.GetOrCreateMember("description").SetStringW(description.c_str());
    object.GetOrCreateMember("money").SetNumber(baseValue);
    object.GetOrCreateMember("playerCanUse").SetBoolean(true);
    object.GetOrCreateMember("itemInfo").SetNumber(itemInfo);
    // These three flags come from the record and not from the template's tables, so they can
    // differ between two items of one template; DetailsOfManyItems writes them again on its copies
    // for that reason.
    object.GetOrCreateMember("BOP").SetBoolean(record.bindOnPickup != 0);
    object.GetOrCreateMember("BOE").SetBoolean(record.bindOnEquip != 0);
    object.GetOrCreateMember("isBound").SetBoolean(record.bound != 0);
    object.GetOrCreateMember("altCurrencyCost").SetNumber(altCurrencyCost);
    object.GetOrCreateMember("altCurrencyIcon").SetStringW(currencyIcon.c_str());
}

// Gives the translation key for a model category. The result is never null: category 3 gives
// "Vehicle", while 0, -1 and 6 all give an empty string, so the caller may look at the first
// character without a check.
const char16_t* ModelCategoryName(int32_t category)
{
    static const char16_t* const names[] = {u"",        u"Sculpture", u"Machine",
                                            u"Vehicle", u"Creature",  u"Ambient"};
    return category >= 0 && category <= 5 ? names[category] : u"";
}

// Asks the item's own object for the model's data, so it needs a record with a real object id. It
// runs after GetItemDetails has written the common members and replaces "imageName" with an icon
// that shows the model's state.
void FillinDetailsBlueprint(KYNInterfaceTable& table, const InventoryItem& record, GFxValue& object)
{
    GetBlueprintMetadata metadata;
    SendToObject(table, record.id, metadata);
    // Without metadata the item keeps the plain icon and the common members, and gets no
    // "itemType" or "name".
    if (metadata.pMetadata == nullptr)
    {
        return;
    }
    const BlueprintMetadata& model = *metadata.pMetadata;
    std::u16string icon = IconOf(table, record.templateID);
    // Stays null when the plain icon is right: status 0 without optimization, or a status other
    // than 0, 3 and 4. Status 4 gives the rejected icon whether or not the model is optimized.
    const char16_t* variant = nullptr;
    if (model.eModerationStatus == 3)
    {
        variant = model.bOptimized ? u"modelModeratedOptimized" : u"modelModerated";
    }
    else if (model.eModerationStatus == 4)
    {
        variant = u"modelRejected";
    }
    else if (model.eModerationStatus == 0 && model.bOptimized)
    {
        variant = u"modelOptimized";
    }
    const size_t at = icon.find(u"model");
    if (variant != nullptr && at != std::u16string::npos)
    {
        // The 5 is the length of "model". For status 3 and an optimized model, a path ending in
        // "model.dds" would end in "modelModeratedOptimized.dds"; a path without that word is left
        // as it is.
        icon.replace(at, 5, variant);
    }
    // A category without a name gives an empty text directly, so the translator is not asked for
    // an empty key.
    const std::u16string category = ModelCategoryName(model.eCategory)[0] != u'\0'
                                        ? Translated(ModelCategoryName(model.eCategory))
                                        : std::u16string();
    object.GetOrCreateMember("imageName").SetStringW(icon.c_str());
    object.GetOrCreateMember("itemType").SetString("blueprint");
    object.GetOrCreateMember("name").SetStringW(model.sName.c_str());
    object.GetOrCreateMember("description").SetStringW(model.sDescription.c_str());
    object.GetOrCreateMember("category").SetStringW(category.c_str());
    object.GetOrCreateMember("thumbnail").SetString("../../textures/ui/inventory/modelThumbnail.dds");
    object.GetOrCreateMember("picture").SetString("../../textures/ui/inventory/modelPicture.dds");
    object.GetOrCreateMember("playerCanUse").SetBoolean(true);
    object.GetOrCreateMember("optimized").SetBoolean(model.bOptimized);
    object.GetOrCreateMember("moderated").SetNumber(model.eModerationStatus);
}

// The property record's number is its zone's clone id; its location is its template's name.
void FillinDetailsProperty(KYNInterfaceTable& table, const InventoryItem& record, GFxValue& object)
{
    GetPropertyData property;
    // A failed request leaves the item with the common members only; in particular it then stays
    // marked as deletable.
    if (!SendToObject(table, record.id, property))
    {
        return;
    }
    const PropertyData& data = property.data;
    const uint32_t number = data.zoneID.cloneID;
    const std::u16string numberText = KynFormat(u"%u", number);
    const std::u16string address = numberText + u" " + data.templateName;
    // An unnamed property is shown by its address: clone id 12 of a template named "Block" gives
    // "12 Block". The reference binds to a string that lives until the end of the function.
    const std::u16string& name = data.name.empty() ? address : data.name;
    const std::u16string& description =
        data.description.empty() ? data.templateDescription : data.description;
    object.GetOrCreateMember("address").SetStringW(address.c_str());
    object.GetOrCreateMember("name").SetStringW(name.c_str());
    object.GetOrCreateMember("description").SetStringW(description.c_str());
    // The remainder keeps the thumbnail index between 0 and 18: clone id 40 uses thumbnail2.dds,
    // since 40 - 2 * 19 = 2.
    object.GetOrCreateMember("thumbnail")
        .SetString(("../../textures/ui/property/thumbnail" + std::to_string(number % 19) + ".dds").c_str());
    object.GetOrCreateMember("picture").SetString(
        ("../../textures/ui/property/thumbnail" + std::to_string(number) + "B.dds").c_str());
    object.GetOrCreateMember("expirationDate")
        .SetStringW(formatDate(static_cast<int64_t>(data.dueDate)).c_str());
    object.GetOrCreateMember("itemType").SetString("property");
    object.GetOrCreateMember("price").SetNumber(data.rentCost);
    object.GetOrCreateMember("playerCanUse").SetBoolean(false);
    // Overrides the true that GetItemDetails wrote earlier, so this has to run after the common
    // members are set.
    object.GetOrCreateMember("deletable").SetBoolean(false);
}

// A pet item shows its pet: a pet of no form gives its name as a pet, any other its form's icon.
void FillinDetailsPet(KYNInterfaceTable& table, const InventoryItem& record, GFxValue& object)
{
    const KYNOBJID local = LocalCharacter(table);
    GetNameForPetByDBID name;
    name.petDBID = record.subkey;
    SendToObject(table, local, name);
    GetZimForPetByDBID form;
    form.petDBID = record.subkey;
    SendToObject(table, local, form);
    // A form of -1 is the only case in which the pet's name and the item type are written; the
    // image set by GetItemDetails is then left alone.
    if (form.petZimID == -1)
    {
        object.GetOrCreateMember("itemType").SetString("pet");
        object.GetOrCreateMember("name").SetStringW(name.name.c_str());
        return;
    }
    // The missing row is only logged. The image is still written below, where IconOf falls back to
    // the unknown icon if it reads no path.
    if (InventoryData::ComponentRow(table, form.petZimID, u"RenderComponent") == nullptr)
    {
        GetKynLogger().LogF(4, u"no ZIM found for %d during InventoryScene::FillinDetailsPet", form.petZimID);
    }
    object.GetOrCreateMember("imageName").SetStringW(IconOf(table, form.petZimID).c_str());
}
} // namespace

// Fills the object with the details of one item. The common members come first and the helper for
// the template runs last, because helpers replace some of them, such as "imageName" and
// "deletable". It is called without a component instance, so whatever depends on the component,
// such as whether the item is equipped, is added by the callers.
void KYNInventoryComponent::GetItemDetails(const InventoryItem& record, GFxValue& object,
                                           KYNInterfaceTable& table)
{
    object.SetObject();
    // A GFx number is a double, which holds whole numbers exactly only up to 2^53. The 64-bit ids
    // therefore go through GFxValueFromUInt64 and not through SetNumber.
    object.GetOrCreateMember("id") = GFxValue::GFxValueFromUInt64(record.id);
    object.GetOrCreateMember("templateID").SetNumber(record.templateID);
    object.GetOrCreateMember("subkey") = GFxValue::GFxValueFromUInt64(record.subkey);
    object.GetOrCreateMember("location").SetNumber(record.slot);
    object.GetOrCreateMember("stackSize").SetNumber(record.count);
    object.GetOrCreateMember("template_id").SetNumber(record.templateID);
    object.GetOrCreateMember("deletable").SetBoolean(true);
    // A pet item takes both its icon and its equip location from the pet's form, found by the
    // record's subkey. Every other item uses its own template for both.
    ZIM iconTemplate = record.templateID;
    if (record.templateID == kPetTemplate)
    {
        GetZimForPetByDBID form;
        form.petDBID = record.subkey;
        SendToObject(table, LocalCharacter(table), form);
        iconTemplate = form.petZimID;
    }
    object.GetOrCreateMember("imageName").SetStringW(IconOf(table, iconTemplate).c_str());
    std::u16string equipLocation;
    GetDBValueWString(InventoryData::ItemComponentRow(table, iconTemplate).get(), u"ItemComponent",
                      u"equipLocation", equipLocation);
    object.GetOrCreateMember("equipLocation").SetStringW(equipLocation.c_str());
    switch (record.templateID)
    {
    case kPropertyTemplate:
    case kSecondPropertyTemplate:
        FillinDetailsProperty(table, record, object);
        break;
    case kPetTemplate:
        FillinDetailsPet(table, record, object);
        break;
    case kModelTemplate:
        FillinDetailsBlueprint(table, record, object);
        break;
    default:
        FillinDetailsGeneric(table, record, object);
        break;
    }
}

// For callers that have no interface table at hand; the details are the same as from
// GetItemDetails.
void KYNInventoryComponent::WriteItemDetails(const InventoryItem& record, GFxValue& object)
{
    GetItemDetails(record, object, GetKYNInterfaceTable());
}

// Sends one item to the panel of its bag. The details are built afresh on each call, so a change
// to the item's object has to be made before calling this.
void KYNInventoryComponent::UpdateItemInUI(const InventoryItem& record, int32_t bag, bool equipped,
                                           int32_t lootSource, const NiPoint3* position, bool animate) const
{
    // Bag 0 stands for "not named": the bag is then found from the item's template. A caller that
    // passes 0 as a real bag number gets the same lookup.
    if (bag == 0)
    {
        bag = GetInventoryType(record.templateID);
    }
    GFxValue args;
    GetItemDetails(record, args, Table());
    args.GetOrCreateMember("isEquipped").SetBoolean(equipped);
    args.GetOrCreateMember("type").SetNumber(bag);
    args.GetOrCreateMember("source").SetString(LootSourceName(static_cast<uint32_t>(lootSource)));
    // A position of exactly (0, 0, 0) counts as none. The movie then gets no "starting_point", as
    // it also does when the camera cannot project the point.
    if (position != nullptr && !(position->x == 0.0f && position->y == 0.0f && position->z == 0.0f))
    {
        RenderGetScreenSizeMsg screen;
        Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &screen, KYN_MSG_SITE);
        CameraWorldToScreenMsg project;
        project.cameraIndex = BaseCameraMessage::kActiveCamera;
        project.point = *position;
        if (Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &project, KYN_MSG_SITE))
        {
            const double width = static_cast<uint32_t>(screen.width);
            const double height = static_cast<uint32_t>(screen.height);
            GFxValue& start = args.GetOrCreateMember("starting_point");
            start.GetOrCreateMember("x").SetNumber(width * project.x);
            // The projection gives fractions of the screen with y counted upwards, while the movie
            // counts y downwards, hence the subtraction. On a 1280 by 720 screen, x 0.25 and y
            // 0.75 become 320 and 720 - 540 = 180.
            start.GetOrCreateMember("y").SetNumber(height - height * project.y);
        }
    }
    // "noAnimation" is written only to switch the animation off; its absence means that the item
    // is animated.
    if (!animate)
    {
        args.GetOrCreateMember("noAnimation").SetBoolean(true);
    }
    // The movie's message name is put together from the panel name, so a change in BagPanel
    // changes which message is sent. One item uses the ending "Item", a whole bag the ending
    // "Items".
    SendUI((std::string("Update") + BagPanel(bag) + "Item").c_str(), std::move(args));
}

void KYNInventoryComponent::UpdateItemsInUI(int32_t bag) const
{
    GFxValue args;
    args.GetOrCreateMember("invType").SetNumber(bag);
    GFxValue& items = args.GetOrCreateMember("items");
    // FillItemsArray returns without touching the array when the bag does not exist. Making it an
    // array here means the movie still receives an empty list, which clears what it showed.
    items.SetArray();
    FillItemsArray(bag, items);
    SendUI((std::string("Update") + BagPanel(bag) + "Items").c_str(), std::move(args));
}

namespace
{
// The details of many items of one template differ only in the record's own members: an ordinary item's are
// built once per template and copied, with those members written again.
class DetailsOfManyItems
{
public:
    explicit DetailsOfManyItems(KYNInterfaceTable& table) : mTable(table) {}

    void Write(const InventoryItem& record, GFxValue& object)
    {
        switch (record.templateID)
        {
        // What these templates show depends on the single item, through its object id or subkey. A
        // shared copy would give all pets or models the details of the first one, so they are
        // built each time.
        case KYNInventoryComponent::kPropertyTemplate:
        case KYNInventoryComponent::kSecondPropertyTemplate:
        case KYNInventoryComponent::kPetTemplate:
        case KYNInventoryComponent::kModelTemplate:
            KYNInventoryComponent::GetItemDetails(record, object, mTable);
            return;
        default:
            break;
        }
        const auto built = mBuilt.find(record.templateID);
        if (built == mBuilt.end())
        {
            KYNInventoryComponent::GetItemDetails(record, object, mTable);
            // Stored before FillItemsArray adds "isEquipped", "type" and the filtered location, so
            // the kept object holds only what GetItemDetails wrote.
            mBuilt.emplace(record.templateID, object);
            return;
        }
        // The copy still carries the values of the first item of this template. Each member that
        // GetItemDetails or FillinDetailsGeneric takes from the record has to be written again
        // below; a new one added there must be added here too.
        object = built->second;
        object.GetOrCreateMember("id") = GFxValue::GFxValueFromUInt64(record.id);
        object.GetOrCreateMember("subkey") = GFxValue::GFxValueFromUInt64(record.subkey);
        object.GetOrCreateMember("location").SetNumber(record.slot);
        object.GetOrCreateMember("stackSize").SetNumber(record.count);
        for (const auto& [name, value] : {std::pair<const char*, uint8_t>{"BOP", record.bindOnPickup},
                                          {"BOE", record.bindOnEquip},
                                          {"isBound", record.bound}})
        {
            // An item that FillinDetailsGeneric gave up on has none of these flags. The check
            // keeps its copies free of them as well, so a copy has the same members as a fresh
            // build.
            if (object.FindMember(name) != nullptr)
            {
                object.GetMember(name).SetBoolean(value != 0);
            }
        }
    }

private:
    KYNInterfaceTable& mTable;
    // Finished details by template id. FillItemsArray makes a new DetailsOfManyItems on each call,
    // so nothing kept here outlasts one filling of the array.
    std::map<ZIM, GFxValue> mBuilt;
};
} // namespace

// Writes a bag's items into the array, either all of them or only those in the filter's view. It
// does not work out the view itself but uses the one left by the last RefreshFilteredView.
void KYNInventoryComponent::FillItemsArray(int32_t bag, GFxValue& array) const
{
    DetailsOfManyItems details(Table());
    const Bag* items = FindBag(bag);
    if (items == nullptr)
    {
        return;
    }
    array.SetArray();
    const auto filter = mFilters.find(bag);
    // An active mode alone is not enough: showAll stays true when the filter restricts nothing,
    // such as a search with both masks 0, and the whole bag is then written.
    if (filter != mFilters.end() && filter->second.mode != 0 && !filter->second.showAll)
    {
        uint32_t index = 0;
        for (const ViewEntry& entry : filter->second.view)
        {
            const auto item = items->find(entry.itemID);
            // The view holds ids from the last refresh, and an item may have left the bag since.
            // The index advances only for items that are written, so the array gets no gaps.
            if (item == items->end())
            {
                continue;
            }
            GFxValue& element = array.GetOrCreateElement(index++);
            details.Write(item->second, element);
            element.GetOrCreateMember("isEquipped").SetBoolean(IsEquipped(entry.itemID));
            element.GetOrCreateMember("type").SetNumber(bag);
            // Replaces the real slot with the position within the view, so that the filtered items
            // lie side by side: items in slots 4 and 9 are shown at 0 and 1. The unfiltered list
            // below keeps the real slots.
            element.GetOrCreateMember("location").SetNumber(entry.position);
        }
        return;
    }
    // The movie reads the array from its end: the lowest id goes last.
    uint32_t index = static_cast<uint32_t>(items->size());
    for (const auto& [id, item] : *items)
    {
        // With three items the elements written are 2, 1 and 0. Decrementing before use keeps the
        // first index inside the array's size and ends exactly at 0.
        GFxValue& element = array.GetOrCreateElement(--index);
        details.Write(item, element);
        element.GetOrCreateMember("isEquipped").SetBoolean(IsEquipped(id));
        element.GetOrCreateMember("type").SetNumber(bag);
    }
}

namespace
{
using Service = void (KYNInventoryComponent::*)(const GFxValue&, GFxValue&);
// Registering and unregistering both walk this table, so the two cannot drift apart. A new service
// needs one more row here.
const std::pair<const char*, Service> kServices[] = {
    {kItemsService, &KYNInventoryComponent::GetInventoryItems},
    {kHasZIMService, &KYNInventoryComponent::HasZIMInInventory},
    {kDetailsService, &KYNInventoryComponent::GetItemDetailsService}};
} // namespace

// Offers the services to the movie, each bound to this component. It sets mServicesRegistered when
// done but does not test it, so a second call would send the registrations again.
void KYNInventoryComponent::RegisterServices()
{
    for (const auto& [name, service] : kServices)
    {
        UIRegisterServiceHandler add;
        add.name = name;
        add.delegate = UIDelegate(this, service, mUILifetime);
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &add, KYN_MSG_SITE);
    }
    mServicesRegistered = true;
}

void KYNInventoryComponent::UnregisterServices() const
{
    for (const auto& [name, service] : kServices)
    {
        UIUnregisterServiceHandler remove;
        remove.name = name;
        // The delegate is made from the same object, method and lifetime as in RegisterServices.
        // The cast is needed because the service methods are not const while this method is; none
        // of them is called here.
        remove.delegate = UIDelegate(const_cast<KYNInventoryComponent*>(this), service, mUILifetime);
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &remove, KYN_MSG_SITE);
    }
}

namespace
{
// A number member, else 0.
int32_t NumberArgument(const GFxValue& arguments, const char* name)
{
    const GFxValue* value = arguments.FindMember(name);
    if (value == nullptr || value->GetType() != GFxValue::VT_Number)
    {
        return 0;
    }
    const double number = value->GetNumber();
    // The range is checked before the cast because converting a double that does not fit an
    // int32_t is undefined. NaN fails both comparisons and gives 0 too; a fraction is cut off, so
    // 2.9 becomes 2.
    return number >= -2147483648.0 && number <= 2147483647.0 ? static_cast<int32_t>(number) : 0;
}
} // namespace

// Answers with the bag's size and, once it is synchronized, its items. With "ready" false the
// reply has no "items" member, and the movie has to get them later.
void KYNInventoryComponent::GetInventoryItems(const GFxValue& arguments, GFxValue& reply)
{
    const int32_t bag = NumberArgument(arguments, "invType");
    // A bag the inventory does not have is empty and never asked for.
    if (!IsValidBag(bag))
    {
        reply.GetOrCreateMember("size").SetNumber(0);
        reply.GetOrCreateMember("ready").SetBoolean(false);
        return;
    }
    // The bag number indexes mCapacities and mSynchState directly, so the validity check above has
    // to come first.
    reply.GetOrCreateMember("size").SetNumber(mCapacities[bag]);
    if (mSynchState[bag] == kSynched)
    {
        FillItemsArray(bag, reply.GetOrCreateMember("items"));
        reply.GetOrCreateMember("ready").SetBoolean(true);
        return;
    }
    reply.GetOrCreateMember("ready").SetBoolean(false);
    // Only a bag that was never asked for is requested. The movie may therefore call this
    // repeatedly while waiting without causing a request each time.
    if (mSynchState[bag] == kNeverRequested)
    {
        RequestSynch(bag);
    }
}

void KYNInventoryComponent::HasZIMInInventory(const GFxValue& arguments, GFxValue& reply)
{
    const int32_t templateID = NumberArgument(arguments, "ZIM");
    reply.GetOrCreateMember("hasZIM").SetBoolean(CountItems(kAllBags, 0, templateID, 0) != 0);
}

// Describes a template the player need not own. The record has only its template id filled in, so
// the members for id, slot and count carry the defaults of InventoryItem.
void KYNInventoryComponent::GetItemDetailsService(const GFxValue& arguments, GFxValue& reply)
{
    const GFxValue* templateID = arguments.FindMember("templateID");
    // NumberArgument gives 0 for a missing argument as well as for a real 0, so presence and type
    // are tested here first. Without a number the reply stays untouched.
    if (templateID == nullptr || templateID->GetType() != GFxValue::VT_Number)
    {
        return;
    }
    InventoryItem record;
    record.templateID = NumberArgument(arguments, "templateID");
    GetItemDetails(record, reply, Table());
}

// Gives the template's itemInfo column as a bit mask for the search filter. RefreshFilteredView
// asks once per item, so the answers are kept by template and the table is read once for each.
uint32_t KYNInventoryComponent::GetItemBrickAttributes(ZIM templateID)
{
    const auto cached = mBrickAttributes.find(templateID);
    if (cached != mBrickAttributes.end())
    {
        return cached->second;
    }
    const InventoryData::Row row = InventoryData::ItemComponentRow(Table(), templateID);
    if (row == nullptr)
    {
        // A missing row is not stored in the cache, so the template is looked up again at the next
        // call.
        return 0;
    }
    int32_t info = 0;
    GetDBValueInt32(row.get(), u"ItemComponent", u"itemInfo", info);
    mBrickAttributes[templateID] = static_cast<uint32_t>(info);
    return static_cast<uint32_t>(info);
}

// Stores the filter for a bag, passes it on to the movie and rebuilds the list. An unknown filter
// type changes nothing in the stored filter, yet the movie is still told and the list sent again.
bool KYNInventoryComponent::msgSetInventoryFilter(GameMessageBase& message)
{
    const auto& set = static_cast<SetInventoryFilter&>(message);
    const int32_t bag = static_cast<int32_t>(set.inventoryType);
    FilterState& filter = mFilters[bag];
    if (set.filterType == "NONE")
    {
        filter.mode = 0;
        filter.groupID.clear();
    }
    else if (set.filterType == "GROUP")
    {
        filter.mode = 1;
        filter.groupID = set.filterData;
    }
    else if (set.filterType == "SEARCH")
    {
        // Both masks start at 0 and keep that value for any number not read. With no search data
        // both stay 0, which RefreshFilteredView treats as showing everything. "12:3" gives
        // include 12 and exclude 3.
        unsigned include = 0;
        unsigned exclude = 0;
        // The numbers read are kept: "5" or "5:" asks for include mask 5 with no exclusion.
        if (!set.filterData.empty())
        {
            static_cast<void>(std::sscanf(set.filterData.c_str(), "%u:%u", &include, &exclude));
        }
        filter.includeMask = include;
        filter.excludeMask = exclude;
        filter.mode = 2;
        filter.groupID.clear();
    }
    GFxValue args;
    args.SetObject();
    set.toGFx(args);
    SendUI("SetInventoryFilter", std::move(args));
    // Has to follow the change to the filter, as it reads the stored mode and masks. The movie
    // thus receives the filter first and the matching items after it.
    RefreshFilteredView(bag);
    return true;
}

// The reverse of msgSetInventoryFilter: the values can be sent back as they are to set the same
// filter. A bag that never had a filter leaves the message's fields as the caller filled them.
bool KYNInventoryComponent::msgGetInventoryFilter(GameMessageBase& message)
{
    auto& get = static_cast<GetInventoryFilter&>(message);
    const auto filter = mFilters.find(static_cast<int32_t>(get.inventoryType));
    if (filter == mFilters.end())
    {
        return true;
    }
    switch (filter->second.mode)
    {
    case 0:
        get.filterType = "NONE";
        break;
    case 1:
        get.filterType = "GROUP";
        get.filterData = filter->second.groupID;
        break;
    case 2:
        get.filterType = "SEARCH";
        // Both masks are always written out, so a filter that was set with "5" is returned as
        // "5:0".
        get.filterData =
            std::to_string(filter->second.includeMask) + ":" + std::to_string(filter->second.excludeMask);
        break;
    default:
        break;
    }
    return true;
}

// Works out which items pass the bag's filter, numbers them and sends the list to the movie. It
// has to be called again after a change to the filter or to the chosen group, as the view is not
// updated by itself. Without a bag or a filter nothing is sent.
void KYNInventoryComponent::RefreshFilteredView(int32_t bag)
{
    const auto items = mBags.find(bag);
    const auto filter = mFilters.find(bag);
    if (items == mBags.end() || filter == mFilters.end())
    {
        return;
    }
    FilterState& state = filter->second;
    state.view.clear();
    // Showing everything is the starting point; the flag is cleared only where a filter really
    // restricts. Mode 0 leaves it set, so turning a filter off sends the complete bag.
    state.showAll = true;
    if (state.mode == 1)
    {
        const auto groups = mGroups.find(bag);
        if (groups != mGroups.end())
        {
            // Once the bag has any groups entry, a group id that is not in it leaves the view
            // empty and the movie shows no items. A bag with no groups entry at all shows
            // everything instead.
            state.showAll = false;
            const auto group = groups->second.find(state.groupID);
            if (group != groups->second.end())
            {
                for (const auto& [id, item] : items->second)
                {
                    if (group->second.templateIDs.count(item.templateID) != 0)
                    {
                        // The 0 is a placeholder: positions are known only after the sort below.
                        // The slot is copied so that the sort does not need the bag.
                        state.view.push_back({id, 0, item.slot});
                    }
                }
            }
        }
    }
    else if (state.mode == 2 && (state.includeMask != 0 || state.excludeMask != 0))
    {
        state.showAll = false;
        for (const auto& [id, item] : items->second)
        {
            const uint32_t bits = GetItemBrickAttributes(item.templateID);
            // One excluded bit rejects an item, but all included bits must be present. With
            // include 5 and exclude 2, bits 13 pass; bits 7 fail because they contain 2, and bits
            // 4 fail because 4 & 5 is 4, not 5. An include mask of 0 asks for nothing.
            if ((bits & state.excludeMask) == 0 &&
                (state.includeMask == 0 || (bits & state.includeMask) == state.includeMask))
            {
                state.view.push_back({id, 0, item.slot});
            }
        }
    }
    // The bag is walked by item id, while the player expects slot order. The stable sort keeps id
    // order for items with equal slots, so the list does not jump between refreshes.
    std::stable_sort(state.view.begin(), state.view.end(),
                     [](const ViewEntry& a, const ViewEntry& b) { return a.slot < b.slot; });
    for (size_t i = 0; i < state.view.size(); ++i)
    {
        state.view[i].position = static_cast<uint16_t>(i);
    }
    UpdateItemsInUI(bag);
}

// Adds the bag's groups to whatever the caller's list already holds; a bag without groups adds
// nothing.
bool KYNInventoryComponent::msgGetInventoryGroups(GameMessageBase& message)
{
    auto& get = static_cast<GetInventoryGroups&>(message);
    const auto groups = mGroups.find(static_cast<int32_t>(get.inventoryType));
    if (groups != mGroups.end())
    {
        for (const auto& entry : groups->second)
        {
            get.groups.push_back(entry.second);
        }
    }
    return true;
}

bool KYNInventoryComponent::msgUpdateInventoryGroup(GameMessageBase& message)
{
    const auto& update = static_cast<UpdateInventoryGroup&>(message);
    // Creates the bag's entry if there is none yet. msgUpdateInventoryGroupContents and
    // RefreshFilteredView both test whether this entry exists.
    GroupMap& groups = mGroups[static_cast<int32_t>(update.inventoryType)];
    if (update.action == "ADD")
    {
        // An empty id or one already in use is ignored, so a repeated ADD leaves the name and
        // contents of the existing group untouched.
        if (!update.groupID.empty() && groups.count(update.groupID) == 0)
        {
            InventoryGroup group;
            group.id = update.groupID;
            group.name = update.groupName;
            group.locked = update.locked;
            groups.emplace(update.groupID, std::move(group));
        }
        return true;
    }
    const auto group = groups.find(update.groupID);
    if (group == groups.end())
    {
        return true;
    }
    if (update.action == "REMOVE")
    {
        groups.erase(group);
    }
    else if (update.action == "MODIFY")
    {
        // Only the name is taken over; the id, the lock and the templates in the group stay as
        // they were.
        group->second.name = update.groupName;
    }
    return true;
}

// Changes which templates belong to a group. Groups hold template ids and not item ids, so adding
// one brings in every item of that template in the bag, including those picked up later once the
// view is refreshed.
bool KYNInventoryComponent::msgUpdateInventoryGroupContents(GameMessageBase& message)
{
    const auto& update = static_cast<UpdateInventoryGroupContents&>(message);
    const int32_t bag = static_cast<int32_t>(update.inventoryType);
    const auto groups = mGroups.find(bag);
    if (groups == mGroups.end())
    {
        return true;
    }
    const auto group = groups->second.find(update.groupID);
    if (group == groups->second.end())
    {
        return true;
    }
    if (update.action == "ADD")
    {
        group->second.templateIDs.insert(update.templateID);
    }
    else if (update.action == "REMOVE")
    {
        group->second.templateIDs.erase(update.templateID);
    }
    else if (update.action == "CLEAR")
    {
        group->second.templateIDs.clear();
    }
    const auto filter = mFilters.find(bag);
    // The view is rebuilt only when the bag is filtered by this very group; a change to another
    // group cannot alter what is on screen.
    if (filter != mFilters.end() && filter->second.mode == 1 && filter->second.groupID == update.groupID)
    {
        RefreshFilteredView(bag);
    }
    return true;
}

// Shows a one-time hint when the player gets the first item of a kind. Whether it was shown is
// kept as a flag on the owner, so the component itself has nothing to remember.
void KYNInventoryComponent::HandleFirsts(ZIM templateID, KYNOBJID itemID)
{
    if (templateID == kExtraSlotTemplate)
    {
        return;
    }
    int32_t flag = 0;
    const char16_t* hint = nullptr;
    // Several item types share flag 13, so the first item of type 2 also uses up the hint for
    // types 3 and 5 to 9. Types not listed have no hint, and no flag is read for them.
    switch (LookupItemInfo(templateID).itemType)
    {
    case 1:
        flag = 11;
        hint = u"HELP_FIRST_BRICK";
        break;
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        flag = 13;
        hint = u"HELP_FIRST_EQUIPPABLE";
        break;
    case 14:
        flag = 12;
        hint = u"HELP_FIRST_CONSUMABLE";
        break;
    default:
        return;
    }
    GetFlag get;
    get.iFlagID = flag;
    SendToOwner(get);
    if (get.bFlag)
    {
        return;
    }
    // The flag is set before the hint is displayed, so a further item of the kind finds it set and
    // stays silent.
    SetFlag set;
    set.iFlagID = flag;
    set.bFlag = true;
    SendToOwner(set);
    // Equippable items open a tutorial that points at the item in the backpack, which is why the
    // item's id is needed. The other two kinds show a plain tooltip with the translated hint.
    if (flag == 13)
    {
        GFxValue args;
        args.GetOrCreateMember("type").SetString("inventory");
        args.GetOrCreateMember("subtype").SetString("UI_TUTORIALS_FIRST_EQUIPPABLE");
        args.GetOrCreateMember("item_id") = GFxValue::GFxValueFromUInt64(itemID);
        args.GetOrCreateMember("inventoryType").SetString("Backpack");
        args.GetOrCreateMember("inventoryTab").SetString("my_stuff");
        SendUI("DisplayTutorial", std::move(args));
        return;
    }
    DisplayTooltip tooltip;
    tooltip.bShow = true;
    tooltip.iTime = 5000;
    tooltip.strText = Translated(hint);
    SendToOwner(tooltip);
}

// Talks to the movie directly, whereas HandleFirsts sends its DisplayTooltip message to the owner.
void KYNInventoryComponent::ShowTooltip(const std::u16string& text, int32_t timeMs) const
{
    GFxValue args;
    args.GetOrCreateMember("strDialogText").SetStringW(text.c_str());
    args.GetOrCreateMember("iTime").SetNumber(timeMs);
    args.GetOrCreateMember("bShow").SetBoolean(true);
    SendUI("ToggleTooltip", std::move(args));
}

bool KYNInventoryComponent::msgUseItemRequirementsResponse(GameMessageBase& message)
{
    // Only response 1 has a text to show; other responses are accepted without any notice to the
    // player.
    if (static_cast<UseItemRequirementsResponse&>(message).eUseResponse == 1)
    {
        ShowTooltip(Translated(u"PR_NO_IMAGINATION_DEPLOY"), 6000);
    }
    return true;
}

// Passes a new moderation status on to the model item and to the movie. The result is false when
// the model bag or the model is missing, and both cases are logged.
bool KYNInventoryComponent::msgModerationNotifyClient(GameMessageBase& message)
{
    const auto& notice = static_cast<ModerationNotifyClient&>(message);
    const Bag* models = FindBag(kModelBag);
    if (models == nullptr)
    {
        GetKynLogger().LogF(4, u"Missing blueprint inventory %I64d", static_cast<int64_t>(OwnerID()));
        return false;
    }
    for (const auto& [id, item] : *models)
    {
        // For models the record's subkey holds the blueprint id, while the map's key is the id of
        // the item's own object. The comparison needs the first, the messages below the second.
        if (item.subkey != notice.blueprintID)
        {
            continue;
        }
        SetBlueprintModerationStatus status;
        status.newStatus = notice.newstatus;
        // Has to come before UpdateItemInUI: FillinDetailsBlueprint asks this same object for its
        // moderation status and picks the icon from it.
        SendTo(id, status);
        UpdateItemInUI(item, kModelBag, false, 0, nullptr, true);
        ShowTooltip(Translated(u"UGG_MODERATE_OK"), 3000);
        return true;
    }
    GetKynLogger().LogF(3, u"Missing blueprint in inventory %I64d %I64d", static_cast<int64_t>(OwnerID()),
                        static_cast<int64_t>(notice.blueprintID));
    return false;
}

// Reacts to the optimized files of a model being ready: requests them, then updates the model
// items that use the blueprint. The files are requested even when the player has no model bag.
bool KYNInventoryComponent::msgNotifyClientB3ModelReady(GameMessageBase& message)
{
    const KYNOBJID blueprintID = static_cast<NotifyClientB3ModelReady&>(message).blueprintID;
    KYNGetUserModelFileNamesMsg files;
    files.modelID = blueprintID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &files, KYN_MSG_SITE);
    for (const std::u16string* file : {&files.renderFile, &files.physicsFile})
    {
        ResMgrRequestResourceMsg request;
        request.fileName = WideToNarrow(*file);
        request.resourceKind = ResMgrRequestResourceMsg::kKindUserFile;
        Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    }
    const Bag* models = FindBag(kModelBag);
    if (models == nullptr)
    {
        GetKynLogger().LogF(4, u"Missing blueprint inventory %I64d", static_cast<int64_t>(OwnerID()));
        return true;
    }
    for (const auto& [id, item] : *models)
    {
        if (item.subkey != blueprintID)
        {
            continue;
        }
        // Sent before the update of the movie, because the icon chosen in FillinDetailsBlueprint
        // depends on the optimized flag. Unlike the moderation notice, the loop goes on, so each
        // item with this blueprint is updated.
        SetBlueprintOptimizedFlag optimized;
        SendTo(id, optimized);
        UpdateItemInUI(item, kModelBag, IsEquipped(id), 0, nullptr, true);
        RefreshRenderAsset refresh;
        refresh.assetname = files.renderFile;
        SendTo(id, refresh);
    }
    return true;
}

// Sends one item to the movie again after its details changed. The message gives only the item's
// id, so the bags are searched until one holds it; an unknown id is ignored.
bool KYNInventoryComponent::msgInventoryRefreshItemDetails(GameMessageBase& message)
{
    const KYNOBJID itemID = static_cast<InventoryRefreshItemDetails&>(message).itemToRefresh;
    for (const auto& [bag, items] : mBags)
    {
        const auto found = items.find(itemID);
        if (found != items.end())
        {
            UpdateItemInUI(found->second, bag, IsEquipped(itemID), 0, nullptr, true);
            break;
        }
    }
    return true;
}

bool KYNInventoryComponent::msgReportInven(GameMessageBase&)
{
    ReportInventory();
    return true;
}

// Writes the inventory to the chat as text: first the bags that are not synchronized, then each
// bag held, with its items.
void KYNInventoryComponent::ReportInventory()
{
    const auto chat = [this](const std::u16string& line)
    {
        GFxValue args = ChatLineArgs(line);
        SendUI("SendChat", std::move(args));
    };
    for (int32_t bag = 0; bag < kBagCount; ++bag)
    {
        if (mSynchState[bag] != kSynched)
        {
            chat(Translated(u"COMP_INV_NOT_SYNCHED"));
            // The missing bag is requested, but the report does not wait for it and goes on with
            // the items at hand. A later report can then show the rest.
            RequestSynch(bag);
        }
    }
    // The locale's texts are formats: only the expected conversions take the values.
    const std::u16string bagFormat = Translated(u"COMP_INV_INV_NUM");
    const std::u16string itemFormat = Translated(u"COMP_INV_ID_ZIM_SLOT_STACKSIZE");
    for (const auto& [bag, items] : mBags)
    {
        // The values are passed as a list and the result is limited to kReportLineLength, so a
        // wrong or overlong locale text cannot read arguments that are not there.
        chat(KynFillPlaceholders(bagFormat, {bag}, kReportLineLength));
        for (const auto& [id, item] : items)
        {
            chat(KynFillPlaceholders(itemFormat,
                                     {static_cast<int64_t>(id), item.templateID, item.slot, item.count},
                                     kReportLineLength));
            // Sent after the item's own line, which gives its object the chance to report about
            // itself too.
            ReportItemInfo report;
            SendTo(id, report);
        }
    }
}

// Adds an "Inventory" branch to the caller's report tree. The tree belongs to the caller; without
// one the message is refused.
bool KYNInventoryComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return false;
    }
    GFxValue& inventory = info->GetOrCreateMember("Inventory");
    inventory.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    // The contents of the bags are listed for the local player alone. The equipped items further
    // down lie outside this check and are reported for other characters as well.
    if (IsLocalPlayer())
    {
        for (const auto& [bag, items] : mBags)
        {
            // GetOrCreateMember would create an entry just by being called, so empty bags are
            // skipped before it and do not appear in the report.
            if (items.empty())
            {
                continue;
            }
            GFxValue& bagMember =
                inventory.GetOrCreateMember("Items in bags").GetOrCreateMember(BagReportName(bag));
            for (const auto& [id, item] : items)
            {
                KYNMsg5022 name;
                name.templateID = item.templateID;
                Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &name, KYN_MSG_SITE);
                GFxValue& entry = bagMember.GetOrCreateMember(WideToNarrow(name.name).c_str());
                GetItemDetails(item, entry, Table());
                // Follows GetItemDetails, which makes the entry an object and knows nothing about
                // what this component has equipped.
                entry.GetOrCreateMember("isEquipped").SetBoolean(IsEquipped(id));
            }
        }
    }
    if (!GetEquipped().empty())
    {
        GFxValue& equipped = inventory.GetOrCreateMember("Equipped Items");
        for (const auto& [location, entry] : GetEquipped())
        {
            const std::string label = KynFormatA("Name: %S, Object ID", location.c_str());
            // The equip location forms the member's name and the object id its value, so the
            // report has one line for each occupied location.
            equipped.GetOrCreateMember(label.c_str()) =
                GFxValue::GFxValueFromUInt64(static_cast<uint64_t>(entry.id));
        }
    }
    return true;
}
