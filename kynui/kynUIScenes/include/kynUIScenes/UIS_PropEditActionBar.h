#pragma once

#include "kynUIScenes/UISceneHelpers.h"

#include <cstdint>

// The property editor's action bar ("PropertyEditHudActionBar", scene id 28): every command consumes the
// input event that made it and sets the local player's property-editor mode by its code.
bool UIS_PropEditActionBar_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);
// "PEex" 0, "PEmo" 1, "PEro" 2, "PEpu" 3, "PEmu" 4; any other command 0.
int32_t UIPropertyEditorMode(const char* command);

// The score counter ("Score", scene id 17): never takes input; shows (UIShowScore) and updates
// (UIUpdateScore) the score. The teams scene (14) has only trivial callbacks.
bool UIS_Score_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
bool UIS_Score_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);
