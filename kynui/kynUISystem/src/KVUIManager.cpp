/*
 * Keeps the loaded UI scenes in one list, highest priority first, and passes time, drawing,
 * messages and input on to them through the scene controller. A load is checked against the
 * coexistence rules, may unload or take over loaded scenes, and puts the new scene into the list
 * once its start has succeeded. SceneUpdate works off the queued loads and unloads before it
 * updates the scenes. The front-end movie player is made on a UICreatePlaybackManagers message,
 * and movie requests fail until then. The list's order matters to bringing a scene forward and to
 * reloading after a layout change.
 */
#include "kynUISystem/KVUIManager.h"

#include "kynUISystem/KVUIGamebryoScene.h"
#include "kynUISystem/KVUIHooks.h"
#include "kynUISystem/UILayoutSettings.h"
#include "kynUISystem/UIProfileScope.h"
#include "kynUISystem/UISceneTables.h"

#include "client/GetCfgDataMsg.h"
#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/CameraMsg3031.h"
#include "kyncamera/KYNCamera.h"
#include "kyninput/InputMsg6006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrMsg11021.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UILoadScene.h"
#include "kynui/UIMsg14004.h"
#include "kynui/UIMsg14097.h"
#include "kynui/UIPreRender.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UIRender.h"
#include "kynui/UISwitchCursor.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "platform/engine/NiMetricsLayer.h"
#include "platform/engine/NiRenderer.h"
#include "platform/movie/MovieHeap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace
{
constexpr int32_t kFrontEndCameraSlot = 5;
constexpr uint8_t kToggleHideInterface = 52;
constexpr size_t kMaxSceneNames = 30;
constexpr size_t kMaxSceneNameFileLength = 30;

bool EndsWithGsa(const char* name)
{
    const size_t length = std::strlen(name);
    // The length test keeps the pointer from going before the start of a short name. The
    // comparison minds case, so "menu.GSA" does not count as a .gsa scene.
    return length >= 4 && std::strcmp(name + length - 4, ".gsa") == 0;
}

// 1 keeps the setting, 2 turns it on, any other value turns it off.
void ApplyTriState(int32_t value, void (KVUISceneController::*set)(int32_t, bool),
                   KVUISceneController& controller, int32_t sceneId)
{
    if (value != 1)
    {
        (controller.*set)(sceneId, value == 2);
    }
}

std::string WithoutExtension(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "ui.v2/hud" has its dot at 2 and its slash
    // at 5 and stays whole, while "ui/hud.swf" becomes "ui/hud".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    {
        return path;
    }
    return path.substr(0, dot);
}
} // namespace

// The culling process is given the array's raw pointer, so the array must be constructed first;
// members are constructed in the order of their declaration, not in the order written here.
KVUIManager::KVUIManager(KYNInterfaceTable& table, const SystemClock& clock)
    : m_table(table), m_clock(clock), visibleArray(std::make_unique<NiVisibleArray>(1024)),
      cullingProcess(std::make_unique<NiCullingProcess>(visibleArray.get()))
{
    CameraMsg3023 camera;
    camera.cameraIndex = kFrontEndCameraSlot;
    if (m_table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &camera, KYN_MSG_SITE) && camera.camera != nullptr)
    {
        uiCamera = camera.camera;
        CameraMsg3031 frustum;
        frustum.cameraIndex = kFrontEndCameraSlot;
        m_table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &frustum, KYN_MSG_SITE);
        uiCamera->SetViewFrustum(NiFrustum(frustum.left, frustum.right, frustum.top, frustum.bottom,
                                           frustum.near, frustum.far, false));
        uiCamera->SetTranslate(-150.0f, 0.0f, 0.0f);
        // Gamebryo works out world transforms in Update, so the new position takes effect with
        // this call.
        uiCamera->Update(0.0f);
    }
    ReadSceneNames();
}

KVUIManager::~KVUIManager()
{
    // A null name unloads the front scene. UnloadScene takes it off the list before ending it, so
    // the loop gets one scene further on each turn.
    while (!loadedScenes.empty())
    {
        UnloadScene(nullptr);
    }
    // Cleared after the scenes have ended, so requests queued by their end callbacks go too.
    UISceneLoadQueue.clear();
    UISceneUnloadQueue.clear();
    sceneNames.clear();
    // The culling process goes before the array it points to.
    cullingProcess.reset();
    visibleArray.reset();
    // The player outlives the scenes, whose end may still have to give back streams.
    if (frontEndPlayer != nullptr)
    {
        frontEndPlayer->Shutdown();
        frontEndPlayer.reset();
    }
    if (GetKVUIHooks().releaseMannikPreview)
    {
        GetKVUIHooks().releaseMannikPreview();
    }
}

