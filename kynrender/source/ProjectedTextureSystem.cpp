/*
 * Draws projected textures over receiver objects and renders the shadow map, both by way of a
 * view-projection matrix set as a shader constant. Callers add projectors, each a camera with a
 * texture, and keep the returned handle; a texture named by file is requested from the resource
 * manager, and the projector draws nothing until SetProjectorTexture supplies it.
 * RenderProjections pairs textured projectors with receivers, using the culling process and
 * visible array given to the constructor. UpdateShadowMap is independent of the projectors: it
 * places its own camera from the level's light and the active camera.
 */
#include "kynrender/ProjectedTextureSystem.h"

#include "kynrender/ShaderManager.h"
#include "kynrender/ShaderObjectData.h"

#include "RenderProfileScope.h"
#include "client/GetCfgDataMsg.h"
#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/KYNCamera.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynrender/RenderToTextureMsg.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiVisibleArray.h"

#include <cmath>

namespace
{
constexpr uint32_t kRenderMsg10055 = 10055;
// Below this length the cross product of the light with the vertical says nothing of a right axis.
constexpr float kDegenerateLength = 1e-4f;

float Dot(const NiPoint3& a, const NiPoint3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The order of the arguments sets the sign: x cross y gives z, y cross x gives minus z. The
// light's axes below depend on it.
NiPoint3 Cross(const NiPoint3& a, const NiPoint3& b)
{
    return NiPoint3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Length(const NiPoint3& v)
{
    return std::sqrt(Dot(v, v));
}

// Matrices are stored row by row and applied to row vectors, so the product a times b applies a
// first and b second.
ProjectedTextureSystem::Matrix Multiply(const ProjectedTextureSystem::Matrix& a,
                                        const ProjectedTextureSystem::Matrix& b)
{
    ProjectedTextureSystem::Matrix product{};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += a[row * 4 + k] * b[k * 4 + column];
            }
            product[row * 4 + column] = sum;
        }
    }
    return product;
}
} // namespace

ProjectedTextureSystem::ProjectedTextureSystem(NiCullingProcess* cullingProcess, NiVisibleArray* visibleArray)
    : m_cullingProcess(cullingProcess), m_visibleArray(visibleArray)
{
    // The members' present values go out with the request and are read back afterwards, so a
    // setting the receiver does not change keeps the value it had.
    GetCfgDataMsg configuration;
    configuration.cfgData.SetFloat(u"R_USE_DYNAMIC_SHADOW", m_shadowRange);
    configuration.cfgData.SetFloat(u"R_DYNAMIC_SHADOW_NOISE_SCALAR", m_shadowNoiseScalar);
    configuration.cfgData.SetUInt32(u"R_SHADOWMAPPING_RES", m_shadowMapResolution);
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &configuration, KYN_MSG_SITE);
    m_shadowRange = configuration.cfgData.GetFloat(u"R_USE_DYNAMIC_SHADOW");
    m_shadowNoiseScalar = configuration.cfgData.GetFloat(u"R_DYNAMIC_SHADOW_NOISE_SCALAR");
    m_shadowMapResolution = configuration.cfgData.GetUInt32(u"R_SHADOWMAPPING_RES");
    m_shadowCamera = new NiCamera;
}

ProjectedTextureSystem::~ProjectedTextureSystem()
{
    m_projectors.clear();
    m_receivers.clear();
}

// Gives null while there is no shader manager, so callers test the result before they set
// constants.
NiShaderLibrary* ProjectedTextureSystem::GetLibrary()
{
    ShaderManager* manager = ShaderManager::Get();
    return manager ? &manager->GetLibrary() : nullptr;
}

// Projectors
// ---------------------------------------------------------------------------------------------------------------

int32_t ProjectedTextureSystem::StoreProjector(std::unique_ptr<ProjectorRecord> record)
{
    const int32_t handle = m_lastHandle + 1;
    m_projectors.emplace(handle, std::move(record));
    // The counter moves only after the record is in the map, and it never goes back, so the handle
    // of a removed projector is not given out again.
    m_lastHandle = handle;
    return handle;
}

