#include "gamemessages/PropertyData.h"
#include "gamemessages/BitStream.h"

#include "GameMessageTestSupport.h"

#include <gtest/gtest.h>

using namespace GameMessageTestSupport;

namespace
{
// A record with every field set to a value of its own, texts included, and three points.
PropertyData FullRecord()
{
    PropertyData d;
    d.propertyID = 0x0102030405060708ull;
    d.secondID = 2;
    d.zoneID = {1150, 3, 44};
    d.name = u"Name";
    d.description = u"Description";
    d.ownerName = u"Owner";
    d.ownerID = 9;
    d.propertyType = -10;
    d.boundaryExempt = 11;
    d.value12 = 12;
    d.rentCost = 13;
    d.rentDurationType = 14;
    d.dueDate = 15;
    d.renewalCost = 16;
    d.reputation = 17;
    d.text18 = u"eighteen";
    d.templateName = u"Template";
    d.templateDescription = u"Template description";
    d.rentDuration = 21;
    d.votesEarned = 22;
    d.value23 = 23;
    d.renew = 24;
    d.cloneLimit25 = 25;
    d.value26 = 26;
    d.cloneLimit27 = 27;
    d.ownerAccountID = 28;
    d.moderationStatus = 29;
    d.moderationText = u"thirty";
    d.visibilityStatus = 31;
    d.visibilityChangeTime = 32;
    d.value33 = 33;
    d.requiredAchievement = 7;
    d.values35[0] = 0.5f;
    d.values35[1] = -1.5f;
    d.values35[2] = 2.25f;
    d.values35[3] = 1e30f;
    d.value36 = 36;
    d.points = {NiPoint3(1, 2, 3), NiPoint3(-4, 5, -6), NiPoint3(7.5f, 0, 0)};
    return d;
}

std::string Encoded(const PropertyData& d)
{
    BitStream s;
    d.Serialize(s);
    return Hex(s);
}

using TextField = std::u16string PropertyData::*;
const TextField kTexts[] = {&PropertyData::name,          &PropertyData::description,
                            &PropertyData::ownerName,     &PropertyData::text18,
                            &PropertyData::templateName,  &PropertyData::templateDescription,
                            &PropertyData::moderationText};
} // namespace

TEST(PropertyData, EveryFieldRoundTrips)
{
    const PropertyData sent = FullRecord();
    BitStream s;
    sent.Serialize(s);
    PropertyData back;
    ASSERT_TRUE(back.Unserialize(s));
    // The encoding holds every field, so a record that encodes the same holds the same values.
    EXPECT_EQ(Encoded(back), Encoded(sent));
    EXPECT_EQ(back.templateDescription, u"Template description");
    EXPECT_EQ(back.points, sent.points);
    EXPECT_EQ(back.values35[3], 1e30f);
}

// Every field at its place in the encoding, read back one by one by its width alone, so that two fields of
// the same width swapped on both sides are caught.
TEST(PropertyData, EachFieldStandsAtItsPlaceInTheEncoding)
{
    enum Kind
    {
        U8,
        U16,
        U32,
        U64,
        Text
    };
    struct Field
    {
        int order;
        Kind kind;
        uint64_t number;
        std::u16string text;
    };
    const uint64_t minusTen = static_cast<uint32_t>(-10);
    const Field fields[] = {
        {1, U64, 0x0102030405060708ull, {}},
        {2, U64, 2, {}},
        {3, U16, 1150, {}},
        {4, U16, 3, {}},
        {5, U32, 44, {}},
        {6, Text, 0, u"Name"},
        {7, Text, 0, u"Description"},
        {8, Text, 0, u"Owner"},
        {9, U64, 9, {}},
        {10, U32, minusTen, {}},
        {11, U32, 11, {}},
        {12, U32, 12, {}},
        {13, U32, 13, {}},
        {14, U64, 14, {}},
        {15, U64, 15, {}},
        {16, U32, 16, {}},
        {17, U64, 17, {}},
        {18, Text, 0, u"eighteen"},
        {19, Text, 0, u"Template"},
        {20, Text, 0, u"Template description"},
        {21, U32, 21, {}},
        {22, U32, 22, {}},
        {23, U32, 23, {}},
        {24, U8, 24, {}},
        {25, U32, 25, {}},
        {26, U32, 26, {}},
        {27, U32, 27, {}},
        {28, U64, 28, {}},
        {29, U32, 29, {}},
        {30, Text, 0, u"thirty"},
        {31, U32, 31, {}},
        {32, U64, 32, {}},
        {33, U32, 33, {}},
        {34, U32, 7, {}},
    };
    BitStream s;
    FullRecord().Serialize(s);
    for (const Field& f : fields)
    {
        SCOPED_TRACE(f.order);
        uint64_t number = 0;
        bool read = false;
        switch (f.kind)
        {
        case U8:
        {
            uint8_t v = 0;
            read = s.Read(v);
            number = v;
            break;
        }
        case U16:
        {
            uint16_t v = 0;
            read = s.Read(v);
            number = v;
            break;
        }
        case U32:
        {
            uint32_t v = 0;
            read = s.Read(v);
            number = v;
            break;
        }
        case U64:
            read = s.Read(number);
            break;
        case Text:
        {
            uint32_t count = 0;
            read = s.Read(count);
            std::u16string text;
            for (uint32_t i = 0; read && i < count; ++i)
            {
                uint16_t unit = 0;
                read = s.Read(unit);
                text.push_back(static_cast<char16_t>(unit));
            }
            EXPECT_EQ(text, f.text);
            break;
        }
        }
        ASSERT_TRUE(read);
        EXPECT_EQ(number, f.number);
    }
    for (float expected : {0.5f, -1.5f, 2.25f, 1e30f})
    {
        float v = 0.0f;
        ASSERT_TRUE(s.Read(v));
        EXPECT_EQ(v, expected) << "field 35";
    }
    uint64_t value36 = 0;
    ASSERT_TRUE(s.Read(value36));
    EXPECT_EQ(value36, 36u);
    uint32_t count = 0;
    ASSERT_TRUE(s.Read(count));
    ASSERT_EQ(count, 3u);
    for (const NiPoint3& expected : FullRecord().points)
    {
        NiPoint3 p;
        ASSERT_TRUE(s.Read(p.x) && s.Read(p.y) && s.Read(p.z));
        EXPECT_EQ(p, expected);
    }
    EXPECT_EQ(s.GetNumberOfUnreadBits(), 0u);
}

