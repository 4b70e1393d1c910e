/*
 * Compares messages in four forms, bits on the wire, printed text, Lua tables and UI values, and
 * pins down where single messages leave the common rules. A typical test sets fields, writes them
 * with serialize, toString, toLua or toGFx, compares the result with literal values, and often
 * reads it back into another message. Printed also serves to compare whole messages at once. The
 * Lua tests work on the table on top of the stack, so they pop what they push or clear the stack
 * with lua_settop before the next message. No state is shared between tests.
 */
#include "GameMessageTestLua.h"
#include "gamemessages/AddThreatRating.h"
#include "gamemessages/AnimationComplete.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CastSkill.h"
#include "gamemessages/Deflect.h"
#include "gamemessages/Die.h"
#include "gamemessages/DropLoot.h"
#include "gamemessages/EchoStartSkill.h"
#include "gamemessages/GameMessageScriptBridge.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetProximityObjects.h"
#include "gamemessages/GoTo.h"
#include "gamemessages/OnHit.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PreloadAnimation.h"
#include "gamemessages/SendPicoMessageToServer.h"
#include "gamemessages/SetCurrency.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetPlayerControlScheme.h"
#include "gamemessages/SetTorso.h"
#include "gamemessages/ShowAttack.h"
#include "gamemessages/StartSkill.h"
#include "gamemessages/SwapColor.h"

#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Casts UTF-16 units to char one by one, so only ASCII text comes through unchanged; the names
// used in the tests keep to that.
std::string Printed(const GameMessageBase& m)
{
    std::u16string out;
    m.toString(out);
    return std::string(out.begin(), out.end());
}

// Copies whole bytes, so the unused low bits of the last byte are part of the comparison: 33 bits
// give five bytes.
std::vector<uint8_t> Bytes(const BitStream& s)
{
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

// The member of the table on top of the stack as text ("nil" when absent); the stack is left as found.
std::string LuaMember(lua_State* L, const char* name)
{
    lua_getfield(L, -1, name);
    // lua_tostring turns a number into text in place, but only in the copy on the stack, so the
    // table keeps its number. Values that have no text form, such as booleans and tables, give
    // "?".
    std::string text = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return text;
}

// The table must be on top. lua_next swaps the key for the next pair, the pop below leaves only
// the new key, and the last call removes that as well, so the stack is balanced.
int LuaMemberCount(lua_State* L)
{
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        ++count;
        lua_pop(L, 1);
    }
    return count;
}

// Fetches the id behind a handle through the bridge, since ids do not lie in the tables as plain
// numbers.
KYNOBJID HandleID(lua_State* L, int index)
{
    return GameMessageScriptBridge::Get().CheckObjectID(L, index);
}
} // namespace

// Fields are written without names or padding, in the order of their names, so renaming a field
// can move it on the wire. The literal bytes pin down both that order and the low-byte-first
// layout of numbers.
TEST(FirstRangePayloads, BitImagesFollowTheNameOrder)
{
    SetPlayerControlScheme scheme;
    BitStream fresh;
    scheme.serialize(fresh);
    EXPECT_EQ(fresh.GetNumberOfBitsUsed(), 33u);
    EXPECT_EQ(Bytes(fresh), (std::vector<uint8_t>{0x80, 0, 0, 0, 0})) << "the flag bit, then 32 zero bits";
    scheme.iScheme = 2;
    BitStream two;
    scheme.serialize(two);
    // The flag shifts what follows by one bit: the set flag and the top seven bits of 0x02 make
    // 0x81, and the last bit of 0x02, a zero, starts the next byte.
    EXPECT_EQ(Bytes(two), (std::vector<uint8_t>{0x81, 0x00, 0x00, 0x00, 0x00}));
    SetPlayerControlScheme back;
    // Set against the flag on the wire, so that a true afterwards must come from the payload and
    // not from the default.
    back.bSwitchCam = false;
    ASSERT_TRUE(back.unserialize(two));
    EXPECT_TRUE(back.bSwitchCam);
    EXPECT_EQ(back.iScheme, 2);

    // Upper-case names sort first: the 32-bit threat before the 64-bit id.
    AddThreatRating threat;
    threat.newThreatObjID = 0x0102030405060708ull;
    BitStream t;
    threat.serialize(t);
    // The 90 is the threat the message starts with, as four bytes; the id follows with its lowest
    // byte first.
    EXPECT_EQ(Bytes(t), (std::vector<uint8_t>{90, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}));

    AnimationComplete complete;
    BitStream c;
    complete.serialize(c);
    EXPECT_EQ(c.GetNumberOfBitsUsed(), 33u);
    EXPECT_EQ(Bytes(c), (std::vector<uint8_t>{0, 0, 0, 0, 0x80})) << "an empty name, then bPlayed";

    SetCurrency currency;
    currency.currency = -2;
    currency.position = NiPoint3(1.0f, 0.0f, 0.0f);
    currency.source = 3;
    BitStream money;
    currency.serialize(money);
    // -2 takes eight bytes starting with 0xFE, 1.0f is 0x3F800000 and so ends in 0x80, 0x3F, then
    // come two zero floats and the 32-bit source: 8 + 12 + 4 = 24 bytes.
    EXPECT_EQ(Bytes(money),
              (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0x3F,
                                    0,    0,    0,    0,    0,    0,    0,    0,    3, 0, 0,    0}));

    ShowAttack attack;
    attack.targetID = ~KYNOBJID(0);
    BitStream a;
    attack.serialize(a);
    EXPECT_EQ(Bytes(a), std::vector<uint8_t>(8, 0xFF));
}

