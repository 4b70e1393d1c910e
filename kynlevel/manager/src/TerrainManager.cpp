/*
 * Owns the terrain's chunk records and keeps the meshes, the flair and the physics height fields
 * in step with them. InitTerrainChunks makes an empty table, SetHeightField_Chunk fills it in any
 * order, and the last missing chunk triggers HandleTerrainComplete, which works out the bounds and
 * sorts the chunks into bins. Point lookups go through FindChunk or FindMapTexel and answer "none"
 * until then. Rows of samples step along X and the samples within a row along Z, and chunk indices
 * follow the same layout, with m_chunksAcross between neighbours in X. ForceUpdateTerrain passes
 * edits on to the parts that hold copies.
 */
#include "kynlevel/TerrainManager.h"

#include "TerrainProfileScope.h"

#include "database/KYNDBRowAccessors.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelLoadTerrainChunkMsg.h"
#include "kynlevel/LevelMsg7027.h"
#include "kynlevel/LevelMsg7060.h"
#include "kynlevel/LevelMsg7129.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/LevelSetTerrainChunkInfoMsg.h"
#include "kynlevel/LevelTerrainDirty.h"
#include "kynlevel/QMSetTerrainModifiedMsg.h"
#include "kynphysics/PhysicsClearHeightFieldsMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynphysics/PhysicsSetHeightFieldCountMsg.h"
#include "kynphysics/PhysicsSetHeightFieldMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/PerfProfiler.h"
#include "kynutil/SafeFileWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
// Widens a chunk's box so that a point on a seam is not lost to rounding in its edges.
constexpr float kEdgeSlack = 0.001f;
// Index lists hold 16-bit numbers; with this limit the highest sample index is 65534 and fits.
constexpr uint32_t kMaxSamples = 65535;
constexpr uint32_t kMaxIndices = 65535;
// The physics layer keeps the terrain in world 0.
constexpr uint32_t kTerrainWorld = 0;
constexpr float kMouseRayLength = 4000.0f;
constexpr uint32_t kMouseRayFilter = 0x4000400;

// floor(v + 0.5) held to [0, last]; NaN gives 0.
uint32_t NearestIndex(float v, uint32_t last)
{
    // The negated test below also catches NaN, for which a plain comparison with 0 would be false.
    const float rounded = std::floor(v + 0.5f);
    if (!(rounded > 0.0f))
    {
        return 0;
    }
    // The upper limit is tested before the cast, since casting a float too large for uint32_t is
    // undefined.
    return rounded >= static_cast<float>(last) ? last : static_cast<uint32_t>(rounded);
}

// trunc(max(v, 0)) held to at most last.
uint32_t TruncatedIndex(float v, uint32_t last)
{
    // Rounds down where NearestIndex rounds to the closest: 20.8 gives 20 here and 21 there.
    const float clamped = std::max(v, 0.0f);
    return clamped >= static_cast<float>(last) ? last : static_cast<uint32_t>(clamped);
}

// Texels per world unit along one side. A map of 64 texels over 33 samples spaced 2 apart spans 64
// units and gives 1. A side without extent gives 0, which FindMapTexel reads as "no map here".
float Rate(uint32_t mapSize, uint32_t samples, float spacing)
{
    const float extent = (static_cast<float>(samples) - 1.0f) * spacing;
    return extent > 0.0f ? static_cast<float>(mapSize) / extent : 0.0f;
}

// A stored variant is drawn only when its numbers hold together: each count matches the masks and the list,
// each index names a sample of its level. Anything else would be read out of bounds by the meshes.
bool LodTablesHoldTogether(const TerrainLodTables& lod, size_t samples)
{
    // No masks means no stored variant, which is consistent just when the lists and counts are
    // empty as well.
    if (lod.vertexMasks.empty())
    {
        return std::all_of(lod.indexLists.begin(), lod.indexLists.end(),
                           [](const std::vector<uint16_t>& list) { return list.empty(); }) &&
               std::all_of(lod.indexCounts.begin(), lod.indexCounts.end(), [](uint16_t n) { return n == 0; });
    }
    if (lod.vertexMasks.size() != samples)
    {
        return false;
    }
    for (int level = 0; level < TerrainLodTables::kLevels; ++level)
    {
        // Level n is bit n of a sample's mask, so level 2 is tested with 4.
        const auto bit = static_cast<uint16_t>(1u << level);
        // A level's index list counts within the samples of that level, not within the full grid,
        // so this number is the bound for its indices.
        const auto inLevel =
            static_cast<size_t>(std::count_if(lod.vertexMasks.begin(), lod.vertexMasks.end(),
                                              [bit](uint16_t mask) { return (mask & bit) != 0; }));
        const uint16_t count = lod.indexCounts[level];
        const std::vector<uint16_t>& list = lod.indexLists[level];
        // The list's length must be tested here, because the search below runs over its first
        // count entries. The remainder by 3 keeps whole triangles.
        if (inLevel != lod.vertexCounts[level] || count % 3 != 0 || count > kMaxIndices ||
            list.size() < count)
        {
            return false;
        }
        if (std::any_of(list.begin(), list.begin() + count, [&](uint16_t index) { return index >= inLevel; }))
        {
            return false;
        }
    }
    return true;
}

void ClearLodTables(TerrainLodTables& lod)
{
    lod = TerrainLodTables();
}
} // namespace

// Meshes and flair can be handed in; otherwise the defaults are made here and given this manager
// while it is still being built.
TerrainManager::TerrainManager(KYNInterfaceTable& table, std::unique_ptr<HeightFieldChunk> chunkMeshes,
                               std::unique_ptr<FlairAssets> flair)
    : m_table(table),
      m_chunkMeshes(chunkMeshes ? std::move(chunkMeshes) : std::make_unique<HeightFieldChunk>(table, *this)),
      m_flair(flair ? std::move(flair) : std::make_unique<FlairAssets>(table, *this))
{
}

TerrainManager::~TerrainManager()
{
    // Sends a message to physics, so the interface table must outlive the manager.
    ClearTerrain();
}

void TerrainManager::SendToLevel(BaseMessage& message)
{
    m_table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &message, KYN_MSG_SITE);
}

