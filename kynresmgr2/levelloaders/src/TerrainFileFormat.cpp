/*
 * Reads and writes the header and chunk records of terrain files. A reader calls ReadHeader once
 * and then ReadChunk for each chunk with the header's version; records older than version 32 are
 * converted on the way in, so callers see one channel order, one map size rule and a filled layer
 * mask. WriteChunk has a single layout, the one ReadChunk expects from version 32 on, and takes
 * its data through a ChunkView that ViewOf can make from a chunk. LayerMask and CompactTexel work
 * on the blend weights and are also used by the terrain loader.
 */
#include "kynlevelloaders/TerrainFileFormat.h"

#include "kynutil/BoundedReader.h"
#include "kynutil/CheckedWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

namespace TerrainFileFormat
{
namespace
{
constexpr size_t kFlairCountSize = 4;

// Divides rather than multiplies, because count * unitSize could pass 64 bits and wrap to a small
// number. With 10 bytes left and units of 4, 10 / 4 gives 2, so a count of 2 fits and 3 does not.
bool Fits(uint64_t count, uint64_t unitSize, size_t remaining)
{
    return unitSize == 0 || count <= remaining / unitSize;
}

// Versions before 32 store red, green, blue, alpha; the chunk keeps blue, green, red, alpha.
void SwapRedAndBlue(std::vector<uint8_t>& texels)
{
    for (size_t offset = 0; offset + kTexelSize <= texels.size(); offset += kTexelSize)
    {
        std::swap(texels[offset], texels[offset + 2]);
    }
}

bool ReadU16s(BoundedReader& reader, std::vector<uint16_t>& values)
{
    for (uint16_t& value : values)
    {
        reader.ReadU16(value);
    }
    return reader.Ok();
}

bool WriteU16s(CheckedWriter& writer, std::span<const uint16_t> values)
{
    for (uint16_t value : values)
    {
        writer.WriteU16(value);
    }
    return writer.Ok();
}

// The bytes of a side x side map; a side whose bytes pass 64 bits gives the largest count, which no file
// holds.
uint64_t MapBytes(uint32_t side)
{
    const uint64_t texels = uint64_t{side} * side;
    return texels > std::numeric_limits<uint64_t>::max() / kTexelSize ? std::numeric_limits<uint64_t>::max()
                                                                      : texels * kTexelSize;
}

// The records of a lent flair list, limited to the bytes it holds.
std::span<const uint8_t> FlairRecords(std::span<const uint8_t> list, uint32_t& count)
{
    count = 0;
    if (list.size() < kFlairCountSize)
    {
        return {};
    }
    // The stored count is only a claim. A list with room for 2 records whose count says 5 is cut
    // to 2, so the count written to the file matches the bytes that follow it. A list too short
    // for its count gives 0 records.
    std::memcpy(&count, list.data(), kFlairCountSize);
    const size_t fit = (list.size() - kFlairCountSize) / FlairInstance::kSize;
    if (count > fit)
    {
        count = static_cast<uint32_t>(fit);
    }
    return list.subspan(kFlairCountSize, size_t{count} * FlairInstance::kSize);
}
} // namespace

// The view's lod points into the chunk, so the chunk must outlive the view and stay unchanged
// while it is used. ReadChunk skips compressed colour bytes instead of keeping them, so there are
// none to hand over here.
ChunkView ViewOf(const Chunk& chunk)
{
    ChunkView view;
    view.index = chunk.index;
    view.a = chunk.a;
    view.b = chunk.b;
    view.originX = chunk.originX;
    view.originZ = chunk.originZ;
    view.textureIDs = chunk.textureIDs;
    view.spacing = chunk.spacing;
    view.heights = chunk.heights;
    view.colourSize = chunk.colourSize;
    view.colourTexels = chunk.colourTexels;
    view.blendSize = chunk.blendSize;
    view.blendTexels = chunk.blendTexels;
    view.layerMask = chunk.layerMask;
    view.compressedBlend = chunk.compressedBlend;
    view.flairList = chunk.flairList;
    view.sceneMap = chunk.sceneMap;
    // Empty vertex masks mean that the record had no level-of-detail tables; WriteChunk turns the
    // null pointer into a stored count of 0.
    view.lod = chunk.lod.vertexMasks.empty() ? nullptr : &chunk.lod;
    return view;
}

// A non-zero reserved byte ends the read with success, and the three counts keep the values they
// had. Callers must test reserved before they use the counts.
bool ReadHeader(BoundedReader& reader, Header& header)
{
    return reader.ReadU16(header.version) && reader.ReadU8(header.reserved) &&
           (header.reserved != 0 || (reader.ReadU32(header.chunkCount) && reader.ReadU32(header.columns) &&
                                     reader.ReadU32(header.rows)));
}

// Fields are read strictly in file order, and a false return can leave the chunk partly filled, so
// the caller has to discard it. The sizes of the heights, colour map and blend map are held
// against the bytes left before memory is taken for them, which keeps a damaged size from causing
// a huge allocation.
bool ReadChunk(BoundedReader& reader, uint16_t version, Chunk& chunk)
{
    bool ok = reader.ReadU32(chunk.index) && reader.ReadU32(chunk.a) && reader.ReadU32(chunk.b) &&
              reader.ReadF32(chunk.originX) && reader.ReadF32(chunk.originZ) &&
              (version >= 32 || reader.Skip(4));
    for (uint32_t& textureID : chunk.textureIDs)
    {
        ok = ok && reader.ReadU32(textureID);
    }
    // Multiplied in 64 bits, since the product of two 32-bit sides could wrap and slip under the
    // sample limit.
    const uint64_t samples = uint64_t{chunk.a} * chunk.b;
    ok = ok && reader.ReadF32(chunk.spacing) && chunk.a >= kMinChunkSide && chunk.b >= kMinChunkSide &&
         samples <= kMaxChunkSamples && Fits(samples, 4, reader.Remaining());
    if (!ok)
    {
        return false;
    }
    chunk.heights.resize(samples);
    for (float& height : chunk.heights)
    {
        reader.ReadF32(height);
    }

    // Colour map: its own size from version 32 on, before that one texel a sample less its last row and
    // column.
    if (version >= 32)
    {
        uint32_t compressedColour = 0;
        ok = reader.ReadU32(chunk.colourSize) && Fits(MapBytes(chunk.colourSize), 1, reader.Remaining());
        if (ok)
        {
            chunk.colourTexels.resize(MapBytes(chunk.colourSize));
            ok = reader.ReadBytes(chunk.colourTexels.data(), chunk.colourTexels.size()) &&
                 reader.ReadU32(compressedColour) && reader.Skip(compressedColour);
        }
    }
    else
    {
        if (!Fits(MapBytes(chunk.a), 1, reader.Remaining()))
        {
            return false;
        }
        std::vector<uint8_t> stored(MapBytes(chunk.a));
        ok = reader.ReadBytes(stored.data(), stored.size());
        chunk.colourSize = chunk.a - 1;
        chunk.colourTexels.resize(MapBytes(chunk.colourSize));
        const size_t rowBytes = size_t{chunk.colourSize} * kTexelSize;
        // Rows are copied one by one because the stored rows are one texel longer than the kept
        // ones. With a = 65 the map becomes 64 x 64, and row 2 starts at stored texel 130 but at
        // kept texel 128.
        for (uint32_t row = 0; ok && row < chunk.colourSize; ++row)
        {
            std::memcpy(&chunk.colourTexels[row * rowBytes], &stored[size_t{row} * chunk.a * kTexelSize],
                        rowBytes);
        }
        SwapRedAndBlue(chunk.colourTexels);
    }

    ok = ok && reader.ReadU32(chunk.blendSize) && Fits(MapBytes(chunk.blendSize), 1, reader.Remaining());
    if (ok)
    {
        chunk.blendTexels.resize(MapBytes(chunk.blendSize));
        ok = reader.ReadBytes(chunk.blendTexels.data(), chunk.blendTexels.size());
    }
    if (ok && version >= 32)
    {
        uint32_t compressedBlend = 0;
        ok = reader.ReadU8(chunk.layerMask) && reader.ReadU32(compressedBlend) &&
             compressedBlend <= reader.Remaining();
        if (ok)
        {
            chunk.compressedBlend.resize(compressedBlend);
            ok = reader.ReadBytes(chunk.compressedBlend.data(), compressedBlend);
        }
    }
    else if (ok)
    {
        // The swap must come before LayerMask, which takes byte 0 as the weight of the top layer.
        SwapRedAndBlue(chunk.blendTexels);
        // Only the texels that were read: never past the map, whatever its stored side.
        const size_t texels = std::min<size_t>(size_t{chunk.blendSize} * chunk.blendSize,
                                               chunk.blendTexels.size() / kTexelSize);
        chunk.layerMask = LayerMask(chunk.blendTexels.data(), texels);
    }

    uint32_t flairCount = 0;
    ok = ok && reader.ReadU32(flairCount) && Fits(flairCount, FlairInstance::kSize, reader.Remaining());
    if (!ok)
    {
        return false;
    }
    // The list keeps its count in front of the records in one buffer, the form FlairRecords takes
    // apart again. With no flair it is just the four count bytes.
    chunk.flairList.resize(kFlairCountSize + size_t{flairCount} * FlairInstance::kSize);
    std::memcpy(chunk.flairList.data(), &flairCount, kFlairCountSize);
    ok = reader.ReadBytes(chunk.flairList.data() + kFlairCountSize, chunk.flairList.size() - kFlairCountSize);

    // Scene map: one byte a colour texel; older files stored one more row and column.
    chunk.sceneMap.assign(size_t{chunk.colourSize} * chunk.colourSize, 0);
    if (ok && version >= 32)
    {
        ok = reader.ReadBytes(chunk.sceneMap.data(), chunk.sceneMap.size());
    }
    else if (ok)
    {
        const uint32_t storedSide = chunk.colourSize + 1;
        std::vector<uint8_t> stored(size_t{storedSide} * storedSide);
        ok = Fits(stored.size(), 1, reader.Remaining()) && reader.ReadBytes(stored.data(), stored.size());
        // Only version 31 has its scene bytes copied. For older versions they are read to move the
        // reader past them, and the map stays all zero.
        for (uint32_t row = 0; ok && version == 31 && row < chunk.colourSize; ++row)
        {
            std::memcpy(&chunk.sceneMap[size_t{row} * chunk.colourSize], &stored[size_t{row} * storedSide],
                        chunk.colourSize);
        }
    }

    if (ok && version >= 32)
    {
        uint32_t lodSamples = 0;
        // The tables are optional: 0 means none, and any other count must equal the chunk's
        // samples, as there is one vertex mask for each.
        ok = reader.ReadU32(lodSamples) && (lodSamples == 0 || lodSamples == samples);
        if (ok && lodSamples != 0)
        {
            TerrainLodTables& lod = chunk.lod;
            lod.vertexMasks.resize(lodSamples);
            ok = ReadU16s(reader, lod.vertexMasks);
            for (uint16_t& vertices : lod.vertexCounts)
            {
                ok = ok && reader.ReadU16(vertices);
            }
            // Each level's index count stands directly before its list, so a list can be sized
            // only after the one before it has been read.
            for (int level = 0; ok && level < kLodLevels; ++level)
            {
                ok = reader.ReadU16(lod.indexCounts[level]) &&
                     Fits(lod.indexCounts[level], 2, reader.Remaining());
                if (ok)
                {
                    lod.indexLists[level].resize(lod.indexCounts[level]);
                    ok = ReadU16s(reader, lod.indexLists[level]);
                }
            }
        }
    }
    return ok && reader.Ok();
}

bool WriteHeader(CheckedWriter& writer, uint32_t columns, uint32_t rows)
{
    writer.WriteU16(kVersion);
    // The reserved byte has to be 0, or ReadHeader would stop before the three counts.
    writer.WriteU8(0);
    writer.WriteU32(columns * rows);
    writer.WriteU32(columns);
    return writer.WriteU32(rows);
}

// Applies the same side and sample limits as ReadChunk, and requires each buffer to hold at least
// what its size field promises. Longer buffers pass, because WriteChunk takes only the promised
// part.
bool IsWritable(const ChunkView& chunk)
{
    const uint64_t samples = uint64_t{chunk.a} * chunk.b;
    if (chunk.a < kMinChunkSide || chunk.b < kMinChunkSide || samples > kMaxChunkSamples ||
        chunk.heights.size() < samples || chunk.colourTexels.size() < MapBytes(chunk.colourSize) ||
        chunk.blendTexels.size() < MapBytes(chunk.blendSize) ||
        chunk.sceneMap.size() < uint64_t{chunk.colourSize} * chunk.colourSize)
    {
        return false;
    }
    if (chunk.lod != nullptr)
    {
        const TerrainLodTables& lod = *chunk.lod;
        if (lod.vertexMasks.size() < samples)
        {
            return false;
        }
        for (int level = 0; level < kLodLevels; ++level)
        {
            if (lod.indexLists[level].size() < lod.indexCounts[level])
            {
                return false;
            }
        }
    }
    return true;
}

bool WriteChunk(CheckedWriter& writer, const ChunkView& chunk)
{
    // Tested before the first write, so a refused chunk adds nothing to the file. The calls below
    // must keep the order in which ReadChunk reads.
    if (!IsWritable(chunk))
    {
        return false;
    }
    const size_t samples = size_t{chunk.a} * chunk.b;
    writer.WriteU32(chunk.index);
    writer.WriteU32(chunk.a);
    writer.WriteU32(chunk.b);
    writer.WriteF32(chunk.originX);
    writer.WriteF32(chunk.originZ);
    for (uint32_t textureID : chunk.textureIDs)
    {
        writer.WriteU32(textureID);
    }
    writer.WriteF32(chunk.spacing);
    // The host is little-endian, as the file is.
    static_assert(std::endian::native == std::endian::little);
    writer.WriteBytes(chunk.heights.data(), samples * sizeof(float));
    writer.WriteU32(chunk.colourSize);
    writer.WriteBytes(chunk.colourTexels.data(), MapBytes(chunk.colourSize));
    writer.WriteU32(static_cast<uint32_t>(chunk.compressedColour.size()));
    writer.WriteBytes(chunk.compressedColour.data(), chunk.compressedColour.size());
    writer.WriteU32(chunk.blendSize);
    writer.WriteBytes(chunk.blendTexels.data(), MapBytes(chunk.blendSize));
    writer.WriteU8(chunk.layerMask);
    writer.WriteU32(static_cast<uint32_t>(chunk.compressedBlend.size()));
    writer.WriteBytes(chunk.compressedBlend.data(), chunk.compressedBlend.size());
    uint32_t flairCount = 0;
    const std::span<const uint8_t> flair = FlairRecords(chunk.flairList, flairCount);
    writer.WriteU32(flairCount);
    writer.WriteBytes(flair.data(), flair.size());
    writer.WriteBytes(chunk.sceneMap.data(), size_t{chunk.colourSize} * chunk.colourSize);
    if (chunk.lod == nullptr)
    {
        return writer.WriteU32(0);
    }
    const TerrainLodTables& lod = *chunk.lod;
    writer.WriteU32(static_cast<uint32_t>(samples));
    // The first() calls need a list at least that long, which IsWritable has established for the
    // masks and for each index list.
    WriteU16s(writer, std::span<const uint16_t>(lod.vertexMasks).first(samples));
    WriteU16s(writer, lod.vertexCounts);
    for (int level = 0; level < kLodLevels; ++level)
    {
        writer.WriteU16(lod.indexCounts[level]);
        WriteU16s(writer, std::span<const uint16_t>(lod.indexLists[level]).first(lod.indexCounts[level]));
    }
    return writer.Ok();
}

// Bytes 0, 1 and 2 weigh layers 3, 2 and 1, stacked from the top down, and layer 0 shows where
// none of them covers fully. A weight of 255 hides everything below it: {0, 255, 40} sets only bit
// 2, giving 0x04, although byte 2 is not zero. {0, 0, 0} sets only bit 0.
uint8_t LayerMask(const uint8_t* texels, size_t texelCount)
{
    uint8_t mask = 0;
    // Stops early once all four bits are set, as further texels cannot change the result.
    for (size_t t = 0; t < texelCount && mask != 0x0F; ++t)
    {
        const uint8_t* texel = texels + t * kTexelSize;
        if (texel[0] != 0)
            mask |= 1u << 3;
        if (texel[0] < 255 && texel[1] != 0)
            mask |= 1u << 2;
        if (texel[0] < 255 && texel[1] < 255 && texel[2] != 0)
            mask |= 1u << 1;
        if (texel[0] < 255 && texel[1] < 255 && texel[2] < 255)
            mask |= 1u;
    }
    return mask;
}

// Closes the gaps left by layers missing from the mask, so that the weights match a packed texture
// list. With mask 0x0A (layers 1 and 3), {100, 0, 255} first becomes {0, 100, 0} as layer 0 drops
// out, then {0, 0, 100} as layer 2 does: layer 1 is now the base and layer 3 the first layer above
// it. Apply it once per texel, since a second pass would shift the weights again. Byte 3 is
// untouched.
void CompactTexel(uint8_t* texel, uint8_t layerMask)
{
    int visible = 0;
    // Layer 3 needs no turn: nothing lies above it to move down.
    for (int layer = 0; layer < 3; ++layer)
    {
        if ((layerMask & (1u << layer)) != 0)
        {
            ++visible;
            continue;
        }
        if (visible <= 1)
            texel[2] = texel[1];
        if (visible <= 2)
            texel[1] = texel[0];
        texel[0] = 0;
    }
}
} // namespace TerrainFileFormat