// The behaviour bytes follow their 32-bit count directly, with no alignment. StartSkill and
// EchoStartSkill share one layout, so what one writes the other can read.
TEST(FirstRangePayloads, SkillStartsCarryTheirBehaviourBytesUnaligned)
{
    StartSkill start;
    start.bUsedMouse = true;
    start.fCasterLatency = 0.25f;
    start.iCastType = 4;
    start.lastClickedPosit = NiPoint3(1, 2, 3);
    start.optionalOriginatorID = 11;
    start.optionalTargetID = 12;
    start.originatorRot = NiQuaternion(0.5f, 0.5f, 0.5f, 0.5f);
    // The length is given because the bytes contain a zero; without it the string would stop after
    // three bytes.
    start.sBitStream = std::string("\x01\x02\x03\x00\xFF", 5);
    start.skillID = 1234;
    start.succeeded = true;
    start.timeToRecast = 3.0f;
    start.uiSkillHandle = 0xDEADBEEF;
    BitStream s;
    start.serialize(s);
    // 449 bits up to the behaviour bytes, 40 for the bytes, then 32 + 1 + 32 + 32 for skillID,
    // succeeded, timeToRecast and uiSkillHandle make 586.
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 586u);

    // The behaviour bytes start 1 + 32 + 32 + 96 + 64 + 64 + 128 + 32 = 449 bits in.
    s.SetReadOffset(449);
    uint8_t raw[5] = {};
    // 449 is 56 * 8 + 1, so ReadBytes has to join each byte from two neighbours in the buffer.
    ASSERT_TRUE(s.ReadBytes(raw, 5));
    EXPECT_EQ(std::memcmp(raw, "\x01\x02\x03\x00\xFF", 5), 0);

    // The direct read above moved the read position, and unserialize has to start at bit 0.
    s.ResetReadPointer();
    EchoStartSkill echo;
    ASSERT_TRUE(echo.unserialize(s));
    // The message names differ, so they are cut off before the printed fields are compared.
    EXPECT_EQ(Printed(echo).substr(std::strlen("EchoStartSkill")),
              Printed(start).substr(std::strlen("StartSkill")));

    // A payload that ends inside the behaviour bytes fails and leaves them empty; the fields before them are
    // read, the ones after keep their defaults.
    BitStream cut(s.GetData(), s.GetNumberOfBytesUsed(), true);
    // Three of the five promised bytes are left, among them real data, yet none of it may show in
    // sBitStream.
    cut.SetWriteOffset(449 + 24);
    EchoStartSkill partial;
    EXPECT_FALSE(partial.unserialize(cut));
    EXPECT_TRUE(cut.GetReadError());
    EXPECT_TRUE(partial.sBitStream.empty());
    EXPECT_EQ(partial.optionalTargetID, 12u);
    EXPECT_EQ(partial.originatorRot.m_fZ, 0.5f);
    EXPECT_EQ(partial.skillID, 0);
    EXPECT_EQ(partial.uiSkillHandle, 0u);
}

