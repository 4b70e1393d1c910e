#include "ZonePlayHarness.h"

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
#include "gamemessages/RequestUse.h"
#include "gamemessages/SendPropertyPopulationToClient.h"
#include "gamemessages/SetBuildMode.h"
#include "gamemessages/SetCurrency.h"
#include "gamemessages/Teleport.h"
#include "gamemessages/UnEquipInventory.h"
#include "gamemessages/UpdateProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Z = KynTestServerZonePlay;

// The property's play, its objects named in the answers.
class PropertyPlayTest : public ZonePlayHarness
{
public:
    PropertyPlayTest()
        : ZonePlayHarness({{Z::kPropertyEntranceID, "entrance"},
                           {Z::kPlaqueID, "plaque"},
                           {Z::kPropertyVendorID, "vendor"}})
    {
        play.SetGhostLink([this](const std::vector<uint8_t>& bytes) { constructions.push_back(bytes); }, {},
                          [this](KYNOBJID object) { destroyed.push_back(object); });
        sent.clear();
    }

    void Use(KYNOBJID object)
    {
        RequestUse use;
        use.object = object;
        EXPECT_TRUE(Client(kPlayer, use));
    }
    void Rent()
    {
        BuyFromVendor buy;
        buy.confirmed = true;
        buy.count = 1;
        EXPECT_TRUE(Client(Z::kPropertyVendorID, buy));
    }
    void Place(KYNOBJID model, float x, float z, const NiQuaternion& rotation = NiQuaternion(0, 0, 0, 0))
    {
        CreateModelFromClient create;
        create.inventoryModelID = model;
        create.position = NiPoint3(x, 1.5f, z);
        create.rotation = rotation;
        EXPECT_TRUE(Client(kPlayer, create));
    }
    // Rented, and edit mode started from the plaque: the house given to put on the lot.
    KYNOBJID RentForHouse()
    {
        Rent();
        Use(Z::kPlaqueID);
        const std::vector<std::string> lines = Take();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == "player:199")
                return Answer<AddItemToInventoryClientSync>(i)->newObjID;
        ADD_FAILURE() << "the plaque gave no house";
        return 0;
    }

    std::vector<std::vector<uint8_t>> constructions;
    std::vector<KYNOBJID> destroyed;
};

// A placed model's replica as the client's components read it: no name, no possessor, no effects, the
// simple physics still, with its transform (rotation x, y, z, w), and nothing after it.
struct PlacedReplica
{
    KYNOBJID id = 0;
    ZIM templateID = -1;
    float transform[7] = {};
    bool whole = false;
};

PlacedReplica ReadPlaced(const std::vector<uint8_t>& bytes)
{
    PlacedReplica replica;
    BitStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    uint32_t nameLength = 1, effects = 1;
    int32_t climbType = 1;
    bool possessor = true, climbable = true, motion = true, velocities = true, transform = false;
    replica.whole = in.Read(replica.id) && in.Read(replica.templateID) && in.Read(nameLength) &&
                    nameLength == 0 && in.Read(possessor) && !possessor && in.Read(effects) && effects == 0 &&
                    in.Read(climbable) && !climbable && in.Read(climbType) && climbType == 0 &&
                    in.Read(motion) && !motion && in.Read(velocities) && !velocities && in.Read(transform) &&
                    transform;
    for (float& value : replica.transform)
        replica.whole = replica.whole && in.Read(value);
    replica.whole = replica.whole && !in.GetReadError() && in.GetNumberOfUnreadBits() < 8;
    return replica;
}