bool TerrainManager::SendToPhysics(BaseMessage& message)
{
    return m_table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &message, KYN_MSG_SITE);
}

const TerrainChunk* TerrainManager::GetChunk(uint32_t index) const
{
    return index < m_chunks.size() ? &m_chunks[index] : nullptr;
}

TerrainChunk* TerrainManager::GetChunk(uint32_t index)
{
    return index < m_chunks.size() ? &m_chunks[index] : nullptr;
}

// The gate for chunk indices that come from messages: null, with a log line, when there is no
// table or the index is outside it. The wide signed parameter takes signed and unsigned 32-bit
// indices alike, so a negative one is seen as negative instead of as a huge number.
TerrainChunk* TerrainManager::ChunkOfMessage(int64_t index, const char16_t* what)
{
    if (m_chunks.empty())
    {
        GetKynLogger().LogF(2, u"Terrain: %s for chunk %lld with no chunk table; ignored", what,
                            static_cast<long long>(index));
        return nullptr;
    }
    if (index < 0 || index >= int64_t{m_chunkCount})
    {
        GetKynLogger().LogF(2, u"Terrain: %s for chunk %lld of %u; ignored", what,
                            static_cast<long long>(index), m_chunkCount);
        return nullptr;
    }
    return &m_chunks[static_cast<size_t>(index)];
}

// Starts a new terrain with an empty record per chunk. The terrain counts as incomplete until each
// record has had its height field, and lookups find nothing meanwhile.
void TerrainManager::InitTerrainChunks(LevelInitTerrainChunksMsg& message)
{
    // A second table without a clear would leave the first one's chunks drawn and colliding.
    if (!m_chunks.empty())
    {
        ClearTerrain();
    }
    m_chunkCount = message.chunkCount;
    m_chunksAcross = message.chunksAcross;
    m_chunksDown = message.chunksDown;
    m_chunksReceived = 0;
    m_complete = false;
    // The table keeps this size until ClearTerrain, so pointers and references to records stay
    // valid while chunks are filled and replaced.
    m_chunks.assign(m_chunkCount, TerrainChunk());
    // Reads m_chunkCount, so it has to follow the assignments above.
    SetPhysicsHeightFieldWorld();
    m_chunkMeshes->Init(m_chunkCount, m_chunksAcross, m_chunksDown, 10, 10);
    m_flair->Init(m_chunkCount, m_chunksAcross, m_chunksDown);
}

// Refuses (logged) a height field that cannot be read safely; stored level-of-detail tables that do not
// hold together are dropped (logged once) and the chunk is drawn from its full mesh.
bool TerrainManager::AcceptHeightField(LevelSetHeightFieldChunkMsg& field, uint32_t sceneSide,
                                       const char16_t* what)
{
    // Multiplied as size_t: in 32 bits, 65536 rows of 65536 samples would wrap to 0 and pass the
    // limit.
    const size_t samples = size_t{field.samplesPerRow} * field.rows;
    // The scene map is optional. When present it must cover a square of sceneSide texels.
    const size_t sceneTexels = field.sceneMap.empty() ? 0 : size_t{sceneSide} * sceneSide;
    // Two samples each way are the least that make a cell. The negated spacing test refuses NaN as
    // well as 0 and negative values, which matters because lookups divide by the spacing.
    if (field.heights.empty() || field.samplesPerRow < 2 || field.rows < 2 || !(field.spacing > 0.0f) ||
        samples > kMaxSamples || field.heights.size() < samples || field.sceneMap.size() < sceneTexels)
    {
        GetKynLogger().LogF(2, u"Terrain: %s of chunk %d refused (%u x %u samples, spacing %f, %u heights)",
                            what, field.chunkIndex, field.rows, field.samplesPerRow,
                            static_cast<double>(field.spacing), static_cast<uint32_t>(field.heights.size()));
        return false;
    }
    if (!LodTablesHoldTogether(field.lod, samples))
    {
        GetKynLogger().LogF(
            2,
            u"Terrain: level-of-detail tables of the %s of chunk %d do not match its samples; the "
            u"full mesh is drawn",
            what, field.chunkIndex);
        ClearLodTables(field.lod);
    }
    return true;
}

// Installs one chunk from its message, whose vectors are moved out and left without their
// contents. The checks come first, so a refused message leaves the earlier record as it was.
void TerrainManager::SetHeightField_Chunk(LevelSetHeightFieldChunkMsg& message)
{
    TerrainChunk* const found = ChunkOfMessage(message.chunkIndex, u"Height field");
    if (found == nullptr)
    {
        return;
    }
    if (!AcceptHeightField(message, message.colourMapSize, u"height field"))
    {
        return;
    }
    const auto index = static_cast<uint32_t>(message.chunkIndex);
    // A repeated chunk replaces the first but is counted once, so it cannot stand in for a missing one.
    const bool repeated = found->inUse;
    FreeChunk(index);
    TerrainChunk& chunk = *found;
    chunk.inUse = true;
    chunk.index = index;
    chunk.samplesPerRow = message.samplesPerRow;
    chunk.rows = message.rows;
    chunk.spacing = message.spacing;
    chunk.originX = message.originX;
    chunk.originZ = message.originZ;
    chunk.minX = message.originX;
    chunk.minZ = message.originZ;
    // With 33 rows spaced 2 apart from an origin of 100, the last row lies at 32 * 2 + 100 = 164.
    chunk.maxX = static_cast<float>(message.rows - 1) * message.spacing + message.originX;
    chunk.maxZ = static_cast<float>(message.samplesPerRow - 1) * message.spacing + message.originZ;
    // Physics reads the heights from the message, so this must come before they are moved into the
    // chunk; afterwards it would be given an empty field.
    SetPhysicsHeightField(message);
    chunk.heights = std::move(message.heights);
    chunk.sceneMap = std::move(message.sceneMap);
    chunk.colourMapSize = message.colourMapSize;
    chunk.flairList = std::move(message.flairList);
    chunk.lod = std::move(message.lod);
    m_chunkMeshes->SetChunkHeightField(index, chunk);
    m_flair->SetChunk(index, chunk);
    // A repeated chunk stops the test before the increment, so the count reaches m_chunkCount
    // once, when the last missing chunk comes in.
    if (!repeated && ++m_chunksReceived == m_chunkCount)
    {
        HandleTerrainComplete();
    }
    else if (m_complete)
    {
        // The chunk may have moved or grown.
        BuildChunkBins();
    }
}

