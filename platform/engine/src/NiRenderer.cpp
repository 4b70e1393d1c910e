/*
 * Drives a rendering backend through frames, render targets, cameras and draws, holding the
 * device-wide state that each draw is resolved against. A frame must be begun before a target is
 * opened, and a target must be open before a camera is set or anything is drawn. Visible arrays
 * are either handed to an accumulator or reordered to group equal states, and then go one geometry
 * at a time through RenderImmediate, which builds the packet for the backend. A normal frame ends
 * in a state that only DisplayFrame leaves, while an off-screen frame returns directly to the
 * outside state.
 */
#include "platform/engine/NiRenderer.h"

#include "platform/engine/NiAccumulator.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiDrawOrder.h"
#include "platform/engine/NiEngineLog.h"
#include "platform/engine/NiMetricsLayer.h"
#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiTriBasedGeom.h"
#include "platform/engine/NiVisibleArray.h"

#include <algorithm>
#include <vector>

namespace
{
// Points to the renderer created last without owning it; the caller of Create holds the ownership.
NiRenderer* g_pkCurrentRenderer = nullptr;
}

// Needs a backend that is not null, which Create checks, because the default target takes its size
// from it at once.
NiRenderer::NiRenderer(std::unique_ptr<NiRenderBackend> pkBackend) : m_pkBackend(std::move(pkBackend))
{
    m_spDefaultTarget = NiRenderTargetGroup::CreateBackBuffer(m_pkBackend->GetBackBufferWidth(),
                                                              m_pkBackend->GetBackBufferHeight());
}

std::unique_ptr<NiRenderer> NiRenderer::Create(std::unique_ptr<NiRenderBackend> pkBackend)
{
    if (!pkBackend)
    {
        NiEngineLog("Unable to create renderer: no backend");
        return nullptr;
    }
    std::unique_ptr<NiRenderer> pkRenderer(new NiRenderer(std::move(pkBackend)));
    g_pkCurrentRenderer = pkRenderer.get();
    // The listener receives a bare pointer to the renderer, so it must be taken off before the
    // renderer dies. A second Create takes over both this listener and the current renderer.
    NiTexture::SetReleaseListener(&NiRenderer::OnTextureReleased, pkRenderer.get());
    return pkRenderer;
}

NiRenderer* NiRenderer::GetRenderer()
{
    return g_pkCurrentRenderer;
}

NiRenderer::~NiRenderer()
{
    // If a later renderer has taken over, the pointer and the listener belong to it, and
    // destroying this one must leave them alone.
    if (g_pkCurrentRenderer == this)
    {
        g_pkCurrentRenderer = nullptr;
        NiTexture::SetReleaseListener(nullptr, nullptr);
    }
}

void NiRenderer::OnTextureReleased(const NiTexture* pkTexture, void* pvRenderer)
{
    static_cast<NiRenderer*>(pvRenderer)->m_pkBackend->ReleaseTexture(pkTexture);
}

bool NiRenderer::BeginFrame()
{
    // The state is tested first, so the backend is not asked to begin a frame while another is
    // open or waiting for display.
    if (m_eFrameState != FRAMESTATE_OUTSIDE_FRAME || !m_pkBackend->BeginFrame())
    {
        return false;
    }
    m_eFrameState = FRAMESTATE_INSIDE_FRAME;
    ++m_uiFrameID;
    m_uiDraws = 0;
    m_uiTriangles = 0;
    m_uiFrameDrawCalls = 0;
    m_uiFrameDrawnTris = 0;
    return true;
}

bool NiRenderer::EndFrame()
{
    if (m_eFrameState != FRAMESTATE_INSIDE_FRAME)
    {
        return false;
    }
    // A target left open is closed here, since BeginUsingRenderTargetGroup would refuse every
    // target of the next frame while one is still set.
    if (m_pkCurrentTarget)
    {
        EndUsingRenderTargetGroup();
    }
    m_pkBackend->EndFrame();
    NiMetricsLayer::ReportMetric(kDrawCallsMetric, static_cast<float>(m_uiFrameDrawCalls));
    NiMetricsLayer::ReportMetric(kDrawnTrisMetric, static_cast<float>(m_uiFrameDrawnTris));
    // From here both kinds of frame are refused until DisplayFrame has been called.
    m_eFrameState = FRAMESTATE_WAITING_FOR_DISPLAY;
    return true;
}

