#pragma once

#include "kynUISystem/UISceneCallbacks.h"

// The object palette scene's callbacks (scene id 6): its start makes the palette's store, its end deletes it.
void UIS_QM_ObjectPalette_SceneUpdate(KVUIManager* manager, KVUISceneBase* scene, float time,
                                      float frameTime);
bool UIS_QM_ObjectPalette_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
bool UIS_QM_ObjectPalette_SceneStartFromPreloaded(KVUISceneBase* scene, KVUIManager* manager,
                                                  const char* name, int32_t sceneId);
void UIS_QM_ObjectPalette_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
void UIS_QM_ObjectPalette_Render(KVUIManager* manager, KVUISceneBase* scene, NiCamera* camera,
                                 NiCullingProcess* culling, NiVisibleArray* visible);
