/*
 * Runs a scene through its screen's callback record alone: SceneStart sets the record from the
 * scene's name and id, and the later calls go straight to it with the scene as an argument. An
 * absent callback does nothing, or answers 0 or false. The root node is made before the start
 * callback runs, so the screen can use it from there until the end callback returns.
 */
#include "kynUISystem/KVUIGamebryoScene.h"

#include "kynUISystem/KVUIManager.h"

#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"

bool KVUIGamebryoScene::SceneStart(KVUIManager* manager, const char* sceneName, int32_t id)
{
    SetSceneCallbacks(sceneName, id);
    root = new NiNode();
    if (callbacks.SceneStart != nullptr)
    {
        callbacks.SceneStart(manager, this);
    }
    return true;
}

void KVUIGamebryoScene::SceneEnd(KVUIManager* manager, const char*)
{
    if (callbacks.SceneEnd != nullptr)
    {
        callbacks.SceneEnd(manager, this);
    }
    // Dropped last, so the end callback still finds the root in place.
    root = nullptr;
}

void KVUIGamebryoScene::Render(KVUIManager* manager, NiCamera* camera, NiCullingProcess* culling,
                               NiVisibleArray* visible)
{
    if (callbacks.Render != nullptr)
    {
        callbacks.Render(manager, this, camera, culling, visible);
    }
}

void KVUIGamebryoScene::SceneUpdate(KVUIManager* manager, float time, float frameTime)
{
    if (callbacks.SceneUpdate != nullptr)
    {
        callbacks.SceneUpdate(manager, this, time, frameTime);
    }
}

int32_t KVUIGamebryoScene::InputHandler(KVUIManager* manager, const KVUIInputRecord& record)
{
    if (callbacks.InputHandler == nullptr)
    {
        return 0;
    }
    // The callback takes a cursor position, which the input record does not carry, so the input
    // interface is asked for it; without a manager the message's default position is passed.
    InputMsg6010 cursor;
    if (manager != nullptr)
    {
        manager->GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &cursor, KYN_MSG_SITE);
    }
    return callbacks.InputHandler(manager, this, record, cursor.x, cursor.y);
}

int32_t KVUIGamebryoScene::MouseInputHandler(KVUIManager* manager, const KVUIInputRecord& record)
{
    return InputHandler(manager, record);
}

int32_t KVUIGamebryoScene::KeyboardInputHandler(KVUIManager* manager, const KVUIInputRecord& record)
{
    return InputHandler(manager, record);
}

bool KVUIGamebryoScene::iSendMessage(KVUIManager* manager, BaseMessage* message)
{
    return callbacks.iSendMessage != nullptr && callbacks.iSendMessage(manager, this, message);
}