TEST_F(PropertyPlayTest, TheEntranceListsTheLotAndEnteringItTakesThePlayerThere)
{
    Use(Z::kPropertyEntranceID);
    EXPECT_EQ(Take(), (std::vector<std::string>{"entrance:772"}));
    const auto page = Answer<PropertySelectQuery>(0);
    EXPECT_EQ(page->totalProperties, 1);
    EXPECT_EQ(page->myCloneID, 0);
    ASSERT_EQ(page->items.size(), 1u);
    EXPECT_EQ(page->items[0].cloneID, Z::kPropertyCloneID);
    EXPECT_EQ(page->items[0].ownerID, 0u);
    EXPECT_EQ(page->items[0].name, u"Sample Lot");

    // The player's own page is empty before the rent; a later page too.
    PropertyEntranceSync sync;
    sync.lSortMethod = 4;
    sync.bUpdateUI = true;
    EXPECT_TRUE(Client(Z::kPropertyEntranceID, sync));
    EXPECT_EQ(Take(), (std::vector<std::string>{"entrance:772"}));
    EXPECT_TRUE(Answer<PropertySelectQuery>(0)->items.empty());
    EXPECT_TRUE(Answer<PropertySelectQuery>(0)->isUISortRequest);
    sync.lSortMethod = 0;
    sync.lStartIndex = 10;
    EXPECT_TRUE(Client(Z::kPropertyEntranceID, sync));
    Take();
    EXPECT_TRUE(Answer<PropertySelectQuery>(0)->items.empty());
    EXPECT_EQ(Answer<PropertySelectQuery>(0)->navOffset, 10);

    EnterProperty enter;
    enter.cloneID = Z::kPropertyCloneID;
    EXPECT_TRUE(Client(Z::kPropertyEntranceID, enter));
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:15"}));
    const auto teleport = Answer<Teleport>(0);
    EXPECT_FLOAT_EQ(teleport->pos.x, Z::kPropertyArrival[0]);
    EXPECT_FLOAT_EQ(teleport->pos.z, Z::kPropertyArrival[1]);
    EXPECT_EQ(play.GetEvents().back(), "property entered");

    // A lot the entrance never listed is refused.
    enter.cloneID = 7;
    EXPECT_TRUE(Client(Z::kPropertyEntranceID, enter));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(play.GetRefused(), 1u);
}

// The zone's load sends no record: the client may make the plaque and the vendor after it has said it loaded,
// and a record for an object not made yet is dropped. Each asks for it as it is made.
TEST_F(PropertyPlayTest, TheRecordGoesToThePlaqueAndTheVendorWhenAskedAndNotAtTheZonesLoad)
{
    play.OnZoneLoaded(kPlayer);
    const std::vector<std::string> lines = Take();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find(":652") != std::string::npos; }),
              0);
    EXPECT_TRUE(Client(Z::kPropertyVendorID, QueryPropertyData()));
    EXPECT_EQ(Take(), (std::vector<std::string>{"vendor:652"}));
}

