/*
 * Keeps the registry of everything drawn (shaded nodes, fixed-function nodes, lights, pick lists,
 * projectors, imposters, particles) and turns it into a frame in a fixed order of passes. Changes
 * arrive through iSendMessage, which hands them to a helper here or to one of the subsystems made
 * by Startup. Each frame Update comes first and, when asked to flush, finds the visible roots of
 * every enabled ordered kind; RenderScene then draws those kinds pass by pass in the order read by
 * ReadShaderOrder. One culler and one visible array are shared with the shader manager and the
 * projected textures, so the array's contents must not be relied on from one call to the next. Fog
 * distance, far clip plane and the shader manager's fog distance are kept equal by SetFog and
 * ApplyCameraClipPlanes.
 */
#include "kynrender/RenderManager.h"

#include "RenderProfileScope.h"
#include "kynrender/FullScreenEffects.h"
#include "kynrender/PVS.h"
#include "kynrender/ParticleSystem.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderAddProjectorMsg.h"
#include "kynrender/RenderMsg10000.h"
#include "kynrender/RenderMsg10002.h"
#include "kynrender/RenderMsg10003.h"
#include "kynrender/RenderMsg10004.h"
#include "kynrender/RenderMsg10005.h"
#include "kynrender/RenderMsg10010.h"
#include "kynrender/RenderMsg10034.h"
#include "kynrender/RenderMsg10040.h"
#include "kynrender/RenderMsg10055.h"
#include "kynrender/RenderMsg10057.h"
#include "kynrender/RenderMsg10064.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveLightMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderRemoveProjectorMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynrender/RenderUpdateProjectorMsg.h"
#include "kynrender/ShaderObjectData.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/ShaderRenderMsgApplied.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynlevel/LevelMsg7144.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetLightValueMsg.h"
#include "kynrender/ImposterSystem.h"
#include "kynrender/ProjectedTextureSystem.h"
#include "kynrender/RenderSetImposterParamsMsg.h"
#include "kynutil/KynNameValue.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiMetricsLayer.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiScreenElements.h"
#include "platform/engine/NiTriStrips.h"
#include "platform/engine/NiZBufferProperty.h"
#include "platform/system/SystemClock.h"

#include <algorithm>
#include <cmath>

namespace
{
// The message that empties the scene: iSendMessage answers it with ReleaseAll.
constexpr int32_t kRenderDumpAllID = 10016;
// The potentially visible set's cube, its unused count and its cell levels.
constexpr float kPVSHalfSize = 5000.0f;
constexpr int32_t kPVSCount = 8;
constexpr int32_t kPVSDepth = 10;
// Both ends of the range belong to it: ids 10021 to 10030 go to the particle system before the
// switch in iSendMessage is reached, so a case added there for one of them would never run.
constexpr int32_t kFirstParticleID = 10021;
constexpr int32_t kLastParticleID = 10030;
constexpr int32_t kReloadShadersID = 10033;
// Tested before the switch like the particle range, both ends included.
constexpr int32_t kFirstFullScreenID = 10045;
constexpr int32_t kLastFullScreenID = 10047;
// Lies below the kinds IsOrderedKind accepts, so it can't enter the draw order; PrepareKinds and
// RenderSkyDome handle it by themselves.
constexpr int32_t kSkyDomeKind = 0;
constexpr int32_t kScreenElementKinds[] = {15, 16};
constexpr int32_t kScreenElementPass = 0x100000;
// RenderFixedFunction counts this bit as an opaque pass, on a par with pass 1.
constexpr int32_t kOpaqueTechniquePass = 0x40000000;
// A material at or above this alpha is opaque to the fixed-function path.
constexpr float kOpaqueAlpha = 0.9999f;
// The fog of the render states before the first fog message: on, ranged, linear, a pale sky blue.
constexpr uint32_t kDefaultFogColor = 0xFFBFE0E8u;

bool IsPickList(int32_t type)
{
    return type >= 0 && type < RenderManager::kPickListCount;
}

// Kinds 0 and 1 are refused, so a table row can't bring the sky dome into the ordered passes.
bool IsOrderedKind(int32_t kind)
{
    return kind > 1 && kind < ShaderManager::kKindCount;
}

// A vector of length zero comes back unchanged instead of being divided by zero. For example (3,
// 4, 0) has length 5 and gives (0.6, 0.8, 0).
NiPoint3 Normalised(const NiPoint3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? NiPoint3(v.x / length, v.y / length, v.z / length) : v;
}

void SetGlobal(NiShaderLibrary& library, const char* name, const NiColor& colour)
{
    const float values[4] = {colour.r, colour.g, colour.b, 1.0f};
    library.SetGlobalConstant(name, 4, values);
}

// The array holds four floats either way; withW only decides whether the library is told to read
// all four, with w = 1, or the first three.
void SetGlobal(NiShaderLibrary& library, const char* name, const NiPoint3& v, bool withW)
{
    const float values[4] = {v.x, v.y, v.z, 1.0f};
    library.SetGlobalConstant(name, withW ? 4 : 3, values);
}

void SetGlobal3(NiShaderLibrary& library, const char* name, const NiColor& colour)
{
    const float values[3] = {colour.r, colour.g, colour.b};
    library.SetGlobalConstant(name, 3, values);
}

// A 0..1 colour channel as the device's fog colour byte: times 255, truncated toward zero, its low eight
// bits.
uint32_t FogChannel(float value)
{
    // With 0.5 the product is 127.5 and the byte 127. Values outside 0..1 wrap rather than
    // saturate: 1.5 gives 382, whose low eight bits are 126, and -0.1 gives -25, which becomes
    // 231. NaN fails both comparisons below and ends as 0.
    const float scaled = value * 255.0f;
    // Beyond the range of an int the channel has no meaningful byte; such a colour is no colour at all.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
    {
        return 0;
    }
    return static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFFu;
}

// The message goes by reference and the call is synchronous for its users here:
// SetFrameEnvironmentalData reads the answer out of the same object straight after sending.
void SendToLevel(BaseMessage& message)
{
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &message, KYN_MSG_SITE);
}
} // namespace

// Construction and life
// ---------------------------------------------------------------------------------------------------------------

RenderManager::RenderManager(NiRenderer* renderer, int32_t screenWidth, int32_t screenHeight,
                             ShaderManager::LibrarySettings librarySettings)
    : m_renderer(renderer), m_screenWidth(screenWidth), m_screenHeight(screenHeight)
{
    // Every kind and every feature starts switched on; SetKindEnabled and SetFeatureEnabled take
    // them away one at a time.
    m_kindEnabled.set();
    m_featureEnabled.set();
    m_visibilitySet = std::make_unique<PVS>(kPVSHalfSize, kPVSCount, kPVSDepth);
    // A shader manager that already exists is used without owning it, and the library settings
    // passed in are then left unread. Only when there is none is one made here, and then
    // m_ownedShaderManager keeps it alive while m_shaderManager is the plain pointer used
    // everywhere else.
    m_shaderManager = ShaderManager::Get();
    if (m_shaderManager == nullptr)
    {
        // The manager is given the addresses of this object's culler and visible array, so it must
        // not outlive them; the destructor releases it explicitly, before the members go.
        m_ownedShaderManager =
            std::make_unique<ShaderManager>(&m_culler, &m_visibleArray, std::move(librarySettings));
        m_shaderManager = m_ownedShaderManager.get();
    }
    m_alphaSorter = new NiAlphaAccumulator;
    m_picker.SetPickType(NiPick::FIND_FIRST);
    m_picker.SetSortType(NiPick::NO_SORT);
    m_picker.SetIntersectType(NiPick::TRIANGLE_INTERSECT);
    m_picker.SetFrontOnly(true);
    // Branches hidden by the application's cull flag are passed over, so what isn't shown can't be
    // picked.
    m_picker.SetObserveAppCullFlag(true);
    m_picker.SetReturnNormal(false);
    // Starts the shader manager at the same distance as the far clip plane; SetFog moves the two
    // together afterwards.
    m_shaderManager->fogDistance = m_farDistance;
    Startup();
}

