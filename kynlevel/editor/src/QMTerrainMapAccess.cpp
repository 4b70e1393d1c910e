// The map services the terrain brushes paint through: heights, colours, blend weights, scene numbers and
// flair of the level's chunks, located in world coordinates. The vertex locate is the terrain's own
// FindChunk; the texel locate takes the chunk of the vertex locate and rounds into its map.
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynutil/KynMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kListSlack = 0.01f;
constexpr size_t kTexelBytes = 4;
constexpr size_t kFlairCountBytes = 4;

struct TexelGrid
{
    uint32_t size;
    float densityX;
    float densityZ;
};

TexelGrid ColourGrid(const TerrainChunk& chunk)
{
    return {chunk.colourMapSize, chunk.colourTexelsPerUnitX, chunk.colourTexelsPerUnitZ};
}

TexelGrid BlendGrid(const TerrainChunk& chunk)
{
    return {chunk.blendMapSize, chunk.blendTexelsPerUnitX, chunk.blendTexelsPerUnitZ};
}

uint32_t RoundedIndex(float offset, uint32_t last)
{
    const float rounded = std::round(offset);
    if (!(rounded > 0.0f))
        return 0;
    return rounded >= static_cast<float>(last) ? last : static_cast<uint32_t>(rounded);
}

// A map value 0..1 as its byte: out-of-range values (smoothing overshoots, the shadow brush's unclamped
// blend) saturate instead of wrapping, and a value that is not a number stores 0.
uint8_t ToByte(float value)
{
    const float held = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    return static_cast<uint8_t>(static_cast<uint32_t>(held * 255.0f) & 0xFFu);
}

float FromByte(uint8_t value)
{
    return static_cast<float>(value) / 255.0f;
}

void SetFlairCount(std::vector<uint8_t>& list, uint32_t count)
{
    std::memcpy(list.data(), &count, kFlairCountBytes);
}

// The chunk of an index, or null for an index at or past the count, an unloaded terrain or a chunk without
// heights: every service answers such an index as it answers no chunk.
TerrainChunk* LoadedChunk(TerrainManager* terrain, uint32_t index)
{
    if (terrain == nullptr || !terrain->IsComplete() || index >= terrain->GetChunkCount())
        return nullptr;
    TerrainChunk* const chunk = terrain->GetChunk(index);
    return chunk != nullptr && !chunk->heights.empty() ? chunk : nullptr;
}

// The texel of a map under a point: the chunk of the vertex locate, the rounded offsets clamped into its map
// (the upper edge included, unlike the game's texel queries). False without a chunk or a map.
// A point well inside the chunk of the last locate (beyond the border slack, which only one chunk then
// covers) is in that chunk: painting locates neighbouring texels one after another.
uint32_t FindChunkNear(TerrainManager& terrain, float x, float z, uint32_t& hint)
{
    constexpr float kBorderSlack = 0.002f;
    const TerrainChunk* const last = LoadedChunk(&terrain, hint);
    if (last != nullptr && last->minX + kBorderSlack < x && x < last->maxX - kBorderSlack &&
        last->minZ + kBorderSlack < z && z < last->maxZ - kBorderSlack)
        return hint;
    const uint32_t index = terrain.FindChunk(x, z);
    if (index < terrain.GetChunkCount())
        hint = index;
    return index;
}

bool LocateTexel(TerrainManager* terrain, float x, float z, bool colour, TerrainChunk*& found, uint32_t& row,
                 uint32_t& column, uint32_t& hint)
{
    if (terrain == nullptr)
        return false;
    const uint32_t index = FindChunkNear(*terrain, x, z, hint);
    TerrainChunk* const chunk = LoadedChunk(terrain, index);
    if (chunk == nullptr)
        return false;
    const TexelGrid grid = colour ? ColourGrid(*chunk) : BlendGrid(*chunk);
    if (grid.size == 0 || !(grid.densityX > 0.0f) || !(grid.densityZ > 0.0f))
        return false;
    // The chunk's own bounds clamp as the terrain's do: a point beyond the terrain was located in its edge
    // chunk.
    x = std::clamp(x, chunk->minX, chunk->maxX);
    z = std::clamp(z, chunk->minZ, chunk->maxZ);
    row = RoundedIndex((x - chunk->minX) * grid.densityX, grid.size - 1);
    column = RoundedIndex((z - chunk->minZ) * grid.densityZ, grid.size - 1);
    found = chunk;
    return true;
}
} // namespace

