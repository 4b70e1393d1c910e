/*
 * Checks how game messages and their field types are written to and read from a bit stream, down
 * to single bits and bytes. One group of tests fills a message or value, serializes it and
 * compares the bit count or bytes with numbers worked out by hand, often reading the same stream
 * back into a second object. Another group uses streams that are cut short or announce more
 * elements than they hold, and checks that the read fails, where it stopped and what the target
 * keeps. Writing and reading use separate offsets in a stream, so one just written can be read
 * from its start at once.
 */
#include "gamemessages/GameMessagePayload.h"
#include "gamemessages/ExhibitVote.h"
#include "gamemessages/InventorySynch.h"
#include "gamemessages/MoveInventoryBatch.h"
#include "gamemessages/NotifyScriptVarsInitialized.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/ServerTradeUpdate.h"
#include "gamemessages/SetGMLevel.h"
#include "gamemessages/Teleport.h"
#include "gamemessages/TestVectors.h"

#include "kynutil/KynNameValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
// The byte count is rounded up, so a stream that ends inside a byte returns that byte with zeros
// in its unused low bits: 49 bits come back as 7 bytes. Tests that depend on the exact length
// check the bit count as well.
std::vector<uint8_t> Bytes(const BitStream& s)
{
    return std::vector<uint8_t>(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

std::vector<uint8_t> Serialized(const GameMessageBase& m)
{
    BitStream s;
    m.serialize(s);
    return Bytes(s);
}

} // namespace

// The flag takes one bit and pushes the level off its byte boundary. A 1 followed by 00000101
// fills the bytes from the high end as 10000010 and 1, stored as 0x82 and 0x80.
TEST(GameMessagePayload, SetGMLevelPacksABitAndAByte)
{
    SetGMLevel m;
    m.bIsGM = true;
    m.ucGMLevel = 5;
    BitStream s;
    m.serialize(s);
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 9u);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x82, 0x80}));
    SetGMLevel back;
    ASSERT_TRUE(back.unserialize(s));
    EXPECT_TRUE(back.bIsGM);
    EXPECT_EQ(back.ucGMLevel, 5);
}

// Numbers travel low byte first, so 1.0f (0x3F800000) appears as 00 00 80 3F. The wire order is
// effectID, effectType, name, priority, secondary. With both strings empty that is 4 + 4 + 4 + 4 +
// 8 = 24 bytes; the text "on" adds two units of two bytes, which makes 28.
TEST(GameMessagePayload, PlayFXEffectGoldenBytes)
{
    const struct
    {
        int32_t effectID;
        std::u16string effectType;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {-1, u"", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,
                   0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}},
        {7, u"on", {0x07, 0, 0,    0,    0x02, 0,    0, 0, 0x6F, 0x00, 0x6E, 0x00, 0, 0,
                    0,    0, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0,    0,    0,    0,    0, 0}},
    };
    for (const auto& c : cases)
    {
        PlayFXEffect m;
        m.effectID = c.effectID;
        m.effectType = c.effectType;
        EXPECT_EQ(Serialized(m), c.bytes) << c.effectID;
    }
}

TEST(GameMessagePayload, TeleportIsTwoFlagBitsThenPositionAndRotation)
{
    Teleport m;
    BitStream s;
    m.serialize(s);
    // 226 bits are 2 flags, 3 floats of position and 4 of rotation: 2 + 96 + 128. The rotation is
    // sent even while bSetRotation is false.
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 226u);
    EXPECT_EQ(Bytes(s)[0] & 0xC0, 0x80) << "bIgnoreY true, then bSetRotation false";

    // Cut after the position: the flags and the position are read, the rotation keeps its defaults.
    m.pos = NiPoint3(1, 2, 3);
    m.w = 0.5f;
    BitStream full;
    m.serialize(full);
    const auto bytes = Bytes(full);
    BitStream cut(bytes.data(), 13, true);
    // 13 bytes hold 104 bits, but the flags and the position end at 2 + 96 = 98. Without the lower
    // write offset, six bits of the rotation would still count as data.
    cut.SetWriteOffset(98);
    Teleport back;
    // The default is true, so the flag is turned off first; only then does a true after the read
    // prove that the bit arrived.
    back.bIgnoreY = false;
    EXPECT_FALSE(back.unserialize(cut));
    EXPECT_TRUE(back.bIgnoreY);
    EXPECT_EQ(back.pos, NiPoint3(1, 2, 3));
    EXPECT_EQ(back.w, 1.0f);
    EXPECT_TRUE(cut.GetReadError());
}

