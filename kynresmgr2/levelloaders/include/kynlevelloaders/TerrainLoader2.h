#pragma once

#include "gamemessages/KynZoneID.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevelloaders/TerrainFileFormat.h"
#include "platform/engine/NiTexture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BoundedReader;

// Reads a zone's terrain file (".raw") into the terrain manager's messages: the chunk table (7001) and each
// chunk's height field (7002) on the loading thread, and each chunk's paint maps, whose engine textures the
// main thread makes (7003). A missing or damaged file gives the empty terrain, so a zone always has ground.
class TerrainLoader2
{
public:
    // The newest layout and the oldest zone version that has a header.
    static constexpr uint16_t kNewestVersion = TerrainFileFormat::kVersion;
    static constexpr uint32_t kFirstHeaderZoneVersion = 30;
    // Samples of one chunk (A x B) at most.
    static constexpr size_t kMaxChunkSamples = TerrainFileFormat::kMaxChunkSamples;
    static constexpr int kLayers = TerrainFileFormat::kLayers;
    static constexpr int kLodLevels = TerrainFileFormat::kLodLevels;
    // Shader maps of a chunk's texturing: the visible layers from 0 in visible order, then these two.
    static constexpr unsigned kBlendSlot = 4;
    static constexpr unsigned kColourSlot = 5;
    // Techniques of one to four visible layers from here; a colour texture adds kColourTechniqueStep.
    static constexpr int32_t kFirstTechnique = 98;
    static constexpr int32_t kColourTechniqueStep = 4;
    static constexpr const char* kTextureFolder = "textures/env/";
    // Legacy fields are cut into chunks of this many source samples a side, every second one kept.
    static constexpr uint32_t kLegacyChunkSpan = 128;
    static constexpr uint32_t kLegacyChunkSamples = 65;
    // Legacy fields of more samples than this are refused as damaged.
    static constexpr uint64_t kMaxLegacySamples = 16777216;

    // What the reader needs beyond the file.
    struct Setup
    {
        KynZoneID zoneID;
        // The zone file's version: below kFirstHeaderZoneVersion the file is one legacy height field.
        uint32_t zoneVersion = 36;
        // The world editor keeps every layer and the raw texels, in textures it can paint.
        bool editor = false;
        // The "texturepath" of a "mapTextureResource" row; empty when the id has no row.
        std::function<std::string(uint32_t textureID)> texturePath;
        // For the log lines.
        std::string fileName;
    };

    // One chunk's paint maps as read, for the main thread to make textures of and send as 7003.
    struct ChunkPaint
    {
        int32_t chunkIndex = 0;
        std::array<uint32_t, kLayers> textureIDs = {};
        // The layer textures in shader-map order (paths below the resource folder; empty: no row).
        std::vector<std::string> layerTextures;
        int visibleLayers = 0;
        uint8_t layerMask = 0;
        // Blue, green, red, alpha per texel.
        uint32_t colourMapSize = 0;
        std::vector<uint8_t> colourTexels;
        bool neutralColour = true;
        // As stored: byte 0 the weight of layer 3, byte 1 of layer 2, byte 2 of layer 1, byte 3 the shadow.
        uint32_t blendMapSize = 0;
        std::vector<uint8_t> blendTexels;
        // The stored DXT5 image of the compacted blend map; empty when the file holds none.
        std::vector<uint8_t> compressedBlend;
        // The blend alpha, and the dominant layer of each blend texel in 2 bits (the first texel highest).
        std::vector<uint8_t> shadowMap;
        std::vector<uint8_t> textureIndexMap;
        bool editor = false;
    };

    struct Terrain
    {
        std::unique_ptr<LevelInitTerrainChunksMsg> init;
        // In chunk index order, as many as paints.
        std::vector<std::unique_ptr<LevelSetHeightFieldChunkMsg>> heightFields;
        std::vector<ChunkPaint> paints;
        // The file could not be read (or was damaged) and this is the empty terrain.
        bool empty = false;
    };

    // Reads the file; null data is a file that could not be opened (reason says why, for the log line).
    static Terrain ReadTerrainFile(const uint8_t* data, size_t size, const Setup& setup,
                                   const std::string& reason = "file not found");
    // 10 x 10 chunks of 65 x 65 samples 3.2 apart at height 200, neutral colour, layer 0 everywhere, centred
    // on the origin.
    static Terrain EmptyTerrain(const Setup& setup);

    // Main thread: the chunk's engine textures and its 7003; loadTexture answers null for a missing file.
    using TextureSource = std::function<NiTexturePtr(const std::string& path)>;
    static std::unique_ptr<LevelSetTerrainChunkInfoMsg> BuildChunkInfo(ChunkPaint& paint,
                                                                       const TextureSource& loadTexture);

    // The terrain file's own (TerrainFileFormat), for the loader's callers.
    static uint8_t LayerMask(const uint8_t* texels, size_t texelCount);
    static void CompactTexel(uint8_t* texel, uint8_t layerMask);
    // The layer whose share of the texel is largest; on a tie the higher layer.
    static unsigned DominantLayer(const uint8_t* texel);

private:
    static bool ReadChunks(BoundedReader& reader, uint16_t version, const Setup& setup, uint32_t count,
                           Terrain& terrain);
    static bool ReadLegacy(BoundedReader& reader, const Setup& setup, Terrain& terrain);
    static void FinishPaint(ChunkPaint& paint, const Setup& setup);
};