TEST_F(PropertyPlayTest, ThePropertyIsRentedOnceForItsRentAndItsOwnerEditsIt)
{
    // Its record, asked for by the plaque before the rent: nobody's, with its boundary.
    EXPECT_TRUE(Client(Z::kPlaqueID, QueryPropertyData()));
    EXPECT_EQ(Take(), (std::vector<std::string>{"plaque:652"}));
    {
        const auto record = Answer<DownloadPropertyData>(0);
        EXPECT_EQ(record->data.propertyID, 0u);
        EXPECT_EQ(record->data.ownerID, 0u);
        EXPECT_EQ(record->data.rentCost, Z::kPropertyRent);
        EXPECT_EQ(record->data.points.size(), 4u);
        EXPECT_LT(record->data.cloneLimit25, record->data.cloneLimit27);
    }

    Use(Z::kPropertyVendorID);
    EXPECT_EQ(Take(), (std::vector<std::string>{"vendor:787"}));

    Rent();
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:115", "vendor:682", "plaque:652", "vendor:652"}));
    EXPECT_EQ(Answer<SetCurrency>(0)->currency, Z::kStartingCurrency - Z::kPropertyRent);
    EXPECT_EQ(Answer<PropertyRentalResponse>(1)->code, 0);
    EXPECT_EQ(Answer<PropertyRentalResponse>(1)->propertyID, Z::kPropertyID);
    EXPECT_EQ(Answer<DownloadPropertyData>(2)->data.ownerID, kPlayer);
    EXPECT_TRUE(play.IsPropertyRented());
    EXPECT_FALSE(play.IsPropertyEditing());

    // Its owner at the plaque starts edit mode there, once, is given a house to put on the lot and wears the
    // editor's cap.
    Use(Z::kPlaqueID);
    EXPECT_EQ(Take(), (std::vector<std::string>{"plaque:786", "plaque:770", "plaque:948", "player:1142",
                                                "player:109", "player:199", "player:199", "player:203"}));
    const auto start = Answer<SetBuildMode>(2);
    EXPECT_TRUE(start->bStart);
    EXPECT_EQ(start->playerID, kPlayer);
    EXPECT_TRUE(Answer<ClientEquipModeWasChanged>(3)->bEnabled);
    EXPECT_EQ(Answer<AddSkill>(4)->skillID, 187);
    EXPECT_EQ(Answer<AddItemToInventoryClientSync>(5)->invType, 5);
    EXPECT_EQ(Answer<AddItemToInventoryClientSync>(5)->iObjTemplate, Z::kPropertyHouseTemplate);
    EXPECT_EQ(Answer<AddItemToInventoryClientSync>(6)->iObjTemplate, Z::kBuilderCapTemplate);
    EXPECT_EQ(Answer<EquipInventory>(7)->itemtoequip, Answer<AddItemToInventoryClientSync>(6)->newObjID);
    EXPECT_TRUE(play.IsPropertyEditing());
    Use(Z::kPlaqueID);
    EXPECT_EQ(Take(), (std::vector<std::string>{"plaque:786", "plaque:770"}));

    // Rented, the lot is refused to a second rent, and the entrance lists it as the player's own.
    Rent();
    EXPECT_EQ(Take(), (std::vector<std::string>{"vendor:682"}));
    EXPECT_EQ(Answer<PropertyRentalResponse>(0)->code, 4);
    Use(Z::kPropertyEntranceID);
    Take();
    EXPECT_EQ(Answer<PropertySelectQuery>(0)->myCloneID, static_cast<int32_t>(Z::kPropertyCloneID));
    EXPECT_EQ(Answer<PropertySelectQuery>(0)->items.at(0).ownerID, kPlayer);
}

// The owner leaves edit mode by taking the editor's cap off (the edit bar's Done): the plaque ends it; taking
// anything else off, or the cap again, changes nothing, and the plaque starts it again with the same cap.
TEST_F(PropertyPlayTest, TakingTheEditorsCapOffEndsTheEditing)
{
    Rent();
    Take();
    Use(Z::kPlaqueID);
    Take();
    const KYNOBJID house = Answer<AddItemToInventoryClientSync>(5)->newObjID;
    const KYNOBJID cap = Answer<EquipInventory>(7)->itemtoequip;
    UnEquipInventory unequip;
    unequip.itemtounequip = house;
    EXPECT_FALSE(Client(kPlayer, unequip));
    unequip.itemtounequip = cap;
    EXPECT_FALSE(Client(Z::kPlaqueID, unequip));
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(play.IsPropertyEditing());

    EXPECT_TRUE(Client(kPlayer, unequip));
    EXPECT_EQ(Take(), (std::vector<std::string>{"plaque:948"}));
    EXPECT_FALSE(Answer<SetBuildMode>(0)->bStart);
    EXPECT_EQ(Answer<SetBuildMode>(0)->playerID, kPlayer);
    EXPECT_FALSE(play.IsPropertyEditing());
    EXPECT_EQ(play.GetEvents().back(), "property editing left");
    EXPECT_FALSE(Client(kPlayer, unequip));
    EXPECT_TRUE(Take().empty());

    Use(Z::kPlaqueID);
    const std::vector<std::string> again = Take();
    ASSERT_EQ(again.back(), "player:203");
    EXPECT_EQ(Answer<EquipInventory>(again.size() - 1)->itemtoequip, cap);
    EXPECT_TRUE(play.IsPropertyEditing());
}