// Runs when the final chunk arrives and opens the terrain for lookups. The bounds must be known
// before the bins are built, because the bin sizes are derived from them.
void TerrainManager::HandleTerrainComplete()
{
    m_complete = true;
    m_chunkMeshes->BuildLODData(false);
    m_chunkMeshes->SetReady(true);
    m_flair->SetActive(true);
    // Started at the opposite extremes so that the first chunk replaces them. lowest() is needed
    // for the maxima, as min() of a float is a small positive number.
    m_minX = m_minZ = std::numeric_limits<float>::max();
    m_maxX = m_maxZ = std::numeric_limits<float>::lowest();
    for (const TerrainChunk& chunk : m_chunks)
    {
        m_minX = std::min(m_minX, chunk.minX);
        m_minZ = std::min(m_minZ, chunk.minZ);
        m_maxX = std::max(m_maxX, chunk.maxX);
        m_maxZ = std::max(m_maxZ, chunk.maxZ);
    }
    BuildChunkBins();
    // Announced last, so a listener that asks for a height or a chunk at once gets an answer.
    LevelMsg7027 complete;
    SendToLevel(complete);
}

// Gives the position of a point's bin in m_chunkBins, with X bins as the outer step: of 4 bins in
// Z, X bin 2 and Z bin 1 give 2 * 4 + 1 = 9.
size_t TerrainManager::BinOf(float x, float z) const
{
    // Subtracting and dividing keep the order of the coordinates, so a point inside a chunk's box lands in
    // one of the bins the box was sorted into.
    const auto bin = [](float offset, float size, uint32_t bins)
    {
        // A terrain without extent on an axis has bins of size 0; the test avoids the division and
        // puts everything in bin 0.
        const float at = size > 0.0f ? std::floor(offset / size) : 0.0f;
        // A point on the upper edge divides to exactly the number of bins and is held to the last
        // one.
        return !(at > 0.0f) ? 0u : at >= static_cast<float>(bins - 1) ? bins - 1 : static_cast<uint32_t>(at);
    };
    return size_t{bin(x - m_minX, m_binSizeX, m_binsX)} * m_binsZ + bin(z - m_minZ, m_binSizeZ, m_binsZ);
}

// Sorts chunk indices into a grid over the terrain so that FindChunk tests a few chunks instead of
// all. It depends on the current bounds, chunk counts and chunk boxes, and must run again when a
// box changes.
void TerrainManager::BuildChunkBins()
{
    constexpr uint32_t kMostBins = 256;
    // X takes the number of chunks down because a step in X is a step to the next row of chunks.
    // The clamp avoids a division by 0 and caps the grid at 256 * 256 bins; larger terrains put
    // more chunks into a bin.
    m_binsX = std::clamp(m_chunksDown, 1u, kMostBins);
    m_binsZ = std::clamp(m_chunksAcross, 1u, kMostBins);
    m_binSizeX = (m_maxX - m_minX) / static_cast<float>(m_binsX);
    m_binSizeZ = (m_maxZ - m_minZ) / static_cast<float>(m_binsZ);
    m_chunkBins.assign(size_t{m_binsX} * m_binsZ, {});
    for (uint32_t index = 0; index < m_chunks.size(); ++index)
    {
        // Records without heights are sorted in too: FindChunk tests the heights at the call.
        const TerrainChunk& chunk = m_chunks[index];
        // The box is widened by the same slack FindChunk allows, or a point accepted there could
        // fall into a bin that does not list the chunk.
        const size_t low = BinOf(chunk.minX - kEdgeSlack, chunk.minZ - kEdgeSlack);
        const size_t high = BinOf(chunk.maxX + kEdgeSlack, chunk.maxZ + kEdgeSlack);
        // Division and remainder undo the packing of BinOf: with 4 bins in Z, bin 9 is X bin 2 and
        // Z bin 1. A chunk is listed in each bin its box touches.
        for (size_t bx = low / m_binsZ; bx <= high / m_binsZ; ++bx)
        {
            for (size_t bz = low % m_binsZ; bz <= high % m_binsZ; ++bz)
            {
                m_chunkBins[bx * m_binsZ + bz].push_back(index);
            }
        }
    }
}

// Moves paint maps from a message into a chunk. The sizes are checked before the first assignment,
// so a refused message leaves the old maps whole, and the lookups can index the maps without
// testing their length again. Empty maps are accepted and mean "none".
void TerrainManager::InstallChunkMaps(TerrainChunk& chunk, LevelSetTerrainChunkInfoMsg& message)
{
    const size_t colourTexels = size_t{message.colourMapSize} * message.colourMapSize;
    const size_t blendTexels = size_t{message.blendMapSize} * message.blendMapSize;
    const auto shortOf = [](const std::vector<uint8_t>& map, size_t bytes)
    { return !map.empty() && map.size() < bytes; };
    if (shortOf(message.colourMap, colourTexels))
    {
        GetKynLogger().LogF(2, u"Terrain: colour map of chunk %d is shorter than %u texels; refused",
                            message.chunkIndex, static_cast<uint32_t>(colourTexels));
        return;
    }
    // A texel takes four bytes in the blend map, one in the shadow map and two bits in the
    // texture-index map. The last rounds up to whole bytes: 5 texels need (5 + 3) / 4 = 2.
    if (shortOf(message.blendMap, blendTexels * 4) || shortOf(message.shadowMap, blendTexels) ||
        shortOf(message.textureIndexMap, (blendTexels + 3) / 4))
    {
        GetKynLogger().LogF(
            2,
            u"Terrain: blend, shadow or texture-index map of chunk %d is shorter than %u texels; "
            u"refused",
            message.chunkIndex, static_cast<uint32_t>(blendTexels));
        return;
    }
    chunk.shaderId = message.shaderID;
    chunk.texturing = message.texturingProperty;
    chunk.textureIds = message.textureIDs;
    chunk.colourMapSize = message.colourMapSize;
    chunk.colourMap = std::move(message.colourMap);
    chunk.blendMapSize = message.blendMapSize;
    chunk.blendMap = std::move(message.blendMap);
    chunk.shadowMap = std::move(message.shadowMap);
    chunk.textureIndexMap = std::move(message.textureIndexMap);
    // The rates come from the chunk's own grid and spacing, so the height field has to be in place
    // before the paint maps.
    chunk.colourTexelsPerUnitX = Rate(chunk.colourMapSize, chunk.samplesPerRow, chunk.spacing);
    chunk.colourTexelsPerUnitZ = Rate(chunk.colourMapSize, chunk.rows, chunk.spacing);
    chunk.blendTexelsPerUnitX = Rate(chunk.blendMapSize, chunk.samplesPerRow, chunk.spacing);
    chunk.blendTexelsPerUnitZ = Rate(chunk.blendMapSize, chunk.rows, chunk.spacing);
}

