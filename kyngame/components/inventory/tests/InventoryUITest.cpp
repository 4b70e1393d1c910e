#include "InventoryWorld.h"
#include "ReportTree.h"

#include "client/KYNTranslator.h"
#include "gamemessages/AddItemToInventoryClientSync.h"
#include "gamemessages/BlueprintMetadata.h"
#include "gamemessages/DisplayTooltip.h"
#include "gamemessages/GetBlueprintMetadata.h"
#include "gamemessages/GetInventoryFilter.h"
#include "gamemessages/GetNameForPetByDBID.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/ReportInven.h"
#include "gamemessages/SetInventoryFilter.h"
#include "gamemessages/UpdateInventoryGroup.h"
#include "gamemessages/UpdateInventoryGroupContents.h"
#include "gamemessages/UseItemRequirementsResponse.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/character/InventoryItemDetails.h"
#include "kyngame/components/character/KYNPlayerFlagsComponent.h"
#include "kyngame/components/inventory/InventoryComponentCreators.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynutil/KynTimeText.h"

#include <gtest/gtest.h>

namespace
{
using InventoryUI = InventoryWorld;

std::string Details(KYNInterfaceTable& table, const InventoryItem& record)
{
    GFxValue object;
    KYNInventoryComponent::GetItemDetails(record, object, table);
    return SocialWorld::Describe(object);
}

TEST_F(InventoryUI, GenericDetailsCarryTheItemsSkillsAndEachItemSetItBelongsTo)
{
    // Names as the game data holds them.
    GetKYNTranslator().SetLocalizeDbStrings(false);
    InventoryItem sword = Item(40, 1001, 1, 3);
    sword.bindOnEquip = 1;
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
    EXPECT_EQ(Details(table, Item(41, 77)),
              "{id=\"41\",templateID=77,subkey=\"0\",location=0,stackSize=1,template_id=77,deletable=true,"
              "imageName=\"../../textures/ui/inventory/unknown.dds\",equipLocation=\"\"}");
    EXPECT_TRUE(Logged(u"no ZIM found for 77 in KYNInventoryComponent::FillinDetailsGeneric", 4));
    GetKYNTranslator().SetLocalizeDbStrings(true);
}

TEST_F(InventoryUI, APropertysDetailsComeFromItsObject)
{
    static const GetPropertyData data;
    Enter(50, "property", {&data});
    components[50]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        PropertyData& property = static_cast<GetPropertyData&>(message).data;
        property.zoneID.cloneID = 23;
        property.templateName = u"Hill";
        property.templateDescription = u"A green hill";
        property.rentCost = 300;
        property.dueDate = 1268000000;
        return true;
    };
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

TEST_F(InventoryUI, AModelsIconNamesItsModerationAndAPetWithoutFormShowsItsName)
{
    static const GetBlueprintMetadata metadata;
    BlueprintMetadata model;
    model.sName = u"Rocket";
    model.eCategory = 3;
    model.eModerationStatus = 3;
    model.bOptimized = true;
    Enter(60, "model", {&metadata});
    components[60]->onHandle = [&model](TestComponent&, GameMessageBase& message)
    {
        static_cast<GetBlueprintMetadata&>(message).pMetadata = &model;
        return true;
    };
    const std::string details = Details(table, Item(60, 6662));
    EXPECT_NE(details.find("imageName=\"../../textures/ui/inventory/modelModeratedOptimized.dds\""),
              std::string::npos)
        << details;
    EXPECT_NE(details.find("itemType=\"blueprint\",name=\"Rocket\",description=\"\",category=\"Vehicle\""),
              std::string::npos)
        << details;
    EXPECT_NE(details.find("optimized=true,moderated=3}"), std::string::npos) << details;

    static const GetNameForPetByDBID petName;
    Enter(1, "character", {&petName});
    iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
    {
        static_cast<KYNMsg5004&>(message).localCharacterID = 1;
        return true;
    };
    components[1]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        if (message.messageID == GetNameForPetByDBID::kID)
        {
            static_cast<GetNameForPetByDBID&>(message).name = u"Rex";
        }
        return true;
    };
    const std::string pet = Details(table, Item(61, 3903, 1, 0, 900));
    EXPECT_NE(pet.find("itemType=\"pet\",name=\"Rex\"}"), std::string::npos) << pet;
}

TEST_F(InventoryUI, TheTradeWindowGetsTheInventorysDetailsOnceTheLoaderKnowsTheInventory)
{
    ObjectComponentRegistry registry;
    InventoryComponentCreators::Register(registry, &table);
    EXPECT_EQ(InventoryItemDetails::Installed(), &KYNInventoryComponent::WriteItemDetails);
    InventoryItemDetails::Install(nullptr);
}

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
            sync.showFlyingLoot = false;
        });
    const std::vector<std::string> shown = Lines("UpdateBackpackItem");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(
                  "isEquipped=false,type=0,source=\"chest\",starting_point={x=256,y=192},noAnimation=true}"),
              std::string::npos)
        << shown[0];
}

