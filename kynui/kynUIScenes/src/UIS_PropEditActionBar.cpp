/*
 * Turns the property editor bar's commands into editor mode changes, and drives the score display,
 * which needs no answer from the game. A bar command first has its click consumed by the input
 * interface, then sends the chosen mode to the local character. The score scene switches its own
 * input off at start and afterwards just passes show and update messages to its movie.
 */
#include "kynUIScenes/UIS_PropEditActionBar.h"

#include "kynUIScenes/UISceneGame.h"


#include "gamemessages/PropertyEditorSetMode.h"
#include "kyninput/InputMsg6020.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UIShowScore.h"
#include "kynui/UIUpdateScore.h"

namespace
{
// Must equal the id under which RegisterUIScenes registers the score callbacks, or the input of
// another scene is switched off.
constexpr int32_t kScoreSceneId = 17;
}

int32_t UIPropertyEditorMode(const char* command)
{
    static constexpr struct
    {
        uint32_t code;
        int32_t mode;
    } kModes[] = {{UISceneCommandCode("PEex"), 0},
                  {UISceneCommandCode("PEmo"), 1},
                  {UISceneCommandCode("PEro"), 2},
                  {UISceneCommandCode("PEpu"), 3},
                  {UISceneCommandCode("PEmu"), 4}};
    for (const auto& entry : kModes)
    {
        if (IsUISceneCommand(command, entry.code))
        {
            return entry.mode;
        }
    }
    // A command outside the table gives 0, the same mode as "PEex"; "PEro", for instance, gives 2.
    return 0;
}

bool UIS_PropEditActionBar_iSendMessage(KVUIManager* manager, KVUISceneBase*, BaseMessage* message)
{
    if (message == nullptr || message->msgID != UISceneCommand::kID)
    {
        return true;
    }
    KYNInterfaceTable& table = UISceneTable(manager);
    // The click that made the command goes no further into the game.
    InputMsg6020 consume;
    // Sent rather than posted, so the input interface has the message before the mode change goes
    // out.
    table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &consume, KYN_MSG_SITE);
    GameMsgWrapper<PropertyEditorSetMode> mode(UISceneLocalCharacter(table));
    mode.msg.mode = UIPropertyEditorMode(static_cast<UISceneCommand*>(message)->command);
    SendUISceneGameMessage(table, mode);
    return true;
}

bool UIS_Score_SceneStart(KVUIManager* manager, KVUISceneBase*)
{
    SwitchUISceneInputOff(manager, kScoreSceneId);
    return true;
}

bool UIS_Score_iSendMessage(KVUIManager*, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    if (message->msgID == UIShowScore::kID)
    {
        UISceneInvoke(scene, "ScoreDisplay", {UISceneBool(static_cast<UIShowScore*>(message)->show)});
    }
    else if (message->msgID == UIUpdateScore::kID)
    {
        UISceneInvoke(scene, "UpdateScore", {UISceneNumber(static_cast<UIUpdateScore*>(message)->score)});
    }
    return true;
}