bool NiRenderer::DisplayFrame()
{
    if (m_eFrameState != FRAMESTATE_WAITING_FOR_DISPLAY)
    {
        return false;
    }
    // The state changes before the backend's result is known, so a failed display does not block
    // the next frame.
    m_eFrameState = FRAMESTATE_OUTSIDE_FRAME;
    return m_pkBackend->DisplayFrame();
}

bool NiRenderer::BeginOffScreenFrame()
{
    if (m_eFrameState != FRAMESTATE_OUTSIDE_FRAME || !m_pkBackend->BeginFrame())
    {
        return false;
    }
    // The frame ID and the draw counters are left as they are, so off-screen draws add to whatever
    // the last BeginFrame started.
    m_eFrameState = FRAMESTATE_INSIDE_OFFSCREEN_FRAME;
    return true;
}

bool NiRenderer::EndOffScreenFrame()
{
    if (m_eFrameState != FRAMESTATE_INSIDE_OFFSCREEN_FRAME)
    {
        return false;
    }
    if (m_pkCurrentTarget)
    {
        EndUsingRenderTargetGroup();
    }
    m_pkBackend->EndFrame();
    // Nothing is to be displayed, so another frame of either kind may begin immediately.
    m_eFrameState = FRAMESTATE_OUTSIDE_FRAME;
    return true;
}

bool NiRenderer::BeginUsingRenderTargetGroup(NiRenderTargetGroup* pkTarget, unsigned int uiClearMode)
{
    // Targets do not nest: the open one must be ended before another is begun.
    if (!InFrame() || pkTarget == nullptr || m_pkCurrentTarget != nullptr)
    {
        return false;
    }
    if (!m_pkBackend->SetRenderTarget(pkTarget))
    {
        return false;
    }
    // Recorded only once the backend has accepted the target, so after a failure no target counts
    // as open.
    m_pkCurrentTarget = pkTarget;
    if (uiClearMode != CLEAR_NONE)
    {
        m_pkBackend->Clear(uiClearMode, m_kBackground, m_fDepthClear, m_uiStencilClear, nullptr);
    }
    return true;
}

bool NiRenderer::EndUsingRenderTargetGroup()
{
    if (m_pkCurrentTarget == nullptr)
    {
        return false;
    }
    // Only the record is dropped; the backend is not told, and the camera fields keep their
    // values.
    m_pkCurrentTarget = nullptr;
    return true;
}

bool NiRenderer::ClearBuffer(const NiRect<float>* pkRect, unsigned int uiClearMode)
{
    if (m_pkCurrentTarget == nullptr)
    {
        return false;
    }
    // The clear uses the same background, depth and stencil values as the one at the opening of a
    // target; a null pkRect is passed on as it is.
    m_pkBackend->Clear(uiClearMode, m_kBackground, m_fDepthClear, m_uiStencilClear, pkRect);
    return true;
}