// Covers a record sent as its memory image, a value set that starts with a count, and an
// enumeration sent as a plain number.
TEST(FirstRangePayloads, RecordsAndSetsTravelAsTheirImages)
{
    // The hit record goes whole after 161 bits of the other fields, its padding zero.
    OnHit hit;
    hit.attacker = 5;
    hit.statusChangeInfo.damage = 7;
    hit.statusChangeInfo.killed = 1;
    BitStream s;
    hit.serialize(s);
    // 161 bits of other fields and 24 * 8 = 192 bits of record make 353.
    ASSERT_EQ(s.GetNumberOfBitsUsed(), 353u);
    s.SetReadOffset(161);
    uint8_t image[24] = {};
    ASSERT_TRUE(s.ReadBytes(image, 24));
    // damage fills bytes 0 to 3, killed is byte 9, and the four 0xFF at the end are the default
    // changeType of -1. A new or moved member in the record breaks this picture and the wire
    // format with it.
    const uint8_t expected[24] = {7, 0, 0, 0, 0, 0, 0, 0, 0,    1,    0,    0,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(image, expected, 24), 0);
    s.ResetReadPointer();
    OnHit back;
    ASSERT_TRUE(back.unserialize(s));
    EXPECT_EQ(back.attacker, 5u);
    EXPECT_EQ(back.statusChangeInfo.damage, 7);
    EXPECT_EQ(back.statusChangeInfo.changeType, -1);

    // An empty value set is a zero count and reading it empties the receiver's set.
    PreloadAnimation preload;
    preload.animationID = u"run";
    BitStream p;
    preload.serialize(p);
    // The count and three units of "run", a flag, a 64-bit id and the zero count of the value set,
    // 177 bits in all.
    EXPECT_EQ(p.GetNumberOfBitsUsed(), 32u + 48u + 1u + 64u + 32u);
    PreloadAnimation received;
    // Put there so that the read has something to remove; reading merges nothing into the old set.
    received.userData.SetInt32(u"stale", 1);
    ASSERT_TRUE(received.unserialize(p));
    EXPECT_EQ(received.userData.Size(), 0u);
    EXPECT_EQ(received.animationID, u"run");

    // An enumeration value without a name still travels as its 32 bits.
    Die die;
    // The cast makes a value outside the named ones, which must neither fail nor be replaced on
    // the way.
    die.killType = static_cast<KillType>(7);
    BitStream d;
    die.serialize(d);
    EXPECT_EQ(d.GetNumberOfBitsUsed(), 225u);
    Die dead;
    ASSERT_TRUE(dead.unserialize(d));
    EXPECT_EQ(static_cast<int32_t>(dead.killType), 7);
}

// Each case looks for a part of the printed text, so a row can pin one field without spelling out
// the whole message.
TEST(FirstRangeText, PrintedValues)
{
    Die silent;
    silent.killType = KillType::SILENT;
    silent.killerID = ~KYNOBJID(0);
    Die unknown;
    unknown.killType = static_cast<KillType>(7);
    GoTo go;
    go.timeout = -std::numeric_limits<float>::infinity();
    // Floats print in short form: 0.4f gives 0.4 and not the longer decimal value it really holds.
    go.speed = 0.4f;
    SetName name;
    name.name = u"Mannik";
    GetConfigData config;
    config.configData.SetInt32(u"a", 1);
    config.type = ConfigDataType::SERVER;
    // The rows hold references, which keeps the real message type. Temporaries such as GoTo() stay
    // alive as long as the array, because brace initialization of an aggregate extends their life;
    // rows built through a constructor or stored in a vector would dangle.
    const struct
    {
        const GameMessageBase& message;
        const char* part;
    } cases[] = {
        {silent, "killType=SILENT; killerID=18446744073709551615;  }"},
        {unknown, "killType=???;"},
        {GoTo(), "speed=1; target=NiPoint3{ x=0; y=0; z=0;  }; tether=false; timeout=inf;  }"},
        {go, "speed=0.4;"},
        {go, "timeout=-inf;"},
        {PlayAnimation(), "fPriority=0.4;"},
        {name, "SetName{ name=Mannik;  }"},
        {config, "GetConfigData{ configData=KynNameValue (]; type=SERVER;  }"},
        {PreloadAnimation(), "userData=KYNNameValue (];"},
    };
    for (const auto& c : cases)
        EXPECT_NE(Printed(c.message).find(c.part), std::string::npos) << Printed(c.message);
}

