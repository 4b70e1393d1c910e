/*
 * Pins how individual message classes look in each form they travel in: printed text, bit streams,
 * Lua tables and UI values. A test usually fills a message, converts it out, checks the exact
 * form, then reads it or a hand-built input into a second message. That second message is often
 * seeded with other values first, because whether old contents are kept, merged or replaced is
 * part of what is checked. Two things outlive a single test, the reporters that catch log lines
 * and the installed script bridge, so the tests using them clear or reinstall them.
 */
#include "GameMessageTestSupport.h"
#include "gamemessages/AddStatTrigger.h"
#include "gamemessages/AttachFlytoScreenPos.h"
#include "gamemessages/GameMessageScriptBridge.h"
#include "gamemessages/GetInventoryGroups.h"
#include "gamemessages/GetModelsOnProperty.h"
#include "gamemessages/GetPropertyEditValid.h"
#include "gamemessages/GetRotationOfSpawner.h"
#include "gamemessages/IsFriendMsg.h"
#include "gamemessages/MatchUpdate.h"
#include "gamemessages/RacingPlayerClientEvent.h"
#include "gamemessages/RacingSyncInfo.h"
#include "gamemessages/UpdateChatMode.h"
#include "gamemessages/VehicleSetWheelLockState.h"
#include "gamemessages/WordCheckResponse.h"

#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

using namespace GameMessageTestSupport;

namespace
{
// Returns the names by index, so comparing the result with a list checks the order of the members
// as well as their presence.
std::vector<std::string> MemberNames(const GFxValue& value)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < value.GetMemberCount(); ++i)
        names.push_back(value.GetMemberName(i));
    return names;
}

// Keeps the array's order, which lets a caller check sorting. The elements must already be
// numbers, since nothing here checks their type.
std::vector<double> Numbers(const GFxValue& array)
{
    std::vector<double> numbers;
    for (uint32_t i = 0; i < array.GetSize(); ++i)
        numbers.push_back(array.GetElement(i)->GetNumber());
    return numbers;
}

// The set drops duplicate templates and holds the rest in ascending order, whatever order the
// caller lists them in.
InventoryGroup Group(const char* id, const char16_t* name, std::set<int32_t> templates, bool locked = false)
{
    InventoryGroup group;
    group.id = id;
    group.name = name;
    group.templateIDs = std::move(templates);
    group.locked = locked;
    return group;
}
} // namespace

TEST(Messages870To1209Forms, ScreenPositionsTravelAsTwoComponentTablesAndObjects)
{
    AttachFlytoScreenPos m;
    m.screenDestination = NiPoint2(0.25f, -3.5f);
    m.effectType = u"fly";
    m.boxExtents = 2;
    // Printing goes by field name, so bUseInitialScale comes first here although it is the last
    // member in the UI form checked below.
    EXPECT_EQ(Printed(m),
              "AttachFlytoScreenPos{ bUseInitialScale=false; boxExtents=2; effectID=0; effectType=fly; "
              "screenDestination=NiPoint2{ x=0.25; y=-3.5;  };  }");

    LuaState lua;
    m.toLua(lua.L);
    lua_getfield(lua.L, -1, "screenDestination");
    lua_getfield(lua.L, -1, "x");
    // Pushing x moved the table down one slot, hence -2 here; afterwards x is at -2 and y at -1.
    lua_getfield(lua.L, -2, "y");
    EXPECT_EQ(lua_tonumber(lua.L, -2), 0.25);
    EXPECT_EQ(lua_tonumber(lua.L, -1), -3.5);
    // Drops the table and both numbers so that the next script result is not stacked on leftovers.
    lua_settop(lua.L, 0);

    AttachFlytoScreenPos fromScript;
    lua.Eval("return {screenDestination = {y = 7}, effectID = 4}");
    // x is set before the read and missing from the script's table, so a 9 afterwards shows that
    // the read touched y alone.
    fromScript.screenDestination.x = 9;
    fromScript.fromLua(lua.L);
    EXPECT_EQ(fromScript.screenDestination, NiPoint2(9, 7)) << "an absent component keeps its value";
    EXPECT_EQ(fromScript.effectID, 4);

    GFxValue ui;
    m.toGFx(ui);
    EXPECT_EQ(MemberNames(ui), (std::vector<std::string>{"effectType", "boxExtents", "effectID",
                                                         "screenDestination", "bUseInitialScale"}));
    EXPECT_EQ(ui.FindMember("screenDestination")->FindMember("y")->GetNumber(), -3.5);
    AttachFlytoScreenPos back;
    back.fromGFx(ui);
    EXPECT_EQ(back.screenDestination, NiPoint2(0.25f, -3.5f));

    // A point member that is not an object reads as the origin.
    ui.GetOrCreateMember("screenDestination").SetNumber(5);
    // back still holds (0.25, -3.5) from the read above, so the origin below has to come from this
    // read and not from a fresh message.
    back.fromGFx(ui);
    EXPECT_EQ(back.screenDestination, NiPoint2(0, 0));
}

