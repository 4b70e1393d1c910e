/*
 * Gives brush tests a small terrain to paint on and readable text for the messages that result.
 * BrushWorld hands BrushMessageText to the EditorWorld, so tests can compare journal lines instead
 * of message objects, and it joins the brushes' QMTerrainManager to a TerrainManager. Load must
 * run before the chunk accessors: it sends the terrain its layout, then the height field and the
 * texture maps of each chunk. AnswerTextureRows is separate and is called by tests that need
 * texture table rows.
 */
#pragma once

#include "EditorTestSupport.h"

#include "database/TMapMappedObjects.h"
#include "kyngame/KYNMsg5001.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/LevelTerrainDirty.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynresmgr2/ResMgrLoadGeoAssetMsg.h"
#include "kynui/UIPopulateTexturePreviewsMsg.h"
#include "kynui/UISendMessage.h"
#include "kynui/UISetTextureBrushSliders.h"
#include "kynutil/KynStringConvert.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The fields of the messages the brushes send and post, for the editor journal.
inline std::string BrushMessageText(const BaseMessage& message)
{
    // The msgID picks the cast, so each case must name the same type in its label and in its
    // static_cast.
    switch (message.msgID)
    {
    case LevelTerrainDirty::kID:
    {
        const auto& dirty = static_cast<const LevelTerrainDirty&>(message);
        std::string flags;
        // The table fixes the order of the names. A message at x 4, z 6, radius 2 with physics and
        // heights set reads "4 6 2 heights,physics"; with no flag set, the text ends in the space
        // after the radius.
        const std::pair<bool, const char*> named[] = {
            {dirty.heightsChanged, "heights"},    {dirty.colourMapChanged, "colour"},
            {dirty.blendMapChanged, "blend"},     {dirty.flairDirty, "flair"},
            {dirty.sceneOverlayChanged, "scene"}, {dirty.physicsUpdate, "physics"}};
        for (const auto& [on, name] : named)
            if (on)
                flags += std::string(flags.empty() ? "" : ",") + name;
        char place[64];
        std::snprintf(place, sizeof place, "%g %g %g ", static_cast<double>(dirty.x),
                      static_cast<double>(dirty.z), static_cast<double>(dirty.radius));
        return place + flags;
    }
    case ResMgrLoadGeoAssetMsg::kID:
    {
        const auto& load = static_cast<const ResMgrLoadGeoAssetMsg&>(message);
        char text[128];
        // snprintf cuts the text at 127 characters, so a long geometry name would push the numbers
        // off the end.
        std::snprintf(text, sizeof text, "%s kind %d to %d %g %g %g %g size %g", load.geometryName.c_str(),
                      load.loadKind, load.destination, static_cast<double>(load.red),
                      static_cast<double>(load.green), static_cast<double>(load.blue),
                      static_cast<double>(load.alpha), static_cast<double>(load.radius));
        return text;
    }
    case RenderAddObjectMsg::kID:
    {
        const auto& add = static_cast<const RenderAddObjectMsg&>(message);
        return "pass " + std::to_string(add.shaderType) + " mode " + std::to_string(add.mode) + " " +
               (add.node != nullptr ? add.node->GetName() : "none");
    }
    case RenderNodeEffectMsg::kID:
    {
        const auto& effect = static_cast<const RenderNodeEffectMsg&>(message);
        // The frustum is added for a start alone: "type 2 stop", but "type 2 start -1 1 near 1 far
        // 100".
        std::string text = "type " + std::to_string(effect.effectType) + (effect.remove ? " stop" : " start");
        if (!effect.remove)
        {
            char frustum[96];
            std::snprintf(frustum, sizeof frustum, " %g %g near %g far %g",
                          static_cast<double>(effect.projectorFrustum.m_fLeft),
                          static_cast<double>(effect.projectorFrustum.m_fRight),
                          static_cast<double>(effect.projectorFrustum.m_fNear),
                          static_cast<double>(effect.projectorFrustum.m_fFar));
            text += frustum;
        }
        return text;
    }
    // Reads the "chatVal" argument alone and turns it from a wide string into UTF-8 for the
    // journal.
    case UISendMessage::kID:
        return WStringToUTF8(
            static_cast<const UISendMessage&>(message).args.GetMember("chatVal").GetStringW());
    case UISetTextureBrushSliders::kID:
    {
        const auto& sliders = static_cast<const UISetTextureBrushSliders&>(message);
        return std::to_string(sliders.value1) + " " + std::to_string(sliders.value2) + " " +
               std::to_string(sliders.value3);
    }
    case UIPopulateTexturePreviewsMsg::kID:
    {
        // The brackets keep empty names visible: "a" and "c" in the first and third place give
        // "[a][][c][]".
        const auto& previews = static_cast<const UIPopulateTexturePreviewsMsg&>(message);
        return "[" + previews.texture1 + "][" + previews.texture2 + "][" + previews.texture3 + "][" +
               previews.texture4 + "]";
    }
    // Other messages add no fields of their own to the journal line.
    default:
        return {};
    }
}

// The game-object interface answering the data cache's "mapTextureResource" rows by id from the map.
inline void AnswerTextureRows(EditorWorld& world, std::map<int32_t, TMapTableColumns>& rows)
{
    // The handler keeps a reference to rows, so the map must outlive the queries. Rows added after
    // this call are found as well.
    world.gameobj.Answer<KYNMsg5001>(
        [&rows](KYNMsg5001& query)
        {
            const auto found = rows.find(query.key);
            if (query.tableName != u"mapTextureResource" || found == rows.end())
                return false;
            // Points into the map itself. Adding rows to a std::map leaves the pointer valid;
            // erasing this row does not.
            query.row = &found->second;
            return true;
        });
}