// Sends messages to a Lua table and back. Values survive as far as a single-precision number can
// hold them, and ids travel as handles.
TEST(FirstRangeLua, RoundTripsKeepFieldsAsScriptsSeeThem)
{
    LuaState lua;
    CastSkill cast;
    cast.bUsedMouse = true;
    cast.iCastType = -3;
    cast.lastClickedPosit = NiPoint3(1.5f, 2, 3);
    cast.optionalTargetID = 42;
    cast.skillID = 77;
    cast.timeToRecast = 0.4f;
    cast.toLua(lua.L);
    lua_getfield(lua.L, -1, "originatorRot");
    EXPECT_EQ(LuaMember(lua.L, "m_fW"), "0") << "four zeros, not the identity";
    // Takes the rotation off again, so that index -1 means the message table for the next lookup
    // and for fromLua.
    lua_pop(lua.L, 1);
    lua_getfield(lua.L, -1, "optionalTargetID");
    EXPECT_EQ(HandleID(lua.L, -1), 42u);
    lua_pop(lua.L, 1);
    CastSkill back;
    back.fromLua(lua.L);
    // 0.4f survives the trip because the field is single precision as well, so the printed forms
    // are equal.
    EXPECT_EQ(Printed(back), Printed(cast));

    // Script numbers are single precision: 2^24 + 1 comes back as 2^24.
    GetCurrency money;
    money.currency = 16777217;
    // Clears the tables of the last message, so that toLua and the lookups start from an empty
    // stack.
    lua_settop(lua.L, 0);
    money.toLua(lua.L);
    EXPECT_EQ(LuaMember(lua.L, "currency"), "16777216");
    GetCurrency moneyBack;
    moneyBack.fromLua(lua.L);
    EXPECT_EQ(moneyBack.currency, 16777216);

    // Deflect keeps the capital of its first field in every form.
    Deflect deflect;
    deflect.ObjIDBouncer = 3;
    lua_settop(lua.L, 0);
    deflect.toLua(lua.L);
    lua_getfield(lua.L, -1, "ObjIDBouncer");
    EXPECT_EQ(HandleID(lua.L, -1), 3u);

    // Numbers truncate toward zero.
    for (const auto& [table, scheme] :
         {std::pair{"return {iScheme = 2.9}", 2}, std::pair{"return {iScheme = -2.9}", -2},
          std::pair{"return {iScheme = '7'}", 7}})
    {
        // The table is read into a new message on each pass, so bSwitchCam shows its default of
        // true. The text '7' passes as a number, as is usual in Lua.
        lua.Eval(table);
        SetPlayerControlScheme m;
        EXPECT_EQ(lua.FromLuaError(m), "");
        EXPECT_EQ(m.iScheme, scheme) << table;
        EXPECT_TRUE(m.bSwitchCam) << "a missing member keeps its value";
    }
}

// FromLuaError gives an empty string when the read succeeds and the error text otherwise. Only a
// part of that text is matched, so anything added around it does no harm.
TEST(FirstRangeLua, WronglyTypedMembersRaiseTypedErrors)
{
    LuaState lua;
    const struct
    {
        const char* table;
        const char* error;
    } cases[] = {
        {"return {bSwitchCam = 1}", "Invalid type for argument '(*this).bSwitchCam', expecting boolean"},
        {"return {iScheme = true}", "number expected, got boolean"},
        {"return {iScheme = {}}", "number expected, got table"},
    };
    for (const auto& c : cases)
    {
        lua.Eval(c.table);
        SetPlayerControlScheme m;
        EXPECT_NE(lua.FromLuaError(m).find(c.error), std::string::npos) << c.table;
    }
    // bEquipped is a number in spite of its prefix, so scripts must send 1 or 0; true and false
    // are both refused.
    for (const char* table : {"return {bEquipped = true}", "return {bEquipped = false}"})
    {
        lua.Eval(table);
        SetTorso torso;
        EXPECT_NE(lua.FromLuaError(torso).find("number expected, got boolean"), std::string::npos) << table;
    }
    lua.Eval("return {bEquipped = 1}");
    SetTorso equipped;
    EXPECT_EQ(lua.FromLuaError(equipped), "");
    EXPECT_EQ(equipped.bEquipped, 1);

    lua.Eval("return {killType = 'SILENT'}");
    Die die;
    EXPECT_EQ(lua.FromLuaError(die), "");
    EXPECT_EQ(die.killType, KillType::SILENT);
    lua.Eval("return {killType = 'silent'}");
    EXPECT_NE(lua.FromLuaError(die).find("Unknown enum value: silent"), std::string::npos);
    // Enumeration names are matched with their case, and a refused name leaves the field at the
    // SILENT read before.
    EXPECT_EQ(die.killType, KillType::SILENT);

    // A value without a name is left out of the table.
    die.killType = static_cast<KillType>(7);
    die.toLua(lua.L);
    EXPECT_EQ(LuaMember(lua.L, "killType"), "nil");
}

