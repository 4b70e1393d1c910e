#pragma once

#include "kynUIScenes/UISceneHelpers.h"

#include <cstdint>

// The HUD's team hearts ("HudLife", scene id 8), the rebuild countdown ("HudRebuildCountdown", 13) and the
// rebuild timer ("HudRebuildTimer", 12): callbacks only, talking to the local character and its teammates
// through game messages.

// Asks the local character for its team and, within one, for the member list that fills the display.
bool UIS_HudLife_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
// The movie's party commands ("leav", "teki", "teop", "tele", "quit") and the member list (UIMsg14104).
bool UIS_HudLife_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

// Shows and hides the countdown (UIMsg14095, UIMsg14096) and takes the movie's "rdpo" position answer.
bool UIS_HudRebuildCountdown_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

// Shows the timer (14091), starts it (14092) and adds time (14093) in milliseconds.
bool UIS_HudRebuildTimer_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

// Seconds as the timer movie's milliseconds: computed in 64 bits and held within the 32-bit range.
int32_t UIRebuildTimerMilliseconds(int32_t seconds);
