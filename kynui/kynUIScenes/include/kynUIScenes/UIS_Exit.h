#pragma once

#include "kynUIScenes/UISceneHelpers.h"

// The front end's exit button overlay ("exit", scene id 15), queued over the login screen in full screen: its
// movie quits through the scenes' own commands; the program side keeps the front-end state while it is up and
// lets input through only while the game window has the focus (UISceneInputConsumedWithoutFocus). Its other
// callbacks are the trivial ones.
bool UIS_Exit_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
void UIS_Exit_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
