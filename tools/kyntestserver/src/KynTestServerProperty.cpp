#include "kyntestserver/KynTestServerZonePlay.h"

#include "gamemessages/AddItemToInventoryClientSync.h"
#include "gamemessages/AddSkill.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/BuyFromVendor.h"
#include "gamemessages/ClientEquipModeWasChanged.h"
#include "gamemessages/CreateModelFromClient.h"
#include "gamemessages/DeleteModelFromClient.h"
#include "gamemessages/DownloadPropertyData.h"
#include "gamemessages/EnterProperty.h"
#include "gamemessages/EquipInventory.h"
#include "gamemessages/GetModelsOnProperty.h"
#include "gamemessages/HandleUGCEquipPostDeleteBasedOnEditMode.h"
#include "gamemessages/HandleUGCEquipPreCreateBasedOnEditMode.h"
#include "gamemessages/OpenPropertyManagement.h"
#include "gamemessages/OpenPropertyVendor.h"
#include "gamemessages/PlaceModelResponse.h"
#include "gamemessages/PropertyContentsFromClient.h"
#include "gamemessages/PropertyEntranceSync.h"
#include "gamemessages/PropertyRentalResponse.h"
#include "gamemessages/PropertySelectQuery.h"
#include "gamemessages/QueryPropertyData.h"
#include "gamemessages/SendPropertyPopulationToClient.h"
#include "gamemessages/SetBuildMode.h"
#include "gamemessages/Teleport.h"
#include "gamemessages/UnEquipInventory.h"
#include "gamemessages/UpdateProperty.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

namespace
{
// The rental's answers, as the property vendor reads them: rented, someone has it already, too dear.
constexpr int32_t kRented = 0;
constexpr int32_t kAlreadyTaken = 4;
constexpr int32_t kCannotAfford = 6;
// The placement's answers the editor shows: outside the boundary, not the player's property.
constexpr int32_t kOutsideBounds = 11;
constexpr int32_t kNotYourProperty = 17;
// The rent runs for seven days (period type 4), and may be renewed by one lot's worth of coins.
constexpr int32_t kRentalDays = 4;
constexpr uint64_t kRentalPeriods = 7;
constexpr uint64_t kSecondsPerDay = 86400;
// The entrance's sort of the player's own properties.
constexpr int32_t kSortOwn = 4;
constexpr uint16_t kSampleZoneMapID = 1000;
// The property editor's skill, which picks a model up and puts it down.
constexpr int32_t kPropertyEditSkill = 187;
// The bag of the player's models.
constexpr int32_t kModelsBag = 5;

template <typename Message> bool Read(BitStream& payload, Message& message)
{
    return message.unserialize(payload);
}

float GroundHeight(float x, float z)
{
    return 2.0f * std::sin(x * 0.05f) + 1.5f * std::cos(z * 0.07f);
}

// Whether the point lies inside the property's boundary (corners in order, an even-odd test on x and z).
bool InsideProperty(const NiPoint3& point)
{
    const auto& corners = KynTestServerZonePlay::kPropertyCorners;
    bool inside = false;
    for (size_t i = 0, j = std::size(corners) - 1; i < std::size(corners); j = i++)
    {
        const float xi = corners[i][0], zi = corners[i][1];
        const float xj = corners[j][0], zj = corners[j][1];
        if ((zi > point.z) != (zj > point.z) && point.x < (xj - xi) * (point.z - zi) / (zj - zi) + xi)
            inside = !inside;
    }
    return inside;
}
} // namespace

bool KynTestServerZonePlay::IsPropertyObject(KYNOBJID object)
{
    return object == kPropertyEntranceID || object == kPlaqueID || object == kPropertyVendorID;
}

bool KynTestServerZonePlay::HandlePropertyUse(KYNOBJID object)
{
    if (object == kPropertyEntranceID)
    {
        SendPropertyList(0, 0, false);
        mEvents.push_back("property list shown");
    }
    else if (object == kPropertyVendorID)
    {
        mSend(kPropertyVendorID, OpenPropertyVendor());
        mEvents.push_back("property vendor opened");
    }
    else if (object == kPlaqueID)
    {
        // The window opens on the plaque, which shows how many players stand on the property.
        mSend(kPlaqueID, OpenPropertyManagement());
        SendPropertyPopulationToClient population;
        population.population = 1;
        mSend(kPlaqueID, population);
        mEvents.push_back("property management opened");
        if (mPropertyRented && !mPropertyEditing)
            StartPropertyEditing();
    }
    else
    {
        return false;
    }
    return true;
}