void TerrainManager::SetTerrainChunkInfo(LevelSetTerrainChunkInfoMsg& message)
{
    TerrainChunk* const chunk = ChunkOfMessage(message.chunkIndex, u"Paint maps");
    if (chunk == nullptr)
    {
        return;
    }
    InstallChunkMaps(*chunk, message);
    // Runs after refused maps too and then hands over those the chunk already had.
    m_chunkMeshes->SetChunkMaps(static_cast<uint32_t>(message.chunkIndex), *chunk);
}

// Swaps the heights and scene map of a chunk and leaves its origin, box, paint maps and flair list
// as they are. It does not count towards completion.
void TerrainManager::LoadTerrainChunk(LevelLoadTerrainChunkMsg& message)
{
    LevelSetHeightFieldChunkMsg& field = message.heightField;
    TerrainChunk* const found = ChunkOfMessage(field.chunkIndex, u"Reloaded height field");
    if (found == nullptr)
    {
        return;
    }
    // The scene map is measured against the side stored in the chunk, because a reload does not
    // change the colour map's size.
    if (!AcceptHeightField(field, found->colourMapSize, u"reloaded height field"))
    {
        return;
    }
    TerrainChunk& chunk = *found;
    const auto index = static_cast<uint32_t>(field.chunkIndex);
    const size_t samples = size_t{field.samplesPerRow} * field.rows;
    // Set before the tables are tested, as FreeChunkLodTables passes over records that are not in
    // use.
    chunk.inUse = true;
    chunk.index = index;
    chunk.samplesPerRow = field.samplesPerRow;
    chunk.rows = field.rows;
    chunk.spacing = field.spacing;
    // As with a first height field, physics must read the heights before they are moved away.
    SetPhysicsHeightField(field);
    chunk.heights = std::move(field.heights);
    chunk.sceneMap = std::move(field.sceneMap);
    // The kept tables were made for the old samples; with another grid they would be read out of bounds.
    if (!LodTablesHoldTogether(chunk.lod, samples))
    {
        GetKynLogger().LogF(
            2,
            u"Terrain: level-of-detail tables of chunk %d no longer match its samples; the full "
            u"mesh is drawn",
            field.chunkIndex);
        FreeChunkLodTables(index);
    }
    // The heights and scene map now live in the chunk; the message no longer holds them.
    m_chunkMeshes->LoadChunkHeightField(index, chunk, field);
    m_flair->ReloadChunk(index, chunk);
}

// Works like SetTerrainChunkInfo but ends in the meshes' replace call instead of their first-time
// call.
void TerrainManager::ReplaceTerrainChunkMaps(LevelMsg7129& message)
{
    LevelSetTerrainChunkInfoMsg& info = message.chunkInfo;
    TerrainChunk* const chunk = ChunkOfMessage(info.chunkIndex, u"Replaced paint maps");
    if (chunk == nullptr)
    {
        return;
    }
    InstallChunkMaps(*chunk, info);
    m_chunkMeshes->ReplaceChunkMaps(static_cast<uint32_t>(info.chunkIndex), *chunk);
}

// Empties a record but keeps it in the table. The received count, the meshes and physics are not
// touched; SetHeightField_Chunk relies on that when it refills the record straight away.
void TerrainManager::FreeChunk(uint32_t index)
{
    if (index >= m_chunks.size() || !m_chunks[index].inUse)
    {
        return;
    }
    TerrainChunk& chunk = m_chunks[index];
    chunk.heights = {};
    chunk.sceneMap = {};
    chunk.colourMapSize = 0;
    chunk.flairList = {};
    chunk.colourMap = {};
    chunk.blendMap = {};
    chunk.textureIndexMap = {};
    chunk.shadowMap = {};
    // Must come before inUse is reset, as the call does nothing for an unused record.
    FreeChunkLodTables(index);
    chunk.texturing = nullptr;
    chunk.inUse = false;
}

void TerrainManager::FreeChunkLodTables(uint32_t index)
{
    if (index < m_chunks.size() && m_chunks[index].inUse)
    {
        ClearLodTables(m_chunks[index].lod);
    }
}

// Gives the chunk one mask per sample with no level set, the length LodTablesHoldTogether expects.
void TerrainManager::AllocateLodVertexMasks(uint32_t index)
{
    if (index < m_chunks.size() && m_chunks[index].inUse)
    {
        TerrainChunk& chunk = m_chunks[index];
        chunk.lod.vertexMasks.assign(size_t{chunk.samplesPerRow} * chunk.rows, 0);
    }
}

// Takes over the tables the meshes hold for a chunk, so that the record matches what is drawn. If
// the meshes have none, the stored ones stay.
void TerrainManager::CopyLodTablesBack(uint32_t index)
{
    const TerrainLodTables* const tables = m_chunkMeshes->GetLODTables(index);
    if (tables != nullptr && index < m_chunks.size())
    {
        m_chunks[index].lod = *tables;
    }
}

// The build call takes no index, so it is not limited to this chunk; the copy back is.
void TerrainManager::RefreshLodTables(uint32_t index)
{
    if (index < m_chunks.size() && m_chunks[index].inUse)
    {
        m_chunkMeshes->BuildLODData(true);
        CopyLodTablesBack(index);
    }
}

