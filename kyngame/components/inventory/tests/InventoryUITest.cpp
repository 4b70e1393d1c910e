/*
 * Drives the inventory component as the game does, with game messages and UI service calls, and
 * compares what reaches the UI, the server, the resource manager and the log with exact text.
 * InventoryUI is an alias of the InventoryWorld fixture, which holds the shared state: the objects
 * in components, the canned replies of iface, render, camera and resources, and the growing
 * records uiLines and toServer. A typical test starts the player, fills bags with Synch, clears
 * the record, sends a message through To and reads the new UI lines with Lines. The clearing
 * matters, because whatever startup and earlier steps recorded would otherwise be counted too. The
 * translator, the log capture and the installed details writer are global, so tests reset them
 * where a leftover would show.
 */
#include "InventoryWorld.h"
#include "ReportTree.h"

#include "client/KYNTranslator.h"
#include "gamemessages/AddItemToInventoryClientSync.h"
#include "gamemessages/BlueprintMetadata.h"
#include "gamemessages/DisplayTooltip.h"
#include "gamemessages/GetBlueprintMetadata.h"
#include "gamemessages/GetInventoryFilter.h"
#include "gamemessages/GetInventoryGroups.h"
#include "gamemessages/GetNameForPetByDBID.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/InventoryRefreshItemDetails.h"
#include "gamemessages/ModerationNotifyClient.h"
#include "gamemessages/NotifyClientB3ModelReady.h"
#include "gamemessages/RefreshRenderAsset.h"
#include "gamemessages/ReportInven.h"
#include "gamemessages/SetBlueprintModerationStatus.h"
#include "gamemessages/SetBlueprintOptimizedFlag.h"
#include "gamemessages/SetInventoryFilter.h"
#include "gamemessages/UpdateInventoryGroup.h"
#include "gamemessages/UpdateInventoryGroupContents.h"
#include "gamemessages/UseItemRequirementsResponse.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/character/InventoryItemDetails.h"
#include "kyngame/components/character/KYNPlayerFlagsComponent.h"
#include "kyngame/components/inventory/InventoryComponentCreators.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynTimeText.h"

#include <gtest/gtest.h>