RenderManager::~RenderManager()
{
    // The particle system goes first, so the ReleaseAll inside Shutdown finds the pointer null and
    // skips it.
    if (m_particleSystem)
    {
        m_particleSystem.reset();
    }
    Shutdown();
    // The visibility set and the shader manager are still used by Shutdown, so they may be
    // released only after it has returned.
    m_visibilitySet.reset();
    m_alphaSorter = nullptr;
    m_ownedShaderManager.reset();
}

void RenderManager::Startup()
{
    // The shader manager starts before the full-screen effects are made, because they are handed
    // its shader library.
    m_shaderManager->Startup();
    m_fullScreenEffects = std::make_unique<FullScreenEffects>(m_renderer, m_shaderManager->GetLibrary());
    m_fullScreenEffects->CreateEffects();
    m_imposters = std::make_unique<ImposterSystem>(m_screenWidth, m_screenHeight, SystemClock::Default());
    m_projectedTextures = std::make_unique<ProjectedTextureSystem>(&m_culler, &m_visibleArray);
    m_particleSystem = std::make_unique<ParticleSystem>();
    // A particle system that can't start is dropped and the rest of the renderer carries on. Every
    // user of m_particleSystem tests the pointer, so its messages, updates and draws then quietly
    // do nothing.
    if (!m_particleSystem->Startup())
    {
        m_particleSystem.reset();
    }

    // The states each scene begins from. RenderScene applies the whole group, while SetFog and
    // render mode 5 only edit it, so their changes show from the next scene on.
    m_baseStates = new NiRenderStateGroup;
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_CULLMODE, NiRenderStateGroup::CULL_CW);
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_ZENABLE, 1);
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_ZWRITEENABLE, 1);
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_FOGENABLE, 1);
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_RANGEFOGENABLE, 1);
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_FOGCOLOR, kDefaultFogColor);
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_FOGVERTEXMODE, NiRenderStateGroup::FOG_LINEAR);
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_FOGSTART, NiRenderStateGroup::FloatBits(m_fogStart));
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_FOGEND, NiRenderStateGroup::FloatBits(m_fogEnd));
    // Each of the two fog groups holds the one state alone, so applying it in the middle of a
    // scene switches fog and leaves cull mode, depth and fog colour as they were.
    m_fogOffStates = new NiRenderStateGroup;
    m_fogOffStates->SetRenderState(NiRenderStateGroup::RS_FOGENABLE, 0);
    m_fogOnStates = new NiRenderStateGroup;
    m_fogOnStates->SetRenderState(NiRenderStateGroup::RS_FOGENABLE, 1);

    ReadShaderOrder();
}

// Builds the list that PrepareKinds and RenderPassAllKinds walk. The rows are gathered with their
// priorities, two fixed rows are added, the whole is sorted and only then are the entries moved
// into m_shaderOrder, which has no need of the priority any more.
void RenderManager::ReadShaderOrder()
{
    GameMsgWrapper<GetDataCacheObjects> query(0);
    query.msg.type = u"mapShaders";
    query.msg.keyname = u"id";
    query.msg.key = -1;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);

    struct Row
    {
        int32_t priority;
        ShaderOrderEntry entry;
    };
    std::vector<Row> rows;
    for (const auto& [key, row] : query.msg.objects)
    {
        // The starting values matter where a row supplies none: 1 is no ordered kind, so a row
        // left at it is skipped, and priority 0 sorts ahead of all positive priorities.
        int32_t gameValue = 1;
        int32_t priority = 0;
        std::u16string label;
        GetDBValueInt32(row.get(), u"mapShaders", u"gameValue", gameValue);
        GetDBValueInt32(row.get(), u"mapShaders", u"priority", priority);
        GetDBValueWString(row.get(), u"mapShaders", u"label", label);
        // Keeps every index in m_shaderOrder within the bounds of m_kindEnabled, which the drawing
        // loops test without a range check of their own.
        if (!IsOrderedKind(gameValue))
        {
            continue;
        }
        std::string narrow;
        narrow.reserve(label.size());
        for (char16_t c : label)
        {
            // Only the low byte of each UTF-16 unit is kept. ASCII passes unchanged, while U+0141
            // would become 0x41, an 'A'. The drawing code uses the label just to name a profile
            // scope, so a mangled one changes nothing on screen.
            narrow.push_back(static_cast<char>(c & 0xFF));
        }
        rows.push_back(Row{priority, ShaderOrderEntry{std::move(narrow), gameValue}});
    }
    // The terrain and the finishing half of the gray bubble are always drawn, whatever the table says.
    rows.push_back(Row{750, ShaderOrderEntry{"shader_terrain", ShaderManager::kTerrainKind}});
    // Both fixed rows are added behind the table's, so at an equal priority they come after them:
    // a table row of 750 is drawn before the terrain, one of 751 after it.
    rows.push_back(Row{1100, ShaderOrderEntry{"Gray Bubble Finisher", ShaderManager::kGrayBubbleKind}});
    // Smaller priorities are drawn first; rows of one priority keep the table's order, so that a kind drawn
    // over another of the same priority stays so from one start to the next.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.priority < b.priority; });
    // Cleared first, so reading the table again replaces the order instead of adding to it.
    m_shaderOrder.clear();
    m_shaderOrder.reserve(rows.size());
    for (Row& row : rows)
    {
        m_shaderOrder.push_back(std::move(row.entry));
    }
}

// Undoes Startup but leaves the shader manager and the visibility set in place, emptied.
// ReleaseAll has to come first, while the imposters it clears still exist. With m_baseStates gone,
// ApplyCameraClipPlanes returns without touching a camera.
void RenderManager::Shutdown()
{
    ReleaseAll();
    m_camera = nullptr;
    m_imposters.reset();
    m_projectedTextures.reset();
    m_baseStates = nullptr;
    m_fogOffStates = nullptr;
    m_fogOnStates = nullptr;
    if (m_fullScreenEffects)
    {
        m_fullScreenEffects->Shutdown();
        m_fullScreenEffects.reset();
    }
    m_shaderManager->ClearAllObjects();
}

// The three keys are independent: a configuration that holds only one of them changes that
// distance and leaves the other two.
void RenderManager::SetShaderRadii(const KynNameValue& configuration)
{
    if (m_shaderManager == nullptr)
    {
        return;
    }
    // The set holds what the configuration files hold: a key missing from it would read as 0, a distance
    // that puts every geometry at its farthest level of detail, so the distance in use stays.
    if (configuration.HasKey(u"R_SHADER_RADII0"))
    {
        m_shaderManager->nearRadius = configuration.GetFloat(u"R_SHADER_RADII0");
    }
    if (configuration.HasKey(u"R_SHADER_RADII1"))
    {
        m_shaderManager->farRadius = configuration.GetFloat(u"R_SHADER_RADII1");
    }
    if (configuration.HasKey(u"R_LOD_DISTANCE_SKEW"))
    {
        m_shaderManager->SetLodDistanceSkew(configuration.GetFloat(u"R_LOD_DISTANCE_SKEW"));
    }
}

// Flags, camera, environments
// ---------------------------------------------------------------------------------------------------------------

void RenderManager::SetRecordStatistics(bool record)
{
    // Stored here and in the shader manager, so that the two flags never disagree after this call.
    m_recordStatistics = record;
    m_shaderManager->recordStatistics = record;
}

// This switch gates the loops over the kinds in this manager and the sky dome. It is separate from
// the one behind RenderMsg10040, which is kept by the shader manager, so setting one doesn't
// change the other. Kinds out of range are ignored.
void RenderManager::SetKindEnabled(int32_t kind, bool enabled)
{
    if (kind >= 0 && kind < ShaderManager::kKindCount)
    {
        m_kindEnabled.set(static_cast<size_t>(kind), enabled);
    }
}

void RenderManager::SetFeatureEnabled(int32_t feature, bool enabled)
{
    if (feature >= 0 && feature < kFeatureCount)
    {
        m_featureEnabled.set(static_cast<size_t>(feature), enabled);
    }
}

