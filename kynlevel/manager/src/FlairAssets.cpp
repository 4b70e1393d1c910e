/*
 * Loads the flair models a terrain needs, bakes the placed instances into per-chunk batches and
 * hands these to the renderer under one node. Init sizes the chunk array, SetChunk ties an entry
 * to the terrain manager's record and, in the game, requests its models, and completions turn
 * usable models into templates grouped by base texture. Run then rebuilds when the viewer's grid
 * has moved or something is marked dirty, but not before SetActive(true) and the counted arrivals
 * allow it. The editor instead loads the whole table in Init and rebuilds the batches around the
 * viewer on each update.
 */
#include "kynlevel/FlairAssets.h"

#include "TerrainProfileScope.h"
#include "client/GetCfgDataMsg.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7025.h"
#include "kynlevel/TerrainChunk.h"
#include "kynlevel/TerrainManager.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTriStrips.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
constexpr char16_t kFlairTable[] = u"FlairTable";

// The engine's rotation about one axis, rows written first.
NiMatrix3 Rotation(int axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    NiMatrix3 m;
    m.MakeIdentity();
    // The two axes that turn, taken cyclically: axis 0 gives a = 1 and b = 2, while axis 1 gives a
    // = 2 and b = 0. For axis 1 the positive sine therefore lands in row 2, column 0, which is the
    // side change described below. The angle is in radians.
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    // About x: [[1, 0, 0], [0, c, s], [0, -s, c]]; about z: [[c, s, 0], [-s, c, 0], [0, 0, 1]]; about y the
    // sine changes sides: [[c, 0, -s], [0, 1, 0], [s, 0, c]].
    m.SetEntry(a, a, c);
    m.SetEntry(b, b, c);
    m.SetEntry(a, b, s);
    m.SetEntry(b, a, -s);
    return m;
}

// The file name of a texturing property's base texture; empty without one.
std::string BaseTextureFile(const NiTexturingProperty* texturing)
{
    // The cast yields null for a base texture that is not a source texture, so that case gives the
    // empty name too.
    const auto* source =
        texturing ? dynamic_cast<const NiSourceTexture*>(texturing->GetBaseTexture()) : nullptr;
    return source ? source->GetFilename() : std::string();
}

// Changes every record of a flair list in place.
template <typename Change> void RewriteEach(std::vector<uint8_t>& list, Change change)
{
    // The count is taken once, so the change may edit fields of a record but must not resize the
    // list. Records are packed bytes: each is read into a copy, and nothing reaches the list until
    // Write.
    const size_t count = FlairInstance::CountIn(list);
    for (size_t i = 0; i < count; ++i)
    {
        FlairInstance instance = FlairInstance::Read(list, i);
        change(instance);
        instance.Write(list, i);
    }
}

// The folder of an asset path: the text before its last "\" or "/".
std::u16string FolderOf(const std::u16string& path)
{
    // "a\b\c.nif" gives "a\b". A bare file name has no folder and gives the empty string, which
    // callers can't tell from a missing asset.
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash);
}
} // namespace

FlairAssets::FlairAssets(KYNInterfaceTable& table, TerrainManager& owner) : m_table(&table), m_owner(&owner)
{
}

// Posts no removal to the renderer. UnInit has to run first if the node is still submitted.
FlairAssets::~FlairAssets() = default;

// Callers read the answer out of the same message object afterwards, so the message must outlive
// the call. Without an interface table nothing is sent and the result is false.
bool FlairAssets::Send(int32_t interfaceId, BaseMessage& message) const
{
    return m_table != nullptr && m_table->SendInterfaceMessage(interfaceId, &message, KYN_MSG_SITE);
}

NiNodePtr FlairAssets::MakeFlairNode() const
{
    NiNodePtr node = new NiNode;
    node->SetName("Flair");
    // The record's flag word: its high byte's bit 2 (0x0400) is the projection bit, which flair does not
    // take; bit 3 (0x0800) keeps it out of restricted renders.
    auto* record = new ShaderObjectData;
    record->m_ucFlags2 = static_cast<uint8_t>(record->m_ucFlags2 & ~ShaderObjectData::kFlags2Initial);
    record->SetExcludedInRestrictedMode(true);
    node->SetRenderRecord(record);
    return node;
}

