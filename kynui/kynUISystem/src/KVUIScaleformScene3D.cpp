/*
 * Loads a 3D backdrop scene for a Scaleform screen, hands it to the renderer and keeps the cameras
 * and lights in step with it. CreateGamebryoScene asks for the file, and OnGamebryoSceneLoaded
 * takes the answer, walks the tree for cameras, named nodes and movie surfaces, then submits the
 * root. Two roots are kept: sceneRoot is the scene being worked with, drawnRoot the one last
 * submitted, and they differ while a load is pending. FollowSceneCameraAndLights then passes on
 * what animation changed, PickTextureMovie turns a window point into a movie point, and
 * ReleaseScene withdraws lights and root from the renderer.
 */
#include "kynUISystem/KVUIScaleformScene.h"

#include "KVUIScaleformShared.h"

#include "kynUISystem/KVUIManager.h"

#include "client/GetCfgDataMsg.h"
#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/KYNCamera.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynlevel/LevelSetLightValueMsg.h"
#include "kynrender/RenderMsg10000.h"
#include "kynrender/RenderMsg10002.h"
#include "kynrender/RenderRemoveLightMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UILoadScene.h"
#include "kynutil/KynFrameTimer.h"
#include "platform/engine/NiAmbientLight.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiDirectionalLight.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriStrips.h"

#include <cmath>
#include <string>

namespace
{
// Adding and removing a light share one priority, and submitting and removing a root share
// another, so neither message of a pair is ranked ahead of its partner.
constexpr float kLightPriority = 0.9f;
constexpr float kSubmitPriority = 1.0f;
constexpr float kSunDirectionPriority = 0.85f;
// The lightKind values AddSceneLight sends: 0 for a directional light, 7 for an ambient one.
constexpr int32_t kSunLightSlot = 0;
constexpr int32_t kAmbientLightSlot = 7;
// The camera the front end draws with, whose frustum and viewport the UI camera takes.
constexpr int32_t kFrontEndCamera = 5;
constexpr size_t kMaxTextureMoviePath = 255;
constexpr size_t kMaxLightName = 255;
// The movie name is appended directly, so the trailing separator has to stay.
constexpr const char* kTextureMovieFolder = "ui\\frontend\\";

// The time for one-off updates; FollowSceneCameraAndLights uses the time its caller passes
// instead.
float Now()
{
    return static_cast<float>(GetKynFrameTimer().GetTimeSeconds());
}

// A name as far as its first "__", the suffix naming a level of detail or a variant.
std::string BeforeSuffix(const std::string& name)
{
    // Without a "__", find gives npos and substr returns the whole name; "title__a" gives "title".
    return name.substr(0, name.find("__"));
}

// The texture coordinate of a point of a triangle: its weights are solved in the triangle's own plane, which
// gives the one answer of every triangle with an area; a triangle without one gives none.
bool TextureCoordinateAt(const NiPoint3& point, const NiPoint3 (&corners)[3], const NiPoint2 (&uvs)[3],
                         NiPoint2& uv)
{
    const NiPoint3 first = corners[0] - corners[2];
    const NiPoint3 second = corners[1] - corners[2];
    const NiPoint3 toPoint = point - corners[2];
    const double d00 = first * first;
    const double d01 = first * second;
    const double d11 = second * second;
    const double d20 = toPoint * first;
    const double d21 = toPoint * second;
    const double area = d00 * d11 - d01 * d01;
    // The limit scales with the edge lengths, so it tests the angle between the edges and not the
    // size of the triangle: a tiny but well-shaped triangle passes. The negated comparison also
    // turns away NaN, and an edge of zero length fails because 0 is not greater than 0.
    if (!(area > 1e-12 * d00 * d11) || !std::isfinite(area))
    {
        return false;
    }
    const double w0 = (d11 * d20 - d01 * d21) / area;
    const double w1 = (d00 * d21 - d01 * d20) / area;
    const double w2 = 1.0 - w0 - w1;
    uv.x = static_cast<float>(w0 * uvs[0].x + w1 * uvs[1].x + w2 * uvs[2].x);
    uv.y = static_cast<float>(w0 * uvs[0].y + w1 * uvs[1].y + w2 * uvs[2].y);
    return true;
}

// Properties and effects attached to a node reach the geometry below it only through the first two
// calls; Update then works out the world transforms that the camera code reads.
void UpdateNow(NiAVObject& root)
{
    root.UpdateProperties();
    root.UpdateEffects();
    root.Update(Now());
}
} // namespace

