// The terrain saver: the file's name and place, what it writes of the terrain tool's answers, its images, and
// a failed save that keeps the old file.
#include "EditorTestSupport.h"
#include "SaveTestSupport.h"

#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelSetTerrainSaveNameMsg.h"
#include "kynlevel/QMGetTerrainChunkInfoMsg.h"
#include "kynlevel/QMGetTerrainInfoMsg.h"
#include "kynlevel/QMSetTerrainModifiedMsg.h"
#include "kynlevel/editor/QMTerrainSaver.h"
#include "kynlevelloaders/TerrainLoader2.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiDDSReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// The terrain tool's chunks as the saver asks for them.
struct TerrainModel
{
    std::vector<TerrainFileFormat::Chunk> chunks;
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<bool> refreshAsked;
    // A chunk left unloaded answers no height field.
    int32_t unloaded = -1;

    // columns x rows chunks of 5 x 5 samples, colour maps 4 x 4, blend maps of every texel the given one.
    static TerrainModel Grid(int32_t columns, int32_t rows, std::array<uint8_t, 4> blend = {0, 0, 0, 255})
    {
        TerrainModel model;
        model.columns = columns;
        model.rows = rows;
        for (int32_t index = 0; index < columns * rows; ++index)
        {
            TerrainFileFormat::Chunk chunk;
            chunk.index = static_cast<uint32_t>(index);
            chunk.a = chunk.b = 5;
            chunk.originX = 8.0f * static_cast<float>(index / columns);
            chunk.originZ = 8.0f * static_cast<float>(index % columns);
            chunk.textureIDs = {1, 2, 3, 4};
            chunk.spacing = 2.0f;
            for (int sample = 0; sample < 25; ++sample)
                chunk.heights.push_back(static_cast<float>(index * 100 + sample));
            chunk.colourSize = 4;
            for (int t = 0; t < 16; ++t)
                chunk.colourTexels.insert(chunk.colourTexels.end(), {40, 80, 120, 255});
            chunk.blendSize = 4;
            for (int t = 0; t < 16; ++t)
                chunk.blendTexels.insert(chunk.blendTexels.end(), blend.begin(), blend.end());
            chunk.flairList = {0, 0, 0, 0};
            chunk.sceneMap.assign(16, static_cast<uint8_t>(index));
            model.chunks.push_back(chunk);
        }
        return model;
    }

    void AnswerOn(JournalInterface& level)
    {
        level.Answer<QMGetTerrainInfoMsg>(
            [this](QMGetTerrainInfoMsg& info)
            {
                info.chunkCount = columns * rows;
                info.chunksAcross = columns;
                info.chunksDown = rows;
                return true;
            });
        level.Answer<QMGetTerrainChunkInfoMsg>(
            [this](QMGetTerrainChunkInfoMsg& answer)
            {
                refreshAsked.push_back(answer.refreshLod);
                const TerrainFileFormat::Chunk& chunk = chunks.at(answer.chunkIndex);
                answer.samplesPerRow = chunk.a;
                answer.rows = chunk.b;
                answer.originX = chunk.originX;
                answer.originZ = chunk.originZ;
                answer.spacing = chunk.spacing;
                answer.heights =
                    static_cast<int32_t>(answer.chunkIndex) == unloaded ? nullptr : &chunk.heights;
                answer.flairList = &chunk.flairList;
                answer.sceneMap = &chunk.sceneMap;
                answer.textureIDs = chunk.textureIDs;
                answer.blendMapSize = chunk.blendSize;
                answer.blendMap = &chunk.blendTexels;
                answer.colourMapSize = chunk.colourSize;
                answer.colourMap = &chunk.colourTexels;
                if (!chunk.lod.vertexMasks.empty())
                {
                    answer.lodVertexMasks = &chunk.lod.vertexMasks;
                    answer.lodVertexCounts = chunk.lod.vertexCounts;
                    answer.lodIndexCounts = chunk.lod.indexCounts;
                    for (int level = 0; level < 16; ++level)
                        answer.lodIndexLists[level] = &chunk.lod.indexLists[level];
                }
                return true;
            });
    }
};

// The editor's neighbours with the level answering the zone's folder and the terrain tool's chunks.
struct SaverWorld
{
    explicit SaverWorld(TerrainModel terrain) : model(std::move(terrain))
    {
        world.level.Answer<LevelGetZoneFilePathMsg>(
            [this](LevelGetZoneFilePathMsg& folder)
            {
                folder.zoneFilePath = zoneFolder;
                return true;
            });
        model.AnswerOn(world.level);
    }