// Editor mode has to be set before this call, since the whole flair table is requested here only
// when it is already on. Templates and batch keys from earlier loads are kept; UnInit is what
// drops them.
void FlairAssets::Init(uint32_t count, uint32_t across, uint32_t down)
{
    if (!m_flairNode)
    {
        m_flairNode = MakeFlairNode();
        m_flairNode->Update(0.0f);
    }
    m_flairModels.clear();
    m_awaited.clear();
    m_assetsLoadedCount = 0;
    m_chunkCount = count;
    m_chunksAcross = across;
    m_chunksDown = down;
    // One entry per chunk record the terrain manager holds: a grid that claims more would name none.
    m_chunks.assign(count, FlairChunk());
    for (uint32_t index = 0; index < count; ++index)
    {
        m_chunks[index].index = index;
    }
    if (m_editorMode)
    {
        LoadAllFlairAsset();
    }
    m_viewerChunk = 0;
    m_builtChunk = 0;
    m_viewerColumn = 0;
    m_viewerRow = 0;
    GetCfgDataMsg request;
    // The present value goes in with the request and is read back from the same message, so it
    // stands if the config leaves the entry untouched.
    request.cfgData.SetBool(u"R_FLAIR_ON", m_visible);
    Send(KYN_INTERFACE_CONFIG, request);
    m_visible = request.cfgData.GetBool(u"R_FLAIR_ON");
}

void FlairAssets::UnInit()
{
    if (m_flairNode)
    {
        for (unsigned int i = 0; i < m_flairNode->GetArrayCount(); ++i)
        {
            m_flairNode->DetachChildAt(i);
        }
        m_flairNode->Update(0.0f);
        // The removal message takes its node from m_flairNode, so it has to be posted before the
        // pointer is cleared.
        SubmitRenderMesh(false);
        m_flairNode = nullptr;
    }
    for (FlairChunk& chunk : m_chunks)
    {
        ReleaseBatches(chunk);
    }
    m_chunks.clear();
    m_currentChunks.clear();
    m_flairModels.clear();
    // Emptying the awaited set makes OnFlairAssetLoaded drop completions that arrive after this
    // point, as their types are no longer found in it.
    m_awaited.clear();
    m_flairTemplates.clear();
    m_batchTextures.clear();
    m_flairByTexture.clear();
    m_batchKeyOfFlair.clear();
    m_chunkCount = 0;
    m_chunksAcross = 0;
    m_chunksDown = 0;
    m_assetsLoadedCount = 0;
    m_terrainReady = false;
    // Nothing else here takes this flag back to false; once set, it holds through further requests
    // until the terrain is torn down.
    m_assetsLoaded = false;
}

void FlairAssets::ReleaseBatches(FlairChunk& chunk)
{
    chunk.buffers.clear();
    chunk.buffersBuilt = false;
}

const FlairChunk* FlairAssets::GetChunk(uint32_t index) const
{
    return index < m_chunks.size() ? &m_chunks[index] : nullptr;
}

NiTriShape* FlairAssets::GetTemplate(uint32_t flairId) const
{
    const auto found = m_flairTemplates.find(flairId);
    return found == m_flairTemplates.end() ? nullptr : found->second.data();
}

// The key is the type that first registered the same base texture. A type that has registered none
// answers with its own id.
uint32_t FlairAssets::GetBatchKey(uint32_t flairId) const
{
    const auto found = m_batchKeyOfFlair.find(flairId);
    return found == m_batchKeyOfFlair.end() ? flairId : found->second;
}

// The record comes from the owner by index; the chunk argument is not read. The pointer is kept
// for later rebuilds, so the owner's record must stay valid until the entry is set again or
// cleared. An index outside the array Init made is ignored.
void FlairAssets::SetChunk(uint32_t index, const TerrainChunk&)
{
    if (index >= m_chunks.size())
    {
        return;
    }
    FlairChunk& chunk = m_chunks[index];
    chunk.index = index;
    chunk.source = m_owner != nullptr ? m_owner->GetChunk(index) : nullptr;
    ReleaseBatches(chunk);
    // Editor mode skips this because Init has already asked for the whole table. Repeated types in
    // the list cost nothing: LoadFlairAsset returns at once for an id it has seen.
    if (!m_editorMode && chunk.source != nullptr)
    {
        const size_t count = FlairInstance::CountIn(chunk.source->flairList);
        for (size_t i = 0; i < count; ++i)
        {
            LoadFlairAsset(FlairInstance::Read(chunk.source->flairList, i).flairId);
        }
    }
    m_dirty = true;
}

void FlairAssets::ReloadChunk(uint32_t index, const TerrainChunk& chunk)
{
    if (index < m_chunks.size())
    {
        ReleaseBatches(m_chunks[index]);
    }
    SetChunk(index, chunk);
}

// Opens or closes the gate in Run. Dirty and moved flags raised while it is closed stay set and
// are served once it opens.
void FlairAssets::SetActive(bool ready)
{
    m_terrainReady = ready;
}

void FlairAssets::SetEditorMode(bool editor)
{
    if (editor == m_editorMode)
    {
        return;
    }
    m_editorMode = editor;
    for (FlairChunk& chunk : m_chunks)
    {
        ReleaseBatches(chunk);
    }
    m_dirty = true;
}

