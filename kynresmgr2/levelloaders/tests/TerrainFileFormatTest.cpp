/*
 * Checks TerrainFileFormat's writer against two independent parties: TerrainFileBuilder, which
 * lays out the same bytes on its own, and TerrainLoader2, which reads them back. MixedGrid
 * describes a small terrain in the builder's terms, ChunkOf turns each of its chunks into the
 * codec's record, and WriteTerrain writes header and chunks to a FailingFile. ChunkOf has to
 * follow the builder's version 32 defaults exactly, or the byte comparison fails although the
 * writer is right. The remaining tests cover an empty terrain, inconsistent chunks and failing
 * writes.
 */
#include "kynlevelloaders/TerrainFileFormat.h"
#include "TerrainFileBuilder.h"
#include "kynlevelloaders/TerrainLoader2.h"
#include "kynutil/BoundedReader.h"
#include "kynutil/CheckedWriter.h"
#include "kynutil/testing/FailingFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The builder's chunk as the codec's record: the same values the builder's defaults stand for.
TerrainFileFormat::Chunk ChunkOf(const TerrainFileBuilder::Chunk& source, uint32_t index)
{
    // Two source fields are not carried over: heights set by hand, as the default formula is used
    // below, and compressedColour. MixedGrid leaves both empty; a fixture that sets either needs
    // it added here.
    TerrainFileFormat::Chunk chunk;
    chunk.index = index;
    chunk.a = source.a;
    chunk.b = source.b;
    chunk.originX = source.originX;
    chunk.originZ = source.originZ;
    chunk.textureIDs = source.textureIDs;
    chunk.spacing = source.spacing;
    // Row by row with a samples to a row, the builder's order: with a = 5, row 2 column 3 is
    // element 13 and has height 23.
    for (uint32_t r = 0; r < source.b; ++r)
        for (uint32_t c = 0; c < source.a; ++c)
            chunk.heights.push_back(TerrainFileBuilder::HeightAt(r, c));
    chunk.colourSize = source.colourSize;
    chunk.colourTexels = source.colour;
    // The empty() test in the loop condition makes this run only when no texels were given. A side
    // of 4 gives 16 texels, 64 bytes; a side of 0 gives none.
    for (uint32_t t = 0; source.colour.empty() && t < source.colourSize * source.colourSize; ++t)
        chunk.colourTexels.insert(chunk.colourTexels.end(), {127, 127, 127, 255});
    chunk.blendSize = source.blendSize;
    chunk.blendTexels = source.blend;
    for (uint32_t t = 0; source.blend.empty() && t < source.blendSize * source.blendSize; ++t)
        chunk.blendTexels.insert(chunk.blendTexels.end(), {0, 0, 0, 255});
    chunk.layerMask = source.layerMask;
    chunk.compressedBlend = source.compressedBlend;
    const auto count = static_cast<uint32_t>(source.flair.size());
    // The list is kept as it lies in the file: a 4-byte count, then 36 bytes a record. Two records
    // make 76 bytes, and no flair still leaves the 4 bytes of a zero count.
    chunk.flairList.resize(4);
    std::memcpy(chunk.flairList.data(), &count, 4);
    for (const auto& record : source.flair)
        chunk.flairList.insert(chunk.flairList.end(), record.begin(), record.end());
    // The scene map shares the colour map's side, as in version 32; older versions store one row
    // and column more. The default byte i wraps past 255.
    for (uint32_t i = 0; i < source.colourSize * source.colourSize; ++i)
        chunk.sceneMap.push_back(source.sceneMap.empty() ? static_cast<uint8_t>(i) : source.sceneMap[i]);
    if (source.lod)
    {
        // Tables only for a chunk that carries them; otherwise they stay empty and the builder
        // writes a single zero count. For 5 x 5 that is 25 masks, sixteen levels of 25 vertices
        // and one triangle (0, 1, 5) at level 0, with the other levels' index counts left at 0.
        const uint32_t samples = source.a * source.b;
        chunk.lod.vertexMasks.assign(samples, 0xFFFF);
        chunk.lod.vertexCounts.fill(static_cast<uint16_t>(samples));
        chunk.lod.indexCounts[0] = 3;
        chunk.lod.indexLists[0] = {0, 1, static_cast<uint16_t>(source.a)};
    }
    return chunk;
}

