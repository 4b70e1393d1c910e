/*
 * Runs the shader editor panel: it owns the shader catalogue while the scene is open and forwards
 * load and save commands to the level interface. Start builds the catalogue and then shows a first
 * shader through the panel's own message handler; end destroys the catalogue. Other code reads it
 * through GetUIShaderCatalogue.
 */
#include "kynUIScenes/UIS_QM_ShaderEditor.h"

#include "kynUIScenes/UISceneGame.h"

#include "kynlevel/QMMsg7049.h"
#include "kynlevel/QMRunLoadZoneDialogMsg.h"
#include "kynlevel/RunZoneSaveDialogQMMsg.h"
#include "kynresmgr2/ShaderCatalogue.h"
#include "kynui/UIMsg14088.h"
#include "kynui/UISceneCommand.h"

#include <memory>

namespace
{
constexpr float kEditorRequestPriority = 1.0f;
constexpr const char* kFirstShader = "shaders/darklings.fx";

// The one owner of the catalogue. It is empty until the scene starts and again after it ends.
std::unique_ptr<ShaderCatalogue>& Catalogue()
{
    static std::unique_ptr<ShaderCatalogue> value;
    return value;
}

// Takes ownership of the message, since a posted message has to outlive the call that made it.
void PostToEditor(KYNInterfaceTable& table, std::unique_ptr<BaseMessage> message)
{
    table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kEditorRequestPriority, std::move(message), KYN_MSG_SITE);
}

void HandleCommand(KYNInterfaceTable& table, const UISceneCommand& command)
{
    if (HandleUISceneQuitCommand(command.command))
    {
        return;
    }
    if (IsUISceneCommand(command.command, UISceneCommandCode("Load")))
    {
        PostToEditor(table, std::make_unique<QMRunLoadZoneDialogMsg>());
    }
    else if (IsUISceneCommand(command.command, UISceneCommandCode("Save")))
    {
        // Saved from the panel with a name, the zone goes through the save dialog even when it has a file.
        if (command.arguments[0] != '\0')
        {
            PostToEditor(table, std::make_unique<RunZoneSaveDialogQMMsg>());
        }
        else
        {
            PostToEditor(table, std::make_unique<QMMsg7049>());
        }
    }
    // "Appl": what applying a shader's values should change is not settled, so it changes nothing.
}
} // namespace

bool UIS_QM_ShaderEditor_SceneStart(KVUIManager* manager, KVUISceneBase* scene)
{
    // Frees an earlier catalogue before the new one is built; assignment alone would keep both
    // alive during construction.
    Catalogue().reset();
    Catalogue() = std::make_unique<ShaderCatalogue>();
    UIMsg14088 first;
    first.shaderFile = kFirstShader;
    // Handled directly within this call, so a message on the stack is enough.
    UIS_QM_ShaderEditor_iSendMessage(manager, scene, &first);
    return true;
}

void UIS_QM_ShaderEditor_SceneEnd(KVUIManager*, KVUISceneBase*)
{
    Catalogue().reset();
}

bool UIS_QM_ShaderEditor_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    if (message->msgID == UISceneCommand::kID)
    {
        HandleCommand(UISceneTable(manager), *static_cast<UISceneCommand*>(message));
    }
    else if (message->msgID == UIMsg14088::kID)
    {
        // The description does not depend on the shader named.
        UISceneInvokeString(scene, "_root.SetShader", kUIShaderDescription);
    }
    return true;
}

// Gives a borrowed pointer, null while the scene is closed. The next start or end of the scene
// destroys the object behind it, so callers should fetch it anew rather than keep it.
const ShaderCatalogue* GetUIShaderCatalogue()
{
    return Catalogue().get();
}
