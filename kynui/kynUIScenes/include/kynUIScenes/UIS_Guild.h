#pragma once

#include "kynUIScenes/UISceneHelpers.h"

// The guild window ("Guild", scene id 30): shows the roster the local player's guild component keeps,
// reloaded on every roster change (UIRefreshGuild), and opens the guild creation box (UIOpenGuildCreate).

// Asks the guild component for fresh data from the server and fills the form from what it holds now.
bool UIS_Guild_SceneStart(KVUIManager* manager, KVUISceneBase* scene);
bool UIS_Guild_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message);

namespace NS_UIScene_Guild
{
// Clears the movie's list and, within a guild, shows its name and dates and the members in display order.
void LoadDataIntoForm(KVUIManager* manager, KVUISceneBase* scene);
} // namespace NS_UIScene_Guild
