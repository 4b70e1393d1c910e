#include "kynlevelloaders/ZoneFileWriter.h"
#include "ZoneFileBuilder.h"
#include "kynlevelloaders/ZoneLoader.h"
#include "kynutil/testing/FailingFile.h"

#include <gtest/gtest.h>

namespace
{
// A path section body of its own making: version 1, two paths' worth of opaque record bytes.
const std::vector<uint8_t> kPathBody = {1, 0, 0, 0, 2, 0, 0, 0, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5};

ZoneLoader::Contents TwoSceneZone()
{
    ZoneLoader::Contents zone;
    zone.revision = 8;
    zone.mapID = 1100;
    zone.scenes = {{u"foo.lvl", 0, u""}, {u"foo_3_big_hill.lvl", uint64_t{3} << 40, u"Big Hill"}};
    zone.terrainFileName = u"foo.raw";
    zone.zoneText1 = u"Foo";
    zone.zoneText2 = u"Foo Two";
    ZoneTransition gate;
    gate.name = u"gate";
    gate.width = 10.0f;
    for (size_t point = 0; point < ZoneTransition::kPointCount; ++point)
    {
        gate.points[point] = NiPoint3{static_cast<float>(point), 2.5f, -static_cast<float>(point)};
        gate.sceneIDs[point] = point == 0 ? 0 : uint64_t{3} << 40;
    }
    zone.transitions = {gate};
    return zone;
}

std::vector<uint8_t> Written(const ZoneLoader::Contents& zone, const ZoneFileWriter::PathWriter& paths)
{
    FailingFile file;
    EXPECT_TRUE(ZoneFileWriter::Write(file.Get(), zone, paths));
    return file.Bytes();
}

ZoneFileWriter::PathWriter BodyWriter(const std::vector<uint8_t>& body)
{
    return [body](FILE* file) { return std::fwrite(body.data(), 1, body.size(), file) == body.size(); };
}
} // namespace