    std::vector<std::string> ChatLines() const { return ChatLinesOf(world.journal); }
    size_t Sent(uint32_t id) const
    {
        const std::string entry = "send 8 " + std::to_string(id);
        size_t count = 0;
        for (const std::string& line : world.journal)
            count += line.rfind(entry, 0) == 0 && (line.size() == entry.size() || line[entry.size()] == ' ');
        return count;
    }

    EditorWorld world;
    TerrainModel model;
    ScratchFolder folder;
    std::u16string zoneFolder = folder.Wide();
};

void DescribeChatAndNames(EditorWorld& world)
{
    world.describe = [](const BaseMessage& message) -> std::string
    {
        if (message.msgID == UISendMessage::kID)
            return WStringToUTF8(
                static_cast<const UISendMessage&>(message).args.GetMember("chatVal").GetStringW());
        if (message.msgID == LevelSetTerrainSaveNameMsg::kID)
            return WStringToUTF8(static_cast<const LevelSetTerrainSaveNameMsg&>(message).fileName);
        return {};
    };
}

TerrainLoader2::Terrain ReadSaved(const fs::path& path)
{
    const std::vector<uint8_t> bytes = ReadAll(path);
    TerrainLoader2::Setup setup;
    setup.fileName = "saved.raw";
    return TerrainLoader2::ReadTerrainFile(bytes.data(), bytes.size(), setup);
}

const std::vector<std::string> kFailureLines = {"Failed to open file.",
                                                "Make sure you have the latest from AlienBrain.",
                                                "And that the file is not read-only."};

} // namespace

// The zone file's own name keeps its stem and takes "raw", whatever folders and dots come before it, in the
// folder the level names.
TEST(QMTerrainSaver, TheTerrainFileIsTheZoneFilesNameWithRawInTheZonesFolder)
{
    SaverWorld saver(TerrainModel::Grid(0, 0));
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"a.qvz", u"a.raw"},
        {u"a.b.qvz", u"a.b.raw"},
        {u"zones.v2\\plain", u"plain.raw"},
        {u"C:\\game/zones\\sub/east.qvz", u"east.raw"},
        {u"zones/e\u00e9.qvz", u"e\u00e9.raw"},
    };
    for (const auto& [zoneFile, expected] : cases)
    {
        SCOPED_TRACE(WStringToUTF8(zoneFile));
        QMTerrainSaver terrainSaver;
        EXPECT_EQ(terrainSaver.GetHeightFieldFileName(zoneFile), saver.zoneFolder + expected);
    }
    saver.zoneFolder = u"res/zones";
    QMTerrainSaver terrainSaver;
    EXPECT_EQ(terrainSaver.GetHeightFieldFileName(u"a.qvz"), u"res/zones\\a.raw");
}

// The saved file reads back as the terrain was, carries both images, and the level manager takes its name
// unless the save asks not to register it.
TEST(QMTerrainSaver, ASaveWritesEveryChunkWithItsImagesAndRegistersTheName)
{
    for (const bool doNotRegister : {false, true})
    {
        SCOPED_TRACE(doNotRegister);
        SaverWorld saver(TerrainModel::Grid(2, 2));
        saver.model.chunks[3].lod.vertexMasks.assign(25, 1);
        saver.model.chunks[3].lod.vertexCounts[0] = 25;
        saver.model.chunks[3].lod.indexCounts[0] = 3;
        saver.model.chunks[3].lod.indexLists[0] = {0, 1, 5};
        DescribeChatAndNames(saver.world);
        QMTerrainSaver terrainSaver;
        ASSERT_TRUE(terrainSaver.SaveDevelopment(u"zones\\east.qvz", doNotRegister, 0));
        const fs::path file = saver.folder.path / "east.raw";
        EXPECT_EQ(saver.Sent(LevelSetTerrainSaveNameMsg::kID), doNotRegister ? 0u : 1u);
        if (!doNotRegister)
        {
            EXPECT_THAT(saver.world.journal,
                        ::testing::Contains("send 8 7020 " + WStringToUTF8(saver.zoneFolder + u"east.raw")));
        }
        EXPECT_THAT(saver.model.refreshAsked, ::testing::Each(false));
        EXPECT_TRUE(saver.ChatLines().empty());
        EXPECT_FALSE(fs::exists(file.string() + "~"));

        const TerrainLoader2::Terrain terrain = ReadSaved(file);
        ASSERT_FALSE(terrain.empty);
        ASSERT_EQ(terrain.heightFields.size(), 4u);
        for (size_t index = 0; index < 4; ++index)
        {
            const TerrainFileFormat::Chunk& chunk = saver.model.chunks[index];
            EXPECT_EQ(terrain.heightFields[index]->heights, chunk.heights);
            EXPECT_EQ(terrain.heightFields[index]->sceneMap, chunk.sceneMap);
            EXPECT_EQ(terrain.heightFields[index]->lod.vertexMasks, chunk.lod.vertexMasks);
            EXPECT_EQ(terrain.paints[index].colourTexels, chunk.colourTexels);
            EXPECT_EQ(terrain.paints[index].blendTexels, chunk.blendTexels);
            EXPECT_EQ(terrain.paints[index].layerMask, 1);
            ASSERT_FALSE(terrain.paints[index].compressedBlend.empty());
        }
    }
}

