// The whole-chunk texture operations of the terrain tool: a layer's texture, a blank blend or colour map.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelReplaceTerrainChunkTexturingMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiTexturingProperty.h"

#include <array>
#include <memory>
#include <utility>

namespace
{
// Slots below this one are the chunk's four layer textures; this slot and kColourSlot stand for
// whole maps, so comparing with it separates the two kinds.
constexpr int32_t kBlendSlot = 4;
constexpr int32_t kColourSlot = 5;
constexpr float kErrorPriority = 1.0f;
constexpr std::array<uint8_t, 4> kBlankTexel = {0, 0, 0, 255};

// Four bytes a texel, so a side of 2 gives 16 bytes and a side of 0 an empty map.
std::vector<uint8_t> BlankMap(uint32_t size)
{
    std::vector<uint8_t> map;
    map.reserve(size_t{size} * size * 4);
    for (size_t texel = 0; texel < size_t{size} * size; ++texel)
        map.insert(map.end(), kBlankTexel.begin(), kBlankTexel.end());
    return map;
}
} // namespace

// The path is turned into a table id before a chunk is touched, so an unknown texture changes
// nothing. Without a terrain the chunk count is 0: a single index is dropped at once, and
// allChunks loops over nothing.
void QMTerrainManager::SetChunkTexture(int32_t chunkIndex, int32_t slot, const std::u16string& texturePath,
                                       bool allChunks)
{
    if (slot < 0 || slot >= kBlendSlot)
    {
        GetKynLogger().LogF(2, u"Terrain: texture slot %d has no map size here; ignored", slot);
        return;
    }
    const uint32_t chunkCount = m_levelTerrain != nullptr ? m_levelTerrain->GetChunkCount() : 0;
    // Taken as unsigned, -1 and every index past the end fall outside the terrain.
    if (!allChunks && static_cast<uint32_t>(chunkIndex) >= chunkCount)
        return;
    int32_t textureID = -1;
    if (!texturePath.empty())
    {
        for (const auto& [id, path] : m_textures)
        {
            // The match is exact, so a path that differs in case or slash direction counts as
            // unknown; an empty path skips the search and ends in the same error.
            if (path == texturePath)
            {
                textureID = id;
                break;
            }
        }
    }
    // An id the table does not hold would be stored and saved as all ones; the layer keeps its texture.
    if (textureID < 0)
    {
        auto error = QMDisplayErrorsMsg::Create();
        error->title = u"Unknown Terrain Texture";
        error->text = u"The texture " + texturePath +
                      u" is not in the terrain texture table, so the chunk's texture was not changed.";
        GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, kErrorPriority, std::move(error),
                                                    KYN_MSG_SITE);
        return;
    }
    if (allChunks)
    {
        for (uint32_t chunk = 0; chunk < chunkCount; ++chunk)
            ReplaceTerrainTextureToNewTexture(static_cast<int32_t>(chunk), slot, textureID);
    }
    else
    {
        ReplaceTerrainTextureToNewTexture(chunkIndex, slot, textureID);
    }
    // With allChunks the index was not checked above and just says which chunk the panel shows, so
    // it may be -1 or past the end; then no previews are sent.
    if (chunkIndex != -1 && static_cast<uint32_t>(chunkIndex) < chunkCount)
        updateQMSetTextureGUI(chunkIndex);
}

// Sends the chunk's texturing with one slot exchanged. textureID counts for the layer slots only,
// newMapSize for the two map slots only.
void QMTerrainManager::ReplaceTerrainTextureToNewTexture(int32_t chunkIndex, int32_t slot, int32_t textureID,
                                                         uint32_t newMapSize)
{
    if (m_levelTerrain == nullptr || slot < 0 || slot > kColourSlot)
        return;
    const TerrainChunk* const chunk = m_levelTerrain->GetChunk(static_cast<uint32_t>(chunkIndex));
    if (chunk == nullptr || !chunk->inUse)
        return;
    LevelReplaceTerrainChunkTexturingMsg replace;
    LevelSetTerrainChunkInfoMsg& info = replace.chunkInfo;
    // These fields are first filled from the chunk, so whatever the slot's branch below leaves
    // alone goes out with its present value.
    info.chunkIndex = chunkIndex;
    info.shaderID = chunk->shaderId;
    info.textureIDs = chunk->textureIds;
    info.texturingProperty = chunk->texturing;
    info.colourMapSize = chunk->colourMapSize;
    info.colourMap = chunk->colourMap;
    info.blendMapSize = chunk->blendMapSize;
    info.blendMap = chunk->blendMap;
    info.shadowMap = chunk->shadowMap;
    info.textureIndexMap = chunk->textureIndexMap;
    if (slot < kBlendSlot)
    {
        info.textureIDs[static_cast<size_t>(slot)] = static_cast<uint32_t>(textureID);
        // A texturing without layer textures makes the level load them for the ids anew.
        info.texturingProperty = new NiTexturingProperty;
    }
    else if (slot == kBlendSlot)
    {
        // These three maps are sized from the same side and must change together. The index map
        // holds one entry for four texels, rounded up: a side of 2 gives (4 + 3) / 4 = 1 entry, a
        // side of 3 gives (9 + 3) / 4 = 3.
        info.blendMapSize = newMapSize;
        info.blendMap = BlankMap(newMapSize);
        info.shadowMap.assign(size_t{newMapSize} * newMapSize, 0);
        info.textureIndexMap.assign((size_t{newMapSize} * newMapSize + 3) / 4, 0);
    }
    else
    {
        info.colourMapSize = newMapSize;
        info.colourMap = BlankMap(newMapSize);
    }
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &replace, KYN_MSG_SITE);
}