void KVUIScaleformScene::CreateGamebryoScene(KVUIManager* manager, const std::string& fileName)
{
    // The previous scene stays drawn until the next one is taken over or the scene ends, so the screen never
    // goes without a backdrop while the next one loads.
    ReleaseActor();
    // Only the working pointers are cleared. drawnRoot keeps the old scene until StopDrawing or
    // the next submission, and with sceneRoot null PickTextureMovie finds nothing while the load
    // runs.
    sceneRoot = nullptr;
    sceneCamera = nullptr;
    ResMgrRequestResourceMsg request;
    request.fileName = fileName;
    request.sendCompletionMsg = 1;
    request.completionMsgID = kGamebryoSceneLoadedID;
    request.completionInterface = KYN_INTERFACE_UI;
    Table(manager)->SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    // The id is read back from the local message, so it has to be filled in by the time the send
    // returns. OnGamebryoSceneLoaded sets it back to -1.
    pendingRequestId = request.requestID;
    loading3DScene = true;
}

void KVUIScaleformScene::OnGamebryoSceneLoaded(KVUIManager* manager, NiActorManager* actor, NiAVObject* root)
{
    TakeActor(actor);
    // When there is an actor, its own root is used and the root argument is ignored.
    sceneRoot = actor != nullptr ? actor->GetNIFRoot() : root;
    if (sceneRoot != nullptr)
    {
        // World transforms must be current before the scene camera's place is copied to the UI
        // camera below.
        UpdateNow(*sceneRoot);
        GetCfgDataMsg config;
        // Put in as false beforehand, so a query that nobody answers leaves the movies at full
        // resolution.
        config.cfgData.SetBool(u"R_UILOWRES", false);
        Table(manager)->SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
        if (auto* node = NiDynamicCast<NiNode>(sceneRoot.data()))
        {
            ParseGamebryoScene(manager, *node, config.cfgData.GetBool(u"R_UILOWRES"));
        }
        // Parsing sets sceneCamera only if it meets a matching camera; without one the UI camera
        // stays as it was.
        if (sceneCamera != nullptr && manager != nullptr && manager->GetUICamera() != nullptr)
        {
            CameraMsg3023 frontEnd;
            frontEnd.cameraIndex = kFrontEndCamera;
            Table(manager)->SendInterfaceMessage(KYN_INTERFACE_CAMERA, &frontEnd, KYN_MSG_SITE);
            NiCamera* ui = manager->GetUICamera();
            if (frontEnd.camera != nullptr)
            {
                // The lens and screen area come from the front-end camera, the place and rotation
                // from the scene's own.
                ui->SetViewFrustum(frontEnd.camera->GetViewFrustum());
                ui->SetViewPort(frontEnd.camera->GetViewPort());
                ui->SetTranslate(sceneCamera->GetWorldTranslate());
                ui->SetRotate(sceneCamera->GetWorldRotate());
                ui->Update(Now());
            }
        }
        // Parsing may have swapped texturing properties, so the tree is brought up to date again
        // before it is submitted.
        UpdateNow(*sceneRoot);
        auto submit = std::make_unique<RenderSubmitObjectToFFMsg>();
        submit->node = NiDynamicCast<NiNode>(sceneRoot.data());
        // The scene it replaces (a backdrop handed over by the screen before, or this screen's own asked for
        // again) is no longer drawn; the same root handed in again takes its own place.
        if (drawnRoot == sceneRoot)
        {
            submit->removeFirst = true;
        }
        else
        {
            StopDrawing(manager);
        }
        // Set only after StopDrawing, which reads drawnRoot to know what to remove; set earlier,
        // it would withdraw the new scene and leave the old one drawn.
        drawnRoot = sceneRoot;
        Table(manager)->PostInterfaceMessage(KYN_INTERFACE_RENDER, kSubmitPriority, std::move(submit),
                                             KYN_MSG_SITE);
    }
    else
    {
        // An answer without a scene leaves the screen without one: the one before it is not drawn on.
        StopDrawing(manager);
    }
    // Reached with or without a scene, so a failed load ends the wait too.
    loading3DScene = false;
    pendingRequestId = -1;
    flushDeferred = true;
}