// Culls the node without telling the renderer or touching m_visible. UpdateRender copies the state
// to the replacement node, so hiding survives a rebuild.
void FlairAssets::SetShown(bool shown)
{
    if (m_flairNode)
    {
        m_flairNode->SetAppCulled(!shown);
    }
}

// While rendering is off Run returns early, so changes gather in the flags. Switching on submits
// the node as it was last built, and the next Run catches up.
void FlairAssets::ToggleRendering()
{
    m_visible = !m_visible;
    SubmitRenderMesh(m_visible);
}

void FlairAssets::SetViewerPosition(uint32_t index, uint32_t, uint32_t, const NiPoint3& position)
{
    // Height is dropped, so climbing or falling on the spot never counts as movement.
    const NiPoint3 flat(position.x, 0.0f, position.z);
    const auto locate = [this](uint32_t chunk)
    {
        m_viewerChunk = chunk;
        // Chunks are numbered row by row: with 16 across, chunk 37 is column 5, row 2. A grid with
        // no width would divide by zero, hence the test.
        m_viewerColumn = m_chunksAcross == 0 ? 0 : static_cast<int32_t>(chunk % m_chunksAcross);
        m_viewerRow = m_chunksAcross == 0 ? 0 : static_cast<int32_t>(chunk / m_chunksAcross);
    };
    // The editor follows a chunk change at once, with no distance threshold. Run notices it by
    // comparing m_viewerChunk with m_builtChunk.
    if (m_editorMode)
    {
        m_viewerPosition = flat;
        if (index != m_viewerChunk)
        {
            locate(index);
        }
        return;
    }
    bool moved = false;
    // Squared distance against 10000 means 100 units in the x/z plane. A border crossed sooner is
    // not acted on until a later call passes that distance, which keeps small steps back and forth
    // over a border from rebuilding the grid each time.
    if ((m_recentrePosition - flat).SqrLength() >= 10000.0f)
    {
        m_recentrePosition = m_viewerPosition;
        moved = true;
    }
    m_viewerPosition = flat;
    if (m_terrainReady && m_visible && moved && index != m_viewerChunk)
    {
        locate(index);
        m_gridMoved = true;
    }
}

// Called repeatedly; it does work only when a flag or a chunk change asks for it. The early return
// leaves the flags alone, so a rebuild requested before the models arrive is delayed and not lost.
void FlairAssets::Run(float)
{
    TerrainProfileScope scope("FlairAssets::Run");
    if (!m_terrainReady || !m_assetsLoaded || !m_visible)
    {
        return;
    }
    if (m_editorMode)
    {
        if (m_viewerChunk != m_builtChunk || m_dirty)
        {
            UpdateRender(true);
            m_dirty = false;
            m_recentrePosition = m_viewerPosition;
            m_builtChunk = m_viewerChunk;
        }
        return;
    }
    if (m_gridMoved || m_dirty)
    {
        UpdateRender(false);
        m_dirty = false;
        m_gridMoved = false;
    }
}

// Builds a fresh node from the batches of the chunks around the viewer and swaps it for the old
// one. In the game, batches already built are reused, including those of chunks the viewer left
// and came back to, so walking costs only the newly reached chunks.
void FlairAssets::UpdateRender(bool editor)
{
    TerrainProfileScope scope(editor ? "FlairAssets::UpdateRender_QM" : "FlairAssets::UpdateRender_Grid");
    {
        TerrainProfileScope inner("Calc grids to update");
        m_currentChunks.clear();
        // A radius of 3 covers up to 7 x 7 = 49 chunks, a radius of 1 up to 3 x 3 = 9. The
        // clamping below trims this at the edges: in the game, a viewer in column 0 gets columns 0
        // and 1. A grid of zero width has lastColumn -1 and yields no chunks.
        const int32_t radius = editor ? 3 : 1;
        const int32_t lastColumn = static_cast<int32_t>(m_chunksAcross) - 1;
        const int32_t lastRow = static_cast<int32_t>(m_chunksDown) - 1;
        for (int32_t row = std::max(m_viewerRow - radius, 0); row <= std::min(m_viewerRow + radius, lastRow);
             ++row)
        {
            for (int32_t column = std::max(m_viewerColumn - radius, 0);
                 column <= std::min(m_viewerColumn + radius, lastColumn); ++column)
            {
                // Computed in 64 bits so a large grid can't wrap round to a valid index. The
                // bounds check is still needed because the grid's width times height may exceed
                // the number of chunk records.
                const uint64_t index = uint64_t(row) * m_chunksAcross + uint64_t(column);
                if (index < m_chunks.size())
                {
                    m_currentChunks.push_back(static_cast<uint32_t>(index));
                }
            }
        }
    }
    // Must come before the node is replaced, since the removal names whatever m_flairNode holds at
    // that moment.
    SubmitRenderMesh(false);
    const bool hidden = m_flairNode && m_flairNode->GetAppCulled();
    m_flairNode = MakeFlairNode();
    m_flairNode->SetAppCulled(hidden);
    {
        TerrainProfileScope inner("Create flair blocks");
        for (uint32_t index : m_currentChunks)
        {
            FlairChunk& chunk = m_chunks[index];
            if (editor)
            {
                // Discarding the batches forces a full rebuild, so edits to the flair list show
                // without tracking which chunk changed.
                ReleaseBatches(chunk);
            }
            if (!chunk.buffersBuilt)
            {
                CreateRenderBufferBlock(chunk);
            }
            for (const auto& [key, buffers] : chunk.buffers)
            {
                for (const FlairRenderBuffer& buffer : buffers)
                {
                    if (buffer.shape)
                    {
                        m_flairNode->AttachChild(buffer.shape);
                    }
                }
            }
        }
    }
    {
        TerrainProfileScope inner("Gamebryo Update* calls");
        m_flairNode->UpdateProperties();
        m_flairNode->UpdateEffects();
        m_flairNode->Update(0.0f);
    }
    SubmitRenderMesh(m_visible);
}

