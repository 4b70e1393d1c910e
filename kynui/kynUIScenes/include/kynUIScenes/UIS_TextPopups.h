#pragma once

#include "kynUIScenes/UISceneHelpers.h"

// The texts the game shows: the flashing text ("FlashingText", scene id 22, UIMsg14074), the floaty text
// ("FloatyText", 19, UIMsg14073, hidden by "ftok"; no input) and the generic popup ("GenericPopup", 9), a
// message box with one button (UIShowMessageBoxMsg, hidden by "gpok" or Return, which then send the box's
// built-in message when it names one; "gpcn" leaves it to the movie). While the box is up it has the keys.
bool UIS_FlashingText_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

bool UIS_FloatyText_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
bool UIS_FloatyText_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

bool UIS_GenericPopup_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);
int32_t UIS_GenericPopup_InputHandler(KVUIManager* manager, KVUISceneBase* scene,
                                      const KVUIInputRecord& record, int32_t cursorX, int32_t cursorY);
void UIS_GenericPopup_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
