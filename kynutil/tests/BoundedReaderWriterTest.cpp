#include "kynutil/BoundedReader.h"
#include "kynutil/CheckedWriter.h"
#include "kynutil/testing/FailingFile.h"

#include <gtest/gtest.h>

namespace
{
// Every field kind once, in one record, so that the cut and failure cases walk all of them.
void WriteSample(CheckedWriter& writer)
{
    writer.WriteU8(0xAB);
    writer.WriteU16(0x1234);
    writer.WriteU32(0xDEADBEEF);
    writer.WriteI32(-2);
    writer.WriteU64(0x0102030405060708ull);
    writer.WriteF32(1.5f);
    writer.WriteShortWString(u"ab\u00e9");
    writer.WriteLongWString(u"long");
    writer.WriteBool(true);
}

bool ReadSample(BoundedReader& reader)
{
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    int32_t i32 = 0;
    uint64_t u64 = 0;
    float f32 = 0;
    std::u16string shortText;
    std::u16string longText;
    bool flag = false;
    reader.ReadU8(u8);
    reader.ReadU16(u16);
    reader.ReadU32(u32);
    reader.ReadI32(i32);
    reader.ReadU64(u64);
    reader.ReadF32(f32);
    reader.ReadShortWString(shortText);
    reader.ReadLongWString(longText);
    reader.ReadBool(flag);
    if (!reader.Ok())
        return false;
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(u64, 0x0102030405060708ull);
    EXPECT_EQ(f32, 1.5f);
    EXPECT_EQ(shortText, u"ab\u00e9");
    EXPECT_EQ(longText, u"long");
    EXPECT_TRUE(flag);
    return true;
}
} // namespace

TEST(BoundedReaderWriter, NumbersAndTextsAreLittleEndianAndComeBack)
{
    FailingFile file;
    CheckedWriter writer(file.Get());
    WriteSample(writer);
    ASSERT_TRUE(writer.Ok());
    const std::vector<uint8_t>& bytes = file.Bytes();
    ASSERT_EQ(bytes.size(), 1u + 2 + 4 + 4 + 8 + 4 + (1 + 6) + (4 + 8) + 1);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[3], 0xEF);
    EXPECT_EQ(bytes[11], 0x08);
    EXPECT_EQ(bytes[23], 3); // short string count
    EXPECT_EQ(bytes[28], 0xE9);
    EXPECT_EQ(bytes[29], 0x00);

    BoundedReader reader(bytes.data(), bytes.size());
    EXPECT_TRUE(ReadSample(reader));
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(BoundedReaderWriter, EveryCutFailsAndStaysFailed)
{
    FailingFile file;
    CheckedWriter writer(file.Get());
    WriteSample(writer);
    const std::vector<uint8_t> bytes = file.Bytes();
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        // A copy of exactly the cut length, so that ASan sees any read past it.
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        BoundedReader reader(part.data(), part.data() + part.size());
        EXPECT_FALSE(ReadSample(reader)) << cut;
        uint8_t after = 7;
        EXPECT_FALSE(reader.ReadU8(after));
        EXPECT_EQ(after, 0);
    }
}

TEST(BoundedReaderWriter, CountsPastTheEndAreRefusedBeforeAllocating)
{
    const struct
    {
        std::vector<uint8_t> bytes;
        bool longForm;
    } cases[] = {
        {{0xFF, 'a', 0}, false},
        {{0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, true},
        {{0x00, 0x00, 0x00, 0x80}, true},
    };
    for (const auto& c : cases)
    {
        BoundedReader reader(c.bytes.data(), c.bytes.size());
        std::u16string text = u"old";
        EXPECT_FALSE(c.longForm ? reader.ReadLongWString(text) : reader.ReadShortWString(text));
        EXPECT_TRUE(text.empty());
        EXPECT_FALSE(reader.Ok());
    }
    BoundedReader nothing(nullptr, nullptr);
    uint32_t value = 1;
    EXPECT_FALSE(nothing.ReadU32(value));
    EXPECT_EQ(value, 0u);
}

TEST(BoundedReaderWriter, ShortStringsKeepTheirFirst255Units)
{
    const struct
    {
        size_t length;
        uint8_t count;
    } cases[] = {{0, 0}, {255, 255}, {256, 255}, {300, 255}};
    for (const auto& c : cases)
    {
        FailingFile file;
        CheckedWriter writer(file.Get());
        const std::u16string text(c.length, u'x');
        ASSERT_TRUE(writer.WriteShortWString(text));
        ASSERT_EQ(file.Bytes().size(), 1u + 2u * c.count) << c.length;
        EXPECT_EQ(file.Bytes()[0], c.count);
    }
}

TEST(BoundedReaderWriter, AWriteFailingAtAnyByteFailsTheWriter)
{
    FailingFile whole;
    CheckedWriter full(whole.Get());
    WriteSample(full);
    const size_t size = whole.Bytes().size();
    for (size_t limit = 0; limit < size; ++limit)
    {
        FailingFile file(limit);
        CheckedWriter writer(file.Get());
        WriteSample(writer);
        EXPECT_FALSE(writer.Ok()) << limit;
        EXPECT_LE(file.Bytes().size(), limit);
    }
    CheckedWriter none(nullptr);
    EXPECT_FALSE(none.WriteU8(1));
}
