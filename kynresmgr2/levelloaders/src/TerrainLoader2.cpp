/*
 * Turns terrain file bytes into per-chunk height fields and paint data, and later turns the paint
 * into the message that carries a chunk's textures. ReadTerrainFile picks the legacy or the header
 * format by the zone version and falls back to EmptyTerrain when the data is missing or damaged.
 * All three sources run FinishPaint on the paint data, which derives the layer list, shadow map
 * and texture index map, and keep heightFields and paints in the same chunk order. BuildChunkInfo
 * comes last and moves maps out of the paint, so it can be used once for each ChunkPaint.
 */
#include "kynlevelloaders/TerrainLoader2.h"

#include "kynlevelloaders/TerrainFileFormat.h"

#include "kynlevel/FlairInstance.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/TerrainMapPixels.h"
#include "kynutil/BoundedReader.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTexturingProperty.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr size_t kTexelSize = TerrainFileFormat::kTexelSize;
// The colour that IsNeutral looks for; a map made only of this value needs no colour texture
// outside the editor.
constexpr uint8_t kNeutralColour[4] = {127, 127, 127, 255};
// No weight for layers 1 to 3, so layer 0 alone shows, which is why this fill goes with a layer
// mask of 1. The 255 ends up in the shadow map.
constexpr uint8_t kEmptyBlend[4] = {0, 0, 0, 255};

// Empty terrain and legacy fields: the same four layers everywhere.
constexpr std::array<uint32_t, TerrainLoader2::kLayers> kDefaultTextureIDs = {1, 2, 3, 4};
constexpr uint32_t kEmptyChunksASide = 10;
constexpr uint32_t kEmptyChunkSamples = 65;
constexpr float kEmptySpacing = 3.2f;
constexpr float kEmptyHeight = 200.0f;
constexpr uint32_t kEmptyColourSize = 32;
constexpr uint32_t kEmptyBlendSize = 128;
// Legacy chunks map one texel to each gap between kept samples.
constexpr uint32_t kLegacyMapSize = TerrainLoader2::kLegacyChunkSamples - 1;
constexpr size_t kLegacySceneTableSize = 1024;
// Used where the file does not state them: the size below version 11, the spacing below version
// 12.
constexpr uint32_t kLegacyDefaultSize = 1280;
constexpr float kLegacyDefaultSpacing = 1.6f;

bool Fits(uint64_t count, uint64_t unitSize, size_t remaining)
{
    return unitSize == 0 || count <= remaining / unitSize;
}

void FillTexels(std::vector<uint8_t>& texels, uint32_t side, const uint8_t (&value)[4])
{
    texels.resize(size_t{side} * side * kTexelSize);
    for (size_t offset = 0; offset < texels.size(); offset += kTexelSize)
    {
        std::memcpy(&texels[offset], value, kTexelSize);
    }
}

// An empty map counts as neutral, as there is no texel that differs.
bool IsNeutral(const std::vector<uint8_t>& texels)
{
    for (size_t offset = 0; offset + kTexelSize <= texels.size(); offset += kTexelSize)
    {
        if (std::memcmp(&texels[offset], kNeutralColour, kTexelSize) != 0)
        {
            return false;
        }
    }
    return true;
}

NiPixelDataPtr PixelsOf(const std::vector<uint8_t>& texels, uint32_t side)
{
    NiPixelDataPtr pixels = new NiPixelData(side, side);
    // The smaller of the two counts is copied, so a short vector is not read past its end and a
    // long one does not run over the side x side pixels.
    CopyTerrainMapToPixels(texels.data(), std::min(texels.size() / kTexelSize, size_t{side} * side),
                           pixels->GetPixels());
    return pixels;
}

// The editor paints its maps, so they are textures it can write.
NiTexturePtr DynamicTextureOf(const std::vector<uint8_t>& texels, uint32_t side)
{
    NiDynamicTexturePtr texture = NiDynamicTexture::Create(side, side);
    if (texture == nullptr)
    {
        return nullptr;
    }
    int pitch = 0;
    uint8_t* out = texture->Lock(pitch);
    // If the lock gives no memory, the texture is still returned, without the texels having been
    // copied into it.
    if (out != nullptr)
    {
        const NiPixelDataPtr pixels = PixelsOf(texels, side);
        // Copied row by row, because the distance between rows in the locked texture is its pitch,
        // which can be larger than side * 4 bytes.
        for (uint32_t row = 0; row < side; ++row)
        {
            std::memcpy(out + size_t{row} * static_cast<size_t>(pitch),
                        pixels->GetPixels() + size_t{row} * side * 4, size_t{side} * 4);
        }
        texture->UnLock();
    }
    return NiTexturePtr(texture.data());
}