namespace
{
using InventoryUI = InventoryWorld;

// Lets the component fill a fresh GFxValue from the record and flattens it to one string.
// Comparing that string checks member order, the quoting of strings against plain numbers, and
// that no extra member was written, all at once.
std::string Details(KYNInterfaceTable& table, const InventoryItem& record)
{
    GFxValue object;
    KYNInventoryComponent::GetItemDetails(record, object, table);
    return SocialWorld::Describe(object);
}

// Compares the whole description of an equippable item, so a member that is added, dropped or
// moved in the generic details breaks this test even if its value is right.
TEST_F(InventoryUI, GenericDetailsCarryTheItemsSkillsAndEachItemSetItBelongsTo)
{
    // Names as the game data holds them.
    GetKYNTranslator().SetLocalizeDbStrings(false);
    // The arguments are id, template, count and slot: the expected text shows them again as id 40,
    // templateID 1001, stackSize 1 and location 3. Where count and slot are left out, as for item
    // 41 below, they come out as 1 and 0.
    InventoryItem sword = Item(40, 1001, 1, 3);
    // This flag alone accounts for BOE=true in the text; BOP and isBound stay false.
    sword.bindOnEquip = 1;
    // Both sets print five bonusskills entries, with {} for an entry that has no skill, so the
    // position of an entry is kept. Only the first entry of Knight holds one here.
    EXPECT_EQ(
        Details(table, sword),
        "{id=\"40\",templateID=1001,subkey=\"0\",location=3,stackSize=1,template_id=1001,deletable=true,"
        "imageName=\"../../textures/ui/inventory/sword.dds\",equipLocation=\"special_r\","
        "skills=[{icon=\"../../textures/ui/skills/slash.dds\",castType=1,imaginationHeal=0,lifeHeal=0,"
        "armorHeal=0,damage=4,description=\"Slash\"},{castType=2,imaginationHeal=2,lifeHeal=0,armorHeal=0,"
        "damage=0,description=\"Guard\"}],lifeBonus=3,imagiBonus=1,armorBonus=3,"
        "skillsets=[{bonusskills=[{skills=[{castType=3,imaginationHeal=0,lifeHeal=0,armorHeal=0,damage=0,"
        "description=\"Set bonus\"}]},{},{},{},{}],name=\"Knight\",description=\"Sword and shield\","
        "itemnames=[\"Sword\",\"Shield\"]},{bonusskills=[{},{},{},{},{}],name=\"Blade\","
        "description=\"One sword\",itemnames=[\"Sword\"]}],itemType=\"regular\",name=\"Sword\","
        "description=\"Sharp\",money=40,playerCanUse=true,itemInfo=4,BOP=false,BOE=true,isBound=false,"
        "altCurrencyCost=5,altCurrencyIcon=\"../../textures/ui/inventory/token.dds\"}");
    // A template without data shows the record and the unknown icon only.
    KynLogCapture::Get().Clear();
    // The log was cleared just before, so the message looked for next can only come from this
    // call. The description stops after equipLocation: no itemType, name or price is written when
    // the template has no data.
    EXPECT_EQ(Details(table, Item(41, 77)),
              "{id=\"41\",templateID=77,subkey=\"0\",location=0,stackSize=1,template_id=77,deletable=true,"
              "imageName=\"../../textures/ui/inventory/unknown.dds\",equipLocation=\"\"}");
    EXPECT_TRUE(Logged(u"no ZIM found for 77 in KYNInventoryComponent::FillinDetailsGeneric", 4));
    // The setting belongs to the global translator and would leak into later tests. The checks
    // above are EXPECTs, which carry on after a failure, so this line is reached even when one of
    // them fails.
    GetKYNTranslator().SetLocalizeDbStrings(true);
}

// Object 50 stands in for the property. The details are built from its reply to GetPropertyData,
// not from template data, which is why the icon is still the unknown one.
TEST_F(InventoryUI, APropertysDetailsComeFromItsObject)
{
    // Static, so that the address handed to Enter stays valid after this body has returned. The
    // other message prototypes in these tests are static too.
    static const GetPropertyData data;
    Enter(50, "property", {&data});
    components[50]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        PropertyData& property = static_cast<GetPropertyData&>(message).data;
        // The clone number turns up twice in the result: in front of the name, as "23 Hill", and
        // in the picture's file name, thumbnail23B.dds.
        property.zoneID.cloneID = 23;
        property.templateName = u"Hill";
        property.templateDescription = u"A green hill";
        property.rentCost = 300;
        property.dueDate = 1268000000;
        return true;
    };
    // Made with formatDate instead of being written out, so the expected text agrees with whatever
    // that function gives for this time on the machine running the test.
    const std::string expiry = WStringToUTF8(formatDate(1268000000));
    EXPECT_EQ(
        Details(table, Item(50, 3188)),
        "{id=\"50\",templateID=3188,subkey=\"0\",location=0,stackSize=1,template_id=3188,deletable=false,"
        "imageName=\"../../textures/ui/inventory/unknown.dds\",equipLocation=\"\",address=\"23 Hill\","
        "name=\"23 Hill\",description=\"A green "
        "hill\",thumbnail=\"../../textures/ui/property/thumbnail4.dds\","
        "picture=\"../../textures/ui/property/thumbnail23B.dds\",expirationDate=\"" +
            expiry + "\",itemType=\"property\",price=300,playerCanUse=false}");
}

// Covers two kinds of item that get their text from another object's reply: a model asks the
// object with its own id, a pet asks the local character. Only the relevant parts of the text are
// searched for, and the full text is printed on failure.
TEST_F(InventoryUI, AModelsIconNamesItsModerationAndAPetWithoutFormShowsItsName)
{
    static const GetBlueprintMetadata metadata;
    BlueprintMetadata model;
    model.sName = u"Rocket";
    model.eCategory = 3;
    model.eModerationStatus = 3;
    model.bOptimized = true;
    Enter(60, "model", {&metadata});
    // The reply carries a pointer to the local model, not a copy made here, so model has to
    // outlive the Details call below.
    components[60]->onHandle = [&model](TestComponent&, GameMessageBase& message)
    {
        static_cast<GetBlueprintMetadata&>(message).pMetadata = &model;
        return true;
    };
    const std::string details = Details(table, Item(60, 6662));
    // The icon name combines two fields of the metadata: moderation status 3 gives the "Moderated"
    // part and bOptimized the "Optimized" part. The same status is also passed on as a number, in
    // moderated=3.
    EXPECT_NE(details.find("imageName=\"../../textures/ui/inventory/modelModeratedOptimized.dds\""),
              std::string::npos)
        << details;
    EXPECT_NE(details.find("itemType=\"blueprint\",name=\"Rocket\",description=\"\",category=\"Vehicle\""),
              std::string::npos)
        << details;
    EXPECT_NE(details.find("optimized=true,moderated=3}"), std::string::npos) << details;

    static const GetNameForPetByDBID petName;
    Enter(1, "character", {&petName});
    // Tells the component that the local character is object 1, the one entered above. No object
    // 61 is entered for the pet itself, so the name Rex can only come from the character's
    // handler.
    iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
    {
        static_cast<KYNMsg5004&>(message).localCharacterID = 1;
        return true;
    };
    components[1]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        // The id is checked before the cast, because static_cast does not verify the type and
        // would misread any other message.
        if (message.messageID == GetNameForPetByDBID::kID)
        {
            static_cast<GetNameForPetByDBID&>(message).name = u"Rex";
        }
        return true;
    };
    const std::string pet = Details(table, Item(61, 3903, 1, 0, 900));
    EXPECT_NE(pet.find("itemType=\"pet\",name=\"Rex\"}"), std::string::npos) << pet;
}