void KVUIManager::ReadSceneNames()
{
    // Each read fills at most thirty characters and takes the line break after them; what a longer line
    // holds beyond them is the next read, so no part of the file is skipped.
    std::ifstream file(kSceneNamesFile);
    // A file that did not open reads as ended at once and leaves the list empty. A line break at
    // the very end adds no entry, but a blank line in between adds an empty one.
    while (sceneNames.size() < kMaxSceneNames && file.peek() != std::char_traits<char>::eof())
    {
        std::string line;
        while (line.size() < kMaxSceneNameFileLength)
        {
            const int c = file.get();
            if (c == std::char_traits<char>::eof() || c == '\n')
            {
                break;
            }
            line.push_back(static_cast<char>(c));
        }
        // A line of exactly thirty characters leaves its line break unread; without this step the
        // next read would stop on it and add an empty name.
        if (line.size() == kMaxSceneNameFileLength && file.peek() == '\n')
        {
            file.get();
        }
        sceneNames.push_back(StringToWString(line));
    }
}

std::unique_ptr<KVUISceneBase> KVUIManager::CreateScene(const char* name)
{
    // Names ending in .gsa skip the hook. For the others, a hook that returns null falls through
    // to the callback scene below.
    if (!EndsWithGsa(name) && GetKVUIHooks().createScaleformScene)
    {
        if (std::unique_ptr<KVUISceneBase> scene = GetKVUIHooks().createScaleformScene())
        {
            return scene;
        }
    }
    // Until the Flash scene class is in, a movie scene loads as a scene of its screen's callbacks alone.
    return std::make_unique<KVUIGamebryoScene>();
}

void KVUIManager::QueueSceneLoad(const char* name)
{
    UISceneLoadQueue.emplace_back(name != nullptr ? name : "");
}

void KVUIManager::QueueSceneUnload(const char* name)
{
    // A null name becomes an empty one, which UnloadScene looks up like other names; it does not
    // unload the front scene as a null passed there directly would.
    UISceneUnloadQueue.emplace_back(name != nullptr ? name : "");
}

void KVUIManager::ProcessSceneQueues()
{
    // Loads and unloads asked for during this pass wait for the next one.
    std::list<std::string> unloads;
    unloads.swap(UISceneUnloadQueue);
    std::list<std::string> loads;
    loads.swap(UISceneLoadQueue);
    // Unloads go first, so the coexistence rules of the loads below no longer see these scenes,
    // and a scene queued for both ends up freshly loaded.
    for (const std::string& name : unloads)
    {
        UnloadScene(name.c_str());
    }
    for (const std::string& name : loads)
    {
        LoadScene(name.c_str());
    }
}

int32_t KVUIManager::LoadScene(const char* name)
{
    // Null is tested before the length is taken. A name of exactly the maximum length passes.
    if (name == nullptr || std::strlen(name) > kMaxSceneNameLength)
    {
        GetKynLogger().LogF(3,
                            u"KVUIManager::LoadScene: the scene name \"%s\" is longer than %u characters; "
                            u"the scene is not loaded",
                            StringToWString(name != nullptr ? name : "").c_str(),
                            static_cast<unsigned>(kMaxSceneNameLength));
        return kLoadRefused;
    }
    // The copy keeps the name valid even if the caller's pointer belongs to a scene that is
    // unloaded below.
    const std::string sceneName = name;
    const int32_t newId = GetSceneIdFromName(sceneName.c_str());
    // The refusals are checked in a pass of their own, so a refused load leaves the loaded scenes
    // untouched.
    for (const std::unique_ptr<KVUISceneBase>& loaded : loadedScenes)
    {
        if (GetUICoexistenceRule(loaded->GetSceneId(), newId) == kUISceneRuleRefuse)
        {
            return kLoadRefused;
        }
    }
    std::vector<std::string> toUnload;
    KVUISceneBase* preloaded = nullptr;
    // Names are gathered here and unloaded afterwards, because UnloadScene changes the list this
    // loop walks. If several scenes would hand over, the last one found does.
    for (const std::unique_ptr<KVUISceneBase>& loaded : loadedScenes)
    {
        const int32_t rule = GetUICoexistenceRule(loaded->GetSceneId(), newId);
        if (rule == kUISceneRuleUnload)
        {
            toUnload.push_back(loaded->GetName());
        }
        else if (rule == kUISceneRuleHandOver)
        {
            preloaded = loaded.get();
        }
    }
    for (const std::string& unload : toUnload)
    {
        UnloadScene(unload.c_str());
    }
    if (preloaded != nullptr)
    {
        StartSceneFromPreloaded(preloaded, sceneName.c_str());
    }
    else
    {
        StartScene(sceneName.c_str());
    }
    return kLoaded;
}