NiTexturePtr StaticTextureOf(const std::vector<uint8_t>& texels, uint32_t side)
{
    return NiTexturePtr(NiSourceTexture::Create(PixelsOf(texels, side)));
}

std::unique_ptr<LevelSetHeightFieldChunkMsg> MakeHeightField(int32_t index, uint32_t samplesPerRow,
                                                             uint32_t rows, float spacing, float originX,
                                                             float originZ)
{
    auto field = std::make_unique<LevelSetHeightFieldChunkMsg>();
    field->chunkIndex = index;
    field->samplesPerRow = samplesPerRow;
    field->rows = rows;
    field->spacing = spacing;
    field->originX = originX;
    field->originZ = originZ;
    return field;
}

std::unique_ptr<LevelInitTerrainChunksMsg> MakeInit(const KynZoneID& zoneID, uint32_t columns, uint32_t rows)
{
    auto init = std::make_unique<LevelInitTerrainChunksMsg>();
    init->zoneID = zoneID;
    init->chunkCount = columns * rows;
    init->chunksAcross = columns;
    init->chunksDown = rows;
    return init;
}

// The origin of a chunk of a grid centred on the world's origin.
float CentredOrigin(uint32_t index, uint32_t count, float chunkSize)
{
    // With 10 chunks of 204.8 units, index 0 starts at (0 - 5) * 204.8 = -1024 and index 9 at
    // 819.2, so the grid ends at 1024. For an odd count the middle chunk lies across the origin.
    return (static_cast<float>(index) - static_cast<float>(count) * 0.5f) * chunkSize;
}
} // namespace

uint8_t TerrainLoader2::LayerMask(const uint8_t* texels, size_t texelCount)
{
    return TerrainFileFormat::LayerMask(texels, texelCount);
}

void TerrainLoader2::CompactTexel(uint8_t* texel, uint8_t layerMask)
{
    TerrainFileFormat::CompactTexel(texel, layerMask);
}

// Works out how much of each layer is visible under the layers above it and returns the index of
// the largest share. For {0, 128, 0}, layer 0 gets 255 * 127 * 255 and layer 2 gets 255 * 128 *
// 255, so the result is 2.
unsigned TerrainLoader2::DominantLayer(const uint8_t* texel)
{
    // The shares of layers 3 to 0 in units of 1/255^3, so that ties are exact.
    const uint64_t b0 = texel[0], b1 = texel[1], b2 = texel[2];
    const uint64_t shares[kLayers] = {(255 - b0) * (255 - b1) * (255 - b2), (255 - b0) * (255 - b1) * b2,
                                      (255 - b0) * b1 * 255, b0 * 255 * 255};
    unsigned dominant = 0;
    for (unsigned layer = 1; layer < kLayers; ++layer)
    {
        // The >= gives a tie to the higher layer: {0, 102, 170} yields 6632550 for both layers 1
        // and 2, and 2 is returned.
        if (shares[layer] >= shares[dominant])
        {
            dominant = layer;
        }
    }
    return dominant;
}