// Works in two passes over the same list: the first sizes and allocates the batches, the second
// fills them. Both must walk the list in the same order, as the exact sizes depend on it.
// Returning early leaves buffersBuilt false, so the chunk is tried again at the next update.
void FlairAssets::CreateRenderBufferBlock(FlairChunk& chunk)
{
    TerrainProfileScope scope("FlairAssets::CreateRenderBufferBlock");
    if (!m_assetsLoaded || chunk.source == nullptr)
    {
        return;
    }
    if (!chunk.buffersBuilt)
    {
        CalculateRenderBufferSizes(chunk);
    }
    const std::vector<uint8_t>& list = chunk.source->flairList;
    const size_t count = FlairInstance::CountIn(list);
    for (size_t i = 0; i < count; ++i)
    {
        const FlairInstance instance = FlairInstance::Read(list, i);
        const NiTriShape* source = GetTemplate(instance.flairId);
        const auto key = m_batchKeyOfFlair.find(instance.flairId);
        // Types whose model is absent, failed or oversized have no template or no batch and are
        // passed over; the rest of the chunk is still drawn.
        if (source == nullptr || key == m_batchKeyOfFlair.end() || m_batchTextures.count(key->second) == 0 ||
            chunk.buffers.count(key->second) == 0)
        {
            continue;
        }
        AppendRenderBuffer(chunk, key->second, instance, *source);
    }
}

// Adds up vertices and triangles per batch key and closes a batch when the next instance would
// reach the limit. If the limit were 100 and each instance had 40 vertices, two would make 80, the
// third would make 120, so a batch of 80 is created and the sum restarts at 40.
void FlairAssets::CalculateRenderBufferSizes(FlairChunk& chunk)
{
    TerrainProfileScope scope("FlairAssets::CalculateRenderBufferSizes");
    chunk.buffers.clear();
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> sums;
    const std::vector<uint8_t>& list = chunk.source->flairList;
    const size_t count = FlairInstance::CountIn(list);
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t flairId = FlairInstance::Read(list, i).flairId;
        const NiTriShape* source = GetTemplate(flairId);
        if (source == nullptr)
        {
            continue;
        }
        const uint32_t n = source->GetVertexCount();
        const uint32_t t = source->GetTriangleCount();
        // A template that alone fills a batch could never be placed.
        if (n >= kBufferLimit || t >= kBufferLimit)
        {
            continue;
        }
        // The pair starts at zero on first use, and n and t are each below the limit here, so the
        // first instance of a key always fits and no empty batch is closed.
        auto& [vertices, triangles] = sums[GetBatchKey(flairId)];
        if (vertices + n < kBufferLimit && triangles + t < kBufferLimit)
        {
            vertices += n;
            triangles += t;
            continue;
        }
        CreateRenderBuffer(chunk, GetBatchKey(flairId), vertices, triangles);
        vertices = n;
        triangles = t;
    }
    // Each key still has its last, open batch pending; without this loop its instances would find
    // no room.
    for (const auto& [key, sum] : sums)
    {
        CreateRenderBuffer(chunk, key, sum.first, sum.second);
    }
    chunk.buffersBuilt = true;
}