// Copies the group's values into the device states, sending nothing to the backend. They take
// effect when RenderImmediate resolves the state of the next geometry. States the group does not
// list keep their values, and unknown ones are skipped without making the call fail.
bool NiRenderer::ApplyRenderStateGroup(const NiRenderStateGroup* pkGroup)
{
    if (pkGroup == nullptr)
    {
        return false;
    }
    NiDeviceRenderStates& k = m_kRenderStates;
    for (const auto& [uiState, uiValue] : pkGroup->GetStates())
    {
        switch (uiState)
        {
        case NiRenderStateGroup::RS_ZENABLE:
            k.m_bZEnable = uiValue != 0;
            break;
        case NiRenderStateGroup::RS_FILLMODE:
            // A value that is neither of the two modes leaves the current fill mode in place.
            if (uiValue == NiRenderStateGroup::FILL_WIREFRAME || uiValue == NiRenderStateGroup::FILL_SOLID)
            {
                m_eFillMode = uiValue == NiRenderStateGroup::FILL_WIREFRAME ? FILL_WIREFRAME : FILL_SOLID;
            }
            break;
        case NiRenderStateGroup::RS_ZWRITEENABLE:
            k.m_bZWrite = uiValue != 0;
            break;
        case NiRenderStateGroup::RS_CULLMODE:
            k.m_uiCullMode = uiValue;
            break;
        case NiRenderStateGroup::RS_FOGENABLE:
            k.m_bFogEnable = uiValue != 0;
            break;
        case NiRenderStateGroup::RS_FOGCOLOR:
            k.m_uiFogColor = uiValue;
            break;
        case NiRenderStateGroup::RS_FOGSTART:
            // The unsigned value carries the bits of a float, not a number to convert;
            // GetRenderState packs it again with FloatBits.
            k.m_fFogStart = NiRenderStateGroup::BitsToFloat(uiValue);
            break;
        case NiRenderStateGroup::RS_FOGEND:
            k.m_fFogEnd = NiRenderStateGroup::BitsToFloat(uiValue);
            break;
        case NiRenderStateGroup::RS_RANGEFOGENABLE:
            k.m_bRangeFog = uiValue != 0;
            break;
        case NiRenderStateGroup::RS_FOGVERTEXMODE:
            k.m_uiFogVertexMode = uiValue;
            break;
        case NiRenderStateGroup::RS_STENCILENABLE:
            k.m_bStencilEnable = uiValue != 0;
            break;
        case NiRenderStateGroup::RS_COLORWRITEENABLE:
            // Bits outside the mask are dropped, so GetRenderState may return less than was set.
            k.m_uiColorWrite = uiValue & NiRenderState::COLOR_WRITE_ALL;
            break;
        default:
            break;
        }
    }
    return true;
}

// Reads back what ApplyRenderStateGroup stored, in the same encoding. Switches come back as 0 or
// 1, so a state set to 5 reads as 1. An unknown state gives 0, which can't be told from a known
// state that holds 0.
unsigned int NiRenderer::GetRenderState(unsigned int uiState) const
{
    const NiDeviceRenderStates& k = m_kRenderStates;
    switch (uiState)
    {
    case NiRenderStateGroup::RS_ZENABLE:
        return k.m_bZEnable ? 1u : 0u;
    case NiRenderStateGroup::RS_FILLMODE:
        return m_eFillMode == FILL_WIREFRAME ? NiRenderStateGroup::FILL_WIREFRAME
                                             : NiRenderStateGroup::FILL_SOLID;
    case NiRenderStateGroup::RS_ZWRITEENABLE:
        return k.m_bZWrite ? 1u : 0u;
    case NiRenderStateGroup::RS_CULLMODE:
        return k.m_uiCullMode;
    case NiRenderStateGroup::RS_FOGENABLE:
        return k.m_bFogEnable ? 1u : 0u;
    case NiRenderStateGroup::RS_FOGCOLOR:
        return k.m_uiFogColor;
    case NiRenderStateGroup::RS_FOGSTART:
        return NiRenderStateGroup::FloatBits(k.m_fFogStart);
    case NiRenderStateGroup::RS_FOGEND:
        return NiRenderStateGroup::FloatBits(k.m_fFogEnd);
    case NiRenderStateGroup::RS_RANGEFOGENABLE:
        return k.m_bRangeFog ? 1u : 0u;
    case NiRenderStateGroup::RS_FOGVERTEXMODE:
        return k.m_uiFogVertexMode;
    case NiRenderStateGroup::RS_STENCILENABLE:
        return k.m_bStencilEnable ? 1u : 0u;
    case NiRenderStateGroup::RS_COLORWRITEENABLE:
        return k.m_uiColorWrite;
    default:
        return 0;
    }
}

bool NiRenderer::SetCameraData(const NiCamera* pkCamera)
{
    if (pkCamera == nullptr || m_pkCurrentTarget == nullptr)
    {
        return false;
    }
    m_pkBackend->SetCamera(pkCamera, pkCamera->GetViewPort());
    m_pkCamera = pkCamera;
    // The viewport is kept beside the camera, so that RestoreDeviceState can set the one that was
    // in use even if the camera's own has changed since.
    m_kCameraViewport = pkCamera->GetViewPort();
    m_bCameraSet = true;
    return true;
}