// Registering the component creators has a side effect: it installs the inventory's details writer
// in InventoryItemDetails, through which other windows can get item details without calling the
// component directly.
TEST_F(InventoryUI, TheTradeWindowGetsTheInventorysDetailsOnceTheLoaderKnowsTheInventory)
{
    ObjectComponentRegistry registry;
    InventoryComponentCreators::Register(registry, &table);
    EXPECT_EQ(InventoryItemDetails::Installed(), &KYNInventoryComponent::WriteItemDetails);
    // The installed writer is global, so it is taken out again to keep later tests from finding
    // it.
    InventoryItemDetails::Install(nullptr);
}

// The world position is projected by the camera to fractions of the screen, which are then scaled
// by the screen size to give the starting point of the animation.
TEST_F(InventoryUI, AnItemFromTheWorldFliesInFromWhereItWasOnTheScreen)
{
    render.Answer<RenderGetScreenSizeMsg>(
        [](RenderGetScreenSizeMsg& size)
        {
            size.width = 1024;
            size.height = 768;
            return true;
        });
    camera.Answer<CameraWorldToScreenMsg>(
        [](CameraWorldToScreenMsg& project)
        {
            EXPECT_EQ(project.cameraIndex, -1);
            project.x = 0.25f;
            // The vertical fraction is turned over on its way to the UI: x is 0.25 * 1024 = 256,
            // but y is (1 - 0.75) * 768 = 192. Without the flip y would be 576.
            project.y = 0.75f;
            return true;
        });
    StartPlayer(false);
    uiLines.clear();
    To<AddItemToInventoryClientSync>(
        [](AddItemToInventoryClientSync& sync)
        {
            sync.newObjID = 40;
            sync.iObjTemplate = 1003;
            sync.itemCount = 2;
            sync.lootType = 1;
            sync.ni3FlyingLootPosit = NiPoint3(1.0f, 2.0f, 3.0f);
            // Reaches the UI with the opposite sense, as noAnimation=true. The starting point is
            // sent all the same.
            sync.showFlyingLoot = false;
        });
    const std::vector<std::string> shown = Lines("UpdateBackpackItem");
    // An ASSERT, because shown[0] is read next and must exist.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(
                  "isEquipped=false,type=0,source=\"chest\",starting_point={x=256,y=192},noAnimation=true}"),
              std::string::npos)
        << shown[0];
}

TEST_F(InventoryUI, TheItemsServiceFillsTheArrayFromItsEndAndRefusesBagsThereAreNone)
{
    StartPlayer(true);
    // The ids arrive out of order on purpose. The reply starts with 42 and ends with 40, so it
    // runs from the highest id down; simply reversing the order of arrival would have put 41
    // first.
    Synch(0, {Item(40, 1003), Item(42, 1003), Item(41, 1003)});
    GFxValue arguments;
    arguments.GetOrCreateMember("invType").SetNumber(0);
    const GFxValue reply = CallService("GetInventoryItems", arguments);
    // The size is the room in the bag, not the number of items: 20 against the three items held.
    EXPECT_EQ(reply.FindMember("size")->GetNumber(), 20.0);
    EXPECT_TRUE(reply.FindMember("ready")->GetBool());
    const GFxValue& items = *reply.FindMember("items");
    ASSERT_EQ(items.GetSize(), 3u);
    EXPECT_STREQ(items.GetElement(0)->FindMember("id")->GetString(), "42");
    EXPECT_STREQ(items.GetElement(2)->FindMember("id")->GetString(), "40");

    toServer.clear();
    // Bag numbers run from 0 to 11, so 12 is the first one past the end. The UI sends them as
    // doubles, and a bad one must be refused before it is used as an index; the reply is then an
    // empty bag that is not ready, and nothing goes to the server.
    for (double bag : {12.0, -1.0, 1000.0})
    {
        GFxValue outside;
        outside.GetOrCreateMember("invType").SetNumber(bag);
        EXPECT_EQ(SocialWorld::Describe(CallService("GetInventoryItems", outside)), "{size=0,ready=false}")
            << bag;
    }
    EXPECT_TRUE(toServer.empty());

    GFxValue zim;
    zim.GetOrCreateMember("ZIM").SetNumber(1003);
    EXPECT_TRUE(CallService("HasZIMInInventory", zim).FindMember("hasZIM")->GetBool());
    GFxValue notANumber;
    // A string where a number is expected is not converted, although "1003" would parse. The reply
    // is an object without members.
    notANumber.GetOrCreateMember("templateID").SetString("1003");
    EXPECT_EQ(CallService("GetItemDetails", notANumber).GetMemberCount(), 0u);
}