// Null is accepted and leaves RenderScene with nothing to draw through, so it returns at once. A
// new camera gets the manager's near and far planes immediately, before the first frame is culled
// with it.
void RenderManager::SetCamera(NiCamera* camera)
{
    m_camera = camera;
    if (m_imposters)
    {
        m_imposters->SetCamera(camera);
    }
    ApplyCameraClipPlanes();
}

// Replaces the whole list. The value -1 stands for no environment and leaves the list empty.
void RenderManager::SetActiveEnvironment(int32_t environment)
{
    m_activeEnvironments.clear();
    if (environment != -1)
    {
        m_activeEnvironments.push_back(environment);
    }
}

void RenderManager::AddActiveEnvironments(const std::vector<int32_t>& environments)
{
    // An environment already listed is not added again, also when it occurs twice in the argument.
    // That is why RemoveActiveEnvironments can stop after erasing a single match.
    for (int32_t environment : environments)
    {
        if (std::find(m_activeEnvironments.begin(), m_activeEnvironments.end(), environment) ==
            m_activeEnvironments.end())
        {
            m_activeEnvironments.push_back(environment);
        }
    }
}

void RenderManager::RemoveActiveEnvironments(const std::vector<int32_t>& environments)
{
    for (int32_t environment : environments)
    {
        auto found = std::find(m_activeEnvironments.begin(), m_activeEnvironments.end(), environment);
        if (found != m_activeEnvironments.end())
        {
            m_activeEnvironments.erase(found);
        }
    }
}

const std::vector<NiNodePtr>& RenderManager::GetPickList(int32_t type) const
{
    // Made on first use: the empty list handed back for a pick type without objects.
    static const std::vector<NiNodePtr> kNoPickList;
    // The caller gets a reference to the live list, so a later add, move or removal changes what
    // it sees and may invalidate its iterators.
    return IsPickList(type) ? m_pickLists[static_cast<size_t>(type)] : kNoPickList;
}

const std::vector<ShaderCommon::VisibleRoot>* RenderManager::GetVisibleRoots(int32_t kind) const
{
    return m_shaderManager->GetVisibleRoots(kind);
}

// Full-screen effects
// ---------------------------------------------------------------------------------------------------------------

bool RenderManager::HasFullScreenEffects() const
{
    return m_fullScreenEffects && m_fullScreenEffects->IsActive();
}

// Gives the target the scene should be drawn into: the one the full-screen effects offer,
// otherwise the renderer's default. The result is null when neither can supply one, and the caller
// gets no ownership.
NiRenderTargetGroup* RenderManager::GetSceneRenderTarget() const
{
    // The target stays held by the effects (or their chain) for the frame.
    NiRenderTargetGroup* target =
        m_fullScreenEffects ? m_fullScreenEffects->GetSceneTarget().data() : nullptr;
    if (target == nullptr && m_renderer != nullptr)
    {
        target = m_renderer->GetDefaultRenderTargetGroup();
    }
    return target;
}

void RenderManager::DrawFullScreenEffectsBeforeUI()
{
    if (m_fullScreenEffects)
    {
        m_fullScreenEffects->RenderPreUI();
    }
}

void RenderManager::DrawFullScreenEffectsAfterUI()
{
    if (m_fullScreenEffects)
    {
        m_fullScreenEffects->RenderPostUI();
    }
}

void RenderManager::OnDeviceReset(bool beforeReset)
{
    if (m_fullScreenEffects)
    {
        m_fullScreenEffects->OnDeviceReset(beforeReset);
    }
}

void RenderManager::OnScreenResize(int32_t width, int32_t height)
{
    // A size with a zero or negative side, such as a minimised window reports, is ignored, and
    // everything keeps the last usable size.
    if (width > 0 && height > 0)
    {
        // The pick ray is cast through this size: kept at the size the manager was made with, a pick after a
        // resize would read the cursor on the old screen and find what lies under another point.
        m_screenWidth = width;
        m_screenHeight = height;
        m_shaderManager->OnScreenResize(static_cast<unsigned int>(width), static_cast<unsigned int>(height));
        if (m_imposters)
        {
            m_imposters->SetScreenSize(width, height);
        }
    }
}

// Messages
// ---------------------------------------------------------------------------------------------------------------

bool RenderManager::iSendMessage(BaseMessage* message)
{
    if (message == nullptr)
    {
        return false;
    }
    const int32_t id = static_cast<int32_t>(message->msgID);
    if (id >= kFirstParticleID && id <= kLastParticleID)
    {
        if (m_particleSystem)
        {
            m_particleSystem->HandleMessage(message);
        }
        return false;
    }
    if (id >= kFirstFullScreenID && id <= kLastFullScreenID)
    {
        if (m_fullScreenEffects)
        {
            m_fullScreenEffects->iSendMessage(message);
        }
        return false;
    }
    switch (id)
    {
    case RenderMsg10000::kID:
        AddLight(static_cast<RenderMsg10000*>(message));
        break;
    case RenderRemoveLightMsg::kID:
        RemoveLight(static_cast<RenderRemoveLightMsg*>(message));
        break;
    case RenderMsg10002::kID:
        SetLightPosition(static_cast<RenderMsg10002*>(message));
        break;
    case RenderMsg10003::kID:
        SetFog(static_cast<RenderMsg10003*>(message));
        break;
    case RenderMsg10004::kID:
        // The new table replaces the old one entirely: a group the message doesn't name loses its
        // cutoff and reads as -1 from RenderMsg10005.
        m_cullingGroupCutoffs.clear();
        for (const auto& [group, distance] : static_cast<RenderMsg10004*>(message)->entries)
        {
            m_cullingGroupCutoffs.emplace(group, distance);
        }
        break;
    case RenderMsg10005::kID:
    {
        auto* query = static_cast<RenderMsg10005*>(message);
        auto found = m_cullingGroupCutoffs.find(query->cullingGroup);
        // A negative distance tells the asker that the group has no cutoff, which a distance of 0
        // could not.
        query->distance = found == m_cullingGroupCutoffs.end() ? -1.0f : found->second;
        break;
    }
    case RenderAddObjectMsg::kID:
    {
        auto* add = static_cast<RenderAddObjectMsg*>(message);
        // A shaded node takes its lights here, from those held at this moment, because
        // AttachLightToEntries later walks the fixed-function entries only.
        AttachLightsToNode(add->displayNode);
        HandleRenderWithShaders(add);
        break;
    }
    case RenderMsg10010::kID:
    {
        auto* apply = static_cast<RenderMsg10010*>(message);
        m_shaderManager->ApplyKindToObject(apply->node, apply->shaderType);
        break;
    }
    case RenderSubmitObjectToFFMsg::kID:
        SubmitObjectToFF(static_cast<RenderSubmitObjectToFFMsg*>(message));
        break;
    case kRenderDumpAllID:
        ReleaseAll();
        break;
    case RenderRemoveObjectMsg::kID:
        RemoveObject(static_cast<RenderRemoveObjectMsg*>(message)->node);
        break;
    case kReloadShadersID:
        ReloadShaders();
        break;
    case RenderMsg10034::kID:
    {
        auto* mode = static_cast<RenderMsg10034*>(message);
        SetRenderMode(mode->mode, mode->value);
        break;
    }
    case RenderMsg10040::kID:
    {
        auto* kind = static_cast<RenderMsg10040*>(message);
        m_shaderManager->SetKindEnabled(kind->shaderType, kind->inUse);
        break;
    }
    case RenderMsg10064::kID:
    {
        auto* move = static_cast<RenderMsg10064*>(message);
        MoveToPickList(move->node, move->sourcePickList, move->targetPickList);
        return true;
    }
    case RenderAddProjectorMsg::kID:
    {
        auto* add = static_cast<RenderAddProjectorMsg*>(message);
        if (m_projectedTextures)
        {
            // A texture given directly wins over a texture name. The handle written back is what
            // the sender needs for later updates and the removal; without projected textures the
            // field keeps what the sender put in it.
            add->handle =
                add->texture
                    ? m_projectedTextures->AddProjectorWithTexture(add->texture, add->frustum,
                                                                   add->terrainOnly)
                    : m_projectedTextures->AddProjector(add->textureName, add->frustum, add->terrainOnly);
        }
        break;
    }
    case RenderUpdateProjectorMsg::kID:
        if (m_projectedTextures)
        {
            auto* update = static_cast<RenderUpdateProjectorMsg*>(message);
            m_projectedTextures->UpdateProjector(update->handle, update->camera);
        }
        break;
    case RenderRemoveProjectorMsg::kID:
        if (m_projectedTextures)
        {
            m_projectedTextures->RemoveProjector(static_cast<RenderRemoveProjectorMsg*>(message)->handle);
        }
        break;
    case kRenderMsg10055ID:
        if (m_projectedTextures)
        {
            auto* arrived = static_cast<RenderMsg10055*>(message);
            m_projectedTextures->SetProjectorTexture(arrived->callerValue, arrived->texturingProperty);
        }
        break;
    case RenderMsg10057::kID:
        // Written in both cases, so the sender gets null, and not a stale value, when there are no
        // projected textures.
        static_cast<RenderMsg10057*>(message)->shadowMap =
            m_projectedTextures ? m_projectedTextures->GetShadowMap() : nullptr;
        break;
    case RenderNodeEffectMsg::kID:
        StartNodeEffect(static_cast<RenderNodeEffectMsg*>(message));
        break;
    case RenderRunPickerMsg::kID:
        RunPicker(static_cast<RenderRunPickerMsg*>(message));
        break;
    default:
        break;
    }
    return false;
}