// Walks the tree depth first and sorts children by kind and by a marker found anywhere in their
// name. Lights are not collected here; FindLightByName looks them up on demand.
void KVUIScaleformScene::ParseGamebryoScene(KVUIManager* manager, NiNode& node, bool lowResolution)
{
    for (unsigned int i = 0; i < node.GetArrayCount(); ++i)
    {
        NiAVObject* child = node.GetAt(i);
        if (child == nullptr)
        {
            continue;
        }
        const std::string& childName = child->GetName();
        if (auto* camera = NiDynamicCast<NiCamera>(child))
        {
            if (childName.find("cam_") != std::string::npos)
            {
                // A later match overwrites an earlier one, so the last camera met in the walk is
                // the one followed.
                sceneCamera = camera;
            }
            continue;
        }
        if (NiIsKindOf<NiTriShape>(child) || NiIsKindOf<NiTriStrips>(child))
        {
            if (childName.find("obj_") != std::string::npos)
            {
                AttachTextureMovie(manager, *static_cast<NiGeometry*>(child), lowResolution);
            }
            continue;
        }
        if (auto* inner = NiDynamicCast<NiNode>(child))
        {
            if (childName.find("cp_") != std::string::npos)
            {
                // Such a node is recorded and not entered: cameras and movie surfaces below it are
                // not picked up. Of two nodes with the same name the later one stays.
                namedNodes[childName] = inner;
            }
            else
            {
                ParseGamebryoScene(manager, *inner, lowResolution);
            }
        }
    }
}

// Puts a movie's render texture on a geometry and records the pair for picking. The movie's path
// comes from the geometry's name: "obj_title__a" becomes "ui\frontend\title", and "obj_title__b"
// finds the same entry, so both surfaces show one movie instance.
void KVUIScaleformScene::AttachTextureMovie(KVUIManager* manager, NiGeometry& geometry, bool lowResolution)
{
    const std::string& geometryName = geometry.GetName();
    // The first four characters are dropped whatever they are, which fits names that begin with
    // the marker. A name of four characters or fewer leaves just the folder.
    std::string path =
        kTextureMovieFolder + (geometryName.size() > 4 ? geometryName.substr(4) : std::string());
    path = BeforeSuffix(path.substr(0, kMaxTextureMoviePath));
    FxPlayStreamPtr movie;
    const auto known = movies.find(path);
    if (known != movies.end())
    {
        movie = known->second.movie;
    }
    else
    {
        // Only a movie that opened is stored below, so another geometry with the same path tries
        // again after a failure.
        movie = OpenMovie(manager, path);
        if (movie != nullptr)
        {
            int32_t x = 0;
            int32_t y = 0;
            int32_t width = 0;
            int32_t height = 0;
            movie->GetViewport(x, y, width, height);
            if (lowResolution)
            {
                // Whole-number halving: 1024 by 768 gives a 512 by 384 texture.
                width /= 2;
                height /= 2;
            }
            movie->SetRenderTexture(width, height, false, true);
            InstallHandlers(manager, *movie);
            // The handlers are installed before this first advance, so whatever the movie does in
            // it already finds them.
            movie->AdvanceMovie(0.0f);
            MovieSlot slot;
            slot.movie = movie;
            movies[path] = slot;
        }
    }
    // A movie that cannot be loaded leaves the geometry its own texture.
    if (movie == nullptr || movie->GetRenderTexture() == nullptr)
    {
        return;
    }
    NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty(movie->GetRenderTexture());
    if (auto* old = static_cast<NiTexturingProperty*>(geometry.GetProperty(NiProperty::TEXTURING)))
    {
        const NiTexturingProperty::Map* oldBase = old->GetMap(NiTexturingProperty::BASE_INDEX);
        NiTexturingProperty::Map* base = texturing->GetMap(NiTexturingProperty::BASE_INDEX);
        if (oldBase != nullptr && base != nullptr)
        {
            // The new property starts with its own defaults; taking these over keeps the surface's
            // wrapping, filtering, texture coordinate set and transform as the scene file had
            // them. It is done before the detach, which may drop the last reference to the old
            // property.
            base->SetClampMode(oldBase->GetClampMode());
            base->SetFilterMode(oldBase->GetFilterMode());
            base->SetTextureIndex(oldBase->GetTextureIndex());
            base->SetTextureTransform(oldBase->GetTextureTransform());
        }
        geometry.DetachProperty(old);
    }
    geometry.AttachProperty(texturing);
    geometry.UpdateProperties();
    geometry.Update(Now());
    // Reached only once the texture is on, so a geometry that kept its own texture has no entry
    // and picking reports no movie for it.
    textureMovieByGeometry[&geometry] = movie;
}