// A search is a pair of attribute masks, "wanted:unwanted". An item passes if it has all the
// wanted bits and not the unwanted one: "1:4" keeps the bricks (3 has bit 1 and lacks bit 4) and
// drops the apple (5 has both).
TEST_F(InventoryUI, FiltersShowAGroupOrASearchAndAllOfTheBagOtherwise)
{
    StartPlayer(false);
    // Bricks (attributes 3) at slots 5 and 2, an apple (attributes 5) at slot 1.
    Synch(2, {Item(40, 1000, 1, 5), Item(41, 1000, 1, 2), Item(42, 1003, 1, 1)});
    // Sends one filter and returns the last bag view it caused. The record is cleared first, so an
    // older view is never returned. No view at all gives an empty string, which reads the same
    // below as a view without items.
    const auto filter = [this](const char* type, const char* data)
    {
        uiLines.clear();
        To<SetInventoryFilter>(
            [=](SetInventoryFilter& set)
            {
                set.inventoryType = 2;
                set.filterType = type;
                set.filterData = data;
            });
        const std::vector<std::string> lines = Lines("UpdateBrikBagItems");
        return lines.empty() ? std::string() : lines.back();
    };
    // Despite its name this collects item ids, in the order shown. It takes the two characters
    // after each id=" and so works only for two-digit ids. templateID is not matched, since its
    // letters are upper case and its value has no quotes.
    const auto locations = [](const std::string& line)
    {
        std::string ids;
        for (size_t at = line.find("id=\""); at != std::string::npos; at = line.find("id=\"", at + 1))
        {
            ids += line.substr(at + 4, 2) + " ";
        }
        return ids;
    };
    EXPECT_EQ(locations(filter("SEARCH", "0:0")), "42 41 40 ");
    // Masks of 0:0 exclude nothing, and the component records this as showing everything, not as a
    // search.
    EXPECT_TRUE(inventory->GetFilters().at(2).showAll);
    EXPECT_EQ(locations(filter("SEARCH", "1:4")), "41 40 ");
    const std::string view = filter("SEARCH", "1:4");
    // Brick 41 lies in slot 2 of the bag but is the first item of the filtered view, so it is
    // shown at location 0. Locations in a filtered view are places in that view.
    EXPECT_NE(view.find("id=\"41\",templateID=1000,subkey=\"0\",location=0,"), std::string::npos) << view;
    // The bag has no groups yet, and a group filter then shows the whole bag. Once a group exists,
    // the same filter for the unknown group "red" shows no item, as checked below.
    EXPECT_EQ(locations(filter("GROUP", "red")), "42 41 40 ");
    To<UpdateInventoryGroup>(
        [](UpdateInventoryGroup& group)
        {
            group.action = "ADD";
            group.inventoryType = 2;
            group.groupID = "apples";
            group.groupName = u"Apples";
        });
    EXPECT_EQ(locations(filter("GROUP", "red")), "");
    // The filter helper cleared the record, so this one line belongs to the last filter for "red".
    EXPECT_EQ(Lines("SetInventoryFilter").size(), 1u);
    uiLines.clear();
    To<SetInventoryFilter>(
        [](SetInventoryFilter& set)
        {
            set.inventoryType = 2;
            set.filterType = "GROUP";
            set.filterData = "apples";
        });
    // The filter was set while the group was still empty. Adding template 1003 to it has to
    // refresh the view without a new filter message, and the last view then holds only apple 42.
    To<UpdateInventoryGroupContents>(
        [](UpdateInventoryGroupContents& contents)
        {
            contents.action = "ADD";
            contents.inventoryType = 2;
            contents.groupID = "apples";
            contents.templateID = 1003;
        });
    EXPECT_EQ(locations(Lines("UpdateBrikBagItems").back()), "42 ");
    EXPECT_EQ(locations(filter("NONE", "")), "42 41 40 ");

    filter("SEARCH", "3:4");
    auto get = Ask<GetInventoryFilter>([](GetInventoryFilter& get) { get.inventoryType = 2; });
    EXPECT_EQ(get->msg.filterType, "SEARCH");
    EXPECT_EQ(get->msg.filterData, "3:4");

    // What the search text holds of its two numbers is kept, the rest stays 0.
    struct Search
    {
        const char* data;
        const char* shown;
        const char* masks;
    };
    // Each row gives the text sent, the items then shown and the filter read back. "5" is read as
    // 5:0 and keeps only the apple, since 3 & 5 is 1 and not 5. "4:1" keeps nothing: the bricks
    // lack bit 4 and the apple has the unwanted bit 1. Text without a number becomes 0:0 and shows
    // everything.
    for (const Search& c : {Search{"5", "42 ", "5:0"}, Search{"5:", "42 ", "5:0"}, Search{"4:1", "", "4:1"},
                            Search{"", "42 41 40 ", "0:0"}, Search{"apples", "42 41 40 ", "0:0"}})
    {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(locations(filter("SEARCH", c.data)), c.shown);
        get = Ask<GetInventoryFilter>([](GetInventoryFilter& get) { get.inventoryType = 2; });
        EXPECT_EQ(get->msg.filterData, c.masks);
    }
}

