/*
 * Fills the guild window's movie from the guild record cached for the local character. The start
 * requests fresh data and loads the form at once from what is there; a refresh message loads it
 * again, and another message shows the guild creation form. Questions to the game are wrappers
 * that carry their answer back, read right after sending.
 */
#include "kynUIScenes/UIS_Guild.h"

#include "kynUIScenes/UISceneGame.h"

#include "gamemessages/GetCachedGuildData.h"
#include "gamemessages/GetCharIsInGuild.h"
#include "gamemessages/RequestGuildData.h"
#include "kynui/UIOpenGuildCreate.h"
#include "kynui/UIRefreshGuild.h"

bool UIS_Guild_SceneStart(KVUIManager* manager, KVUISceneBase* scene)
{
    KYNInterfaceTable& table = UISceneTable(manager);
    const KYNOBJID local = UISceneLocalCharacter(table);
    if (local != 0)
    {
        // The answer arrives later as a roster change, which reloads the form.
        GameMsgWrapper<RequestGuildData> request(local);
        SendUISceneGameMessage(table, request);
    }
    // Also called without a local character, when it does no more than clear the list.
    NS_UIScene_Guild::LoadDataIntoForm(manager, scene);
    return true;
}

bool UIS_Guild_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    switch (message->msgID)
    {
    case UIRefreshGuild::kID:
        NS_UIScene_Guild::LoadDataIntoForm(manager, scene);
        break;
    case UIOpenGuildCreate::kID:
        UISceneInvoke(scene, "_root.showGuildCreate", {UISceneBool(true)});
        break;
    default:
        break;
    }
    return true;
}

void NS_UIScene_Guild::LoadDataIntoForm(KVUIManager* manager, KVUISceneBase* scene)
{
    KYNInterfaceTable& table = UISceneTable(manager);
    const KYNOBJID local = UISceneLocalCharacter(table);
    // Cleared before the checks, so a character without a guild is left with an empty list, and a
    // second load does not add its rows below those of the first.
    UISceneInvokeString(scene, "_root.clearGuildList");
    if (local == 0)
    {
        return;
    }
    GameMsgWrapper<GetCharIsInGuild> inGuild(local);
    SendUISceneGameMessage(table, inGuild);
    if (!inGuild.msg.bInGuild)
    {
        return;
    }
    // The query carries a copy of the record, so the list below cannot change under the calls.
    GameMsgWrapper<GetCachedGuildData> cached(local);
    SendUISceneGameMessage(table, cached);
    const GuildData& guild = cached.msg.mGuildData;
    UISceneInvoke(scene, "_root.setGuildInfo",
                  {UISceneText(guild.guildName), UISceneText(guild.foundDate), UISceneText(guild.joinDate)});
    for (const GuildMember& member : guild.memberList)
    {
        UISceneInvoke(scene, "_root.addGuildmate",
                      {UISceneText(member.name), UISceneBool(member.online), UISceneText(member.zoneName)});
    }
}