// Derives everything that follows from the raw maps, so texture ids, layer mask, colour texels and
// blend texels must be set before the call. The blend map has to hold blendMapSize * blendMapSize
// texels, as the loop at the end indexes it without a check.
void TerrainLoader2::FinishPaint(ChunkPaint& paint, const Setup& setup)
{
    paint.editor = setup.editor;
    const size_t texels = size_t{paint.blendMapSize} * paint.blendMapSize;
    if (setup.editor)
    {
        // In the editor all four layers count as visible, painted or not. The texture list then
        // has one entry per layer and the blend weights need no compacting.
        paint.layerMask = 0x0F;
    }
    paint.layerTextures.clear();
    paint.visibleLayers = 0;
    // The texture list is packed: mask 0x0A gives two entries, layer 1 in slot 0 and layer 3 in
    // slot 1. CompactTexel moves the weights in the same way, and the two must stay in step.
    for (int layer = 0; layer < kLayers; ++layer)
    {
        if ((paint.layerMask & (1u << layer)) == 0)
        {
            continue;
        }
        ++paint.visibleLayers;
        const std::string path =
            setup.texturePath ? setup.texturePath(paint.textureIDs[layer]) : std::string();
        // An unknown texture still takes up its slot with an empty string; leaving it out would
        // shift the later layers onto the wrong weights.
        paint.layerTextures.push_back(path.empty() ? std::string() : kTextureFolder + path);
    }
    paint.neutralColour = IsNeutral(paint.colourTexels);
    paint.shadowMap.resize(texels);
    // Four texels share a byte, rounded up, so 5 texels take 2 bytes. The bytes must start at 0
    // because the loop only ORs bits in.
    paint.textureIndexMap.assign((texels + 3) / 4, 0);
    for (size_t t = 0; t < texels; ++t)
    {
        const uint8_t* texel = &paint.blendTexels[t * kTexelSize];
        paint.shadowMap[t] = texel[3];
        // The first texel of a byte takes the top two bits. Layer 2 at t = 5 goes to byte 1,
        // shifted by 6 - 2 * 1 = 4, which sets 0x20.
        paint.textureIndexMap[t / 4] |= static_cast<uint8_t>(DominantLayer(texel) << (6 - 2 * (t % 4)));
    }
}

// Builds a flat 10 x 10 grid that needs no file. A chunk measures 64 * 3.2 = 204.8 units a side,
// because 65 samples have 64 gaps between them.
TerrainLoader2::Terrain TerrainLoader2::EmptyTerrain(const Setup& setup)
{
    Terrain terrain;
    terrain.empty = true;
    terrain.init = MakeInit(setup.zoneID, kEmptyChunksASide, kEmptyChunksASide);
    const float chunkSize = static_cast<float>(kEmptyChunkSamples - 1) * kEmptySpacing;
    for (uint32_t row = 0; row < kEmptyChunksASide; ++row)
    {
        for (uint32_t column = 0; column < kEmptyChunksASide; ++column)
        {
            const auto index = static_cast<int32_t>(row * kEmptyChunksASide + column);
            // Rows advance along x and columns along z, here as in the legacy reader.
            auto field = MakeHeightField(index, kEmptyChunkSamples, kEmptyChunkSamples, kEmptySpacing,
                                         CentredOrigin(row, kEmptyChunksASide, chunkSize),
                                         CentredOrigin(column, kEmptyChunksASide, chunkSize));
            field->heights.assign(size_t{kEmptyChunkSamples} * kEmptyChunkSamples, kEmptyHeight);
            field->colourMapSize = kEmptyColourSize;
            field->sceneMap.assign(size_t{kEmptyColourSize} * kEmptyColourSize, 0);
            field->flairList = FlairInstance::MakeList({});
            terrain.heightFields.push_back(std::move(field));

            // Every chunk paints alike: the first one's maps are copied.
            if (terrain.paints.empty())
            {
                ChunkPaint paint;
                paint.textureIDs = kDefaultTextureIDs;
                paint.colourMapSize = kEmptyColourSize;
                FillTexels(paint.colourTexels, kEmptyColourSize, kNeutralColour);
                paint.blendMapSize = kEmptyBlendSize;
                FillTexels(paint.blendTexels, kEmptyBlendSize, kEmptyBlend);
                paint.layerMask = 1;
                FinishPaint(paint, setup);
                terrain.paints.push_back(std::move(paint));
            }
            else
            {
                terrain.paints.push_back(terrain.paints.front());
            }
            // Set after the copy, which would otherwise keep the index of the first chunk.
            terrain.paints.back().chunkIndex = index;
        }
    }
    return terrain;
}

