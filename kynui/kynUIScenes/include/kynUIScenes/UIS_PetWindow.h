#pragma once

#include "kynUIScenes/UISceneHelpers.h"

// The pet window ("PetWindow", scene id 27): opens with the active pet, summons the first pet, sends the pet
// home, makes it follow, stay, teleport or do an emote, and uses it through the action button.
void UIS_PetWindow_SceneUpdate(KVUIManager* manager, KVUISceneBase* scene, float time, float frameTime);
bool UIS_PetWindow_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
bool UIS_PetWindow_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

// The emote a "ptem" parameter names ("howl" 196, "bow" 197, "comehere" 198, "scratchear" 199), else 0.
int32_t UIPetEmoteTypeID(const char* parameter);