bool KynTestServerZonePlay::HandleProperty(KYNOBJID target, int32_t messageID, BitStream& payload)
{
    switch (messageID)
    {
    case QueryPropertyData::kID:
        if (!IsPropertyObject(target))
            return false;
        SendPropertyData(target);
        return true;
    case PropertyEntranceSync::kID:
    {
        PropertyEntranceSync sync;
        if (!Read(payload, sync))
            break;
        if (target == kPropertyEntranceID)
        {
            SendPropertyList(sync.lSortMethod, sync.lStartIndex, sync.bUpdateUI);
            mEvents.push_back("property list paged");
        }
        return true;
    }
    case EnterProperty::kID:
    {
        EnterProperty enter;
        if (!Read(payload, enter))
            break;
        if (target == kPropertyEntranceID)
            HandleEnterProperty(enter.cloneID);
        return true;
    }
    case BuyFromVendor::kID:
    {
        if (target != kPropertyVendorID)
            return false;
        BuyFromVendor buy;
        if (!Read(payload, buy))
            break;
        if (buy.confirmed)
            HandleRentProperty();
        return true;
    }
    case UpdateProperty::kID:
    {
        UpdateProperty update;
        if (!Read(payload, update))
            break;
        if (target == kPlaqueID)
            HandleUpdateProperty(update.name, update.description, update.renew);
        return true;
    }
    case UnEquipInventory::kID:
    {
        UnEquipInventory unequip;
        if (!Read(payload, unequip))
            break;
        if (target != mPlayer || !mPropertyEditing || unequip.itemtounequip != mBuilderCap)
            return false;
        EndPropertyEditing();
        return true;
    }
    case PropertyContentsFromClient::kID:
        SendModelsOnProperty();
        return true;
    case CreateModelFromClient::kID:
    {
        CreateModelFromClient create;
        if (!Read(payload, create))
            break;
        HandlePlaceModel(create.inventoryModelID, create.position, create.rotation);
        return true;
    }
    case DeleteModelFromClient::kID:
    {
        DeleteModelFromClient remove;
        if (!Read(payload, remove))
            break;
        HandleDeleteModel(remove.modelID);
        return true;
    }
    default:
        return false;
    }
    ++mRefused;
    return true;
}

void KynTestServerZonePlay::SendPropertyList(int32_t sortType, int32_t startIndex, bool refresh)
{
    PropertySelectQuery query;
    query.iCurrentSortType = sortType;
    query.isUISortRequest = refresh;
    query.navOffset = startIndex;
    query.totalProperties = 1;
    query.myCloneID = mPropertyRented ? static_cast<int32_t>(kPropertyCloneID) : 0;
    // The one lot is on the first page, and on the player's own page once rented.
    if (startIndex == 0 && (sortType != kSortOwn || mPropertyRented))
    {
        PropertyCloneRecord lot;
        lot.cloneID = kPropertyCloneID;
        lot.ownerID = mPropertyRented ? mPlayer : 0;
        lot.name = mPropertyName;
        lot.description = mPropertyDescription;
        lot.visitors = 1;
        query.items.push_back(lot);
    }
    mSend(kPropertyEntranceID, query);
}

void KynTestServerZonePlay::HandleEnterProperty(uint32_t cloneID)
{
    if (cloneID != kPropertyCloneID)
    {
        ++mRefused;
        return;
    }
    // The lot lies within the sample zone: the player is taken there rather than to a zone of its own.
    Teleport teleport;
    teleport.bIgnoreY = false;
    teleport.pos =
        NiPoint3(kPropertyArrival[0], GroundHeight(kPropertyArrival[0], kPropertyArrival[1]) + 0.5f,
                 kPropertyArrival[1]);
    mSend(mPlayer, teleport);
    mPlayerPosition = teleport.pos;
    mEvents.push_back("property entered");
}