// Takes the snapshot that RestoreDeviceState puts back, so a field added to one belongs in the
// other too. The scissor rectangle, the sorter, the frame state and the counters are not part of
// it.
NiRenderer::DeviceState NiRenderer::CaptureDeviceState() const
{
    DeviceState kState;
    kState.m_spTarget = m_pkCurrentTarget;
    kState.m_pkCamera = m_pkCamera;
    kState.m_kViewport = m_kCameraViewport;
    kState.m_bCameraSet = m_bCameraSet;
    kState.m_kBackground = m_kBackground;
    kState.m_fDepthClear = m_fDepthClear;
    kState.m_uiStencilClear = m_uiStencilClear;
    kState.m_eFillMode = m_eFillMode;
    kState.m_kRenderStates = m_kRenderStates;
    return kState;
}

bool NiRenderer::RestoreDeviceState(const DeviceState& kState)
{
    // These need no open target, so they come first and are restored even when reopening the
    // target fails below.
    m_kBackground = kState.m_kBackground;
    m_fDepthClear = kState.m_fDepthClear;
    m_uiStencilClear = kState.m_uiStencilClear;
    m_eFillMode = kState.m_eFillMode;
    m_kRenderStates = kState.m_kRenderStates;
    if (m_pkCurrentTarget != kState.m_spTarget)
    {
        if (m_pkCurrentTarget != nullptr)
        {
            EndUsingRenderTargetGroup();
        }
        // CLEAR_NONE keeps what was already drawn into the target. Reopening needs a frame in
        // progress; if it fails, no target is open and the camera fields stay as they were before
        // the call.
        if (kState.m_spTarget != nullptr && !BeginUsingRenderTargetGroup(kState.m_spTarget, CLEAR_NONE))
        {
            return false;
        }
    }
    // The backend gets the camera only when a target is open and a camera had been set at the time
    // of the snapshot. The fields below are restored in either case.
    if (m_pkCurrentTarget != nullptr && kState.m_bCameraSet)
    {
        m_pkBackend->SetCamera(kState.m_pkCamera, kState.m_kViewport);
    }
    m_pkCamera = kState.m_pkCamera;
    m_kCameraViewport = kState.m_kViewport;
    m_bCameraSet = kState.m_bCameraSet;
    return true;
}

bool NiRenderer::SetScreenSpaceCameraData(const NiRect<float>* pkViewport)
{
    if (m_pkCurrentTarget == nullptr)
    {
        return false;
    }
    m_kCameraViewport = pkViewport ? *pkViewport : NiRect<float>(0.0f, 1.0f, 1.0f, 0.0f);
    // A null camera is what marks screen space here, and m_bCameraSet still becomes true, so a
    // snapshot restores this setting like that of a real camera.
    m_pkBackend->SetCamera(nullptr, m_kCameraViewport);
    m_pkCamera = nullptr;
    m_bCameraSet = true;
    return true;
}

