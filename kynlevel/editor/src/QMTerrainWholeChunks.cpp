// The whole-chunk operations of the terrain tool: a flat default terrain, a layer's texture, a blank blend or
// colour map.
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/BlendMapResolution.h"
#include "kynlevel/FlairInstance.h"
#include "kynlevel/LevelClearTerrainMsg.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelLoadTerrainChunkMsg.h"
#include "kynlevel/LevelReplaceTerrainChunkTexturingMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/QMReplaceTerrainChunkMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/TerrainMapPixels.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynlevelloaders/TerrainLoader2.h"
#include "kynresmgr2/ResMgrMsg11009.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiTexturingProperty.h"

#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace
{
constexpr int32_t kBlendSlot = 4;
constexpr int32_t kColourSlot = 5;
constexpr std::array<uint8_t, 4> kBlankTexel = {0, 0, 0, 255};
constexpr std::array<uint8_t, 4> kGreyTexel = {127, 127, 127, 255};
constexpr int32_t kFourLayerTechnique = 101;
// The heights and paint maps a new terrain may hold at once, over all its chunks; a zone of 10 x 10 chunks of
// 64 x 64 quads with their 32 and 128 texel maps takes about 11 MB of it.
constexpr uint64_t kMostNewTerrainBytes = uint64_t{1} << 30;

std::vector<uint8_t> FilledMap(uint32_t size, const std::array<uint8_t, 4>& texel)
{
    std::vector<uint8_t> map;
    map.reserve(size_t{size} * size * 4);
    for (size_t i = 0; i < size_t{size} * size; ++i)
        map.insert(map.end(), texel.begin(), texel.end());
    return map;
}

std::vector<uint8_t> BlankMap(uint32_t size)
{
    return FilledMap(size, kBlankTexel);
}

// Whether a flat terrain of columns x rows chunks of the template's sizes can be built: each chunk one the
// level's terrain takes (at least one quad a side, no more vertices than it holds, a spacing), a blend map of
// the resolutions it paints, a colour map no larger than the largest blend map, and the whole grid's heights
// and maps within kMostNewTerrainBytes. The numbers come typed from the new-zone panel or a command.
bool CanBuildTerrain(int32_t columns, int32_t rows, uint32_t quadsAcross, uint32_t quadsDown, float spacing,
                     uint32_t colourSize, uint32_t blendSize)
{
    if (columns <= 0 || rows <= 0 || quadsAcross == 0 || quadsDown == 0 || !std::isfinite(spacing) ||
        spacing <= 0.0f || !IsValidBlendResolution(blendSize) || colourSize > kMaxBlendResolution)
        return false;
    const uint64_t samples = (uint64_t{quadsAcross} + 1) * (uint64_t{quadsDown} + 1);
    if (samples > TerrainLoader2::kMaxChunkSamples)
        return false;
    const uint64_t colourTexels = uint64_t{colourSize} * colourSize;
    const uint64_t blendTexels = uint64_t{blendSize} * blendSize;
    // The chunk record; its heights; the colour map and its scene map; the blend map, its shadow bytes and
    // its texture-index map.
    const uint64_t chunkBytes = sizeof(TerrainChunk) + samples * sizeof(float) + colourTexels * 5 +
                                blendTexels * 5 + (blendTexels + 3) / 4;
    // Both below 2^31, so the grid cannot overflow 64 bits.
    const uint64_t chunks = uint64_t{static_cast<uint32_t>(columns)} * static_cast<uint32_t>(rows);
    return chunks <= kMostNewTerrainBytes / chunkBytes;
}

bool SendToLevel(BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &message, KYN_MSG_SITE);
}

// "textures/env/" and the texture's "texturepath"; empty for an id without a "mapTextureResource" row.
std::string LayerTextureName(uint32_t textureID)
{
    if (textureID == 0 || textureID > static_cast<uint32_t>(INT32_MAX))
        return {};
    KYNMsg5001 query;
    query.tableName = u"mapTextureResource";
    query.keyColumn = u"id";
    query.key = static_cast<int32_t>(textureID);
    std::u16string path;
    if (!GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE) ||
        query.row == nullptr || !GetDBValueWString(query.row, u"mapTextureResource", u"texturepath", path) ||
        path.empty())
        return {};
    return TerrainLoader2::kTextureFolder + WStringToUTF8(path);
}