// Allocates a zero-filled shape at its final size for AppendRenderBuffer to write into. Both
// counts are narrowed to 16 bits below, so kBufferLimit must not exceed 65536. A sum of zero
// vertices or triangles makes no shape.
void FlairAssets::CreateRenderBuffer(FlairChunk& chunk, uint32_t key, uint32_t vertices, uint32_t triangles)
{
    if (vertices == 0 || triangles == 0)
    {
        return;
    }
    const std::vector<NiPoint3> zeros(vertices, NiPoint3(0.0f, 0.0f, 0.0f));
    const std::vector<NiColorA> colours(vertices, NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
    const std::vector<NiPoint2> uvs(vertices, NiPoint2(0.0f, 0.0f));
    const std::vector<uint16_t> indices(size_t{triangles} * 3, 0);
    auto* data =
        new NiTriShapeData(static_cast<unsigned short>(vertices), zeros.data(), zeros.data(), colours.data(),
                           uvs.data(), 1, static_cast<unsigned short>(triangles), indices.data());
    NiTriShapePtr shape = new NiTriShape(data);
    char name[64];
    // The longest possible name is 33 characters, two ten-digit numbers included, so 64 is enough.
    // Several batches of one key in a chunk carry the same name, so it can't serve as a unique
    // lookup.
    std::snprintf(name, sizeof(name), "Flair_ID%u_Buff%u", chunk.index, key);
    shape->SetName(name);
    const auto texturing = m_batchTextures.find(key);
    if (texturing != m_batchTextures.end() && texturing->second)
    {
        shape->AttachProperty(texturing->second);
    }
    shape->Update(0.0f);
    FlairRenderBuffer buffer;
    buffer.maxVertices = static_cast<uint16_t>(vertices);
    buffer.maxTriangles = static_cast<uint16_t>(triangles);
    buffer.shape = shape;
    chunk.buffers[key].push_back(buffer);
}

void FlairAssets::AppendRenderBuffer(FlairChunk& chunk, uint32_t key, const FlairInstance& instance,
                                     const NiTriShape& source)
{
    TerrainProfileScope scope("FlairAssets::AppendRenderBuffer");
    const NiTriShapeData* from = source.GetData();
    const uint32_t n = from->GetVertexCount();
    const uint32_t t = from->GetTriangleCount();
    // The first batch with room for the whole instance: one that is merely not full yet could be written
    // past.
    std::vector<FlairRenderBuffer>& buffers = chunk.buffers[key];
    // Batches were sized as exact sums in list order, so filling them in that order completes one
    // before moving on to the next. An instance of a type too large for any batch finds no room
    // and is left out.
    const auto room = std::find_if(buffers.begin(), buffers.end(),
                                   [&](const FlairRenderBuffer& b) {
                                       return b.usedVertices + n <= b.maxVertices &&
                                              b.usedTriangles + t <= b.maxTriangles && b.shape;
                                   });
    if (room == buffers.end())
    {
        return;
    }
    FlairRenderBuffer& buffer = *room;
    NiTriShapeData* into = buffer.shape->GetData();
    const uint32_t u = buffer.usedVertices;
    const uint32_t w = buffer.usedTriangles;

    // Applied to a point, the product turns it about z first, then y, then x, and scales it
    // uniformly. Changing the order of the factors would turn flair that is tilted about more than
    // one axis differently.
    const NiMatrix3 m =
        Rotation(0, instance.rotX) * Rotation(1, instance.rotY) * Rotation(2, instance.rotZ) * instance.scale;
    NiMatrix3 inverse;
    const bool invertible = m.Inverse(inverse);
    // Normals take the inverse transpose so they stay perpendicular to the surface. They are not
    // renormalised: at scale 2 a unit normal comes out 0.5 long. A scale of 0 has no inverse, and
    // the normals become zero.
    const NiMatrix3 normalMatrix = invertible ? inverse.Transpose() : NiMatrix3::ZERO;
    const NiPoint3 offset(instance.x, instance.y, instance.z);
    const NiPoint3* positions = from->GetVertices();
    const NiPoint3* normals = from->GetNormals();
    const NiColorA* colours = from->GetColors();
    const NiPoint2* uvs = from->GetTextures();
    NiPoint3* outPositions = into->GetVertices();
    NiPoint3* outNormals = into->GetNormals();
    NiColorA* outColours = into->GetColors();
    NiPoint2* outUvs = into->GetTextures();
    // Tint bytes become factors from 0 to 1 that multiply the model's vertex colours: red 51 is
    // 0.2, and over a vertex red of 0.5 gives 0.1. Alpha comes from the model, or is 1 where it
    // has no colours.
    const float red = static_cast<float>(instance.red) / 255.0f;
    const float green = static_cast<float>(instance.green) / 255.0f;
    const float blue = static_cast<float>(instance.blue) / 255.0f;
    for (uint32_t v = 0; v < n; ++v)
    {
        outPositions[u + v] = m * positions[v] + offset;
        outNormals[u + v] = normals != nullptr ? normalMatrix * normals[v] : NiPoint3(0.0f, 0.0f, 0.0f);
        outColours[u + v] = colours != nullptr ? NiColorA(red * colours[v].r, green * colours[v].g,
                                                          blue * colours[v].b, colours[v].a)
                                               : NiColorA(red, green, blue, 1.0f);
        outUvs[u + v] = uvs != nullptr ? uvs[v] : NiPoint2(0.0f, 0.0f);
    }
    const unsigned short* indices = from->GetTriList();
    unsigned short* outIndices = into->GetTriList();
    for (uint32_t i = 0; i < 3 * t; ++i)
    {
        // Template indices count from its own first vertex, so they shift by the vertices already
        // in the batch: with u = 40, index 5 becomes 45. The write position skips the w triangles
        // before it, three indices each.
        outIndices[3 * w + i] = static_cast<unsigned short>(indices[i] + u);
    }
    buffer.usedVertices = static_cast<uint16_t>(u + n);
    buffer.usedTriangles = static_cast<uint16_t>(w + t);
    into->MarkAsChanged(NiGeometryData::VERTEX_MASK | NiGeometryData::NORMAL_MASK |
                        NiGeometryData::COLOR_MASK | NiGeometryData::TEXTURE_MASK |
                        NiGeometryData::INDEX_MASK);
    // The bound is computed once, when the last instance fills the batch, and not again for each
    // instance over a growing vertex array. This relies on the sizing pass being exact, since a
    // batch left partly filled would keep the bound of its zeroed vertices.
    if (buffer.usedVertices == buffer.maxVertices && buffer.usedTriangles == buffer.maxTriangles)
    {
        into->ComputeBound();
        buffer.shape->Update(0.0f);
    }
}

// Posts a message that adds or removes the current node. Each message carries its own reference to
// that node, so replacing m_flairNode afterwards does not change what was asked for.
void FlairAssets::SubmitRenderMesh(bool on)
{
    TerrainProfileScope scope("FlairAssets::SubmitRenderMesh");
    if (!m_flairNode || m_table == nullptr)
    {
        return;
    }
    if (on)
    {
        auto add = std::make_unique<RenderAddObjectMsg>();
        add->shaderType = kFlairShader;
        add->node = m_flairNode;
        add->removeFirst = false;
        add->mode = 1;
        m_table->PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(add), KYN_MSG_SITE);
        return;
    }
    auto remove = std::make_unique<RenderRemoveObjectMsg>();
    remove->node = m_flairNode;
    m_table->PostInterfaceMessage(KYN_INTERFACE_RENDER, 1.0f, std::move(remove), KYN_MSG_SITE);
}

