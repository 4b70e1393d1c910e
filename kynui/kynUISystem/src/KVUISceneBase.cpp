/*
 * Supplies the defaults a scene falls back on: drawing, updating and ending do nothing, and the
 * handlers answer 0 or false, which KVUISceneController::HandleInput reads as "not taken" for
 * input. A plain start succeeds, while a start from a preloaded scene reports false.
 * SetSceneCallbacks is the one method with state, filling the scene's name, id and callback table
 * from the record kept for that id.
 */
#include "kynUISystem/KVUISceneBase.h"

#include "kynUISystem/UISceneTables.h"

bool KVUISceneBase::SceneStart(KVUIManager*, const char*, int32_t)
{
    return true;
}

bool KVUISceneBase::SceneStartFromPreloaded(KVUISceneBase*, KVUIManager*, const char*, int32_t)
{
    return false;
}

void KVUISceneBase::SceneEnd(KVUIManager*, const char*) {}

void KVUISceneBase::Render(KVUIManager*, NiCamera*, NiCullingProcess*, NiVisibleArray*) {}

void KVUISceneBase::SceneUpdate(KVUIManager*, float, float) {}

int32_t KVUISceneBase::InputHandler(KVUIManager*, const KVUIInputRecord&)
{
    return 0;
}

int32_t KVUISceneBase::MouseInputHandler(KVUIManager*, const KVUIInputRecord&)
{
    return 0;
}

int32_t KVUISceneBase::KeyboardInputHandler(KVUIManager*, const KVUIInputRecord&)
{
    return 0;
}

bool KVUISceneBase::iSendMessage(KVUIManager*, BaseMessage*)
{
    return false;
}

int32_t KVUISceneBase::GetPlayStreamNames(std::vector<std::string>&)
{
    return 0;
}

void KVUISceneBase::SetSceneCallbacks(const char* sceneName, int32_t id)
{
    // Null becomes empty text, because a std::string must not be assigned from a null pointer.
    name = sceneName != nullptr ? sceneName : "";
    sceneId = id;
    if (const UISceneCallbacks* record = GetUISceneCallbackRecord(id))
    {
        // Entry by entry, so a record's absent entries leave the working copy's as they were.
        if (record->SceneUpdate != nullptr)
            callbackMerge.SceneUpdate = record->SceneUpdate;
        if (record->SceneStart != nullptr)
            callbackMerge.SceneStart = record->SceneStart;
        if (record->SceneStartFromPreloaded != nullptr)
            callbackMerge.SceneStartFromPreloaded = record->SceneStartFromPreloaded;
        if (record->SceneEnd != nullptr)
            callbackMerge.SceneEnd = record->SceneEnd;
        if (record->Render != nullptr)
            callbackMerge.Render = record->Render;
        if (record->InputHandler != nullptr)
            callbackMerge.InputHandler = record->InputHandler;
        if (record->iSendMessage != nullptr)
            callbackMerge.iSendMessage = record->iSendMessage;
    }
    // This copy also runs when the id has no record, and then hands over callbackMerge as it
    // stood. After a record with Render and a later one without it, the first Render is still in
    // callbacks.
    callbacks = callbackMerge;
}
