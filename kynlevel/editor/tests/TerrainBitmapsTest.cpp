// The terrain tool's bitmap export and import, and the minimap renders.
#include "BrushTestSupport.h"
#include "SaveTestSupport.h"

#include "kynlevel/LevelSetTerrainEditingMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMExportSelectionColladaMsg.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynrender/RenderToTextureMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/SafeFileWriter.h"
#include "kynutil/testing/KynKillHarness.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiImageDecoder.h"
#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderedTexture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace
{
// A terrain of chunks and a scratch folder for its bitmaps, between a level that journals the 7211, 7041 and
// 7137 it is sent.
struct BitmapWorld : BrushWorld
{
    // Installs the function that turns a journalled message into text, which the tests later read
    // back with Lines. Each static_cast is sound because the message number was compared just
    // before it. A path notice thus reads "send 8 7211 on" in the journal, and a full terrain
    // rebuild "send 8 7041 0 0 0 heights,flair,physics all".
    BitmapWorld()
    {
        world.describe = [](const BaseMessage& message) -> std::string
        {
            if (message.msgID == LevelSetTerrainEditingMsg::kID)
                return static_cast<const LevelSetTerrainEditingMsg&>(message).terrainToolActive ? "on"
                                                                                                : "off";
            if (message.msgID == QMExportSelectionColladaMsg::kID)
                return static_cast<const QMExportSelectionColladaMsg&>(message).fileName;
            if (message.msgID == LevelTerrainDirty::kID)
            {
                const auto& dirty = static_cast<const LevelTerrainDirty&>(message);
                return BrushMessageText(message) + (dirty.allChunks ? " all" : "");
            }
            return {};
        };
    }

    // Every height of every chunk from its place in the whole grid: global vertex row and column.
    template <typename Height> void SetHeights(uint32_t across, Height height)
    {
        // Neighbouring chunks share their border vertices, so the offset of a chunk is its row or
        // column times one less than its vertex count. With 65 vertices, column 0 of the second
        // chunk is global column 64, the same as column 64 of the first, and both get one height.
        // The offset uses the chunk's own size, so all chunks must be of equal size, and across
        // must match the grid that was loaded.
        for (uint32_t index = 0; index < terrain.GetChunkCount(); ++index)
        {
            TerrainChunk& chunk = Chunk(index);
            for (uint32_t i = 0; i < chunk.rows; ++i)
                for (uint32_t j = 0; j < chunk.samplesPerRow; ++j)
                    chunk.heights[size_t{i} * chunk.samplesPerRow + j] =
                        height((index / across) * (chunk.rows - 1) + i,
                               (index % across) * (chunk.samplesPerRow - 1) + j);
        }
    }
    // The file name is appended to Wide() with no separator between them, while the readers use
    // folder.path / file. Both must reach the same file, so Wide() has to end in a separator.
    std::u16string Name(const std::string& file) const { return folder.Wide() + UTF8ToWString(file); }
    // A bitmap that can't be decoded is reported here with its size and the decoder's reason, but
    // the test goes on and gets null. Callers therefore assert on the result before they touch a
    // texel.
    NiPixelDataPtr Decoded(const std::string& file) const
    {
        const std::vector<uint8_t> bytes = ReadAll(folder.path / file);
        const char* why = nullptr;
        NiPixelDataPtr image = NiImageDecoder::Decode(bytes.data(), bytes.size(), why);
        EXPECT_NE(image, nullptr) << file << " of " << bytes.size()
                                  << " bytes: " << (why != nullptr ? why : "");
        return image;
    }
    // A 24-bit bitmap of w × h pixels, each the given blue, green and red of its place.
    template <typename Pixel> void WriteImage(const std::string& file, uint32_t w, uint32_t h, Pixel pixel)
    {
        // The rows are packed from y = 0 on without padding, three bytes to a pixel, so 9 × 5
        // pixels give 135 bytes. A failed write ends this helper but not the test that called it,
        // because ASSERT_TRUE just returns from the enclosing function.
        std::vector<uint8_t> rows;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
            {
                const std::array<uint8_t, 3> bgr = pixel(x, y);
                rows.insert(rows.end(), bgr.begin(), bgr.end());
            }
        ASSERT_TRUE(WriteBitmapFile(Name(file), 24, static_cast<int32_t>(w), static_cast<int32_t>(h),
                                    rows.data(), nullptr));
    }

    ScratchFolder folder;
};

// The flags of ImportTerrain stand in the order heights, colour, blend, shadow.
constexpr std::array<bool, 4> kHeightsOnly = {true, false, false, false};

TEST(TerrainBitmapExport, TenByTenChunksOf65GiveA641SquareHeightImageAndFourBitmapsThatDecode)
{
    BitmapWorld w;
    // The sizes expected below follow from this grid. Ten chunks of 65 vertices share their
    // borders, so the height image is 10 × 64 + 1 = 641 wide. Colour texels are not shared and
    // give 10 × 2 = 20. Blend gives 10 × 4 = 40, and so does shadow, which is stored in the blend
    // map's fourth byte.
    w.Load(10, 10, FixtureChunk{65, 1.0f, 2, 4});
    w.SetHeights(10, [](uint32_t row, uint32_t column) { return static_cast<float>(row + column); });
    w.tool.ExportTerrain(w.Name("land.terrain"), false, 0);
    const struct
    {
        const char* file;
        unsigned size;
    } files[] = {{"land.bmp", 641}, {"land_color.bmp", 20}, {"land_blend.bmp", 40}, {"land_shadow.bmp", 40}};
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.file);
        const NiPixelDataPtr image = w.Decoded(f.file);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), f.size);
        EXPECT_EQ(image->GetHeight(), f.size);
    }
    EXPECT_FALSE(ReadAll(w.folder.path / "land.obj").empty()) << "the level writes its mesh";
    // The extension of the name passed in is dropped and the stem kept: land.terrain leads to
    // land.bmp, land_color.bmp, land.obj and the land.dae named in this message.
    EXPECT_THAT(w.Lines("send 8 7137"),
                ::testing::ElementsAre("send 8 7137 " + WStringToUTF8(w.Name("land.dae"))));
    EXPECT_TRUE(w.world.render.Posted<RenderToTextureMsg>().empty());
    EXPECT_TRUE(w.Lines("send 15 10048").empty()) << "no minimap unless asked";
}