TEST(FirstRangeLua, DeparturesFromTheCommonForm)
{
    LuaState lua;
    // DropLoot takes its loot id as decimal text; a handle gives 0 and a missing member changes nothing.
    lua.Eval("return {lootID = '123456789012'}");
    DropLoot loot;
    EXPECT_EQ(lua.FromLuaError(loot), "");
    EXPECT_EQ(loot.lootID, 123456789012ull);
    // A negative number is taken as well and wraps to the unsigned id 2^64 - 5, which is
    // 18446744073709551611.
    lua.Eval("return {lootID = -5}");
    EXPECT_EQ(lua.FromLuaError(loot), "");
    EXPECT_EQ(loot.lootID, static_cast<KYNOBJID>(-5));
    lua.Eval("return {}");
    EXPECT_EQ(lua.FromLuaError(loot), "");
    EXPECT_EQ(loot.lootID, static_cast<KYNOBJID>(-5));
    // A handle cannot be written in the Lua source, so the table is built by hand: key and value
    // are pushed above it, and lua_settable finds it at -3 and pops both.
    lua_createtable(lua.L, 0, 0);
    lua_pushstring(lua.L, "lootID");
    GameMessageScriptBridge::Get().PushObjectID(lua.L, 99);
    lua_settable(lua.L, -3);
    EXPECT_EQ(lua.FromLuaError(loot), "");
    EXPECT_EQ(loot.lootID, 0u);
    loot.lootID = 8;
    loot.toLua(lua.L);
    lua_getfield(lua.L, -1, "lootID");
    EXPECT_EQ(HandleID(lua.L, -1), 8u) << "out it still goes as a handle";
    lua_settop(lua.L, 0);

    // OnHit shows scripts the attacker alone and reads nothing back.
    OnHit hit;
    hit.attacker = 6;
    hit.bClientHit = true;
    hit.toLua(lua.L);
    EXPECT_EQ(LuaMemberCount(lua.L), 1);
    lua_getfield(lua.L, -1, "attacker");
    EXPECT_EQ(HandleID(lua.L, -1), 6u);
    lua_settop(lua.L, 0);
    // The second and third values have the wrong type for their fields and would raise an error if
    // they were read; an empty error text shows that they are not looked at.
    lua.Eval("return {attacker = 1, bClientHit = 7, directionRelative_Force = 'x'}");
    OnHit untouched;
    EXPECT_EQ(lua.FromLuaError(untouched), "");
    EXPECT_EQ(Printed(untouched), Printed(OnHit()));

    // GetProximityObjects answers only its set, in ascending order, and reads only the names.
    GetProximityObjects near;
    near.name = u"aggro";
    // Given in descending order; the set sorts them, so scripts see 3 at index 1 and 7 at index 2.
    near.objects = {7, 3};
    near.toLua(lua.L);
    EXPECT_EQ(LuaMemberCount(lua.L), 1);
    lua_getfield(lua.L, -1, "objects");
    ASSERT_TRUE(lua_istable(lua.L, -1));
    EXPECT_EQ(LuaMemberCount(lua.L), 2);
    lua_rawgeti(lua.L, -1, 1);
    EXPECT_EQ(HandleID(lua.L, -1), 3u);
    // The handle pushed by the lookup before now lies on top, so the table has moved to -2.
    lua_rawgeti(lua.L, -2, 2);
    EXPECT_EQ(HandleID(lua.L, -1), 7u);
    lua_settop(lua.L, 0);
    GetProximityObjects nobody;
    // With no objects, scripts still get an empty table and not nil, so they can loop over it
    // without a test.
    nobody.toLua(lua.L);
    lua_getfield(lua.L, -1, "objects");
    EXPECT_TRUE(lua_istable(lua.L, -1));
    EXPECT_EQ(LuaMemberCount(lua.L), 0);
    lua_settop(lua.L, 0);
    lua.Eval("return {name = 'radius', objType = 1, objects = {1, 2}}");
    EXPECT_EQ(lua.FromLuaError(near), "");
    EXPECT_EQ(near.name, u"radius");
    // The number 1 from the script becomes the text "1", while the objects it sent are ignored and
    // the old set stays.
    EXPECT_EQ(near.objType, u"1");
    EXPECT_EQ(near.objects, (std::set<KYNOBJID>{3, 7}));

    // PreloadAnimation's value set goes to scripts as a table by name and comes back as a list of pairs.
    PreloadAnimation preload;
    preload.userData.SetInt32(u"frames", 12);
    preload.toLua(lua.L);
    lua_getfield(lua.L, -1, "userData");
    EXPECT_EQ(LuaMember(lua.L, "frames"), "12");
    lua_settop(lua.L, 0);
    // The outer table is a list and each inner one holds a name and a value. The form written by
    // toLua, {frames = 12}, is thus not the form read here.
    lua.Eval("return {userData = {{'frames', 12}}}");
    PreloadAnimation preloadBack;
    preloadBack.fromLua(lua.L);
    EXPECT_EQ(preloadBack.userData.GetInt64(u"frames"), 12);
}