TEST(PropertyData, NoPointsWriteOnlyTheCount)
{
    PropertyData d = FullRecord();
    d.points.clear();
    BitStream withNone;
    d.Serialize(withNone);
    d.points = {NiPoint3(1, 2, 3)};
    BitStream withOne;
    d.Serialize(withOne);
    EXPECT_EQ(withOne.GetNumberOfBitsUsed(), withNone.GetNumberOfBitsUsed() + 96);
    // The last 32 bits of the empty list are its count, 0.
    withNone.SetReadOffset(withNone.GetNumberOfBitsUsed() - 32);
    uint32_t count = 1;
    ASSERT_TRUE(withNone.Read(count));
    EXPECT_EQ(count, 0u);
}

// Each text of the record: an empty one on the wire leaves the receiver's text as it was, while the fields
// around it take their new values.
TEST(PropertyData, TextWithCountZeroKeepsTheField)
{
    for (TextField field : kTexts)
    {
        PropertyData sent = FullRecord();
        sent.*field = u"";
        BitStream s;
        sent.Serialize(s);
        PropertyData held;
        held.*field = u"kept";
        ASSERT_TRUE(held.Unserialize(s));
        EXPECT_EQ(held.*field, u"kept");
        EXPECT_EQ(held.value36, 36u);
        EXPECT_EQ(held.points.size(), 3u);
    }
}

TEST(PropertyData, TextThatCannotBeReadKeepsTheField)
{
    // The name's count promises more units than the stream holds: the read fails and the name stays.
    BitStream s;
    s.Write(uint64_t(5));
    s.Write(uint64_t(0));
    s.Write(uint16_t(0));
    s.Write(uint16_t(0));
    s.Write(uint32_t(0));
    s.Write(uint32_t(0xFFFFFFF0));
    s.Write(uint16_t('x'));
    PropertyData held;
    held.name = u"kept";
    EXPECT_FALSE(held.Unserialize(s));
    EXPECT_EQ(held.propertyID, 5u) << "what came before the text keeps its new value";
    EXPECT_EQ(held.name, u"kept");
}

TEST(PropertyData, RefusedPointListsLeaveTheListUnchanged)
{
    const PropertyData sent = FullRecord();
    BitStream full;
    sent.Serialize(full);
    const uint32_t countAt = full.GetNumberOfBitsUsed() - 3 * 96 - 32;

    const std::vector<NiPoint3> before = {NiPoint3(9, 9, 9)};
    // Cut inside the second point: the count is read, the points cannot all be.
    auto cut = Prefix(full, countAt + 32 + 96 + 40);
    PropertyData partial;
    partial.points = before;
    EXPECT_FALSE(partial.Unserialize(*cut));
    EXPECT_EQ(partial.points, before);
    EXPECT_EQ(partial.value36, 36u);

    // A count of 0xFFFFFFFF is refused before anything is set aside for it.
    auto head = Prefix(full, countAt);
    head->Write(uint32_t(0xFFFFFFFF));
    head->Write(1.0f);
    PropertyData hostile;
    EXPECT_FALSE(hostile.Unserialize(*head));
    EXPECT_TRUE(hostile.points.empty());
    EXPECT_EQ(hostile.points.capacity(), 0u);
}

// The point count against the bits that follow it: exactly enough take the list; one bit fewer is refused
// before anything changes, whatever the count.
TEST(PropertyData, APointCountIsTakenOnlyWhenTheRestOfTheStreamHoldsItsPoints)
{
    const PropertyData sent = FullRecord();
    BitStream full;
    sent.Serialize(full);
    const uint32_t countAt = full.GetNumberOfBitsUsed() - 3 * 96 - 32;
    const struct
    {
        uint32_t count;
        uint32_t pointBits;
        bool taken;
    } cases[] = {{0, 0, true},
                 {1, 96, true},
                 {1, 95, false},
                 {3, 3 * 96, true},
                 {3, 3 * 96 - 1, false},
                 {4, 3 * 96, false},
                 {0x01000000, 3 * 96, false}};
    for (const auto& c : cases)
    {
        auto stream = Prefix(full, countAt);
        stream->Write(c.count);
        full.SetReadOffset(countAt + 32);
        stream->WriteBitStream(full, c.pointBits);
        PropertyData held;
        held.points = {NiPoint3(9, 9, 9)};
        EXPECT_EQ(held.Unserialize(*stream), c.taken) << c.count << " " << c.pointBits;
        EXPECT_EQ(held.points.size(), c.taken ? c.count : 1u) << c.count << " " << c.pointBits;
    }
}
