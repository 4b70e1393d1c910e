/*
 * Records how a terrain manager talks to its neighbours and builds the messages to feed it. The
 * fakes turn calls into short text lines appended to one shared list, so a test can compare the
 * order of calls across meshes, flair and interfaces as plain strings. The fixture owns that list
 * and wires the fakes around a real manager. The message builders derive heights, maps and ids
 * from the chunk index, so an expected value can be worked out by hand.
 */
#pragma once

#include "database/TMapMappedObjects.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/TerrainManager.h"

#include "platform/engine/NiDynamicTexture.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Chunk meshes that note every call in the shared event list and answer the sample's numbers as its normal.
class RecordingChunkMeshes : public HeightFieldChunk
{
public:
    explicit RecordingChunkMeshes(std::vector<std::string>& events) : m_events(events) {}

    void Init(uint32_t count, uint32_t across, uint32_t down, int32_t a, int32_t b) override
    {
        // Join takes unsigned values only, so the signed a and b are converted separately and a -1
        // stays "-1" in the text.
        Note("meshes Init " + Join({count, across, down}) + " " + std::to_string(a) + " " +
             std::to_string(b));
    }
    void Clear() override { Note("meshes Clear"); }
    void SetChunkHeightField(uint32_t index, const TerrainChunk&) override
    {
        Note("meshes SetChunkHeightField " + std::to_string(index));
    }
    void LoadChunkHeightField(uint32_t index, const TerrainChunk&, LevelSetHeightFieldChunkMsg&) override
    {
        Note("meshes LoadChunkHeightField " + std::to_string(index));
    }
    void SetChunkMaps(uint32_t index, const TerrainChunk&) override
    {
        Note("meshes SetChunkMaps " + std::to_string(index));
    }
    void ReplaceChunkMaps(uint32_t index, const TerrainChunk&) override
    {
        Note("meshes ReplaceChunkMaps " + std::to_string(index));
    }
    void BuildLODData(bool all) override { Note(std::string("meshes BuildLODData ") + (all ? "1" : "0")); }
    void SetReady(bool ready) override { Note(std::string("meshes SetReady ") + (ready ? "1" : "0")); }
    void SetChunkDirty(uint32_t index, bool heights, bool colour, bool blend, bool scene) override
    {
        // The flags become 0 or 1 in parameter order: chunk 2 with only heights set gives "meshes
        // SetChunkDirty 2 1 0 0 0".
        Note("meshes SetChunkDirty " + std::to_string(index) + " " + Join({heights, colour, blend, scene}));
    }
    void UpdateDirtyChunks() override { Note("meshes UpdateDirtyChunks"); }
    // The call is noted even when the answer is null, which is the case for a chunk without an
    // entry in rebuilt. The pointer leads into the map itself, so it holds until that entry is
    // erased.
    const TerrainLodTables* GetLODTables(uint32_t index) const override
    {
        Note("meshes GetLODTables " + std::to_string(index));
        const auto found = rebuilt.find(index);
        return found == rebuilt.end() ? nullptr : &found->second;
    }
    // Adds no event, so reading normals leaves the recorded sequence unchanged. Chunk 2, sample 7
    // answers (2, 7, 0), which names its source but is not of unit length.
    NiPoint3 GetSampleNormal(uint32_t index, uint32_t sample) const override
    {
        return NiPoint3(static_cast<float>(index), static_cast<float>(sample), 0.0f);
    }
    // The position itself is left out of the event; only the three indices can be checked.
    void SetViewerPosition(uint32_t index, uint32_t zi, uint32_t xi, const NiPoint3&) override
    {
        Note("meshes SetViewerPosition " + Join({index, zi, xi}));
    }
    void SetLODMode(bool on) override { Note(std::string("meshes SetLODMode ") + (on ? "1" : "0")); }
    void Run(float) override { Note("meshes Run"); }

    // Tables the meshes hand back, by chunk.
    std::map<uint32_t, TerrainLodTables> rebuilt;

private:
    // Puts a space before every number but the first, so {2, 0, 1} becomes "2 0 1".
    static std::string Join(std::initializer_list<uint32_t> values)
    {
        std::string text;
        for (uint32_t value : values)
        {
            text += (text.empty() ? "" : " ") + std::to_string(value);
        }
        return text;
    }
    // Const, because const overrides such as GetLODTables record too; the list is reached through
    // a reference and can still grow.
    void Note(const std::string& what) const { m_events.push_back(what); }

    // Not owned: the list must outlive this object.
    std::vector<std::string>& m_events;
};

// Flair that notes every call in the shared event list.
class RecordingFlair : public FlairAssets
{
public:
    explicit RecordingFlair(std::vector<std::string>& events) : m_events(events) {}