void KVUIManager::StartScene(const char* name)
{
    const int32_t sceneId = GetSceneIdFromName(name);
    std::unique_ptr<KVUISceneBase> scene = CreateScene(name);
    // The scene enters the list after its start, so FindScene does not find it while it starts.
    // When the start fails, it is deleted on return without a SceneEnd.
    if (scene->SceneStart(this, name, sceneId))
    {
        InsertSceneSorted(std::move(scene));
    }
}

void KVUIManager::StartSceneFromPreloaded(KVUISceneBase* preloaded, const char* name)
{
    const int32_t sceneId = GetSceneIdFromName(name);
    std::unique_ptr<KVUISceneBase> scene = CreateScene(name);
    // Both scenes exist during the handover, so the new one can take what it needs from the old
    // one. If this start fails, the old scene stays loaded.
    if (scene->SceneStartFromPreloaded(preloaded, this, name, sceneId))
    {
        // The name is copied first: the unload deletes the scene that owns it.
        const std::string preloadedName = preloaded->GetName();
        UnloadScene(preloadedName.c_str());
        InsertSceneSorted(std::move(scene));
    }
}

void KVUIManager::InsertSceneSorted(std::unique_ptr<KVUISceneBase> scene)
{
    const uint16_t priority = GetUIScenePriority(scene->GetSceneId());
    auto at = loadedScenes.begin();
    // The strict comparison puts a new scene before those of its own priority: with 999, 100, 100
    // loaded, a further 100 goes in at index 1, behind the pop-up and ahead of the older scenes.
    while (at != loadedScenes.end() && GetUIScenePriority((*at)->GetSceneId()) > priority)
    {
        ++at;
    }
    KVUISceneBase* added = loadedScenes.insert(at, std::move(scene))->get();
    controller.AddScene(this, added);
    FxPlayStream::NoteShownChange();
}

KVUISceneBase* KVUIManager::FindScene(const char* name) const
{
    for (const std::unique_ptr<KVUISceneBase>& scene : loadedScenes)
    {
        // Matches without regard to ASCII case; of several scenes with the name the front one is
        // found, and a null name finds none.
        if (name != nullptr && EqualsIgnoringCaseAscii(scene->GetName(), name))
        {
            return scene.get();
        }
    }
    return nullptr;
}

void KVUIManager::UnloadScene(const char* name)
{
    auto found = loadedScenes.begin();
    if (name != nullptr)
    {
        while (found != loadedScenes.end() && !EqualsIgnoringCaseAscii((*found)->GetName(), name))
        {
            ++found;
        }
    }
    // Reached for an unknown name, and for a null name when nothing is loaded.
    if (found == loadedScenes.end())
    {
        return;
    }
    // Ownership moves to this local, so the scene and its name live through SceneEnd. By then the
    // scene is out of the controller and the list, and an end callback that loads or unloads
    // scenes no longer meets it there.
    std::unique_ptr<KVUISceneBase> scene = std::move(*found);
    controller.RemoveScene(scene.get());
    loadedScenes.erase(found);
    FxPlayStream::NoteShownChange();
    scene->SceneEnd(this, scene->GetName().c_str());
}

void KVUIManager::SceneUpdate(float time, float frameTime)
{
    UIProfileScope scope("KVUIManager::SceneUpdate");
    // Runs before the test for hidden, so scenes are still loaded and unloaded while the interface
    // is hidden, and one loaded here gets its first update in the same call.
    ProcessSceneQueues();
    if (loadedScenes.empty() || hidden)
    {
        return;
    }
    if (frontEndPlayer != nullptr)
    {
        UIProfileScope advance("Advance movies");
        // Going through 32 unsigned bits keeps the time from turning negative: a reading of -1
        // becomes 4294967295.
        const int64_t now = static_cast<int64_t>(static_cast<uint32_t>(m_clock.ReadMilliseconds()));
        // An advance may remove a stream from the player's list.
        const std::vector<FxPlayStreamPtr> streams = frontEndPlayer->GetStreams();
        for (const FxPlayStreamPtr& stream : streams)
        {
            if (stream->advanceEnabled)
            {
                UIProfileScope named(stream->GetName().c_str());
                stream->Advance(now);
            }
        }
    }
    controller.SceneUpdate(this, time, frameTime, loadedScenes);
    if (frontEndPlayer != nullptr && frontEndPlayer->GetDeviceState() != nullptr &&
        frontEndPlayer->IsInitialised())
    {
        UIProfileScope textures("Texture streams");
        frontEndPlayer->RenderTextureStreams();
    }
}

