/*
 * Exercises single message classes in their four forms: bit payload, printed text, Lua table and
 * UI value. The payload tests compare written bits with hand-built streams and then cut streams
 * short to see which fields survive a failed read. The Lua and UI tests centre on one difference:
 * a member missing from a Lua table leaves the field alone, while one missing from a UI value
 * resets it to zero. The test of Arrived swaps the installed script bridge and has to put a plain
 * one back before it ends.
 */
#include "GameMessageTestLua.h"
#include "gamemessages/AddItemToInventory.h"
#include "gamemessages/AddItemToInventoryClientSync.h"
#include "gamemessages/Arrived.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ClearFXAllCreateEffects.h"
#include "gamemessages/Departed.h"
#include "gamemessages/EnableRebuild.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GameMessageScriptBridge.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetSkills.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/InventorySynch.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/Knockback.h"
#include "gamemessages/ModifyImagination.h"
#include "gamemessages/NotifyMissionTask.h"
#include "gamemessages/PickupCurrency.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RemoveItemFromInventory.h"
#include "gamemessages/Resurrect.h"
#include "gamemessages/SetGMLevel.h"
#include "gamemessages/SetGhostDirtyFlags.h"
#include "gamemessages/SetHealth.h"
#include "gamemessages/SetStunImmunity.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/UpdateFXAllCreateEffects.h"

#include <gtest/gtest.h>

#include "kynutil/GFxValue.h"

#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Narrows UTF-16 units to chars, so it suits only ASCII texts such as those expected here.
std::string Printed(const GameMessageBase& m)
{
    std::u16string out;
    m.toString(out);
    return std::string(out.begin(), out.end());
}

// Passes the length explicitly, since payloads contain zero bytes that would otherwise end the
// string. It works in whole bytes, so callers that care about the exact end compare the bit count
// as well.
std::string Bytes(const BitStream& s)
{
    return std::string(reinterpret_cast<const char*>(s.GetData()), s.GetNumberOfBytesUsed());
}

// Copies the first bitCount bits of a written stream into a new one (a payload cut short).
void Cut(BitStream& whole, uint32_t bitCount, BitStream& part)
{
    // Rewinding first makes the cut start at bit 0 wherever earlier reads stopped, so one stream
    // can be cut several times. Afterwards the read pointer of the source stands at bitCount,
    // which must not exceed the bits written.
    whole.ResetReadPointer();
    for (uint32_t i = 0; i < bitCount; ++i)
        part.Write(whole.ReadBit());
}

// Expects the table on top of the stack and leaves the stack as it found it. A missing member
// reads as 0, so use HasField where absence and zero must be told apart.
double NumberField(lua_State* L, const char* name)
{
    lua_getfield(L, -1, name);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

// Tests for nil, not for truth: a member holding false counts as present. The isLastPoint check
// depends on that.
bool HasField(lua_State* L, const char* name)
{
    lua_getfield(L, -1, name);
    const bool present = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return present;
}
} // namespace