// Draws one geometry into the open target. Its drawn state is resolved from its properties over
// the device states, and the packet then goes to the backend once, or once for each pass if the
// library has a technique for the material. Without a target or model data it returns false and
// counts nothing.
bool NiRenderer::RenderImmediate(NiGeometry* pkGeometry, unsigned int uiPass)
{
    if (pkGeometry == nullptr || m_pkCurrentTarget == nullptr || pkGeometry->GetModelData() == nullptr)
    {
        return false;
    }
    NiDrawPacket kPacket;
    kPacket.m_pkGeometry = pkGeometry;
    NiMaterial* pkMaterial = pkGeometry->GetActiveMaterial();
    kPacket.m_pcTechnique = pkMaterial ? pkMaterial->GetName().c_str() : "";
    kPacket.m_uiPass = uiPass;
    kPacket.m_bScissor = m_bScissor;
    kPacket.m_kScissor = m_kScissor;
    kPacket.m_uiVertices = pkGeometry->GetVertexCount();
    if (auto* pkTris = NiDynamicCast<NiTriBasedGeom>(pkGeometry))
    {
        kPacket.m_uiTriangles = pkTris->GetTriangleCount();
    }
    const NiPropertyState* pkState = pkGeometry->GetPropertyState();
    // A geometry without a property state is resolved from the device states alone.
    kPacket.m_kState = pkState
                           ? pkState->GetRenderState(m_kRenderStates, m_eFillMode == FILL_WIREFRAME)
                           : NiRenderState::Resolve(nullptr, m_kRenderStates, m_eFillMode == FILL_WIREFRAME);
    const NiEffect::Technique* pkTechnique =
        m_pkLibrary && pkMaterial ? m_pkLibrary->GetTechnique(*pkMaterial) : nullptr;
    if (pkTechnique)
    {
        // Every pass of the technique, each with its own state over the geometry's.
        NiRenderState kBase = kPacket.m_kState;
        kPacket.m_pkLibrary = m_pkLibrary;
        for (unsigned int ui = 0; ui < pkTechnique->m_kPasses.size(); ++ui)
        {
            kPacket.m_uiTechniquePass = ui;
            kPacket.m_pkEffectPass = &pkTechnique->m_kPasses[ui];
            // Each pass starts again from the geometry's state; otherwise a state set by pass 0
            // would leak into a pass 1 that does not set it.
            kPacket.m_kState = kBase;
            NiEffect::ApplyPassState(pkTechnique->m_kPasses[ui], kPacket.m_kState);
            m_pkBackend->Draw(kPacket);
        }
        m_uiFrameDrawCalls += static_cast<unsigned int>(pkTechnique->m_kPasses.size());
        m_uiFrameDrawnTris +=
            kPacket.m_uiTriangles * static_cast<unsigned int>(pkTechnique->m_kPasses.size());
    }
    else
    {
        m_pkBackend->Draw(kPacket);
        ++m_uiFrameDrawCalls;
        m_uiFrameDrawnTris += kPacket.m_uiTriangles;
    }
    // These two count geometries, while the frame counters above count backend draws. A geometry
    // of 100 triangles with a technique of two passes adds 1 and 100 here, but 2 and 200 there.
    ++m_uiDraws;
    m_uiTriangles += kPacket.m_uiTriangles;
    return true;
}