TEST(Messages870To1209Forms, SpawnerRotationsAreFourTopLevelFloatsStartingAtTheIdentity)
{
    GetRotationOfSpawner m;
    // The constructor takes w first, so (1, 0, 0, 0) is the rotation that turns nothing.
    EXPECT_EQ(m.rotation, NiQuaternion(1, 0, 0, 0));
    GFxValue ui;
    m.toGFx(ui);
    EXPECT_EQ(MemberNames(ui), (std::vector<std::string>{"nodeID", "w", "x", "y", "z"}));
    EXPECT_EQ(ui.FindMember("w")->GetNumber(), 1.0);
    LuaState lua;
    // x and y are left out and keep the identity's 0, while w drops from 1 to 0.5.
    lua.Eval("return {w = 0.5, z = -0.5}");
    m.fromLua(lua.L);
    EXPECT_EQ(m.rotation, NiQuaternion(0.5f, 0, 0, -0.5f));
}

TEST(Messages870To1209Forms, SmallPayloadsHoldTheirBitsWhereTheyStand)
{
    // The lock state's two bits: the extra friction (on by default), then the lock.
    VehicleSetWheelLockState lock;
    BitStream lockBits;
    lock.serialize(lockBits);
    // Both start as the opposite of what is expected, so a read that left them alone would fail
    // the checks.
    bool first = false;
    bool second = true;
    ASSERT_TRUE(lockBits.Read(first) && lockBits.Read(second));
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);

    // The wrong-way bit of a race report sits after five counters, so every later field is off the bytes.
    RacingSyncInfo sync;
    sync.goingWrongWay = true;
    sync.lastPlanePassed = 0x01020304;
    sync.playerID = 0x1122334455667788ull;
    BitStream syncBits;
    sync.serialize(syncBits);
    // Five 32-bit counters make 160 bits, the wrong-way flag adds 1 and the later fields 128: 160
    // + 1 + 128 = 289.
    EXPECT_EQ(syncBits.GetNumberOfBitsUsed(), 289u);
    // Skips the five counters and lands on the flag; lastPlanePassed follows at bit 161, in the
    // middle of a byte.
    syncBits.SetReadOffset(160);
    bool wrongWay = false;
    uint32_t lastPlane = 0;
    ASSERT_TRUE(syncBits.Read(wrongWay) && syncBits.Read(lastPlane));
    EXPECT_TRUE(wrongWay);
    EXPECT_EQ(lastPlane, 0x01020304u);
    RacingSyncInfo back;
    // The reads above moved the position on, and unserialize has to begin at bit 0.
    syncBits.ResetReadPointer();
    ASSERT_TRUE(back.unserialize(syncBits));
    EXPECT_EQ(Printed(back), Printed(sync));

    UpdateChatMode chat;
    chat.ucChatMode = 255;
    BitStream chatBits;
    chat.serialize(chatBits);
    EXPECT_EQ(Hex(chatBits), "ff");
    // The one-byte mode prints as a number, not as a character.
    EXPECT_EQ(Printed(chat), "UpdateChatMode{ ucChatMode=255;  }");
    WordCheckResponse word;
    word.ucChatMode = 255;
    EXPECT_EQ(Printed(word), "WordCheckResponse{ bAcceptable=false; ucChatMode=255; wsWord=;  }");
}