// Casts a ray from the UI camera through the window point, finds the triangle hit, and scales its
// texture coordinate to the movie's viewport. movieX and movieY are written only when a movie is
// returned.
FxPlayStream* KVUIScaleformScene::PickTextureMovie(KVUIManager* manager, int32_t windowX, int32_t windowY,
                                                   int32_t& movieX, int32_t& movieY)
{
    NiCamera* camera = manager != nullptr ? manager->GetUICamera() : nullptr;
    if (picker == nullptr || sceneRoot == nullptr || camera == nullptr)
    {
        return nullptr;
    }
    int32_t width = 0;
    int32_t height = 0;
    int32_t windowed = 0;
    ScreenSize(width, height, windowed);
    NiPoint3 origin;
    NiPoint3 direction;
    // The sizes are checked before the casts, since a negative one would turn into a huge unsigned
    // number.
    if (width <= 0 || height <= 0 ||
        !camera->WindowPointToRay(windowX, windowY, origin, direction, static_cast<unsigned int>(width),
                                  static_cast<unsigned int>(height)))
    {
        return nullptr;
    }
    picker->SetTarget(sceneRoot);
    const bool hit = picker->PickObjects(origin, direction);
    // The picker holds no reference to the scene between frames.
    picker->SetTarget(nullptr);
    if (!hit || picker->GetResults().empty())
    {
        return nullptr;
    }
    // Only the first record counts: if it is a geometry without a movie, the pick fails even when
    // a movie surface is hit further down the list.
    const NiPick::Record& first = picker->GetResults().front();
    auto* geometry = NiDynamicCast<NiGeometry>(first.GetAVObject());
    FxPlayStream* movie = GetTextureMovie(geometry);
    const NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
    const NiPoint3* positions = geometry != nullptr ? geometry->GetRenderVertices() : nullptr;
    if (movie == nullptr || data == nullptr || positions == nullptr || data->GetTextures() == nullptr)
    {
        return nullptr;
    }
    unsigned short indices[3] = {0, 0, 0};
    first.GetVertexIndices(indices[0], indices[1], indices[2]);
    NiPoint3 corners[3];
    NiPoint2 uvs[3];
    for (int i = 0; i < 3; ++i)
    {
        // The indices come from the pick record, so each is checked against the vertex count
        // before it reads the position and texture arrays.
        if (indices[i] >= data->GetVertexCount())
        {
            return nullptr;
        }
        corners[i] = positions[indices[i]];
        uvs[i] = data->GetTextures()[indices[i]];
    }
    NiPoint2 uv;
    if (!TextureCoordinateAt(first.GetIntersection(), corners, uvs, uv))
    {
        return nullptr;
    }
    int32_t x = 0;
    int32_t y = 0;
    int32_t movieWidth = 0;
    int32_t movieHeight = 0;
    movie->GetViewport(x, y, movieWidth, movieHeight);
    // A viewport 1024 wide and a coordinate of 0.25 give 256. A coordinate beyond 0 to 1, as on a
    // tiled surface, gives a point outside the viewport: 1.25 gives 1280.
    movieX = TruncateToInt32(static_cast<double>(movieWidth) * uv.x);
    movieY = TruncateToInt32(static_cast<double>(movieHeight) * uv.y);
    return movie;
}

// Replaces the texturing without carrying over the old map settings, and makes no entry in
// textureMovieByGeometry, so this call alone does not make the geometry pickable.
void KVUIScaleformScene::AttachPlayStreamTexture(NiGeometry* geometry, FxPlayStream* stream)
{
    if (geometry == nullptr || stream == nullptr)
    {
        return;
    }
    if (NiProperty* old = geometry->GetProperty(NiProperty::TEXTURING))
    {
        geometry->DetachProperty(old);
    }
    geometry->AttachProperty(new NiTexturingProperty(stream->GetRenderTexture()));
    geometry->UpdateProperties();
}