// The optimized save asks every chunk to refresh its level-of-detail data first.
TEST(QMTerrainSaver, TheOptimizedSaveRefreshesEveryChunk)
{
    SaverWorld saver(TerrainModel::Grid(3, 2));
    QMTerrainSaver terrainSaver;
    ASSERT_TRUE(terrainSaver.SaveDevelopment(u"a.qvz", true, QMTerrainSaver::kOptimizedSave));
    EXPECT_EQ(saver.model.refreshAsked, std::vector<bool>(6, true));
}

// The layer mask comes from the blend texels; the blend image carries them compacted by it, and the colour
// image the colour texels, blue, green and red in the image's red, green and blue.
TEST(QMTerrainSaver, TheMaskAndImagesComeFromTheTexels)
{
    struct Case
    {
        std::array<uint8_t, 4> texel;
        uint8_t mask;
        std::array<uint8_t, 4> compactedRGBA;
    };
    const Case cases[] = {
        {{0, 0, 0, 77}, 1, {0, 0, 0, 77}},
        {{255, 0, 0, 255}, 8, {0, 0, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int{c.mask});
        SaverWorld saver(TerrainModel::Grid(1, 1, c.texel));
        QMTerrainSaver terrainSaver;
        ASSERT_TRUE(terrainSaver.SaveDevelopment(u"a.qvz", true, 0));
        const TerrainLoader2::Terrain terrain = ReadSaved(saver.folder.path / "a.raw");
        ASSERT_EQ(terrain.paints.size(), 1u);
        EXPECT_EQ(terrain.paints[0].layerMask, c.mask);
    }
    // Layers 0 and 2 visible: (0, 200, 0, 50) compacts to (0, 0, 200, 50), red 200 and alpha 50 in the image.
    SaverWorld saver(TerrainModel::Grid(1, 1, {0, 0, 0, 255}));
    std::vector<uint8_t>& blend = saver.model.chunks[0].blendTexels;
    for (size_t offset = 0; offset < blend.size(); offset += 4)
        blend[offset + 1] = 200, blend[offset + 3] = 50;
    blend[1] = 0; // one texel of layer 0 alone keeps layer 0 visible
    QMTerrainSaver terrainSaver;
    ASSERT_TRUE(terrainSaver.SaveDevelopment(u"a.qvz", true, 0));
    const TerrainLoader2::Terrain terrain = ReadSaved(saver.folder.path / "a.raw");
    ASSERT_EQ(terrain.paints.size(), 1u);
    EXPECT_EQ(terrain.paints[0].layerMask, 5);
    EXPECT_EQ(terrain.paints[0].blendTexels, blend);
    const std::vector<uint8_t>& image = terrain.paints[0].compressedBlend;
    const NiPixelDataPtr pixels = NiDDSReader::Read(image.data(), image.size());
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->GetWidth(), 4u);
    // DXT5 keeps a flat alpha exactly and a colour within one 5:6:5 step.
    const uint8_t* texel = pixels->GetTexel(3, 3);
    EXPECT_NEAR(texel[0], 200, 8);
    EXPECT_NEAR(texel[1], 0, 4);
    EXPECT_NEAR(texel[2], 0, 8);
    EXPECT_EQ(texel[3], 50);
}

