#pragma once

#include "kynUIScenes/UISceneHelpers.h"

// The texts the game shows: the flashing text ("FlashingText", scene id 22, UIMsg14074), the floaty text
// ("FloatyText", 19, UIMsg14073, hidden by "ftok"; no input) and the generic popup ("GenericPopup", 9), a
// message box with one button (UIShowMessageBoxMsg, hidden by "gpok", which then sends the box's built-in
// message when it names one; "gpcn" leaves it to the movie). The box never takes an input event.
bool UIS_FlashingText_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

bool UIS_FloatyText_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
bool UIS_FloatyText_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

bool UIS_GenericPopup_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);