// Returns to the state before InitTerrainChunks. Meshes and flair are cleared first, while the
// records they were given still exist. It also runs safely on an empty terrain, as the destructor
// needs.
void TerrainManager::ClearTerrain()
{
    m_chunkMeshes->Clear();
    m_flair->UnInit();
    ClearPhysicsHeightFieldWorld();
    // Every record goes with the table, received or not, so chunks after a gap are not left behind.
    m_chunks.clear();
    m_bakedSunLight.clear();
    m_bakedSkyLight.clear();
    m_bakeStopRequested = false;
    m_chunkCount = 0;
    m_chunksDown = 0;
    m_chunksAcross = 0;
    m_chunksReceived = 0;
    m_complete = false;
    m_chunkBins.clear();
}

// Tells physics how many height fields to expect, so it is sent before the first field is.
void TerrainManager::SetPhysicsHeightFieldWorld()
{
    PhysicsSetHeightFieldCountMsg table;
    table.worldIndex = kTerrainWorld;
    table.count = m_chunkCount;
    SendToPhysics(table);
}

void TerrainManager::SetPhysicsHeightField(const LevelSetHeightFieldChunkMsg& message)
{
    SendPhysicsHeightField(static_cast<uint32_t>(message.chunkIndex), message.heights, message.originX,
                           message.originZ, message.samplesPerRow, message.rows, message.spacing);
}

// Sends a chunk's stored heights again, for edits made after the chunk's message was used up.
void TerrainManager::UpdatePhysicsHeightField(uint32_t index)
{
    const TerrainChunk* const chunk = ChunkOfMessage(index, u"Physics update");
    if (chunk != nullptr)
    {
        SendPhysicsHeightField(index, chunk->heights, chunk->originX, chunk->originZ, chunk->samplesPerRow,
                               chunk->rows, chunk->spacing);
    }
}

void TerrainManager::SendPhysicsHeightField(uint32_t index, const std::vector<float>& heights, float originX,
                                            float originZ, uint32_t samplesPerRow, uint32_t rows,
                                            float spacing)
{
    PhysicsSetHeightFieldMsg field;
    field.worldIndex = kTerrainWorld;
    field.slot = index;
    // An empty vector's data() need not be null, so null is set outright to mark the absence of
    // heights.
    field.heights = heights.empty() ? nullptr : heights.data();
    field.originX = originX;
    field.originZ = originZ;
    // The X count is the number of rows, since rows step along X; swapping the two would turn a
    // field that is not square.
    field.countX = static_cast<int32_t>(rows);
    field.countZ = static_cast<int32_t>(samplesPerRow);
    field.spacing = spacing;
    SendToPhysics(field);
}

void TerrainManager::ClearPhysicsHeightFieldWorld()
{
    PhysicsClearHeightFieldsMsg clear;
    clear.worldIndex = kTerrainWorld;
    SendToPhysics(clear);
}

// Finds the chunk under a point and, if both pointers are given, the sample nearest to it. A point
// outside the terrain counts as the closest point on its edge: with bounds 0 to 512, x = 600 is
// taken as 512. The answer m_chunkCount means none.
uint32_t TerrainManager::FindChunk(float x, float z, uint32_t* xi, uint32_t* zi) const
{
    if (!m_complete)
    {
        return m_chunkCount;
    }
    // Must follow the completeness test, as the bounds are set when the terrain completes and
    // clamp needs them in order.
    x = std::clamp(x, m_minX, m_maxX);
    z = std::clamp(z, m_minZ, m_maxZ);
    if (m_chunkBins.empty())
    {
        return m_chunkCount;
    }
    for (uint32_t index : m_chunkBins[BinOf(x, z)])
    {
        const TerrainChunk& chunk = m_chunks[index];
        // Both edges belong to the box, so a point on a seam fits two chunks. Bins list their
        // chunks in ascending order, so the lower index wins.
        if (chunk.heights.empty() || !(chunk.minX - kEdgeSlack <= x && x <= chunk.maxX + kEdgeSlack &&
                                       chunk.minZ - kEdgeSlack <= z && z <= chunk.maxZ + kEdgeSlack))
        {
            continue;
        }
        // With minX 100 and spacing 2, x = 105 lies at 2.5 and rounds up to sample 3.
        if (xi != nullptr && zi != nullptr)
        {
            *zi = NearestIndex((z - chunk.minZ) / chunk.spacing, chunk.samplesPerRow - 1);
            *xi = NearestIndex((x - chunk.minX) / chunk.spacing, chunk.rows - 1);
        }
        return index;
    }
    return m_chunkCount;
}

// Finds the chunk and texel under a point for one of the three maps. Chunks without that map are
// passed over, and xi and zi are written just when a chunk is found. The search walks the whole
// table, as texels are assigned by a stricter box than the one FindChunk uses.
uint32_t TerrainManager::FindMapTexel(float x, float z, TexelMap map, uint32_t& xi, uint32_t& zi) const
{
    if (!m_complete)
    {
        return m_chunkCount;
    }
    x = std::clamp(x, m_minX, m_maxX);
    z = std::clamp(z, m_minZ, m_maxZ);
    for (uint32_t index = 0; index < m_chunks.size(); ++index)
    {
        const TerrainChunk& chunk = m_chunks[index];
        if (chunk.heights.empty())
        {
            continue;
        }
        uint32_t size = chunk.colourMapSize;
        float rateX = chunk.colourTexelsPerUnitX;
        float rateZ = chunk.colourTexelsPerUnitZ;
        // The scene map comes with the height field and the stored rates with the paint maps, so
        // its rates are worked out here and hold before any paint map has arrived.
        if (map == TexelMap::Scene)
        {
            rateX = Rate(chunk.colourMapSize, chunk.samplesPerRow, chunk.spacing);
            rateZ = Rate(chunk.colourMapSize, chunk.rows, chunk.spacing);
        }
        else if (map == TexelMap::Blend)
        {
            size = chunk.blendMapSize;
            rateX = chunk.blendTexelsPerUnitX;
            rateZ = chunk.blendTexelsPerUnitZ;
        }
        // A size of 0 has to be caught before size - 1 wraps below, and a rate of 0 before the
        // divisions.
        if (size == 0 || !(rateX > 0.0f) || !(rateZ > 0.0f))
        {
            continue;
        }
        // The terrain's last texel lies below its upper edge, which the test below leaves out.
        const float cx = std::min(x, m_maxX - 1.0f / rateX);
        // With an upper bound of 512 and 2 texels per unit, a point at 512 is pulled back to
        // 511.5.
        const float cz = std::min(z, m_maxZ - 1.0f / rateZ);
        // The lower edge is in and the upper edge is out, both shifted by the slack, so a point on
        // a seam goes to the chunk that begins there.
        if (chunk.minX - kEdgeSlack <= cx && cx < chunk.maxX - kEdgeSlack && chunk.minZ - kEdgeSlack <= cz &&
            cz < chunk.maxZ - kEdgeSlack)
        {
            xi = NearestIndex((cx - chunk.minX) * rateX, size - 1);
            zi = NearestIndex((cz - chunk.minZ) * rateZ, size - 1);
            return index;
        }
    }
    return m_chunkCount;
}