// Per frame
// ---------------------------------------------------------------------------------------------------------------

void RenderManager::Update(float frameTime, bool flushPipe)
{
    {
        RenderProfileScope scope("RenderShaders");
        m_shaderManager->Update(frameTime);
        if (m_fullScreenEffects)
        {
            // The effects run before the shadow map and the kinds are prepared, and so before the
            // scene asks for its render target.
            m_fullScreenEffects->Run(frameTime);
        }
        if (flushPipe)
        {
            if (m_imposters)
            {
                m_imposters->UpdateImposters(frameTime);
            }
            UpdateShadowMap();
            // The visibility set is processed for the current camera before the kinds are prepared
            // with that same camera.
            m_visibilitySet->Process(m_camera);
            PrepareKinds(m_activeEnvironments, m_camera);
        }
    }
    RenderProfileScope scope("ParticleSystem");
    if (m_particleSystem && m_featureEnabled.test(FEATURE_PARTICLES_UPDATED))
    {
        // A copy, so that a change to the active list during the call can't disturb what the
        // particle system is reading.
        const std::vector<int32_t> environments = m_activeEnvironments;
        m_particleSystem->Update(frameTime, environments, m_camera);
    }
}

// Finds what each enabled kind will draw this frame and offers those roots to the projected
// textures as receivers. The receivers stay until RenderProjections has drawn onto them and clears
// them. The sky dome follows at the end because it isn't in the order list.
void RenderManager::PrepareKinds(const std::vector<int32_t>& environments, NiCamera* camera)
{
    for (const ShaderOrderEntry& entry : m_shaderOrder)
    {
        if (!m_kindEnabled.test(static_cast<size_t>(entry.kindIndex)))
        {
            if (ShaderCommon* kind = m_shaderManager->GetKind(entry.kindIndex))
            {
                // A disabled kind isn't prepared, so without this its roots from an earlier frame
                // would still be handed out by GetVisibleRoots.
                kind->visibleRoots.clear();
            }
            continue;
        }
        if (m_shaderManager->KindHasVisibleRoots(entry.kindIndex))
        {
            RenderProfileScope scope(entry.label.c_str());
            m_shaderManager->PrepareKind(entry.kindIndex, environments, camera);
            const std::vector<ShaderCommon::VisibleRoot>* roots =
                m_shaderManager->GetVisibleRoots(entry.kindIndex);
            if (m_projectedTextures && roots != nullptr)
            {
                for (const ShaderCommon::VisibleRoot& root : *roots)
                {
                    m_projectedTextures->AddReceiver(root.root);
                }
            }
        }
    }
    RenderProfileScope scope("skydome");
    m_shaderManager->PrepareKind(kSkyDomeKind, environments, camera);
}

// Draws one pass of every enabled kind, smallest priority first. Finishing a pass for all kinds
// before the next one begins is what lets RenderScene put fixed-function nodes, particles and the
// sky between passes.
void RenderManager::RenderPassAllKinds(int32_t passBit, NiCamera* camera)
{
    for (const ShaderOrderEntry& entry : m_shaderOrder)
    {
        if (m_kindEnabled.test(static_cast<size_t>(entry.kindIndex)) &&
            m_shaderManager->KindHasVisibleRoots(entry.kindIndex))
        {
            RenderProfileScope scope(entry.label.c_str());
            m_shaderManager->RenderKind(entry.kindIndex, passBit, camera);
        }
    }
}

// The order of the calls is the order of the picture. Opaque shaded and fixed-function nodes lay
// down colour and depth first, then pass 2 and its particles, then the sky. Translucent
// fixed-function nodes come after pass 16 and the projections after those, so that they land on
// finished surfaces; the screen elements cover the world last.
void RenderManager::RenderScene()
{
    if (m_renderer == nullptr || m_camera == nullptr)
    {
        return;
    }
    // The light constants are refreshed before the first draw, since every kind drawn below shares
    // the one library they live in.
    SetFrameEnvironmentalData();
    {
        RenderProfileScope scope("resetRenderStates");
        // Brings back cull mode, depth and fog from whatever the previous frame, or a drawing in
        // between, left set.
        m_renderer->ApplyRenderStateGroup(m_baseStates);
        ApplyCameraToRenderer(m_camera);
        ApplyCameraClipPlanes();
    }
    RenderPassAllKinds(1, m_camera);
    RenderFixedFunction(1);
    RenderPassAllKinds(2, m_camera);
    RenderParticles(2);
    // The sky dome and passes 4 and 8 are drawn without fog; the sky would otherwise be tinted by
    // its distance like everything else far away.
    m_renderer->ApplyRenderStateGroup(m_fogOffStates);
    RenderSkyDome();
    RenderPassAllKinds(4, m_camera);
    RenderPassAllKinds(8, m_camera);
    // Fog comes back on whatever the scene's states say: with fog switched off (the fog message or render
    // mode 5) only what is drawn up to the sky dome goes unfogged.
    m_renderer->ApplyRenderStateGroup(m_fogOnStates);
    if (m_featureEnabled.test(FEATURE_IMPOSTERS))
    {
        RenderProfileScope scope("imposter - render");
        RenderImposters();
    }
    RenderPassAllKinds(16, m_camera);
    RenderFixedFunction(16);
    {
        RenderProfileScope scope("render_ProjTex");
        RenderProjections();
    }
    RenderParticles(16);
    RenderPassAllKinds(32, m_camera);
    RenderPassAllKinds(128, m_camera);
    RenderScreenElements();
    if (m_overdrawDisplay)
    {
        DrawOverdrawDisplay();
    }
}

// Off-screen renders and statistics
// ---------------------------------------------------------------------------------------------------------------

namespace
{
// Off-screen renders draw the world only.
constexpr int32_t kWorldEnvironment = 1;
// Given as the technique kind where the kinds are to be drawn with their own technique instead of
// one borrowed for the off-screen picture.
constexpr int32_t kOwnTechnique = -1;
constexpr int32_t kTechniquePass = 64;
constexpr int32_t kFirstPassOnlyTechnique = 0x1000000;
constexpr int32_t kTerrainGrayScaleHeight = 40;
constexpr int32_t kTerrainTextureOnly = 41;
constexpr int32_t kShadowBake = 42;
constexpr int32_t kShadowMappingDepth = 44;
constexpr int32_t kShadowMappingShadow = 46;
constexpr float kShadowAmbientDuringTerrainShadow = 0.0f;
constexpr float kShadowAmbient = 0.5f;
constexpr unsigned int kAssetArraySize = 1024;

void SetShadowAmbient(NiShaderLibrary& library, float value)
{
    library.SetGlobalConstant("g_shadowAmbient", 1, &value);
}
} // namespace