TEST(Messages870To1209Forms, PropertyModelListsAreSizedToTheirCountOnlyWhenTheDataHoldsIt)
{
    GetModelsOnProperty m;
    // The second id uses the top and bottom bits of 64, so narrowing it to 32 bits would turn it
    // into 1 and fail the comparison.
    m.modelIDs = {7, 0x8000000000000001ull};
    BitStream whole;
    m.serialize(whole);
    EXPECT_EQ(whole.GetNumberOfBitsUsed(), 32u + 128u);
    GetModelsOnProperty back;
    back.modelIDs = {1, 2, 3};
    ASSERT_TRUE(back.unserialize(whole));
    EXPECT_EQ(back.modelIDs, m.modelIDs) << "the read replaces the old ids";

    // The count 2 with one id: false before any id is read, the list as it was.
    auto cut = Prefix(whole, 32 + 64);
    GetModelsOnProperty partial;
    partial.modelIDs = {4};
    // After the count only 64 bits are left, while two ids need 128. The read offset of 32 checked
    // below shows that it stopped right behind the count.
    EXPECT_FALSE(partial.unserialize(*cut));
    EXPECT_EQ(partial.modelIDs, (std::vector<KYNOBJID>{4}));
    EXPECT_TRUE(cut->GetReadError());
    EXPECT_EQ(cut->GetReadOffset(), 32u);

    // A count beyond the bits that are left allocates nothing.
    BitStream hostile;
    hostile.Write(uint32_t{0xFFFFFFFF});
    hostile.Write(uint64_t{5});
    GetModelsOnProperty refused;
    EXPECT_FALSE(refused.unserialize(hostile));
    EXPECT_TRUE(refused.modelIDs.empty());
    // Capacity is checked besides emptiness because a vector that was sized and then cleared would
    // be empty too, yet still hold its memory.
    EXPECT_EQ(refused.modelIDs.capacity(), 0u);

    GetModelsOnProperty none;
    BitStream empty;
    none.serialize(empty);
    EXPECT_EQ(Hex(empty), "00000000");
}

TEST(Messages870To1209Forms, MatchUpdatesCarryTheirNamedValuesAsTextBeforeTheType)
{
    MatchUpdate m;
    m.type = 3;
    BitStream empty;
    m.serialize(empty);
    // Four zero bytes for the count, then type 3 with its low byte first.
    EXPECT_EQ(Hex(empty), "0000000003000000") << "an empty set is its count alone";
    MatchUpdate emptyBack;
    // The old entry has to vanish: a complete read of an empty set replaces the contents, unlike
    // the failed read at the end of this test.
    emptyBack.data.SetInt32(u"old", 1);
    ASSERT_TRUE(emptyBack.unserialize(empty));
    EXPECT_EQ(emptyBack.data.Size(), 0u);
    EXPECT_EQ(emptyBack.type, 3);

    m.data.SetInt32(u"player", 12);
    m.data.SetWString(u"name", u"\u00e9quipe");
    BitStream full;
    m.serialize(full);
    MatchUpdate back;
    ASSERT_TRUE(back.unserialize(full));
    EXPECT_EQ(back.data.GetInt32(u"player"), 12);
    EXPECT_EQ(back.data.GetWString(u"name"), u"\u00e9quipe");
    EXPECT_EQ(back.type, 3);

    // Cut inside the text: the set stays as it was and the type is never read.
    auto cut = Prefix(full, 32 + 40);
    MatchUpdate partial;
    partial.data.SetInt32(u"kept", 1);
    partial.type = 9;
    EXPECT_FALSE(partial.unserialize(*cut));
    EXPECT_EQ(partial.data.GetInt32(u"kept"), 1);
    EXPECT_EQ(partial.type, 9);
}

