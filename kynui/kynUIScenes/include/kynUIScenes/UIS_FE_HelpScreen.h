#pragma once

#include "kynUIScenes/UISceneHelpers.h"

// The front end's help overlay ("FEHelpScreen", scene id 20): "quit" ends the program and a command beginning
// "cchc" closes character creation's spin help (UI message 14084); every message is answered true. Input
// passes while the window has the focus (UISceneInputConsumedWithoutFocus); the other callbacks are trivial.
bool UIS_FE_HelpScreen_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

// The help screen's backdrop ("FEHelpScreen_Backdrop", scene id 23), queued by every start of character
// creation: it holds one entry of the front-end state from its start to its end, so that repeated creations
// leave the state stack as they found it. Input as the help screen's; the other callbacks are trivial.
bool UIS_FE_HelpScreen_Backdrop_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
void UIS_FE_HelpScreen_Backdrop_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