// Draws the listed kinds in the order given, for the world environment only. The attributes and
// the texturing property are passed through as they are and may be null.
void RenderManager::RenderKindsWithTechnique(std::initializer_list<int32_t> kinds, int32_t passBit,
                                             NiCamera* camera, int32_t techniqueKind, bool restricted,
                                             const std::vector<NiExtraDataPtr>* attributes,
                                             NiTexturingProperty* texturing)
{
    for (int32_t kind : kinds)
    {
        if (restricted)
        {
            m_shaderManager->RenderKindWithTechniqueRestricted(kind, kWorldEnvironment, passBit, camera,
                                                               techniqueKind, attributes, texturing);
        }
        else
        {
            m_shaderManager->RenderKindWithTechnique(kind, kWorldEnvironment, passBit, camera, techniqueKind,
                                                     attributes, texturing);
        }
    }
}

void RenderManager::RenderToTexture(NiCamera* camera, int32_t kind,
                                    const std::vector<NiExtraDataPtr>* attributes,
                                    NiTexturingProperty* dynamicEffect, NiCamera* lightCamera)
{
    // No render target is chosen here, so the picture lands in the one that is current when the
    // caller asks for it. The kind selects a recipe of kinds, passes and techniques; an unknown
    // one draws nothing, though the light constants have been refreshed by then.
    if (m_renderer == nullptr)
    {
        return;
    }
    SetFrameEnvironmentalData();
    ApplyCameraToRenderer(camera);
    ApplyCameraClipPlanes();
    switch (kind)
    {
    case 0:
        RenderKindsWithTechnique({2, 3, 4, 5, 7, 8, 10, 11, 13, 12, 13, 17, 18, 19, 20}, kTechniquePass,
                                 camera, kShadowMappingDepth, true);
        break;
    case 1:
        RenderKindsWithTechnique({4, 5, 7, 8, 10, 11, 13, 12, 13, 17, 18, 19, 20}, kOpaqueTechniquePass,
                                 camera, kShadowBake);
        RenderFixedFunction(1);
        RenderFixedFunction(16);
        break;
    case 2:
    {
        NiShaderLibrary& library = m_shaderManager->GetLibrary();
        // The ambient value is a global constant shared by everything the library draws. It is 0
        // for the terrain's shadow alone and set to 0.5 afterwards; left at 0 it would carry over
        // into the next scene. What comes back is the fixed 0.5, not the value found on entry.
        SetShadowAmbient(library, kShadowAmbientDuringTerrainShadow);
        ProjectedTextureSystem::SetViewProjection(library, lightCamera, true);
        RenderKindsWithTechnique({ShaderManager::kTerrainKind}, kTechniquePass, camera, kShadowMappingShadow,
                                 false, nullptr, dynamicEffect);
        SetShadowAmbient(library, kShadowAmbient);
        break;
    }
    case 3:
        // Follows the order of RenderScene in small: terrain, opaque kinds, opaque fixed-function
        // nodes, pass 2, pass 16, translucent fixed-function nodes. Kind 54 joins in pass 2 alone.
        RenderKindsWithTechnique({ShaderManager::kTerrainKind}, kFirstPassOnlyTechnique, camera,
                                 kTerrainTextureOnly);
        RenderKindsWithTechnique({5, 7, 8, 10, 11, 13, 17, 18, 19, 20}, 1, camera, kOwnTechnique);
        RenderFixedFunction(1);
        RenderKindsWithTechnique({5, 7, 8, 10, 54, 11, 13, 17, 18, 19, 20}, 2, camera, kOwnTechnique);
        RenderKindsWithTechnique({5, 7, 8, 10, 11, 13, 17, 18, 19, 20}, 16, camera, kOwnTechnique);
        RenderFixedFunction(16);
        break;
    case 4:
        RenderKindsWithTechnique({ShaderManager::kTerrainKind}, kFirstPassOnlyTechnique, camera,
                                 kTerrainGrayScaleHeight, false, attributes);
        break;
    case 5:
        RenderKindsWithTechnique({ShaderManager::kTerrainKind}, kFirstPassOnlyTechnique, camera,
                                 kTerrainTextureOnly);
        break;
    case 6:
        // The pass is the outer loop, so all listed kinds finish one pass before the next begins,
        // as in a normal scene.
        for (int32_t pass : {1, 2, 16})
        {
            RenderKindsWithTechnique({4, 22, 21, 23, 13}, pass, camera, kOwnTechnique);
        }
        break;
    case 7:
        for (int32_t pass : {1, 2, 16})
        {
            // Starts at the second entry, so the kind with the smallest priority is left out of
            // this picture. The list always has at least the two rows that ReadShaderOrder adds
            // itself.
            for (size_t i = 1; i < m_shaderOrder.size(); ++i)
            {
                const int32_t orderedKind = m_shaderOrder[i].kindIndex;
                if (m_kindEnabled.test(static_cast<size_t>(orderedKind)))
                {
                    m_shaderManager->RenderKindWithTechnique(orderedKind, kWorldEnvironment, pass, camera,
                                                             kOwnTechnique, nullptr, nullptr);
                }
            }
        }
        break;
    default:
        break;
    }
}

void RenderManager::RecordMetric(const std::string& name, unsigned int value)
{
    NiMetricsLayer::ReportMetric(name, static_cast<float>(value));
}

// Reports vertices, draws and triangles for each fixed-function node that has something in view;
// the shader manager reports its own nodes first. A local visible array is used, so the shared one
// is not touched.
void RenderManager::ReportAssetStatistics()
{
    m_shaderManager->ReportAssetStatistics();
    ApplyCameraToRenderer(m_camera);
    ApplyCameraClipPlanes();
    NiVisibleArray visible(kAssetArraySize);
    for (const FixedFunctionEntry& entry : m_fixedFunctionEntries)
    {
        // The array is cleared for each entry, so the sums below count that node's geometry alone.
        // Nodes with nothing in view are left out instead of being reported as 0.
        if (CullNode(m_camera, entry.node, m_culler, visible, true) <= 0)
        {
            continue;
        }
        unsigned int vertices = 0;
        unsigned int triangles = 0;
        for (unsigned int i = 0; i < visible.GetCount(); ++i)
        {
            NiGeometry& geometry = visible.GetAt(i);
            vertices += geometry.GetVertexCount();
            // Vertices are counted for all geometry, triangles only for shapes and strips. Both
            // derive from NiTriBasedGeom, which is what makes the cast below valid; particles or
            // lines would not survive it.
            if (NiIsKindOf<NiTriShape>(&geometry) || NiIsKindOf<NiTriStrips>(&geometry))
            {
                triangles += static_cast<NiTriBasedGeom&>(geometry).GetTriangleCount();
            }
        }
        // Nodes without a name share one label, so their figures are reported under the same
        // metrics.
        const std::string name =
            entry.node->GetName().empty() ? std::string("Unknown fixed") : entry.node->GetName();
        RecordMetric("Asset:" + name, vertices);
        RecordMetric("DrawAsset:" + name, visible.GetCount());
        RecordMetric("AssetTri:" + name, triangles);
    }
}