// Writes a header and the chunks to a file that keeps its bytes (and fails from byte limit on).
bool WriteTerrain(FailingFile& file, uint32_t columns, uint32_t rows,
                  const std::vector<TerrainFileFormat::Chunk>& chunks)
{
    CheckedWriter writer(file.Get());
    bool ok = TerrainFileFormat::WriteHeader(writer, columns, rows);
    // WriteChunk stands before "&& ok", so it is called even after an earlier failure, and a later
    // success cannot turn ok back to true.
    for (const TerrainFileFormat::Chunk& chunk : chunks)
        ok = TerrainFileFormat::WriteChunk(writer, TerrainFileFormat::ViewOf(chunk)) && ok;
    return ok && writer.Ok();
}

// 2 x 2 chunks of 5 x 5: one with level-of-detail data, one with flair and its own scene map, one without a
// colour (and so scene) map.
TerrainFileBuilder MixedGrid()
{
    TerrainFileBuilder file = TerrainFileBuilder::Grid(2, 2);
    file.chunks[0].textureIDs = {7, 0, 9, 499};
    file.chunks[1].lod = true;
    std::array<uint8_t, 36> flair = {};
    // Bytes 1, 4, 7, 10 and so on up to 106: all different, so a record shifted by even one byte
    // is noticed.
    for (size_t i = 0; i < flair.size(); ++i)
        flair[i] = static_cast<uint8_t>(3 * i + 1);
    file.chunks[2].flair = {flair, flair};
    // Tells the second record from the first, which otherwise has the same bytes.
    file.chunks[2].flair[1][0] = 2;
    file.chunks[2].sceneMap.assign(16, 5);
    file.chunks[2].blend.assign(16 * 4, 0);
    // Texels are blue, green, red, alpha, so this is the green of texel 0. Green carries layer 2,
    // and the base layer shows in the rest, hence the mask of bits 0 and 2.
    file.chunks[2].blend[1] = 200;
    file.chunks[2].layerMask = 5;
    file.chunks[3].colourSize = 0;
    // A blend side unlike the default 4, so that a size taken from another map would change the
    // length: 3 x 3 texels are 36 bytes.
    file.chunks[3].blendSize = 3;
    return file;
}
} // namespace