// The resource manager's texturing of the four layer textures, one shader map per layer; an empty texturing
// when it does not answer.
NiTexturingPropertyPtr LayerTexturing(const std::array<uint32_t, 4>& textureIDs)
{
    ResMgrMsg11009 request;
    for (const uint32_t id : textureIDs)
        request.fileNames.push_back(LayerTextureName(id));
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    return request.texturing != nullptr ? request.texturing : NiTexturingPropertyPtr(new NiTexturingProperty);
}

// How the colour map's texture is laid over its chunk.
constexpr NiTextureTransform kColourMapTransform(1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f);

// A texture the editor can paint, holding the map's texels; the slot is left empty for an empty map, so that
// no texture of an earlier map stays in its place.
void PutMapTexture(NiTexturingProperty& texturing, int32_t slot, const std::vector<uint8_t>& texels,
                   uint32_t side)
{
    const auto index = static_cast<unsigned>(slot);
    NiDynamicTexture* texture = side != 0 ? NiDynamicTexture::Create(side, side) : nullptr;
    if (texture == nullptr)
    {
        texturing.SetShaderMap(index, nullptr);
        return;
    }
    int pitch = 0;
    if (uint8_t* pixels = texture->Lock(pitch))
    {
        for (uint32_t row = 0; row < side; ++row)
            CopyTerrainMapToPixels(texels.data() + size_t{row} * side * 4, side,
                                   pixels + static_cast<size_t>(pitch) * row);
        texture->UnLock();
    }
    auto map = std::make_unique<NiTexturingProperty::Map>(texture);
    if (slot == kColourSlot)
        map->SetTextureTransform(&kColourMapTransform);
    texturing.SetShaderMap(index, std::move(map));
}
} // namespace