TEST(GameMessagePayload, WideStringsStraddleByteBoundaries)
{
    // After one flag bit, the count 1 and the unit 0x0041 follow without alignment. The count's
    // low byte 00000001 leaves seven zeros in the first byte and puts its 1 at the top of the
    // second, hence 0x80 0x80. In the same way 0x41 splits into 0x20 and 0x80. The total is 1 + 32
    // + 16 = 49 bits.
    BitStream s;
    GameMessagePayload::Write(s, true);
    GameMessagePayload::Write(s, std::u16string(u"A"));
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 49u);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0x80, 0x80, 0x00, 0x00, 0x20, 0x80, 0x00}));

    BitStream hi;
    GameMessagePayload::Write(hi, std::u16string(u"Hi"));
    EXPECT_EQ(Bytes(hi), (std::vector<uint8_t>{0x02, 0, 0, 0, 0x48, 0x00, 0x69, 0x00}));

    BitStream lone;
    GameMessagePayload::Write(lone, false);
    EXPECT_EQ(lone.GetNumberOfBitsUsed(), 1u);
    EXPECT_EQ(Bytes(lone), (std::vector<uint8_t>{0x00}));
}

TEST(GameMessagePayload, ShortPayloadStopsAtTheFailingField)
{
    PlayFXEffect m;
    m.effectID = 9;
    m.effectType = u"on";
    m.name = "abc";
    m.priority = 2.5f;
    m.secondary = 77;
    // These are 31 bytes: effectID 4, effectType 4 for the count and 4 for two units, name 4 and
    // 3, priority 4, secondary 8. The sums below follow that layout: 21 bytes end halfway through
    // priority, and 17 end after the first letter of name.
    const auto bytes = Serialized(m);

    // Ends inside priority: the three fields before it are read, priority and secondary keep their values.
    BitStream insidePriority(bytes.data(), 4 + 4 + 4 + 4 + 3 + 2, true);
    PlayFXEffect a;
    EXPECT_FALSE(a.unserialize(insidePriority));
    EXPECT_EQ(a.effectID, 9);
    EXPECT_EQ(a.effectType, u"on");
    EXPECT_EQ(a.name, "abc");
    // Two of the four bytes are present, yet none reaches the field: it holds the default 1.0, not
    // part of the 2.5 that was sent.
    EXPECT_EQ(a.priority, 1.0f);
    EXPECT_EQ(a.secondary, 0u);
    EXPECT_TRUE(insidePriority.GetReadError());

    // Ends inside name: a count that the data cannot hold fails the read, and the string keeps its value.
    BitStream insideName(bytes.data(), 4 + 4 + 4 + 4 + 1, true);
    PlayFXEffect b;
    b.name = "old";
    EXPECT_FALSE(b.unserialize(insideName));
    EXPECT_EQ(b.effectType, u"on");
    EXPECT_EQ(b.name, "old");
    EXPECT_TRUE(insideName.GetReadError());
}

