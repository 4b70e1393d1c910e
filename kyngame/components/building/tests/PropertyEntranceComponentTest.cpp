/*
 * Checks the entrance window from the page that opens it to the choice that closes it. A page
 * message sent to an entrance opens the window, stuns the player once and registers two UI
 * callbacks; one asks for further pages with a filter text, the other takes the choice. The choice
 * turns into an EnterProperty message, a cancel event or a log line, and the window closes in each
 * of these cases. The open entrance is shared by all entrances through a static id, so a second
 * one is refused until the first lets go. Outgoing messages are sorted into lists that the cases
 * compare.
 */
#include "PropertyWorld.h"

#include "kyngame/KYNDataCacheService.h"
#include "kyngame/components/building/KYNPropertyEntranceComponent.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynLogCapture.h"

#include "gamemessages/EnterProperty.h"
#include "gamemessages/FireEventClientSide.h"
#include "gamemessages/PropertyEntranceSync.h"
#include "gamemessages/PropertySelectQuery.h"
#include "gamemessages/SetStunned.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr KYNOBJID kEntrance = 4001;
constexpr KYNOBJID kOtherEntrance = 4002;

class PropertyEntranceTest : public PropertyWorld
{
protected:
    PropertyEntranceTest()
    {
        // The settings have to be in place before CreateDataCache below, which is meant to load
        // the XML fixture instead of a database.
        settings.SetBool(u"USEDB", false);
        settings.SetWString(u"DBFILE", u"fixtures/property_gamedata.xml");
        settings.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        // A failed load would otherwise go through the exit hook; here it is reported as a test
        // failure and the process lives on.
        environment.exitProcess = [](int) { ADD_FAILURE() << "the property game data did not load"; };
        GetKYNDataCacheService().CreateDataCache(environment);
        PlayerAnswers<SetStunned>(
            [this](SetStunned& stun)
            {
                // A running balance: a push adds one and any other state change takes one away, so
                // 0 means that pushes and pops have evened out, not that no stun was sent.
                stuns += stun.StateChangeType == StateChangeType::PUSH ? 1 : -1;
                return true;
            });
        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        {
            // The id is compared before each cast below, since the static_cast itself checks
            // nothing.
            const GameMessageBase& message = wrapper.GetGameMessage();
            if (message.messageID == EnterProperty::kID)
            {
                entered.push_back(static_cast<const EnterProperty&>(message).cloneID);
            }
            else if (message.messageID == FireEventClientSide::kID)
            {
                events.push_back(WStringToUTF8(static_cast<const FireEventClientSide&>(message).args));
            }
            else if (message.messageID == PropertyEntranceSync::kID)
            {
                filters.push_back(static_cast<const PropertyEntranceSync&>(message).sfilterText);
            }
        };
    }

    // Gives the object its config twice, at creation and again through LoadConfigData once it has
    // entered the world. The returned pointer belongs to the object and dangles after
    // DeleteAllObjects.
    KYNPropertyEntranceComponent* AddEntrance(KYNOBJID id, const char16_t* name = u"lakeside",
                                              int32_t map = 1150)
    {
        KynNameValue config;
        config.SetWString(u"propertyName", name);
        config.SetInt32(u"mapID", map);
        auto object = Make(id, 0, 10, config);
        auto owned = std::make_unique<KYNPropertyEntranceComponent>(3, &table, &translator);
        KYNPropertyEntranceComponent* entrance = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(entrance);
        Enter(std::move(object));
        entrance->LoadConfigData(config);
        return entrance;
    }

    // Flags not set here, such as isBff and isModerated, are expected as false in the window text.
    static PropertyCloneRecord Record(uint32_t clone, const char16_t* name)
    {
        PropertyCloneRecord record;
        record.cloneID = clone;
        record.name = name;
        record.ownerName = u"Ann";
        record.reputation = 2.5f;
        record.isFriend = true;
        record.visitors = 9;
        return record;
    }

    // Returns whether the entrance took the page, which a case uses to tell an accepted page from
    // a refused one. The offset 10 and the total 42 are fixed and come back as currentOffset and
    // totalProperties.
    bool Page(KYNOBJID id, int32_t sort, int32_t myClone, std::vector<PropertyCloneRecord> items)
    {
        GameMsgWrapper<PropertySelectQuery> page(id);
        page.msg.navOffset = 10;
        page.msg.totalProperties = 42;
        page.msg.iCurrentSortType = sort;
        page.msg.myCloneID = myClone;
        page.msg.items = std::move(items);
        return Send(page);
    }

    int stuns = 0;
    std::vector<uint32_t> entered;
    std::vector<std::string> events;
    std::vector<std::string> filters;
};