// A missing or damaged file does not reach the caller as an error: it is logged and replaced by
// the empty terrain, recognisable by its empty flag. Chunks read before the damage was found are
// dropped along with the local terrain.
TerrainLoader2::Terrain TerrainLoader2::ReadTerrainFile(const uint8_t* data, size_t size, const Setup& setup,
                                                        const std::string& reason)
{
    const auto missing = [&](const std::string& why)
    {
        GetKynLogger().LogF(3, u"Couldn't open terrain '%S': %S. Please close your client and repatch.",
                            setup.fileName.c_str(), why.c_str());
        return EmptyTerrain(setup);
    };
    if (data == nullptr)
    {
        return missing(reason);
    }
    BoundedReader reader(data, size);
    Terrain terrain;
    // The zone version only chooses between the two formats; from here on the header's own version
    // decides how chunks are read.
    if (setup.zoneVersion < kFirstHeaderZoneVersion)
    {
        GetKynLogger().LogF(
            4, u"This map is using an old format. Please resave the map to be using the new map format");
        if (!ReadLegacy(reader, setup, terrain))
        {
            return missing("the file is damaged");
        }
        return terrain;
    }
    TerrainFileFormat::Header header;
    if (!TerrainFileFormat::ReadHeader(reader, header))
    {
        return missing("the file is damaged");
    }
    if (header.reserved != 0)
    {
        // A file of a layout this reader does not know: no chunks rather than a guess.
        GetKynLogger().LogF(3, u"Terrain '%S' has reserved byte %u; no chunks loaded", setup.fileName.c_str(),
                            uint32_t{header.reserved});
        terrain.init = MakeInit(setup.zoneID, 0, 0);
        return terrain;
    }
    // The order matters. The 64-bit product must match the 32-bit chunk count, which also rules
    // out a wrap in MakeInit; then that many minimal records must fit in the remaining bytes,
    // since ReadChunks reserves memory for the whole count. A grid of 4 columns and 3 rows needs a
    // count of exactly 12.
    if (uint64_t{header.columns} * header.rows != header.chunkCount ||
        !Fits(header.chunkCount, TerrainFileFormat::kMinChunkRecordSize, reader.Remaining()) ||
        !ReadChunks(reader, header.version, setup, header.chunkCount, terrain))
    {
        return missing("the file is damaged");
    }
    terrain.init = MakeInit(setup.zoneID, header.columns, header.rows);
    return terrain;
}

// Appends one height field and one paint per chunk, so equal positions in the two lists belong
// together. On failure the terrain keeps the chunks added so far, and the caller has to discard
// it.
bool TerrainLoader2::ReadChunks(BoundedReader& reader, uint16_t version, const Setup& setup, uint32_t count,
                                Terrain& terrain)
{
    terrain.heightFields.reserve(count);
    terrain.paints.reserve(count);
    for (uint32_t index = 0; index < count; ++index)
    {
        TerrainFileFormat::Chunk chunk;
        // Chunks must be stored in index order without gaps or repeats; anything else is treated
        // as damage.
        if (!TerrainFileFormat::ReadChunk(reader, version, chunk) || chunk.index != index)
        {
            return false;
        }
        auto field = MakeHeightField(static_cast<int32_t>(index), chunk.a, chunk.b, chunk.spacing,
                                     chunk.originX, chunk.originZ);
        // The buffers are moved, not copied, so the chunk must not be used for them afterwards.
        // What the height field and the paint both need, such as the colour map size, is a plain
        // value copied to each.
        field->heights = std::move(chunk.heights);
        field->colourMapSize = chunk.colourSize;
        field->sceneMap = std::move(chunk.sceneMap);
        field->flairList = std::move(chunk.flairList);
        field->lod = std::move(chunk.lod);
        ChunkPaint paint;
        paint.chunkIndex = static_cast<int32_t>(index);
        paint.textureIDs = chunk.textureIDs;
        paint.colourMapSize = chunk.colourSize;
        paint.colourTexels = std::move(chunk.colourTexels);
        paint.blendMapSize = chunk.blendSize;
        paint.blendTexels = std::move(chunk.blendTexels);
        paint.layerMask = chunk.layerMask;
        paint.compressedBlend = std::move(chunk.compressedBlend);
        FinishPaint(paint, setup);
        terrain.heightFields.push_back(std::move(field));
        terrain.paints.push_back(std::move(paint));
    }
    return true;
}

