#pragma once

#include "kynUIScenes/FaceCreateScene.h"
#include "kynUIScenes/UISceneHelpers.h"

// The face create screen ("FaceCreate", scene id 16) over the one FaceCreateScene, and the faction choice
// screen ("FactionChoice", scene id 3), which only keeps the front-end state while it is loaded.
void UIS_FaceCreate_SceneUpdate(KVUIManager* manager, KVUISceneBase* scene, float time, float frameTime);
bool UIS_FaceCreate_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
void UIS_FaceCreate_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
int32_t UIS_FaceCreate_InputHandler(KVUIManager* manager, KVUISceneBase* scene, const KVUIInputRecord& record,
                                    int32_t cursorX, int32_t cursorY);
// False only when no screen can be made, for "Pick" and for a command no row names.
bool UIS_FaceCreate_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);
UISceneCallbacks FaceCreateCallbacks();

bool UIS_FactionChoice_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
void UIS_FactionChoice_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
UISceneCallbacks FactionChoiceCallbacks();
