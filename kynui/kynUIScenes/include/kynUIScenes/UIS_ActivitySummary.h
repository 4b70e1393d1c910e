#pragma once

#include "kynUIScenes/UISceneHelpers.h"

// The activity summary ("ActivitySummaryScreen", scene id 21): shows an activity's results (UIMsg14089) and
// leaderboard line (UISetLeaderboard) and answers the activity once on OK ("asco").
bool UIS_ActivitySummary_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

// The big help screen ("BigHelp", scene id 18): shows the help the game names (UIMsg14072), listed among the
// windows Escape closes, and answers the object that asked for it on OK ("hlok") or a close request.
bool UIS_BigHelp_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
void UIS_BigHelp_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);
bool UIS_BigHelp_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

// The building editor ("BuildingEditor", scene id 5): the client carries the building state (2) while it is
// open.
constexpr int32_t kUIBuildingState = 2;
bool UIS_BuildingEditor_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
void UIS_BuildingEditor_SceneEnd(KVUIManager* manager, KVUISceneBase* scene);

// Forgets the summary's and the big help's remembered callback objects (tests; a new process starts so).
void ResetUIActivitySummaryState();