namespace
{
// The position in this list is the file index used by ReadExport, by the whole versions it is
// compared with and by the failure texts, so all of them must keep the same order.
const char* const kExportFiles[] = {"set.bmp", "set_color.bmp", "set_blend.bmp", "set_shadow.bmp", "set.obj"};

// The export's five files as a reader finds them once it has finished an interrupted commit.
std::vector<std::vector<uint8_t>> ReadExport(const BitmapWorld& w)
{
    std::vector<std::vector<uint8_t>> files;
    for (const char* name : kExportFiles)
    {
        // The commit is finished before the file is read, because a kill can leave a new version
        // waiting beside its target. Reading first would judge a state that a real reader of the
        // export doesn't see.
        SafeFileWriter::FinishInterruptedCommit(w.Name(name));
        files.push_back(ReadAll(w.folder.path / name));
    }
    return files;
}

// Gives each file a short text of its own, such as "original set.bmp", which no export produces. A
// file that an export did not reach can then be told from one that it replaced.
void WriteOriginals(const BitmapWorld& w)
{
    for (const char* name : kExportFiles)
        std::ofstream(w.folder.path / name, std::ios::binary | std::ios::trunc) << "original " << name;
}

// An export of the terrain at one of two heights.
bool ExportVersion(BitmapWorld& w, int version)
{
    // Version 0 rises by 1 a row and version 1 by 3 a column, so their height images differ. The
    // colour and blend maps are left alone. The 2 is the number of chunks across, so the world
    // must have been loaded as a grid two chunks wide.
    w.SetHeights(2, [version](uint32_t row, uint32_t column)
                 { return static_cast<float>(version == 0 ? row : column * 3); });
    return w.tool.ExportTerrain(w.Name("set.terrain"), false, 0);
}
} // namespace

// Each file of an export is replaced whole or not at all: killed while exporting, a reader finds every file
// as one version of itself; on a full disk the export answers false, each file is whole and nothing is left
// beside them.
TEST(TerrainBitmapExport, EachFileIsOneWholeVersionAfterAKillAndOnAFullDisk)
{
    BitmapWorld w;
    w.Load(2, 2, FixtureChunk{17, 1.0f, 8, 8});
    // Indexed by version, then by file: 0 and 1 are the two exports and 2 the original texts. The
    // exports made here, undisturbed, are the reference for what is found after the kills.
    std::vector<std::vector<std::vector<uint8_t>>> wholes;
    for (const int version : {0, 1})
    {
        ASSERT_TRUE(ExportVersion(w, version));
        wholes.push_back(ReadExport(w));
    }
    // If both versions gave the same bytes, a mixture of them could not be noticed and the rest of
    // the test would prove nothing.
    ASSERT_NE(wholes[0], wholes[1]);
    WriteOriginals(w);
    wholes.push_back(ReadExport(w));
    // Which file it is and whether it is whole, else empty.
    const auto mixed = [&wholes](const std::vector<std::vector<uint8_t>>& found) -> std::string
    {
        for (size_t file = 0; file < found.size(); ++file)
            if (std::none_of(wholes.begin(), wholes.end(),
                             [&](const auto& whole) { return whole[file] == found[file]; }))
                return std::string(kExportFiles[file]) + " is no whole version of itself";
        return {};
    };
    KynKillHarness harness;
    harness.kills = 60;
    harness.maxDelayMicroseconds = 30000;
    // The first callback exports the version it is given and the second inspects the folder.
    // ReadExport completes a pending commit as part of that inspection, so a kill between two
    // renames counts as whole once it has been finished.
    EXPECT_EQ(harness.Run([&w](int version) { return ExportVersion(w, version); },
                          [&]() { return mixed(ReadExport(w)); }),
              "");

    // What the kills left aside, the full disk starts from the original files alone.
    for (const auto& entry : std::filesystem::directory_iterator(w.folder.path))
        std::filesystem::remove_all(entry.path());
    WriteOriginals(w);
    // The two limits make the export fail at different depths. At three bytes a texel, the 16 × 16
    // colour map needs 768 bytes before any header: more than 600, but well within 5000. Files
    // that were not replaced still hold their original text, which mixed accepts as the third
    // version.
    for (const rlim_t limit : {rlim_t{600}, rlim_t{5000}})
    {
        SCOPED_TRACE(limit);
        EXPECT_FALSE(KynKillHarness::SaveOnFullDisk([&w](int version) { return ExportVersion(w, version); },
                                                    1, limit));
        EXPECT_EQ(mixed(ReadExport(w)), "");
        EXPECT_EQ(KynKillHarness::Leftovers(w.folder.path.string()), "");
    }
}

