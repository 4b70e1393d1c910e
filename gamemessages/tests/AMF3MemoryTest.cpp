#include "gamemessages/AMF3Reader.h"
#include "gamemessages/AMF3Writer.h"
#include "gamemessages/BitStream.h"

#include "kynutil/GFxValue.h"
#include "kynutil/testing/KynLogTexts.h"
#include "kynutil/testing/KynPeakMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Values that are small on the wire and huge decoded, as a hostile server could send them. Each is read in a
// child process that reports how far it grew: references share one decoded copy, and text past a budget tied
// to the input's size is refused.
namespace
{
using Bytes = std::vector<uint8_t>;

void AppendU29(Bytes& bytes, uint32_t value)
{
    BitStream s;
    AMF3Writer(s, false).WriteU29(value);
    bytes.insert(bytes.end(), s.GetData(), s.GetData() + s.GetNumberOfBytesUsed());
}

// An array header of dense elements without named members.
void AppendArray(Bytes& bytes, uint32_t denseCount)
{
    bytes.push_back(0x09);
    AppendU29(bytes, denseCount << 1 | 1);
    bytes.push_back(0x01);
}

constexpr uint32_t kMiB = 1u << 20;

void AppendMiBString(Bytes& bytes)
{
    bytes.push_back(0x06);
    AppendU29(bytes, kMiB << 1 | 1);
    bytes.insert(bytes.end(), kMiB, 'a');
}

// An array of an array holding the 1 MiB string, then that many references to the inner one.
Bytes ArrayAndReferences(uint32_t references)
{
    Bytes bytes;
    AppendArray(bytes, references + 1);
    AppendArray(bytes, 1);
    AppendMiBString(bytes);
    for (uint32_t i = 0; i < references; ++i)
        bytes.insert(bytes.end(), {0x09, 0x02});
    return bytes;
}

struct Outcome
{
    bool refused = false;
    GFxValue value;
};

Outcome Read(const Bytes& bytes)
{
    BitStream s(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    AMF3Reader reader(s);
    Outcome outcome;
    reader.ReadValue(outcome.value);
    outcome.refused = reader.IsRefused();
    return outcome;
}

constexpr uint64_t kBound = uint64_t{160} << 20;
} // namespace

TEST(AMF3Memory, AStringReferencedOverAndOverIsRefusedPastTheBudget)
{
    // 1.5 MB: a 1 MiB string and 262,000 references to it, 256 GiB written out.
    Bytes bytes;
    AppendArray(bytes, 262001);
    AppendMiBString(bytes);
    for (int i = 0; i < 262000; ++i)
        bytes.insert(bytes.end(), {0x06, 0x00});
    const size_t mark = KynLogTexts::Lines().size();
    const KynPeakMemory::Result result = KynPeakMemory::Measure([&] { return Read(bytes).refused; });
    ASSERT_TRUE(result.measured);
    EXPECT_TRUE(result.answer) << "refused";
    EXPECT_LT(result.peakBytes, kBound) << result.peakBytes;

    // In this process too, for the log line.
    EXPECT_TRUE(Read(bytes).refused);
    const auto& lines = KynLogTexts::Lines();
    EXPECT_EQ(
        1, std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(mark), lines.end(),
                         [](const std::u16string& line)
                         { return line.find(u"AMF3 value refused: it decodes to more than") != line.npos; }));
}

TEST(AMF3Memory, AnArrayReferencedOverAndOverIsSharedAndRefusedPastTheBudget)
{
    // An array holding the 1 MiB string, then 130,000 references to it.
    const Bytes bytes = ArrayAndReferences(130000);
    const KynPeakMemory::Result result = KynPeakMemory::Measure([&] { return Read(bytes).refused; });
    ASSERT_TRUE(result.measured);
    EXPECT_TRUE(result.answer) << "refused";
    EXPECT_LT(result.peakBytes, kBound) << result.peakBytes;

    // Within the budget the references read as copies of the array, and share its one decoded form.
    const Bytes few = ArrayAndReferences(30);
    const KynPeakMemory::Result shared = KynPeakMemory::Measure(
        [&]
        {
            const Outcome outcome = Read(few);
            bool same = !outcome.refused && outcome.value.GetSize() == 31;
            for (uint32_t i = 1; same && i < 31; ++i)
                same = outcome.value.GetElement(i)->IsEqual(*outcome.value.GetElement(0));
            return same;
        });
    ASSERT_TRUE(shared.measured);
    EXPECT_TRUE(shared.answer);
    EXPECT_LT(shared.peakBytes, uint64_t{16} * kMiB) << "31 arrays of 1 MiB held as one";
}

TEST(AMF3Memory, DeepArraysKeepNoCopyPerLevel)
{
    // 60 nested arrays around 262,000 nulls: 262 KB that read, as before, into one tree.
    Bytes bytes;
    for (int level = 0; level < 59; ++level)
        AppendArray(bytes, 1);
    AppendArray(bytes, 262000);
    bytes.insert(bytes.end(), 262000, 0x01);
    const KynPeakMemory::Result result = KynPeakMemory::Measure(
        [&]
        {
            const Outcome outcome = Read(bytes);
            const GFxValue* inner = &outcome.value;
            for (int level = 0; level < 59 && inner != nullptr; ++level)
                inner = inner->GetSize() == 1 ? inner->GetElement(0) : nullptr;
            return !outcome.refused && inner != nullptr && inner->GetSize() == 262000 &&
                   inner->GetElement(261999)->GetType() == GFxValue::VT_Null;
        });
    ASSERT_TRUE(result.measured);
    EXPECT_TRUE(result.answer) << "read whole";
    EXPECT_LT(result.peakBytes, kBound) << result.peakBytes;
}