// Each count below promises one element more than the data holds: the read fails after the count alone,
// with nothing read into the target and nothing allocated for it.
TEST(GameMessagePayload, CountsPastTheDataFailBeforeAnyElementIsRead)
{
    struct Case
    {
        const char* what;
        std::function<void(BitStream&)> write;
        // True when the read failed and the target still has its earlier value. The lambdas
        // capture the targets by reference, so the targets are declared before the table and
        // outlive it.
        std::function<bool(BitStream&)> readIsUntouched;
    };
    std::vector<uint64_t> ids = {99};
    std::string narrow = "old";
    std::u16string wide = u"old";
    // The ids need 3 * 64 = 192 bits and 128 are there, the narrow string needs 4 bytes and has 3,
    // the wide one needs 2 units and has 1.
    const Case cases[] = {
        {"filled id list",
         [](BitStream& s)
         {
             s.Write(uint32_t(3));
             s.Write(uint64_t(1));
             s.Write(uint64_t(2));
         },
         [&](BitStream& s) {
             return !GameMessagePayload::ReadVectorFilled<uint32_t>(s, ids) &&
                    ids == std::vector<uint64_t>{99};
         }},
        {"narrow string",
         [](BitStream& s)
         {
             s.Write(uint32_t(4));
             s.WriteBytes("abc", 3);
         },
         [&](BitStream& s) { return !GameMessagePayload::Read(s, narrow) && narrow == "old"; }},
        {"wide string",
         [](BitStream& s)
         {
             s.Write(uint32_t(2));
             s.Write(uint16_t(u'a'));
         },
         [&](BitStream& s) { return !GameMessagePayload::Read(s, wide) && wide == u"old"; }},
    };
    for (const Case& c : cases)
    {
        BitStream s;
        c.write(s);
        EXPECT_TRUE(c.readIsUntouched(s)) << c.what;
        EXPECT_TRUE(s.GetReadError()) << c.what;
        EXPECT_EQ(s.GetReadOffset(), 32u) << c.what << ": nothing read after the count";
    }
}

// A count is weighed against the bits left before anything is sized by it: 1,000,000 units need
// 16,000,000 bits and only 100 remain. Without that check a payload of a few bytes could ask for
// gigabytes of memory.
TEST(GameMessagePayload, HugeCountsFailWithoutAllocating)
{
    const struct
    {
        const char* what;
        uint32_t count;
        uint32_t bitsAfter;
    } cases[] = {{"wide count 0xFFFFFFFF", 0xFFFFFFFF, 40}, {"wide count 1,000,000", 1000000, 100}};
    for (const auto& c : cases)
    {
        BitStream s;
        // This value fills effectID, so the count that follows lands in effectType and reading
        // stops at 32 + 32 = 64 bits.
        s.Write(int32_t(1));
        s.Write(c.count);
        for (uint32_t i = 0; i < c.bitsAfter; ++i)
            s.Write1();
        PlayFXEffect m;
        EXPECT_FALSE(m.unserialize(s)) << c.what;
        EXPECT_TRUE(s.GetReadError()) << c.what;
        // The capacity of a new string shows that no buffer was requested; a check of the size
        // alone would miss one that was reserved and left empty.
        EXPECT_EQ(m.effectType.capacity(), std::u16string().capacity()) << c.what;
        EXPECT_EQ(s.GetReadOffset(), 64u) << c.what << ": nothing read after the count";
    }

    BitStream narrow;
    narrow.Write(uint32_t(0xFFFFFFFF));
    std::string text;
    EXPECT_FALSE(GameMessagePayload::Read(narrow, text));

    BitStream vectorCount;
    vectorCount.Write(uint32_t(3));
    // Three values need 96 bits and 64 follow the count, so the two that are present stay unread
    // too.
    vectorCount.Write(uint32_t(10));
    vectorCount.Write(uint32_t(20));
    std::vector<uint32_t> values;
    EXPECT_FALSE(GameMessagePayload::ReadVector<uint32_t>(vectorCount, values));
    EXPECT_TRUE(values.empty()) << "nothing is read when the count cannot be satisfied";
    EXPECT_EQ(vectorCount.GetReadOffset(), 32u);

    BitStream mapCount;
    // An entry is a 64-bit key and a 72-byte record, 640 bits in all. Times 0x40000000 that is 5 *
    // 2^37, which is 0 in 32-bit arithmetic, so a product kept that narrow would let this count
    // pass.
    mapCount.Write(uint32_t(0x40000000));
    TMapItem items;
    EXPECT_FALSE(GameMessagePayload::Read(mapCount, items));
}