// Groups are kept per bag and identified by id, while the name is only for display. Requests that
// name an unknown group or an unknown action change nothing.
TEST_F(InventoryUI, GroupsAreAddedRenamedRemovedAndFilledAndAShownGroupIsShownAgain)
{
    StartPlayer(false);
    Synch(2, {Item(40, 1000, 1, 5), Item(42, 1003, 1, 1)});
    const auto group = [this](const char* action, const char* id, const char16_t* name)
    {
        To<UpdateInventoryGroup>(
            [=](UpdateInventoryGroup& update)
            {
                update.action = action;
                update.inventoryType = 2;
                update.groupID = id;
                update.groupName = name;
            });
    };
    // Lists the groups as id=name(number of templates), in the order of the reply. That order is
    // by id: blue comes before red, although red was added first.
    const auto groups = [this]()
    {
        std::string listed;
        const auto answer = Ask<GetInventoryGroups>([](GetInventoryGroups& get) { get.inventoryType = 2; });
        for (const InventoryGroup& g : answer->msg.groups)
        {
            listed += g.id + "=" + WStringToUTF8(g.name) + "(" + std::to_string(g.templateIDs.size()) + ") ";
        }
        return listed;
    };
    // Returns how many times the bag was shown because of this change, which is 1 for the group on
    // display and 0 otherwise.
    const auto contents = [this](const char* action, const char* id, ZIM templateID)
    {
        uiLines.clear();
        To<UpdateInventoryGroupContents>(
            [=](UpdateInventoryGroupContents& update)
            {
                update.action = action;
                update.inventoryType = 2;
                update.groupID = id;
                update.templateID = templateID;
            });
        const std::vector<std::string> lines = Lines("UpdateBrikBagItems");
        return lines.size();
    };
    group("ADD", "red", u"Red");
    group("ADD", "blue", u"Blue");
    // An ADD for an existing id is ignored and does not rename: red keeps the name Red. The ADD
    // with an empty id that follows is dropped as well.
    group("ADD", "red", u"Again");
    group("ADD", "", u"Nameless");
    EXPECT_EQ(groups(), "blue=Blue(0) red=Red(0) ");
    group("MODIFY", "red", u"Crimson");
    // MODIFY does not create a missing group, and RENAME is not a known action, so neither green
    // nor Navy appears in the list.
    group("MODIFY", "green", u"Green");
    group("RENAME", "blue", u"Navy");
    EXPECT_EQ(groups(), "blue=Blue(0) red=Crimson(0) ");

    To<SetInventoryFilter>(
        [](SetInventoryFilter& set)
        {
            set.inventoryType = 2;
            set.filterType = "GROUP";
            set.filterData = "red";
        });
    // Contents of the shown group show the bag again; those of another group do not.
    EXPECT_EQ(contents("ADD", "red", 1000), 1u);
    EXPECT_EQ(contents("ADD", "red", 1003), 1u);
    EXPECT_EQ(contents("ADD", "blue", 1003), 0u);
    // Adding contents to a missing group must not create it; the list that follows still has only
    // blue and red.
    EXPECT_EQ(contents("ADD", "green", 1003), 0u);
    EXPECT_EQ(groups(), "blue=Blue(1) red=Crimson(2) ");
    EXPECT_EQ(contents("REMOVE", "red", 1000), 1u);
    // Reads the view caused by the REMOVE just above. Brick 40 is of template 1000, which has left
    // the shown group, so it must be gone from the view.
    EXPECT_EQ(Lines("UpdateBrikBagItems").back().find("id=\"40\""), std::string::npos);
    EXPECT_EQ(groups(), "blue=Blue(1) red=Crimson(1) ");
    // CLEAR empties the group but keeps it, with its name; only REMOVE takes it out of the list.
    EXPECT_EQ(contents("CLEAR", "red", 0), 1u);
    EXPECT_EQ(groups(), "blue=Blue(1) red=Crimson(0) ");

    group("REMOVE", "red", u"");
    group("REMOVE", "green", u"");
    EXPECT_EQ(groups(), "blue=Blue(1) ");
    EXPECT_TRUE(
        Ask<GetInventoryGroups>([](GetInventoryGroups& get) { get.inventoryType = 3; })->msg.groups.empty());
}