TEST(Messages870To1209Forms, InventoryGroupsGoToTheUIWithTheirTemplatesLargestFirst)
{
    GetInventoryGroups m;
    m.inventoryType = 5;
    m.groups = {Group("a", u"First", {}), Group("b", u"Second", {3, 7}, true)};
    // The group list prints as fixed text even with two groups in it, so printed output cannot be
    // used to compare groups.
    EXPECT_EQ(Printed(m), "GetInventoryGroups{ groups=std::vector<InventoryGroup> (]; inventoryType=5;  }");
    GFxValue ui;
    m.toGFx(ui);
    EXPECT_EQ(MemberNames(ui), (std::vector<std::string>{"inventoryType", "groups"}));
    EXPECT_EQ(ui.FindMember("inventoryType")->GetNumber(), 5.0);
    const GFxValue& groups = *ui.FindMember("groups");
    ASSERT_EQ(groups.GetType(), GFxValue::VT_Array);
    ASSERT_EQ(groups.GetSize(), 2u);
    const GFxValue& second = *groups.GetElement(1);
    EXPECT_STREQ(second.FindMember("id")->GetString(), "b");
    EXPECT_EQ(std::u16string(second.FindMember("name")->GetStringW()), u"Second");
    // The set holds 3 before 7; the UI array runs the other way.
    EXPECT_EQ(Numbers(*second.FindMember("templateIDs")), (std::vector<double>{7, 3}));
    // The lock flag is not sent to the UI, which is why the read further down cannot restore it
    // and leaves it as it finds it.
    EXPECT_EQ(second.FindMember("locked"), nullptr);
    // A group without templates still gets the member, but undefined instead of as an empty array.
    EXPECT_EQ(groups.GetElement(0)->FindMember("templateIDs")->GetType(), GFxValue::VT_Undefined);

    // Read back: wide names read as empty, records that existed keep their lock flag, new ones start
    // unlocked.
    GetInventoryGroups back;
    // Records are matched by position, not by id: this one is at index 0, so it takes the id "a"
    // and keeps its own lock flag and template 1.
    back.groups = {Group("old", u"Old", {1}, true)};
    back.fromGFx(ui);
    ASSERT_EQ(back.groups.size(), 2u);
    EXPECT_EQ(back.groups[0].id, "a");
    EXPECT_TRUE(back.groups[0].name.empty());
    EXPECT_TRUE(back.groups[0].locked);
    EXPECT_EQ(back.groups[0].templateIDs, (std::set<int32_t>{1})) << "numbers already in the set stay";
    EXPECT_FALSE(back.groups[1].locked);
    EXPECT_EQ(back.groups[1].templateIDs, (std::set<int32_t>{3, 7}));
    EXPECT_EQ(back.inventoryType, 5u);

    GetInventoryGroups none;
    GFxValue noneUi;
    none.toGFx(noneUi);
    // An undefined "groups" leaves the reader's groups alone, as the next test shows, so sending
    // an empty list does not clear the list on the other side.
    EXPECT_EQ(noneUi.FindMember("groups")->GetType(), GFxValue::VT_Undefined);
}

