#pragma once

#include "kynUIScenes/UISceneHelpers.h"

#include "gamemessages/GameIds.h"
#include "gamemessages/GameMsgWrapper.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/GFxValue.h"

#include <cstdint>
#include <initializer_list>
#include <string>

class KVUIScaleformScene;

// The pieces the in-game and editor screens share: their scene's movie, the values and calls they hand it,
// the local player and the controlled object, and the game messages they send to one object.

// The Flash scene of a callback's scene, or null when it is none (a callback called without its scene).
KVUIScaleformScene* UISceneFlash(KVUISceneBase* scene);

// Calls a function of the scene's movie with the values in order; false without a movie or function.
bool UISceneInvoke(KVUISceneBase* scene, const char* function, std::initializer_list<GFxValue> args);
// Calls a function of the scene's movie with one narrow text (empty by default).
bool UISceneInvokeString(KVUISceneBase* scene, const char* function, const char* text = "");

GFxValue UISceneNumber(double value);
GFxValue UISceneBool(bool value);
GFxValue UISceneText(const std::u16string& text);

// The local player's character (KYNMsg5004) and the object the player controls (KYNMsg5006); 0 when the
// game-object interface names none.
KYNOBJID UISceneLocalCharacter(KYNInterfaceTable& table);
KYNOBJID UISceneControlledObject(KYNInterfaceTable& table);

// Sends the wrapped game message to its object through the game-object interface; the answer fields are
// read from the wrapper's message afterwards. False when the object is missing or does not handle it (the
// answers then keep their defaults).
bool SendUISceneGameMessage(KYNInterfaceTable& table, GameMsgWrapperBase& wrapper);

// Switches the scene id's input off in the scene manager (the fourth setting of UIMsg14004). The manager
// lists a scene only after its start, so the change is posted to the UI interface, which carries it out at
// its next run, once the scene is listed.
void SwitchUISceneInputOff(KVUIManager* manager, int32_t sceneId);

// The text of a movie's argument as the UI reads every narrow text from a movie: UTF-8.
std::u16string UISceneArgumentText(const char* text);

// The decimal integer at the start of a movie's argument, 0 when there is none; a value beyond the 32-bit
// range is held at its end.
int32_t UISceneArgumentInt(const char* text);
