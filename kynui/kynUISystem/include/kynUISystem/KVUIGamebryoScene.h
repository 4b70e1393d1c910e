#pragma once

#include "kynUISystem/KVUISceneBase.h"

#include "platform/engine/NiNode.h"

// A scene that draws only engine geometry (the ".gsa" names): every operation goes to its screen's
// callbacks, with a root node of its own from the start to the end of the scene.
class KVUIGamebryoScene : public KVUISceneBase
{
public:
    bool SceneStart(KVUIManager* manager, const char* name, int32_t sceneId) override;
    void SceneEnd(KVUIManager* manager, const char* name) override;
    void Render(KVUIManager* manager, NiCamera* camera, NiCullingProcess* culling,
                NiVisibleArray* visible) override;
    void SceneUpdate(KVUIManager* manager, float time, float frameTime) override;
    int32_t InputHandler(KVUIManager* manager, const KVUIInputRecord& record) override;
    int32_t MouseInputHandler(KVUIManager* manager, const KVUIInputRecord& record) override;
    int32_t KeyboardInputHandler(KVUIManager* manager, const KVUIInputRecord& record) override;
    bool iSendMessage(KVUIManager* manager, BaseMessage* message) override;

    NiNode* GetRoot() const { return root; }

private:
    NiNodePtr root;
};
