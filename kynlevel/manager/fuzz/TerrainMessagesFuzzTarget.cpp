// Reads fuzzed bytes as a run of the terrain loader's messages (tables, height fields with flair lists, paint
// maps, reloads and repaints with sizes, indices and buffer lengths as the bytes say) and asks the terrain
// every query at fuzzed points after each one, letting the chunk meshes and the flair build from them. The
// terrain file is outside input: nothing here may read out of bounds.
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelLoadTerrainChunkMsg.h"
#include "kynlevel/LevelMsg7129.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/LevelTerrainDirty.h"
#include "kynlevel/TerrainManager.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Reads past the end give 0, so a message cut short by the input is filled up with zeros and still
// sent.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t Small() { return Byte() % 12; }
    float Float()
    {
        // Gives finite values only, from -16 to 15.875 in steps of 0.125: byte 200 is -56 as a
        // signed byte and becomes -7.
        const auto value = static_cast<int8_t>(Byte());
        return static_cast<float>(value) / 8.0f;
    }
    // A wanted length of 12 gives 11, 12 or 13 elements. For 0 the extra 1 lifts the range to 0 to
    // 2; without it, 0 - 1 would wrap around to a huge size_t. Elements are whole numbers from 0
    // to 255, for float too.
    template <typename T> std::vector<T> Buffer(size_t wanted)
    {
        // The length is the wanted one or a little off either way.
        const size_t length = wanted + Byte() % 3 - 1 + (wanted == 0 ? 1 : 0);
        std::vector<T> buffer(length);
        for (T& value : buffer)
        {
            value = static_cast<T>(Byte());
        }
        return buffer;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void Field(Bytes& in, LevelSetHeightFieldChunkMsg& field)
{
    // Gives -1 to 4. A terrain here has at most 4 chunks, so -1 and 4 are outside every table and
    // the values between may be, depending on the last init.
    field.chunkIndex = static_cast<int32_t>(in.Byte() % 6) - 1;
    field.samplesPerRow = in.Small();
    field.rows = in.Small();
    field.spacing = in.Float();
    // Times 8 the origin is a whole number from -128 to 127, the same span Ask uses for its
    // points, so queries can fall on the chunk as well as beside it.
    field.originX = in.Float() * 8.0f;
    field.originZ = in.Float() * 8.0f;
    field.heights = in.Buffer<float>(size_t{field.samplesPerRow} * field.rows);
    field.colourMapSize = in.Small();
    field.sceneMap = in.Buffer<uint8_t>(size_t{field.colourMapSize} * field.colourMapSize);
    // A count and flair records, the count as the bytes say.
    field.flairList = in.Buffer<uint8_t>(4 + 36 * size_t{in.Byte() % 3u});
    if (in.Byte() % 2 == 0)
    {
        field.lod.vertexMasks = in.Buffer<uint16_t>(size_t{field.samplesPerRow} * field.rows);
        const int level = in.Byte() % TerrainLodTables::kLevels;
        // One level is filled and the others keep their defaults. The vertex count, the index
        // count and the index values are drawn independently, so an index can lie beyond the
        // vertex count, and the list can be one entry shorter than its stated count.
        field.lod.vertexCounts[level] = in.Byte();
        field.lod.indexCounts[level] = in.Byte();
        field.lod.indexLists[level] = in.Buffer<uint16_t>(field.lod.indexCounts[level]);
    }
}

void Info(Bytes& in, LevelSetTerrainChunkInfoMsg& info)
{
    info.chunkIndex = static_cast<int32_t>(in.Byte() % 6) - 1;
    for (uint32_t& id : info.textureIDs)
    {
        id = in.Byte();
    }
    info.colourMapSize = in.Small();
    info.colourMap = in.Buffer<uint8_t>(size_t{info.colourMapSize} * info.colourMapSize);
    info.blendMapSize = in.Small();
    const size_t texels = size_t{info.blendMapSize} * info.blendMapSize;
    info.blendMap = in.Buffer<uint8_t>(texels * 4);
    info.shadowMap = in.Buffer<uint8_t>(texels);
    // One byte covers four texels, rounded up: a blend map of size 5 has 25 texels and wants (25 +
    // 3) / 4 = 7 bytes. Each map's length is varied on its own, so the maps can disagree with each
    // other.
    info.textureIndexMap = in.Buffer<uint8_t>((texels + 3) / 4);
}

// Runs after every message, so the queries also meet a terrain with no chunks or with only some of
// them filled. The answers are dropped; what is tested is that the calls return.
void Ask(Bytes& in, TerrainManager& terrain)
{
    const float x = in.Float() * 8.0f;
    const float z = in.Float() * 8.0f;
    terrain.GetHeightAt(x, z);
    terrain.GetNormalAt(x, z);
    terrain.GetTerrainTextureSurfaceType(x, z);
    terrain.GetShadowValueAt(x, z);
    terrain.GetSceneIndexAt(x, z);
    uint32_t xi = 0;
    uint32_t zi = 0;
    terrain.FindColourMapTexel(x, z, xi, zi);
    terrain.FindBlendMapTexel(x, z, xi, zi);
    terrain.GetChunksInSquare(x, z, in.Float());
    uint32_t neighbour = 0;
    terrain.GetNeighbourChunkDR(in.Byte() % 6, neighbour);
    LevelGetTerrainBoundsMsg bounds;
    terrain.GetTerrainBounds(bounds);
    // The chunk meshes and the flair build from whatever arrived.
    terrain.SetViewerPosition(NiPoint3(x, 0.0f, z));
    // The viewer is placed first, so this frame builds around the point just queried.
    terrain.Run();
    if (in.Byte() % 4 == 0)
    {
        terrain.RefreshLodTables(in.Byte() % 6);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KYNInterfaceTable table;
    TerrainManager terrain(table);
    Bytes in(data, size);
    for (int step = 0; step < 64 && !in.Empty(); ++step)
    {
        switch (in.Byte() % 6)
        {
        case 0:
        {
            LevelInitTerrainChunksMsg init;
            init.chunksAcross = in.Byte() % 3;
            init.chunksDown = in.Byte() % 3;
            // Drawn apart from the grid, so the count need not be the product: 2 across and 2 down
            // can come with 3 chunks.
            init.chunkCount = in.Byte() % 5;
            terrain.InitTerrainChunks(init);
            break;
        }
        case 1:
        {
            LevelSetHeightFieldChunkMsg field;
            Field(in, field);
            terrain.SetHeightField_Chunk(field);
            break;
        }
        case 2:
        {
            LevelSetTerrainChunkInfoMsg info;
            Info(in, info);
            terrain.SetTerrainChunkInfo(info);
            break;
        }
        case 3:
        {
            LevelLoadTerrainChunkMsg reload;
            // A reload carries a whole height field, so it is filled by the same reader and
            // reaches the terrain with the same mismatched sizes.
            Field(in, reload.heightField);
            terrain.LoadTerrainChunk(reload);
            break;
        }
        case 4:
        {
            LevelMsg7129 repaint;
            Info(in, repaint.chunkInfo);
            terrain.ReplaceTerrainChunkMaps(repaint);
            break;
        }
        default:
        {
            LevelTerrainDirty dirty;
            dirty.x = in.Float() * 8.0f;
            dirty.z = in.Float() * 8.0f;
            dirty.radius = in.Float();
            const uint8_t flags = in.Byte();
            dirty.blendMapChanged = (flags & 1) != 0;
            dirty.physicsUpdate = (flags & 2) != 0;
            dirty.allChunks = (flags & 4) != 0;
            dirty.heightsChanged = (flags & 8) != 0;
            dirty.colourMapChanged = (flags & 16) != 0;
            dirty.flairDirty = (flags & 32) != 0;
            dirty.sceneOverlayChanged = (flags & 64) != 0;
            // The editor state is set before the update, so the edit below already runs under it.
            // It then holds for the following steps until another one of this kind changes it.
            terrain.SetEditorActive((flags & 128) != 0);
            terrain.ForceUpdateTerrain(dirty);
            terrain.RefreshAllShadowMaps();
            break;
        }
        }
        Ask(in, terrain);
    }
    return 0;
}