uint32_t TerrainManager::FindSceneMapTexel(float x, float z, uint32_t& xi, uint32_t& zi) const
{
    return FindMapTexel(x, z, TexelMap::Scene, xi, zi);
}

uint32_t TerrainManager::FindColourMapTexel(float x, float z, uint32_t& xi, uint32_t& zi) const
{
    return FindMapTexel(x, z, TexelMap::Colour, xi, zi);
}

uint32_t TerrainManager::FindBlendMapTexel(float x, float z, uint32_t& xi, uint32_t& zi) const
{
    return FindMapTexel(x, z, TexelMap::Blend, xi, zi);
}

// Lists the received chunks around a point by finding the chunks under the centre and the four
// side midpoints, then walking the index grid between them. With 4 chunks across, centre 5 and
// sides 1, 9, 4 and 6, the steps -4, 0, 4 and -1, 0, 1 give 0, 1, 2, 4, 5, 6, 8, 9 and 10.
std::vector<uint32_t> TerrainManager::GetChunksInSquare(float x, float z, float r) const
{
    std::vector<uint32_t> found;
    // Signed and wide because the differences below go negative.
    const auto c = static_cast<int64_t>(FindChunk(x, z));
    const auto a = static_cast<int64_t>(FindChunk(x - r, z));
    const auto b = static_cast<int64_t>(FindChunk(x + r, z));
    const auto d = static_cast<int64_t>(FindChunk(x, z - r));
    const auto u = static_cast<int64_t>(FindChunk(x, z + r));
    // No chunk under a point gives the value chunkCount, which the walk below never hands out itself; a
    // centre in a gap between chunks still reaches the chunks around it.
    if (m_chunksAcross == 0)
    {
        // Besides having nothing to list, a step of 0 would keep the loop below from ending.
        return found;
    }
    for (int64_t dx = a - c; dx <= b - c; dx += m_chunksAcross)
    {
        for (int64_t dz = d - c; dz <= u - c; ++dz)
        {
            const int64_t index = c + dx + dz;
            if (index >= 0 && index < int64_t{m_chunksReceived})
            {
                found.push_back(static_cast<uint32_t>(index));
            }
        }
    }
    return found;
}

// The right neighbour has the next index, unless the chunk ends its row: with 4 across, 2 leads to
// 3, but 3 has none. A neighbour without heights gives false too, although its index has been
// written.
bool TerrainManager::GetNeighbourChunkR(uint32_t index, uint32_t& neighbour) const
{
    if (m_chunksAcross == 0 || index % m_chunksAcross >= m_chunksAcross - 1)
    {
        return false;
    }
    neighbour = index + 1;
    return neighbour < m_chunks.size() && !m_chunks[neighbour].heights.empty();
}

// The neighbour below lies m_chunksAcross further on, from 5 to 9 with 4 across; the last row has
// none.
bool TerrainManager::GetNeighbourChunkD(uint32_t index, uint32_t& neighbour) const
{
    if (m_chunksAcross == 0 || m_chunksDown == 0 || index / m_chunksAcross >= m_chunksDown - 1)
    {
        return false;
    }
    neighbour = index + m_chunksAcross;
    return neighbour < m_chunks.size() && !m_chunks[neighbour].heights.empty();
}

// Combines both steps, from 5 to 10 with 4 across, and needs both a further column and a further
// row.
bool TerrainManager::GetNeighbourChunkDR(uint32_t index, uint32_t& neighbour) const
{
    if (m_chunksAcross == 0 || m_chunksDown == 0 || index % m_chunksAcross >= m_chunksAcross - 1 ||
        index / m_chunksAcross >= m_chunksDown - 1)
    {
        return false;
    }
    neighbour = index + m_chunksAcross + 1;
    return neighbour < m_chunks.size() && !m_chunks[neighbour].heights.empty();
}

// Gives the height of the nearest sample without blending between samples, or kNoHeight when no
// chunk is found.
float TerrainManager::GetHeightAt(float x, float z) const
{
    if (!m_complete)
    {
        return kNoHeight;
    }
    uint32_t xi = 0;
    uint32_t zi = 0;
    const uint32_t index = FindChunk(x, z, &xi, &zi);
    // This also catches the "none" answer, because m_chunksReceived equals m_chunkCount once the
    // terrain is complete.
    if (index >= m_chunksReceived)
    {
        return kNoHeight;
    }
    const TerrainChunk& chunk = m_chunks[index];
    // Heights are stored row by row: with 33 samples per row, row 2 and sample 5 are entry 71.
    return chunk.heights[size_t{xi} * chunk.samplesPerRow + zi];
}

// Points straight up where there is no terrain, so callers always get a usable direction.
NiPoint3 TerrainManager::GetNormalAt(float x, float z) const
{
    uint32_t xi = 0;
    uint32_t zi = 0;
    const uint32_t index = FindChunk(x, z, &xi, &zi);
    if (index >= m_chunksReceived)
    {
        return NiPoint3(0.0f, 1.0f, 0.0f);
    }
    return m_chunkMeshes->GetSampleNormal(index, xi * m_chunks[index].samplesPerRow + zi);
}