TEST_F(PropertyPlayTest, AnUnconfirmedOrTooDearRentLeavesTheLotFree)
{
    BuyFromVendor unconfirmed;
    EXPECT_TRUE(Client(Z::kPropertyVendorID, unconfirmed));
    EXPECT_TRUE(Take().empty());
    // Four red bricks from the other vendor leave less than the rent in the wallet.
    BuyFromVendor bricks;
    bricks.item = Z::kFirstWareID;
    bricks.count = 4;
    EXPECT_TRUE(Client(Z::kVendorID, bricks));
    ASSERT_LT(play.GetCurrency(), Z::kPropertyRent);
    Take();
    Rent();
    EXPECT_EQ(Take(), (std::vector<std::string>{"vendor:682"}));
    EXPECT_EQ(Answer<PropertyRentalResponse>(0)->code, 6);
    EXPECT_FALSE(play.IsPropertyRented());
    EXPECT_FALSE(play.IsPropertyEditing());
}

TEST_F(PropertyPlayTest, ThePlaqueOpensTheManagementWithThePopulationAndTakesTheOwnersChanges)
{
    // Before the rent the plaque only shows the lot.
    Use(Z::kPlaqueID);
    EXPECT_EQ(Take(), (std::vector<std::string>{"plaque:786", "plaque:770"}));
    EXPECT_EQ(Answer<SendPropertyPopulationToClient>(1)->population, 1);
    EXPECT_FALSE(play.IsPropertyEditing());

    UpdateProperty update;
    update.name = u"Tester's Lot";
    update.description = u"Bricks welcome";
    EXPECT_TRUE(Client(Z::kPlaqueID, update));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(play.GetRefused(), 1u);

    RentForHouse();
    EXPECT_TRUE(Client(Z::kPlaqueID, update));
    EXPECT_EQ(Take(), (std::vector<std::string>{"plaque:652"}));
    EXPECT_EQ(Answer<DownloadPropertyData>(0)->data.name, u"Tester's Lot");
    EXPECT_EQ(Answer<DownloadPropertyData>(0)->data.description, u"Bricks welcome");
    EXPECT_EQ(play.GetPropertyName(), u"Tester's Lot");
}

