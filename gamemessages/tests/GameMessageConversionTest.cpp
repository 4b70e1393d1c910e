/*
 * Converts sample messages to printed text, to Lua tables and to GFxValue objects, and checks the
 * results member by member or by converting them back into a second message. The Lua tests work on
 * the stack: toLua leaves one table on top and fromLua reads the value on top, so the pushes and
 * pops between the two calls have to balance. Several sample fields have nonzero defaults, such as
 * effectID=-1 and priority=1, which lets a test tell a field that was left alone from one that was
 * overwritten with zero. The two targets treat absent data differently: a missing Lua entry keeps
 * the default, while a missing GFx member reads as zero.
 */
#include "gamemessages/BitStream.h"
#include "gamemessages/GameMessageScriptBridge.h"
#include "gamemessages/NotifyScriptVarsInitialized.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/SetGMLevel.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/Teleport.h"
#include "gamemessages/TestArrays.h"
#include "gamemessages/TestFieldTypes.h"
#include "gamemessages/TestNoFields.h"
#include "gamemessages/TestOrdered.h"

#include "GameMessageTestLua.h"

#include <gtest/gtest.h>

#include "kynutil/GFxValue.h"

#include <lua.hpp>

#include <memory>
#include <string>

namespace
{
// Starts from an empty string, so the result holds this message's text alone.
std::u16string Printed(const GameMessageBase& m)
{
    std::u16string out;
    m.toString(out);
    return out;
}

// Cuts each UTF-16 unit down to one char without encoding it, so it is exact for ASCII only;
// U+00E9 would become the single byte 0xE9, not UTF-8.
std::string Narrow(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}
} // namespace

