#pragma once

#include "kynUIScenes/CharacterSelectionScene.h"
#include "kynUIScenes/UISceneHelpers.h"

#include <functional>

// The character selection screen ("CharacterSelection", scene id 1): the seven callbacks over the one
// CharacterSelectionScene, which the start makes and the end deletes.
void UIS_CharacterSelection_SceneUpdate(KVUIManager* manager, KVUISceneBase* scene, float time,
                                        float frameTime);
bool UIS_CharacterSelection_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
bool UIS_CharacterSelection_SceneStartFromPreloaded(KVUISceneBase* scene, KVUIManager* manager,
                                                    const char* name, int32_t sceneId);
void UIS_CharacterSelection_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
void UIS_CharacterSelection_Render(KVUIManager* manager, KVUISceneBase* scene, NiCamera* camera,
                                   NiCullingProcess* culling, NiVisibleArray* visible);
int32_t UIS_CharacterSelection_InputHandler(KVUIManager* manager, KVUISceneBase* scene,
                                            const KVUIInputRecord& record, int32_t cursorX, int32_t cursorY);
// False only while no selection screen exists.
bool UIS_CharacterSelection_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

UISceneCallbacks CharacterSelectionCallbacks();

// The services the next start gives its screen: by default the manager's table, the scene as the stage, the
// frame timer, the program's generators and the desktop's opener. Tests put their own in; an empty function
// restores the default.
using CharacterSelectionServicesFactory =
    std::function<CharacterSelectionServices(KVUIManager* manager, KVUISceneBase* scene)>;
void SetCharacterSelectionServicesFactory(CharacterSelectionServicesFactory factory);
CharacterSelectionServices DefaultCharacterSelectionServices(KVUIManager* manager, KVUISceneBase* scene);
