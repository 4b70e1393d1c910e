#pragma once

#include "kynUISystem/UISceneCallbacks.h"

#include <cstdint>
#include <string>
#include <vector>

// The common form of a front-end or editor scene: its name, its scene id and the seven callbacks of its
// screen, with the operations the scene manager and its controller call.
class KVUISceneBase
{
public:
    KVUISceneBase() = default;
    virtual ~KVUISceneBase() = default;
    KVUISceneBase(const KVUISceneBase&) = delete;
    KVUISceneBase& operator=(const KVUISceneBase&) = delete;

    virtual bool SceneStart(KVUIManager* manager, const char* name, int32_t sceneId);
    virtual bool SceneStartFromPreloaded(KVUISceneBase* preloaded, KVUIManager* manager, const char* name,
                                         int32_t sceneId);
    virtual void SceneEnd(KVUIManager* manager, const char* name);
    virtual void Render(KVUIManager* manager, NiCamera* camera, NiCullingProcess* culling,
                        NiVisibleArray* visible);
    virtual void SceneUpdate(KVUIManager* manager, float time, float frameTime);
    virtual int32_t InputHandler(KVUIManager* manager, const KVUIInputRecord& record);
    virtual int32_t MouseInputHandler(KVUIManager* manager, const KVUIInputRecord& record);
    virtual int32_t KeyboardInputHandler(KVUIManager* manager, const KVUIInputRecord& record);
    virtual bool iSendMessage(KVUIManager* manager, BaseMessage* message);
    // Appends the names of the scene's movie play streams; how many it appended.
    virtual int32_t GetPlayStreamNames(std::vector<std::string>& names);

    // Stores the name and the id and takes the id's callback record; an id without one leaves every
    // callback absent.
    void SetSceneCallbacks(const char* name, int32_t sceneId);

    const std::string& GetName() const { return name; }
    int32_t GetSceneId() const { return sceneId; }

protected:
    std::string name;
    int32_t sceneId = -1;
    UISceneCallbacks callbacks;
    UISceneCallbacks callbackMerge;
};