namespace
{
// The process logger's lines with their levels, from the first case that asks.
std::vector<std::pair<int32_t, std::u16string>>& LoggedLines()
{
    // Both statics are set up on the first call, so the reporter is added once however many tests
    // ask, and the list keeps growing across tests in the same process. A test must take the size
    // before the action it watches and look just at the lines after that mark. That first call
    // also has to come before the action, or its lines are not captured.
    static std::vector<std::pair<int32_t, std::u16string>> lines;
    static const bool added = []
    {
        struct Capture : KynLogger::Reporter
        {
            Capture() : Reporter(0) {}
            bool Log(const char16_t* text, int32_t level) override
            {
                lines.emplace_back(level, text);
                return true;
            }
        };
        GetKynLogger().AddReporter(std::make_unique<Capture>());
        return true;
    }();
    (void)added;
    return lines;
}
} // namespace

// A file that cannot be replaced (a folder stands there) keeps what it was and is logged once; every other
// file is still exported, and the COLLADA export and the minimap still follow. No box is shown.
TEST(TerrainBitmapExport, AFileThatCannotBeWrittenIsLoggedAndTheRestIsStillExported)
{
    BitmapWorld w;
    w.Load(2, 2, FixtureChunk{17, 1.0f, 8, 8});
    ASSERT_TRUE(ExportVersion(w, 0));
    const std::vector<std::vector<uint8_t>> exported = ReadExport(w);
    // The originals replace the first export so that a file equal to its exported bytes afterwards
    // must have been written by the second one. The heights are unchanged in between, which makes
    // the two exports comparable byte for byte.
    WriteOriginals(w);
    std::filesystem::remove(w.folder.path / "set_blend.bmp");
    // The folder is given a child because an empty one could be removed or replaced more easily. A
    // rename of a file onto a folder that holds something fails, and the child's survival shows
    // that the obstacle was left alone.
    std::filesystem::create_directories(w.folder.path / "set_blend.bmp" / "inside");
    // Taken before the export, so that lines from the setup or from earlier tests don't count. It
    // also installs the capture when this test runs by itself.
    const size_t mark = LoggedLines().size();
    EXPECT_FALSE(w.tool.ExportTerrain(w.Name("set.terrain"), true, 32));
    for (size_t file = 0; file < std::size(kExportFiles); ++file)
    {
        SCOPED_TRACE(kExportFiles[file]);
        if (std::string(kExportFiles[file]) == "set_blend.bmp")
            EXPECT_TRUE(std::filesystem::is_directory(w.folder.path / "set_blend.bmp" / "inside"));
        else
            EXPECT_EQ(ReadAll(w.folder.path / kExportFiles[file]), exported[file]);
    }
    EXPECT_EQ(KynKillHarness::Leftovers(w.folder.path.string()), "");
    std::vector<std::pair<int32_t, std::u16string>> logged(
        LoggedLines().begin() + static_cast<ptrdiff_t>(mark), LoggedLines().end());
    // Other parts of the program may log during the export as well, so the count of one is made
    // over the terrain export's own lines.
    std::erase_if(logged, [](const auto& line)
                  { return line.second.find(u"Terrain export") == std::u16string::npos; });
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, 2);
    EXPECT_NE(logged[0].second.find(w.Name("set_blend.bmp")), std::u16string::npos);
    EXPECT_TRUE(w.world.level.Posted<QMDisplayErrorsMsg>().empty());
    // One of the two messages comes from ExportVersion at the start of the test, the other from
    // the export that could not write its blend bitmap.
    EXPECT_EQ(w.Lines("send 8 7137").size(), 2u) << "the COLLADA export follows this one too";
    EXPECT_FALSE(w.Lines("send 15 10048").empty()) << "the minimap follows";
}

TEST(TerrainBitmapExport, ColumnsAreMirroredAndEachMapKeepsItsBytes)
{
    BitmapWorld w;
    w.Load(1, 1, FixtureChunk{5, 1.0f, 2, 2});
    // Heights grow along z; one colour texel and one blend texel stand out.
    w.SetHeights(1, [](uint32_t, uint32_t column) { return static_cast<float>(column); });
    const uint8_t colour[4] = {10, 20, 30, 255};
    const uint8_t blend[4] = {1, 2, 3, 200};
    // Both go into the first texel of a map two texels wide, so mirroring moves them to column 1
    // of the bitmap. The blend texel's fourth byte, 200, turns up as grey in the shadow bitmap
    // instead.
    std::copy_n(colour, 4, w.Chunk(0).colourMap.data());
    std::copy_n(blend, 4, w.Chunk(0).blendMap.data());
    w.tool.ExportTerrain(w.Name("m.bmp"), false, 0);

    const NiPixelDataPtr heights = w.Decoded("m.bmp");
    ASSERT_NE(heights, nullptr);
    // Column 0 holds the largest z: white; the last column the smallest: black.
    EXPECT_EQ(heights->GetTexel(0, 0)[0], 255);
    EXPECT_EQ(heights->GetTexel(4, 3)[0], 0);
    // The middle column has height 2 in a range of 0 to 4, and 255 × 2 / 4 = 127.5 is cut to 127,
    // not rounded up to 128.
    EXPECT_EQ(heights->GetTexel(2, 1)[0], 127);
    // The decoder gives red, green, blue: the texel's bytes are blue, green, red.
    const NiPixelDataPtr colours = w.Decoded("m_color.bmp");
    ASSERT_NE(colours, nullptr);
    EXPECT_THAT(std::vector<uint8_t>(colours->GetTexel(1, 0), colours->GetTexel(1, 0) + 3),
                ::testing::ElementsAre(30, 20, 10));
    EXPECT_THAT(std::vector<uint8_t>(colours->GetTexel(0, 0), colours->GetTexel(0, 0) + 3),
                ::testing::ElementsAre(128, 128, 128));
    const NiPixelDataPtr blends = w.Decoded("m_blend.bmp");
    const NiPixelDataPtr shadow = w.Decoded("m_shadow.bmp");
    ASSERT_NE(blends, nullptr);
    ASSERT_NE(shadow, nullptr);
    EXPECT_THAT(std::vector<uint8_t>(blends->GetTexel(1, 0), blends->GetTexel(1, 0) + 3),
                ::testing::ElementsAre(3, 2, 1));
    EXPECT_THAT(std::vector<uint8_t>(shadow->GetTexel(1, 0), shadow->GetTexel(1, 0) + 3),
                ::testing::ElementsAre(200, 200, 200));
}