// The bytes of a zone with two scenes and one transition are those a hand-made file of the same zone has, and
// the reader gets every field back.
TEST(ZoneFileWriter, WritesTheNewestLayoutTheReaderReadsBackFieldForField)
{
    const ZoneLoader::Contents zone = TwoSceneZone();
    const std::vector<uint8_t> bytes = Written(zone, BodyWriter(kPathBody));

    ZoneFileBuilder expected;
    expected.revision = 8;
    expected.mapID = 1100;
    expected.scenes = {{"foo.lvl", 0, ""}, {"foo_3_big_hill.lvl", uint64_t{3} << 40, "Big Hill"}};
    expected.terrainFileName = "foo.raw";
    expected.zoneText1 = "Foo";
    expected.zoneText2 = "Foo Two";
    ZoneFileBuilder::Transition gate{"gate", 10.0f, {}};
    for (size_t point = 0; point < ZoneTransition::kPointCount; ++point)
        gate.points.push_back({point == 0 ? 0 : uint64_t{3} << 40, static_cast<float>(point), 2.5f,
                               -static_cast<float>(point)});
    expected.transitions = {gate};
    expected.pathSection = kPathBody;
    std::vector<uint8_t> golden = expected.Build();
    // The builder fills the reserved bytes with a marker; the writer writes zeros there.
    for (size_t at : {size_t{12 + 1 + 8 + 8 + 1}, size_t{12 + 1 + 8 + 8 + 1 + 3 + 19 + 8 + 9}})
        for (size_t offset = 0; offset < 3; ++offset)
            golden[at + offset] = 0;
    EXPECT_EQ(bytes, golden);

    ZoneLoader::Contents read;
    ASSERT_TRUE(ZoneLoader::ReadZoneFile(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.version, ZoneFileWriter::kVersion);
    EXPECT_EQ(read.revision, zone.revision);
    EXPECT_EQ(read.mapID, zone.mapID);
    ASSERT_EQ(read.scenes.size(), zone.scenes.size());
    for (size_t index = 0; index < zone.scenes.size(); ++index)
    {
        EXPECT_EQ(read.scenes[index].fileName, zone.scenes[index].fileName);
        EXPECT_EQ(read.scenes[index].sceneID, zone.scenes[index].sceneID);
        EXPECT_EQ(read.scenes[index].sceneName, zone.scenes[index].sceneName);
    }
    EXPECT_TRUE(read.legacyRecords.empty());
    EXPECT_EQ(read.terrainFileName, zone.terrainFileName);
    EXPECT_EQ(read.zoneText1, zone.zoneText1);
    EXPECT_EQ(read.zoneText2, zone.zoneText2);
    ASSERT_EQ(read.transitions.size(), 1u);
    EXPECT_EQ(read.transitions[0].name, u"gate");
    EXPECT_EQ(read.transitions[0].width, 10.0f);
    EXPECT_EQ(read.transitions[0].sceneIDs, zone.transitions[0].sceneIDs);
    for (size_t point = 0; point < ZoneTransition::kPointCount; ++point)
    {
        EXPECT_EQ(read.transitions[0].points[point].x, zone.transitions[0].points[point].x);
        EXPECT_EQ(read.transitions[0].points[point].y, zone.transitions[0].points[point].y);
        EXPECT_EQ(read.transitions[0].points[point].z, zone.transitions[0].points[point].z);
    }
    EXPECT_EQ(read.pathData, kPathBody);
}

// A zone of nothing: no scenes, no transitions, and a path section of size 8 (version 1, no paths), whether
// or not a path writer is given.
TEST(ZoneFileWriter, AnEmptyZoneWritesAnEightBytePathSection)
{
    ZoneLoader::Contents empty;
    const std::vector<uint8_t> golden = RecordBytes()
                                            .U32(36)
                                            .U32(0)
                                            .U32(0)
                                            .U8(0)
                                            .U8(0)
                                            .Text("")
                                            .Text("")
                                            .Text("")
                                            .U32(0)
                                            .U32(8)
                                            .U32(1)
                                            .U32(0)
                                            .bytes;
    EXPECT_EQ(Written(empty, nullptr), golden);
    EXPECT_EQ(Written(empty, BodyWriter({1, 0, 0, 0, 0, 0, 0, 0})), golden);
    ZoneLoader::Contents read;
    ASSERT_TRUE(ZoneLoader::ReadZoneFile(golden.data(), golden.size(), read));
    EXPECT_TRUE(read.scenes.empty());
    EXPECT_TRUE(read.transitions.empty());
    EXPECT_EQ(read.pathData, std::vector<uint8_t>({1, 0, 0, 0, 0, 0, 0, 0}));
}

// Texts of one-byte length keep their first 255 characters, each as its low byte.
TEST(ZoneFileWriter, ALongTextIsCutTo255CharactersOfOneByteEach)
{
    ZoneLoader::Contents zone;
    zone.zoneText1 = std::u16string(300, u'a');
    zone.zoneText2 = u"\u0141x";
    const std::vector<uint8_t> bytes = Written(zone, nullptr);
    ZoneLoader::Contents read;
    ASSERT_TRUE(ZoneLoader::ReadZoneFile(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.zoneText1, std::u16string(255, u'a'));
    EXPECT_EQ(read.zoneText2, u"\u0041x");
}

// A file that takes no byte past k (a full disk) fails the write, wherever k falls; so does a path section
// that could not be made.
TEST(ZoneFileWriter, AShortWriteAnywhereOrAFailedPathSectionFails)
{
    const ZoneLoader::Contents zone = TwoSceneZone();
    const size_t size = Written(zone, BodyWriter(kPathBody)).size();
    for (size_t limit = 0; limit < size; ++limit)
    {
        SCOPED_TRACE(limit);
        FailingFile file(limit);
        EXPECT_FALSE(ZoneFileWriter::Write(file.Get(), zone, BodyWriter(kPathBody)));
    }
    FailingFile file;
    EXPECT_FALSE(ZoneFileWriter::Write(file.Get(), zone, [](FILE*) { return false; }));
}