TEST(GameMessageText, PrintedForms)
{
    StopFXEffect fire;
    fire.name = "fire";
    TestFieldTypes types;
    types.ePhase = static_cast<TestPhase>(7);
    // The fields appear in alphabetical order in these rows, except for TestOrdered, which prints
    // zimID before slot. Containers and held objects show only a type label followed by "(]",
    // whatever they contain.
    const struct
    {
        // The rows bind this reference to temporaries such as PlayFXEffect(). Brace initialisation
        // of an aggregate extends their lives to that of the array; if the struct gained a
        // constructor, the references would dangle before the loop runs.
        const GameMessageBase& message;
        const char* printed;
    } cases[] = {
        {PlayFXEffect(), "PlayFXEffect{ effectID=-1; effectType=; name=; priority=1; secondary=0;  }"},
        {NotifyScriptVarsInitialized(), "NotifyScriptVarsInitialized{  }"},
        {fire, "StopFXEffect{ name=fire;  }"},
        {Teleport(),
         "Teleport{ bIgnoreY=true; bSetRotation=false; pos=NiPoint3{ x=0; y=0; z=0;  }; w=1; x=0; y=0; "
         "z=0;  }"},
        {types,
         "TestFieldTypes{ bFlag=true; ePhase=???; fValue=1.5; i64Amount=0; iValue=-1; items=TMapItem (]; "
         "niPos=NiPoint3{ x=0; y=0; z=0;  }; niRot=NiQuaternion{ m_fW=1; m_fX=0; m_fY=0; m_fZ=0;  }; "
         "nvConfig=KYNNameValue (]; objectID=0; pEffect=KYNStatusEffect* (]; pNode=NiNodePtr (]; "
         "record=InventoryItem (]; sShort=-2; "
         "sText=abc; templateID=-1; "
         "ucSmall=0; ui64Big=0; uiValue=0; usShort=0; vTemplates=std::vector<ZIM> (]; "
         "vValues=std::vector<float> (]; wsText=;  }"},
        {TestOrdered(), "TestOrdered{ zimID=0; slot=0;  }"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(Printed(c.message)), c.printed);
}

TEST(GameMessageText, NumbersUseTheStreamDefaults)
{
    TestFieldTypes m;
    m.fValue = 0.1f;
    // This value and the next have the top bit set, so printing them through a signed type would
    // give negative numbers.
    m.ui64Big = 18446744073709551615ull;
    m.objectID = 0x8000000000000001ull;
    m.i64Amount = -5;
    // An eight-bit field has to print as the number 200, not as the character with that code.
    m.ucSmall = 200;
    m.wsText = u"\u00e9t\u00e9";
    const std::u16string text = Printed(m);
    // The closing semicolon belongs to each pattern: without it, fValue=0.1 would also match a
    // longer form such as 0.100000001.
    for (const char16_t* part :
         {u"fValue=0.1;", u"ui64Big=18446744073709551615;", u"objectID=9223372036854775809;",
          u"i64Amount=-5;", u"ucSmall=200;", u"wsText=\u00e9t\u00e9;"})
        EXPECT_NE(text.find(part), std::u16string::npos) << Narrow(part);
    // A default stream keeps six significant digits and turns to an exponent for larger values, so
    // 123456789 shortens to 1.23457e+08.
    m.fValue = 123456789.0f;
    EXPECT_NE(Printed(m).find(u"fValue=1.23457e+08;"), std::u16string::npos);
}

TEST(GameMessageText, BaseMessageMarksTheMissingPrinter)
{
    // Overrides nothing, so the calls below reach the base class's own toString, getName and
    // unserialize.
    struct Bare : GameMessageBase
    {
        Bare() : GameMessageBase(0, 0) {}
    } bare;
    EXPECT_EQ(Narrow(Printed(bare)), "<<Odd, a message that hasn't overloaded toString>>\n");
    EXPECT_EQ(bare.getName(), nullptr);
    BitStream s;
    // The base has no fields to read, so an empty stream is enough for success.
    EXPECT_TRUE(bare.unserialize(s));
}

TEST(GameMessageLua, RoundTripThroughATable)
{
    LuaState lua;
    TestFieldTypes m;
    m.bFlag = false;
    m.ucSmall = 7;
    m.sShort = -300;
    m.iValue = 123456;
    // Script numbers are floats, so the integers here are ones a float holds exactly: 123456 lies
    // below 2^24, and 4000000000 is a multiple of 256, the step between floats of that size.
    m.uiValue = 4000000000u;
    m.fValue = 0.1f;
    m.i64Amount = -99;
    // This id needs more digits than a float has. It survives because ids travel as handles, not
    // as script numbers.
    m.objectID = 0x1234567890ull;
    m.templateID = 6086;
    // The zero byte in the middle shows that the length travels with the text; a conversion
    // through a plain C string would return just "a".
    m.sText = std::string("a\0b", 3);
    m.wsText = u"\u00e9\u4e2d";
    m.niPos = NiPoint3(1, 2, 3);
    m.niRot = NiQuaternion(0.5f, 0.25f, 0, 1);
    m.ePhase = TestPhase::SUCCESS;
    m.vTemplates = {1, 2};
    m.toLua(lua.L);
    ASSERT_TRUE(lua_istable(lua.L, -1));
    EXPECT_EQ(lua_gettop(lua.L), 1);

    lua_getfield(lua.L, -1, "vTemplates");
    EXPECT_TRUE(lua_isnil(lua.L, -1)) << "containers have no common table form";
    lua_pop(lua.L, 1);
    lua_getfield(lua.L, -1, "ePhase");
    EXPECT_STREQ(lua_tostring(lua.L, -1), "SUCCESS");
    lua_pop(lua.L, 1);
    lua_getfield(lua.L, -1, "wsText");
    // These are the UTF-8 bytes of the two characters: C3 A9 for U+00E9 and E4 B8 AD for U+4E2D.
    EXPECT_STREQ(lua_tostring(lua.L, -1), "\xC3\xA9\xE4\xB8\xAD");
    lua_pop(lua.L, 1);
    // A name/value set goes out keyed by name but is read back only as a list of pairs (an empty one is a
    // configuration error), so it takes no part in the round trip.
    lua_pushnil(lua.L);
    // Assigning nil removes the key from the table, which sits at -2 because the nil is on top;
    // the call also pops the nil.
    lua_setfield(lua.L, -2, "nvConfig");

    // A new message starts with bFlag true, iValue -1 and sText "abc", so the values expected
    // below can only have come from the table.
    TestFieldTypes back;
    back.fromLua(lua.L);
    EXPECT_EQ(lua_gettop(lua.L), 1) << "fromLua leaves the stack as it found it";
    EXPECT_FALSE(back.bFlag);
    EXPECT_EQ(back.ucSmall, 7);
    EXPECT_EQ(back.sShort, -300);
    EXPECT_EQ(back.iValue, 123456);
    EXPECT_EQ(back.uiValue, 4000000000u);
    EXPECT_EQ(back.fValue, 0.1f);
    EXPECT_EQ(back.i64Amount, -99);
    EXPECT_EQ(back.objectID, 0x1234567890ull);
    EXPECT_EQ(back.templateID, 6086);
    EXPECT_EQ(back.sText, std::string("a\0b", 3));
    EXPECT_EQ(back.wsText, u"\u00e9\u4e2d");
    EXPECT_EQ(back.niPos, NiPoint3(1, 2, 3));
    EXPECT_EQ(back.niRot.m_fW, 0.5f);
    EXPECT_EQ(back.niRot.m_fX, 0.25f);
    EXPECT_EQ(back.ePhase, TestPhase::SUCCESS);
}

TEST(GameMessageLua, NumbersAreSinglePrecisionInScripts)
{
    LuaState lua;
    TestFieldTypes m;
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold; it lies halfway between
    // two floats and rounds to the even one, 16777216.
    m.iValue = 16777217;
    m.toLua(lua.L);
    lua_getfield(lua.L, -1, "iValue");
    EXPECT_EQ(lua_tonumber(lua.L, -1), 16777216.0f) << "integers beyond a float's precision are rounded";
    lua_pop(lua.L, 1);
    lua_getfield(lua.L, -1, "fValue");
    EXPECT_STREQ(lua_tostring(lua.L, -1), "1.5");
    // Pops the value and the message table together.
    lua_pop(lua.L, 2);

    lua.Eval("return {fValue = 0.1}");
    lua_getfield(lua.L, -1, "fValue");
    // The literal is stored as the float nearest to 0.1, and Lua prints numbers with 14
    // significant digits, which makes the rounding visible.
    EXPECT_STREQ(lua_tostring(lua.L, -1), "0.10000000149012");
    lua_pop(lua.L, 1);

    lua.Eval("return {ucGMLevel = 300, bIsGM = true}");
    SetGMLevel gm;
    gm.fromLua(lua.L);
    // 300 - 256 = 44: the upper bits are dropped, with no clamping to 255 and no script error.
    EXPECT_EQ(gm.ucGMLevel, 44) << "stored truncated to eight bits";
    EXPECT_TRUE(gm.bIsGM);
}

TEST(GameMessageLua, MissingEntriesKeepDefaultsAndNilIsIgnored)
{
    LuaState lua;
    lua.Eval("return {name = 'spark'}");
    PlayFXEffect m;
    m.fromLua(lua.L);
    EXPECT_EQ(m.name, "spark");
    EXPECT_EQ(m.effectID, -1);
    EXPECT_EQ(m.priority, 1.0f);

    lua_settop(lua.L, 0);
    // A nil in place of the options table makes fromLua return without reading a field, and the
    // nil stays on the stack for the caller to remove.
    lua_pushnil(lua.L);
    PlayFXEffect untouched;
    untouched.fromLua(lua.L);
    EXPECT_EQ(untouched.effectID, -1);
    EXPECT_EQ(lua_gettop(lua.L), 1);

    TestNoFields none;
    none.toLua(lua.L);
    // A nil key asks lua_next for the first entry. On an empty table it pops that key and returns
    // 0.
    lua_pushnil(lua.L);
    EXPECT_EQ(lua_next(lua.L, -2), 0) << "a message without fields gives an empty table";
}

TEST(GameMessageLua, WrongTypesRaiseScriptErrors)
{
    LuaState lua;
    const struct
    {
        const char* table;
        const char* error;
    } cases[] = {
        {"return {bFlag = 1}", "Invalid type for argument '(*this).bFlag', expecting boolean"},
        {"return {ePhase = 'DANCE'}", "Unknown enum value: DANCE"},
        {"return {objectID = 5}", "KYNGameObjProxy expected"},
        // The message classes' own form reads numbers with the library's check: only numbers and numeric
        // text.
        {"return {iValue = true}", "number expected, got boolean"},
        {"return {fValue = {}}", "number expected, got table"},
        {"return {iValue = 'seven'}", "number expected, got string"},
    };
    for (const auto& c : cases)
    {
        lua.Eval(c.table);
        // A new message for each row keeps one failed read from affecting the next.
        TestFieldTypes m;
        const std::string error = lua.FromLuaError(m);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.table << " gave: " << error;
        EXPECT_TRUE(m.bFlag) << "the field keeps its value";
        lua_settop(lua.L, 0);
    }
}

TEST(GameMessageLua, EnumWithoutANameIsLeftOut)
{
    LuaState lua;
    TestFieldTypes m;
    m.ePhase = static_cast<TestPhase>(-4);
    m.toLua(lua.L);
    lua_getfield(lua.L, -1, "ePhase");
    EXPECT_TRUE(lua_isnil(lua.L, -1));
}

TEST(GameMessageGFx, RoundTripThroughAnObject)
{
    TestFieldTypes m;
    m.bFlag = false;
    m.iValue = -7;
    m.fValue = 2.5f;
    m.objectID = 0x1234567890ull;
    m.sText = "narrow";
    m.wsText = u"wide";
    m.niPos = NiPoint3(1, 2, 3);
    m.ePhase = TestPhase::SUCCESS;
    GFxValue value;
    m.toGFx(value);
    ASSERT_EQ(value.GetType(), GFxValue::VT_Object);
    // Ids go to the UI as decimal text: 0x1234567890 is 78187493520.
    EXPECT_STREQ(value.FindMember("objectID")->GetString(), "78187493520");
    EXPECT_EQ(value.FindMember("wsText")->GetType(), GFxValue::VT_StringW);
    EXPECT_EQ(std::u16string(value.FindMember("ePhase")->GetStringW()), u"SUCCESS");
    EXPECT_EQ(value.FindMember("vTemplates"), nullptr) << "containers have no common UI form";

    // The UI sends text narrow: a wide member is not read as text, a narrow one is widened.
    value.GetOrCreateMember("wsText").SetString("from ui");
    // toGFx wrote the name as a wide string, which is not read back as text, so a narrow one
    // replaces it. ENTER differs from the SUCCESS written before, which proves that the new text
    // was read.
    value.GetOrCreateMember("ePhase").SetString("ENTER");
    TestFieldTypes back;
    back.fromGFx(value);
    EXPECT_FALSE(back.bFlag);
    EXPECT_EQ(back.iValue, -7);
    EXPECT_EQ(back.fValue, 2.5f);
    EXPECT_EQ(back.objectID, 0x1234567890ull);
    EXPECT_EQ(back.sText, "narrow");
    EXPECT_EQ(back.wsText, u"from ui");
    EXPECT_EQ(back.niPos, NiPoint3(1, 2, 3));
    EXPECT_EQ(back.ePhase, TestPhase::ENTER);
}

TEST(GameMessageGFx, MissingMembersOverwriteWithZeroButEmptySourcesChangeNothing)
{
    GFxValue onlyName;
    onlyName.GetOrCreateMember("name").SetString("spark");
    PlayFXEffect m;
    m.fromGFx(onlyName);
    EXPECT_EQ(m.name, "spark");
    // The default -1 is overwritten, unlike in a read from Lua: once the source is an object,
    // fields without a member are set to zero.
    EXPECT_EQ(m.effectID, 0);
    EXPECT_EQ(m.priority, 0.0f);
    EXPECT_EQ(m.secondary, 0u);

    GFxValue empty;
    PlayFXEffect untouched;
    untouched.fromGFx(empty);
    GFxValue number;
    number.SetNumber(3);
    // Neither an unset value nor a plain number is an object, so both calls return before the
    // zeroing of missing members can start.
    untouched.fromGFx(number);
    EXPECT_EQ(untouched.effectID, -1);
    EXPECT_EQ(untouched.priority, 1.0f);
}

TEST(GameMessageGFx, SignedAmountsGoOutAsTextAndComeBackAsNumbers)
{
    TestFieldTypes m;
    m.i64Amount = 5;
    GFxValue value;
    m.toGFx(value);
    EXPECT_STREQ(value.FindMember("i64Amount")->GetString(), "5");
    TestFieldTypes back;
    // The 9 makes the overwrite visible: the text "5" is not parsed as a number, so the field ends
    // as 0, neither 5 nor 9.
    back.i64Amount = 9;
    back.fromGFx(value);
    EXPECT_EQ(back.i64Amount, 0);

    value.GetOrCreateMember("i64Amount").SetNumber(-12);
    // A conversion to an integer before the test against zero would turn 0.5 into false.
    value.GetOrCreateMember("bFlag").SetNumber(0.5);
    back.fromGFx(value);
    EXPECT_EQ(back.i64Amount, -12);
    EXPECT_TRUE(back.bFlag) << "a number above 0 reads as true";
}

TEST(GameMessageGFx, EnumWithoutANameWritesNoMember)
{
    TestFieldTypes m;
    m.ePhase = static_cast<TestPhase>(3);
    GFxValue value;
    m.toGFx(value);
    EXPECT_EQ(value.FindMember("ePhase"), nullptr);
    value.GetOrCreateMember("ePhase").SetString("NOPE");
    TestFieldTypes back;
    back.fromGFx(value);
    EXPECT_EQ(back.ePhase, TestPhase::LEAVE) << "an unknown name leaves the field unchanged";
}

TEST(GameMessageLua, NameValueFieldsGoOutKeyedByNameAndComeBackAsListsOfPairs)
{
    LuaState lua;
    TestFieldTypes m;
    m.nvConfig.SetInt32(u"speed", 5);
    m.nvConfig.SetWString(u"name", u"pet");
    m.toLua(lua.L);
    lua_getfield(lua.L, -1, "nvConfig");
    ASSERT_TRUE(lua_istable(lua.L, -1));
    lua_getfield(lua.L, -1, "speed");
    EXPECT_EQ(lua_tonumber(lua.L, -1), 5.0f);
    // Pops the speed value and the nested table, leaving the message table on top for the read
    // that follows.
    lua_pop(lua.L, 2);

    // The table keyed by name is no list of pairs: reading it back is the script's configuration error.
    TestFieldTypes back;
    // The whole error text has to equal the constant, with no position or prefix added.
    EXPECT_EQ(lua.FromLuaError(back), GameMessageScriptBridge::kConfigDataError);
    lua_settop(lua.L, 0);

    lua.Eval("return {nvConfig = {{'speed', 5}, {'name', 'pet'}}}");
    back.fromLua(lua.L);
    EXPECT_EQ(back.nvConfig.GetInt64(u"speed"), 5);
    EXPECT_EQ(back.nvConfig.GetWString(u"name"), u"pet");
}

TEST(GameMessageConversion, NumberVectorsAsArraysWhereTheTableSaysSo)
{
    LuaState lua;
    TestArrays m;
    m.skills = {5, 9};
    m.toLua(lua.L);
    lua_getfield(lua.L, -1, "skills");
    ASSERT_TRUE(lua_istable(lua.L, -1));
    EXPECT_EQ(lua_objlen(lua.L, -1), 2u);
    // Lua arrays count from 1, so index 2 is the second skill, 9; the GFx array further down
    // counts from 0.
    lua_rawgeti(lua.L, -1, 2);
    EXPECT_EQ(lua_tonumber(lua.L, -1), 9.0f);
    lua_pop(lua.L, 2);
    TestArrays fromScript;
    // Three old entries against two incoming ones: appending would give five and writing in place
    // would leave the 3, so only a full replacement gives {5, 9}.
    fromScript.skills = {1, 2, 3};
    fromScript.fromLua(lua.L);
    EXPECT_EQ(fromScript.skills, (std::vector<int32_t>{5, 9}));

    GFxValue value;
    m.toGFx(value);
    const GFxValue* array = value.FindMember("skills");
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->GetType(), GFxValue::VT_Array);
    EXPECT_EQ(array->GetElement(0)->GetNumber(), 5.0);
    TestArrays fromUi;
    fromUi.fromGFx(value);
    EXPECT_EQ(fromUi.skills, m.skills);
}