// One chunk of a fixture terrain: samples per row A (rows B = A) and spacing; its maps of the given sides,
// every colour texel and every blend texel the given bytes, every height the given value.
struct FixtureChunk
{
    // Samples, not cells: 5 samples at spacing 2 make a chunk 4 × 2 = 8 units wide.
    uint32_t a = 5;
    float spacing = 2.0f;
    uint32_t colourSize = 4;
    uint32_t blendSize = 8;
    float height = 0.0f;
    std::array<uint8_t, 4> colour = {128, 128, 128, 255};
    std::array<uint8_t, 4> blend = {0, 0, 0, 255};
    // The number that SceneBrush, when it is the selected one, refuses to paint.
    uint8_t scene = 255;
};

// A small terrain the brushes paint on, between the editor's recording neighbours: a grid of chunks, the next
// column along z and the next grid row along x, each chunk as wide in world units as (A - 1) × spacing.
struct BrushWorld
{
    BrushWorld()
    {
        world.describe = BrushMessageText;
        // Points at a member of this same object, so a copied BrushWorld would have a tool that
        // still uses the first one's terrain.
        tool.SetTerrain(&terrain);
    }

    std::vector<std::string> Lines(const std::string& prefix) const { return world.Lines(prefix); }

    // across × down chunks; each the given one unless chunks lists every chunk.
    void Load(uint32_t across, uint32_t down, const FixtureChunk& each = {},
              const std::vector<FixtureChunk>& chunks = {})
    {
        // The layout goes first, since the messages in the loop refer to chunks by index.
        LevelInitTerrainChunksMsg init;
        init.chunkCount = across * down;
        init.chunksAcross = across;
        init.chunksDown = down;
        terrain.InitTerrainChunks(init);
        for (uint32_t index = 0; index < across * down; ++index)
        {
            // A list that is not empty needs across × down entries, as the index is not checked.
            const FixtureChunk& chunk = chunks.empty() ? each : chunks[index];
            const float extent = static_cast<float>(chunk.a - 1) * chunk.spacing;
            LevelSetHeightFieldChunkMsg field;
            field.chunkIndex = static_cast<int32_t>(index);
            field.samplesPerRow = field.rows = chunk.a;
            field.spacing = chunk.spacing;
            // With 2 chunks across and 8 units each, index 1 starts at x 0, z 8 and index 2 at x
            // 8, z 0. The origin uses the chunk's own extent, so mixed chunks line up only if
            // their extents agree, as with 5 samples at spacing 2 and 9 at spacing 1.
            field.originX = extent * static_cast<float>(index / across);
            field.originZ = extent * static_cast<float>(index % across);
            field.heights.assign(size_t{chunk.a} * chunk.a, chunk.height);
            field.colourMapSize = chunk.colourSize;
            // One scene number per colour texel, so this map has the side of the colour map and
            // not of the height field.
            field.sceneMap.assign(size_t{chunk.colourSize} * chunk.colourSize, chunk.scene);
            field.flairList = {0, 0, 0, 0};
            terrain.SetHeightField_Chunk(field);
            LevelSetTerrainChunkInfoMsg info;
            info.chunkIndex = static_cast<int32_t>(index);
            info.textureIDs = {1, 2, 3, 4};
            info.colourMapSize = chunk.colourSize;
            // Four bytes per texel: a side of 4 gives 16 texels and 64 bytes.
            for (uint32_t t = 0; t < chunk.colourSize * chunk.colourSize; ++t)
                info.colourMap.insert(info.colourMap.end(), chunk.colour.begin(), chunk.colour.end());
            info.blendMapSize = chunk.blendSize;
            for (uint32_t t = 0; t < chunk.blendSize * chunk.blendSize; ++t)
                info.blendMap.insert(info.blendMap.end(), chunk.blend.begin(), chunk.blend.end());
            info.shadowMap.assign(size_t{chunk.blendSize} * chunk.blendSize, 255);
            // One entry for four texels, rounded up: a side of 8 needs 16 entries, and a side of
            // 3, with 9 texels, needs 3.
            info.textureIndexMap.assign((size_t{chunk.blendSize} * chunk.blendSize + 3) / 4, 0);
            terrain.SetTerrainChunkInfo(info);
        }
    }

    // Dereferences without a check, so the index must be one that Load created.
    TerrainChunk& Chunk(uint32_t index) { return *terrain.GetChunk(index); }
    float Height(uint32_t index, uint32_t row, uint32_t column)
    {
        // Rows follow one another: row 1, column 2 with 5 samples per row is entry 7.
        return Chunk(index).heights[size_t{row} * Chunk(index).samplesPerRow + column];
    }
    const uint8_t* ColourTexel(uint32_t index, uint32_t row, uint32_t column)
    {
        // Row 1, column 2 of a map with side 4 starts at byte (4 + 2) × 4 = 24. The pointer leads
        // into the chunk's own map and goes stale if that map is reallocated.
        return &Chunk(index).colourMap[(size_t{row} * Chunk(index).colourMapSize + column) * 4];
    }
    const uint8_t* BlendTexel(uint32_t index, uint32_t row, uint32_t column)
    {
        return &Chunk(index).blendMap[(size_t{row} * Chunk(index).blendMapSize + column) * 4];
    }

    // Declared first, so it is built before the terrain and the tool and destroyed after them.
    EditorWorld world;
    TerrainManager terrain{GetKYNInterfaceTable()};
    QMTerrainManager tool;
};