// Bytes 0 to 3 hold the type and 4 to 7 the entry count. Each entry is an 8-byte key and a 72-byte
// record, so the first record starts at 16 and the second key at 16 + 72 = 88. Within a record the
// template sits at offset 8 and the rotation w at 52; moving either changes the wire form.
TEST(GameMessagePayload, ItemMapTravelsAsKeysAndRawRecords)
{
    InventorySynch m;
    m.inventoryType = 2;
    InventoryItem item;
    item.id = 0x1122334455667788ull;
    item.templateID = 6086;
    item.count = 3;
    item.slot = 4;
    m.inventoryList[item.id] = item;
    InventoryItem empty;
    m.inventoryList[5] = empty;

    BitStream s;
    m.serialize(s);
    ASSERT_EQ(s.GetNumberOfBitsUsed(), 32u + 32u + 2 * (64u + 576u));
    const auto bytes = Bytes(s);
    // Wire order of this class: the type first, then the map in ascending key order.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[4], 2) << "entry count";
    EXPECT_EQ(bytes[8], 5) << "key 5 sorts first";
    const uint8_t* record = bytes.data() + 16;
    EXPECT_EQ(record[8], 0xFF) << "template -1 by default";
    EXPECT_EQ(record[52 + 3], 0x3F) << "rotation w 1.0 at offset 52";
    const uint8_t* second = bytes.data() + 16 + 72;
    uint64_t key = 0;
    std::memcpy(&key, second, 8);
    EXPECT_EQ(key, item.id);
    int32_t templateID = 0;
    std::memcpy(&templateID, second + 8 + 8, 4);
    EXPECT_EQ(templateID, 6086);

    InventorySynch back;
    ASSERT_TRUE(back.unserialize(s));
    ASSERT_EQ(back.inventoryList.size(), 2u);
    EXPECT_EQ(back.inventoryList[item.id].templateID, 6086);
    EXPECT_EQ(back.inventoryList[item.id].slot, 4);
}

// Two entries for key 42 arrive with counts 1 and 9. The read succeeds and the later entry is
// dropped instead of assigned, so a map can end up smaller than the count announced.
TEST(GameMessagePayload, RepeatedMapKeysKeepTheFirstEntry)
{
    BitStream s;
    s.Write(uint32_t(2));
    for (uint32_t count : {1u, 9u})
    {
        s.Write(uint64_t(42));
        InventoryItem item;
        item.count = count;
        GameMessagePayload::WriteRaw(s, item);
    }
    TMapItem items;
    ASSERT_TRUE(GameMessagePayload::Read(s, items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[42].count, 1u);
}

// The template argument sets the width of the count, not of the elements: 8 bits, then 2 * 32 for
// the floats. Writer and reader must name the same type, or the elements are read from the wrong
// bit.
TEST(GameMessagePayload, EightBitVectorCounts)
{
    std::vector<float> values{1.0f, 2.0f};
    BitStream s;
    GameMessagePayload::WriteVector<uint8_t>(s, values);
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 8u + 64u);
    std::vector<float> back{9.0f};
    ASSERT_TRUE(GameMessagePayload::ReadVector<uint8_t>(s, back));
    EXPECT_EQ(back, (std::vector<float>{9.0f, 1.0f, 2.0f})) << "elements are appended";
}