void KynTestServerZonePlay::HandleRentProperty()
{
    PropertyRentalResponse response;
    response.cloneid = kPropertyCloneID;
    if (mPropertyRented)
        response.code = kAlreadyTaken;
    else if (mCurrency < kPropertyRent)
        response.code = kCannotAfford;
    if (response.code != kRented)
    {
        mSend(kPropertyVendorID, response);
        mEvents.push_back("property rental refused");
        return;
    }
    mPropertyRented = true;
    mCurrency -= kPropertyRent;
    SendCurrency(mPlayerPosition, 0);
    response.propertyID = kPropertyID;
    response.rentdue = static_cast<int64_t>(std::time(nullptr)) + kRentalPeriods * kSecondsPerDay;
    mSend(kPropertyVendorID, response);
    mEvents.push_back("property rented");
    // Its new owner's record goes to the plaque, which shows itself now, and to the vendor.
    SendPropertyData(kPlaqueID);
    SendPropertyData(kPropertyVendorID);
}

void KynTestServerZonePlay::StartPropertyEditing()
{
    // The owner edits the lot from its plaque: edit mode starts through the plaque, with a house to put on
    // the lot in the bag of models.
    SetBuildMode start;
    start.bStart = true;
    start.playerID = mPlayer;
    start.startPos = mPlayerPosition;
    mSend(kPlaqueID, start);
    mPropertyEditing = true;
    mEvents.push_back("property editing");
    // While editing, the client wears what it takes up without waiting for the server, and puts a model down
    // by the property editor's skill.
    ClientEquipModeWasChanged equipMode;
    equipMode.bEnabled = true;
    mSend(mPlayer, equipMode);
    AddSkill skill;
    skill.skillID = kPropertyEditSkill;
    mSend(mPlayer, skill);
    const KYNOBJID house = mNextItemID++;
    mItems[house] = Held{kPropertyHouseTemplate, 1};
    AddItemToInventoryClientSync add;
    add.iObjTemplate = kPropertyHouseTemplate;
    add.newObjID = house;
    add.invType = kModelsBag;
    add.ni3FlyingLootPosit = mPlayerPosition;
    add.showFlyingLoot = false;
    mSend(mPlayer, add);
    // The editor's cap goes on at once; the editor takes it off to leave.
    if (mBuilderCap == 0)
    {
        mBuilderCap = mNextItemID++;
        mItems[mBuilderCap] = Held{kBuilderCapTemplate, 1};
        AddItemToInventoryClientSync cap;
        cap.iObjTemplate = kBuilderCapTemplate;
        cap.newObjID = mBuilderCap;
        cap.invType = 0;
        cap.ni3FlyingLootPosit = mPlayerPosition;
        cap.showFlyingLoot = false;
        mSend(mPlayer, cap);
    }
    EquipInventory wear;
    wear.itemtoequip = mBuilderCap;
    mSend(mPlayer, wear);
}

void KynTestServerZonePlay::EndPropertyEditing()
{
    SetBuildMode end;
    end.bStart = false;
    end.playerID = mPlayer;
    end.startPos = mPlayerPosition;
    mSend(kPlaqueID, end);
    mPropertyEditing = false;
    mEvents.push_back("property editing left");
}

void KynTestServerZonePlay::HandleUpdateProperty(const std::u16string& name,
                                                 const std::u16string& description, int32_t renew)
{
    if (!mPropertyRented)
    {
        ++mRefused;
        return;
    }
    if (!name.empty())
        mPropertyName = name;
    mPropertyDescription = description;
    mPropertyRenew = renew;
    SendPropertyData(kPlaqueID);
    mEvents.push_back("property updated");
}

