// The brick library's named values that reports, archives and callers depend on, each read from its owner.
#include "bricklib/ErrorTree.h"
#include "bricklib/TimingStatistic.h"
#include "bricklib/ZipStorageVolume.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using BRIK::TimingStatistic;

TEST(LibraryValues, TheEightTimingStatisticsByKind)
{
    // Each row pairs a kind with its name, so the order of the rows is free; the names must match
    // exactly, spaces and punctuation included.
    const std::pair<TimingStatistic::Kind, const char16_t*> cases[] = {
        {TimingStatistic::kSceneCanConnect, u"Scene::CanConnect"},
        {TimingStatistic::kSceneInsert, u"Scene::Insert"},
        {TimingStatistic::kSceneRemove, u"Scene::Remove(Brick/Bricks)"},
        {TimingStatistic::kSceneBatchInsertTestCollision, u"Scene::BatchInsert test collision"},
        {TimingStatistic::kSceneBatchInsertUpdateStructure, u"Scene::BatchInsert update structure"},
        {TimingStatistic::kSceneBatchInsertBuildPhysics, u"Scene::BatchInsert build physics"},
        {TimingStatistic::kPhysicsTestInsertPrimitiveElements,
         u"HavokPhysicsScene::TestInsertPrimitiveElements"},
        {TimingStatistic::kPhysicsHitTest, u"HavokPhysicsScene::HitTest"},
    };
    // A kind added without a row here stops the build. Only the count is compared, so a kind
    // listed twice in place of another would still compile.
    static_assert(std::size(cases) == TimingStatistic::kKindCount);
    for (const auto& [kind, name] : cases)
        EXPECT_TRUE(TimingStatistic::Get(kind).GetName() == BRIK::String(name)) << kind;
}

TEST(LibraryValues, ErrorCodesPackSeverityTypeIdentifierAndValue)
{
    // The field widths, 8 + 8 + 32 + 16 bits, fill the 64-bit code exactly.
    struct Case
    {
        uint8_t severity;
        uint8_t type;
        uint32_t identifier;
        uint16_t value;
        uint64_t code;
    };
    // Severity sits in the top byte, type in the next, then the identifier from bit 16 and the
    // value in the low 16 bits: 4712 is 0x1268, giving 0x0107'0000'1268'0001. The first row must
    // stay first, as the default code is compared with it below.
    const Case cases[] = {
        {1, 7, 4712, 1, 0x0107'0000'1268'0001ull}, // the error tree's own code
        {1, 7, 4712, 2, 0x0107'0000'1268'0002ull},
        {0, 0, 0, 0, 0},
        {255, 255, 0xFFFFFFFFu, 0xFFFF, 0xFFFF'FFFF'FFFF'FFFFull},
        {0, 9, 1, 0, 0x0009'0000'0001'0000ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BRIK::ErrorTree::MakeCode(c.severity, c.type, c.identifier, c.value), c.code)
            << std::hex << c.code;
    EXPECT_EQ(BRIK::ErrorTree::kDefaultCode, cases[0].code);
    EXPECT_EQ(BRIK::ErrorTree().GetCode(), BRIK::ErrorTree::kDefaultCode);
}

TEST(LibraryValues, TheZipChecksumIsTheStandardCrc32)
{
    const std::pair<std::string, uint32_t> cases[] = {
        {"", 0u},
        {"123456789", 0xCBF43926u},
        {"a", 0xE8B7BE43u},
    };
    // The leading 0 starts a new checksum, and the length is passed explicitly, so the terminating
    // null is not counted.
    for (const auto& [text, crc] : cases)
        EXPECT_EQ(BRIK::ZipStorageVolume::Crc32(0, text.data(), static_cast<uint32_t>(text.size())), crc)
            << text;
    // A running checksum continues where it stopped.
    EXPECT_EQ(BRIK::ZipStorageVolume::Crc32(BRIK::ZipStorageVolume::Crc32(0, "1234", 4), "56789", 5),
              0xCBF43926u);
}

} // namespace