uint32_t QMTerrainManager::GetChunkIndexAt(float x, float z, uint32_t* column, uint32_t* row) const
{
    if (m_levelTerrain == nullptr)
        return 0;
    uint32_t xi = 0;
    uint32_t zi = 0;
    const uint32_t index = m_levelTerrain->FindChunk(x, z, &xi, &zi);
    if (index < m_levelTerrain->GetChunkCount() && column != nullptr && row != nullptr)
    {
        *column = zi;
        *row = xi;
    }
    return index;
}

float QMTerrainManager::GetChunkVertexSpacing(uint32_t chunkIndex) const
{
    const TerrainChunk* const chunk = LoadedChunk(m_levelTerrain, chunkIndex);
    return chunk != nullptr ? chunk->spacing : 0.0f;
}

float QMTerrainManager::GetChunkBlendTexelSize(uint32_t chunkIndex) const
{
    const TerrainChunk* const chunk = LoadedChunk(m_levelTerrain, chunkIndex);
    return chunk != nullptr && chunk->blendTexelsPerUnitZ > 0.0f ? 1.0f / chunk->blendTexelsPerUnitZ : 0.0f;
}

uint32_t QMTerrainManager::GetChunkTextureId(uint32_t chunkIndex, int32_t slot) const
{
    const TerrainChunk* const chunk = LoadedChunk(m_levelTerrain, chunkIndex);
    return chunk != nullptr && slot >= 0 && slot < 4 ? chunk->textureIds[static_cast<size_t>(slot)] : 0;
}

bool QMTerrainManager::GetChunkOutline(uint32_t chunkIndex,
                                       std::array<NiPoint3, kOutlinePoints>& points) const
{
    const TerrainChunk* const chunk = LoadedChunk(m_levelTerrain, chunkIndex);
    if (chunk == nullptr)
        return false;
    const float halfX = (chunk->maxX - chunk->minX) * 0.5f;
    const float halfZ = (chunk->maxZ - chunk->minZ) * 0.5f;
    // Corners and edge midpoints round the chunk, back to the first corner so that the line closes.
    const std::array<std::pair<float, float>, kOutlinePoints> corners = {{
        {chunk->minX, chunk->minZ},
        {chunk->minX + halfX, chunk->minZ},
        {chunk->maxX, chunk->minZ},
        {chunk->maxX, chunk->minZ + halfZ},
        {chunk->maxX, chunk->maxZ},
        {chunk->maxX - halfX, chunk->maxZ},
        {chunk->minX, chunk->maxZ},
        {chunk->minX, chunk->maxZ - halfZ},
        {chunk->minX, chunk->minZ},
    }};
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const auto [x, z] = corners[i];
        points[i] = NiPoint3(x, GetHeightAt(x, z) + kOutlineLift, z);
    }
    return true;
}

void QMTerrainManager::GetTerrainBounds(float& minX, float& minZ, float& maxX, float& maxZ) const
{
    LevelGetTerrainBoundsMsg bounds;
    if (m_levelTerrain != nullptr)
        m_levelTerrain->GetTerrainBounds(bounds);
    minX = bounds.minX;
    minZ = bounds.minZ;
    maxX = bounds.maxX;
    maxZ = bounds.maxZ;
}

bool QMTerrainManager::SnapToHeightFieldVertex(float& x, float& z, const float* columnOffset,
                                               const float* rowOffset) const
{
    if (!IsTerrainLoaded())
        return false;
    uint32_t column = 0;
    uint32_t row = 0;
    const uint32_t index = GetChunkIndexAt(x, z, &column, &row);
    const TerrainChunk* const chunk = LoadedChunk(m_levelTerrain, index);
    if (chunk == nullptr)
        return false;
    int64_t c = column;
    int64_t r = row;
    if (columnOffset != nullptr && rowOffset != nullptr)
    {
        c += static_cast<int64_t>(*columnOffset);
        r += static_cast<int64_t>(*rowOffset);
    }
    LevelGetTerrainBoundsMsg bounds;
    m_levelTerrain->GetTerrainBounds(bounds);
    const auto across = static_cast<uint32_t>(std::max(bounds.chunksAcross, 1));
    const auto down = static_cast<uint32_t>(std::max(bounds.chunksDown, 1));
    const uint32_t gridColumn = index % across;
    const uint32_t gridRow = index / across;
    const int64_t a = chunk->samplesPerRow;
    const int64_t b = chunk->rows;
    // The terrain's outer border vertices have no neighbours to blend with, so no brush centre sits there.
    if ((gridColumn == 0 && c < 1) || (gridColumn == across - 1 && c >= a - 1) || (gridRow == 0 && r < 1) ||
        (gridRow == down - 1 && r >= b - 1))
        return false;
    x = chunk->originX + static_cast<float>(r) * chunk->spacing;
    z = chunk->originZ + static_cast<float>(c) * chunk->spacing;
    return true;
}