TEST_F(PropertyEntranceTest, TheMapsRowGivesTheAddressALaterRowWinning)
{
    KYNPropertyEntranceComponent* entrance = AddEntrance(kEntrance);
    EXPECT_TRUE(entrance->IsTemplateInfoLoaded());
    EXPECT_EQ(5, entrance->GetTemplateID());
    EXPECT_EQ(u"Pine Lane", entrance->GetTemplateName());
    EXPECT_EQ(u"By the lake", entrance->GetTemplateDescription());
    // Both entrances have map 1150 and differ in the property name alone, so the name takes part
    // in choosing the row.
    KYNPropertyEntranceComponent* hill = AddEntrance(kOtherEntrance, u"hilltop");
    EXPECT_FALSE(hill->IsTemplateInfoLoaded()) << "a row without a description loads nothing";
}

TEST_F(PropertyEntranceTest, APageOpensTheWindowWithItsMembers)
{
    KYNPropertyEntranceComponent* entrance = AddEntrance(kEntrance);
    // The sort type 2 page carries own clone 99, which must not be taken over; the check after the
    // window text relies on it.
    ASSERT_TRUE(Page(kEntrance, 2, 99, {Record(31, u"Cove"), Record(32, u"Dune")}));
    EXPECT_EQ(
        std::vector<std::string>{"TogglePropertyEntrance{prefix=\"../../textures/ui/property/\",mapname="
                                 "\"ZoneTable_1150_DisplayDescription\",mapid=1150,address=\"Pine Lane\","
                                 "description=\"By the lake\",currentOffset=10,totalProperties=42,refreshUI="
                                 "false,isPlayersOwn=false,place=[{name=\"Cove\",description=\"\",ownername="
                                 "\"Ann\",rep=2.5,isBff=false,isFriend=true,isGuildmate=false,isModerated="
                                 "false,visitors=9},{name=\"Dune\",description=\"\",ownername=\"Ann\",rep="
                                 "2.5,isBff=false,isFriend=true,isGuildmate=false,isModerated=false,visitors="
                                 "9}],__UI_OPTIONS__={release_input=true}}"},
        registry.Lines("TogglePropertyEntrance"));
    EXPECT_EQ(0, entrance->GetOwnCloneID()) << "only a page of the player's own property names it";
    // Sort type 4 is the page that names the player's own clone. The sort type 1 page after it
    // carries 66, and the stored 55 has to survive it.
    Page(kEntrance, 4, 55, {Record(55, u"Mine")});
    EXPECT_EQ(55, entrance->GetOwnCloneID());
    Page(kEntrance, 1, 66, {});
    EXPECT_EQ(55, entrance->GetOwnCloneID());
    // Three pages have arrived by now, so a stun pushed per page would give 3.
    EXPECT_EQ(1, stuns) << "one stun for the open window";
}

TEST_F(PropertyEntranceTest, APageRequestSendsTheFilterWithoutItsLastCharacter)
{
    AddEntrance(kEntrance);
    // The page opens the window and with it registers the callback used below; the list itself may
    // be empty.
    Page(kEntrance, 2, 0, {});
    GFxValue abc;
    abc.SetString("abc");
    EXPECT_TRUE(registry.Call("RequestPropertyInfo",
                              Args({{"start", Number(20)}, {"amount", Number(10)}, {"filterText", abc}})));
    GFxValue empty;
    empty.SetString("");
    // Neither a text without characters nor a value that isn't text holds the request back: both
    // go out with an empty filter, so five calls give five entries.
    registry.Call("RequestPropertyInfo", Args({{"filterText", empty}}));
    registry.Call("RequestPropertyInfo", Args({{"filterText", Number(5)}}));
    // Typed text ending in a two-byte letter, and in a letter beyond the basic plane, loses the whole letter.
    GFxValue accent;
    // Seven bytes go in and five come out. Cutting a single byte would leave a lone 0xC3, which is
    // broken UTF-8.
    accent.SetString("caf\xC3\xA9\xC3\xA9");
    registry.Call("RequestPropertyInfo", Args({{"filterText", accent}}));
    GFxValue astral;
    // In UTF-16 this letter is a pair of units, so four units shrink to two; dropping one unit
    // would leave half a pair.
    astral.SetStringW(u"ab\U0001F600");
    registry.Call("RequestPropertyInfo", Args({{"filterText", astral}}));
    EXPECT_EQ((std::vector<std::string>{"ab", "", "", "caf\xC3\xA9", "ab"}), filters);
}

