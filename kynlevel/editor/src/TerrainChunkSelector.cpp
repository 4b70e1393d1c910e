/*
 * Lets the user pick a terrain chunk with the mouse and resize the blend map of one chunk or of
 * all. A left release casts a ray, keeps the chunk it hits in m_pickedChunk, then outlines that
 * chunk and sends its texture previews to the UI. Resizing takes its chunk from the UI message
 * instead, checks it and posts one message per chunk to the level. Picking and outlining need
 * m_terrain and do nothing while it is null.
 */
#include "kynlevel/editor/TerrainChunkSelector.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/BlendMapResolution.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMGetTerrainChunkInfoMsg.h"
#include "kynlevel/QMGetTerrainInfoMsg.h"
#include "kynlevel/QMSetBlendMapResolutionMsg.h"
#include "kynlevel/QMSetBlendResFromUIMsg.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynui/UIPopulateTexturePreviewsMsg.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace
{
constexpr int32_t kTerrainEditorMode = 2;
constexpr float kModePriority = 1.0f;
constexpr float kResizePriority = 0.1f;
constexpr float kErrorPriority = 1.0f;
constexpr const char* kReturnPanel = "terrain:heightfield:Lift";

// Builds a fresh message per call, because the post in KeyReleased gives its message away and the
// direct send needs another.
std::unique_ptr<QMSetEditorModeMsg> TerrainModeMessage()
{
    auto mode = std::make_unique<QMSetEditorModeMsg>();
    mode->mode = kTerrainEditorMode;
    mode->text = kReturnPanel;
    return mode;
}
} // namespace

void TerrainChunkSelector::IsActive(bool active)
{
    // Repeating the same state returns here, so input registration changes just once per switch.
    if (active == m_active)
        return;
    m_active = active;
    RegisterInput(this, active);
    if (!active)
        m_outline.Clear();
}

void TerrainChunkSelector::Shutdown()
{
    m_outline.Clear();
    m_terrain = nullptr;
}

void TerrainChunkSelector::ButtonReleased(uint8_t button, bool)
{
    if (m_active && button == kLeftButton)
        PickChunk();
}

void TerrainChunkSelector::KeyReleased(uint8_t key)
{
    // F3 acts when armed and then disarms. The next release, of F3 or another key, merely arms it
    // again, so of three F3 releases in a row that start armed, the first and third act.
    if (key != kKeyF3 || !m_keyArmed)
    {
        m_keyArmed = true;
        return;
    }
    m_keyArmed = false;
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kModePriority, TerrainModeMessage(), KYN_MSG_SITE);
    // The front shows the terrain panel at once rather than a frame later when the post is handled.
    const std::unique_ptr<QMSetEditorModeMsg> shown = TerrainModeMessage();
    table.SendInterfaceMessage(KYN_INTERFACE_UI, shown.get(), KYN_MSG_SITE);
}

void TerrainChunkSelector::SetBlendResFromUI(BaseMessage& message)
{
    if (message.msgID != QMSetBlendResFromUIMsg::kID)
        return;
    const auto& request = static_cast<const QMSetBlendResFromUIMsg&>(message);
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    QMGetTerrainInfoMsg info;
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &info, KYN_MSG_SITE);
    // A count of zero or less becomes 0, so no index passes the check below and a request for all
    // chunks loops zero times.
    const uint32_t chunkCount = info.chunkCount > 0 ? static_cast<uint32_t>(info.chunkCount) : 0;
    // Taken as unsigned, -1 and every index past the end fall outside the terrain.
    const auto chunkIndex = static_cast<uint32_t>(request.value1);
    // The flag asks for all chunks, so the index is then ignored. A bad index ends here silently,
    // before the resolution can raise an error.
    if (!request.flag && chunkIndex >= chunkCount)
        return;
    const uint32_t resolution = request.value2;
    if (!IsValidBlendResolution(resolution))
    {
        auto error = QMDisplayErrorsMsg::Create();
        error->title = u"Bad Blend Resolution";
        // Shown as signed, so a value that wrapped from -5 reads "-5" and not "4294967291".
        const std::string shown = std::to_string(static_cast<int32_t>(resolution));
        error->text = std::u16string(shown.begin(), shown.end()) +
                      u" is not a valid blend map resolution.  The blend map resolution must be an integer "
                      u"from 16 to 1024 that is a power of two.";
        table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kErrorPriority, std::move(error), KYN_MSG_SITE);
        return;
    }
    const uint32_t first = request.flag ? 0 : chunkIndex;
    // Half-open range: chunk 3 alone runs from 3 to 4. Adding 1 cannot overflow, as the index is
    // below the count.
    const uint32_t end = request.flag ? chunkCount : chunkIndex + 1;
    for (uint32_t chunk = first; chunk < end; ++chunk)
    {
        auto resize = QMSetBlendMapResolutionMsg::Create();
        resize->chunkIndex = chunk;
        resize->blendMapSize = resolution;
        table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kResizePriority, std::move(resize), KYN_MSG_SITE);
    }
}

void TerrainChunkSelector::PickChunk()
{
    if (m_terrain == nullptr)
        return;
    NiPoint3 hit;
    if (!RaycastFromMouseInEditor(&hit))
        return;
    // A point on no chunk answers the chunk count.
    QMGetTerrainInfoMsg info;
    m_terrain->GetTerrainInfo(info);
    const uint32_t chunk = m_terrain->GetChunkIndexAt(hit.x, hit.z);
    if (info.chunkCount <= 0 || chunk >= static_cast<uint32_t>(info.chunkCount))
        return;
    // Reached on a hit inside the terrain; a miss keeps the earlier pick.
    m_pickedChunk = static_cast<int32_t>(chunk);
    UpdateQMTextureGUIFromChunk(chunk);
}

void TerrainChunkSelector::UpdateQMTextureGUIFromChunk(uint32_t chunk)
{
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    QMGetTerrainChunkInfoMsg record;
    record.chunkIndex = chunk;
    // Sent by pointer and handled before the call returns, so the blend map size in the answer can
    // be read below.
    table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &record, KYN_MSG_SITE);
    ShowChunkOutline(chunk);
    UIPopulateTexturePreviewsMsg previews;
    previews.value1 = static_cast<int32_t>(chunk);
    previews.secondSet = true;
    previews.value2 = static_cast<int32_t>(record.blendMapSize);
    if (m_terrain != nullptr)
        m_terrain->FillTexturePreviews(chunk, previews);
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &previews, KYN_MSG_SITE);
}

void TerrainChunkSelector::ShowChunkOutline(uint32_t chunk)
{
    // The old outline goes before the new points are added, and also when the new chunk yields no
    // outline.
    if (m_outline.GetWaypointCount() != 0)
        m_outline.Clear();
    std::array<NiPoint3, QMTerrainManager::kOutlinePoints> points;
    if (m_terrain == nullptr || !m_terrain->GetChunkOutline(chunk, points))
        return;
    for (const NiPoint3& point : points)
        m_outline.AddWaypoint(point);
    m_outline.ShowDirectionIndicators(true);
}