namespace
{
// Moves the point onto the corner of its texel: origin + index × (1 / density), the form the point lists use.
bool SnapToTexel(TerrainManager* terrain, uint32_t& hint, bool colour, float& x, float& z, float* halfTexelX,
                 float* halfTexelZ)
{
    TerrainChunk* chunk = nullptr;
    uint32_t row = 0;
    uint32_t column = 0;
    if (!LocateTexel(terrain, x, z, colour, chunk, row, column, hint))
        return false;
    const TexelGrid grid = colour ? ColourGrid(*chunk) : BlendGrid(*chunk);
    x = chunk->originX + static_cast<float>(row) * (1.0f / grid.densityX);
    z = chunk->originZ + static_cast<float>(column) * (1.0f / grid.densityZ);
    if (halfTexelX != nullptr)
        *halfTexelX = 0.5f / grid.densityX;
    if (halfTexelZ != nullptr)
        *halfTexelZ = 0.5f / grid.densityZ;
    return true;
}
} // namespace

bool QMTerrainManager::SnapToColourTexel(float& x, float& z, float* halfTexelX, float* halfTexelZ) const
{
    return SnapToTexel(m_levelTerrain, m_texelChunkHint, true, x, z, halfTexelX, halfTexelZ);
}

bool QMTerrainManager::SnapToBlendTexel(float& x, float& z, float* halfTexelX, float* halfTexelZ) const
{
    return SnapToTexel(m_levelTerrain, m_texelChunkHint, false, x, z, halfTexelX, halfTexelZ);
}

float QMTerrainManager::GetHeightAt(float x, float z) const
{
    return m_levelTerrain != nullptr ? m_levelTerrain->GetHeightAt(x, z) : 0.0f;
}

void QMTerrainManager::SetHeightAt(float x, float z, float height)
{
    uint32_t column = 0;
    uint32_t row = 0;
    const uint32_t index = GetChunkIndexAt(x, z, &column, &row);
    TerrainChunk* const chunk = LoadedChunk(m_levelTerrain, index);
    if (chunk == nullptr)
        return;
    const uint32_t a = chunk->samplesPerRow;
    chunk->heights[size_t{row} * a + column] = height;
    // A border vertex is held by every chunk that shares it; a neighbour of another width has no such copy.
    using Neighbour = bool (TerrainManager::*)(uint32_t, uint32_t&) const;
    const auto copyTo = [&](Neighbour next, uint32_t r, uint32_t c)
    {
        uint32_t neighbour = 0;
        TerrainChunk* const other =
            (m_levelTerrain->*next)(index, neighbour) ? LoadedChunk(m_levelTerrain, neighbour) : nullptr;
        if (other != nullptr && other->samplesPerRow == a && size_t{r} * a + c < other->heights.size())
            other->heights[size_t{r} * a + c] = height;
    };
    const bool lastColumn = column == a - 1;
    const bool lastRow = row == chunk->rows - 1;
    if (lastColumn)
        copyTo(&TerrainManager::GetNeighbourChunkR, row, 0);
    if (lastRow)
        copyTo(&TerrainManager::GetNeighbourChunkD, 0, column);
    if (lastColumn && lastRow)
        copyTo(&TerrainManager::GetNeighbourChunkDR, 0, 0);
}

