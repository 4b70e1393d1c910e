/*
 * Holds what one building module is, namely its part code, build type and placement rotation, and
 * reports it on request. The values come from the component's database row, the rotation from XML
 * text stored in that row. The derived class also tells a player about equipping the module and
 * passes an item used on it to the parent object. Both Startup methods read the row before
 * registering their handlers, so those handlers answer with loaded values.
 */
#include "kyngame/components/building/KYNModuleComponent.h"

#include "ModelComponentMessages.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynutil/KynXmlFile.h"

#include "gamemessages/ClientUseModuleOn.h"
#include "gamemessages/ItemEquipped.h"
#include "gamemessages/ModuleEquipped.h"
#include "gamemessages/ModuleInfo.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/UseItemOnClient.h"

#include <tinyxml.h>

namespace
{
constexpr const char16_t* kModuleTable = u"ModuleComponent";

// Fetches the module row, or null for a negative id without sending a query. The row comes back in
// the message itself, so the send has to finish before it is read.
const TMapTableColumns* ModuleRow(KYNInterfaceTable& table, int32_t componentID, bool reload)
{
    if (componentID < 0)
    {
        return nullptr;
    }
    KYNMsg5001 row;
    row.tableName = kModuleTable;
    row.key = componentID;
    row.reload = reload;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    return row.row;
}

using Common = KYNModuleComponentCommon;
const MessageRegistration<Common> kCommonMessages[] = {
    {&MessagePrototype<ModuleInfo>, &Common::onModuleInfo},
};

using C = KYNModuleComponent;
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<ItemEquipped>, &C::onItemEquipped},
    {&MessagePrototype<UseItemOnClient>, &C::onUseItemOnClient},
};
} // namespace

KYNModuleComponentCommon::KYNModuleComponentCommon(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
}

KYNInterfaceTable& KYNModuleComponentCommon::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

// When the row is missing, both codes keep the values they had and the result is false.
bool KYNModuleComponentCommon::LoadDataFromTemplate(bool reload)
{
    const TMapTableColumns* row = ModuleRow(Table(), GetComponentID(), reload);
    if (row == nullptr)
    {
        return false;
    }
    GetDBValueInt32(row, kModuleTable, u"partCode", mPartCode);
    GetDBValueInt32(row, kModuleTable, u"buildType", mBuildType);
    return true;
}

void KYNModuleComponentCommon::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    RegisterMessages(*this, kCommonMessages);
}

bool KYNModuleComponentCommon::onModuleInfo(GameMessageBase& message)
{
    auto& info = static_cast<ModuleInfo&>(message);
    info.iPartCode = mPartCode;
    info.iBuildType = mBuildType;
    // This value is filled by the derived class's LoadDataFromTemplate; the common load reads only
    // the two codes.
    info.qPlacementRot = mPlacementRotation;
    return true;
}

// False means the text is not usable XML. True without a PlacementRotation element leaves the
// caller's rotation untouched, so the result alone does not show that a rotation was read.
bool KYNModuleComponentCommon::ParsePlacementRotation(const std::string& text, NiQuaternion& rotation)
{
    TiXmlDocument document;
    ParseXmlText(document, text, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.Error() ? nullptr : document.RootElement();
    if (root == nullptr)
    {
        return false;
    }
    const TiXmlElement* placement = root->FirstChildElement("PlacementRotation");
    if (placement == nullptr)
    {
        return true;
    }
    // Each part starts from the identity's, so that a part the element leaves out is not the earlier one.
    double parts[4] = {0.0, 0.0, 0.0, 1.0};
    const char* names[4] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i)
    {
        // A missing attribute leaves the array entry alone, which is why the defaults above take
        // effect. With only y set to 1 and w set to 0, the parts become 0, 1, 0, 0.
        placement->QueryDoubleAttribute(names[i], &parts[i]);
    }
    // The constructor takes w first, while the array holds x, y, z, w, so index 3 is passed ahead
    // of the others.
    rotation = NiQuaternion(static_cast<float>(parts[3]), static_cast<float>(parts[0]),
                            static_cast<float>(parts[1]), static_cast<float>(parts[2]));
    return true;
}

// Loads the two codes through the common class, then the rotation from the row's XML. The result
// reflects only the rotation's parsing.
bool KYNModuleComponent::LoadDataFromTemplate(bool reload)
{
    KYNModuleComponentCommon::LoadDataFromTemplate(false);
    std::string placement;
    GetDBValueString(ModuleRow(Table(), GetComponentID(), reload), kModuleTable, u"xml", placement);
    return ParsePlacementRotation(placement, mPlacementRotation);
}

void KYNModuleComponent::Startup(KYNGameObject* owner)
{
    KYNModuleComponentCommon::Startup(owner);
    LoadDataFromTemplate(false);
    RegisterMessages(*this, kMessages);
}

// Sends everything to the player named in the message, not to this object. ModuleEquipped goes out
// for both equipping and unequipping, while the pickup animation is only for equipping.
bool KYNModuleComponent::onItemEquipped(GameMessageBase& message)
{
    const auto& equipped = static_cast<ItemEquipped&>(message);
    KYNInterfaceTable& table = Table();
    ModuleEquipped module;
    module.iPartCode = GetPartCode();
    module.bIsEquipped = equipped.bIsEquipped;
    ModelComponentMessages::ToObject(table, equipped.playerID, module);
    SetAnimationSet set;
    // Equipping pushes the "carry" set. Unequipping sends the same message with bPush false and no
    // set named.
    set.bPush = equipped.bIsEquipped;
    if (equipped.bIsEquipped)
    {
        set.strSet = u"carry";
        ModelComponentMessages::ToObject(table, equipped.playerID, set);
        PlayAnimation pickup;
        pickup.animationID = u"pickup-carry";
        pickup.fPriority = kCarryPriority;
        pickup.bPlayImmediate = false;
        pickup.bTriggerOnCompleteMsg = false;
        ModelComponentMessages::ToObject(table, equipped.playerID, pickup);
    }
    else
    {
        ModelComponentMessages::ToObject(table, equipped.playerID, set);
    }
    return true;
}

// Passes an item used on this module to the parent object, naming this module as the drop target.
// Without an owner or a parent it returns false and sends nothing.
bool KYNModuleComponent::onUseItemOnClient(GameMessageBase& message)
{
    const KYNOBJID parent = GetOwner() != nullptr ? GetOwner()->GetParentID() : 0;
    if (parent == 0)
    {
        return false;
    }
    const auto& use = static_cast<UseItemOnClient&>(message);
    ClientUseModuleOn drop;
    drop.playerID = use.playerID;
    // The owner needs no second null check: a nonzero parent id can only have come from an
    // existing owner.
    drop.dropTarget = GetOwner()->GetObjectID();
    drop.droppedObjectID = use.itemToUse;
    drop.droppedZIM = use.itemZIM;
    ModelComponentMessages::ToObject(Table(), parent, drop);
    return true;
}