// A model's moderation result and its ready files reach the model's item and show it again; a refresh shows
// an item of any bag again.
TEST_F(InventoryUI, ModelNoticesAndRefreshesShowTheItemAgain)
{
    GetKYNTranslator().LoadLocaleFile(u"fixtures/inventory_locale.xml", u"en_US");
    std::vector<std::string> requests;
    // Notes each request as text, with " completion" added if the caller wants to be told of the
    // end. The expected lines lack that word, so they also check that the files are requested
    // without waiting for a result.
    resources.Answer<ResMgrRequestResourceMsg>(
        [&requests](ResMgrRequestResourceMsg& request)
        {
            requests.push_back(request.fileName + " kind " + std::to_string(request.resourceKind) +
                               (request.completion == nullptr ? "" : " completion"));
            return true;
        });
    iface.answers[KYNGetUserModelFileNamesMsg::kID] = [](BaseMessage& message)
    {
        auto& files = static_cast<KYNGetUserModelFileNamesMsg&>(message);
        files.renderFile = u"user/" + StringToWString(std::to_string(files.modelID)) + u"/model.nif";
        files.physicsFile = u"user/" + StringToWString(std::to_string(files.modelID)) + u"/model.hkx";
        return true;
    };
    StartPlayer(true);
    static const SetBlueprintModerationStatus moderation;
    static const SetBlueprintOptimizedFlag optimized;
    static const RefreshRenderAsset refresh;
    std::vector<std::string> heard;
    for (KYNOBJID id : {60, 61, 62})
    {
        Enter(id, "model", {&moderation, &optimized, &refresh});
        // The id is captured by value, since the loop variable is gone by the time the handler
        // runs; heard is shared by reference, so the calls of all three models end up in one
        // ordered list.
        components[id]->onHandle = [id, &heard](TestComponent&, GameMessageBase& message)
        {
            std::string line = std::to_string(id) + " ";
            switch (message.messageID)
            {
            case SetBlueprintModerationStatus::kID:
                line +=
                    "status " + std::to_string(static_cast<SetBlueprintModerationStatus&>(message).newStatus);
                break;
            case SetBlueprintOptimizedFlag::kID:
                line += std::string("optimized ") +
                        (static_cast<SetBlueprintOptimizedFlag&>(message).bIsOptimized ? "true" : "false");
                break;
            // The cast relies on the object listening to just the three messages given to Enter,
            // which leaves RefreshRenderAsset as the only one to arrive here.
            default:
                line += "render " + WStringToUTF8(static_cast<RefreshRenderAsset&>(message).assetname);
                break;
            }
            heard.push_back(line);
            return true;
        };
    }
    const auto moderate = [this](KYNOBJID blueprint)
    {
        return To<ModerationNotifyClient>(
            [blueprint](ModerationNotifyClient& notice)
            {
                notice.blueprintID = blueprint;
                notice.newstatus = 2;
            });
    };
    const auto ready = [this](KYNOBJID blueprint)
    {
        return To<NotifyClientB3ModelReady>([blueprint](NotifyClientB3ModelReady& notice)
                                            { notice.blueprintID = blueprint; });
    };

    // No model of the blueprint: refused, though the ready model's files are still asked for.
    EXPECT_FALSE(moderate(900));
    EXPECT_TRUE(Logged(u"Missing blueprint in inventory 1 900", 3));
    EXPECT_TRUE(ready(900));
    EXPECT_EQ(requests, (std::vector<std::string>{"user/900/model.nif kind 2", "user/900/model.hkx kind 2"}));
    EXPECT_TRUE(heard.empty());

    // Items 60 and 62 share blueprint 900, while 61 has 901. This tells the two notices apart: a
    // moderation result goes to the first matching item only, a ready model to every matching one.
    Synch(5, {Item(60, 6662, 1, 0, 900), Item(61, 6662, 1, 1, 901), Item(62, 6662, 1, 2, 900)});
    uiLines.clear();
    requests.clear();
    EXPECT_TRUE(moderate(900));
    EXPECT_EQ(heard, std::vector<std::string>{"60 status 2"});
    // One line shows the item again and one shows the approval text; the item must come first.
    // Moderation asks for no files, as the empty request list confirms.
    ASSERT_EQ(uiLines.size(), 2u);
    EXPECT_EQ(uiLines[0].rfind("UpdateBrikBagItem{", 0), 0u) << uiLines[0];
    EXPECT_NE(uiLines[0].find("id=\"60\""), std::string::npos) << uiLines[0];
    EXPECT_EQ(uiLines[1], "ToggleTooltip{strDialogText=\"Your model was approved.\",iTime=3000,bShow=true}");
    EXPECT_TRUE(requests.empty());

    KynLogCapture::Get().Clear();
    heard.clear();
    uiLines.clear();
    // An unknown blueprint is refused before anything is touched: no object hears of it and the
    // player sees no message.
    EXPECT_FALSE(moderate(999));
    EXPECT_TRUE(Logged(u"Missing blueprint in inventory 1 999", 3));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(uiLines.empty());

    // Every item of the ready model is flagged, shown again and given its render file.
    EXPECT_TRUE(ready(900));
    // The files are requested once per blueprint, not once per item: two requests although two
    // items use the model.
    EXPECT_EQ(requests, (std::vector<std::string>{"user/900/model.nif kind 2", "user/900/model.hkx kind 2"}));
    // Each item gets its optimized flag before its render file, and item 60 is finished before 62
    // begins.
    EXPECT_EQ(heard, (std::vector<std::string>{"60 optimized true", "60 render user/900/model.nif",
                                               "62 optimized true", "62 render user/900/model.nif"}));
    ASSERT_EQ(uiLines.size(), 2u);
    EXPECT_NE(uiLines[0].find("id=\"60\""), std::string::npos) << uiLines[0];
    EXPECT_NE(uiLines[1].find("id=\"62\""), std::string::npos) << uiLines[1];

    // A refresh shows the item again from the bag that holds it; an unknown item shows nothing.
    Synch(2, {Item(40, 1000, 1, 5)});
    uiLines.clear();
    // The message names only the item, not its bag, so the component has to find the bag itself.
    // Item 40 is in bag 2 while the models are in bag 5.
    EXPECT_TRUE(
        To<InventoryRefreshItemDetails>([](InventoryRefreshItemDetails& r) { r.itemToRefresh = 40; }));
    ASSERT_EQ(uiLines.size(), 1u);
    EXPECT_EQ(uiLines[0].rfind("UpdateBrikBagItem{", 0), 0u) << uiLines[0];
    EXPECT_NE(uiLines[0].find("id=\"40\""), std::string::npos) << uiLines[0];
    uiLines.clear();
    // An unknown item still counts as handled: the message returns true and simply shows nothing.
    EXPECT_TRUE(
        To<InventoryRefreshItemDetails>([](InventoryRefreshItemDetails& r) { r.itemToRefresh = 77; }));
    EXPECT_TRUE(uiLines.empty());
}

