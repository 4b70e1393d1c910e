#pragma once

#include "kynUIScenes/CharacterCreationScene.h"
#include "kynUIScenes/UISceneHelpers.h"

#include <functional>

// The character creation screen ("CharacterCreation", scene id 2): the seven callbacks over the one
// CharacterCreationScene, which the start makes and the end deletes.
void UIS_CharacterCreation_SceneUpdate(KVUIManager* manager, KVUISceneBase* scene, float time,
                                       float frameTime);
bool UIS_CharacterCreation_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
bool UIS_CharacterCreation_SceneStartFromPreloaded(KVUISceneBase* scene, KVUIManager* manager,
                                                   const char* name, int32_t sceneId);
void UIS_CharacterCreation_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
void UIS_CharacterCreation_Render(KVUIManager* manager, KVUISceneBase* scene, NiCamera* camera,
                                  NiCullingProcess* culling, NiVisibleArray* visible);
int32_t UIS_CharacterCreation_InputHandler(KVUIManager* manager, KVUISceneBase* scene,
                                           const KVUIInputRecord& record, int32_t cursorX, int32_t cursorY);
// False without a screen, for a refused name and for a command no row names.
bool UIS_CharacterCreation_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

UISceneCallbacks CharacterCreationCallbacks();

// The services the next start of a creation screen (this one or face create) gives it: by default the
// manager's table, the scene as the stage, the frame timer, the program's generator and part wheels. Tests
// put their own in; an empty function restores the default.
using CharacterCreationServicesFactory =
    std::function<CharacterCreationServices(KVUIManager* manager, KVUISceneBase* scene)>;
void SetCharacterCreationServicesFactory(CharacterCreationServicesFactory factory);
CharacterCreationServices MakeCharacterCreationServices(KVUIManager* manager, KVUISceneBase* scene);
