#pragma once

#include "kynUISystem/KVUISceneBase.h"
#include "kynUISystem/UISceneSettings.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>

class BaseMessage;
class KVUIManager;

// The loaded scenes in display order (highest priority first), owned by the scene manager.
using KVUISceneList = std::list<std::unique_ptr<KVUISceneBase>>;

// The scene manager's per-scene settings and the order in which the loaded scenes get messages, input,
// updates and drawing, with the keyboard-focus stack, the close (Escape) stack and the mouse-capture rule.
class KVUISceneController
{
public:
    // Who a button press went to: nobody, a scene, or the game.
    static constexpr int32_t kCaptureNone = 0;
    static constexpr int32_t kCaptureScene = 1;
    static constexpr int32_t kCaptureGame = 2;

    void AddScene(KVUIManager* manager, KVUISceneBase* scene);
    void RemoveScene(KVUISceneBase* scene);

    void DispatchingMsgs(KVUIManager* manager, BaseMessage* message, const KVUISceneList& loadedScenes);
    // 0 not handled, else the answering scene's answer (1 handled, 2 to the front, 3 close me).
    int32_t HandleInput(KVUIManager* manager, const KVUIInputRecord& record,
                        const KVUISceneList& loadedScenes, KVUISceneBase*& answering, bool fromMouse);
    void RenderScene(KVUIManager* manager, NiCamera* camera, NiCullingProcess* culling,
                     NiVisibleArray* visible, const KVUISceneList& loadedScenes);
    void SceneUpdate(KVUIManager* manager, float time, float frameTime, const KVUISceneList& loadedScenes);

    // An id without settings is ignored; the first three also switch the scene's streams.
    void SetUpdates(int32_t sceneId, bool value);
    void SetRenders(int32_t sceneId, bool value);
    void SetShowsTextureStreams(int32_t sceneId, bool value);
    void SetReceivesInput(int32_t sceneId, bool value);

    void PushFocus(int32_t sceneId, int32_t value);
    void PopFocus(int32_t sceneId);
    void PushEscape(int32_t sceneId);
    void PopEscape(int32_t sceneId);
    // Closes the scene on top of the close stack with a bare UICloseTopScene; false when the stack is empty.
    bool HandleEscape(KVUIManager* manager);
    // The Escape just pressed was taken by a window in front of the scenes (the HUD's chat field): its
    // release is consumed and closes no scene.
    void TakeEscapeRelease() { escapeReleaseTaken = true; }

    const UISceneSettings* FindSettings(int32_t sceneId) const;
    size_t GetSettingsCount() const { return settings.size(); }

    // Process-wide, like the cursor it follows.
    static int32_t GetMouseCapture() { return mouseCapture; }
    static void SetMouseCapture(int32_t state) { mouseCapture = state; }

private:
    struct FocusEntry
    {
        int32_t sceneId;
        int32_t value;
    };

    void RebuildPlayStreams(KVUIManager* manager, UISceneSettings& record);
    void Consume(KVUIManager* manager);
    UISceneSettings* Find(int32_t sceneId);

    std::map<int32_t, UISceneSettings> settings;
    std::list<FocusEntry> focusStack;
    std::list<int32_t> escapeStack;
    bool escapeReleaseTaken = false;

    static int32_t mouseCapture;
};