TEST(FirstRangeUpperPayloads, BitImagesFollowTheNameOrder)
{
    // Each message is filled through the UI form (every field by name), then its payload is compared with the
    // image written field by field in the documented order.
    const struct
    {
        // Used as the registry key, so a class can be tested without its header; NotifyMission and
        // UpdateCollisionGroup are reached this way.
        const char* name;
        // May leave members out. The UI form then sets those fields to zero or false rather than
        // to their defaults, and the expected image has to follow. SetStunned's bIgnoreImmunity
        // starts as true but is written as false below.
        std::function<void(GFxValue&)> fill;
        // The type of each written value decides its width, which is why the integers are cast
        // explicitly: an int64_t takes 64 bits, a bool one.
        std::function<void(BitStream&)> expected;
    } cases[] = {
        {"PickupCurrency",
         [](GFxValue& v)
         {
             // A signed 64-bit amount has to be given as a number; text would read as 0, as the UI
             // test at the end shows.
             v.GetOrCreateMember("currency").SetNumber(-7);
             GFxValue& p = v.GetOrCreateMember("position");
             p.GetOrCreateMember("x").SetNumber(1.5);
             p.GetOrCreateMember("y").SetNumber(-2);
             p.GetOrCreateMember("z").SetNumber(3);
         },
         [](BitStream& s)
         {
             s.Write(int64_t(-7));
             s.Write(1.5f);
             s.Write(-2.0f);
             s.Write(3.0f);
         }},
        {"SetGMLevel",
         [](GFxValue& v)
         {
             v.GetOrCreateMember("bIsGM").SetBoolean(true);
             v.GetOrCreateMember("ucGMLevel").SetNumber(200);
         },
         [](BitStream& s)
         {
             s.Write(true);
             // The level follows a single flag bit, so its eight bits straddle two bytes and the
             // payload is 9 bits long.
             s.Write(uint8_t(200));
         }},
        {"SetStunned",
         [](GFxValue& v)
         {
             // Object ids travel through the UI as decimal text. This one is above 2^53, where a
             // double can no longer hold every integer, so passing it as a number could change it.
             v.GetOrCreateMember("Originator").SetString("81985529216486895");
             v.GetOrCreateMember("StateChangeType").SetString("POP");
             v.GetOrCreateMember("bCantEquip").SetBoolean(true);
             v.GetOrCreateMember("bCantTurn").SetBoolean(true);
         },
         [](BitStream& s)
         {
             s.Write(uint64_t(81985529216486895ull));
             // The UI names the enumerator, while the wire carries its number in 32 bits; POP is
             // 1.
             s.Write(int32_t(1));
             // The six flags in name order, from bCantAttack to bIgnoreImmunity. The second and
             // fifth are the two set above.
             for (bool b : {false, true, false, false, true, false})
                 s.Write(b);
         }},
        {"Knockback",
         [](GFxValue& v)
         {
             v.GetOrCreateMember("Caster").SetString("5");
             v.GetOrCreateMember("Originator").SetString("6");
             // Only z is given, so the other two components must go out as 0.
             v.GetOrCreateMember("vector").GetOrCreateMember("z").SetNumber(4);
         },
         [](BitStream& s)
         {
             s.Write(uint64_t(5));
             s.Write(uint64_t(6));
             s.Write(0.0f);
             s.Write(0.0f);
             s.Write(4.0f);
         }},
        {"EnableRebuild",
         [](GFxValue& v)
         {
             v.GetOrCreateMember("bFail").SetBoolean(true);
             v.GetOrCreateMember("eFailReason").SetString("REASON_CANCELED_EARLY");
             v.GetOrCreateMember("fDuration").SetNumber(2.5);
             v.GetOrCreateMember("user").SetString("9");
         },
         [](BitStream& s)
         {
             // bEnable, bFail and bSuccess, of which only the middle one was set.
             s.Write(false);
             s.Write(true);
             s.Write(false);
             s.Write(int32_t(2));
             s.Write(2.5f);
             s.Write(uint64_t(9));
         }},
        {"AddItemToInventory",
         [](GFxValue& v)
         {
             // The values count upwards from 1 to 9, so two swapped fields would show in the
             // bytes. The order follows character codes: iSubkey precedes invType because a
             // capital S sorts before a small n.
             v.GetOrCreateMember("eLootTypeSource").SetNumber(1);
             v.GetOrCreateMember("iLootTypeSourceID").SetString("2");
             v.GetOrCreateMember("iObjID").SetString("3");
             v.GetOrCreateMember("iObjTemplate").SetNumber(4);
             v.GetOrCreateMember("iSubkey").SetString("5");
             v.GetOrCreateMember("invType").SetNumber(6);
             v.GetOrCreateMember("itemCount").SetNumber(7);
             v.GetOrCreateMember("lootType").SetNumber(8);
             v.GetOrCreateMember("ni3FlyingLootPosit").GetOrCreateMember("y").SetNumber(9);
             v.GetOrCreateMember("wasAdded").SetBoolean(true);
         },
         [](BitStream& s)
         {
             s.Write(int32_t(1));
             s.Write(uint64_t(2));
             s.Write(uint64_t(3));
             s.Write(int32_t(4));
             s.Write(uint64_t(5));
             s.Write(int32_t(6));
             s.Write(uint32_t(7));
             s.Write(int32_t(8));
             s.Write(0.0f);
             s.Write(9.0f);
             s.Write(0.0f);
             // showFlyingLoot defaults to true, but the UI source leaves it out, so it is sent as
             // false.
             s.Write(false);
             s.Write(true);
         }},
        {"AddItemToInventoryClientSync",
         [](GFxValue& v)
         {
             v.GetOrCreateMember("iObjTemplate").SetNumber(4);
             v.GetOrCreateMember("newObjID").SetString("10");
             v.GetOrCreateMember("showFlyingLoot").SetBoolean(true);
             v.GetOrCreateMember("slotID").SetNumber(3);
         },
         [](BitStream& s)
         {
             // The zeros in this image are fields that the source did not fill; they still take
             // their full width on the wire.
             s.Write(int32_t(4));
             s.Write(uint64_t(0));
             s.Write(int32_t(0));
             s.Write(uint32_t(0));
             s.Write(int32_t(0));
             s.Write(uint64_t(10));
             s.Write(0.0f);
             s.Write(0.0f);
             s.Write(0.0f);
             s.Write(true);
             s.Write(int32_t(3));
         }},
        {"RemoveItemFromInventory",
         [](GFxValue& v)
         {
             v.GetOrCreateMember("bDeleteItem").SetBoolean(true);
             v.GetOrCreateMember("eInvType").SetNumber(12);
             v.GetOrCreateMember("forceDeletion").SetBoolean(true);
             v.GetOrCreateMember("iObjID").SetString("11");
             v.GetOrCreateMember("iRequestingObjID").SetString("12");
             // The largest 32-bit count. A double holds it exactly, and it must arrive as unsigned
             // instead of being limited to the signed range.
             v.GetOrCreateMember("iStackCount").SetNumber(4294967295.0);
             v.GetOrCreateMember("iSubkey").SetString("13");
         },
         [](BitStream& s)
         {
             s.Write(false);
             s.Write(true);
             s.Write(false);
             s.Write(int32_t(12));
             s.Write(int32_t(0));
             s.Write(true);
             s.Write(uint64_t(0));
             s.Write(uint64_t(11));
             s.Write(int32_t(0));
             s.Write(uint64_t(12));
             s.Write(uint32_t(4294967295u));
             s.Write(uint64_t(13));
         }},
        {"NotifyMission",
         [](GFxValue& v)
         {
             v.GetOrCreateMember("missionID").SetNumber(5);
             v.GetOrCreateMember("missionState").SetNumber(-1);
             v.GetOrCreateMember("sendingRewards").SetBoolean(true);
         },
         [](BitStream& s)
         {
             s.Write(int32_t(5));
             s.Write(int32_t(-1));
             s.Write(true);
         }},
        {"UpdateCollisionGroup",
         [](GFxValue& v)
         {
             v.GetOrCreateMember("bToggle").SetBoolean(true);
             // Text "-1" read into an unsigned 64-bit id sets all 64 bits, which the expected
             // image writes as ~0.
             v.GetOrCreateMember("playerID").SetString("-1");
         },
         [](BitStream& s)
         {
             s.Write(true);
             s.Write(~uint64_t(0));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GameMessageCreatorBase* creator = GameMessageRegistry::Instance().FindCreatorByName(c.name);
        ASSERT_NE(creator, nullptr);
        auto wrapper = creator->Create(0);
        GFxValue source;
        c.fill(source);
        wrapper->GetGameMessage().fromGFx(source);
        BitStream written, expected;
        wrapper->GetGameMessage().serialize(written);
        c.expected(expected);
        // Compared separately from the bytes, because two streams of different bit length can end
        // in the same byte.
        EXPECT_EQ(written.GetNumberOfBitsUsed(), expected.GetNumberOfBitsUsed());
        EXPECT_EQ(Bytes(written), Bytes(expected));

        auto back = creator->Create(0);
        EXPECT_TRUE(back->GetGameMessage().unserialize(written));
        // Compared with the filled message, not with defaults, so a field that was written but not
        // read back would show up.
        EXPECT_EQ(Printed(back->GetGameMessage()), Printed(wrapper->GetGameMessage()));
    }
}

// Payload fields are read one after another and the first failed read ends the call. Fields before
// the cut hold the sent values and those after it keep what the receiver had, so callers must
// check the result before using a message.
TEST(FirstRangeUpperPayloads, ShortPayloadsKeepTheFieldsReadSoFar)
{
    // PlayFXEffect cut inside name: effectID and effectType are set, name is left empty.
    PlayFXEffect fx;
    fx.effectID = 7;
    fx.effectType = u"on";
    fx.name = "fire";
    // Differs from the default of 1, so the last check on this message can tell an untouched
    // priority from one that was read.
    fx.priority = 0.5f;
    BitStream fxWhole;
    fx.serialize(fxWhole);
    BitStream fxCut;
    // 32 bits for effectID, 32 for the count of effectType, 32 for its two UTF-16 units, 32 for
    // the count of name, then 16 bits holding two of the four letters of "fire".
    Cut(fxWhole, 32 + 32 + 32 + 32 + 16, fxCut);
    PlayFXEffect fxBack;
    EXPECT_FALSE(fxBack.unserialize(fxCut));
    EXPECT_EQ(fxBack.effectID, 7);
    EXPECT_EQ(fxBack.effectType, u"on");
    // The count announces four letters but only two follow; the field stays empty instead of
    // taking "fi".
    EXPECT_EQ(fxBack.name, "");
    EXPECT_FLOAT_EQ(fxBack.priority, 1.0f);

    // AddItemToInventory cut after lootType: the position and both flags keep their defaults.
    AddItemToInventory add;
    add.iObjID = 3;
    add.lootType = 8;
    add.ni3FlyingLootPosit = NiPoint3(1, 2, 3);
    // Both flags are set against their defaults (true and false), so the checks after the cut show
    // that neither was read.
    add.showFlyingLoot = false;
    add.wasAdded = true;
    BitStream addWhole;
    add.serialize(addWhole);
    BitStream addCut;
    // Adds up to 352 bits, the eight fields from eLootTypeSource to lootType. The next read, the x
    // of the position, finds nothing.
    Cut(addWhole, 32 + 64 + 64 + 32 + 64 + 32 + 32 + 32, addCut);
    AddItemToInventory addBack;
    EXPECT_FALSE(addBack.unserialize(addCut));
    EXPECT_EQ(addBack.iObjID, 3u);
    EXPECT_EQ(addBack.lootType, 8);
    EXPECT_EQ(addBack.ni3FlyingLootPosit.x, 0.0f);
    EXPECT_TRUE(addBack.showFlyingLoot);
    EXPECT_FALSE(addBack.wasAdded);

    // Knockback cut after Originator keeps the vector.
    Knockback knock;
    knock.Caster = 1;
    knock.Originator = 2;
    knock.vector = NiPoint3(4, 5, 6);
    BitStream knockWhole;
    knock.serialize(knockWhole);
    BitStream knockCut;
    // 128 bits are exactly the two 64-bit ids, so the read fails at the first float of the vector.
    Cut(knockWhole, 128, knockCut);
    Knockback knockBack;
    EXPECT_FALSE(knockBack.unserialize(knockCut));
    EXPECT_EQ(knockBack.Originator, 2u);
    EXPECT_EQ(knockBack.vector.z, 0.0f);

    // SetStunImmunity cut after StateChangeType keeps every immunity flag.
    SetStunImmunity immune;
    immune.Caster = 4;
    immune.StateChangeType = StateChangeType::POP;
    immune.bImmuneToBasicAttack = true;
    BitStream immuneWhole;
    immune.serialize(immuneWhole);
    BitStream immuneCut;
    // 64 bits for Caster plus 32 for StateChangeType, which leaves no bit for the first immunity
    // flag.
    Cut(immuneWhole, 96, immuneCut);
    SetStunImmunity immuneBack;
    EXPECT_FALSE(immuneBack.unserialize(immuneCut));
    EXPECT_EQ(immuneBack.Caster, 4u);
    EXPECT_EQ(immuneBack.StateChangeType, StateChangeType::POP);
    EXPECT_FALSE(immuneBack.bImmuneToBasicAttack);

    // SetHealth: -5 is its 32 bits; fewer than 32 leave health alone.
    SetHealth health;
    health.health = -5;
    BitStream healthWhole;
    health.serialize(healthWhole);
    BitStream minusFive;
    minusFive.Write(int32_t(-5));
    EXPECT_EQ(Bytes(healthWhole), Bytes(minusFive));
    BitStream healthCut;
    // One bit less than the single field needs.
    Cut(healthWhole, 31, healthCut);
    SetHealth healthBack;
    // A nonzero start value separates a field left alone from one cleared by the failed read.
    healthBack.health = 9;
    EXPECT_FALSE(healthBack.unserialize(healthCut));
    EXPECT_EQ(healthBack.health, 9);

    // The network path drops such a message rather than deliver it half read.
    BitStream again;
    // 100 bits end four bits into iObjID, after 32 for eLootTypeSource and 64 for
    // iLootTypeSourceID.
    Cut(addWhole, 100, again);
    EXPECT_EQ(GameMessageRegistry::Instance().CreateFromNetwork(AddItemToInventory::kID, 1, again), nullptr);
}

// The list goes out as a 32-bit count followed by entries, each a 64-bit key and the raw bytes of
// one InventoryItem.
TEST(FirstRangeUpperPayloads, InventorySynchPutsTheTypeBeforeTheList)
{
    InventorySynch empty;
    BitStream emptyWire;
    empty.serialize(emptyWire);
    // 32 bits of type and 32 of count: an empty list still sends its count of 0.
    EXPECT_EQ(emptyWire.GetNumberOfBitsUsed(), 64u);

    InventorySynch m;
    m.inventoryType = 5;
    InventoryItem high, five;
    high.count = 2;
    five.count = 1;
    // Inserted with the larger key first, so the key order seen on the wire cannot come from the
    // order of insertion.
    m.inventoryList.emplace(~uint64_t(0), high);
    m.inventoryList.emplace(5, five);
    BitStream wire;
    m.serialize(wire);
    // 64 bits of header plus two entries of 640 bits, each made of a 64-bit key and a 576-bit
    // record.
    EXPECT_EQ(wire.GetNumberOfBitsUsed(), 1344u);
    int32_t type = 0;
    uint32_t count = 0;
    uint64_t firstKey = 0;
    ASSERT_TRUE(wire.Read(type));
    ASSERT_TRUE(wire.Read(count));
    ASSERT_TRUE(wire.Read(firstKey));
    EXPECT_EQ(type, 5);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(firstKey, 5u) << "keys go in unsigned order, so -1 comes last";

    // The three reads above moved the read pointer past the first key; unserialize has to start at
    // the type again.
    wire.ResetReadPointer();
    InventorySynch back;
    ASSERT_TRUE(back.unserialize(wire));
    ASSERT_EQ(back.inventoryList.size(), 2u);
    EXPECT_EQ(back.inventoryList[~uint64_t(0)].count, 2u);

    // A key sent twice keeps its first record.
    BitStream twice;
    twice.Write(int32_t(1));
    twice.Write(uint32_t(2));
    for (uint32_t n : {3u, 4u})
    {
        twice.Write(uint64_t(42));
        InventoryItem item;
        item.count = n;
        // The record is copied straight from memory, so its wire size is sizeof(InventoryItem) *
        // 8. Changing the layout of that struct changes this payload.
        twice.WriteBits(reinterpret_cast<const uint8_t*>(&item), sizeof(item) * 8);
    }
    InventorySynch dup;
    ASSERT_TRUE(dup.unserialize(twice));
    ASSERT_EQ(dup.inventoryList.size(), 1u);
    // Both entries are consumed, but the second, with count 4, does not replace the first.
    EXPECT_EQ(dup.inventoryList[42].count, 3u);

    // Cut inside the second record: false, with the type and the first entry read.
    BitStream cut;
    // The cut leaves the second key whole but only 36 bits of its record. That entry is not added
    // to the list, while the first remains.
    Cut(wire, 64 + 640 + 100, cut);
    InventorySynch partial;
    EXPECT_FALSE(partial.unserialize(cut));
    EXPECT_EQ(partial.inventoryType, 5);
    ASSERT_EQ(partial.inventoryList.size(), 1u);
    EXPECT_EQ(partial.inventoryList[5].count, 1u);
}

// The updates are preceded by a count of one byte, not the 32-bit count that texts and the
// inventory list use.
TEST(FirstRangeUpperPayloads, MissionTaskUpdatesHaveAnEightBitCount)
{
    NotifyMissionTask m;
    m.missionID = 3;
    m.taskMask = 6;
    m.updates = {1.0f, 2.0f, 3.0f};
    BitStream wire;
    m.serialize(wire);
    // 32 + 32 for the two ints, 8 for the count and 3 * 32 for the floats.
    EXPECT_EQ(wire.GetNumberOfBitsUsed(), 168u);
    NotifyMissionTask back;
    ASSERT_TRUE(back.unserialize(wire));
    EXPECT_EQ(back.updates, m.updates);

    // The count says 3 but only two floats follow.
    BitStream cut;
    Cut(wire, 32 + 32 + 8 + 64, cut);
    NotifyMissionTask shortBack;
    EXPECT_FALSE(shortBack.unserialize(cut));
    // Only the two fields before the list are checked; what updates holds after a failed read is
    // left open here.
    EXPECT_EQ(shortBack.missionID, 3);
    EXPECT_EQ(shortBack.taskMask, 6);
}

TEST(FirstRangeUpperText, PrintedValues)
{
    SetStunned stunned;
    stunned.StateChangeType = static_cast<StateChangeType>(7);
    EnableRebuild rebuild;
    rebuild.eFailReason = static_cast<RebuildFailReason>(7);
    SetGMLevel gm;
    // Stored in eight bits but expected as the number 200, not as a character.
    gm.ucGMLevel = 200;
    SetGhostDirtyFlags dirty;
    dirty.ulDirtyFlags = 4294967295u;
    Departed departed;
    departed.pathType = u"movingPlatform";
    departed.wayPoint = 3;
    IsEnemy enemy;
    // All bits set: ids print as unsigned, so the text is 18446744073709551615 and not -1.
    enemy.targetID = ~uint64_t(0);
    GetSkills skills;
    // One entry is present, yet the printed form shows just the type name; list contents do not
    // appear in the text.
    skills.skills = {{5, 1, 2}};
    const struct
    {
        // A reference to the messages built above, which must therefore outlive the table.
        const GameMessageBase& message;
        const char* printed;
    } cases[] = {
        {stunned, "SetStunned{ Originator=0; StateChangeType=???; bCantAttack=false; bCantEquip=false; "
                  "bCantInteract=false; bCantMove=false; bCantTurn=false; bIgnoreImmunity=true;  }"},
        {rebuild, "EnableRebuild{ bEnable=false; bFail=false; bSuccess=false; eFailReason=???; fDuration=0; "
                  "user=0;  }"},
        {gm, "SetGMLevel{ bIsGM=false; ucGMLevel=200;  }"},
        {dirty, "SetGhostDirtyFlags{ bClear=false; ulDirtyFlags=4294967295;  }"},
        {departed, "Departed{ pathType=movingPlatform; wayPoint=3; wayPointPath=LevelPath* (];  }"},
        {enemy,
         "IsEnemy{ enemy=false; sourceFaction=-2; targetID=18446744073709551615; targetsFaction=0;  }"},
        {skills, "GetSkills{ skills=TSkillInfoCnt (];  }"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Printed(c.message), c.printed);
}

// Reading from Lua is strict: a number or string is not accepted for a boolean by truthiness, and
// an unknown enumerator name is an error. The message names the member or the offending text.
TEST(FirstRangeUpperLua, WronglyTypedMembersRaiseTypedErrors)
{
    LuaState lua;
    UpdateFXAllCreateEffects fx;
    Resurrect rez;
    IsEnemy enemy;
    SetStunned stunned;
    EnableRebuild rebuild;
    const struct
    {
        GameMessageBase& message;
        const char* table;
        const char* error;
    } cases[] = {
        {fx, "return {bpCreate = 1}", "Invalid type for argument '(*this).bpCreate', expecting boolean"},
        {rez, "return {bRezImmediately = 'yes'}",
         "Invalid type for argument '(*this).bRezImmediately', expecting boolean"},
        {enemy, "return {enemy = 1}", "Invalid type for argument '(*this).enemy', expecting boolean"},
        {stunned, "return {StateChangeType = 'STOP'}", "Unknown enum value: STOP"},
        {rebuild, "return {eFailReason = 'REASON_BUILD_OVER'}", "Unknown enum value: REASON_BUILD_OVER"},
    };
    for (const auto& c : cases)
    {
        lua.Eval(c.table);
        EXPECT_EQ(lua.FromLuaError(c.message), c.error) << c.table;
        // Removes whatever the failed conversion left on the stack, so the next table starts from
        // an empty one.
        lua_settop(lua.L, 0);
    }

    lua.Eval("return {StateChangeType = 'POP'}");
    // Called directly rather than through FromLuaError because no error is expected. The same
    // object was refused a value above, so this also shows that a failed read does not block a
    // later one.
    stunned.fromLua(lua.L);
    EXPECT_EQ(stunned.StateChangeType, StateChangeType::POP);
    lua.Eval("return {eFailReason = 'REASON_BUILD_ENDED'}");
    rebuild.fromLua(lua.L);
    EXPECT_EQ(rebuild.eFailReason, RebuildFailReason::REASON_BUILD_ENDED);
}

TEST(FirstRangeUpperLua, NumbersAsScriptsSeeThem)
{
    LuaState lua;
    // Script numbers are single precision: 2^24 + 1 reaches scripts as 2^24, the UI keeps it exact.
    GetImagination imagination;
    // 16777217 is the first positive integer a float cannot hold. It rounds to 16777216 for
    // scripts, while the UI number is a double and stays exact.
    imagination.imagination = (1 << 24) + 1;
    imagination.toLua(lua.L);
    EXPECT_EQ(NumberField(lua.L, "imagination"), 16777216.0);
    GFxValue ui;
    imagination.toGFx(ui);
    EXPECT_EQ(ui.FindMember("imagination")->GetNumber(), 16777217.0);

    // An 8-bit level keeps the low eight bits of what scripts and the UI hand over.
    SetGMLevel gm;
    lua.Eval("return {ucGMLevel = 300}");
    gm.fromLua(lua.L);
    // 300 is 256 + 44, and eight bits keep the 44. The value wraps and is not limited to 255.
    EXPECT_EQ(gm.ucGMLevel, 44);
    GFxValue level;
    level.GetOrCreateMember("ucGMLevel").SetNumber(300);
    // Cleared so that the second 44 must come from the UI value and not from the Lua read before
    // it.
    gm.ucGMLevel = 0;
    gm.fromGFx(level);
    EXPECT_EQ(gm.ucGMLevel, 44);

    // Modify messages have a Lua form but no UI form.
    ModifyImagination modify;
    modify.amount = -3;
    lua_settop(lua.L, 0);
    modify.toLua(lua.L);
    EXPECT_EQ(NumberField(lua.L, "amount"), -3.0);
    GFxValue none;
    modify.toGFx(none);
    // toGFx leaves the value untouched for this class, so it is still undefined and not an empty
    // object.
    EXPECT_EQ(none.GetType(), GFxValue::VT_Undefined);

    // A value outside the enumeration has no member; the skill list goes out as an array of skill ids.
    EnableRebuild rebuild;
    rebuild.eFailReason = static_cast<RebuildFailReason>(7);
    lua_settop(lua.L, 0);
    rebuild.toLua(lua.L);
    EXPECT_FALSE(HasField(lua.L, "eFailReason"));
    EXPECT_TRUE(HasField(lua.L, "bEnable"));

    GetSkills skills;
    // The first number in each pair of braces is the skill id; 5 and 9 are the only parts that
    // reach the script array.
    skills.skills = {{5, 10, 11}, {9, 12, 13}};
    lua_settop(lua.L, 0);
    skills.toLua(lua.L);
    lua_getfield(lua.L, -1, "skills");
    ASSERT_TRUE(lua_istable(lua.L, -1));
    EXPECT_EQ(lua_objlen(lua.L, -1), 2u);
    lua_rawgeti(lua.L, -1, 1);
    EXPECT_EQ(lua_tonumber(lua.L, -1), 5.0);
    // The first element is still on the stack, so the array has moved from index -1 to -2.
    lua_rawgeti(lua.L, -2, 2);
    EXPECT_EQ(lua_tonumber(lua.L, -1), 9.0);
    lua_settop(lua.L, 0);
    lua.Eval("return {skills = {1, 2, 3}}");
    skills.fromLua(lua.L);
    // The script table has three entries, so a list that was read would have grown to 3.
    EXPECT_EQ(skills.skills.size(), 2u) << "the skill list is never read from scripts";

    // Lua keeps what a table leaves out, where the UI form overwrites it.
    PlayFXEffect fx;
    lua_settop(lua.L, 0);
    lua.Eval("return {name = 'fire'}");
    fx.fromLua(lua.L);
    EXPECT_EQ(fx.name, "fire");
    // effectID and priority were not in the table and keep their defaults of -1 and 1. The UI test
    // below starts from the same single member and ends with 0 for both.
    EXPECT_EQ(fx.effectID, -1);
    EXPECT_FLOAT_EQ(fx.priority, 1.0f);
    GetZIM zim;
    lua.Eval("return {other = 1}");
    zim.fromLua(lua.L);
    EXPECT_EQ(zim.objtemplate, -1);

    // Classes without fields still push a table.
    ClearFXAllCreateEffects clear;
    lua_settop(lua.L, 0);
    clear.toLua(lua.L);
    ASSERT_TRUE(lua_istable(lua.L, -1));
    // A nil key asks lua_next for the first entry. A result of 0 means there is none, so the table
    // is empty.
    lua_pushnil(lua.L);
    EXPECT_EQ(lua_next(lua.L, -2), 0);
}

namespace
{
// A script host that knows one path: it names it and marks its second waypoint as the last one.
class PathBridge : public GameMessageScriptBridge
{
public:
    // Borrows the pointer without owning it; whoever creates the bridge keeps the path alive.
    explicit PathBridge(const LevelPath* known) : m_known(known) {}
    // Expects the message's table on top of the stack. After a key and a value are pushed the
    // table sits at -3, and lua_settable pops both, so the stack ends as it began.
    void AddPathFields(lua_State* L, const LevelPath& path, uint32_t wayPoint) const override
    {
        // Compares addresses and never looks inside the path, which lets the test below use the
        // address of a plain int.
        if (&path != m_known)
            return;
        lua_pushstring(L, "pathName");
        lua_pushstring(L, "ridge");
        lua_settable(L, -3);
        // Gives three outcomes: waypoint 1 writes isLastPoint = true, waypoint 0 writes false, and
        // from 2 upwards no entry is made.
        if (wayPoint <= 1)
        {
            lua_pushstring(L, "isLastPoint");
            lua_pushboolean(L, wayPoint == 1);
            lua_settable(L, -3);
        }
    }

private:
    const LevelPath* m_known;
};
} // namespace

TEST(FirstRangeUpperLua, ArrivedCarriesThePathOnlyWhenItHasOne)
{
    int pathStandIn = 0;
    const auto* path = reinterpret_cast<const LevelPath*>(&pathStandIn);
    // Replaces the bridge for every later toLua call in the process, and the new one holds the
    // address of a local variable. It must be replaced before this function returns, so the test
    // uses EXPECT checks, which do not leave early.
    GameMessageScriptBridge::Install(std::make_unique<PathBridge>(path));
    LuaState lua;

    Arrived alone;
    alone.pathType = u"pathfinding";
    alone.wayPoint = 4;
    alone.toLua(lua.L);
    EXPECT_TRUE(HasField(lua.L, "pathType"));
    // wayPoint is 4 but there is no path, so neither the number nor the fields of the bridge are
    // written; pathType goes out regardless.
    EXPECT_FALSE(HasField(lua.L, "wayPoint"));
    EXPECT_FALSE(HasField(lua.L, "pathName"));

    const struct
    {
        uint32_t wayPoint;
        // Only its sign is compared: 0 and 1 both mean that an isLastPoint entry exists, whatever
        // its value.
        int last; // -1: no such entry
    } cases[] = {{1, 1}, {0, 0}, {2, -1}};
    for (const auto& c : cases)
    {
        Arrived there;
        there.pathType = u"movingPlatform";
        there.wayPoint = c.wayPoint;
        there.wayPointPath = const_cast<LevelPath*>(path);
        lua_settop(lua.L, 0);
        there.toLua(lua.L);
        lua_getfield(lua.L, -1, "pathType");
        EXPECT_STREQ(lua_tostring(lua.L, -1), "movingPlatform");
        // Popped only after the text was compared, since Lua guarantees the string while it is on
        // the stack. The pop also brings the message's table back to the top, where the helpers
        // below expect it.
        lua_pop(lua.L, 1);
        EXPECT_EQ(NumberField(lua.L, "wayPoint"), c.wayPoint);
        EXPECT_TRUE(HasField(lua.L, "pathName"));
        EXPECT_EQ(HasField(lua.L, "isLastPoint"), c.last >= 0) << c.wayPoint;
    }

    // Scripts hand nothing back to an Arrived.
    Arrived kept;
    lua_settop(lua.L, 0);
    lua.Eval("return {pathType = 'x', wayPoint = 9}");
    kept.fromLua(lua.L);
    EXPECT_EQ(kept.pathType, u"");
    EXPECT_EQ(kept.wayPoint, 0u);
    // Puts a plain bridge back, so later tests do not run with one that points to a variable of
    // this function.
    GameMessageScriptBridge::Install(std::make_unique<GameMessageScriptBridge>());
}

// fromGFx assigns each field it knows, so a sender has to fill in all members it cares about. An
// enumeration given an unknown name is the exception and keeps its value.
TEST(FirstRangeUpperGFx, UiValuesOverwriteAndKeepTheirKinds)
{
    // From the UI every field is overwritten: a missing member gives 0.
    PlayFXEffect fx;
    GFxValue onlyName;
    onlyName.GetOrCreateMember("name").SetString("fire");
    fx.fromGFx(onlyName);
    EXPECT_EQ(fx.name, "fire");
    // The default is -1 and that of priority is 1, so these zeros come from the missing members,
    // not from construction.
    EXPECT_EQ(fx.effectID, 0);
    EXPECT_EQ(fx.priority, 0.0f);
    EXPECT_EQ(fx.secondary, 0u);

    GetZIM zim;
    GFxValue other;
    // The unrelated member makes the value an object that lacks objtemplate; the default of -1 is
    // then replaced by 0.
    other.GetOrCreateMember("other").SetNumber(1);
    zim.fromGFx(other);
    EXPECT_EQ(zim.objtemplate, 0);

    IsEnemy enemy;
    // Set to a nonzero value first, so that the reset to 0 can be seen.
    enemy.targetID = 4;
    GFxValue onlyEnemy;
    onlyEnemy.GetOrCreateMember("enemy").SetBoolean(true);
    enemy.fromGFx(onlyEnemy);
    EXPECT_TRUE(enemy.enemy);
    EXPECT_EQ(enemy.sourceFaction, 0);
    EXPECT_EQ(enemy.targetID, 0u);

    // A signed 64-bit amount goes out as text and does not come back from it.
    PickupCurrency currency;
    currency.currency = 5;
    GFxValue out;
    currency.toGFx(out);
    ASSERT_EQ(out.FindMember("currency")->GetType(), GFxValue::VT_String);
    EXPECT_STREQ(out.FindMember("currency")->GetString(), "5");
    // Reads back the value just written. The member is text and a signed 64-bit field takes only a
    // number from the UI, so the 5 becomes 0; unsigned ids, by contrast, are read from text.
    currency.fromGFx(out);
    EXPECT_EQ(currency.currency, 0);

    // An unsigned 32-bit value stays a number.
    SetGhostDirtyFlags dirty;
    dirty.ulDirtyFlags = 4294967295u;
    GFxValue flags;
    dirty.toGFx(flags);
    ASSERT_EQ(flags.FindMember("ulDirtyFlags")->GetType(), GFxValue::VT_Number);
    EXPECT_EQ(flags.FindMember("ulDirtyFlags")->GetNumber(), 4294967295.0);

    // An enumeration value without a name writes no member; a text naming no value leaves the field alone.
    EnableRebuild rebuild;
    rebuild.eFailReason = static_cast<RebuildFailReason>(7);
    GFxValue reason;
    rebuild.toGFx(reason);
    EXPECT_EQ(reason.FindMember("eFailReason"), nullptr);
    EXPECT_NE(reason.FindMember("bEnable"), nullptr);
    // Starts from a valid nonzero enumerator, so both a reset to 0 and a wrongly accepted name
    // would be noticed.
    rebuild.eFailReason = RebuildFailReason::REASON_CANCELED_EARLY;
    GFxValue badName;
    badName.GetOrCreateMember("eFailReason").SetString("REASON_BUILD_OVER");
    rebuild.fromGFx(badName);
    EXPECT_EQ(rebuild.eFailReason, RebuildFailReason::REASON_CANCELED_EARLY);

    // A class without fields reads nothing from an empty object.
    ClearFXAllCreateEffects clear;
    GFxValue emptyObject;
    // Gives the value a member that the class has no field for, which must simply be ignored.
    emptyObject.GetOrCreateMember("x").SetNumber(1);
    clear.fromGFx(emptyObject);
    GFxValue target;
    clear.toGFx(target);
    // Unlike the Lua form, which pushes an empty table for this class, the UI form creates no
    // object at all.
    EXPECT_EQ(target.GetType(), GFxValue::VT_Undefined);
}
