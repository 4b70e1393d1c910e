#pragma once

#include "kynUIScenes/UISceneHelpers.h"

class ShaderCatalogue;

// The world editor's shader editor panel ("QMShaderEditor", scene id 10): keeps a shader catalogue while it
// is up, shows a shader's description and hands the panel's load and save to the world editor.
bool UIS_QM_ShaderEditor_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
void UIS_QM_ShaderEditor_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
bool UIS_QM_ShaderEditor_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

// The description every shader is shown with: two variables of type 0, their value counts and values.
constexpr const char* kUIShaderDescription = "2:ShaderVar1:0:3:1.0:2.0:3.0:AnotherVar:0:2:2.3:5.8";
// The open panel's catalogue, or null.
const ShaderCatalogue* GetUIShaderCatalogue();
