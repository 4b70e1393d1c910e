#pragma once

#include "kynUISystem/KVUIInputSink.h"
#include "kynUISystem/KVUISceneController.h"

#include "kynUIGfx/FxPlaybackManager.h"
#include "kynutil/GFxValue.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiCullingProcess.h"
#include "platform/engine/NiVisibleArray.h"
#include "platform/system/SystemClock.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class BaseMessage;
class KYNInterfaceTable;
class UILoadScene;

// The UI's scene manager: loads and unloads the named front-end, editor and pop-up scenes under the
// coexistence rules, keeps them in display order and, through its controller, updates, draws and feeds input
// to them. It owns the front-end movie player and draws with the front-end camera.
class KVUIManager : public KVUIInputSink
{
public:
    // What LoadScene answers.
    static constexpr int32_t kLoadRefused = 0;
    static constexpr int32_t kLoaded = 2;
    // A longer name is refused by LoadScene.
    static constexpr size_t kMaxSceneNameLength = 63;
    static constexpr const char* kSceneNamesFile = "./res/uiSceneNames.txt";

    explicit KVUIManager(KYNInterfaceTable& table, const SystemClock& clock = SystemClock::Default());
    ~KVUIManager() override;

    static std::unique_ptr<KVUISceneBase> CreateScene(const char* name);
    void QueueSceneLoad(const char* name);
    void QueueSceneUnload(const char* name);
    int32_t LoadScene(const char* name);
    void StartScene(const char* name);
    void StartSceneFromPreloaded(KVUISceneBase* preloaded, const char* name);
    // Without a name: the first loaded scene. A name that is not loaded changes nothing.
    void UnloadScene(const char* name);
    void InsertSceneSorted(std::unique_ptr<KVUISceneBase> scene);
    KVUISceneBase* FindScene(const char* name) const;

    void SceneUpdate(float time, float frameTime);
    void RenderScene();
    bool iSendMessage(BaseMessage* message);
    bool InputHandler(const KVUIInputRecord& record, bool fromMouse) override;
    int32_t GetFlashMemoryUse() const;

    KYNInterfaceTable& GetTable() const { return m_table; }
    // The services the program offers the in-game movies (registered with the HUD's scene), for a Flash
    // scene's "callService" of a name of none of its own: false when none answers.
    using ServiceRoute = std::function<bool(const std::string&, const GFxValue&, GFxValue&)>;
    void SetServiceRoute(ServiceRoute route) { serviceRoute = std::move(route); }
    bool CallProgramService(const std::string& name, const GFxValue& arguments, GFxValue& reply) const
    {
        return serviceRoute && serviceRoute(name, arguments, reply);
    }
    KVUISceneController& GetController() { return controller; }
    const KVUISceneList& GetLoadedScenes() const { return loadedScenes; }
    const std::vector<std::u16string>& GetSceneNames() const { return sceneNames; }
    const std::list<std::string>& GetLoadQueue() const { return UISceneLoadQueue; }
    const std::list<std::string>& GetUnloadQueue() const { return UISceneUnloadQueue; }
    FxPlaybackManager* GetFrontEndPlayer() const { return frontEndPlayer.get(); }
    NiCamera* GetUICamera() const { return uiCamera; }
    bool IsHidden() const { return hidden; }

private:
    void ReadSceneNames();
    void ProcessSceneQueues();
    void LoadMovie(UILoadScene& request);
    void ChangeSceneSettings(const BaseMessage& message);
    void CreateFrontEndPlayer();

    KYNInterfaceTable& m_table;
    ServiceRoute serviceRoute;
    const SystemClock& m_clock;
    NiPointer<NiCamera> uiCamera;
    std::unique_ptr<NiVisibleArray> visibleArray;
    std::unique_ptr<NiCullingProcess> cullingProcess;
    FxPlaybackManager::RenderStats renderStats;
    KVUISceneController controller;
    KVUISceneList loadedScenes;
    std::vector<std::u16string> sceneNames;
    bool hidden = false;
    std::list<std::string> UISceneLoadQueue;
    std::list<std::string> UISceneUnloadQueue;
    std::unique_ptr<FxPlaybackManager> frontEndPlayer;
};