TEST_F(InventoryUI, TheItemsServiceFillsTheArrayFromItsEndAndRefusesBagsThereAreNone)
{
    StartPlayer(true);
    Synch(0, {Item(40, 1003), Item(42, 1003), Item(41, 1003)});
    GFxValue arguments;
    arguments.GetOrCreateMember("invType").SetNumber(0);
    const GFxValue reply = CallService("GetInventoryItems", arguments);
    EXPECT_EQ(reply.FindMember("size")->GetNumber(), 20.0);
    EXPECT_TRUE(reply.FindMember("ready")->GetBool());
    const GFxValue& items = *reply.FindMember("items");
    ASSERT_EQ(items.GetSize(), 3u);
    EXPECT_STREQ(items.GetElement(0)->FindMember("id")->GetString(), "42");
    EXPECT_STREQ(items.GetElement(2)->FindMember("id")->GetString(), "40");

    toServer.clear();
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
    notANumber.GetOrCreateMember("templateID").SetString("1003");
    EXPECT_EQ(CallService("GetItemDetails", notANumber).GetMemberCount(), 0u);
}

TEST_F(InventoryUI, FiltersShowAGroupOrASearchAndAllOfTheBagOtherwise)
{
    StartPlayer(false);
    // Bricks (attributes 3) at slots 5 and 2, an apple (attributes 5) at slot 1.
    Synch(2, {Item(40, 1000, 1, 5), Item(41, 1000, 1, 2), Item(42, 1003, 1, 1)});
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
    EXPECT_TRUE(inventory->GetFilters().at(2).showAll);
    EXPECT_EQ(locations(filter("SEARCH", "1:4")), "41 40 ");
    const std::string view = filter("SEARCH", "1:4");
    EXPECT_NE(view.find("id=\"41\",templateID=1000,subkey=\"0\",location=0,"), std::string::npos) << view;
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
    EXPECT_EQ(Lines("SetInventoryFilter").size(), 1u);
    uiLines.clear();
    To<SetInventoryFilter>(
        [](SetInventoryFilter& set)
        {
            set.inventoryType = 2;
            set.filterType = "GROUP";
            set.filterData = "apples";
        });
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
}

TEST_F(InventoryUI, TheFirstBrickShowsItsHintOnceAndTheFirstEquippableItsTutorial)
{
    GetKYNTranslator().LoadLocaleFile(u"fixtures/inventory_locale.xml", u"en_US");
    std::vector<std::u16string> tooltips;
    StartPlayer(true, KynNameValue(),
                [this, &tooltips](KYNGameObject& player)
                {
                    auto flags = std::make_unique<KYNPlayerFlagsComponent>();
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
    EXPECT_EQ(tooltips, (std::vector<std::u16string>{u"Your first brick!"}));
    To<AddItemToInventoryClientSync>(
        [](AddItemToInventoryClientSync& sync)
        {
            sync.newObjID = 42;
            sync.iObjTemplate = 1001;
        });
    EXPECT_EQ(Lines("DisplayTutorial"),
              (std::vector<std::string>{
                  "DisplayTutorial{type=\"inventory\",subtype=\"UI_TUTORIALS_FIRST_EQUIPPABLE\","
                  "item_id=\"42\",inventoryType=\"Backpack\",inventoryTab=\"my_stuff\"}"}));
    To<UseItemRequirementsResponse>([](UseItemRequirementsResponse& response) { response.eUseResponse = 1; });
    EXPECT_EQ(Lines("ToggleTooltip"),
              (std::vector<std::string>{
                  "ToggleTooltip{strDialogText=\"Not enough imagination.\",iTime=6000,bShow=true}"}));
}

TEST_F(InventoryUI, TheChatReportFillsOnlyTheConversionsItExpectsAndTheDebugReportListsTheBags)
{
    GetKYNTranslator().LoadLocaleFile(u"fixtures/inventory_locale.xml", u"en_US");
    StartPlayer(true);
    for (int32_t bag = 0; bag < 12; ++bag)
    {
        Synch(bag,
              bag == 0 ? std::vector<InventoryItem>{Item(40, 1003, 4, 2)} : std::vector<InventoryItem>{});
    }
    uiLines.clear();
    To<ReportInven>();
    const std::vector<std::string> lines = Lines("SendChat");
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "SendChat{chatChannel=0,chatVal=\"Bag 0 %s%n\"}");
    EXPECT_EQ(lines[1], "SendChat{chatChannel=0,chatVal=\"40: 1003 at 2 x4 %x\"}");

    GFxValue info;
    To<GetObjectReportInfo>([&info](GetObjectReportInfo& report) { report.info = &info; });
    std::vector<std::string> rows;
    DumpReport(info, "", rows);
    EXPECT_EQ(rows.front(), "/Inventory/Component ID = 17");
    EXPECT_NE(
        std::find(rows.begin(), rows.end(), "/Inventory/Items in bags/Backpack/Apple/isEquipped = false"),
        rows.end());
}
} // namespace