namespace
{
// The order in which a visible array's geometry is drawn: the array's own, except that each run of draws that
// may go in any order among themselves (NiIsOrderFree, in every pass of the technique) goes grouped by
// technique and drawn state, the groups in the order their first draws came, each group's draws in their
// order. Equal drawn states are one (NiPropertyState shares them), so the state's address tells it. Draws of
// other states keep their places and close the run before them.
class DrawOrder
{
public:
    // Returns the array's indices in drawing order. The result is this object's own buffer, valid
    // until the next call. Each draw joins a group of the current run, opens a new group, or
    // closes the run because its place is fixed.
    const std::vector<unsigned int>& Order(const NiVisibleArray& kArray, const NiDeviceRenderStates& kDevice,
                                           bool bWireframe, const NiShaderLibrary* pkLibrary)
    {
        const unsigned int uiCount = kArray.GetCount();
        // Old contents need no clearing, as every slot is written again, either directly for a
        // draw that keeps its place or by CloseRun.
        m_kOrder.resize(uiCount);
        m_kGroupOf.resize(uiCount);
        m_kGroups.clear();
        m_uiRunStart = 0;
        size_t uiLastGroup = 0;
        for (unsigned int ui = 0; ui < uiCount; ++ui)
        {
            // The same look-ahead as in RenderVisibleArray, but in the array's order, since the
            // drawing order is not known yet.
            if (ui + 8 < uiCount)
            {
                kArray.GetAt(ui + 8).PrefetchForDraw();
            }
            if (ui + 4 < uiCount)
            {
                if (const NiPropertyState* pkNear = kArray.GetAt(ui + 4).GetPropertyState())
                {
                    pkNear->PrefetchRenderState();
                }
            }
            const NiGeometry& kGeom = kArray.GetAt(ui);
            const NiPropertyState* pkState = kGeom.GetPropertyState();
            const NiRenderState* pkDrawn = pkState ? &pkState->GetRenderState(kDevice, bWireframe) : nullptr;
            const NiMaterial* pkMaterial = kGeom.GetActiveMaterial();
            const size_t uiGroups = m_kGroups.size();
            // The number of groups stands for not found, and is also the index a newly added group
            // will get.
            size_t uiGroup = uiGroups;
            // From the last draw's group on, round to the one before it: a run of one state finds it at once.
            // (A division a group tried took longer than the comparison.)
            size_t uiAt = uiLastGroup < uiGroups ? uiLastGroup : 0;
            for (size_t uiTried = 0; uiTried < uiGroups; ++uiTried)
            {
                if (m_kGroups[uiAt].m_pkState == pkDrawn && m_kGroups[uiAt].m_pkMaterial == pkMaterial)
                {
                    uiGroup = uiAt;
                    break;
                }
                if (++uiAt == uiGroups)
                {
                    uiAt = 0;
                }
            }
            // A draw that matched a group skips the order test, because the group's first draw
            // passed it with the same state and material.
            if (uiGroup == m_kGroups.size())
            {
                if (pkDrawn == nullptr || !OrderFree(*pkDrawn, pkMaterial, pkLibrary))
                {
                    // The draws before this one are placed first, then it takes its own index as
                    // its position, and the next run starts just behind it.
                    CloseRun(ui);
                    m_kOrder[ui] = ui;
                    m_uiRunStart = ui + 1;
                    continue;
                }
                // The draw that would open group 65 ends the run before itself and becomes the
                // first draw of a new run, as group 0.
                if (m_kGroups.size() == MAX_GROUPS)
                {
                    CloseRun(ui);
                    m_uiRunStart = ui;
                    uiGroup = 0;
                }
                m_kGroups.push_back(Group{pkMaterial, pkDrawn, 0});
            }
            m_kGroupOf[ui] = static_cast<unsigned int>(uiGroup);
            ++m_kGroups[uiGroup].m_uiCount;
            uiLastGroup = uiGroup;
        }
        // Places the last run, which no draw with a fixed place has closed; an empty run does
        // nothing.
        CloseRun(uiCount);
        return m_kOrder;
    }

private:
    // A run of draws of more states than this is grouped in parts of this many states each.
    static constexpr size_t MAX_GROUPS = 64;
    // The material is part of the key because it selects the technique, so draws of equal state
    // but different materials stay in separate groups.
    struct Group
    {
        const NiMaterial* m_pkMaterial;
        const NiRenderState* m_pkState;
        // Holds the number of draws while the run is collected, and the next free position in the
        // order while CloseRun places them.
        unsigned int m_uiCount;
    };

    // Tells whether a draw may change places with others. With a technique, each pass is tested
    // with its own states applied, and one pass that depends on order is enough to fix the draw's
    // place.
    static bool OrderFree(const NiRenderState& kDrawn, const NiMaterial* pkMaterial,
                          const NiShaderLibrary* pkLibrary)
    {
        const NiEffect::Technique* pkTechnique =
            pkLibrary && pkMaterial ? pkLibrary->GetTechnique(*pkMaterial) : nullptr;
        if (pkTechnique == nullptr)
        {
            return NiIsOrderFree(kDrawn);
        }
        for (const NiEffect::Pass& kPass : pkTechnique->m_kPasses)
        {
            NiRenderState kState = kDrawn;
            NiEffect::ApplyPassState(kPass, kState);
            if (!NiIsOrderFree(kState))
            {
                return false;
            }
        }
        return true;
    }

    // Places the draws of the run up to uiEnd group by group.
    void CloseRun(unsigned int uiEnd)
    {
        // A counting sort: the counts become start positions, then each draw takes the next
        // position of its group. With a run starting at 10 and draws 10, 11 and 12 in groups 0, 1
        // and 0, the groups start at 10 and 12, and the order becomes 10, 12, 11.
        unsigned int uiAt = m_uiRunStart;
        for (Group& kGroup : m_kGroups)
        {
            const unsigned int uiCount = kGroup.m_uiCount;
            kGroup.m_uiCount = uiAt;
            uiAt += uiCount;
        }
        // Going up through the indices is what keeps the draws of a group in their original order.
        for (unsigned int ui = m_uiRunStart; ui < uiEnd; ++ui)
        {
            m_kOrder[m_kGroups[m_kGroupOf[ui]].m_uiCount++] = ui;
        }
        m_kGroups.clear();
    }