TEST_F(InventoryUI, TheFirstBrickShowsItsHintOnceAndTheFirstEquippableItsTutorial)
{
    GetKYNTranslator().LoadLocaleFile(u"fixtures/inventory_locale.xml", u"en_US");
    std::vector<std::u16string> tooltips;
    // The callback equips the player with what the hints need: a flags component, and a hud that
    // records the tooltips sent to the player object.
    StartPlayer(true, KynNameValue(),
                [this, &tooltips](KYNGameObject& player)
                {
                    auto flags = std::make_unique<KYNPlayerFlagsComponent>();
                    // The plain pointer is taken before the move, because flags is null afterwards
                    // and StartComponent still needs the component. The player owns it from
                    // AddComponent on.
                    KYNPlayerFlagsComponent* raw = flags.get();
                    player.AddComponent(std::move(flags));
                    player.StartComponent(raw);
                    static const DisplayTooltip tooltip;
                    TestComponent& hud = AddComponent(player, "hud");
                    hud.Listen(tooltip);
                    hud.onHandle = [&tooltips](TestComponent&, GameMessageBase& message)
                    {
                        tooltips.push_back(static_cast<DisplayTooltip&>(message).strText);
                        return true;
                    };
                });
    uiLines.clear();
    for (KYNOBJID id : {40, 41})
    {
        To<AddItemToInventoryClientSync>(
            [id](AddItemToInventoryClientSync& sync)
            {
                sync.newObjID = id;
                sync.iObjTemplate = 1000;
                sync.invType = 2;
            });
    }
    // Two bricks were added but only the first caused a tooltip.
    EXPECT_EQ(tooltips, (std::vector<std::u16string>{u"Your first brick!"}));
    To<AddItemToInventoryClientSync>(
        [](AddItemToInventoryClientSync& sync)
        {
            sync.newObjID = 42;
            sync.iObjTemplate = 1001;
        });
    // The record has not been cleared since before the bricks, so the single line also shows that
    // they caused no tutorial. The message for item 42 sets no bag, and the tutorial names the
    // Backpack.
    EXPECT_EQ(Lines("DisplayTutorial"),
              (std::vector<std::string>{
                  "DisplayTutorial{type=\"inventory\",subtype=\"UI_TUTORIALS_FIRST_EQUIPPABLE\","
                  "item_id=\"42\",inventoryType=\"Backpack\",inventoryTab=\"my_stuff\"}"}));
    To<UseItemRequirementsResponse>([](UseItemRequirementsResponse& response) { response.eUseResponse = 1; });
    EXPECT_EQ(Lines("ToggleTooltip"),
              (std::vector<std::string>{
                  "ToggleTooltip{strDialogText=\"Not enough imagination.\",iTime=6000,bShow=true}"}));
}