TEST(TerrainFileFormat, NoChunksWriteTheFifteenByteHeaderAlone)
{
    FailingFile file;
    ASSERT_TRUE(WriteTerrain(file, 0, 0, {}));
    // Version 32 in two bytes, low byte first, one reserved byte, then three 32-bit counts:
    // chunks, columns and rows.
    const std::vector<uint8_t> expected = {32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(file.Bytes(), expected);
    EXPECT_EQ(TerrainFileFormat::kHeaderSize, expected.size());
}

// The builder writes the layout field by field on its own, so equal bytes mean the writer's field list is
// the file's; the loader then reads the written file back into the records the chunks hold.
TEST(TerrainFileFormat, WrittenChunksAreTheBuildersBytesAndReadBackAsTheyWere)
{
    const TerrainFileBuilder builder = MixedGrid();
    std::vector<TerrainFileFormat::Chunk> chunks;
    for (uint32_t index = 0; index < builder.chunks.size(); ++index)
        chunks.push_back(ChunkOf(builder.chunks[index], index));
    FailingFile file;
    ASSERT_TRUE(WriteTerrain(file, 2, 2, chunks));
    EXPECT_EQ(file.Bytes(), builder.Build());

    TerrainLoader2::Setup setup;
    setup.fileName = "written.raw";
    const std::vector<uint8_t>& bytes = file.Bytes();
    TerrainLoader2::Terrain terrain = TerrainLoader2::ReadTerrainFile(bytes.data(), bytes.size(), setup);
    // A damaged file comes back as the empty terrain of 100 height fields and not as an error, so
    // the flag and the count are checked before anything is indexed.
    ASSERT_FALSE(terrain.empty);
    ASSERT_EQ(terrain.heightFields.size(), chunks.size());
    EXPECT_EQ(terrain.init->chunksAcross, 2u);
    EXPECT_EQ(terrain.init->chunksDown, 2u);
    for (size_t index = 0; index < chunks.size(); ++index)
    {
        SCOPED_TRACE(index);
        const TerrainFileFormat::Chunk& chunk = chunks[index];
        const LevelSetHeightFieldChunkMsg& field = *terrain.heightFields[index];
        const TerrainLoader2::ChunkPaint& paint = terrain.paints[index];
        EXPECT_EQ(field.chunkIndex, static_cast<int32_t>(index));
        EXPECT_EQ(field.samplesPerRow, chunk.a);
        EXPECT_EQ(field.rows, chunk.b);
        EXPECT_EQ(field.originX, chunk.originX);
        EXPECT_EQ(field.originZ, chunk.originZ);
        EXPECT_EQ(field.spacing, chunk.spacing);
        EXPECT_EQ(field.heights, chunk.heights);
        EXPECT_EQ(field.colourMapSize, chunk.colourSize);
        EXPECT_EQ(field.sceneMap, chunk.sceneMap);
        EXPECT_EQ(field.flairList, chunk.flairList);
        EXPECT_EQ(field.lod.vertexMasks, chunk.lod.vertexMasks);
        EXPECT_EQ(field.lod.vertexCounts, chunk.lod.vertexCounts);
        EXPECT_EQ(field.lod.indexCounts, chunk.lod.indexCounts);
        EXPECT_EQ(field.lod.indexLists, chunk.lod.indexLists);
        EXPECT_EQ(paint.textureIDs, chunk.textureIDs);
        EXPECT_EQ(paint.colourTexels, chunk.colourTexels);
        EXPECT_EQ(paint.blendMapSize, chunk.blendSize);
        EXPECT_EQ(paint.blendTexels, chunk.blendTexels);
        EXPECT_EQ(paint.layerMask, chunk.layerMask);
    }
    EXPECT_EQ(FlairInstance::CountIn(terrain.heightFields[2]->flairList), 2u);
    // The id is the record's first four bytes, lowest first: 2, 4, 7, 10. The first record would
    // give 0x0A070401.
    EXPECT_EQ(FlairInstance::Read(terrain.heightFields[2]->flairList, 1).flairId, 0x0A070402u);
}

// A chunk the reader would refuse is not written at all, so the caller can give up the file.
TEST(TerrainFileFormat, AChunkWhoseArraysAreShorterThanItsSizesIsNotWritten)
{
    // The chunk with level-of-detail data is taken because the mask and index list cases need
    // tables to shorten.
    const TerrainFileFormat::Chunk whole = ChunkOf(MixedGrid().chunks[1], 0);
    std::vector<TerrainFileFormat::Chunk> cases(7, whole);
    cases[0].heights.pop_back();
    cases[1].colourTexels.pop_back();
    cases[2].blendTexels.pop_back();
    cases[3].sceneMap.pop_back();
    cases[4].lod.vertexMasks.pop_back();
    // indexCounts[0] still says 3 while the list now holds two indices.
    cases[5].lod.indexLists[0].pop_back();
    // The one case that changes a size and leaves the arrays: 1 x 5 samples are stated against 25
    // heights. The loader also counts a side of 1 as damage.
    cases[6].a = 1;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        FailingFile file;
        CheckedWriter writer(file.Get());
        EXPECT_FALSE(TerrainFileFormat::WriteChunk(writer, TerrainFileFormat::ViewOf(cases[i])));
        // The sizes have to be checked before the first byte goes out; a refusal halfway through
        // would leave part of a chunk in the file.
        EXPECT_TRUE(file.Bytes().empty());
    }
}

// Every byte the writer cannot place fails the whole write.
TEST(TerrainFileFormat, AWriteFailingAtAnyByteFailsTheFile)
{
    const TerrainFileBuilder builder = MixedGrid();
    std::vector<TerrainFileFormat::Chunk> chunks;
    for (uint32_t index = 0; index < builder.chunks.size(); ++index)
        chunks.push_back(ChunkOf(builder.chunks[index], index));
    // The builder's length serves as the writer's, which holds because the test above finds their
    // bytes equal.
    const size_t size = builder.Build().size();
    for (size_t limit = 0; limit < size; ++limit)
    {
        FailingFile file(limit);
        // ASSERT ends the loop at the first limit that wrongly succeeds, instead of repeating the
        // message for each one after it.
        ASSERT_FALSE(WriteTerrain(file, 2, 2, chunks)) << limit;
    }
}