    void Init(uint32_t count, uint32_t, uint32_t) override
    {
        m_events.push_back("flair Init " + std::to_string(count));
    }
    void UnInit() override { m_events.push_back("flair UnInit"); }
    void SetChunk(uint32_t index, const TerrainChunk&) override
    {
        m_events.push_back("flair SetChunk " + std::to_string(index));
    }
    void ReloadChunk(uint32_t index, const TerrainChunk&) override
    {
        m_events.push_back("flair ReloadChunk " + std::to_string(index));
    }
    void SetActive(bool on) override
    {
        m_events.push_back(std::string("flair SetActive ") + (on ? "1" : "0"));
    }
    void SetDirty(uint32_t index) override { m_events.push_back("flair SetDirty " + std::to_string(index)); }
    void UpdateFlairToShadow() override { m_events.push_back("flair UpdateFlairToShadow"); }
    // Notes only the chunk index, whereas the meshes' event of the same name also carries zi and
    // xi.
    void SetViewerPosition(uint32_t index, uint32_t, uint32_t, const NiPoint3&) override
    {
        m_events.push_back("flair SetViewerPosition " + std::to_string(index));
    }
    void Run(float) override { m_events.push_back("flair Run"); }

private:
    std::vector<std::string>& m_events;
};

// A terrain manager between recording neighbours: input (2), physics (4), game objects (5), camera (6) and
// the level interface (8), all noting into one event list with the meshes and the flair.
class TerrainFixture
{
public:
    TerrainFixture()
    {
        // The peers are members and so already built here; they are in the table before the
        // manager is constructed with it.
        for (RecordingInterface* peer : {&input, &physics, &objects, &camera, &level})
        {
            table.RegisterInterface(peer);
        }
        auto ownedMeshes = std::make_unique<RecordingChunkMeshes>(events);
        // Taken before the move below, which leaves ownedMeshes empty. The manager receives the
        // ownership, so this pointer is good only while the manager keeps the meshes.
        meshes = ownedMeshes.get();
        terrain = std::make_unique<TerrainManager>(table, std::move(ownedMeshes),
                                                   std::make_unique<RecordingFlair>(events));
    }

    // Only what reached the neighbouring interfaces, in order ("iface4:9004").
    std::vector<std::string> InterfaceEvents() const
    {
        std::vector<std::string> sent;
        for (const std::string& event : events)
        {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: "iface4:9004" is kept and "meshes Run" is dropped.
            if (event.rfind("iface", 0) == 0)
            {
                sent.push_back(event);
            }
        }
        return sent;
    }

    // Declared first because all the recorders refer to it. Members are destroyed in reverse
    // order, so the manager goes first, while the table, the peers and this list still exist.
    std::vector<std::string> events;
    KYNInterfaceTable table;
    RecordingInterface input{KYN_INTERFACE_INPUT, &events};
    RecordingInterface physics{KYN_INTERFACE_PHYSICS, &events};
    RecordingInterface objects{KYN_INTERFACE_GAMEOBJ, &events};
    RecordingInterface camera{KYN_INTERFACE_CAMERA, &events};
    RecordingInterface level{KYN_INTERFACE_LEVEL, &events};
    RecordingChunkMeshes* meshes = nullptr;
    std::unique_ptr<TerrainManager> terrain;
};

inline LevelInitTerrainChunksMsg InitMessage(uint32_t count, uint32_t across, uint32_t down)
{
    // The three numbers are copied as given, so a test may pass a count that differs from across ×
    // down.
    LevelInitTerrainChunksMsg init;
    init.chunkCount = count;
    init.chunksAcross = across;
    init.chunksDown = down;
    return init;
}

// A square chunk of side × side samples; height of sample (xi, zi) = 100 × index + 10 × xi + zi; a 4 × 4
// scene map of 16 × index + texel.
inline LevelSetHeightFieldChunkMsg FieldMessage(int32_t index, float originX, float originZ, float spacing,
                                                uint32_t side = 5)
{
    LevelSetHeightFieldChunkMsg field;
    field.chunkIndex = index;
    field.samplesPerRow = side;
    field.rows = side;
    field.spacing = spacing;
    field.originX = originX;
    field.originZ = originZ;
    // zi runs fastest, so sample (xi, zi) lies at xi × side + zi. In chunk 1 with side 5, sample
    // (2, 3) is entry 13 with height 123. Heights within a chunk stay distinct up to side 10;
    // beyond that (0, 10) equals (1, 0).
    for (uint32_t xi = 0; xi < side; ++xi)
    {
        for (uint32_t zi = 0; zi < side; ++zi)
        {
            field.heights.push_back(
                static_cast<float>(100 * index + 10 * static_cast<int32_t>(xi) + static_cast<int32_t>(zi)));
        }
    }
    field.colourMapSize = 4;
    for (int texel = 0; texel < 16; ++texel)
    {
        // Chunk 1 gets 16 to 31. The byte wraps from chunk 16 on, which repeats chunk 0's values.
        field.sceneMap.push_back(static_cast<uint8_t>(16 * index + texel));
    }
    return field;
}