TEST_F(PropertyPlayTest, AModelIsPlacedOnlyInsideTheOwnersBoundaryAndTakenOffAgain)
{
    // Before the rent the lot is not the player's.
    Place(0x1000000000300000ull, 10.0f, 58.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:485"}));
    EXPECT_EQ(Answer<PlaceModelResponse>(0)->response, 17);

    const KYNOBJID house = RentForHouse();
    EXPECT_TRUE(Client(kPlayer, PropertyContentsFromClient()));
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:1173"}));
    EXPECT_TRUE(Answer<GetModelsOnProperty>(0)->modelIDs.empty());

    const struct
    {
        float x, z;
    } kOutside[] = {{24.0f, 58.0f}, {10.0f, 49.0f}, {1.9f, 65.0f}, {10.0f, 66.5f}};
    for (const auto& place : kOutside)
    {
        SCOPED_TRACE(std::to_string(place.x) + ", " + std::to_string(place.z));
        Place(house, place.x, place.z);
        EXPECT_EQ(Take(), (std::vector<std::string>{"player:485"}));
        EXPECT_EQ(Answer<PlaceModelResponse>(0)->response, 11);
        EXPECT_EQ(Answer<PlaceModelResponse>(0)->propertyPlaqueID, Z::kPlaqueID);
    }
    // A model the player does not hold is refused without an answer.
    Place(house + 100, 10.0f, 58.0f);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(play.GetRefused(), 1u);

    EXPECT_TRUE(constructions.empty());

    // Put down a quarter turn about the vertical: the house stands there as an object of its own.
    const float half = 0.70710678f;
    Place(house, 6.0f, 52.0f, NiQuaternion(half, 0.0f, half, 0.0f));
    // It leaves the player's hands, which ends the carry.
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:1166", "player:204", "player:1173"}));
    EXPECT_EQ(Answer<HandleUGCEquipPreCreateBasedOnEditMode>(0)->modelID, house);
    EXPECT_EQ(Answer<UnEquipInventory>(1)->itemtounequip, house);
    ASSERT_EQ(Answer<GetModelsOnProperty>(2)->modelIDs.size(), 1u);
    const KYNOBJID placed = Answer<GetModelsOnProperty>(2)->modelIDs[0];
    EXPECT_EQ(placed, Z::kFirstPlacedModelID);
    EXPECT_FALSE(play.GetItems().contains(house));
    ASSERT_EQ(constructions.size(), 1u);
    const PlacedReplica standing = ReadPlaced(constructions[0]);
    EXPECT_TRUE(standing.whole);
    EXPECT_EQ(standing.id, placed);
    EXPECT_EQ(standing.templateID, Z::kPropertyHouseTemplate);
    const float kStanding[7] = {6.0f, 1.5f, 52.0f, 0.0f, half, 0.0f, half};
    for (size_t i = 0; i < std::size(kStanding); ++i)
        EXPECT_FLOAT_EQ(standing.transform[i], kStanding[i]) << i;
    // The house is gone from the bag: a second placement of it is refused.
    Place(house, 6.0f, 52.0f);
    EXPECT_TRUE(Take().empty());

    DeleteModelFromClient remove;
    remove.modelID = placed;
    EXPECT_TRUE(Client(kPlayer, remove));
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:1165", "player:1173"}));
    EXPECT_EQ(Answer<HandleUGCEquipPostDeleteBasedOnEditMode>(0)->modelID, placed);
    EXPECT_TRUE(Answer<GetModelsOnProperty>(1)->modelIDs.empty());
    EXPECT_EQ(destroyed, (std::vector<KYNOBJID>{placed}));
    EXPECT_TRUE(Client(kPlayer, remove));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(play.GetRefused(), 3u);
    EXPECT_EQ(destroyed.size(), 1u);
}

TEST_F(PropertyPlayTest, AModelPutDownWithoutATurnStandsUnturned)
{
    const KYNOBJID house = RentForHouse();
    Place(house, 10.0f, 58.0f);
    ASSERT_EQ(constructions.size(), 1u);
    const PlacedReplica standing = ReadPlaced(constructions[0]);
    EXPECT_TRUE(standing.whole);
    const float kStanding[7] = {10.0f, 1.5f, 58.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < std::size(kStanding); ++i)
        EXPECT_FLOAT_EQ(standing.transform[i], kStanding[i]) << i;
}

TEST_F(PropertyPlayTest, ShortPropertyMessagesAreRefusedAndOthersTargetsLeftAlone)
{
    const int32_t kShort[] = {EnterProperty::kID, PropertyEntranceSync::kID, UpdateProperty::kID,
                              CreateModelFromClient::kID, DeleteModelFromClient::kID};
    for (const int32_t id : kShort)
    {
        SCOPED_TRACE(id);
        const uint8_t none[1] = {0};
        BitStream in(none, 0, false);
        EXPECT_TRUE(play.Handle(Z::kPropertyEntranceID, id, in));
    }
    EXPECT_EQ(play.GetRefused(), std::size(kShort));
    EXPECT_TRUE(Take().empty());
    // The property's record is asked for by its own objects only; the other vendor's trades are its own.
    EXPECT_FALSE(Client(Z::kAdaID, QueryPropertyData()));
    BuyFromVendor buy;
    buy.item = Z::kFirstWareID;
    buy.count = 1;
    EXPECT_TRUE(Client(Z::kVendorID, buy));
    EXPECT_EQ(Take(), (std::vector<std::string>{"player:115", "player:199", "other:417"}));
    EXPECT_FALSE(play.IsPropertyRented());
}
} // namespace