// Reads the whole map as separate blocks, one after another, with the zone version deciding which
// blocks exist and how they are stored. It then cuts the map into chunks that keep every second
// sample. The terrain is not touched until all blocks have been read, so a damaged file leaves it
// as it was.
bool TerrainLoader2::ReadLegacy(BoundedReader& reader, const Setup& setup, Terrain& terrain)
{
    const uint32_t v = setup.zoneVersion;
    uint32_t width = kLegacyDefaultSize, height = kLegacyDefaultSize;
    float spacing = kLegacyDefaultSpacing;
    if (v >= 11 && (!reader.ReadU32(width) || !reader.ReadU32(height)))
    {
        return false;
    }
    if (v >= 12 && !reader.ReadF32(spacing))
    {
        return false;
    }
    const uint64_t samples = uint64_t{width} * height;
    // The heights alone must fit in what is left.
    const size_t heightSize = v < 4 ? 2 : 4;
    // Bounding the samples here also bounds the colour, flair and scene buffers below, which are
    // sized from the same number.
    if (width < 2 || height < 2 || samples > kMaxLegacySamples ||
        !Fits(samples, heightSize, reader.Remaining()))
    {
        return false;
    }
    std::vector<float> heights(samples);
    for (float& value : heights)
    {
        // Below version 11 heights are stored in steps of 0.02, first as 16-bit integers and from
        // version 4 on as floats: a stored 10000 becomes 200. Later versions store the height
        // itself.
        if (v < 4)
        {
            uint16_t stored = 0;
            reader.ReadU16(stored);
            value = static_cast<float>(stored) * 0.02f;
        }
        else
        {
            reader.ReadF32(value);
            if (v <= 10)
                value *= 0.02f;
        }
    }
    // Colours in 0 to 1 where 0.5 is the unlit neutral; below version 3 every sample is neutral.
    std::vector<std::array<float, 4>> colours(samples, std::array<float, 4>{0.5f, 0.5f, 0.5f, 1.0f});
    if (v == 3)
    {
        for (auto& colour : colours)
        {
            uint32_t packed = 0;
            reader.ReadU32(packed);
            // Dividing by 510 puts a full byte at the neutral value, 255 / 510 = 0.5. Alpha has no
            // such midpoint and is divided by 255.
            colour = {static_cast<float>((packed >> 16) & 0xFF) / 510.0f,
                      static_cast<float>((packed >> 8) & 0xFF) / 510.0f,
                      static_cast<float>(packed & 0xFF) / 510.0f, static_cast<float>(packed >> 24) / 255.0f};
        }
    }
    else if (v >= 4 && v <= 10)
    {
        for (auto& colour : colours)
        {
            for (float& channel : colour)
                reader.ReadF32(channel);
            // Versions 4 to 7 are halved to bring them to the scale where 0.5 is neutral; versions
            // 8 to 10 are taken as stored. Alpha is left alone.
            if (v < 8)
            {
                for (int channel = 0; channel < 3; ++channel)
                    colour[channel] *= 0.5f;
            }
        }
    }
    else if (v >= 11)
    {
        for (auto& colour : colours)
        {
            uint8_t bytes[4] = {};
            reader.ReadBytes(bytes, 4);
            for (int channel = 0; channel < 4; ++channel)
                colour[channel] = static_cast<float>(bytes[channel]) / 255.0f;
        }
    }
    // Eight bytes a sample that this loader has no use for. They must be passed over so that the
    // flair and scene blocks are read from the right place.
    if (v >= 4)
    {
        reader.Skip(samples * 8);
    }
    struct Flair
    {
        uint8_t type = 0;
        float scale = 0.0f;
        float rotation[3] = {};
    };
    std::vector<Flair> flair(v >= 6 ? samples : 0);
    for (Flair& entry : flair)
    {
        reader.ReadU8(entry.type);
        // Before version 10 an entry is only its type byte, so scale 1 and no rotation are
        // assumed. From version 10 an entry takes 20 bytes: the type, 3 skipped bytes, the scale
        // and three angles.
        if (v < 10)
        {
            entry.scale = 1.0f;
            continue;
        }
        reader.Skip(3);
        reader.ReadF32(entry.scale);
        // Keeps the size of a negative scale; with its sign it would fail the test for a scale
        // above 0 below and the flair would vanish.
        entry.scale = std::fabs(entry.scale);
        for (float& angle : entry.rotation)
            reader.ReadF32(angle);
    }
    std::vector<uint8_t> scenes(v >= 20 ? samples : 0);
    if (v >= 20)
    {
        reader.Skip(kLegacySceneTableSize);
        reader.ReadBytes(scenes.data(), scenes.size());
    }
    // The single check for all the reads above whose results were dropped. It has to stand before
    // the chunks are built, or values from a short file would end up in them.
    if (!reader.Ok())
    {
        return false;
    }

    // Rounded up, so a last strip narrower than a full span still gets a chunk of its own.
    const uint32_t columns = (width + kLegacyChunkSpan - 1) / kLegacyChunkSpan;
    const uint32_t rows = (height + kLegacyChunkSpan - 1) / kLegacyChunkSpan;
    // Every second sample is kept, so the gaps double: the default 1.6 becomes 3.2.
    const float chunkSpacing = spacing * 2.0f;
    const float chunkSize = static_cast<float>(kLegacyChunkSamples - 1) * chunkSpacing;
    terrain.init = MakeInit(setup.zoneID, columns, rows);
    for (uint32_t row = 0; row < rows; ++row)
    {
        for (uint32_t column = 0; column < columns; ++column)
        {
            const auto index = static_cast<int32_t>(row * columns + column);
            const float originX = CentredOrigin(row, rows, chunkSize);
            const float originZ = CentredOrigin(column, columns, chunkSize);
            auto field = MakeHeightField(index, kLegacyChunkSamples, kLegacyChunkSamples, chunkSpacing,
                                         originX, originZ);
            field->heights.resize(size_t{kLegacyChunkSamples} * kLegacyChunkSamples);
            field->colourMapSize = kLegacyMapSize;
            field->sceneMap.assign(size_t{kLegacyMapSize} * kLegacyMapSize, 0);
            ChunkPaint paint;
            paint.chunkIndex = index;
            paint.textureIDs = kDefaultTextureIDs;
            paint.colourMapSize = kLegacyMapSize;
            paint.colourTexels.resize(size_t{kLegacyMapSize} * kLegacyMapSize * kTexelSize);
            paint.blendMapSize = kLegacyMapSize;
            FillTexels(paint.blendTexels, kLegacyMapSize, kEmptyBlend);
            paint.layerMask = 1;
            std::vector<FlairInstance> flairRecords;
            for (uint32_t i = 0; i < kLegacyChunkSamples; ++i)
            {
                // Past the edge of the map the last row is repeated, which fills a chunk that is
                // only partly covered. Columns are treated the same way.
                const uint32_t sourceRow = std::min(row * kLegacyChunkSpan + 2 * i, height - 1);
                for (uint32_t j = 0; j < kLegacyChunkSamples; ++j)
                {
                    const uint32_t sourceColumn = std::min(column * kLegacyChunkSpan + 2 * j, width - 1);
                    const size_t source = size_t{sourceRow} * width + sourceColumn;
                    const size_t sample = size_t{i} * kLegacyChunkSamples + j;
                    field->heights[sample] = heights[source];
                    // The maps are one texel smaller on each side than the samples, so the last
                    // row and column supply heights but no texels.
                    if (i < kLegacyMapSize && j < kLegacyMapSize)
                    {
                        const size_t texel = size_t{i} * kLegacyMapSize + j;
                        const auto& colour = colours[source];
                        uint8_t* out = &paint.colourTexels[texel * kTexelSize];
                        for (int channel = 0; channel < 4; ++channel)
                        {
                            // Blue, green, red, alpha.
                            const int from = channel == 3 ? 3 : 2 - channel;
                            // Truncated, so that the neutral 0.5 is 127; the small lift keeps exact
                            // byte values (192 / 255) from falling one below.
                            out[channel] =
                                static_cast<uint8_t>(std::clamp(colour[from], 0.0f, 1.0f) * 255.0f + 0.001f);
                        }
                        if (!scenes.empty())
                            field->sceneMap[texel] = scenes[source];
                    }
                    // Type 0 marks a sample without flair, and a scale of 0 also yields no record.
                    if (!flair.empty() && flair[source].type != 0 && flair[source].scale > 0.0f)
                    {
                        const Flair& entry = flair[source];
                        FlairInstance record;
                        record.flairId = entry.type;
                        record.scale = entry.scale;
                        record.x = originX + static_cast<float>(i) * chunkSpacing;
                        record.y = heights[source];
                        record.z = originZ + static_cast<float>(j) * chunkSpacing;
                        record.rotX = entry.rotation[0];
                        record.rotY = entry.rotation[1];
                        record.rotZ = entry.rotation[2];
                        flairRecords.push_back(record);
                    }
                }
            }
            field->flairList = FlairInstance::MakeList(flairRecords);
            // Has to wait until the colour texels are filled, since it judges from them whether
            // the map is neutral.
            FinishPaint(paint, setup);
            terrain.heightFields.push_back(std::move(field));
            terrain.paints.push_back(std::move(paint));
        }
    }
    return true;
}