    std::vector<unsigned int> m_kOrder;
    std::vector<unsigned int> m_kGroupOf;
    std::vector<Group> m_kGroups;
    // Index of the first draw not yet placed; all draws before it have their final position in
    // m_kOrder.
    unsigned int m_uiRunStart = 0;
};

// Scratch of the drawing of visible arrays, kept from frame to frame so that ordering them allocates nothing.
// Reached at a fixed offset from the thread pointer, as the engine's library is loaded with the program
// (see t_kEditedSince).
[[gnu::tls_model("initial-exec")]] thread_local DrawOrder t_kDrawOrder;
} // namespace

// Either hands the whole array to the accumulator, leaving the drawing to it, or draws it at once
// in the grouped order. A true result does not mean that each geometry was drawn.
bool NiRenderer::RenderVisibleArray(const NiVisibleArray& kArray, NiAccumulator* pkAccumulator)
{
    if (m_pkCurrentTarget == nullptr)
    {
        return false;
    }
    if (pkAccumulator)
    {
        pkAccumulator->RegisterObjectArray(kArray, *this);
        return true;
    }
    // The device states, fill mode and library are those RenderImmediate will use, so the grouping
    // matches what is really drawn. The reference points into this thread's scratch, which must
    // not be reordered during the loop.
    const std::vector<unsigned int>& kOrder =
        t_kDrawOrder.Order(kArray, m_kRenderStates, m_eFillMode == FILL_WIREFRAME, m_pkLibrary);
    // Each draw reads its geometry, then the drawn state its property state keeps and the data it points to
    // (its counts): the geometry's lines are asked for eight draws ahead and those two four ahead, so that
    // their misses of the cache overlap.
    const unsigned int uiCount = kArray.GetCount();
    for (unsigned int ui = 0; ui < uiCount; ++ui)
    {
        if (ui + 8 < uiCount)
        {
            kArray.GetAt(kOrder[ui + 8]).PrefetchForDraw();
        }
        if (ui + 4 < uiCount)
        {
            const NiGeometry& kNear = kArray.GetAt(kOrder[ui + 4]);
            if (const NiPropertyState* pkState = kNear.GetPropertyState())
            {
                pkState->PrefetchRenderState();
            }
            if (const char* pcData = reinterpret_cast<const char*>(kNear.GetModelData()))
            {
                __builtin_prefetch(pcData);
                __builtin_prefetch(pcData + 64);
                __builtin_prefetch(pcData + 128);
                // The last byte of the first 192, not the start of the next line: with lines of 64
                // bytes it reaches a fourth line only when the data is not aligned. Data starting
                // 16 bytes into a line has this byte at offset 207, in the fourth.
                __builtin_prefetch(pcData + 191);
            }
        }
        // The result is ignored, so a geometry without model data is passed over and the rest are
        // still drawn.
        RenderImmediate(&kArray.GetAt(kOrder[ui]));
    }
    return true;
}

void NiRenderer::SetSorter(NiAccumulator* pkSorter)
{
    m_spSorter = pkSorter;
}

// Draws an array through the current renderer with the given camera. It needs an open render
// target, because SetCameraData fails without one and nothing is drawn then.
bool NiDrawVisibleArray(const NiCamera* pkCamera, const NiVisibleArray& kArray)
{
    NiRenderer* pkRenderer = NiRenderer::GetRenderer();
    if (pkRenderer == nullptr || pkCamera == nullptr || !pkRenderer->SetCameraData(pkCamera))
    {
        return false;
    }
    NiAccumulator* pkSorter = pkRenderer->GetSorter();
    if (pkSorter == nullptr)
    {
        return pkRenderer->RenderVisibleArray(kArray);
    }
    // The array must be registered between these two calls; FinishAccumulating gets the renderer
    // so that it can draw what was collected.
    pkSorter->StartAccumulating(pkCamera);
    pkRenderer->RenderVisibleArray(kArray, pkSorter);
    pkSorter->FinishAccumulating(*pkRenderer);
    return true;
}