// The report's texts come from the locale file and may hold conversions the code has no argument
// for. Those must stay in the text as they are and never be passed to a formatter, which would
// read arguments that do not exist.
TEST_F(InventoryUI, TheChatReportFillsOnlyTheConversionsItExpectsAndTheDebugReportListsTheBags)
{
    GetKYNTranslator().LoadLocaleFile(u"fixtures/inventory_locale.xml", u"en_US");
    StartPlayer(true);
    // Every bag from 0 to 11 is synched, the empty ones too, and only bag 0 gets an item.
    for (int32_t bag = 0; bag < 12; ++bag)
    {
        Synch(bag,
              bag == 0 ? std::vector<InventoryItem>{Item(40, 1003, 4, 2)} : std::vector<InventoryItem>{});
    }
    uiLines.clear();
    To<ReportInven>();
    const std::vector<std::string> lines = Lines("SendChat");
    // Twelve bag headings plus one line for the single item make 13.
    ASSERT_EQ(lines.size(), 13u);
    // The bag number is filled in, while %s and %n stay as plain characters. In the item line
    // below, %x stays in the same way after four values have been filled in.
    EXPECT_EQ(lines[0], "SendChat{chatChannel=0,chatVal=\"Bag 0 %s%n\"}");
    EXPECT_EQ(lines[1], "SendChat{chatChannel=0,chatVal=\"40: 1003 at 2 x4 %x\"}");

    GFxValue info;
    // The message carries a pointer to the local info, which the component fills during the call.
    // DumpReport then turns the tree into one "path = value" row per entry.
    To<GetObjectReportInfo>([&info](GetObjectReportInfo& report) { report.info = &info; });
    std::vector<std::string> rows;
    DumpReport(info, "", rows);
    EXPECT_EQ(rows.front(), "/Inventory/Component ID = 17");
    EXPECT_NE(
        std::find(rows.begin(), rows.end(), "/Inventory/Items in bags/Backpack/Apple/isEquipped = false"),
        rows.end());
}

// The report names each worn item by its location and gives its id unsigned, as every id the UI sees.
TEST_F(InventoryUI, TheDebugReportListsTheWornItemsByLocationWithUnsignedIds)
{
    StartPlayer(true);
    // A negative id makes the signedness visible: -2 as an unsigned 64-bit number is 2^64 - 2 =
    // 18446744073709551614. A small id such as 41 looks the same either way.
    inventory->Wear(u"hair", -2);
    inventory->Wear(u"legs", 41);
    GFxValue info;
    To<GetObjectReportInfo>([&info](GetObjectReportInfo& report) { report.info = &info; });
    std::vector<std::string> rows;
    DumpReport(info, "", rows);
    std::vector<std::string> worn;
    // rfind with position 0 can match only at the start of the row, so this keeps the rows under
    // Equipped Items and ignores the rest of the report.
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(worn),
                 [](const std::string& row) { return row.rfind("/Inventory/Equipped Items/", 0) == 0; });
    EXPECT_EQ(worn, (std::vector<std::string>{
                        "/Inventory/Equipped Items/Name: hair, Object ID = \"18446744073709551614\"",
                        "/Inventory/Equipped Items/Name: legs, Object ID = \"41\""}));
}
} // namespace