// Editor only: puts the chunk's flair back on the ground after a terrain edit by asking physics
// for the height at each x and z. The new heights are written into the terrain's own flair list,
// not just into the drawn batches.
void FlairAssets::SetDirty(uint32_t index)
{
    if (!m_editorMode || index >= m_chunks.size())
    {
        return;
    }
    m_dirty = true;
    FlairChunk& chunk = m_chunks[index];
    chunk.buffersBuilt = false;
    if (chunk.source == nullptr)
    {
        return;
    }
    RewriteEach(chunk.source->flairList,
                [this](FlairInstance& instance)
                {
                    PhysicsGetHeightMsg height;
                    height.x = instance.x;
                    height.z = instance.z;
                    Send(KYN_INTERFACE_PHYSICS, height);
                    instance.y = height.y;
                });
}

// Multiplies the stored tints by the shadow value at each position, changing the terrain's records
// themselves. Outside the editor it changes no record and just requests a rebuild.
void FlairAssets::UpdateFlairToShadow()
{
    if (m_editorMode)
    {
        for (FlairChunk& chunk : m_chunks)
        {
            ReleaseBatches(chunk);
            if (chunk.source == nullptr)
            {
                continue;
            }
            RewriteEach(chunk.source->flairList,
                        [this](FlairInstance& instance)
                        {
                            LevelMsg7025 shadow;
                            shadow.x = instance.x;
                            shadow.z = instance.z;
                            Send(KYN_INTERFACE_LEVEL, shadow);
                            // Clamping keeps the products within a byte. A value of 255 leaves the
                            // tint alone; 128 turns a red of 200 into 200 * 128 / 255 = 100,
                            // rounded down, and a second pass makes it 50.
                            const int32_t s = std::clamp(shadow.shadowValue, 0, 255);
                            // Each pass darkens the tint it finds, so two passes darken twice.
                            instance.red = static_cast<uint8_t>(instance.red * s / 255);
                            instance.green = static_cast<uint8_t>(instance.green * s / 255);
                            instance.blue = static_cast<uint8_t>(instance.blue * s / 255);
                        });
        }
    }
    m_dirty = true;
}