// Colours the screen by the counts in the stencil buffer. Each quad covers the whole screen and
// passes where its reference is at most the count, so the quads must be drawn in rising order for
// the highest match to remain. A pixel with count 5 turns blue, green and then yellow, and red
// fails because 6 is more than 5. Pixels with count 0 keep the scene.
void RenderManager::DrawOverdrawDisplay()
{
    if (m_renderer == nullptr)
    {
        return;
    }
    struct Quad
    {
        NiColor colour;
        unsigned int reference;
    };
    // Red from 6 on, not 8: the counts a frame of ordinary overdraw reaches stand out.
    static constexpr Quad kQuads[] = {{NiColor(0, 0, 1), 1},
                                      {NiColor(0, 1, 0), 2},
                                      {NiColor(1, 1, 0), 4},
                                      {NiColor(1, 0, 0), 6},
                                      {NiColor(1, 1, 1), 16}};
    m_renderer->SetScreenSpaceCameraData(nullptr);
    for (const Quad& quad : kQuads)
    {
        NiScreenElementsPtr screen = new NiScreenElements(new NiScreenElementsData(false, false, 0));
        screen->SetRectangle(screen->Insert(4), 0.0f, 0.0f, 1.0f, 1.0f);
        NiMaterialPropertyPtr material = new NiMaterialProperty;
        // The emitted colour is what tells the quads apart; ambient and diffuse are the same grey
        // for all of them.
        material->SetEmittance(quad.colour);
        material->SetAmbientColor(NiColor(0.5f, 0.5f, 0.5f));
        material->SetDiffuseColor(NiColor(0.5f, 0.5f, 0.5f));
        material->SetAlpha(1.0f);
        screen->AttachProperty(material);
        NiStencilPropertyPtr stencil = new NiStencilProperty;
        stencil->SetStencilOn(true);
        stencil->SetStencilFunction(NiStencilProperty::TEST_LESSEQUAL);
        stencil->SetStencilReference(quad.reference);
        // All three actions keep the stencil value. A quad that altered the counts would spoil the
        // test of the quads after it.
        stencil->SetStencilFailAction(NiStencilProperty::ACTION_KEEP);
        stencil->SetStencilPassZFailAction(NiStencilProperty::ACTION_KEEP);
        stencil->SetStencilPassAction(NiStencilProperty::ACTION_KEEP);
        screen->AttachProperty(stencil);
        // Over the whole screen, whatever depth the scene left.
        NiZBufferPropertyPtr depth = new NiZBufferProperty;
        depth->SetZBufferTest(false);
        depth->SetZBufferWrite(false);
        screen->AttachProperty(depth);
        // Properties attached to an object take effect only after this call, so it must follow the
        // last AttachProperty.
        screen->UpdateProperties();
        m_renderer->RenderImmediate(screen);
    }
}

void RenderManager::RenderImposters()
{
    if (m_imposters)
    {
        m_imposters->RenderImposters();
    }
}

void RenderManager::SetImposterParams(const RenderSetImposterParamsMsg& message)
{
    if (!m_imposters)
    {
        return;
    }
    m_imposters->SetEnabled(message.impostersOn);
    // The near distance is changed only when the message says it carries one, so imposters can be
    // switched on or off without disturbing it.
    if (message.setDistance)
    {
        m_imposters->SetNearDistance(message.nearDistance);
    }
}

void RenderManager::UpdateShadowMap()
{
    if (m_projectedTextures)
    {
        m_projectedTextures->UpdateShadowMap();
    }
}

void RenderManager::RenderProjections()
{
    if (m_projectedTextures)
    {
        m_projectedTextures->RenderProjections(m_camera);
        // The receivers were gathered by PrepareKinds for this frame only; kept longer, they would
        // be projected onto again although they may have left the view.
        m_projectedTextures->ClearReceivers();
    }
}

// Draws either the opaque or the translucent half of the fixed-function nodes, depending on the
// pass. Pass 1 and kOpaqueTechniquePass select the opaque half, every other pass the translucent
// one.
void RenderManager::RenderFixedFunction(int32_t passBit)
{
    if (!m_featureEnabled.test(FEATURE_FIXED_FUNCTION))
    {
        return;
    }
    RenderProfileScope scope("ffnodes");
    // Held by a counted pointer, so the renderer's sorter can't be destroyed while ours takes its
    // place; it is put back at the end.
    NiAccumulatorPtr previousSorter = m_renderer->GetSorter();
    m_renderer->SetSorter(m_alphaSorter);
    // The array is shared and may hold geometry from another user. It is emptied once here and
    // then filled by all entries together, because the sorter needs the translucent geometry of
    // all nodes at once to order it by depth.
    m_visibleArray.RemoveAll();
    const bool opaque = passBit == 1 || passBit == kOpaqueTechniquePass;
    for (const FixedFunctionEntry& entry : m_fixedFunctionEntries)
    {
        // The material on the entry's own node decides for everything beneath it, so one node is
        // never split between the two halves. A node without a material counts as opaque.
        const auto* material =
            static_cast<const NiMaterialProperty*>(entry.node->GetProperty(NiProperty::MATERIAL));
        const bool translucent = material != nullptr && material->GetAlpha() < kOpaqueAlpha;
        // Skips the entry when it belongs to the other half. In pass 1 a node of alpha 0.5 has
        // both flags true and is skipped; in pass 16 the flags are false and true, so it is drawn.
        // A node of alpha 1 goes the opposite way.
        if (opaque == translucent)
        {
            continue;
        }
        const int32_t added = CullNode(m_camera, entry.node, m_culler, m_visibleArray, false);
        if (ShaderObjectData* record = ShaderObjectData::Get(entry.node))
        {
            record->SetCulledThisFrame(added > 0);
        }
    }
    m_alphaSorter->StartAccumulating(m_camera);
    m_renderer->RenderVisibleArray(m_visibleArray, m_alphaSorter);
    // Geometry held back by the sorter is drawn only at this point, so the visible array and the
    // sorter must not be changed before it.
    m_alphaSorter->FinishAccumulating(*m_renderer);
    m_visibleArray.RemoveAll();
    m_renderer->SetSorter(previousSorter);
}

void RenderManager::RenderParticles(int32_t passBit)
{
    if (!m_particleSystem || !m_featureEnabled.test(FEATURE_PARTICLES_DRAWN))
    {
        return;
    }
    RenderProfileScope scope("ParticlesRender");
    for (uint32_t buffer = 0; buffer < m_particleSystem->GetSubmitBufferCount(); ++buffer)
    {
        // The pass is compared for equality, not tested as a bit: a buffer is drawn only if its
        // value is exactly 2 or 16 in the calls RenderScene makes.
        if (m_particleSystem->GetSubmitBufferPass(buffer) != passBit)
        {
            continue;
        }
        // Emptied for each buffer, since each may belong to a different kind and must be drawn by
        // that kind alone.
        m_visibleArray.RemoveAll();
        if (m_particleSystem->AddSubmitBufferToVisibleArray(buffer, m_visibleArray) == 0)
        {
            continue;
        }
        if (ShaderCommon* kind = GetShaderKind(m_particleSystem->GetSubmitBufferKind(buffer)))
        {
            kind->RenderObjectsWithTechnique(m_camera, m_visibleArray, nullptr, nullptr);
        }
    }
}

void RenderManager::RenderSkyDome()
{
    if (!m_kindEnabled.test(kSkyDomeKind))
    {
        return;
    }
    RenderProfileScope scope("shader_skydome");
    // The sky runs through its passes in one go, at its place between the scene's passes, instead
    // of sharing in them.
    for (int32_t pass : {1, 2, 16})
    {
        m_shaderManager->RenderKind(kSkyDomeKind, pass, m_camera);
    }
}

void RenderManager::RenderScreenElements()
{
    // Switches the renderer from the world camera to screen space. World geometry drawn after this
    // would need ApplyCameraToRenderer again, which RenderScene calls at the start of the next
    // frame.
    m_renderer->SetScreenSpaceCameraData(nullptr);
    for (int32_t kind : kScreenElementKinds)
    {
        m_shaderManager->RenderKind(kind, kScreenElementPass, m_camera);
    }
}

int32_t RenderManager::CullNode(NiCamera* camera, NiAVObject* node, NiCullingProcess& culler,
                                NiVisibleArray& visible, bool clearFirst) const
{
    // Nothing to cull with or nothing to cull gives 0, even when clearFirst was asked for; the
    // array is then left as it was.
    if (m_renderer == nullptr || camera == nullptr || node == nullptr)
    {
        return 0;
    }
    if (clearFirst)
    {
        visible.RemoveAll();
    }
    // The result is the number added by this node, not the size of the array: with 10 entries
    // before and 14 after, it is 4.
    const unsigned int before = visible.GetCount();
    culler.Process(camera, node, &visible);
    return static_cast<int32_t>(visible.GetCount() - before);
}

bool RenderManager::ApplyCameraToRenderer(NiCamera* camera) const
{
    return m_renderer != nullptr && camera != nullptr && m_renderer->SetCameraData(camera);
}

// Adding and removing nodes
// ---------------------------------------------------------------------------------------------------------------

