#pragma once

#include "kynlevel/FlairInstance.h"
#include "kynlevel/TerrainLodTables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class BoundedReader;
class CheckedWriter;

// The terrain file (".raw") of the zones that have a header: the header, the chunk record of every version
// the game reads and the helpers on its maps. The reader (TerrainLoader2) and the editor's saver both go
// through here, so the two cannot drift apart. All numbers are little-endian, with no padding.
namespace TerrainFileFormat
{
// The version written; older ones are read by their gates.
constexpr uint16_t kVersion = 32;
constexpr size_t kHeaderSize = 2 + 1 + 4 * 3;
constexpr size_t kTexelSize = 4;
constexpr int kLayers = 4;
constexpr int kLodLevels = TerrainLodTables::kLevels;
// Samples of one chunk (A x B) at most, and at least two a side.
constexpr size_t kMaxChunkSamples = 65535;
constexpr uint32_t kMinChunkSide = 2;
// The fewest bytes a chunk record takes, to bound the chunk count before reserving.
constexpr size_t kMinChunkRecordSize = 4 * 3 + 4 * 2 + 4 * 4 + 4 + 2 * 2 * 4 + 4 + 4 + 4;

struct Header
{
    uint16_t version = kVersion;
    // Not 0: a layout this reader does not know, read as no chunks.
    uint8_t reserved = 0;
    uint32_t chunkCount = 0;
    // Chunks along z and along x.
    uint32_t columns = 0;
    uint32_t rows = 0;
};

// One chunk record as read, in the newest layout whatever the file's version.
struct Chunk
{
    uint32_t index = 0;
    // Samples along z (a row) and rows along x; sample (r, c) at r x a + c.
    uint32_t a = 0;
    uint32_t b = 0;
    float originX = 0.0f;
    float originZ = 0.0f;
    std::array<uint32_t, kLayers> textureIDs = {};
    float spacing = 0.0f;
    std::vector<float> heights;
    // Blue, green, red, alpha per texel.
    uint32_t colourSize = 0;
    std::vector<uint8_t> colourTexels;
    // Byte 0 the weight of layer 3, byte 1 of layer 2, byte 2 of layer 1, byte 3 the shadow.
    uint32_t blendSize = 0;
    std::vector<uint8_t> blendTexels;
    uint8_t layerMask = 0;
    // The stored DXT5 image of the compacted blend map; empty when the file holds none. The DXT1 colour
    // image is skipped by every reader.
    std::vector<uint8_t> compressedBlend;
    // The flair list as the chunk keeps it: a 32-bit count and that many FlairInstance records.
    std::vector<uint8_t> flairList;
    // One byte a colour texel.
    std::vector<uint8_t> sceneMap;
    // Empty vertexMasks: the chunk has no level-of-detail data.
    TerrainLodTables lod;
};

// What the writer takes of one chunk: the chunk record's own arrays, lent.
struct ChunkView
{
    uint32_t index = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    float originX = 0.0f;
    float originZ = 0.0f;
    std::array<uint32_t, kLayers> textureIDs = {};
    float spacing = 0.0f;
    std::span<const float> heights;
    uint32_t colourSize = 0;
    std::span<const uint8_t> colourTexels;
    std::span<const uint8_t> compressedColour;
    uint32_t blendSize = 0;
    std::span<const uint8_t> blendTexels;
    uint8_t layerMask = 0;
    std::span<const uint8_t> compressedBlend;
    // A 32-bit count and the records, as the chunk keeps it; empty is a list of none.
    std::span<const uint8_t> flairList;
    std::span<const uint8_t> sceneMap;
    // Null: no level-of-detail data.
    const TerrainLodTables* lod = nullptr;
};

// A read chunk as the writer takes it (its compressed colour image was not kept).
ChunkView ViewOf(const Chunk& chunk);

// Reads the header; false when the file is too short for one.
bool ReadHeader(BoundedReader& reader, Header& header);
// Reads the next chunk record by the gates of the file's version, checking every count and size against the
// bytes left before making anything; false on a damaged or cut record (chunk then partly filled).
bool ReadChunk(BoundedReader& reader, uint16_t version, Chunk& chunk);

// Writes a header of kVersion for columns x rows chunks.
bool WriteHeader(CheckedWriter& writer, uint32_t columns, uint32_t rows);
// Whether a chunk would read back: its sides and sample count within the reader's bounds and every lent array
// at least as long as its sizes say.
bool IsWritable(const ChunkView& chunk);
// Writes one chunk record of kVersion; false, writing nothing, when the chunk is not writable, or when a
// write fails.
bool WriteChunk(CheckedWriter& writer, const ChunkView& chunk);

// The layers at least one texel shows, as bits 0 to 3.
uint8_t LayerMask(const uint8_t* texels, size_t texelCount);
// Moves the weights of the visible layers into bytes 2, 1 and 0 in that order (byte 3 kept).
void CompactTexel(uint8_t* texel, uint8_t layerMask);
} // namespace TerrainFileFormat