// Reading from the UI is more lenient than from Lua: a wrong type or a missing member raises no
// error and gives zero, false or empty text.
TEST(FirstRangeGFx, UiValuesFollowTheCommonRules)
{
    // A missing member reads as zero; a number above 0 reads as true.
    GFxValue onlyScheme;
    onlyScheme.GetOrCreateMember("iScheme").SetNumber(-2.9);
    SetPlayerControlScheme scheme;
    scheme.fromGFx(onlyScheme);
    // The default is true, so this shows the missing member being written as false, where the Lua
    // form would have kept the old value.
    EXPECT_FALSE(scheme.bSwitchCam);
    EXPECT_EQ(scheme.iScheme, -2);
    onlyScheme.GetOrCreateMember("bSwitchCam").SetNumber(1);
    scheme.fromGFx(onlyScheme);
    EXPECT_TRUE(scheme.bSwitchCam);

    // Object ids and amounts go out as signed decimal text; amounts come back only from numbers.
    ShowAttack attack;
    attack.targetID = ~KYNOBJID(0);
    GFxValue a;
    attack.toGFx(a);
    // Read as signed, 64 set bits are -1; reading the text back restores the same bits, so no id
    // is lost by the sign.
    EXPECT_STREQ(a.FindMember("targetID")->GetString(), "-1");
    ShowAttack attackBack;
    attackBack.fromGFx(a);
    EXPECT_EQ(attackBack.targetID, ~KYNOBJID(0));
    GetCurrency money;
    money.currency = 16777217;
    GFxValue m;
    money.toGFx(m);
    EXPECT_STREQ(m.FindMember("currency")->GetString(), "16777217");
    GFxValue text;
    text.GetOrCreateMember("currency").SetString("500");
    SetCurrency setMoney;
    setMoney.currency = 9;
    setMoney.fromGFx(text);
    // Text in place of a number gives 0, so the 9 is overwritten and the 500 is not parsed.
    EXPECT_EQ(setMoney.currency, 0);

    // Unsigned numbers go through 64 bits and keep their low 32.
    GFxValue colour;
    // 4294967295 is too large for a signed 32-bit number, so a conversion through that type would
    // not give this colour.
    colour.GetOrCreateMember("color").SetNumber(4294967295.0);
    SwapColor swap;
    swap.fromGFx(colour);
    EXPECT_EQ(swap.color, 4294967295u);
    GFxValue colourBack;
    swap.toGFx(colourBack);
    EXPECT_EQ(colourBack.FindMember("color")->GetNumber(), 4294967295.0);

    // Texts come from the UI narrow: a wide member reads as empty.
    GFxValue wide;
    wide.GetOrCreateMember("name").SetStringW(u"wide");
    SetName name;
    // The old name must not survive: a wide string counts as empty text, not as a missing member
    // that is skipped.
    name.name = u"kept?";
    name.fromGFx(wide);
    EXPECT_EQ(name.name, u"");
    wide.GetOrCreateMember("name").SetString("narrow");
    name.fromGFx(wide);
    EXPECT_EQ(name.name, u"narrow");

    // Floats go out as numbers of the single-precision value, infinity included.
    GFxValue go;
    GoTo().toGFx(go);
    EXPECT_EQ(go.FindMember("speed")->GetNumber(), 1.0);
    EXPECT_TRUE(std::isinf(go.FindMember("timeout")->GetNumber()));
    GFxValue priority;
    PlayAnimation().toGFx(priority);
    // The nearest float to 0.4 is about 0.400000006, so a comparison with the double 0.4 would
    // fail.
    EXPECT_EQ(priority.FindMember("fPriority")->GetNumber(), static_cast<double>(0.4f));
}