void RenderManager::SendShaderRenderMsgApplied(KYNOBJID objectId, bool success) const
{
    // Id 0 means that no object is waiting for an answer.
    if (objectId == 0)
    {
        return;
    }
    GameMsgWrapper<ShaderRenderMsgApplied> applied(objectId);
    applied.msg.success = success;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &applied, KYN_MSG_SITE);
}

// Refuses a null node or a type out of range. It does not look for the node in the list first, so
// adding it twice lists it twice.
bool RenderManager::AddToPickList(NiNode* node, int32_t type)
{
    if (node == nullptr || !IsPickList(type))
    {
        return false;
    }
    m_pickLists[static_cast<size_t>(type)].emplace_back(node);
    return true;
}

void RenderManager::HandleRenderWithShaders(RenderAddObjectMsg* message)
{
    if (message == nullptr)
    {
        return;
    }
    // The removal runs before the new request is made, so a node submitted again doesn't keep its
    // earlier registration beside the new one.
    if (message->removeFirst)
    {
        RemoveObject(message->node);
    }
    ShaderAddObjectRequest request;
    request.kind = message->shaderType;
    request.displayNode = message->displayNode;
    request.shadedRoot = message->node;
    request.keep = message->keep;
    request.environmentId = message->renderEnvironment;
    // AddObject answers in two ways. Its return value decides on the pick list, while the request
    // carries back the environment in use and whether the node was submitted.
    if (m_shaderManager->AddObject(&request))
    {
        AddToPickList(message->node, message->pickListType);
    }
    // The sender reads the environment from its own message, so the one settled on by the shader
    // manager is written back before it is used below.
    message->renderEnvironment = request.environmentId;
    if (message->renderEnvironment == 1 && message->node != nullptr)
    {
        m_visibilitySet->AddRoot(message->node);
    }
    // The owner learns whether its node is drawn: not when there was no environment to draw it in or its
    // kind number names no kind.
    SendShaderRenderMsgApplied(message->objectID, request.submitted);
}

void RenderManager::SubmitObjectToFF(RenderSubmitObjectToFFMsg* message)
{
    if (message == nullptr)
    {
        return;
    }
    if (message->removeFirst)
    {
        RemoveObject(message->node);
    }
    // Submit kind 0 enters a node without lights and without picking, kinds 1 and 2 enter it lit
    // and pickable, kind 3 does so for an array of nodes, and kind 4 enters it lit but never in a
    // pick list.
    const bool pick = message->pick;
    const int32_t pickList = message->pickListType;
    auto addLit = [&](NiNode* node, bool pickable)
    {
        // A null node is reported as not entered, which lets the array case pass over gaps.
        if (node == nullptr)
        {
            return false;
        }
        node->UpdateProperties();
        node->UpdateEffects();
        // The true marks the node as one that takes lights, so AttachLightToEntries will also give
        // it lights that are added later.
        m_fixedFunctionEntries.push_back(FixedFunctionEntry{node, true});
        if (pickable && pick)
        {
            AddToPickList(node, pickList);
        }
        AttachLightsToNode(node);
        return true;
    };
    bool entered = false;
    switch (message->submitKind)
    {
    case 0:
        if (NiNode* node = message->node)
        {
            node->UpdateProperties();
            node->UpdateEffects();
            m_fixedFunctionEntries.push_back(FixedFunctionEntry{node, false});
            entered = true;
        }
        break;
    case 1:
    case 2:
        entered = addLit(message->node, true);
        break;
    case 3:
    {
        // The nodes of the array, from the last to the first; a count past the array's end is not trusted.
        const size_t count =
            std::min(message->nodes.size(), static_cast<size_t>(std::max(message->nodeCount, 0)));
        // Testing before the decrement keeps the unsigned index from wrapping below 0: a count of
        // 3 visits 2, 1 and 0, and a count of 0 visits nothing.
        for (size_t i = count; i-- > 0;)
        {
            // addLit must stand on the left. With the operands swapped, the first success would
            // short-circuit the rest and the remaining nodes would never be entered. The result is
            // true if at least one node went in.
            entered = addLit(message->nodes[i], true) || entered;
        }
        break;
    }
    case 4:
        entered = addLit(message->node, false);
        break;
    default:
        break;
    }
    // Sent in every case, so the owner also hears of a null node or an unknown submit kind, as a
    // failure.
    SendShaderRenderMsgApplied(message->objectID, entered);
}

// Takes the node out of each place that may hold it; a place that doesn't is no error. The caller
// needs its own reference to the node, because erasing the entries gives up the references held
// here while the pointer is still used further down.
void RenderManager::RemoveObject(NiNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    auto entry = std::find_if(m_fixedFunctionEntries.begin(), m_fixedFunctionEntries.end(),
                              [node](const FixedFunctionEntry& e) { return e.node == node; });
    if (entry != m_fixedFunctionEntries.end())
    {
        m_fixedFunctionEntries.erase(entry);
    }
    for (std::vector<NiNodePtr>& list : m_pickLists)
    {
        auto found = std::find(list.begin(), list.end(), node);
        if (found != list.end())
        {
            list.erase(found);
            // The search ends at the first list that holds the node, so one call takes out one
            // listing.
            break;
        }
    }
    m_visibilitySet->RemoveRoot(node);
    if (m_imposters)
    {
        m_imposters->RemoveImposter(node);
    }
    m_shaderManager->RemoveObject(node);
}

void RenderManager::MoveToPickList(NiNode* node, int32_t sourceList, int32_t targetList)
{
    if (node == nullptr)
    {
        return;
    }
    // A node with a shader record is moved only once that record says it has been submitted
    // before. A node without a record, such as a fixed-function one, is moved straight away.
    if (const ShaderObjectData* record = ShaderObjectData::Get(node); record && !record->GetSubmittedBefore())
    {
        return;
    }
    // A source out of range skips the removal and makes the call a plain add. A target out of
    // range, for example -1, is refused by AddToPickList after the removal, so the node ends up in
    // neither list.
    if (IsPickList(sourceList))
    {
        std::vector<NiNodePtr>& list = m_pickLists[static_cast<size_t>(sourceList)];
        list.erase(std::remove(list.begin(), list.end(), node), list.end());
    }
    AddToPickList(node, targetList);
}

// Drops the contents of the scene and keeps its settings: camera, active environments, fog,
// culling cutoffs and draw order all stay. It serves both the dump-all message and Shutdown, so it
// must leave the manager usable.
void RenderManager::ReleaseAll()
{
    if (m_particleSystem)
    {
        m_particleSystem->ClearAll();
    }
    if (m_visibilitySet)
    {
        m_visibilitySet->Clear();
    }
    m_shaderManager->ClearAllObjects();
    m_fixedFunctionEntries.clear();
    m_lights.clear();
    for (std::vector<NiNodePtr>& list : m_pickLists)
    {
        list.clear();
    }
    if (m_imposters)
    {
        m_imposters->ClearImposters();
    }
}

void RenderManager::ReloadShaders()
{
    m_shaderManager->ReloadShaders();
    if (m_imposters)
    {
        // The imposters and the effects follow the shader manager's reload, so that they pick up
        // the new shaders and not the ones just replaced.
        m_imposters->ReapplyMaterial();
    }
    if (m_fullScreenEffects)
    {
        m_fullScreenEffects->ReloadShaders();
    }
}

void RenderManager::SetRenderMode(int32_t mode, bool value)
{
    switch (mode)
    {
    case 0:
        m_shaderManager->SetTerrainDebugView(value);
        break;
    case 1:
        m_shaderManager->SetTerrainWireframe(value);
        break;
    case 3:
    case 4:
        m_shaderManager->SetWireframe(value);
        break;
    case 5:
        // The value means fog off, so it is inverted. It lasts until the next fog message, which
        // writes the same state from its own flag.
        m_baseStates->SetRenderState(NiRenderStateGroup::RS_FOGENABLE, value ? 0 : 1);
        break;
    case 6:
        m_fullScreenEffects->SetHDRDebugView(value);
        break;
    case 7:
        m_fullScreenEffects->SetHDREnabled(value);
        break;
    case 8:
        // Modes 8 to 10 hide a pass, so true switches it off: mode 9 with true disables pass 2.
        // Mode 11 ignores the value and resets the enabled passes.
        m_shaderManager->SetPassesEnabled(!value, 1);
        break;
    case 9:
        m_shaderManager->SetPassesEnabled(!value, 2);
        break;
    case 10:
        m_shaderManager->SetPassesEnabled(!value, 16);
        break;
    case 11:
        m_shaderManager->ResetEnabledPasses();
        break;
    case 12:
        // Counting and display go together: the shader manager is told to count overdraw, and
        // RenderScene shows the result at the end of the frame.
        m_overdrawDisplay = value;
        m_shaderManager->SetOverdrawCounting(value);
        break;
    default:
        break;
    }
}