std::array<float, 4> QMTerrainManager::GetColourAt(float x, float z) const
{
    TerrainChunk* chunk = nullptr;
    uint32_t row = 0;
    uint32_t column = 0;
    if (!LocateTexel(m_levelTerrain, x, z, true, chunk, row, column, m_texelChunkHint))
        return {};
    const size_t at = (size_t{row} * chunk->colourMapSize + column) * kTexelBytes;
    if (at + kTexelBytes > chunk->colourMap.size())
        return {};
    // A colour texel holds blue, green, red, alpha, as the game's textures and the saved maps read it.
    const uint8_t* const texel = chunk->colourMap.data() + at;
    return {FromByte(texel[2]), FromByte(texel[1]), FromByte(texel[0]), FromByte(texel[3])};
}

void QMTerrainManager::SetColourAt(float x, float z, float red, float green, float blue, float alpha)
{
    TerrainChunk* chunk = nullptr;
    uint32_t row = 0;
    uint32_t column = 0;
    if (!LocateTexel(m_levelTerrain, x, z, true, chunk, row, column, m_texelChunkHint))
        return;
    const size_t at = (size_t{row} * chunk->colourMapSize + column) * kTexelBytes;
    if (at + kTexelBytes > chunk->colourMap.size())
        return;
    uint8_t* const texel = chunk->colourMap.data() + at;
    texel[0] = ToByte(blue);
    texel[1] = ToByte(green);
    texel[2] = ToByte(red);
    texel[3] = ToByte(alpha);
}

std::array<float, 4> QMTerrainManager::GetBlendAt(float x, float z) const
{
    TerrainChunk* chunk = nullptr;
    uint32_t row = 0;
    uint32_t column = 0;
    if (!LocateTexel(m_levelTerrain, x, z, false, chunk, row, column, m_texelChunkHint))
        return {};
    const size_t at = (size_t{row} * chunk->blendMapSize + column) * kTexelBytes;
    if (at + kTexelBytes > chunk->blendMap.size())
        return {};
    const uint8_t* const texel = chunk->blendMap.data() + at;
    return {FromByte(texel[2]), FromByte(texel[1]), FromByte(texel[0]), FromByte(texel[3])};
}

void QMTerrainManager::SetBlendAt(float x, float z, float layer1, float layer2, float layer3, float shadow)
{
    TerrainChunk* chunk = nullptr;
    uint32_t row = 0;
    uint32_t column = 0;
    if (!LocateTexel(m_levelTerrain, x, z, false, chunk, row, column, m_texelChunkHint))
        return;
    const size_t at = (size_t{row} * chunk->blendMapSize + column) * kTexelBytes;
    if (at + kTexelBytes > chunk->blendMap.size())
        return;
    uint8_t* const texel = chunk->blendMap.data() + at;
    texel[2] = ToByte(layer1);
    texel[1] = ToByte(layer2);
    texel[0] = ToByte(layer3);
    texel[3] = ToByte(shadow);
}

uint8_t QMTerrainManager::GetSceneAt(float x, float z) const
{
    TerrainChunk* chunk = nullptr;
    uint32_t row = 0;
    uint32_t column = 0;
    if (!LocateTexel(m_levelTerrain, x, z, true, chunk, row, column, m_texelChunkHint))
        return TerrainManager::kNoScene;
    const size_t at = size_t{row} * chunk->colourMapSize + column;
    return at < chunk->sceneMap.size() ? chunk->sceneMap[at] : TerrainManager::kNoScene;
}

void QMTerrainManager::SetSceneAt(float x, float z, uint8_t scene)
{
    TerrainChunk* chunk = nullptr;
    uint32_t row = 0;
    uint32_t column = 0;
    if (!LocateTexel(m_levelTerrain, x, z, true, chunk, row, column, m_texelChunkHint))
        return;
    const size_t at = size_t{row} * chunk->colourMapSize + column;
    if (at < chunk->sceneMap.size())
        chunk->sceneMap[at] = scene;
}

void QMTerrainManager::AddFlair(const FlairInstance& flair)
{
    if (m_levelTerrain == nullptr)
        return;
    TerrainChunk* const chunk = LoadedChunk(m_levelTerrain, m_levelTerrain->FindChunk(flair.x, flair.z));
    if (chunk == nullptr)
        return;
    const size_t count = FlairInstance::CountIn(chunk->flairList);
    chunk->flairList.resize(kFlairCountBytes + (count + 1) * FlairInstance::kSize);
    flair.Write(chunk->flairList, count);
    SetFlairCount(chunk->flairList, static_cast<uint32_t>(count + 1));
}