TEST_F(PropertyEntranceTest, TheChoiceEntersCancelsOrIsMissed)
{
    struct Case
    {
        const char* name;
        GFxValue go;
        int32_t selection;
        std::vector<uint32_t> entered;
        std::vector<std::string> events;
    };
    // The selection counts from 0: with clones 31 and 32 listed, 1 enters 32, while 7 lies past
    // the two records. The value -1 asks for the player's own property, and the page used here has
    // sort type 2, so none is known.
    const Case cases[] = {
        {"second record", Flag(true), 1, {32}, {}},
        {"a number above 0 counts", Number(1), 0, {31}, {}},
        {"goto 0 cancels", Number(0), 0, {}, {"CancelLaunch"}},
        {"own property without one is missed", Flag(true), -1, {}, {}},
        {"past the list is missed", Flag(true), 7, {}, {}},
    };
    for (const Case& c : cases)
    {
        // The log, the objects and both lists are emptied per case, otherwise the outcome of an
        // earlier row would satisfy or spoil the checks of a later one.
        KynLogCapture::Get().Clear();
        DeleteAllObjects();
        entered.clear();
        events.clear();
        AddEntrance(kEntrance);
        Page(kEntrance, 2, 0, {Record(31, u"Cove"), Record(32, u"Dune")});
        EXPECT_TRUE(registry.Call("PropertyEntranceSelected",
                                  Args({{"goto", c.go}, {"selection", Number(c.selection)}})))
            << c.name;
        EXPECT_EQ(c.entered, entered) << c.name;
        EXPECT_EQ(c.events, events) << c.name;
        // Derived from the expected values, not from what happened: a row that expects neither an
        // entry nor an event must log the miss, and the other rows must not log it.
        const bool missed = c.entered.empty() && c.events.empty();
        EXPECT_EQ(missed, KynLogCapture::Get().Contains(u"Missed this selection " +
                                                            StringToWString(std::to_string(c.selection)) +
                                                            u" in PropertyEntranceSelected",
                                                        3))
            << c.name;
        // Even a missed choice closes the window, so the stun is popped and the open entrance is 0
        // in all five rows.
        EXPECT_EQ(0, stuns) << c.name;
        EXPECT_EQ(0u, KYNPropertyEntranceComponent::GetOpenEntranceID()) << c.name;
        // Removals posted during the callback are carried out here, before the handlers are
        // counted.
        registry.DrainPosts();
        EXPECT_EQ(0u, registry.handlers.size()) << c.name;
    }
}

TEST_F(PropertyEntranceTest, OwnPropertyChosenByMinusOne)
{
    AddEntrance(kEntrance);
    // Sort type 4 stores clone 55 as the player's own, which is what turns -1 from a miss into an
    // entry.
    Page(kEntrance, 4, 55, {Record(55, u"Mine")});
    registry.Call("PropertyEntranceSelected", Args({{"goto", Flag(true)}, {"selection", Number(-1)}}));
    EXPECT_EQ(std::vector<uint32_t>{55}, entered);
}

TEST_F(PropertyEntranceTest, ARefusedWindowLeavesThePlayerFree)
{
    AddEntrance(kEntrance);
    // Handled but refused: the message is answered with true while its result says that the
    // callback was not added.
    ui.Answer<UIAddMessageHandlerMsg>(
        [](UIAddMessageHandlerMsg& add)
        {
            add.result = false;
            return true;
        });
    EXPECT_TRUE(Page(kEntrance, 2, 0, {}));
    EXPECT_EQ(0, stuns);
    // The balance alone would also be 0 after a push and a pop; this count shows that no stun was
    // sent at all.
    EXPECT_EQ(0u, PlayerHeard(SetStunned::kID));
    EXPECT_EQ(0u, KYNPropertyEntranceComponent::GetOpenEntranceID());
}

TEST_F(PropertyEntranceTest, AnotherEntrancesDestructionLeavesTheWindowAndTheStun)
{
    AddEntrance(kEntrance);
    AddEntrance(kOtherEntrance);
    Page(kEntrance, 2, 0, {});
    EXPECT_FALSE(Page(kOtherEntrance, 2, 0, {})) << "one entrance window at a time";
    DeleteObjectMsg remove;
    remove.objectID = kOtherEntrance;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &remove, KYN_MSG_SITE);
    // A frame passes before the lookup, so a deletion that waits for the next update is done by
    // then.
    RunFrame(0.02f);
    ASSERT_EQ(nullptr, FindObject(kOtherEntrance));
    EXPECT_EQ(1, stuns) << "the other entrance pops nothing";
    EXPECT_EQ(kEntrance, KYNPropertyEntranceComponent::GetOpenEntranceID());
    EXPECT_EQ(2u, registry.handlers.size());
    // A copy, which outlives the registry's entry and can still be invoked after the entrance is
    // gone.
    const UIDelegate selected = registry.handlers.at("PropertyEntranceSelected");
    // No posts are drained after this, so handlers whose removal was merely posted would still be
    // counted below.
    DeleteAllObjects();
    EXPECT_EQ(0, stuns) << "the owning entrance pops its stun";
    EXPECT_EQ(0u, registry.handlers.size()) << "and removes its handlers at once";
    EXPECT_FALSE(selected.Invoke(Args({{"goto", Flag(false)}})));
}
} // namespace