TEST(FirstRangeGFx, DeparturesFromTheCommonForm)
{
    // The value set of PreloadAnimation stays out of the UI form both ways.
    PreloadAnimation preload;
    preload.userData.SetInt32(u"frames", 12);
    GFxValue out;
    preload.toGFx(out);
    EXPECT_EQ(out.FindMember("userData"), nullptr);
    // Shows that the rest of the message did reach the UI, so the absence of userData is not due
    // to an empty object.
    EXPECT_NE(out.FindMember("respondObjID"), nullptr);
    // Plants a conflicting value in the UI object; the 12 must remain after the read.
    out.GetOrCreateMember("userData").GetOrCreateMember("frames").SetNumber(1);
    preload.fromGFx(out);
    EXPECT_EQ(preload.userData.GetInt32(u"frames"), 12);

    // The argument tree is copied whole; a missing one becomes undefined, not false.
    SendPicoMessageToServer pico;
    GFxValue def;
    pico.toGFx(def);
    // Unset arguments go out as the boolean false, so the member is present even before anything
    // was stored in it.
    EXPECT_EQ(def.FindMember("args")->GetType(), GFxValue::VT_Boolean);
    EXPECT_FALSE(def.FindMember("args")->GetBool());
    EXPECT_EQ(def.FindMember("strMessageName")->GetType(), GFxValue::VT_String);
    GFxValue in;
    // Asking for a member of "args" makes it an object, which builds a tree of two levels.
    in.GetOrCreateMember("args").GetOrCreateMember("count").SetNumber(3);
    in.GetOrCreateMember("strMessageName").SetStringW(u"wide");
    in.GetOrCreateMember("receiverID").SetString("55");
    pico.strMessageName = "old";
    pico.fromGFx(in);
    EXPECT_EQ(pico.args.FindMember("count")->GetNumber(), 3.0);
    EXPECT_EQ(pico.strMessageName, "") << "a wide member is no narrow text";
    EXPECT_EQ(pico.receiverID, 55u);
    GFxValue withoutArgs;
    withoutArgs.GetOrCreateMember("receiverID").SetString("1");
    pico.fromGFx(withoutArgs);
    // The tree from the read before is replaced too, so no old arguments stay with a later
    // message.
    EXPECT_EQ(pico.args.GetType(), GFxValue::VT_Undefined);

    // A UI object without members or a value that is no object changes nothing.
    Die die;
    die.killType = KillType::SILENT;
    die.deathType = u"fall";
    // Unlike an object that merely lacks one member, a value with no members at all is left
    // unread, so killType and deathType keep what they held.
    GFxValue empty;
    die.fromGFx(empty);
    GFxValue number;
    number.SetNumber(1);
    die.fromGFx(number);
    EXPECT_EQ(die.deathType, u"fall");
    GFxValue silent;
    die.toGFx(silent);
    // Enumerations go to the UI by name as a wide string, hence GetStringW here.
    EXPECT_EQ(std::u16string(silent.FindMember("killType")->GetStringW()), u"SILENT");
    die.killType = static_cast<KillType>(7);
    GFxValue unnamed;
    die.toGFx(unnamed);
    EXPECT_EQ(unnamed.FindMember("killType"), nullptr);
}