TEST(GameMessagePayload, FilledVectorsTakeTheirCountAndZeroWhatACutLeavesUnread)
{
    // Three texts announced, two present: the list holds three, the last empty, whatever it held before.
    BitStream texts;
    // The count passes because three strings need at least 3 * 32 = 96 bits for their own counts,
    // and 112 follow: 32 + 32 for "ab" and 32 + 16 for "c". The list is then set to three, and the
    // last string finds no data, so the call fails with two texts filled in.
    texts.Write(uint32_t(3));
    GameMessagePayload::Write(texts, std::u16string(u"ab"));
    GameMessagePayload::Write(texts, std::u16string(u"c"));
    std::vector<std::u16string> names{u"old", u"older", u"oldest", u"gone"};
    EXPECT_FALSE(GameMessagePayload::ReadVectorFilled<uint32_t>(texts, names));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"ab", u"c", u""}));

    BitStream floats;
    GameMessagePayload::WriteVector<uint8_t>(floats, std::vector<float>{1.0f, 2.0f});
    // The 9.0 disappears here, while ReadVector in the test before keeps it and appends.
    std::vector<float> back{9.0f};
    ASSERT_TRUE(GameMessagePayload::ReadVectorFilled<uint8_t>(floats, back));
    EXPECT_EQ(back, (std::vector<float>{1.0f, 2.0f}));
}

// A message without fields writes nothing and has nothing to fail on when it reads, so its true
// says nothing about the payload.
TEST(GameMessagePayload, MessagesWithoutFieldsReadFromAnyStream)
{
    NotifyScriptVarsInitialized m;
    BitStream s;
    m.serialize(s);
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 0u);
    EXPECT_TRUE(m.unserialize(s));
    PlayFXEffect fields;
    EXPECT_FALSE(fields.unserialize(s)) << "an empty stream satisfies only a message without fields";
}

TEST(GameMessagePayload, ClassesWithTheirOwnFieldAndWireOrder)
{
    // MoveInventoryBatch keeps its own field order on the wire: the two flags first, then count and dstBag.
    MoveInventoryBatch batch;
    batch.bAllowPartial = true;
    batch.count = 0x01020304;
    batch.dstBag = 9;
    BitStream s;
    batch.serialize(s);
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 2u + 32 + 32 + 32 + 64 + 32 + 64);
    const auto bytes = Bytes(s);
    // The flags are 1 and 0, followed by 000001, the top six bits of 0x04: together 10000001, or
    // 0x81. The low two bits of 0x04 open the next byte.
    EXPECT_EQ(bytes[0], 0x80 | (0x04 >> 2)) << "bAllowPartial, bOutSuccess, then count's low byte";

    // ExhibitVote sends the winner before the losers; ServerTradeUpdate sends only the currency and the map.
    ExhibitVote vote;
    vote.winnerID = 3;
    vote.loserIDs = {4, 5};
    BitStream v;
    vote.serialize(v);
    // The winner takes 64 bits, the count 32 and the losers 2 * 64. Byte 0 is the winner's low
    // byte and byte 8 that of the count, so a swapped order would show in both.
    ASSERT_EQ(v.GetNumberOfBitsUsed(), 64u + 32 + 128);
    EXPECT_EQ(Bytes(v)[0], 3);
    EXPECT_EQ(Bytes(v)[8], 2);

    ServerTradeUpdate trade;
    trade.bAdd = true;
    trade.itemID = 99;
    trade.i64Currency = -2;
    BitStream t;
    trade.serialize(t);
    // The currency and the count of an empty map are all that is written. bAdd and itemID stay
    // behind, so the second object keeps its own default for bAdd.
    EXPECT_EQ(t.GetNumberOfBitsUsed(), 64u + 32u);
    ServerTradeUpdate back;
    ASSERT_TRUE(back.unserialize(t));
    EXPECT_EQ(back.i64Currency, -2);
    EXPECT_FALSE(back.bAdd);
}

