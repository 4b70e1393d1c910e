/*
 * Checks the AMF3 writer and reader against exact byte sequences, then feeds the reader malformed,
 * nested, cut and random input. Values travel as a GFxValue through the writer into a BitStream,
 * and from its bytes back through the reader. One reader keeps its reference table from one
 * ReadValue call to the next, and it also holds the refused state, so tests that depend on either
 * build the reader themselves instead of using the helper. The message tests take the same path
 * through serialize and unserialize, where the arguments come before the name and a failure in
 * them shows up in the fields behind.
 */
#include "gamemessages/AMF3Reader.h"
#include "gamemessages/AMF3Writer.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/SendPicoMessageToServer.h"
#include "gamemessages/UIMessageServerToAllClients.h"
#include "gamemessages/UIMessageServerToSingleClient.h"

#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Copies the bytes out because the stream dies with the call. The references flag turns on
// back-references for containers; repeated strings are written as references either way.
Bytes Written(const GFxValue& value, bool references = false)
{
    BitStream s;
    AMF3Writer writer(s, references);
    writer.WriteValue(value);
    return Bytes(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

// The bare integer without a marker. The encoding holds 29 bits, so values stay at or below
// 0x1FFFFFFF.
Bytes U29(uint32_t value)
{
    BitStream s;
    AMF3Writer(s, false).WriteU29(value);
    return Bytes(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

// Reads one value with a reader that is gone afterwards, so a refusal can't be seen from the
// result. With keep given, the caller's stream is emptied and refilled, and its read offset and
// error flag can be inspected after the call.
GFxValue Read(const Bytes& bytes, BitStream* keep = nullptr)
{
    BitStream local(bytes.data(), uint32_t(bytes.size()), true);
    BitStream& s = keep ? *keep : local;
    if (keep)
    {
        s.Reset();
        s.WriteBytes(bytes.data(), uint32_t(bytes.size()));
    }
    GFxValue value;
    AMF3Reader(s).ReadValue(value);
    return value;
}

// An object with a single member, the smallest tree that has a name in it.
GFxValue Object(const char* name, const GFxValue& member)
{
    GFxValue object;
    object.GetOrCreateMember(name) = member;
    return object;
}

GFxValue Boolean(bool b)
{
    GFxValue v;
    v.SetBoolean(b);
    return v;
}
} // namespace

TEST(AMF3, ScalarMarkers)
{
    GFxValue undefined;
    GFxValue null;
    null.SetNull();
    GFxValue one;
    one.SetNumber(1.0);
    GFxValue wide;
    wide.SetStringW(u"\u00e9");
    // The number is its marker and the eight bytes of the double, lowest first: 1.0 is
    // 0x3FF0000000000000, so F0 3F come last. A string header is the byte length shifted left by
    // one with the low bit set. The wide character U+00E9 takes two bytes in UTF-8, hence 2 * 2 +
    // 1 = 0x05 before C3 A9.
    const struct
    {
        const GFxValue value;
        Bytes bytes;
    } cases[] = {
        {undefined, {0x00}},
        {null, {0x01}},
        {Boolean(true), {0x03}},
        {Boolean(false), {0x02}},
        {one, {0x05, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {wide, {0x06, 0x05, 0xC3, 0xA9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Written(c.value), c.bytes) << int(c.value.GetType());

    const GFxValue back = Read({0x06, 0x05, 0xC3, 0xA9});
    ASSERT_EQ(back.GetType(), GFxValue::VT_String) << "strings read back narrow";
    EXPECT_STREQ(back.GetString(), "\xC3\xA9");
}

TEST(AMF3, U29Boundaries)
{
    // The values sit on both sides of each change in length. The first three bytes carry seven
    // bits each and use their top bit to say that another follows; a fourth byte carries eight
    // full bits. So 0x80 becomes 0x81 0x00, and 0x200000, the first to need four bytes, has only
    // bit 21 set, which lands in the second byte as 0xC0.
    const struct
    {
        uint32_t value;
        Bytes bytes;
    } cases[] = {
        {0x7F, {0x7F}},
        {0x80, {0x81, 0x00}},
        {0x3FFF, {0xFF, 0x7F}},
        {0x4000, {0x81, 0x80, 0x00}},
        {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
        {0x200000, {0x80, 0xC0, 0x80, 0x00}},
        {0x1FFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(U29(c.value), c.bytes) << std::hex << c.value;
        BitStream s(c.bytes.data(), uint32_t(c.bytes.size()), true);
        EXPECT_EQ(AMF3Reader(s).ReadU29(), c.value) << std::hex << c.value;
    }
    // An integer value is signed in 29 bits: 0x1FFFFFFF has bit 28 set and stands for 0x1FFFFFFF -
    // 0x20000000 = -1. In 127 that bit is clear, so it stays positive.
    const GFxValue minusOne = Read({0x04, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_EQ(minusOne.GetType(), GFxValue::VT_Number);
    EXPECT_EQ(minusOne.GetNumber(), -1.0);
    EXPECT_EQ(Read({0x04, 0x7F}).GetNumber(), 127.0);
}

TEST(AMF3, StringsReferToTheirFirstWriting)
{
    GFxValue array;
    array.GetOrCreateElement(0).SetString("a");
    array.GetOrCreateElement(1).SetString("a");
    // The header 0x05 is two dense elements (2 * 2 + 1), and the 0x01 after it is the empty name
    // that ends the list of named members. The first "a" is written out as 0x03 0x61. The second
    // is 0x00: low bit clear means a reference, and the index above it is 0.
    const Bytes bytes{0x09, 0x05, 0x01, 0x06, 0x03, 0x61, 0x06, 0x00};
    EXPECT_EQ(Written(array), bytes);
    const GFxValue back = Read(bytes);
    ASSERT_EQ(back.GetType(), GFxValue::VT_Array);
    ASSERT_EQ(back.GetSize(), 2u);
    EXPECT_STREQ(back.GetElement(1)->GetString(), "a");
}

TEST(AMF3, ObjectsAndEmptyContainers)
{
    // An object goes out under the array marker with no dense elements (0x01), followed by name
    // and value pairs. Here the name "x" is 0x03 0x78, its value true is 0x03, and the empty name
    // 0x01 closes the list. On reading, the presence of named members makes the result an object.
    const Bytes objectBytes{0x09, 0x01, 0x03, 0x78, 0x03, 0x01};
    EXPECT_EQ(Written(Object("x", Boolean(true))), objectBytes);
    const GFxValue back = Read(objectBytes);
    ASSERT_EQ(back.GetType(), GFxValue::VT_Object);
    ASSERT_NE(back.FindMember("x"), nullptr);
    EXPECT_TRUE(back.FindMember("x")->GetBool());

    EXPECT_EQ(Written(GFxValue::FromString("")), (Bytes{0x06, 0x01}));

    // An empty container leaves a message's args at the constructor's false.
    UIMessageServerToAllClients m;
    BitStream s;
    // Three bytes of empty container, then the message name as a 32-bit length of 0. With neither
    // elements nor members there is nothing to tell an array from an object.
    const Bytes payload{0x09, 0x01, 0x01, 0, 0, 0, 0};
    s.WriteBytes(payload.data(), uint32_t(payload.size()));
    ASSERT_TRUE(m.unserialize(s));
    EXPECT_EQ(m.args.GetType(), GFxValue::VT_Boolean);
    EXPECT_FALSE(m.args.GetBool());
}

TEST(AMF3, ObjectReferencesOnlyWithTheOptionOn)
{
    GFxValue array;
    // The two objects are built by separate calls and are equal only in content, and that is
    // enough for the writer to refer to the first. The outer array takes index 0 and the first
    // object index 1, so the reference is 1 * 2 = 0x02. With the option off the object is
    // repeated, but its name still shrinks to the string reference 0x00.
    array.GetOrCreateElement(0) = Object("x", Boolean(true));
    array.GetOrCreateElement(1) = Object("x", Boolean(true));
    EXPECT_EQ(Written(array, true),
              (Bytes{0x09, 0x05, 0x01, 0x09, 0x01, 0x03, 0x78, 0x03, 0x01, 0x09, 0x02}));
    EXPECT_EQ(Written(array, false),
              (Bytes{0x09, 0x05, 0x01, 0x09, 0x01, 0x03, 0x78, 0x03, 0x01, 0x09, 0x01, 0x00, 0x03, 0x01}));

    // Read back, the reference gives a deep copy of the object read first.
    const GFxValue back = Read({0x09, 0x05, 0x01, 0x09, 0x01, 0x03, 0x78, 0x03, 0x01, 0x09, 0x02});
    ASSERT_EQ(back.GetSize(), 2u);
    EXPECT_TRUE(back.GetElement(1)->IsEqual(*back.GetElement(0)));
    // A reference to the outer array's own finished copy, read after it in another value of the same field.
    BitStream s;
    // An array holding true, then a reference to index 0. Both values must go through the same
    // reader, as the second one needs the table that the first one filled.
    const Bytes two{0x09, 0x03, 0x01, 0x03, 0x09, 0x00};
    s.WriteBytes(two.data(), uint32_t(two.size()));
    AMF3Reader reader(s);
    GFxValue first;
    GFxValue second;
    reader.ReadValue(first);
    reader.ReadValue(second);
    EXPECT_FALSE(reader.IsRefused());
    EXPECT_TRUE(second.IsEqual(first));
}

// The marker 0x08 takes its own eight bits and leaves the target as it was, so the following 0x03
// is read as a value of its own.
TEST(AMF3, UnknownMarkersConsumeOnlyTheMarker)
{
    BitStream s;
    const Bytes bytes{0x08, 0x03};
    s.WriteBytes(bytes.data(), 2);
    AMF3Reader reader(s);
    GFxValue value = Boolean(false);
    reader.ReadValue(value);
    EXPECT_EQ(value.GetType(), GFxValue::VT_Boolean);
    EXPECT_EQ(s.GetReadOffset(), 8u);
    reader.ReadValue(value);
    EXPECT_TRUE(value.GetBool());
}

TEST(AMF3, SendPicoMessageToServerGoldenPayload)
{
    // Order on the wire: the arguments (one byte for undefined), the receiver as eight bytes with
    // the lowest first, then a 32-bit length and the raw characters of the name.
    SendPicoMessageToServer m;
    m.args.SetUndefined();
    m.receiverID = 7;
    m.strMessageName = "hi";
    BitStream s;
    m.serialize(s);
    EXPECT_EQ(Bytes(s.GetData(), s.GetData() + s.GetNumberOfBytesUsed()),
              (Bytes{0x00, 0x07, 0, 0, 0, 0, 0, 0, 0, 0x02, 0, 0, 0, 0x68, 0x69}));
    SendPicoMessageToServer back;
    ASSERT_TRUE(back.unserialize(s));
    EXPECT_EQ(back.args.GetType(), GFxValue::VT_Undefined);
    EXPECT_EQ(back.receiverID, 7u);
    EXPECT_EQ(back.strMessageName, "hi");

    // Off a byte boundary the value is bit-shifted like every other field.
    BitStream shifted;
    // One leading bit puts the value at bit 1. The reader has to take that bit first, or it would
    // decode from the wrong offset.
    shifted.Write1();
    AMF3Writer(shifted, false).WriteValue(Object("x", Boolean(true)));
    shifted.ReadBit();
    GFxValue value;
    AMF3Reader(shifted).ReadValue(value);
    EXPECT_TRUE(value.IsEqual(Object("x", Boolean(true))));
}

TEST(AMF3, ShortStreamsSetTheReadErrorAndFailTheNextField)
{
    // The value ends inside a double: the missing bytes read as 0, the field after it fails.
    UIMessageServerToAllClients m;
    BitStream s;
    // The marker of a double and two of its eight bytes. The name that follows finds no data left,
    // which is what makes unserialize return false.
    const Bytes bytes{0x05, 0x00, 0x00};
    s.WriteBytes(bytes.data(), 3);
    EXPECT_FALSE(m.unserialize(s));
    EXPECT_TRUE(s.GetReadError());

    BitStream empty;
    // Starts as true so that the change to undefined is visible; an unknown marker, by contrast,
    // would leave the target alone.
    GFxValue value = Boolean(true);
    AMF3Reader(empty).ReadValue(value);
    EXPECT_EQ(value.GetType(), GFxValue::VT_Undefined) << "a marker past the end counts as undefined";
    EXPECT_TRUE(empty.GetReadError());
}

TEST(AMF3, HostileInputIsRefused)
{
    // In the first case the header 0x1FFFFF7F announces 268,435,391 characters with one present.
    // The references 0x04 and 0x02 name index 2 and index 1 while nothing has been recorded. In
    // the fourth case index 0 is the array whose elements are still being read, so there is no
    // finished value to copy.
    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"string longer than the data", {0x06, 0xFF, 0xFF, 0xFF, 0x7F, 0x61}},
        {"string reference past the table", {0x06, 0x04}},
        {"object reference past the table", {0x09, 0x02}},
        {"reference to the array being read", {0x09, 0x03, 0x01, 0x09, 0x00}},
        {"dense count beyond the data", {0x09, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00}},
        {"member list that never ends", {0x09, 0x01, 0x03, 0x78, 0x03}},
    };
    for (const auto& c : cases)
    {
        // A refusal must also stop the fields behind the value: the read error is set and no
        // unread bits remain, so nothing later can be decoded from the middle of a rejected value.
        BitStream s(c.bytes.data(), uint32_t(c.bytes.size()), true);
        AMF3Reader reader(s);
        GFxValue value;
        reader.ReadValue(value);
        EXPECT_TRUE(reader.IsRefused()) << c.what;
        EXPECT_TRUE(s.GetReadError()) << c.what;
        EXPECT_EQ(s.GetNumberOfUnreadBits(), 0u) << c.what << ": the rest of the stream is consumed";
    }
}

TEST(AMF3, NestingAndCopiesAreBounded)
{
    // 65 nested arrays of one element each.
    Bytes deep;
    // Each level is three bytes: the array marker, the header 0x03 for one dense element, and the
    // empty name. The innermost element is a null.
    for (int i = 0; i < 65; ++i)
    {
        deep.push_back(0x09);
        deep.push_back(0x03);
        deep.push_back(0x01);
    }
    deep.push_back(0x01);
    BitStream s(deep.data(), uint32_t(deep.size()), true);
    AMF3Reader tooDeep(s);
    GFxValue value;
    tooDeep.ReadValue(value);
    EXPECT_TRUE(tooDeep.IsRefused());

    // Drops the three bytes of the outermost level: 3 * 64 + 1 = 193 of the 196 bytes remain,
    // which is exactly one level less.
    Bytes shallow(deep.end() - 3 * 64 - 1, deep.end());
    BitStream t(shallow.data(), uint32_t(shallow.size()), true);
    AMF3Reader fine(t);
    fine.ReadValue(value);
    EXPECT_FALSE(fine.IsRefused()) << "64 levels are accepted";

    // A big array, then an array of many references to it: the copies would explode, so they are refused.
    Bytes bomb{0x09, 0x05, 0x01, 0x09, 0x81, 0x80, 0x01, 0x01};
    // The header 0x81 0x80 0x01 is 16385, or 8192 * 2 + 1, so 8192 nulls follow. This array gets
    // index 1, after the outer one.
    for (int i = 0; i < 8192; ++i)
        bomb.push_back(0x01);
    bomb.insert(bomb.end(), {0x09, 0x81, 0x80, 0x01, 0x01});
    // Each two-byte reference asks for the 8192 elements again. Copied out, that makes 8192 * 8192
    // = 67,108,864 values from about 24 KB of input.
    for (int i = 0; i < 8192; ++i)
        bomb.insert(bomb.end(), {0x09, 0x02});
    bomb.push_back(0x01);
    BitStream b(bomb.data(), uint32_t(bomb.size()), true);
    AMF3Reader bounded(b);
    GFxValue target;
    bounded.ReadValue(target);
    EXPECT_TRUE(bounded.IsRefused());
}

TEST(AMF3, RecordedEntriesSurviveTheGrowthOfTheirParent)
{
    // An object with many members, the first of them an array that a later member refers to: the members
    // vector grows after the array was recorded.
    GFxValue tree;
    // The array is filled before the loop adds further members, because the growth of the member
    // list can move the element that this reference points to.
    GFxValue& first = tree.GetOrCreateMember("a0");
    first.GetOrCreateElement(0).SetNumber(5);
    for (int i = 1; i < 40; ++i)
        tree.GetOrCreateMember(("a" + std::to_string(i)).c_str()).SetNumber(i);
    BitStream s;
    AMF3Writer(s, false).WriteValue(tree);
    // Replace the last member's value by a reference to the first recorded array (index 1; the tree is 0).
    BitStream withReference;
    // The ten bytes cut off are the last member's number, a marker and eight bytes, and the empty
    // name that ends the object. The name "a39" stays in place, so the tail supplies its new value
    // and the end of the list again.
    withReference.WriteBytes(s.GetData(), s.GetNumberOfBytesUsed() - 10);
    const Bytes tail{0x09, 0x02, 0x01};
    withReference.WriteBytes(tail.data(), 3);
    AMF3Reader reader(withReference);
    GFxValue back;
    reader.ReadValue(back);
    ASSERT_FALSE(reader.IsRefused());
    const GFxValue* last = back.FindMember("a39");
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->IsEqual(*back.FindMember("a0")));
}

namespace
{
// A tree of the kinds that compare equal once read back (narrow strings, no null or undefined).
GFxValue SampleTree()
{
    GFxValue tree;
    tree.GetOrCreateMember("name").SetString("caf\xC3\xA9");
    tree.GetOrCreateMember("count").SetNumber(-2.5);
    tree.GetOrCreateMember("on").SetBoolean(true);
    // The list is the last member added to the tree, so this reference stays valid while elements
    // go into it. Its strings repeat a member name and an earlier value, which brings string
    // references into the payload.
    GFxValue& list = tree.GetOrCreateMember("list");
    list.GetOrCreateElement(0).SetString("name");
    list.GetOrCreateElement(1) = Object("inner", GFxValue::FromString("caf\xC3\xA9"));
    list.GetOrCreateElement(2).SetNumber(1e300);
    return tree;
}

// Random bytes drawn mostly from the markers and small U29 values, so that they often look like values.
Bytes RandomBytes(std::mt19937& random)
{
    static const uint8_t kLikely[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x09, 0x01, 0x03,
                                      0x05, 0x00, 0x02, 0x61, 0x80, 0xFF, 0x7F, 0x0A, 0x07, 0x08};
    // Lengths run from 0 to 47, so empty input is among the cases.
    Bytes bytes(random() % 48);
    // About one byte in three is fully random. The others come from the table, where a value
    // listed twice is drawn twice as often.
    for (uint8_t& b : bytes)
        b = random() % 3 == 0 ? static_cast<uint8_t>(random()) : kLikely[random() % std::size(kLikely)];
    return bytes;
}
} // namespace

TEST(AMF3, ServerUIMessagesWriteTheirArgumentsBeforeTheName)
{
    // Untouched arguments are false, the single byte 0x02, and the empty name is four zero bytes.
    UIMessageServerToSingleClient fresh;
    BitStream a;
    fresh.serialize(a);
    EXPECT_EQ(Bytes(a.GetData(), a.GetData() + a.GetNumberOfBytesUsed()), (Bytes{0x02, 0, 0, 0, 0}));

    UIMessageServerToSingleClient m;
    // Member names and string values share one table: the value "a" is written as a reference to
    // the name "a". The message name is outside that table and goes out as a length with raw
    // characters.
    m.args = Object("a", GFxValue::FromString("a"));
    m.strMessageName = "ui";
    BitStream b;
    m.serialize(b);
    EXPECT_EQ(Bytes(b.GetData(), b.GetData() + b.GetNumberOfBytesUsed()),
              (Bytes{0x09, 0x01, 0x03, 0x61, 0x06, 0x00, 0x01, 0x02, 0, 0, 0, 0x75, 0x69}));
}

TEST(AMF3, ServerUIMessagesCutAtEveryByteFailWithTheReadErrorSet)
{
    UIMessageServerToAllClients m;
    m.args = SampleTree();
    m.strMessageName = "showTooltip";
    BitStream whole;
    m.serialize(whole);
    UIMessageServerToAllClients back;
    ASSERT_TRUE(back.unserialize(whole));
    EXPECT_TRUE(back.args.IsEqual(m.args));
    EXPECT_EQ(back.strMessageName, "showTooltip");

    const uint32_t bytes = whole.GetNumberOfBytesUsed();
    // Stops short of the full length, which would succeed. The name comes last and its length is
    // written before it, so even a cut of one byte leaves a field incomplete.
    for (uint32_t cut = 0; cut < bytes; ++cut)
    {
        BitStream part(whole.GetData(), cut, true);
        UIMessageServerToAllClients partial;
        EXPECT_FALSE(partial.unserialize(part)) << cut;
        EXPECT_TRUE(part.GetReadError()) << cut;
        EXPECT_LE(part.GetReadOffset(), cut * 8) << cut;
    }
}

TEST(AMF3, RandomAndCutInputNeverReadsPastTheStream)
{
    // A fixed seed repeats the same inputs on every run, so the round number in a failure message
    // is enough to find the input again.
    std::mt19937 random(20261218);
    for (int round = 0; round < 3000; ++round)
    {
        const Bytes bytes = RandomBytes(random);
        BitStream s(bytes.data(), uint32_t(bytes.size()), true);
        UIMessageServerToSingleClient m;
        const bool read = m.unserialize(s);
        EXPECT_LE(s.GetReadOffset(), uint32_t(bytes.size()) * 8) << round;
        if (read)
        {
            // Whatever was read writes out and reads back as the same tree.
            BitStream again;
            // The name sits behind the arguments, so getting it back unchanged also shows that the
            // second read of the arguments ended where their writing did.
            m.serialize(again);
            UIMessageServerToSingleClient back;
            EXPECT_TRUE(back.unserialize(again)) << round;
            EXPECT_EQ(back.strMessageName, m.strMessageName) << round;
        }
    }

    // Valid payloads with random cuts and one flipped byte.
    UIMessageServerToSingleClient sample;
    sample.args = SampleTree();
    sample.strMessageName = "x";
    BitStream whole;
    sample.serialize(whole);
    const Bytes good(whole.GetData(), whole.GetData() + whole.GetNumberOfBytesUsed());
    for (int round = 0; round < 2000; ++round)
    {
        // The modulus is one more than the size, so the cut ranges from nothing to the whole
        // payload. An empty result has no byte to change, and the check below also avoids a
        // modulus of zero.
        Bytes bytes(good.begin(), good.begin() + random() % (good.size() + 1));
        if (!bytes.empty())
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        BitStream s(bytes.data(), uint32_t(bytes.size()), true);
        UIMessageServerToSingleClient m;
        // The result is ignored: a changed byte may still give a readable message. What has to
        // hold either way is the bound on the read offset.
        m.unserialize(s);
        EXPECT_LE(s.GetReadOffset(), uint32_t(bytes.size()) * 8) << round;
    }
}

// The UI value of a string ends at its first zero byte, in a value and in a member name alike.
TEST(AMF3, AStringOrMemberNameIsCutAtAnEmbeddedZero)
{
    // The header 0x07 announces three characters, though the value ends up with one.
    const GFxValue text = Read({0x06, 0x07, 'a', 0x00, 'b'});
    ASSERT_EQ(text.GetType(), GFxValue::VT_String);
    EXPECT_STREQ(text.GetString(), "a");

    // The name is three bytes on the wire, n, zero and m. The value "x" behind it can be read
    // correctly only if all three were consumed.
    const GFxValue object = Read({0x09, 0x01, 0x07, 'n', 0x00, 'm', 0x06, 0x03, 'x', 0x01, 0x01});
    ASSERT_EQ(object.GetMemberCount(), 1u);
    EXPECT_EQ(object.GetMemberName(0), "n");
    EXPECT_STREQ(object.FindMember("n")->GetString(), "x");
}