TEST(TerrainBitmapExport, AFlatTerrainIsBlackAndComesBackAtTheOneHeightGiven)
{
    BitmapWorld w;
    w.Load(2, 2, FixtureChunk{5, 1.0f, 2, 2, 17.0f});
    w.tool.ExportTerrain(w.Name("flat"), false, 0);
    const NiPixelDataPtr heights = w.Decoded("flat.bmp");
    ASSERT_NE(heights, nullptr);
    ASSERT_EQ(heights->GetWidth(), 9u);
    // The decoded image has four bytes a pixel, so this looks at the first channel of each one.
    // With highest and lowest height equal there is no range to divide by, and black is the grey
    // that must come out.
    for (size_t i = 0; i < heights->GetSizeInBytes(); i += 4)
        ASSERT_EQ(heights->GetPixels()[i], 0) << i;
    // With equal bounds the grey of a pixel no longer matters: black maps to 42, as any other grey
    // would.
    w.tool.ImportTerrain(w.Name("flat.bmp"), 42.0f, 42.0f, kHeightsOnly);
    for (uint32_t index = 0; index < 4; ++index)
        EXPECT_EQ(w.Chunk(index).heights, std::vector<float>(25, 42.0f)) << index;
}

TEST(TerrainBitmapExport, SmallerChunksSpreadTheirRowsEndToEndWithoutReadingPastTheirLast)
{
    BitmapWorld w;
    // Chunk 1 has 5 × 5 vertices, chunk 0 the largest 9 × 9.
    w.Load(2, 1, {}, {FixtureChunk{9, 1.0f, 2, 4}, FixtureChunk{5, 2.0f, 4, 2}});
    // The spacing of 2 makes its 4 intervals as wide as the 8 intervals of chunk 0, so both chunks
    // cover 8 units. Its heights depend on the row alone, which lets a texel reveal the row it was
    // taken from.
    TerrainChunk& small = w.Chunk(1);
    for (uint32_t i = 0; i < 5; ++i)
        for (uint32_t j = 0; j < 5; ++j)
            small.heights[i * 5 + j] = static_cast<float>(i * 10);
    // At zero, chunk 0 does not widen the range, which stays 0 to 40. Row 1 of the small chunk
    // then has the grey 255 × 10 / 40 = 63, row 2 has 127 and row 4 has 255.
    w.Chunk(0).heights.assign(81, 0.0f);
    w.tool.ExportTerrain(w.Name("mixed"), false, 0);
    const NiPixelDataPtr heights = w.Decoded("mixed.bmp");
    ASSERT_NE(heights, nullptr);
    ASSERT_EQ(heights->GetWidth(), 17u);
    ASSERT_EQ(heights->GetHeight(), 9u);
    // Block rows 0-8 of chunk 1 take its rows 0, 0, 1, 1, 2, 2, 3, 3, 4: the last block row its last row.
    const int expectedRow[] = {0, 0, 1, 1, 2, 2, 3, 3, 4};
    // Column 0 is the mirrored far end along z, so it belongs to chunk 1 and not to chunk 0.
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(heights->GetTexel(0, i)[0], static_cast<uint8_t>(255 * expectedRow[i] * 10 / 40)) << i;
    // The maps of other sizes were resampled to the largest: 4 colour and 4 blend texels a chunk.
    const NiPixelDataPtr colours = w.Decoded("mixed_color.bmp");
    const NiPixelDataPtr blends = w.Decoded("mixed_blend.bmp");
    ASSERT_NE(colours, nullptr);
    ASSERT_NE(blends, nullptr);
    EXPECT_EQ(colours->GetWidth(), 8u);
    EXPECT_EQ(blends->GetWidth(), 8u);
    EXPECT_EQ(colours->GetTexel(0, 3)[0], 128);
}