// Follows a point to its texture and that texture's SurfaceType in the game tables. A gap along
// the way, such as no chunk, no index map or no row, leaves the answer at kNoSurfaceType.
int32_t TerrainManager::GetTerrainTextureSurfaceType(float x, float z) const
{
    int32_t surface = kNoSurfaceType;
    size_t t = 0;
    const TerrainChunk* const chunk = FindPointTexel(x, z, t);
    if (chunk == nullptr || chunk->textureIndexMap.empty())
    {
        return surface;
    }
    // A byte holds four texels, the first in its top two bits. Texel 5 is the second of byte 1, so
    // the shift is 4, and a byte of 0x2D gives slot 2.
    const unsigned slot = (chunk->textureIndexMap[t / 4] >> (6 - 2 * (t % 4))) & 3u;
    const uint32_t textureId = chunk->textureIds[slot];
    // A negative key would ask for the table's first row.
    if (textureId > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
    {
        return surface;
    }
    KYNMsg5001 row;
    row.tableName = u"mapTextureResource";
    row.keyColumn = u"id";
    row.key = static_cast<int32_t>(textureId);
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    if (row.row != nullptr)
    {
        GetDBValueInt32(row.row, u"mapTextureResource", u"SurfaceType", surface);
    }
    return surface;
}

// The texel number fits the shadow map because InstallChunkMaps checks both maps against the same
// size.
uint8_t TerrainManager::GetShadowValueAt(float x, float z) const
{
    size_t t = 0;
    const TerrainChunk* const chunk = FindPointTexel(x, z, t);
    return chunk == nullptr || chunk->shadowMap.empty() ? kNoShadow : chunk->shadowMap[t];
}

// Gives the chunk under a point and its blend texel as one running number, shared by the blend,
// shadow and texture-index maps. On null, t is not set.
const TerrainChunk* TerrainManager::FindPointTexel(float x, float z, size_t& t) const
{
    const uint32_t index = FindChunk(x, z);
    if (index >= m_chunksReceived || m_chunks[index].blendMapSize == 0)
    {
        return nullptr;
    }
    const TerrainChunk& chunk = m_chunks[index];
    const uint32_t last = chunk.blendMapSize - 1;
    // FindChunk clamps its own copies of x and z, so a point off the terrain arrives here
    // unclamped; TruncatedIndex then holds it to the first or last texel.
    t = size_t{TruncatedIndex((x - chunk.minX) * chunk.blendTexelsPerUnitX, last)} * chunk.blendMapSize +
        TruncatedIndex((z - chunk.minZ) * chunk.blendTexelsPerUnitZ, last);
    return &chunk;
}

uint8_t TerrainManager::GetSceneIndexAt(float x, float z) const
{
    uint32_t xi = 0;
    uint32_t zi = 0;
    const uint32_t index = FindSceneMapTexel(x, z, xi, zi);
    // The "none" answer is m_chunkCount, which must not be used as an index.
    if (index >= m_chunkCount || !m_complete)
    {
        return kNoScene;
    }
    const TerrainChunk& chunk = m_chunks[index];
    const size_t texels = size_t{chunk.colourMapSize} * chunk.colourMapSize;
    const size_t e = size_t{xi} * chunk.colourMapSize + zi;
    // A later paint-map message may have changed the side without a new scene map.
    if (e >= texels || e >= chunk.sceneMap.size())
    {
        return kNoScene;
    }
    return chunk.sceneMap[e];
}

// Until the terrain is complete both chunk counts are 0, which tells the reader that the bounds do
// not describe it yet.
void TerrainManager::GetTerrainBounds(LevelGetTerrainBoundsMsg& message) const
{
    message.minX = m_minX;
    message.maxX = m_maxX;
    message.minZ = m_minZ;
    message.maxZ = m_maxZ;
    message.chunksAcross = m_complete ? static_cast<int32_t>(m_chunksAcross) : 0;
    message.chunksDown = m_complete ? static_cast<int32_t>(m_chunksDown) : 0;
}

// Without any heights the result is inverted, 500000 as minimum and -500000 as maximum, which a
// caller can use to spot an empty terrain.
void TerrainManager::GetHeightRange(float& minHeight, float& maxHeight) const
{
    minHeight = 500000.0f;
    maxHeight = -500000.0f;
    for (const TerrainChunk& chunk : m_chunks)
    {
        for (float height : chunk.heights)
        {
            minHeight = std::min(minHeight, height);
            maxHeight = std::max(maxHeight, height);
        }
    }
}

bool TerrainManager::GetMouseRayCollision(LevelMsg7060& message, bool)
{
    InputMsg6010 cursor;
    m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &cursor, KYN_MSG_SITE);
    CameraMsg3088 ray;
    ray.cameraIndex = BaseCameraMessage::kActiveCamera;
    ray.x = cursor.x;
    ray.y = cursor.y;
    if (!m_table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &ray, KYN_MSG_SITE))
    {
        return false;
    }
    PhysicsRaycastMsg cast;
    cast.worldIndex = kTerrainWorld;
    cast.from = ray.origin;
    cast.to = ray.origin + ray.direction * kMouseRayLength;
    cast.collisionInfo = kMouseRayFilter;
    if (!SendToPhysics(cast))
    {
        return false;
    }
    // The height comes from the nearest sample instead of the hit, so the point agrees with
    // GetHeightAt.
    message.point = NiPoint3(cast.hitPoint.x, GetHeightAt(cast.hitPoint.x, cast.hitPoint.z), cast.hitPoint.z);
    return true;
}

// Passes an edit on to the parts that depend on the chunk data. The level is told of the
// modification first. With allChunks set, chunks are marked and the call ends; a local edit also
// has the meshes update at once and copies their tables back.
void TerrainManager::ForceUpdateTerrain(LevelTerrainDirty& message)
{
    QMSetTerrainModifiedMsg modified;
    modified.modified = true;
    SendToLevel(modified);
    const auto touch = [&](uint32_t index)
    {
        m_chunkMeshes->SetChunkDirty(index, message.heightsChanged, message.colourMapChanged,
                                     message.blendMapChanged, message.sceneOverlayChanged);
        if (message.physicsUpdate)
        {
            UpdatePhysicsHeightField(index);
        }
        if (message.flairDirty)
        {
            m_flair->SetDirty(index);
        }
        // The shadow map follows the blend map's alpha, so a changed blend map makes the old
        // shadow values stale.
        if (message.blendMapChanged)
        {
            UpdateShadowMapFromBlendAlpha(index);
        }
    };
    if (message.allChunks)
    {
        for (uint32_t index = 0; index < m_chunkCount; ++index)
        {
            touch(index);
        }
        return;
    }
    for (uint32_t index : GetChunksInSquare(message.x, message.z, message.radius))
    {
        touch(index);
    }
    m_chunkMeshes->UpdateDirtyChunks();
    // Follows UpdateDirtyChunks so that the records receive the tables the update left behind.
    // Chunks outside the square are copied as well.
    for (uint32_t index = 0; index < m_chunkCount; ++index)
    {
        CopyLodTablesBack(index);
    }
}