// Lights, fog and the frame environment
// ---------------------------------------------------------------------------------------------------------------

void RenderManager::SetFrameEnvironmentalData()
{
    // Asks the level for its current light values and writes them to the shader library's global
    // constants. It runs at the start of RenderScene and RenderToTexture, so a change in the level
    // shows with the next picture.
    NiShaderLibrary& library = m_shaderManager->GetLibrary();
    LevelGetLightEnvDataMsg environment;
    SendToLevel(environment);
    SetGlobal(library, "g_ambientLight", environment.ambient);
    SetGlobal(library, "g_specularLight", environment.specular);
    SetGlobal(library, "g_upperHemiLight", environment.upperHemi);
    SetGlobal(library, "g_lightColor", environment.lightColor);
    SetGlobal(library, "g_lightPos", environment.lightPosition, true);
    // The position is treated as a direction from the origin. A light at (0, 0, 10) gives (0, 0,
    // 1) here and (0, 0, -1) in g_lightVec. The two extra directions below are normalised but not
    // reversed.
    const NiPoint3 toLight = Normalised(environment.lightPosition);
    SetGlobal(library, "g_lightVec", NiPoint3(-toLight.x, -toLight.y, -toLight.z), false);

    LevelMsg7144 extra;
    SendToLevel(extra);
    SetGlobal(library, "g_lightVec1", Normalised(extra.direction1), false);
    SetGlobal(library, "g_lightVec2", Normalised(extra.direction2), false);
    SetGlobal3(library, "g_lightColor1", extra.color1);
    SetGlobal3(library, "g_lightColor2", extra.color2);
}

// Kinds 0 and 7 are attached to the lit entries at once and also passed to the level, from where
// SetFrameEnvironmentalData fetches the values for the shaders. Lights of other kinds are only
// listed, and reach the nodes that are added afterwards.
void RenderManager::AddLight(const RenderMsg10000* message)
{
    if (message == nullptr || message->light == nullptr)
    {
        return;
    }
    NiLight* light = message->light;
    if (message->lightKind == 0)
    {
        AttachLightToEntries(light);
        // The two messages go as a pair: the first carries the values with a flag for each field
        // that is filled, the second names the same fields with a progress of 1.
        LevelSetLightEnvDataMsg set;
        set.hasLightColor = true;
        set.lightColor = light->GetDiffuseColor();
        set.hasLightPosition = true;
        // A directional light shines along its world x axis.
        set.lightPosition = light->GetWorldRotate().GetCol(0);
        SendToLevel(set);
        LevelSetLightValueMsg value;
        value.lightColor = true;
        value.lightPosition = true;
        value.progress = 1.0f;
        SendToLevel(value);
    }
    else if (message->lightKind == 7)
    {
        AttachLightToEntries(light);
        LevelSetLightEnvDataMsg set;
        set.hasAmbient = true;
        set.ambient = light->GetAmbientColor();
        SendToLevel(set);
        LevelSetLightValueMsg value;
        value.ambient = true;
        value.progress = 1.0f;
        SendToLevel(value);
    }
    m_lights.push_back(LightEntry{message->lightKind, light});
}

void RenderManager::RemoveLight(const RenderRemoveLightMsg* message)
{
    if (message == nullptr || message->light == nullptr)
    {
        return;
    }
    NiLight* light = message->light;
    const bool listed = std::any_of(m_lights.begin(), m_lights.end(),
                                    [light](const LightEntry& entry) { return entry.light == light; });
    // A light that was never added is attached to no entry by this manager, so the walk over all
    // entries is spared.
    if (!listed)
    {
        return;
    }
    // Detached before the list gives up its entries, so the light is still held while the nodes
    // let go of it.
    for (const FixedFunctionEntry& entry : m_fixedFunctionEntries)
    {
        entry.node->DetachEffect(light);
        entry.node->UpdateEffects();
    }
    // Removes every listing of the light, so one that was added twice is gone after one call.
    m_lights.erase(std::remove_if(m_lights.begin(), m_lights.end(),
                                  [light](const LightEntry& entry) { return entry.light == light; }),
                   m_lights.end());
}

void RenderManager::SetLightPosition(const RenderMsg10002* message)
{
    if (message == nullptr)
    {
        return;
    }
    // Changes the level's light position only; no light object held here is moved.
    LevelSetLightEnvDataMsg set;
    set.hasLightPosition = true;
    set.lightPosition = NiPoint3(message->x, message->y, message->z);
    SendToLevel(set);
    LevelSetLightValueMsg value;
    value.lightPosition = true;
    value.progress = 1.0f;
    SendToLevel(value);
}

void RenderManager::AttachLightToEntries(NiLight* light)
{
    for (const FixedFunctionEntry& entry : m_fixedFunctionEntries)
    {
        // False for nodes entered with submit kind 0, which stay without these lights.
        if (entry.receivesLights)
        {
            entry.node->AttachEffect(light);
            // Attaching alone doesn't reach the geometry below the node; UpdateEffects passes the
            // changed set of lights down.
            entry.node->UpdateEffects();
        }
    }
}

// Gives a newly added node all lights held so far, whatever their kind. UpdateEffects runs once at
// the end, after the last light, instead of once for each.
void RenderManager::AttachLightsToNode(NiNode* node)
{
    if (node == nullptr || m_lights.empty())
    {
        return;
    }
    for (const LightEntry& entry : m_lights)
    {
        node->AttachEffect(entry.light);
    }
    node->UpdateEffects();
}

void RenderManager::SetFog(const RenderMsg10003* message)
{
    if (message == nullptr)
    {
        return;
    }
    // The far plane lies beyond the end of the fog by the two extra distances: 1000 + 200 + 300
    // gives 1500. With positive extras, geometry is fully fogged before the clip plane cuts it
    // off.
    m_farDistance = message->fogEnd + message->extraDistance1 + message->extraDistance2;
    // Packed as alpha, red, green, blue with alpha at 255. FogChannel never returns more than 255,
    // so the sums can't carry into a neighbouring byte: 1.0, 0.5 and 0 give 0xFFFF7F00.
    const uint32_t colour = 0xFF000000u + (FogChannel(message->red) << 16) +
                            (FogChannel(message->green) << 8) + FogChannel(message->blue);
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_FOGENABLE, static_cast<uint32_t>(message->fogOn));
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_FOGCOLOR, colour);
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_FOGSTART,
                                 NiRenderStateGroup::FloatBits(message->fogStart));
    m_baseStates->SetRenderState(NiRenderStateGroup::RS_FOGEND,
                                 NiRenderStateGroup::FloatBits(message->fogEnd));
    m_shaderManager->fogDistance = m_farDistance;
    // The camera gets the new far plane at once, while the states above wait for RenderScene to
    // apply them.
    ApplyCameraClipPlanes();
}

void RenderManager::ApplyCameraClipPlanes()
{
    // Both are missing at times in normal use: the states after Shutdown, the camera until
    // SetCamera has been given one.
    if (m_baseStates == nullptr || m_camera == nullptr)
    {
        return;
    }
    // The frustum is read, changed and written back, so only near and far are replaced and the
    // sides keep the field of view set elsewhere.
    NiFrustum frustum = m_camera->GetViewFrustum();
    frustum.m_fNear = m_nearPlane;
    frustum.m_fFar = m_farDistance;
    m_camera->SetViewFrustum(frustum);
    // Brings the camera's world data up to date with the new frustum, so that culling done next
    // uses the new planes.
    m_camera->Update(0.0f);
}
