#pragma once

#include <cstdint>

class BaseMessage;
class KVUIManager;
class KVUISceneBase;
class NiCamera;
class NiCullingProcess;
class NiVisibleArray;

// One input event as the UI's sinks hand it on. Kinds: 0 key pressed, 1 key released, 2 key held, 4 button
// pressed, 5 button released, 6 button held, 7 button double-clicked, 8 virtual action pressed, 9 virtual
// action released, 10 virtual action held, 12 a further key-like kind. The code is the scan code (1 is
// Escape) or the action id.
struct KVUIInputRecord
{
    int32_t kind = 0;
    uint8_t code = 0;
    uint8_t fromMouse = 0;
};

// The seven callbacks of one screen; an absent one is not called and counts as answering 0 or false.
struct UISceneCallbacks
{
    void (*SceneUpdate)(KVUIManager* manager, KVUISceneBase* scene, float time, float frameTime) = nullptr;
    bool (*SceneStart)(KVUIManager* manager, KVUISceneBase* scene) = nullptr;
    bool (*SceneStartFromPreloaded)(KVUISceneBase* scene, KVUIManager* manager, const char* name,
                                    int32_t sceneId) = nullptr;
    void (*SceneEnd)(KVUIManager* manager, KVUISceneBase* scene) = nullptr;
    void (*Render)(KVUIManager* manager, KVUISceneBase* scene, NiCamera* camera, NiCullingProcess* culling,
                   NiVisibleArray* visible) = nullptr;
    int32_t (*InputHandler)(KVUIManager* manager, KVUISceneBase* scene, const KVUIInputRecord& record,
                            int32_t cursorX, int32_t cursorY) = nullptr;
    bool (*iSendMessage)(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message) = nullptr;

    bool IsEmpty() const
    {
        return SceneUpdate == nullptr && SceneStart == nullptr && SceneStartFromPreloaded == nullptr &&
               SceneEnd == nullptr && Render == nullptr && InputHandler == nullptr && iSendMessage == nullptr;
    }
};