// Returns the first match in depth-first child order, or null; the node passed in is not tested
// itself. The suffix is cut from the scene's names only, so "sun" finds "sun__01", while a search
// name that contains "__" matches nothing.
NiLight* KVUIScaleformScene::FindLightByName(const std::string& lightName, NiNode& node)
{
    for (unsigned int i = 0; i < node.GetArrayCount(); ++i)
    {
        NiAVObject* child = node.GetAt(i);
        if (child == nullptr)
        {
            continue;
        }
        if (NiIsKindOf<NiDirectionalLight>(child) || NiIsKindOf<NiAmbientLight>(child))
        {
            if (BeforeSuffix(child->GetName().substr(0, kMaxLightName)) == lightName)
            {
                return static_cast<NiLight*>(child);
            }
            continue;
        }
        if (auto* inner = NiDynamicCast<NiNode>(child))
        {
            if (NiLight* found = FindLightByName(lightName, *inner))
            {
                return found;
            }
        }
    }
    return nullptr;
}

void KVUIScaleformScene::RemoveLightFromWorld(NiLight* light)
{
    if (light == nullptr)
    {
        return;
    }
    auto remove = std::make_unique<RenderRemoveLightMsg>();
    remove->light = light;
    Table(nullptr)->PostInterfaceMessage(KYN_INTERFACE_RENDER, kLightPriority, std::move(remove),
                                         KYN_MSG_SITE);
}

// The scene has one place for a directional light and one for an ambient light. Adding a second
// light of a kind first withdraws the one in place; the other kind is not touched. An unknown name
// changes nothing.
void KVUIScaleformScene::AddSceneLight(const std::string& lightName)
{
    auto* root = NiDynamicCast<NiNode>(sceneRoot.data());
    if (root == nullptr || lightName.empty())
    {
        return;
    }
    NiLight* light = FindLightByName(lightName, *root);
    if (light == nullptr)
    {
        return;
    }
    const bool directional = NiIsKindOf<NiDirectionalLight>(light);
    NiPointer<NiLight>& slot = directional ? directionalLight : ambientLight;
    // Kept alive while it is taken out and put in again, when it is the same light.
    NiPointer<NiLight> keep = light;
    if (slot != nullptr)
    {
        // The slot is cleared after the call: cleared first, it would pass null and no removal
        // would be posted.
        RemoveLightFromWorld(slot);
        slot = nullptr;
    }
    slot = light;
    auto add = std::make_unique<RenderMsg10000>();
    add->lightKind = directional ? kSunLightSlot : kAmbientLightSlot;
    add->light = light;
    Table(nullptr)->PostInterfaceMessage(KYN_INTERFACE_RENDER, kLightPriority, std::move(add), KYN_MSG_SITE);
}

void KVUIScaleformScene::RemoveSceneLight(const std::string& lightName)
{
    if (lightName.empty())
    {
        return;
    }
    // Looks through the two slots and not the scene tree, so a light that was not added has
    // nothing to remove. Pointers to the slots are used so that the member itself gets cleared.
    for (NiPointer<NiLight>* slot : {&directionalLight, &ambientLight})
    {
        if (*slot != nullptr && (*slot)->GetName() == lightName)
        {
            RemoveLightFromWorld(*slot);
            *slot = nullptr;
            return;
        }
    }
}

// Takes the full name as it stands in the scene, suffix included, and gives null for a name not
// recorded.
NiNode* KVUIScaleformScene::FindNamedNode(const std::string& nodeName) const
{
    const auto found = namedNodes.find(nodeName);
    return found != namedNodes.end() ? found->second.data() : nullptr;
}

// A null geometry is accepted and gives null, which PickTextureMovie relies on when the object hit
// is not a geometry. The map keeps the reference; the caller only borrows the movie.
FxPlayStream* KVUIScaleformScene::GetTextureMovie(const NiGeometry* geometry) const
{
    const auto found = textureMovieByGeometry.find(geometry);
    return found != textureMovieByGeometry.end() ? found->second.data() : nullptr;
}

// May be called again without harm: emptied slots and a null drawnRoot post no further messages.
void KVUIScaleformScene::ReleaseScene(KVUIManager* manager)
{
    for (NiPointer<NiLight>* light : {&directionalLight, &ambientLight})
    {
        if (*light != nullptr)
        {
            RemoveLightFromWorld(*light);
            *light = nullptr;
        }
    }
    StopDrawing(manager);
}