TEST(Messages870To1209Forms, InventoryGroupsAreReadOnlyFromTheArraysAndObjectsTheValueReallyHas)
{
    GFxValue ui;
    GFxValue& groups = ui.GetOrCreateMember("groups");
    GFxValue& element = groups.GetOrCreateElement(0);
    element.GetOrCreateMember("id").SetString("g");
    element.GetOrCreateMember("name").SetString("caf\xC3\xA9");
    GFxValue& templates = element.GetOrCreateMember("templateIDs");
    // Numbers lose their fraction towards zero and a text counts as 0: 2.9 gives 2, -2.9 gives -2,
    // the plain 2 is a duplicate and "x" gives 0. Four elements therefore end up as the three ids
    // -2, 0 and 2.
    templates.GetOrCreateElement(0).SetNumber(2.9);
    templates.GetOrCreateElement(1).SetNumber(-2.9);
    templates.GetOrCreateElement(2).SetNumber(2);
    templates.GetOrCreateElement(3).SetString("x");
    // An element that is no object still takes up its place, as a group with empty fields, so the
    // groups after it would keep their positions.
    groups.GetOrCreateElement(1).SetString("not an object");
    GetInventoryGroups m;
    m.fromGFx(ui);
    ASSERT_EQ(m.groups.size(), 2u);
    EXPECT_EQ(m.groups[0].templateIDs, (std::set<int32_t>{-2, 0, 2}));
    EXPECT_EQ(m.groups[0].name, u"caf\u00e9");
    EXPECT_TRUE(m.groups[1].id.empty());
    EXPECT_TRUE(m.groups[1].templateIDs.empty());

    // An empty "groups" member keeps the groups; one that is no array (a text, a number, an object with
    // members) is refused with a log line and keeps them too, instead of reading as no groups at all.
    const auto kept = m.groups;
    GFxValue text;
    text.GetOrCreateMember("groups").SetString("abc");
    GFxValue number;
    number.GetOrCreateMember("groups").SetNumber(4);
    GFxValue object;
    object.GetOrCreateMember("groups").GetOrCreateMember("0").SetNumber(1);
    GFxValue undefinedGroups;
    // Creating the member without giving it a value leaves it undefined.
    undefinedGroups.GetOrCreateMember("groups");
    undefinedGroups.GetOrCreateMember("inventoryType").SetNumber(1);
    GFxValue withoutGroups;
    withoutGroups.GetOrCreateMember("inventoryType").SetNumber(1);
    GFxValue emptyArray;
    emptyArray.GetOrCreateMember("groups").SetArray();
    // Makes sure that the empty case really is an array of length zero and does not repeat the
    // undefined case.
    ASSERT_EQ(emptyArray.FindMember("groups")->GetType(), GFxValue::VT_Array);
    struct Odd
    {
        const char* what;
        GFxValue* value;
        bool refused;
    };
    for (const Odd& odd : {Odd{"undefined", &undefinedGroups, false}, Odd{"missing", &withoutGroups, false},
                           Odd{"empty array", &emptyArray, false}, Odd{"text", &text, true},
                           Odd{"number", &number, true}, Odd{"object", &object, true}})
    {
        SCOPED_TRACE(odd.what);
        // The capture is shared, so a refusal logged by an earlier case would otherwise be found
        // again here.
        KynLogCapture::Get().Clear();
        GetInventoryGroups read;
        read.groups = kept;
        read.fromGFx(*odd.value);
        // Stops before groups[0] is indexed if the list was lost.
        ASSERT_EQ(read.groups.size(), 2u);
        EXPECT_EQ(read.groups[0].templateIDs, kept[0].templateIDs);
        EXPECT_EQ(KynLogCapture::Get().Contains(u"Inventory groups from the UI refused", 3), odd.refused);
    }
    // Reading adds members that are missing, so fromGFx changes the value passed to it: this one
    // was built with inventoryType alone.
    EXPECT_EQ(MemberNames(withoutGroups), (std::vector<std::string>{"inventoryType", "groups"}));

    GFxValue oddTemplates;
    oddTemplates.GetOrCreateMember("groups")
        .GetOrCreateElement(0)
        .GetOrCreateMember("templateIDs")
        .SetString("7");
    GetInventoryGroups textTemplates;
    textTemplates.fromGFx(oddTemplates);
    ASSERT_EQ(textTemplates.groups.size(), 1u);
    // The text "7" is not taken as a one-element list. The group itself is still created, with no
    // templates.
    EXPECT_TRUE(textTemplates.groups[0].templateIDs.empty());
}

TEST(Messages870To1209Forms, EnumerationsFromScriptsMatchTheirNamesExactly)
{
    LuaState lua;
    RacingPlayerClientEvent m;
    lua.Eval("return {clientEventType = 'POWERUP_IMAGINATION'}");
    EXPECT_EQ(lua.FromLuaError(m), "");
    EXPECT_EQ(m.clientEventType, RacingClientEventType::POWERUP_IMAGINATION);
    // Clears the stack so that the count below covers only what toLua pushes.
    lua_settop(lua.L, 0);
    m.toLua(lua.L);
    EXPECT_EQ(lua_gettop(lua.L), 0) << "scripts never receive this message as a table";

    lua.Eval("return {clientEventType = 'powerup_imagination'}");
    EXPECT_EQ(lua.FromLuaError(m), "Unknown enum value: powerup_imagination");

    AddStatTrigger trigger;
    // Value is stored as a whole number, so 25.7 becomes 25. The two enumerations are given by
    // name and print by name.
    lua.Eval(
        "return {Name = 'low', Operator = 'LESS_EQUAL', Stat = 'HEALTH', Value = 25.7, IsPercent = true}");
    EXPECT_EQ(lua.FromLuaError(trigger), "");
    EXPECT_EQ(Printed(trigger),
              "AddStatTrigger{ IsPercent=true; Name=low; Operator=LESS_EQUAL; Stat=HEALTH; Value=25;  }");
}