void QMTerrainManager::RemoveFlairNear(float x, float z, float radius)
{
    std::vector<uint32_t> chunks;
    ListChunksNear(x, z, radius, chunks);
    const float radiusSquared = radius * radius;
    for (uint32_t index : chunks)
    {
        TerrainChunk* const chunk = LoadedChunk(m_levelTerrain, index);
        if (chunk == nullptr)
            continue;
        size_t count = FlairInstance::CountIn(chunk->flairList);
        // The last record fills a freed place and is tested there in turn, so i stays until it survives.
        for (size_t i = 0; i < count;)
        {
            const FlairInstance flair = FlairInstance::Read(chunk->flairList, i);
            if (DistanceSquared2D(flair.x, flair.z, x, z) >= radiusSquared)
            {
                ++i;
                continue;
            }
            --count;
            if (i != count)
                FlairInstance::Read(chunk->flairList, count).Write(chunk->flairList, i);
            chunk->flairList.resize(kFlairCountBytes + count * FlairInstance::kSize);
            SetFlairCount(chunk->flairList, static_cast<uint32_t>(count));
        }
    }
}

void QMTerrainManager::SetFlairVisible(bool visible)
{
    if (m_levelTerrain != nullptr)
        m_levelTerrain->SetFlairShown(visible);
}

void QMTerrainManager::ListChunksNear(float x, float z, float radius, std::vector<uint32_t>& chunks) const
{
    chunks.clear();
    if (m_levelTerrain != nullptr)
        chunks = m_levelTerrain->GetChunksInSquare(x, z, radius);
}

// The grid points of a chunk from its minimum corner, origin + index × step (never accumulated, so a border
// point that two chunks list is the same key), that lie inside the brush.
namespace
{
void ListGridInBrush(const TerrainChunk& chunk, float stepX, float stepZ, float x, float z, float radius,
                     bool square, std::vector<std::pair<float, float>>& points)
{
    points.clear();
    if (!(stepX > 0.0f) || !(stepZ > 0.0f))
        return;
    const float lowX = std::max(chunk.minX, x - radius) - kListSlack;
    const float highX = std::min(chunk.maxX, x + radius) + kListSlack;
    const float lowZ = std::max(chunk.minZ, z - radius) - kListSlack;
    const float highZ = std::min(chunk.maxZ, z + radius) + kListSlack;
    const float radiusSquared = radius * radius + kListSlack;
    for (uint32_t i = 0;; ++i)
    {
        const float px = chunk.originX + static_cast<float>(i) * stepX;
        if (px > chunk.maxX + kListSlack)
            break;
        for (uint32_t j = 0;; ++j)
        {
            const float pz = chunk.originZ + static_cast<float>(j) * stepZ;
            if (pz > chunk.maxZ + kListSlack)
                break;
            const bool inside = square ? (lowX <= px && px <= highX && lowZ <= pz && pz <= highZ)
                                       : DistanceSquared2D(px, pz, x, z) <= radiusSquared;
            if (inside)
                points.emplace_back(px, pz);
        }
    }
}
} // namespace

void QMTerrainManager::ListVerticesInBrush(uint32_t chunkIndex, float x, float z, float radius, bool square,
                                           std::vector<std::pair<float, float>>& points) const
{
    points.clear();
    const TerrainChunk* const chunk = LoadedChunk(m_levelTerrain, chunkIndex);
    if (chunk != nullptr)
        ListGridInBrush(*chunk, chunk->spacing, chunk->spacing, x, z, radius, square, points);
}

void QMTerrainManager::ListTexelsInBrush(uint32_t chunkIndex, float x, float z, float radius, bool square,
                                         bool colour, std::vector<std::pair<float, float>>& points) const
{
    points.clear();
    const TerrainChunk* const chunk = LoadedChunk(m_levelTerrain, chunkIndex);
    if (chunk == nullptr)
        return;
    const TexelGrid grid = colour ? ColourGrid(*chunk) : BlendGrid(*chunk);
    if (grid.size == 0 || !(grid.densityX > 0.0f) || !(grid.densityZ > 0.0f))
        return;
    ListGridInBrush(*chunk, 1.0f / grid.densityX, 1.0f / grid.densityZ, x, z, radius, square, points);
}