// Whatever fails, the old file stays byte for byte with no temporary beside it, the save answers false with
// the three lines, registers no name and leaves the terrain modified.
TEST(QMTerrainSaver, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    const std::vector<uint8_t> old = {'o', 'l', 'd', 0, 1, 2};
    const auto expectKept = [&](SaverWorld& saver, const fs::path& file)
    {
        EXPECT_EQ(ReadAll(file), old);
        EXPECT_FALSE(fs::exists(file.string() + "~"));
        EXPECT_EQ(saver.ChatLines(), kFailureLines);
        EXPECT_EQ(saver.Sent(LevelSetTerrainSaveNameMsg::kID), 0u);
        EXPECT_EQ(saver.Sent(QMSetTerrainModifiedMsg::kID), 0u);
    };
    const auto writeOld = [&](const fs::path& file)
    { std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(old.data()), old.size()); };

    // A disk that fills at every byte of the file.
    size_t fileSize = 0;
    {
        SaverWorld whole(TerrainModel::Grid(1, 1));
        QMTerrainSaver terrainSaver;
        ASSERT_TRUE(terrainSaver.SaveDevelopment(u"a.qvz", true, 0));
        fileSize = fs::file_size(whole.folder.path / "a.raw");
    }
    SaverWorld saver(TerrainModel::Grid(1, 1));
    DescribeChatAndNames(saver.world);
    const fs::path file = saver.folder.path / "a.raw";
    for (size_t limit = 0; limit < fileSize; ++limit)
    {
        SCOPED_TRACE(limit);
        writeOld(file);
        saver.world.journal.clear();
        std::unique_ptr<FailingSink> sink;
        QMTerrainSaver terrainSaver;
        terrainSaver.SetStreamFilter(
            [&](FILE* target)
            {
                sink = std::make_unique<FailingSink>(target, limit);
                return sink->Get();
            });
        ASSERT_FALSE(terrainSaver.SaveDevelopment(u"a.qvz", false, 0));
        expectKept(saver, file);
    }

    // A chunk that is not loaded, and one whose arrays fall short of its sizes.
    for (int variant = 0; variant < 3; ++variant)
    {
        SCOPED_TRACE(variant);
        SaverWorld broken(TerrainModel::Grid(2, 1));
        DescribeChatAndNames(broken.world);
        if (variant == 0)
            broken.model.unloaded = 1;
        else if (variant == 1)
            broken.model.chunks[1].blendTexels.pop_back();
        else
            broken.model.chunks[1].heights.pop_back();
        const fs::path target = broken.folder.path / "a.raw";
        writeOld(target);
        QMTerrainSaver terrainSaver;
        EXPECT_FALSE(terrainSaver.SaveDevelopment(u"a.qvz", false, 0));
        expectKept(broken, target);
    }

    // A folder that is a file: nothing can be opened there, even for a user that mode bits refuse nothing.
    SaverWorld blocked(TerrainModel::Grid(1, 1));
    DescribeChatAndNames(blocked.world);
    writeOld(blocked.folder.path / "zones");
    blocked.zoneFolder += u"zones\\";
    QMTerrainSaver terrainSaver;
    EXPECT_FALSE(terrainSaver.SaveDevelopment(u"a.qvz", false, 0));
    expectKept(blocked, blocked.folder.path / "zones");
}

// Before the terrain is loaded the tool answers no chunks: the file is the header alone.
TEST(QMTerrainSaver, AnUnloadedTerrainSavesTheHeaderAlone)
{
    SaverWorld saver(TerrainModel::Grid(0, 0));
    QMTerrainSaver terrainSaver;
    ASSERT_TRUE(terrainSaver.SaveDevelopment(u"a.qvz", true, 0));
    EXPECT_EQ(fs::file_size(saver.folder.path / "a.raw"), TerrainFileFormat::kHeaderSize);
}

// A failed image logs its step and is written as length 0; the save goes on.
TEST(QMTerrainSaver, AMapThatCannotBeEncodedIsNoImage)
{
    std::vector<uint8_t> out = {1};
    const std::vector<uint8_t> texels(4 * 4 * 4, 9);
    EXPECT_FALSE(
        QMTerrainSaver::WriteDiffuseMapAsDDS(texels.data(), texels.size(), 5, NiImageFile::DXT1, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(
        QMTerrainSaver::WriteDiffuseMapAsDDS(texels.data(), texels.size(), 0, NiImageFile::DXT1, out));
    EXPECT_TRUE(
        QMTerrainSaver::WriteDiffuseMapAsDDS(texels.data(), texels.size(), 4, NiImageFile::DXT5, out));
    EXPECT_FALSE(out.empty());
}