// An empty set is a count of 0 and nothing else. Any other set sends its text followed by one
// terminating unit, which the count leaves out.
TEST(GameMessagePayload, NameValueSetsTravelAsTextWithATerminator)
{
    KynNameValue empty;
    BitStream s;
    GameMessagePayload::Write(s, empty);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0, 0, 0, 0}));
    KynNameValue target;
    target.SetInt32(u"old", 1);
    ASSERT_TRUE(GameMessagePayload::Read(s, target));
    EXPECT_EQ(target.Size(), 0u) << "a count of 0 empties the set";

    KynNameValue set;
    set.SetInt32(u"a", 7);
    set.SetWString(u"b", u"x");
    const std::u16string text = set.WriteText();
    BitStream t;
    // One bit ahead of the set moves its text off the byte boundary; ReadBit below consumes it
    // before the set is read.
    t.Write1();
    GameMessagePayload::Write(t, set);
    EXPECT_EQ(t.GetNumberOfBitsUsed(), 1u + 32u + 16u * (text.size() + 1));
    t.ReadBit();
    KynNameValue back;
    ASSERT_TRUE(GameMessagePayload::Read(t, back));
    EXPECT_EQ(back.GetInt32(u"a"), 7);
    EXPECT_EQ(back.GetWString(u"b"), u"x");

    // The last unit is forced to zero whatever arrived; a count beyond the data fails without allocating.
    BitStream unterminated;
    // A count of 5 stands for six units, or 12 bytes. The sixth, X, gives way to the terminator,
    // which leaves "a=1:7" and the value 7.
    unterminated.Write(uint32_t(5));
    unterminated.WriteBytes(u"a=1:7X", 12);
    KynNameValue parsed;
    ASSERT_TRUE(GameMessagePayload::Read(unterminated, parsed));
    EXPECT_EQ(parsed.GetInt32(u"a"), 7);
    BitStream hostile;
    // With its terminator added, this count becomes 0 in 32-bit arithmetic, so a sum kept that
    // narrow would ask for no data and pass.
    hostile.Write(uint32_t(0xFFFFFFFF));
    hostile.Write(uint32_t(0));
    EXPECT_FALSE(GameMessagePayload::Read(hostile, parsed));
    EXPECT_TRUE(hostile.GetReadError());
}

TEST(GameMessagePayload, VectorsOfStringsRecordsAndBits)
{
    TestVectors m;
    m.vNames = {u"a", u"bc"};
    InventoryItem item;
    item.count = 4;
    m.vItems = {item};
    m.vFlags = {true, false, true};
    BitStream s;
    m.serialize(s);
    // vNames takes 32 for the list count, 32 + 16 for "a" and 32 + 32 for "bc". vItems takes 32
    // and one 72-byte record, vFlags 32 and a single bit for each of its three flags.
    EXPECT_EQ(s.GetNumberOfBitsUsed(), (32u + 32 + 16 + 32 + 32) + (32u + 576) + (32u + 3));
    TestVectors back;
    ASSERT_TRUE(back.unserialize(s));
    EXPECT_EQ(back.vNames, m.vNames);
    ASSERT_EQ(back.vItems.size(), 1u);
    EXPECT_EQ(back.vItems[0].count, 4u);
    EXPECT_EQ(back.vFlags, m.vFlags);

    std::u16string printed;
    m.toString(printed);
    EXPECT_EQ(std::string(printed.begin(), printed.end()),
              "TestVectors{ vFlags=std::vector<bool> (]; vItems=std::vector<InventoryItem> (]; "
              "vNames=std::vector<std::wstring> (];  }");

    // A string count needs at least its own 32 bits per element.
    BitStream hostile;
    // 0x10000000 strings of at least 32 bits need 2^33 bits, again 0 when cut to 32 bits.
    hostile.Write(uint32_t(0x10000000));
    hostile.Write(uint32_t(0));
    std::vector<std::u16string> names;
    EXPECT_FALSE(GameMessagePayload::ReadVector<uint32_t>(hostile, names));
    EXPECT_TRUE(names.empty());
}