void KVUIManager::RenderScene()
{
    UIProfileScope scope("KVUIManager::RenderScene");
    NiRenderer* renderer = NiRenderer::GetRenderer();
    if (loadedScenes.empty() || renderer == nullptr)
    {
        return;
    }
    if (!renderer->IsRenderTargetGroupActive())
    {
        GetKynLogger().Log(u"Error: Can not render UI when no active render target exists", 3);
        return;
    }
    // The depth buffer alone is cleared, so the picture already in the target stays and the UI
    // draws over it.
    renderer->ClearBuffer(nullptr, NiRenderer::CLEAR_ZBUFFER);
    FxDeviceStateBlock* state = frontEndPlayer != nullptr ? frontEndPlayer->GetDeviceState() : nullptr;
    if (state != nullptr)
    {
        // Drawing the scenes changes device state, so it is captured here and put back by Apply
        // below; nothing between the two may return early.
        state->Capture(*renderer);
    }
    controller.RenderScene(this, uiCamera, cullingProcess.get(), visibleArray.get(), loadedScenes);
    if (state != nullptr)
    {
        state->Apply(*renderer);
    }
    if (frontEndPlayer != nullptr)
    {
        // Read after the scenes are drawn, so the figures cover this pass.
        renderStats = frontEndPlayer->GetRenderStats();
        NiMetricsLayer::ReportMetric("Scaleform.DrawnTris", static_cast<float>(renderStats.triangles));
        NiMetricsLayer::ReportMetric("Scaleform.DrawnLines", static_cast<float>(renderStats.lines));
        NiMetricsLayer::ReportMetric("Scaleform.DrawCalls", static_cast<float>(renderStats.drawCalls));
    }
}

void KVUIManager::CreateFrontEndPlayer()
{
    NiRenderer* renderer = NiRenderer::GetRenderer();
    // A repeated request keeps the existing player and its streams. Without a renderer nothing is
    // made, and a later request can try again.
    if (renderer == nullptr || frontEndPlayer != nullptr)
    {
        return;
    }
    frontEndPlayer = std::make_unique<FxPlaybackManager>(m_table, m_clock);
    frontEndPlayer->Init(renderer, nullptr);
}

void KVUIManager::LoadMovie(UILoadScene& request)
{
    std::string path = request.movieName;
    if (request.chooseExtension)
    {
        // "UI/hud.swf" is first looked for as "UI/hud.gfx" and becomes "UI/hud.swf" when that is
        // not found; the extension the request came with does not count.
        path = WithoutExtension(path);
        ResMgrMsg11021 exists;
        exists.fileName = path + ".gfx";
        m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &exists, KYN_MSG_SITE);
        path += exists.found ? ".gfx" : ".swf";
    }
    GetCfgDataMsg config;
    // The question goes out with 0 already filled in, the value that turns antialiasing on.
    config.cfgData.SetUInt32(u"UI_AA", 0u);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    const uint32_t antialiasSetting = config.cfgData.GetUInt32(u"UI_AA");
    // Setting 0 antialiases regardless of the request, 1 does so if either of the request's flags
    // is set, and a higher value turns it off.
    const bool antialias =
        antialiasSetting == 0 || (antialiasSetting == 1 && (request.antialias1 || request.antialias2));
    // The sender gets back the path finally chosen, even when the file is not found; the null
    // result tells it that no stream was made.
    request.movieName = path;
    request.result = nullptr;
    ResMgrMsg11021 exists;
    exists.fileName = path;
    m_table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &exists, KYN_MSG_SITE);
    if (!exists.found)
    {
        return;
    }
    FxPlayStreamPtr stream = frontEndPlayer->CreatePlayStream(path.c_str(), antialias, request.keep);
    // The answer carries one reference of its own, which the sender takes over, so a stream the player does
    // not keep outlives this call.
    request.result = HandOutStream(stream);
}