// Asks for the model of each distinct id in the table. The arrival count is not reset here, so the
// caller has to zero it first, as Init does; otherwise old arrivals would count towards the new
// set.
void FlairAssets::LoadAllFlairAsset()
{
    m_flairModels.clear();
    m_awaited.clear();
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kFlairTable;
    Send(KYN_INTERFACE_GAMEOBJ, rows);
    for (const auto& entry : rows.msg.objects)
    {
        int32_t id = 0;
        std::u16string asset;
        if (!GetDBValueInt32(entry.second.get(), kFlairTable, u"id", id))
        {
            continue;
        }
        GetDBValueWString(entry.second.get(), kFlairTable, u"asset", asset);
        const auto flairId = static_cast<uint32_t>(id);
        // A repeated id keeps its first row. A second request would add an arrival without adding
        // a type.
        if (m_flairModels.count(flairId) != 0)
        {
            continue;
        }
        m_flairModels[flairId] = nullptr;
        RequestModel(flairId, asset);
    }
}

// Registers the type before looking it up, so a failed type also stays in the map and is not
// looked up or logged again for each of its instances.
void FlairAssets::LoadFlairAsset(uint32_t flairId)
{
    if (m_flairModels.count(flairId) != 0)
    {
        return;
    }
    m_flairModels[flairId] = nullptr;
    KYNMsg5001 row;
    row.tableName = kFlairTable;
    row.keyColumn = u"id";
    row.key = static_cast<int32_t>(flairId);
    std::u16string asset;
    // Table keys are signed 32-bit, so an id such as 0x80000000 would turn negative. The range
    // test stands first so that such an id never reaches the query.
    if (flairId > static_cast<uint32_t>(INT32_MAX) || !Send(KYN_INTERFACE_GAMEOBJ, row) ||
        row.row == nullptr || !GetDBValueWString(row.row, kFlairTable, u"asset", asset))
    {
        GetKynLogger().LogF(3, u"Flair: type %u has no FlairTable row; it is not drawn", flairId);
        // A type that can't load still counts as arrived. Otherwise the count would stay below the
        // number of types and hold back the flair that did load.
        CountArrival();
        return;
    }
    RequestModel(flairId, asset);
}

void FlairAssets::RequestModel(uint32_t flairId, const std::u16string& asset)
{
    // Entered before the request goes out, so a completion delivered during Send is still
    // recognised.
    m_awaited.insert(flairId);
    ResMgrRequestResourceMsg request;
    request.fileName = WStringToString(asset);
    request.completion = &FlairAssets::FlairAssetLoadedCallback;
    // A raw pointer to this object travels with the request, so the object must stay alive until
    // outstanding completions have been delivered.
    request.completionContext = this;
    request.callerValue = static_cast<int32_t>(flairId);
    Send(KYN_INTERFACE_RESMGR, request);
}

void FlairAssets::FlairAssetLoadedCallback(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr || request->completionContext == nullptr)
    {
        return;
    }
    static_cast<FlairAssets*>(request->completionContext)
        ->OnFlairAssetLoaded(request->model, static_cast<uint32_t>(request->callerValue));
}

// Compares arrivals, failures included, with the types registered so far: with three types the
// second arrival leaves 2 < 3 and the third opens the gate.
void FlairAssets::CountArrival()
{
    ++m_assetsLoadedCount;
    if (m_assetsLoadedCount >= static_cast<int32_t>(m_flairModels.size()))
    {
        m_assetsLoaded = true;
    }
}

void FlairAssets::OnFlairAssetLoaded(NiAVObject* model, uint32_t flairId)
{
    // A completion for a type no longer asked for (a terrain cleared meanwhile, or a second answer).
    if (m_awaited.erase(flairId) == 0)
    {
        return;
    }
    if (model == nullptr)
    {
        GetKynLogger().LogF(3, u"Flair: the model of type %u did not load; it is not drawn", flairId);
        CountArrival();
        return;
    }
    m_flairModels[flairId] = model;
    NiTexturingPropertyPtr texturing;
    NiTriShapePtr made = FlairAssetParseNode(model, flairId, texturing);
    if (made)
    {
        m_flairTemplates[flairId] = made;
        const uint32_t key = GetBatchKey(flairId);
        // The first type of a texture supplies the property for the whole group. Later types
        // sharing the file have a different key and draw with the one already stored.
        if (key == flairId)
        {
            m_batchTextures[key] = texturing;
        }
        // A type asked for after the others had arrived lets the flair go on being built meanwhile; a chunk
        // built without it is built again, or the game, which builds a chunk once, never shows it there.
        for (FlairChunk& chunk : m_chunks)
        {
            if (chunk.buffersBuilt && chunk.source != nullptr && HoldsType(chunk.source->flairList, flairId))
            {
                ReleaseBatches(chunk);
            }
        }
        m_dirty = true;
    }
    // Counted even when the model held no usable shape, so an undrawable type does not hold up the
    // others.
    CountArrival();
}