// The default depth buffer can serve a texture no larger than itself on both sides. With a default
// target of 1280 by 720, a texture of 1024 by 512 fits, while 1024 by 1024 fails on its height.
bool NiRenderer::IsDepthStencilBufferCompatible(const NiRenderedTexture* pkTexture) const
{
    return pkTexture && HasCapability(CAP_DEPTH_SHARING) &&
           pkTexture->GetWidth() <= m_spDefaultTarget->GetWidth() &&
           pkTexture->GetHeight() <= m_spDefaultTarget->GetHeight();
}

// Returns null if the texture can't use the default depth buffer or if the group itself can't be
// created, so callers must check the result.
NiRenderTargetGroup* NiRenderTargetGroup::CreateSharingDepthStencil(NiRenderedTexture* pkTexture,
                                                                    NiRenderer& kRenderer)
{
    if (!kRenderer.IsDepthStencilBufferCompatible(pkTexture))
    {
        return nullptr;
    }
    NiRenderTargetGroup* pkGroup = Create(pkTexture, &kRenderer);
    if (pkGroup)
    {
        pkGroup->m_bSharesDefault = true;
    }
    return pkGroup;
}

void NiRenderer::SetScissorRect(const NiScissorRect* pkRect)
{
    // Null turns the scissor off. The setting is copied into every later packet and lasts across
    // targets and frames until it is changed here.
    m_bScissor = pkRect != nullptr;
    m_kScissor = pkRect ? *pkRect : NiScissorRect();
}

bool NiRenderer::ReadPixels(const NiRenderTargetGroup* pkTarget, std::vector<uint8_t>& kRGBA)
{
    // A null target means the default one, the back buffer.
    return m_pkBackend->ReadPixels(pkTarget ? pkTarget : m_spDefaultTarget.data(), kRGBA);
}

bool NiRenderer::ReadStencil(const NiRenderTargetGroup* pkTarget, std::vector<uint8_t>& kStencil)
{
    return m_pkBackend->ReadStencil(pkTarget ? pkTarget : m_spDefaultTarget.data(), kStencil);
}

// Resizes the device, which is allowed only outside a frame; a frame still waiting for display is
// refused too. The callbacks run once with true before the reset and once with false after it, and
// they must not add or remove callbacks, since the list is being walked.
bool NiRenderer::Recreate(unsigned int uiWidth, unsigned int uiHeight)
{
    if (m_eFrameState != FRAMESTATE_OUTSIDE_FRAME || uiWidth == 0 || uiHeight == 0)
    {
        return false;
    }
    for (const ResetFunc& k : m_kResetFuncs)
    {
        k.m_pfn(true, k.m_pvData);
    }
    bool bOk = m_pkBackend->Recreate(uiWidth, uiHeight);
    if (bOk)
    {
        // The size is read back from the backend rather than taken from the arguments, so the
        // default target follows what the backend reports.
        m_spDefaultTarget->SetBackBufferSize(m_pkBackend->GetBackBufferWidth(),
                                             m_pkBackend->GetBackBufferHeight());
    }
    else
    {
        NiEngineLog("Device reset to %ux%u failed", uiWidth, uiHeight);
    }
    // This second round also runs after a failed reset, so whatever a callback gave up in the
    // first round gets its matching call.
    for (const ResetFunc& k : m_kResetFuncs)
    {
        k.m_pfn(false, k.m_pvData);
    }
    return bOk;
}

void NiRenderer::AddResetNotificationFunc(ResetNotifyFunc pfn, void* pvData)
{
    if (pfn)
    {
        // Duplicates are not filtered: a pair added twice is called twice in each round.
        m_kResetFuncs.push_back(ResetFunc{pfn, pvData});
    }
}

void NiRenderer::RemoveResetNotificationFunc(ResetNotifyFunc pfn, void* pvData)
{
    // Function and data must both match, and every matching entry goes, including duplicates.
    m_kResetFuncs.erase(std::remove_if(m_kResetFuncs.begin(), m_kResetFuncs.end(),
                                       [&](const ResetFunc& k)
                                       { return k.m_pfn == pfn && k.m_pvData == pvData; }),
                        m_kResetFuncs.end());
}