// Builds the message for one chunk and uses up its paint: the shadow and index maps, and in the
// editor also the raw colour and blend maps, are moved into it. A second call with the same paint
// would find them empty.
std::unique_ptr<LevelSetTerrainChunkInfoMsg> TerrainLoader2::BuildChunkInfo(ChunkPaint& paint,
                                                                            const TextureSource& loadTexture)
{
    auto info = std::make_unique<LevelSetTerrainChunkInfoMsg>();
    info->chunkIndex = paint.chunkIndex;
    info->textureIDs = paint.textureIDs;
    NiTexturingPropertyPtr texturing = new NiTexturingProperty;
    // The slot is the position in the packed list, not the layer number. A texture that is not
    // found, or an empty loader, leaves its slot unset without moving the others.
    for (size_t slot = 0; slot < paint.layerTextures.size(); ++slot)
    {
        NiTexturePtr texture = paint.layerTextures[slot].empty() || !loadTexture
                                   ? nullptr
                                   : loadTexture(paint.layerTextures[slot]);
        if (texture != nullptr)
        {
            texturing->SetShaderMap(static_cast<unsigned>(slot),
                                    std::make_unique<NiTexturingProperty::Map>(texture.data()));
        }
    }

    NiTexturePtr blend;
    if (paint.blendMapSize != 0)
    {
        if (paint.editor)
        {
            blend = DynamicTextureOf(paint.blendTexels, paint.blendMapSize);
        }
        else
        {
            // A compressed blend map is preferred and used as stored, without compacting. If no
            // texture can be made from it, the raw texels take its place.
            if (!paint.compressedBlend.empty())
            {
                blend = NiSourceTexture::CreateFromMemory(paint.compressedBlend.data(),
                                                          paint.compressedBlend.size(), "terrain blend map");
            }
            if (blend == nullptr)
            {
                // Compacted in a copy, so the paint keeps its weights in the four-layer order that
                // its mask describes. With all four layers visible there is no gap to close.
                std::vector<uint8_t> compacted = paint.blendTexels;
                if (paint.visibleLayers < kLayers)
                {
                    for (size_t offset = 0; offset + kTexelSize <= compacted.size(); offset += kTexelSize)
                    {
                        CompactTexel(&compacted[offset], paint.layerMask);
                    }
                }
                blend = StaticTextureOf(compacted, paint.blendMapSize);
            }
        }
    }
    if (blend != nullptr)
    {
        texturing->SetShaderMap(kBlendSlot, std::make_unique<NiTexturingProperty::Map>(blend.data()));
    }

    NiTexturePtr colour;
    // A neutral colour map is left out, which also selects a technique without one. The editor
    // gets a texture even for a neutral map.
    if (paint.colourMapSize != 0 && (paint.editor || !paint.neutralColour))
    {
        colour = paint.editor ? DynamicTextureOf(paint.colourTexels, paint.colourMapSize)
                              : StaticTextureOf(paint.colourTexels, paint.colourMapSize);
    }
    if (colour != nullptr)
    {
        texturing->SetShaderMap(kColourSlot, std::make_unique<NiTexturingProperty::Map>(colour.data()));
    }
    // The technique follows from the number of layers and from whether a colour texture was really
    // made. Three layers with colour give kFirstTechnique + 2 + kColourTechniqueStep; no visible
    // layer is treated like one.
    info->shaderID = kFirstTechnique + std::max(paint.visibleLayers - 1, 0) +
                     (colour != nullptr ? kColourTechniqueStep : 0);
    info->texturingProperty = texturing;
    info->colourMapSize = paint.colourMapSize;
    info->blendMapSize = paint.blendMapSize;
    // Must follow the creation of the textures above, which still read these texels. Outside the
    // editor the raw maps stay in the paint, and the message carries only their sizes.
    if (paint.editor)
    {
        info->colourMap = std::move(paint.colourTexels);
        info->blendMap = std::move(paint.blendTexels);
    }
    info->shadowMap = std::move(paint.shadowMap);
    info->textureIndexMap = std::move(paint.textureIndexMap);
    return info;
}