NiTriShapePtr FlairAssets::FlairAssetParseNode(NiAVObject* root, uint32_t flairId,
                                               NiTexturingPropertyPtr& texturing)
{
    TerrainProfileScope scope("FlairAssetParseNode");
    // The first textured triangle list in the walk; a node's subtree decides the walk once it is entered.
    const std::function<NiTriShape*(NiAVObject*)> walk = [&walk](NiAVObject* object) -> NiTriShape*
    {
        auto* node = dynamic_cast<NiNode*>(object);
        if (node == nullptr)
        {
            return nullptr;
        }
        for (unsigned int i = 0; i < node->GetArrayCount(); ++i)
        {
            NiAVObject* child = node->GetAt(i);
            if (child == nullptr || dynamic_cast<NiTriStrips*>(child) != nullptr)
            {
                continue;
            }
            if (auto* shape = dynamic_cast<NiTriShape*>(child))
            {
                if (shape->GetProperty(NiProperty::TEXTURING) != nullptr)
                {
                    return shape;
                }
                continue;
            }
            if (dynamic_cast<NiNode*>(child) != nullptr)
            {
                return walk(child);
            }
        }
        return nullptr;
    };
    NiTriShape* source = walk(root);
    if (source == nullptr || source->GetData() == nullptr)
    {
        return nullptr;
    }
    auto* sourceTexturing = static_cast<NiTexturingProperty*>(source->GetProperty(NiProperty::TEXTURING));
    const std::string file = BaseTextureFile(sourceTexturing);
    // Batches are keyed by the base texture's file: without one the type has nothing to be drawn with.
    if (file.empty())
    {
        GetKynLogger().LogF(3, u"Flair: the model of type %u has no base texture; it is not drawn", flairId);
        return nullptr;
    }
    texturing = sourceTexturing;
    std::vector<uint32_t>& sharing = m_flairByTexture[file];
    sharing.push_back(flairId);
    // Suppose types 7 and 12 use the same file. If 7 arrives first, both get key 7 and share
    // batches; if 12 arrives first, both get key 12. Keys thus depend on arrival order, but stay
    // fixed once given because the front of the list never changes.
    m_batchKeyOfFlair[flairId] = sharing.front();
    const NiTriShapeData* from = source->GetData();
    auto* data =
        new NiTriShapeData(from->GetVertexCount(), from->GetVertices(), from->GetNormals(), from->GetColors(),
                           from->GetTextures(), from->GetTextures() != nullptr ? 1 : 0,
                           from->GetTriangleCount(), from->GetTriList());
    return new NiTriShape(data);
}

bool FlairAssets::HoldsType(const std::vector<uint8_t>& list, uint32_t flairId)
{
    const size_t count = FlairInstance::CountIn(list);
    for (size_t i = 0; i < count; ++i)
    {
        if (FlairInstance::Read(list, i).flairId == flairId)
        {
            return true;
        }
    }
    return false;
}

// Tells whether the flair types placed in a chunk come from one folder, either the given one or
// that of the lowest type id. A chunk that is out of range, has no record or holds no flair
// passes.
bool FlairAssets::CheckFlairInProperSet(uint32_t index, const std::u16string& folder)
{
    if (index >= m_chunks.size() || m_chunks[index].source == nullptr)
    {
        return true;
    }
    const std::vector<uint8_t>& list = m_chunks[index].source->flairList;
    // The set drops repeats, so each type is queried at most once, and sorts the ids, which makes
    // the reference folder independent of placement order.
    std::set<uint32_t> types;
    for (size_t i = 0; i < FlairInstance::CountIn(list); ++i)
    {
        types.insert(FlairInstance::Read(list, i).flairId);
    }
    std::u16string wanted = folder;
    // With no folder given, the lowest type's folder is the one, even when it is empty.
    bool first = folder.empty();
    for (uint32_t flairId : types)
    {
        KYNMsg5001 row;
        row.tableName = kFlairTable;
        row.keyColumn = u"id";
        row.key = static_cast<int32_t>(flairId);
        std::u16string asset;
        if (flairId <= static_cast<uint32_t>(INT32_MAX) && Send(KYN_INTERFACE_GAMEOBJ, row) &&
            row.row != nullptr)
        {
            GetDBValueWString(row.row, kFlairTable, u"asset", asset);
        }
        if (first)
        {
            wanted = FolderOf(asset);
            first = false;
            continue;
        }
        // An exact text comparison: "a/b" and "a\b" differ, as do names in different case. A type
        // without a table row has an empty folder and fails unless the wanted folder is empty too.
        if (FolderOf(asset) != wanted)
        {
            return false;
        }
    }
    return true;
}