void KynTestServerZonePlay::HandlePlaceModel(KYNOBJID model, const NiPoint3& position,
                                             const NiQuaternion& rotation)
{
    PlaceModelResponse response;
    response.position = position;
    response.propertyPlaqueID = kPlaqueID;
    if (!mPropertyEditing)
        response.response = kNotYourProperty;
    else if (!InsideProperty(position))
        response.response = kOutsideBounds;
    const auto held = mItems.find(model);
    if (response.response == 0 && held == mItems.end())
    {
        ++mRefused;
        return;
    }
    if (response.response != 0)
    {
        mSend(mPlayer, response);
        mEvents.push_back("model placement refused (" + std::to_string(response.response) + ") at " +
                          std::to_string(position.x) + " " + std::to_string(position.z));
        return;
    }
    // The model leaves the player's bag, which the client empties itself once told, and stands on the lot as
    // an object of its own.
    HandleUGCEquipPreCreateBasedOnEditMode preCreate;
    preCreate.modelID = model;
    mSend(mPlayer, preCreate);
    // The model leaves the player's hands too, which ends the carry: the editor goes back to its mode.
    UnEquipInventory putDown;
    putDown.itemtounequip = model;
    mSend(mPlayer, putDown);
    const ZIM templateID = held->second.templateID;
    if (--held->second.count == 0)
        mItems.erase(held);
    const KYNOBJID placed = mNextPlacedModelID++;
    mPropertyModels.push_back(placed);
    ConstructPlacedModel(placed, templateID, position, rotation);
    SendModelsOnProperty();
    mEvents.push_back("model placed on the property");
}

void KynTestServerZonePlay::HandleDeleteModel(KYNOBJID model)
{
    const auto placed = std::find(mPropertyModels.begin(), mPropertyModels.end(), model);
    if (!mPropertyEditing || placed == mPropertyModels.end())
    {
        ++mRefused;
        return;
    }
    mPropertyModels.erase(placed);
    if (mDestroyGhost)
        mDestroyGhost(model);
    HandleUGCEquipPostDeleteBasedOnEditMode postDelete;
    postDelete.modelID = model;
    mSend(mPlayer, postDelete);
    SendModelsOnProperty();
    mEvents.push_back("model taken off the property");
}

void KynTestServerZonePlay::ConstructPlacedModel(KYNOBJID placed, ZIM templateID, const NiPoint3& position,
                                                 const NiQuaternion& rotation)
{
    // A placement the editor made without a footprint carries no turn: the model stands unturned.
    const bool turned = rotation.GetW() != 0.0f || rotation.GetX() != 0.0f || rotation.GetY() != 0.0f ||
                        rotation.GetZ() != 0.0f;
    const NiQuaternion standing = turned ? rotation : NiQuaternion();
    BitStream construction;
    WriteStandingObject(construction, placed, templateID, position, standing);
    if (mConstructGhost)
        mConstructGhost(std::vector<uint8_t>(construction.GetData(),
                                             construction.GetData() + construction.GetNumberOfBytesUsed()));
}

void KynTestServerZonePlay::SendPropertyData(KYNOBJID object)
{
    DownloadPropertyData download;
    PropertyData& data = download.data;
    if (mPropertyRented)
    {
        data.propertyID = kPropertyID;
        data.ownerID = mPlayer;
        data.ownerName = u"Tester";
        data.ownerAccountID = 1;
        data.dueDate = static_cast<uint64_t>(std::time(nullptr)) + kRentalPeriods * kSecondsPerDay;
    }
    data.zoneID.mapID = kSampleZoneMapID;
    data.zoneID.cloneID = kPropertyCloneID;
    data.name = mPropertyName;
    data.description = mPropertyDescription;
    data.templateName = u"Brick Lane";
    data.templateDescription = u"A lot of the sample zone, for a player to rent and build on";
    data.rentCost = kPropertyRent;
    data.renewalCost = kPropertyRent;
    data.renew = static_cast<uint8_t>(mPropertyRenew != 0);
    data.rentDurationType = kRentalPeriods;
    data.rentDuration = kRentalDays;
    // One lot, none left once it is rented.
    data.cloneLimit25 = mPropertyRented ? 1 : 0;
    data.cloneLimit27 = 1;
    for (const auto& corner : kPropertyCorners)
        data.points.emplace_back(corner[0], GroundHeight(corner[0], corner[1]), corner[1]);
    mSend(object, download);
}

void KynTestServerZonePlay::SendModelsOnProperty()
{
    GetModelsOnProperty models;
    models.modelIDs = mPropertyModels;
    mSend(mPlayer, models);
}