// Does nothing if either map is missing or too short; in particular it does not create a shadow
// map.
void TerrainManager::UpdateShadowMapFromBlendAlpha(uint32_t index)
{
    if (index >= m_chunks.size())
    {
        return;
    }
    TerrainChunk& chunk = m_chunks[index];
    const size_t texels = size_t{chunk.blendMapSize} * chunk.blendMapSize;
    if (chunk.blendMap.size() < texels * 4 || chunk.shadowMap.size() < texels)
    {
        return;
    }
    for (size_t t = 0; t < texels; ++t)
    {
        // Alpha is the fourth byte of a blend texel, so texel 2 reads byte 11.
        chunk.shadowMap[t] = chunk.blendMap[t * 4 + 3];
    }
}

void TerrainManager::RefreshAllShadowMaps()
{
    for (uint32_t index = 0; index < m_chunksReceived; ++index)
    {
        UpdateShadowMapFromBlendAlpha(index);
    }
    // Comes after the loop because the flair is to follow the new shadow values.
    m_flair->UpdateFlairToShadow();
}

// Places the viewer by chunk and nearest sample. A viewer beyond the edge is treated as standing
// at it, since FindChunk clamps; before completion the call does nothing.
void TerrainManager::SetViewerPosition(const NiPoint3& position)
{
    if (!m_complete)
    {
        return;
    }
    uint32_t xi = 0;
    uint32_t zi = 0;
    const uint32_t index = FindChunk(position.x, position.z, &xi, &zi);
    if (index < m_chunksReceived)
    {
        // Both calls take the sample along Z before the one along X, the reverse of FindChunk.
        m_chunkMeshes->SetViewerPosition(index, zi, xi, position);
        m_flair->SetViewerPosition(index, zi, xi, position);
    }
}

void TerrainManager::SetEditorActive(bool active)
{
    // The flag is turned round for the meshes: level of detail is off while the editor is active.
    m_chunkMeshes->SetLODMode(!active);
    m_flair->SetEditorMode(active);
}

void TerrainManager::ShowSceneOverlay(bool on)
{
    m_chunkMeshes->ShowSceneOverlay(on);
}

void TerrainManager::SetFlairShown(bool shown)
{
    m_flair->SetShown(shown);
}

void TerrainManager::ToggleFlairRendering()
{
    m_flair->ToggleRendering();
}

void TerrainManager::SetLODDistances(int32_t near, int32_t middle, int32_t far)
{
    m_chunkMeshes->SetLODDistances(near, middle, far);
}

void TerrainManager::Run()
{
    // The scope lives to the end of the method and so covers both calls.
    TerrainProfileScope scope("TerrainManager::Run");
    m_chunkMeshes->Run(0.015f);
    m_flair->Run(0.005f);
}

// Writes through SafeFileWriter, committing after the whole text went out and discarding it on
// failure, so a broken export is not passed off as a finished one.
bool TerrainManager::ExportObj(const std::string& baseName) const
{
    SafeFileWriter writer(baseName + ".obj", "w", false);
    FILE* file = nullptr;
    if (writer.Open(&file) != 0 || file == nullptr)
    {
        return false;
    }
    if (!WriteObj(file))
    {
        writer.Discard();
        return false;
    }
    return writer.Commit();
}

// Writes each chunk in use as a group of vertices followed by two triangles per grid cell.
bool TerrainManager::WriteObj(FILE* file) const
{
    // OBJ numbers vertices from 1 and through the whole file, not per group, so base carries the
    // first number of the current chunk.
    long long base = 1;
    for (const TerrainChunk& chunk : m_chunks)
    {
        if (!chunk.inUse)
        {
            continue;
        }
        std::fprintf(file, "g CHUNK_%i\n", static_cast<int>(chunk.index));
        // Vertices go out in the order the heights are stored, which the face numbers below depend
        // on.
        for (uint32_t xi = 0; xi < chunk.rows; ++xi)
        {
            for (uint32_t zi = 0; zi < chunk.samplesPerRow; ++zi)
            {
                std::fprintf(file, "v %f %f %f\n",
                             static_cast<double>(chunk.originX + static_cast<float>(xi) * chunk.spacing),
                             static_cast<double>(chunk.heights[size_t{xi} * chunk.samplesPerRow + zi]),
                             static_cast<double>(chunk.originZ + static_cast<float>(zi) * chunk.spacing));
            }
        }
        // Written as xi + 1 < rows because rows - 1 would wrap to a huge number at 0 rows.
        for (uint32_t xi = 0; xi + 1 < chunk.rows; ++xi)
        {
            for (uint32_t zi = 0; zi + 1 < chunk.samplesPerRow; ++zi)
            {
                // In the first chunk with 3 samples per row, the first cell has b = 1 and n = 4
                // and gives the faces 1 2 4 and 2 5 4.
                const long long b = static_cast<long long>(xi) * chunk.samplesPerRow + zi + base;
                const long long n = b + chunk.samplesPerRow;
                std::fprintf(file, "f %lld %lld %lld\n", b, b + 1, n);
                std::fprintf(file, "f %lld %lld %lld\n", b + 1, n + 1, n);
            }
        }
        // Skipped chunks write no vertices and do not advance the base, so the numbering has no
        // gaps.
        base += static_cast<long long>(chunk.rows) * chunk.samplesPerRow;
    }
    // A short write into the stream's buffer shows only in its error flag, also after the flush.
    return std::fflush(file) == 0 && std::ferror(file) == 0;
}