int32_t ProjectedTextureSystem::AddProjector(const std::u16string& textureFileName, const NiFrustum& frustum,
                                             bool terrainOnly)
{
    // Worked out ahead of StoreProjector because the resource request must carry it as
    // callerValue. StoreProjector arrives at the same number as long as no other projector is
    // added in between.
    const int32_t handle = m_lastHandle + 1;
    if (m_projectors.count(handle) != 0)
    {
        return -1;
    }
    auto record = std::make_unique<ProjectorRecord>();
    record->camera = new NiCamera;
    record->camera->SetViewFrustum(frustum);
    record->terrainOnly = terrainOnly;
    // The name reaches files only through the resource manager, which keeps it inside the resource folder.
    ResMgrRequestResourceMsg request;
    request.fileName = WStringToUTF8(textureFileName);
    request.callerValue = handle;
    request.sendCompletionMsg = 1;
    request.completionMsgID = kRenderMsg10055;
    request.completionInterface = KYN_INTERFACE_RENDER;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    // Kept so that RemoveProjector can cancel the load if the projector goes before its texture
    // has come.
    record->requestId = request.requestID;
    return StoreProjector(std::move(record));
}

int32_t ProjectedTextureSystem::AddProjectorWithTexture(NiTexturingProperty* texture,
                                                        const NiFrustum& frustum, bool terrainOnly)
{
    // Holds a reference for the length of the call, so a texture that nobody else owns is released
    // on the early return as well.
    NiTexturingPropertyPtr hold = texture;
    if (m_projectors.count(m_lastHandle + 1) != 0)
    {
        return -1;
    }
    auto record = std::make_unique<ProjectorRecord>();
    record->camera = new NiCamera;
    record->camera->SetViewFrustum(frustum);
    record->terrainOnly = terrainOnly;
    record->texture = texture;
    return StoreProjector(std::move(record));
}

bool ProjectedTextureSystem::SetProjectorTexture(int32_t handle, NiTexturingProperty* texture)
{
    auto found = m_projectors.find(handle);
    if (found == m_projectors.end())
    {
        return false;
    }
    // Setting null is allowed: RenderProjections then passes the projector over until it has a
    // texture again.
    found->second->texture = texture;
    return true;
}

bool ProjectedTextureSystem::UpdateProjector(int32_t handle, const NiCamera* camera)
{
    auto found = m_projectors.find(handle);
    if (found == m_projectors.end() || camera == nullptr)
    {
        return false;
    }
    // Only the placement is copied; the view frustum stays the one given when the projector was
    // added.
    NiCamera& own = *found->second->camera;
    own.SetRotate(camera->GetRotate());
    own.SetTranslate(camera->GetTranslate());
    // The sign is dropped, so a camera mirrored by a scale of -2 gives a projector with a scale of
    // 2.
    own.SetScale(std::fabs(camera->GetScale()));
    // Brings the world transform up to date, which ComputeViewProjection reads in place of the
    // local values set above.
    own.Update(0.0f);
    return true;
}

bool ProjectedTextureSystem::RemoveProjector(int32_t handle)
{
    auto found = m_projectors.find(handle);
    if (found == m_projectors.end())
    {
        return false;
    }
    // No texture means that the request may still be under way, so it is cancelled before the
    // record with its number is erased.
    if (!found->second->texture)
    {
        ResMgrCancelRequestMsg cancel;
        cancel.requestID = found->second->requestId;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
    }
    m_projectors.erase(found);
    return true;
}

void ProjectedTextureSystem::AddReceiver(NiAVObject* node)
{
    if (node != nullptr)
    {
        // Duplicates are kept: a node added twice is processed twice for each textured projector.
        m_receivers.push_back(node);
    }
}

// For each textured projector, every receiver is culled against the projector's camera, so only
// what the projector can reach is drawn again, seen from the viewer's camera. The projector's
// matrix is set once before its receivers, as it is the same for them all.
void ProjectedTextureSystem::RenderProjections(NiCamera* camera)
{
    NiShaderLibrary* library = GetLibrary();
    ShaderCommon* projection = GetShaderKind(kProjectionKind);
    if (library == nullptr || projection == nullptr || m_cullingProcess == nullptr ||
        m_visibleArray == nullptr)
    {
        return;
    }
    for (const auto& [handle, record] : m_projectors)
    {
        if (!record->texture)
        {
            continue;
        }
        SetViewProjection(*library, record->camera, false);
        for (NiAVObject* receiver : m_receivers)
        {
            if (const ShaderObjectData* data =
                    NiIsKindOf<NiNode>(receiver) ? ShaderObjectData::Get(receiver) : nullptr)
            {
                // Applies only to nodes that have shader data: the projection bit must be set, and
                // a terrain-only projector also needs the terrain kind. A receiver that is no
                // node, or has no data, goes on to culling without this test.
                if (!data->GetProjectionBit() ||
                    (record->terrainOnly && data->m_iCurrentKind != kTerrainKind))
                {
                    continue;
                }
            }
            // Emptied before each receiver, so that the count and the draw below concern this
            // receiver alone and not what an earlier one left.
            m_visibleArray->RemoveAll();
            m_cullingProcess->Process(record->camera, receiver, m_visibleArray);
            if (m_visibleArray->GetCount() == 0)
            {
                continue;
            }
            RenderProfileScope scope("render_projection");
            projection->RenderObjectsWithTechnique(camera, *m_visibleArray, nullptr, record->texture);
        }
    }
    // Leaves no pointers to drawn objects behind in an array that came from outside.
    m_visibleArray->RemoveAll();
}