void KVUIScaleformScene::StopDrawing(KVUIManager* manager)
{
    if (drawnRoot == nullptr)
    {
        return;
    }
    auto remove = std::make_unique<RenderRemoveObjectMsg>();
    // The message takes its pointer while drawnRoot still holds the root; clearing drawnRoot
    // afterwards makes a second call do nothing.
    remove->node = NiDynamicCast<NiNode>(drawnRoot.data());
    Table(manager)->PostInterfaceMessage(KYN_INTERFACE_RENDER, kSubmitPriority, std::move(remove),
                                         KYN_MSG_SITE);
    drawnRoot = nullptr;
}

// Reads the light values, lets the animations run, then compares, so only changes made by these
// updates are passed on. A light that stays constant sends nothing, while the camera message goes
// out on each call that has a scene camera.
void KVUIScaleformScene::FollowSceneCameraAndLights(KVUIManager* manager, float time)
{
    // The cast holds because AddSceneLight puts only directional lights in this slot.
    auto* sun = static_cast<NiDirectionalLight*>(directionalLight.data());
    const NiPoint3 direction = sun != nullptr ? sun->GetWorldDirection() : NiPoint3();
    const NiColor diffuse = sun != nullptr ? sun->GetDiffuseColor() : NiColor(0.0f, 0.0f, 0.0f);
    const NiColor ambient =
        ambientLight != nullptr ? ambientLight->GetAmbientColor() : NiColor(0.0f, 0.0f, 0.0f);
    if (actorManager != nullptr)
    {
        // The actor goes before the root, so the poses it sets are in the transforms that the
        // root's update works out.
        actorManager->Update(time);
    }
    if (sceneRoot != nullptr)
    {
        sceneRoot->Update(time);
    }
    KYNInterfaceTable& table = *Table(manager);
    if (sceneCamera != nullptr)
    {
        if (NiCamera* ui = manager != nullptr ? manager->GetUICamera() : nullptr)
        {
            ui->SetTranslate(sceneCamera->GetWorldTranslate());
            ui->SetRotate(sceneCamera->GetWorldRotate());
            ui->Update(time);
        }
        // The active camera takes the scene camera's place and axes: forward, right and up are its first,
        // third and second columns.
        CameraMsg3056 follow;
        follow.cameraIndex = -1;
        follow.position = sceneCamera->GetWorldTranslate();
        follow.forward = sceneCamera->GetWorldRotate().GetCol(0);
        follow.right = sceneCamera->GetWorldRotate().GetCol(2);
        follow.up = sceneCamera->GetWorldRotate().GetCol(1);
        table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &follow, KYN_MSG_SITE);
    }
    if (sun != nullptr && sun->GetWorldDirection() != direction)
    {
        const NiPoint3 now = sun->GetWorldDirection();
        auto towards = std::make_unique<RenderMsg10002>();
        // The message takes the opposite of the light's direction, pointing back towards the sun:
        // light falling along (0,0,-1) is sent as (0,0,1).
        towards->x = -now.x;
        towards->y = -now.y;
        towards->z = -now.z;
        table.PostInterfaceMessage(KYN_INTERFACE_RENDER, kSunDirectionPriority, std::move(towards),
                                   KYN_MSG_SITE);
    }
    // Sends one colour, sun or ambient, as two messages: first the data, then the value. The flags
    // mark which of the two colours is meant, so the other one is not flagged as set.
    auto setColour = [&table](bool sunColour, const NiColor& colour)
    {
        LevelSetLightEnvDataMsg data;
        data.hasLightColor = sunColour;
        data.hasAmbient = !sunColour;
        (sunColour ? data.lightColor : data.ambient) = colour;
        table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &data, KYN_MSG_SITE);
        LevelSetLightValueMsg value;
        value.lightColor = sunColour;
        value.ambient = !sunColour;
        value.progress = 1.0f;
        table.SendInterfaceMessage(KYN_INTERFACE_LEVEL, &value, KYN_MSG_SITE);
    };
    if (sun != nullptr && sun->GetDiffuseColor() != diffuse)
    {
        setColour(true, sun->GetDiffuseColor());
    }
    if (ambientLight != nullptr && ambientLight->GetAmbientColor() != ambient)
    {
        setColour(false, ambientLight->GetAmbientColor());
    }
}