void QMTerrainManager::SetTerrainToDefaultTerrainMap(BaseMessage& message)
{
    if (message.msgID != QMReplaceTerrainChunkMsg::kID)
        return;
    const auto& request = static_cast<const QMReplaceTerrainChunkMsg&>(message);
    const uint32_t quadsAcross = request.heightField.samplesPerRow;
    const uint32_t quadsDown = request.heightField.rows;
    const float spacing = request.heightField.spacing;
    const uint32_t colourSize = request.chunkInfo.colourMapSize;
    const uint32_t blendSize = request.chunkInfo.blendMapSize;
    // Refused before the clear, so that the loaded terrain stays.
    if (!CanBuildTerrain(request.value2, request.value3, quadsAcross, quadsDown, spacing, colourSize,
                         blendSize))
    {
        GetKynLogger().LogF(
            3,
            u"Refused a new terrain of %d x %d chunks of %u x %u quads (spacing %f, colour map "
            u"%u, blend map %u): the terrain cannot hold it; the terrain is unchanged",
            request.value2, request.value3, quadsAcross, quadsDown, static_cast<double>(spacing), colourSize,
            blendSize);
        return;
    }
    const auto columns = static_cast<uint32_t>(request.value2);
    const auto rows = static_cast<uint32_t>(request.value3);

    LevelClearTerrainMsg clear;
    SendToLevel(clear);
    LevelInitTerrainChunksMsg init;
    init.chunkCount = columns * rows;
    init.chunksAcross = columns;
    init.chunksDown = rows;
    SendToLevel(init);

    const float halfZ = static_cast<float>(quadsAcross * columns) / 2.0f * spacing;
    const float halfX = static_cast<float>(quadsDown * rows) / 2.0f * spacing;
    for (uint32_t index = 0; index < columns * rows; ++index)
    {
        const uint32_t firstColumn = (index % columns) * quadsAcross;
        const uint32_t firstRow = (index / columns) * quadsDown;
        LevelSetHeightFieldChunkMsg field;
        field.chunkIndex = static_cast<int32_t>(index);
        // Neighbouring chunks share their border vertices.
        field.samplesPerRow = quadsAcross + 1;
        field.rows = quadsDown + 1;
        field.spacing = spacing;
        field.originX = static_cast<float>(firstRow) * spacing - halfX;
        field.originZ = static_cast<float>(firstColumn) * spacing - halfZ;
        field.heights.assign(size_t{field.samplesPerRow} * field.rows, request.value1);
        field.colourMapSize = colourSize;
        field.sceneMap.assign(size_t{colourSize} * colourSize, 0);
        field.flairList = FlairInstance::MakeList({});
        SendToLevel(field);

        LevelSetTerrainChunkInfoMsg info;
        info.chunkIndex = static_cast<int32_t>(index);
        info.shaderID = kFourLayerTechnique;
        info.textureIDs = request.chunkInfo.textureIDs;
        info.texturingProperty = LayerTexturing(request.chunkInfo.textureIDs);
        info.colourMapSize = colourSize;
        info.colourMap = FilledMap(colourSize, kGreyTexel);
        info.blendMapSize = blendSize;
        info.blendMap = BlankMap(blendSize);
        PutMapTexture(*info.texturingProperty, kBlendSlot, info.blendMap, blendSize);
        PutMapTexture(*info.texturingProperty, kColourSlot, info.colourMap, colourSize);
        info.shadowMap.assign(size_t{blendSize} * blendSize, 0);
        info.textureIndexMap.assign(size_t{blendSize} * blendSize / 4, 0);
        SendToLevel(info);
    }
}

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
            if (path == texturePath)
            {
                textureID = id;
                break;
            }
        }
    }
    // The layer takes the id -1 then, which draws no texture; the designer finds the name in the log.
    if (textureID < 0)
        GetKynLogger().LogF(2,
                            u"Terrain: texture %s is not in the terrain texture table; the layer gets id -1",
                            texturePath.c_str());
    if (allChunks)
    {
        for (uint32_t chunk = 0; chunk < chunkCount; ++chunk)
            ReplaceTerrainTextureToNewTexture(static_cast<int32_t>(chunk), slot, textureID);
    }
    else
    {
        ReplaceTerrainTextureToNewTexture(chunkIndex, slot, textureID);
    }
    if (chunkIndex != -1 && static_cast<uint32_t>(chunkIndex) < chunkCount)
        updateQMSetTextureGUI(chunkIndex);
}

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
        // The old texturing's layer textures belong to the old ids: the layers are loaded for the new ones at
        // once, and the chunk's blend and colour map textures go over as they are.
        info.texturingProperty = LayerTexturing(info.textureIDs);
        if (chunk->texturing != nullptr)
        {
            for (const int32_t map : {kBlendSlot, kColourSlot})
            {
                if (const NiTexturingProperty::Map* kept =
                        chunk->texturing->GetShaderMap(static_cast<unsigned>(map)))
                    info.texturingProperty->SetShaderMap(static_cast<unsigned>(map),
                                                         std::make_unique<NiTexturingProperty::Map>(*kept));
            }
        }
    }
    else
    {
        // A texturing of its own with the new map's texture, so that the chunk's old texture of another size
        // is not drawn over the new map.
        info.texturingProperty = chunk->texturing != nullptr ? new NiTexturingProperty(*chunk->texturing)
                                                             : new NiTexturingProperty;
        if (slot == kBlendSlot)
        {
            info.blendMapSize = newMapSize;
            info.blendMap = BlankMap(newMapSize);
            info.shadowMap.assign(size_t{newMapSize} * newMapSize, 0);
            info.textureIndexMap.assign((size_t{newMapSize} * newMapSize + 3) / 4, 0);
            PutMapTexture(*info.texturingProperty, kBlendSlot, info.blendMap, newMapSize);
        }
        else
        {
            info.colourMapSize = newMapSize;
            info.colourMap = BlankMap(newMapSize);
            PutMapTexture(*info.texturingProperty, kColourSlot, info.colourMap, newMapSize);
        }
    }
    SendToLevel(replace);
}

void QMTerrainManager::ReplaceTerrainToNewTerrainChunk(int32_t)
{
    // The load carries no chunk, so the level changes nothing; kept for the front's old command.
    LevelLoadTerrainChunkMsg load;
    SendToLevel(load);
}