// 4 × 4 paint maps: texture ids 10 × index + 1 to + 4, texel t in slot t mod 4, shadow 100 + 20 × index + t
// and blend alpha 200 + t.
inline LevelSetTerrainChunkInfoMsg InfoMessage(int32_t index)
{
    LevelSetTerrainChunkInfoMsg info;
    info.chunkIndex = index;
    info.shaderID = 7;
    for (uint32_t slot = 0; slot < 4; ++slot)
    {
        info.textureIDs[slot] = static_cast<uint32_t>(10 * index) + slot + 1;
    }
    info.colourMapSize = 4;
    info.colourMap.assign(16 * 4, 0x80);
    info.blendMapSize = 4;
    for (int t = 0; t < 16; ++t)
    {
        info.blendMap.insert(info.blendMap.end(), {255, 0, 0, static_cast<uint8_t>(200 + t)});
        // Chunk 0 gets 100 to 115 and chunk 1 gets 120 to 135, so neighbours never share a value.
        // Chunk 7 ends at 255; higher indices wrap.
        info.shadowMap.push_back(static_cast<uint8_t>(100 + 20 * index + t));
    }
    // 0x1B is 00 01 10 11 in binary: read from the top pair down, a byte gives slots 0, 1, 2, 3.
    // Four bytes at two bits a texel cover the 16 texels.
    info.textureIndexMap.assign(4, 0x1B);
    return info;
}

// Chunk index of an across-wide grid of side × side-sample chunks spacing apart, heights from the world
// function; a 4 × 4 scene map of scenes 0 to 14 and, in its last texel, none (255).
inline LevelSetHeightFieldChunkMsg GridField(uint32_t index, uint32_t across, uint32_t side, float spacing,
                                             const std::function<float(float x, float z)>& height)
{
    LevelSetHeightFieldChunkMsg field;
    field.chunkIndex = static_cast<int32_t>(index);
    field.samplesPerRow = side;
    field.rows = side;
    field.spacing = spacing;
    // The division picks the step along x and the remainder the step along z, so across must not
    // be zero. Stepping by side - 1 intervals makes neighbours share their edge samples: with
    // across 2, side 5 and spacing 2, chunk 2 starts at x = 8, where chunk 0's last row lies.
    field.originX = static_cast<float>(index / across) * static_cast<float>(side - 1) * spacing;
    field.originZ = static_cast<float>(index % across) * static_cast<float>(side - 1) * spacing;
    for (uint32_t r = 0; r < side; ++r)
    {
        for (uint32_t c = 0; c < side; ++c)
        {
            // The height depends on the world position alone, so both chunks at a shared edge get
            // matching heights there.
            field.heights.push_back(height(field.originX + static_cast<float>(r) * spacing,
                                           field.originZ + static_cast<float>(c) * spacing));
        }
    }
    field.colourMapSize = 4;
    for (uint8_t texel = 0; texel < 16; ++texel)
    {
        field.sceneMap.push_back(texel == 15 ? 255 : static_cast<uint8_t>(texel));
    }
    return field;
}

// A chunk with its own texturing property, holding new 4 × 4 dynamic textures in shader maps 4 and
// 5. The texture ids are not set here, unlike in InfoMessage.
inline LevelSetTerrainChunkInfoMsg PaintedInfo(uint32_t index)
{
    LevelSetTerrainChunkInfoMsg info;
    info.chunkIndex = static_cast<int32_t>(index);
    info.shaderID = 7;
    info.texturingProperty = new NiTexturingProperty;
    info.texturingProperty->SetShaderMap(
        4, std::make_unique<NiTexturingProperty::Map>(NiDynamicTexture::Create(4, 4)));
    info.texturingProperty->SetShaderMap(
        5, std::make_unique<NiTexturingProperty::Map>(NiDynamicTexture::Create(4, 4)));
    info.colourMapSize = 4;
    info.blendMapSize = 4;
    // 64 bytes are 16 texels of four. Colour runs 1 to 64 and blend 200 down to 137, so no byte
    // value occurs twice in either map or in both, and a swapped channel, texel or map shows up.
    for (uint8_t t = 0; t < 64; ++t)
    {
        info.colourMap.push_back(static_cast<uint8_t>(t + 1));
        info.blendMap.push_back(static_cast<uint8_t>(200 - t));
    }
    info.shadowMap.assign(16, 255);
    info.textureIndexMap.assign(4, 0);
    return info;
}