// The shadow map
// ---------------------------------------------------------------------------------------------------------------

void ProjectedTextureSystem::UpdateShadowMap()
{
    // A range of 0.1 or less turns the shadow map off, before any texture is created.
    if (m_shadowRange <= 0.1f)
    {
        return;
    }
    // The texture and target are made on the first call that needs them and then reused. After a
    // failure both are null, so the next call tries again.
    if (!m_shadowMap || !m_shadowTarget)
    {
        m_shadowMap = NiRenderedTexture::Create(m_shadowMapResolution, m_shadowMapResolution,
                                                NiRenderer::GetRenderer(), NiRenderedTexture::FORMAT_RGBA16F);
        // A map the device cannot draw into has no buffer to make the target over.
        m_shadowTarget = m_shadowMap && m_shadowMap->GetBuffer()
                             ? NiRenderTargetGroup::Create(m_shadowMap, NiRenderer::GetRenderer())
                             : nullptr;
        if (!m_shadowTarget)
        {
            m_shadowMap = nullptr;
            return;
        }
    }
    CameraMsg3023 active;
    active.cameraIndex = -1;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &active, KYN_MSG_SITE);
    const NiCamera* camera = active.camera;
    if (camera == nullptr)
    {
        return;
    }
    LevelGetLightEnvDataMsg environment;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &environment, KYN_MSG_SITE);
    // The negated comparison that follows also rejects a NaN length, since every comparison with
    // NaN is false. An infinite length has to be caught separately, as dividing by it would give
    // zeros or NaN.
    const float lightLength = Length(environment.lightPosition);
    // A light at the origin gives no direction: the map keeps its last picture.
    if (!(lightLength > 0.0f) || !std::isfinite(lightLength))
    {
        return;
    }
    const NiPoint3 light(environment.lightPosition.x / lightLength, environment.lightPosition.y / lightLength,
                         environment.lightPosition.z / lightLength);
    // For a light of (0.6, -0.8, 0) this gives (0, 0, -0.6) and the up axis becomes (0.48, 0.36,
    // 0). Both have length 0.6, the sine of the angle from the vertical.
    NiPoint3 right = Cross(NiPoint3(0.0f, 1.0f, 0.0f), light);
    // Straight overhead the vertical is no reference: the world x axis is.
    if (Length(right) < kDegenerateLength)
    {
        // For a light of (0, -1, 0) the first product is zero, while this one gives (0, 0, -1), a
        // usable axis at right angles to the light.
        right = Cross(NiPoint3(1.0f, 0.0f, 0.0f), light);
    }
    // Not made unit again: both axes are as long as the sine of the light's angle from the vertical, so the
    // map spans the range divided by that sine, the wider the nearer the light stands overhead.
    const NiPoint3 up = Cross(light, right);

    // The corners of the slice are symmetric about the view axis: their mean lies on it, half-way through.
    const float middle = (kShadowSliceNear + kShadowSliceFar) * 0.5f;
    const NiPoint3 position = camera->GetWorldLocation();
    const NiPoint3 direction = camera->GetWorldDirection();
    const NiPoint3 centre(position.x + direction.x * middle, position.y + direction.y * middle,
                          position.z + direction.z * middle);
    // The light vector is used as the direction of view: the camera steps back against it from the
    // centre of the slice and looks along it, so the centre lies kLightDistance in front.
    const NiPoint3 lightPosition(centre.x - light.x * kLightDistance, centre.y - light.y * kLightDistance,
                                 centre.z - light.z * kLightDistance);
    const float distance = kLightDistance;
    const float farPlane = distance + m_shadowRange;
    // This comes to the distance less the range, so the depth covers one range on either side of
    // the centre. With a distance of 100 and a range of 30 the planes would be 70 and 130.
    const float nearPlane = farPlane - 2.0f * m_shadowRange;

    m_shadowCamera->SetTranslate(lightPosition);
    // The columns are the camera's view direction, up and right axes. The right axis is negated
    // because the light crossed with up gives minus right, which keeps the three axes
    // right-handed.
    m_shadowCamera->SetRotate(NiMatrix3(light, up, NiPoint3(-right.x, -right.y, -right.z)));
    m_shadowCamera->SetViewFrustum(
        NiFrustum(-m_shadowRange, m_shadowRange, m_shadowRange, -m_shadowRange, nearPlane, farPlane, true));
    // Must follow the new placement and precede the matrix below, which is built from world
    // vectors.
    m_shadowCamera->Update(0.0f);
    if (NiShaderLibrary* library = GetLibrary())
    {
        SetViewProjection(*library, m_shadowCamera, true);
    }

    RenderToTextureMsg render;
    render.camera = m_shadowCamera;
    render.targetGroup = m_shadowTarget;
    render.copyToPixels = false;
    render.kind = 0;
    render.saveToFile = false;
    render.fileFormat = 0;
    render.fileName = u"shadowMap.bmp";
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RENDER, &render, KYN_MSG_SITE);

    if (NiShaderLibrary* library = GetLibrary())
    {
        // Turns the noise scalar from texels into texture coordinates: a scalar of 1 at a
        // resolution of 1024 gives 1/1024, one texel. A resolution of zero gives no offset instead
        // of a division by zero.
        const float offset = m_shadowMapResolution > 0
                                 ? m_shadowNoiseScalar / static_cast<float>(m_shadowMapResolution)
                                 : 0.0f;
        library->SetGlobalConstant("g_shadowMapOffsetAmt", 1, &offset);
    }
}