void KVUIManager::ChangeSceneSettings(const BaseMessage& message)
{
    // The cast relies on iSendMessage having checked the message id.
    const auto& change = static_cast<const UIMsg14004&>(message);
    ApplyTriState(change.updates, &KVUISceneController::SetUpdates, controller, change.sceneID);
    ApplyTriState(change.renders, &KVUISceneController::SetRenders, controller, change.sceneID);
    ApplyTriState(change.rendersTextureStreams, &KVUISceneController::SetShowsTextureStreams, controller,
                  change.sceneID);
    ApplyTriState(change.receivesInput, &KVUISceneController::SetReceivesInput, controller, change.sceneID);
}

bool KVUIManager::iSendMessage(BaseMessage* message)
{
    switch (message->msgID)
    {
    // These two requests are answered before the test for loaded scenes, because the player and
    // its movies can be asked for while no scene is loaded yet.
    case UICreatePlaybackManagers::kID:
        CreateFrontEndPlayer();
        return true;
    case UILoadScene::kID:
        if (frontEndPlayer == nullptr)
        {
            return false;
        }
        LoadMovie(*static_cast<UILoadScene*>(message));
        return true;
    default:
        break;
    }
    if (loadedScenes.empty())
    {
        return false;
    }
    // Handled here and not passed on to the scenes, unlike the messages below.
    if (message->msgID == UIMsg14004::kID)
    {
        ChangeSceneSettings(*message);
        return true;
    }
    if (message->msgID == UISwitchCursor::kID && GetKVUIHooks().switchCursor)
    {
        GetKVUIHooks().switchCursor(static_cast<UISwitchCursor*>(message)->cursor);
    }
    controller.DispatchingMsgs(this, message, loadedScenes);
    switch (message->msgID)
    {
    case UIMsg14097::kID:
        // Scenes are reloaded only if the layout files could be read. They are posted from back to
        // front because InsertSceneSorted puts a newcomer before its equals: for A, B of one
        // priority, B loads first and then A lands ahead of it, which restores A, B.
        if (UILayoutSettings::Instance().Load(true))
        {
            for (auto it = loadedScenes.rbegin(); it != loadedScenes.rend(); ++it)
            {
                auto reload = std::make_unique<UIQueueSceneLoadMsg>();
                reload->sceneName = (*it)->GetName();
                m_table.PostInterfaceMessage(KYN_INTERFACE_UI, 1.0f, std::move(reload), KYN_MSG_SITE);
            }
        }
        break;
    case UIRender::kID:
        // The scenes have received the message through the controller by now; the drawing follows.
        RenderScene();
        break;
    case UIPreRender::kID:
        // Answers false although the scenes have been given the message.
        return false;
    default:
        break;
    }
    return true;
}

bool KVUIManager::InputHandler(const KVUIInputRecord& record, bool fromMouse)
{
    // Tested before focus and loaded scenes, so the interface can be shown again whatever their
    // state.
    if (record.kind == 8 && record.code == kToggleHideInterface)
    {
        hidden = !hidden;
        FxPlayStream::NoteShownChange();
        return true;
    }
    InputMsg6006 focus;
    m_table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &focus, KYN_MSG_SITE);
    // Held keys (2) and held virtual actions (10) stop here, while held buttons (6) go on to the
    // scenes.
    if (!focus.hasFocus || record.kind == 2 || record.kind == 10 || loadedScenes.empty())
    {
        return false;
    }
    KVUISceneBase* answering = nullptr;
    switch (controller.HandleInput(this, record, loadedScenes, answering, fromMouse))
    {
    case 1:
        return true;
    case 2:
        // Moves the answering scene ahead of its equals but not past a higher priority: with 999,
        // a and b at 100, an answer from b gives 999, b, a. The scene is moved out before the
        // erase so that it survives, and the loop must end there because the erase invalidates the
        // iterator.
        for (auto it = loadedScenes.begin(); it != loadedScenes.end(); ++it)
        {
            if (it->get() == answering)
            {
                std::unique_ptr<KVUISceneBase> front = std::move(*it);
                loadedScenes.erase(it);
                InsertSceneSorted(std::move(front));
                break;
            }
        }
        return true;
    case 3:
        if (answering != nullptr)
        {
            // Queued instead of unloaded at once, so the scene is not deleted while its input is
            // still being handled; the next SceneUpdate removes it.
            QueueSceneUnload(answering->GetName().c_str());
        }
        return true;
    default:
        return false;
    }
}

int32_t KVUIManager::GetFlashMemoryUse() const
{
    // What the movies hold now, not the most they ever held: the sampler's line falls when a screen goes.
    return static_cast<int32_t>(std::min<size_t>(MovieHeap::Global().GetUsed(), INT32_MAX));
}