TEST(TerrainBitmapExport, ASmallerChunksRowIsItsSizeTimesTheBlockRowOverTheLargestSize)
{
    BitmapWorld w;
    // Chunk 1 has 3 × 3 vertices beside the largest 9 × 9: block row i takes row trunc(3 × i / 9).
    w.Load(2, 1, {}, {FixtureChunk{9, 1.0f, 2, 4}, FixtureChunk{3, 4.0f, 2, 4}});
    TerrainChunk& small = w.Chunk(1);
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            small.heights[i * 3 + j] = static_cast<float>(i * 10);
    // The range is now 0 to 20, so rows 0, 1 and 2 of the small chunk come out as 0, 127 and 255.
    // For block row 8, 3 × 8 / 9 is 2.67 and is cut to row 2, which is its last.
    w.Chunk(0).heights.assign(81, 0.0f);
    w.tool.ExportTerrain(w.Name("three"), false, 0);
    const NiPixelDataPtr heights = w.Decoded("three.bmp");
    ASSERT_NE(heights, nullptr);
    ASSERT_EQ(heights->GetHeight(), 9u);
    const int expectedRow[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(heights->GetTexel(0, i)[0], static_cast<uint8_t>(255 * expectedRow[i] * 10 / 20)) << i;
}

TEST(TerrainBitmapImport, AnExportComesBackWithinOneGreyStep)
{
    BitmapWorld w;
    // Two by two chunks of 5 vertices: every vertex maps exactly onto its pixel.
    w.Load(2, 2, FixtureChunk{5, 1.0f, 2, 2});
    w.SetHeights(2,
                 [](uint32_t row, uint32_t column) {
                     return 3.0f * std::sin(0.7f * static_cast<float>(row)) +
                            0.9f * static_cast<float>(column) - 20.0f;
                 });
    // The bitmap stores greys without the range they stand for. The lowest and highest height are
    // therefore collected before the export and handed to the import, which could not restore the
    // scale without them.
    std::vector<std::vector<float>> before;
    float low = 1e9f, high = -1e9f;
    for (uint32_t index = 0; index < 4; ++index)
    {
        before.push_back(w.Chunk(index).heights);
        for (float h : before.back())
            low = std::min(low, h), high = std::max(high, h);
    }
    w.tool.ExportTerrain(w.Name("trip.bmp"), false, 0);
    // Clearing the heights first makes sure that what is compared below came out of the bitmap and
    // was not simply left standing.
    for (uint32_t index = 0; index < 4; ++index)
        w.Chunk(index).heights.assign(25, 0.0f);
    w.tool.ImportTerrain(w.Name("trip.bmp"), low, high, kHeightsOnly);
    for (uint32_t index = 0; index < 4; ++index)
        for (size_t v = 0; v < 25; ++v)
            EXPECT_NEAR(w.Chunk(index).heights[v], before[index][v], (high - low) / 255.0f + 1e-4f)
                << index << " " << v;
    // Outside terrain mode the paths are told around the import; the level rebuilds every chunk.
    EXPECT_THAT(w.Lines("send 8 72"), ::testing::ElementsAre("send 8 7211 on", "send 8 7211 off"));
    EXPECT_THAT(w.Lines("send 8 7041"),
                ::testing::ElementsAre("send 8 7041 0 0 0 heights,flair,physics all"));
}

TEST(TerrainBitmapImport, SinglePrecisionPlacesVertexSevenOfTheFirstChunkColumnOnItsNeighboursPixel)
{
    BitmapWorld w;
    w.Load(10, 10, FixtureChunk{65, 1.0f, 2, 2});
    // A 641-wide image, white only where the exported column of global vertex column 6 lies.
    w.WriteImage(
        "edge.bmp", 641, 641,
        [](uint32_t x, uint32_t) -> std::array<uint8_t, 3> {
            return x == 640 - 6 ? std::array<uint8_t, 3>{255, 255, 255} : std::array<uint8_t, 3>{0, 0, 0};
        });
    // White stands for the upper bound, so a vertex that reads the white column becomes 100 and
    // one that reads black becomes 0.
    w.tool.ImportTerrain(w.Name("edge.bmp"), 0.0f, 100.0f, kHeightsOnly);
    // u = 0.0109375 is just below in single precision: 640 × u truncates to 6.
    EXPECT_FLOAT_EQ(w.Height(0, 0, 7), 100.0f);
    EXPECT_FLOAT_EQ(w.Height(0, 30, 7), 100.0f);
    // Vertices 8 and 5 read image columns 632 and 635, their own places in the mirrored image, and
    // find black. The shift thus concerns vertex 7 and is not an offset of the whole row.
    EXPECT_FLOAT_EQ(w.Height(0, 0, 8), 0.0f);
    EXPECT_FLOAT_EQ(w.Height(0, 0, 5), 0.0f);
}

TEST(TerrainBitmapImport, SharedBorderVerticesGetTheSameHeight)
{
    BitmapWorld w;
    w.Load(10, 10, FixtureChunk{65, 1.0f, 2, 2});
    w.WriteImage("noise.bmp", 641, 641,
                 [](uint32_t x, uint32_t y) -> std::array<uint8_t, 3>
                 {
                     // One pixel to the side changes the grey by 138 modulo 251, one pixel down by
                     // 62. A border vertex that read the neighbouring pixel would therefore get a
                     // plainly different height. The largest sum is about 72 million and fits in
                     // 32 bits.
                     const auto g = static_cast<uint8_t>((x * 7919u + y * 104729u) % 251u);
                     return {g, g, g};
                 });
    w.tool.ImportTerrain(w.Name("noise.bmp"), -10.0f, 10.0f, kHeightsOnly);
    for (uint32_t index = 0; index < 100; ++index)
    {
        // Chunks are numbered along z first, so index + 1 is the next column and index + 10 the
        // next row. The heights are compared exactly, because even a tiny difference would open a
        // crack between two chunks.
        const uint32_t column = index % 10, row = index / 10;
        for (uint32_t k = 0; k < 65; ++k)
        {
            if (column < 9)
            {
                ASSERT_EQ(w.Height(index, k, 64), w.Height(index + 1, k, 0)) << index << " " << k;
            }
            if (row < 9)
            {
                ASSERT_EQ(w.Height(index, 64, k), w.Height(index + 10, 0, k)) << index << " " << k;
            }
        }
    }
}

TEST(TerrainBitmapImport, EachBitmapFillsItsPartAndMissingOnesAreSkipped)
{
    // All the bitmaps except the RGB one are written in each case, and the flags choose which are
    // used. A part whose flag is off must keep the fixture's value, such as height 0 or colour
    // 128, although its file is there.
    const struct
    {
        const char* what;
        std::array<bool, 4> flags;
        bool onePixel;
        bool rgbHeights;
        float height;
        std::array<uint8_t, 4> colour;
        std::array<uint8_t, 4> blend;
        const char* dirty;
    } cases[] = {
        {"a 1 × 1 grey image",
         kHeightsOnly,
         true,
         false,
         10.0f,
         {128, 128, 128, 255},
         {0, 0, 0, 255},
         "heights,flair,physics all"},
        {"RGB heights win",
         kHeightsOnly,
         false,
         true,
         197.121f,
         {128, 128, 128, 255},
         {0, 0, 0, 255},
         "heights,flair,physics all"},
        {"colour, blend and shadow",
         {false, true, true, true},
         false,
         false,
         0.0f,
         {10, 20, 30, 255},
         {1, 2, 3, 77},
         "colour,blend,physics all"},
        {"shadow alone",
         {false, false, false, true},
         false,
         false,
         0.0f,
         {128, 128, 128, 255},
         {0, 0, 0, 77},
         "blend,physics all"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BitmapWorld w;
        w.Load(2, 1, FixtureChunk{5, 1.0f, 2, 2});
        // Two chunks of 5 vertices side by side make 2 × 4 + 1 = 9 by 5 pixels, one for each
        // vertex. The 1 × 1 image must be stretched over the whole terrain.
        w.WriteImage("in.bmp", c.onePixel ? 1 : 9, c.onePixel ? 1 : 5,
                     [](uint32_t, uint32_t) {
                         return std::array<uint8_t, 3>{255, 255, 255};
                     });
        // The combined number is read in thousandths, giving 197.121. That lies far outside the
        // range of 0 to 10 passed below, which shows that the range applies to the grey image
        // alone.
        if (c.rgbHeights)
            // 197121 = 1 + 256 × 2 + 65536 × 3: red 1, green 2, blue 3.
            w.WriteImage("in_heightRGB.bmp", 9, 5,
                         [](uint32_t, uint32_t) {
                             return std::array<uint8_t, 3>{3, 2, 1};
                         });
        w.WriteImage("in_color.bmp", 4, 2,
                     [](uint32_t, uint32_t) {
                         return std::array<uint8_t, 3>{10, 20, 30};
                     });
        w.WriteImage("in_blend.bmp", 4, 2,
                     [](uint32_t, uint32_t) {
                         return std::array<uint8_t, 3>{1, 2, 3};
                     });
        w.WriteImage("in_shadow.bmp", 4, 2,
                     [](uint32_t, uint32_t) {
                         return std::array<uint8_t, 3>{77, 77, 77};
                     });
        w.tool.ImportTerrain(w.Name("in.bmp"), 0.0f, 10.0f, c.flags);
        for (uint32_t index = 0; index < 2; ++index)
        {
            for (float h : w.Chunk(index).heights)
                ASSERT_NEAR(h, c.height, 1e-3f) << index;
            for (uint32_t t = 0; t < 4; ++t)
            {
                EXPECT_THAT(std::vector<uint8_t>(w.ColourTexel(index, t / 2, t % 2),
                                                 w.ColourTexel(index, t / 2, t % 2) + 4),
                            ::testing::ElementsAreArray(c.colour));
                EXPECT_THAT(std::vector<uint8_t>(w.BlendTexel(index, t / 2, t % 2),
                                                 w.BlendTexel(index, t / 2, t % 2) + 4),
                            ::testing::ElementsAreArray(c.blend));
            }
        }
        // However many maps are filled, one message covers them together, and it names just the
        // parts that changed. The shadow is reported as blend because it is stored there.
        EXPECT_THAT(w.Lines("send 8 7041"),
                    ::testing::ElementsAre(std::string("send 8 7041 0 0 0 ") + c.dirty));
    }
}

TEST(TerrainBitmapImport, NoBitmapsChangeNothingAndTerrainModeNeedsNoPathNotice)
{
    BitmapWorld w;
    w.Load(2, 1, FixtureChunk{5, 1.0f, 2, 2, 3.0f});
    w.tool.IsActive(true);
    // Entering terrain mode may itself be journalled, so the journal is emptied afterwards and
    // holds what the import alone sends.
    w.world.journal.clear();
    w.tool.ImportTerrain(w.Name("absent.bmp"), 0.0f, 10.0f, {true, true, true, true});
    EXPECT_EQ(w.Chunk(0).heights, std::vector<float>(25, 3.0f));
    EXPECT_TRUE(w.Lines("send 8 7211").empty());
    // The rebuild message goes out even though no file was found and no height changed.
    EXPECT_EQ(w.Lines("send 8 7041").size(), 1u);
    w.tool.IsActive(false);
}

// An import straight after an export killed between its renames: the heights bitmap is the new export's
// already, the colour map still the old one with the new one beside it, the old files under their kept names
// and the commit's marks standing. The import completes that commit before it reads, so both maps come from
// the new export and nothing of the commit stays.
TEST(TerrainBitmapImport, AnExportKilledBetweenItsRenamesIsCompletedBeforeItIsRead)
{
    BitmapWorld w;
    w.Load(2, 1, FixtureChunk{5, 1.0f, 2, 2});
    // Takes blue, green and red in the order in which the bitmap stores them, and returns a pixel
    // function that gives this colour everywhere.
    const auto filled = [](uint8_t b, uint8_t g, uint8_t r)
    { return [=](uint32_t, uint32_t) { return std::array<uint8_t, 3>{b, g, r}; }; };
    // Old and new are told apart by content: the old heights are black and the new ones white, the
    // old colour is 10, 20, 30 and the new one 40, 50, 60. White gives height 10 on import.
    w.WriteImage("mix.bmp~kept~", 9, 5, filled(0, 0, 0));
    w.WriteImage("mix.bmp", 9, 5, filled(255, 255, 255));
    w.WriteImage("mix_color.bmp", 4, 2, filled(10, 20, 30));
    w.WriteImage("mix_color.bmp~", 4, 2, filled(40, 50, 60));
    // A hard link makes the current name and the kept name one and the same file. This is the
    // moment after the old colour map was secured and before the new one was renamed over it.
    std::filesystem::create_hard_link(w.folder.path / "mix_color.bmp", w.folder.path / "mix_color.bmp~kept~");
    // Both marks carry the same list, one target path to a line, so the whole commit can be found
    // from either of its files.
    const std::string members =
        WStringToUTF8(w.Name("mix.bmp")) + "\n" + WStringToUTF8(w.Name("mix_color.bmp")) + "\n";
    // The first target's mark decides the commit: with it written the new files are the committed ones.
    for (const char* mark : {"mix_color.bmp~commit", "mix.bmp~commit"})
        std::ofstream(w.folder.path / mark, std::ios::binary) << members;

    w.tool.ImportTerrain(w.Name("mix.bmp"), 0.0f, 10.0f, {true, true, false, false});
    for (uint32_t index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        for (float h : w.Chunk(index).heights)
            ASSERT_NEAR(h, 10.0f, 1e-3f);
        EXPECT_THAT(std::vector<uint8_t>(w.ColourTexel(index, 0, 0), w.ColourTexel(index, 0, 0) + 3),
                    ::testing::ElementsAre(40, 50, 60))
            << "the colour map of the new export, not the old one";
    }
    EXPECT_EQ(KynKillHarness::Leftovers(w.folder.path.string()), "");
}
} // namespace

namespace
{
// What one minimap render asked for.
struct Render
{
    int32_t kind;
    std::string fileName;
    NiPoint3 position, direction, up, right;
    NiFrustum frustum;
    std::vector<std::pair<std::string, float>> values;
    // These two are kept to compare addresses, to see whether renders share a target. They are not
    // owned, so they must not be dereferenced once the render is over.
    const NiRenderTargetGroup* target;
    const NiPixelData* pixels;
    unsigned size;
};

struct MinimapWorld : BrushWorld
{
    // Plays the render core: it checks and records each request and answers true without drawing
    // anything. The handler holds this, so the world has to stay at its address while messages can
    // arrive. Its checks are EXPECTs because an ASSERT cannot return from a function that yields a
    // bool.
    MinimapWorld()
    {
        world.render.Answer<RenderToTextureMsg>(
            [this](RenderToTextureMsg& message)
            {
                // The camera's state is copied at once, because the camera may be moved for a
                // later chunk before the test looks at the list.
                Render render{message.kind,
                              WStringToUTF8(message.fileName),
                              message.camera->GetWorldLocation(),
                              message.camera->GetWorldDirection(),
                              message.camera->GetWorldUpVector(),
                              message.camera->GetWorldRightVector(),
                              message.camera->GetViewFrustum(),
                              {},
                              message.targetGroup.data(),
                              message.pixels.data(),
                              0};
                // The cast assumes that all properties are floats. Their order is kept, and the
                // tests rely on it: the baseline comes first and the normalizing range second.
                for (const NiExtraDataPtr& value : message.propertyList)
                    render.values.emplace_back(value->GetName(),
                                               static_cast<NiFloatExtraData*>(value.data())->GetValue());
                render.size = message.targetGroup->GetWidth(0);
                // The render core reads the target back into pixels of the same size and writes those.
                EXPECT_TRUE(message.copyToPixels);
                EXPECT_NE(message.pixels, nullptr);
                EXPECT_EQ(message.pixels->GetWidth(), render.size);
                EXPECT_EQ(message.pixels->GetHeight(), render.size);
                EXPECT_TRUE(message.saveToFile);
                EXPECT_EQ(message.fileFormat, 0);
                renders.push_back(render);
                return true;
            });
    }
    std::vector<Render> renders;
};

TEST(TerrainMinimap, ThreeByTwoChunksGiveThirtyRendersFromTheLastChunkBackAlongX)
{
    MinimapWorld w;
    // Three chunks along z, two rows along x; chunks 8 units wide, heights 5 to 25.
    w.Load(3, 2, FixtureChunk{5, 2.0f});
    for (uint32_t index = 0; index < 6; ++index)
        w.Chunk(index).heights.assign(25, 5.0f + 4.0f * static_cast<float>(index));
    w.tool.GenerateMinimap(u"out/map", 256);
    ASSERT_EQ(w.renders.size(), 30u);
    // Chunk 5 lies in the last column and the last row. The walk goes back through the rows of a
    // column before it moves to the previous column: 5 and 2, then 4 and 1, then 3 and 0.
    const uint32_t visited[] = {5, 2, 4, 1, 3, 0};
    for (size_t n = 0; n < 6; ++n)
    {
        const TerrainChunk& chunk = w.Chunk(visited[n]);
        for (int32_t layer = 0; layer < 5; ++layer)
        {
            const Render& r = w.renders[n * 5 + static_cast<size_t>(layer)];
            SCOPED_TRACE(r.fileName);
            char expected[64];
            // The number in the file name counts the visits from 1 and is not the chunk's index,
            // so Chunk0001 shows chunk 5 and Chunk0006 shows chunk 0.
            std::snprintf(expected, sizeof expected, "out/map_Layer%d_Chunk%04d.bmp", layer,
                          static_cast<int>(n + 1));
            EXPECT_EQ(r.fileName, expected);
            EXPECT_EQ(r.kind, 3 + layer);
            // The camera hangs over the middle of the 8-unit chunk, 200 above the highest point of
            // the whole terrain: 25 + 200 = 225. All chunks use the same height, so their pictures
            // fit together.
            EXPECT_EQ(r.position, NiPoint3(chunk.originX + 4.0f, 225.0f, chunk.originZ + 4.0f));
            EXPECT_EQ(r.direction, NiPoint3(0.0f, -1.0f, 0.0f));
            EXPECT_EQ(r.up, NiPoint3(0.0f, 0.0f, 1.0f));
            EXPECT_EQ(r.right, NiPoint3(-1.0f, 0.0f, 0.0f));
            // The view is parallel and exactly one chunk wide, 4 to either side. Its far plane is
            // 1000 plus the height range, 25 - 5 = 20, so it also reaches the lowest ground.
            EXPECT_EQ(r.frustum, NiFrustum(-4.0f, 4.0f, 4.0f, -4.0f, 1.0f, 1020.0f, true));
            EXPECT_THAT(r.values,
                        ::testing::ElementsAre(std::pair<std::string, float>{"attr_var_baseline", 5.0f},
                                               std::pair<std::string, float>{"attr_var_normalize", 20.0f}));
            EXPECT_EQ(r.size, 256u);
            // The five layers of a chunk share its render target.
            EXPECT_EQ(r.target, w.renders[n * 5].target);
            EXPECT_EQ(r.pixels, w.renders[n * 5].pixels);
        }
    }
    EXPECT_FALSE(w.tool.IsModified());
}

TEST(TerrainMinimap, SizesHeightsAndGrids)
{
    // The expected numbers follow from the heights: the camera is at the highest plus 200, the far
    // plane at the range plus 1000, and the baseline is the lowest. For -50 to -10 this gives 190,
    // 1040 and -50, so negative heights are not raised to zero. Sizes below 4 become 64, while 4
    // itself is kept.
    const struct
    {
        const char* what;
        uint32_t across, down;
        std::vector<float> heights;
        int32_t size;
        // 0: no render target of that size, so nothing is rendered and a line is logged.
        unsigned expectedSize;
        float cameraHeight;
        float far;
        float baseline;
    } cases[] = {
        {"size 3 renders 64", 1, 1, {1.0f, 2.0f}, 3, 64, 202.0f, 1001.0f, 1.0f},
        {"size 0 renders 64", 1, 1, {1.0f, 2.0f}, 0, 64, 202.0f, 1001.0f, 1.0f},
        {"a negative size renders 64", 1, 1, {1.0f, 2.0f}, -5, 64, 202.0f, 1001.0f, 1.0f},
        {"size 4 is taken", 1, 1, {1.0f, 2.0f}, 4, 4, 202.0f, 1001.0f, 1.0f},
        {"a flat terrain", 2, 1, {7.0f, 7.0f}, 16, 16, 207.0f, 1000.0f, 7.0f},
        {"an all-negative terrain", 1, 2, {-50.0f, -10.0f}, 16, 16, 190.0f, 1040.0f, -50.0f},
        {"size 100000 is past the largest texture", 2, 1, {1.0f, 2.0f}, 100000, 0, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MinimapWorld w;
        w.Load(c.across, c.down);
        for (uint32_t index = 0; index < c.across * c.down; ++index)
        {
            w.Chunk(index).heights.assign(25, c.heights[0]);
            // Sample 12 is the middle of the 5 × 5 grid. One differing vertex is enough to set the
            // upper end of the range.
            w.Chunk(index).heights[12] = c.heights[1];
        }
        const size_t mark = LoggedLines().size();
        w.tool.GenerateMinimap(u"m", c.size);
        const bool logged = std::any_of(
            LoggedLines().begin() + static_cast<ptrdiff_t>(mark), LoggedLines().end(),
            [](const auto& line) { return line.second.find(u"Minimap") != std::u16string::npos; });
        // This works both ways: the size that cannot be had must be logged, and the others must
        // leave no such line.
        EXPECT_EQ(logged, c.expectedSize == 0);
        ASSERT_EQ(w.renders.size(), c.expectedSize == 0 ? 0u : 5u * c.across * c.down);
        for (const Render& r : w.renders)
        {
            EXPECT_EQ(r.size, c.expectedSize);
            EXPECT_FLOAT_EQ(r.position.y, c.cameraHeight);
            EXPECT_FLOAT_EQ(r.frustum.m_fFar, c.far);
            EXPECT_FLOAT_EQ(r.values[0].second, c.baseline);
        }
    }
}

TEST(TerrainMinimap, OneChunkGivesFiveFilesNumberedOneAndNoTerrainNone)
{
    MinimapWorld w;
    // Nothing has been loaded yet, so there is no chunk to visit and no height range to work out,
    // and the call must simply end. The same tool then renders normally once a terrain is there.
    w.tool.GenerateMinimap(u"none", 64);
    EXPECT_TRUE(w.renders.empty());
    w.Load(1, 1);
    w.tool.GenerateMinimap(u"one", 64);
    std::vector<std::string> names;
    for (const Render& r : w.renders)
        names.push_back(r.fileName);
    EXPECT_THAT(names, ::testing::ElementsAre("one_Layer0_Chunk0001.bmp", "one_Layer1_Chunk0001.bmp",
                                              "one_Layer2_Chunk0001.bmp", "one_Layer3_Chunk0001.bmp",
                                              "one_Layer4_Chunk0001.bmp"));
}

TEST(TerrainMinimap, AnExportAskingForItRendersItUnderTheStem)
{
    MinimapWorld w;
    ScratchFolder folder;
    w.Load(2, 1);
    w.tool.ExportTerrain(folder.Wide() + u"zone.bmp", true, 32);
    // Two chunks with five layers each. The third argument of the export is handed on as the size
    // of these pictures.
    ASSERT_EQ(w.renders.size(), 10u);
    EXPECT_EQ(w.renders[0].fileName, WStringToUTF8(folder.Wide()) + "zone_Layer0_Chunk0001.bmp");
    EXPECT_EQ(w.renders[0].size, 32u);
}
} // namespace
