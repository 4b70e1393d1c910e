#pragma once

#include "kynUISystem/UISceneCallbacks.h"

#include <cstdint>

// The scene manager's fixed tables by scene id: names, display priorities, the coexistence rules and the
// screens' callback records. Ids 0 to 30 have rows; a name outside the table gets 31, which every lookup
// answers itself (it coexists with everything, has priority 100 and no callbacks) rather than reading past
// the rows.
constexpr int32_t kUISceneTableSize = 31;
constexpr int32_t kUISceneUnknownId = 31;

// Coexistence rules: what loading a scene does to one that is already loaded.
constexpr int32_t kUISceneRuleRefuse = 0;
constexpr int32_t kUISceneRuleUnload = 1;
constexpr int32_t kUISceneRuleCoexist = 2;
constexpr int32_t kUISceneRuleHandOver = 4;

// Compared without regard to case; 31 for a name the table does not hold.
int32_t GetSceneIdFromName(const char* name);
// 999 for the generic pop-up (9), 100 for every other id.
uint16_t GetUIScenePriority(int32_t sceneId);
// Row: the loaded scene's id, column: the new scene's id.
int32_t GetUICoexistenceRule(int32_t loadedId, int32_t newId);
// Null for an id without a record.
const UISceneCallbacks* GetUISceneCallbackRecord(int32_t sceneId);
// A screen puts its record into the table at start-up; ids outside 0 to 30 are ignored.
void RegisterUISceneCallbacks(int32_t sceneId, const UISceneCallbacks& callbacks);