// Matrices
// ---------------------------------------------------------------------------------------------------------------

ProjectedTextureSystem::Matrix ProjectedTextureSystem::ComputeViewProjection(const NiCamera& camera)
{
    // Builds a matrix for row vectors that takes world space to clip space with depth from 0 to 1.
    // Axis lengths are taken as they are, so the shadow camera's shortened axes widen what its map
    // covers.
    const NiPoint3 p = camera.GetWorldLocation();
    const NiPoint3 d = camera.GetWorldDirection();
    const NiPoint3 u = camera.GetWorldUpVector();
    const NiPoint3 r = camera.GetWorldRightVector();
    // Right, up and direction form the columns, and the last row moves the camera to the origin:
    // the camera's own position p gives Dot(r, p) - Dot(r, p) = 0 on each axis.
    const Matrix view = {r.x, u.x, d.x, 0.0f, r.y,        u.y,        d.y,        0.0f,
                         r.z, u.z, d.z, 0.0f, -Dot(r, p), -Dot(u, p), -Dot(d, p), 1.0f};

    // Width, height and depth are divisors below, so opposite planes of the frustum must differ.
    const NiFrustum& f = camera.GetViewFrustum();
    const float width = f.m_fRight - f.m_fLeft;
    const float height = f.m_fTop - f.m_fBottom;
    const float depth = f.m_fFar - f.m_fNear;
    Matrix projection{};
    // The x axis is mirrored: the right edge of the frustum lands at -1 and the left edge at 1,
    // whereas the top lands at 1. With edges at -10 and 10, x = 10 gives -2 / 20 * 10 = -1.
    projection[0] = -2.0f / width;
    projection[5] = 2.0f / height;
    if (f.m_bOrtho)
    {
        // Depth is linear here: near goes to 0 and far to 1. With planes at 70 and 130, a depth of
        // 130 gives 130 / 60 - 70 / 60 = 1.
        projection[10] = 1.0f / depth;
        projection[12] = (f.m_fRight + f.m_fLeft) / width;
        projection[13] = -(f.m_fTop + f.m_fBottom) / height;
        projection[14] = -f.m_fNear / depth;
        projection[15] = 1.0f;
    }
    else
    {
        projection[8] = (f.m_fRight + f.m_fLeft) / width;
        projection[9] = -(f.m_fTop + f.m_fBottom) / height;
        projection[10] = f.m_fFar / depth;
        // Copies the view depth into w, so the later division by w gives the perspective. With
        // planes at 1 and 101, depth 1 gives 1.01 - 1.01 = 0, and depth 101 gives (102.01 - 1.01)
        // / 101 = 1.
        projection[11] = 1.0f;
        projection[14] = -f.m_fNear * f.m_fFar / depth;
    }
    return Multiply(view, projection);
}

void ProjectedTextureSystem::SetViewProjection(NiShaderLibrary& library, const NiCamera* camera, bool light)
{
    if (camera == nullptr)
    {
        return;
    }
    const Matrix matrix = ComputeViewProjection(*camera);
    // The light and the projectors have separate constants, so drawing projections does not
    // overwrite the shadow map's matrix.
    library.SetGlobalConstant(light ? "gm_lightViewProj" : "gm_texViewProj", 16, matrix.data());
}