TEST(Messages870To1209Forms, UITextReachesWideFieldsDecodedFromUtf8)
{
    // The surrogate case decodes to the units D83D and DE00, which together are U+1F600. The last
    // three fall back to one character per byte: E9 opens a longer sequence but "t" follows, C3
    // has no continuation byte, and C0 80 is an overlong form of zero.
    const struct
    {
        const char* narrow;
        std::u16string wide;
    } cases[] = {
        {"plain", u"plain"},
        {"\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
        {"\xE4\xB8\xAD", u"\u4e2d"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        // A surrogate pair as the UI writes it: each unit in three bytes of its own.
        {"\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600"},
        // Not UTF-8 at all: each byte stays one character rather than turning into replacements.
        {"\xE9t\xE9", u"\u00e9t\u00e9"},
        {"\xC3", u"\u00c3"},
        {"\xC0\x80", u"\u00c0\u0080"},
    };
    for (const auto& c : cases)
    {
        GFxValue ui;
        ui.GetOrCreateMember("wsName").SetString(c.narrow);
        IsFriendMsg m;
        m.fromGFx(ui);
        EXPECT_EQ(m.wsName, c.wide) << c.narrow;
    }
}

namespace
{
// The game-object side's names for the UI, as the script host answers them.
class NamingBridge final : public GameMessageScriptBridge
{
public:
    KYNOBJID ResolveObjectName(const char* name) const override
    {
        // This id is above 2^53 and odd, so it would lose its last bit if it passed through a
        // double on the way.
        if (std::string(name) == "localCharacter")
            return 0x1000000000000001ull;
        // 0 means that the name is unknown; the conversion then tries the text as a decimal
        // number.
        return std::string(name) == "zoneControl" ? 70 : 0;
    }
};

// Keeps the log lines at or above level 3 while it is alive.
class LogLines final : public KynLogger::Reporter
{
public:
    LogLines() : Reporter(3) {}
    bool Log(const char16_t* text, int32_t) override
    {
        Captured().push_back(text);
        return true;
    }
    // Static because the logger takes ownership of the reporter, which leaves the test no instance
    // to ask for the lines.
    static std::vector<std::u16string>& Captured()
    {
        static std::vector<std::u16string> lines;
        return lines;
    }
};
} // namespace

TEST(Messages870To1209Forms, UIObjectIdsAreDecimalTextOrTheNamesTheGameObjectSideKnows)
{
    // The reporter is added once per process. Running the test again in the same process would
    // otherwise add a second one, and one refusal would be recorded as two lines.
    static const bool installed = []
    {
        GetKynLogger().AddReporter(std::make_unique<LogLines>());
        return true;
    }();
    (void)installed;
    GameMessageScriptBridge::Install(std::make_unique<NamingBridge>());
    // "-1" is accepted as decimal and wraps to an id with all bits set. "abc" and the empty text
    // are neither names nor numbers, so they give 0 and one log line each.
    const struct
    {
        const char* text;
        KYNOBJID id;
        bool logged;
    } cases[] = {
        {"localCharacter", 0x1000000000000001ull, false},
        {"zoneControl", 70, false},
        {"12345", 12345, false},
        {"-1", ~KYNOBJID(0), false},
        {"abc", 0, true},
        {"", 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        LogLines::Captured().clear();
        GFxValue ui;
        ui.GetOrCreateMember("playerID").SetString(c.text);
        GetPropertyEditValid m;
        // Starts from a value that no case expects, so a result of 0 shows that the failed
        // conversion was stored and did not merely leave the field alone.
        m.playerID = 5;
        m.fromGFx(ui);
        EXPECT_EQ(m.playerID, c.id);
        EXPECT_EQ(LogLines::Captured().size(), c.logged ? 1u : 0u);
    }
    // Puts the plain bridge back so that later tests do not resolve these names. The checks in the
    // loop are EXPECTs, which do not leave the test, so a failed one still reaches this line.
    GameMessageScriptBridge::Install(std::make_unique<GameMessageScriptBridge>());
}
