/*
 * Handles messages for the activity summary and big help scenes, and sets a client UI state for
 * the building editor scene. Summary and help work alike: a message fills the movie, stores which
 * object waits for an answer and shows the movie; OK hides it, answers that object and clears the
 * stored id, so a second OK answers nobody. This state is file-level and is not tied to a scene
 * object. Big help also keeps its entry on the controller's escape list in step with being shown
 * and dismissed.
 */
#include "kynUIScenes/UIS_ActivitySummary.h"

#include "kynUIScenes/UISceneGame.h"

#include "kynUISystem/KVUIManager.h"

#include "gamemessages/MessageBoxRespond.h"
#include "kynui/UICloseTopScene.h"
#include "kynui/UIMsg14072.h"
#include "kynui/UIMsg14089.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UISetLeaderboard.h"
#include "kynutil/KynStringConvert.h"

#include <string>

namespace
{
constexpr int32_t kBigHelpSceneId = 18;
constexpr int32_t kOkButton = 1;
constexpr const char16_t* kSummaryIdentifier = u"Shooting_Gallery_Summary";

// The activity summary's object to answer on OK.
KYNOBJID summaryCallback = 0;

// The big help's object to answer and the identifier it answers with.
struct BigHelpState
{
    // Zero means that nobody waits; OK then only hides the movie.
    KYNOBJID callback = 0;
    std::u16string identifier;
};
BigHelpState& BigHelp()
{
    static BigHelpState value;
    return value;
}

// The button is the same for every answer, so the receiver tells the two scenes apart by the
// identifier.
void Respond(KYNInterfaceTable& table, KYNOBJID target, const std::u16string& identifier)
{
    GameMsgWrapper<MessageBoxRespond> respond(target);
    respond.msg.iButton = kOkButton;
    respond.msg.identifier = identifier;
    SendUISceneGameMessage(table, respond);
}

// The movie is hidden first, so OK closes it whether or not an object waits.
void HandleSummaryOKPressed(KYNInterfaceTable& table, KVUISceneBase* scene)
{
    UISceneInvoke(scene, "_root.Display", {UISceneBool(false)});
    if (summaryCallback == 0)
    {
        return;
    }
    // The local player is looked up first; only the activity hears the answer.
    UISceneLocalCharacter(table);
    Respond(table, summaryCallback, kSummaryIdentifier);
    summaryCallback = 0;
}

void ShowSummary(KVUISceneBase* scene, const UIMsg14089& summary)
{
    UISceneInvoke(scene, "_root.setText",
                  {UISceneNumber(summary.totalScore), UISceneNumber(summary.waveScore1),
                   UISceneNumber(summary.waveScore2), UISceneNumber(summary.waveScore3),
                   UISceneNumber(summary.waveScore4), UISceneNumber(summary.numShots),
                   UISceneNumber(summary.numKills), UISceneNumber(summary.longestStreak)});
    UISceneInvoke(scene, "_root.setRewards",
                  {UISceneNumber(summary.rewardMoney), UISceneText(summary.rewardItem1Name),
                   UISceneText(summary.rewardItem1Image), UISceneNumber(summary.rewardItem1StackSize),
                   UISceneText(summary.rewardItem2Name), UISceneText(summary.rewardItem2Image),
                   UISceneNumber(summary.rewardItem2StackSize)});
    // Stored before the movie is shown, so that OK finds it. A new summary replaces the object of
    // one not yet answered, and a zero id leaves nobody to answer.
    summaryCallback = summary.callbackObj;
    UISceneInvoke(scene, "_root.Display", {UISceneBool(true)});
}

// Gives null for a null manager, so each caller tests the result before using it.
KVUISceneController* Controller(KVUIManager* manager)
{
    return manager != nullptr ? &manager->GetController() : nullptr;
}

void HandleBigHelpOKClicked(KYNInterfaceTable& table, KVUISceneBase* scene)
{
    UISceneInvoke(scene, "_root.Display", {UISceneBool(false)});
    if (BigHelp().callback == 0)
    {
        return;
    }
    Respond(table, BigHelp().callback, BigHelp().identifier);
    // Reset only after the answer, because Respond is given a reference to the identifier held in
    // this state.
    BigHelp() = BigHelpState();
}
} // namespace

bool UIS_ActivitySummary_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    switch (message->msgID)
    {
    case UISceneCommand::kID:
        if (IsUISceneCommand(static_cast<UISceneCommand*>(message)->command, UISceneCommandCode("asco")))
        {
            HandleSummaryOKPressed(UISceneTable(manager), scene);
        }
        break;
    case UIMsg14089::kID:
        ShowSummary(scene, *static_cast<UIMsg14089*>(message));
        break;
    // Updates the scores only; whether the movie is shown and who waits for OK stay as they are.
    case UISetLeaderboard::kID:
    {
        const auto& line = *static_cast<UISetLeaderboard*>(message);
        UISceneInvoke(scene, "_root.setLeaderboard",
                      {UISceneNumber(line.rank), UISceneNumber(line.topScore), UISceneNumber(line.score)});
        break;
    }
    default:
        break;
    }
    return true;
}

// Clears what an earlier showing may have left, so an OK before the first help message answers
// nobody.
bool UIS_BigHelp_SceneStart(KVUIManager* manager, KVUISceneBase*)
{
    BigHelp() = BigHelpState();
    if (KVUISceneController* controller = Controller(manager))
    {
        controller->PushEscape(kBigHelpSceneId);
    }
    return true;
}

void UIS_BigHelp_SceneEnd(KVUIManager* manager, KVUISceneBase*)
{
    if (KVUISceneController* controller = Controller(manager))
    {
        controller->PopEscape(kBigHelpSceneId);
    }
}

bool UIS_BigHelp_iSendMessage(KVUIManager* manager, KVUISceneBase* scene, BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    KYNInterfaceTable& table = UISceneTable(manager);
    switch (message->msgID)
    {
    case UIMsg14072::kID:
    {
        const auto& help = *static_cast<UIMsg14072*>(message);
        // Cleared first, so a help screen without a client does not inherit the object of the one
        // before it.
        BigHelp() = BigHelpState();
        if (help.callbackClient != 0)
        {
            BigHelp().callback = help.callbackClient;
            BigHelp().identifier = help.helpScreen;
        }
        const std::string screen = WStringToUTF8(help.helpScreen);
        UISceneInvokeString(scene, "_root.setBigHelp", screen.c_str());
        UISceneInvoke(scene, "_root.Display", {UISceneBool(true)});
        if (KVUISceneController* controller = Controller(manager))
        {
            // OK takes the escape entry off while this code leaves the scene open, so a later help
            // message has to put it back.
            controller->PushEscape(kBigHelpSceneId);
        }
        break;
    }
    case UISceneCommand::kID:
        if (IsUISceneCommand(static_cast<UISceneCommand*>(message)->command, UISceneCommandCode("hlok")))
        {
            HandleBigHelpOKClicked(table, scene);
            if (KVUISceneController* controller = Controller(manager))
            {
                controller->PopEscape(kBigHelpSceneId);
            }
        }
        break;
    // The waiting object gets the same answer as for OK, button 1, so it cannot tell the two
    // apart.
    case UICloseTopScene::kID:
        // The controller took the scene off its list before it asked.
        HandleBigHelpOKClicked(table, scene);
        break;
    default:
        break;
    }
    return true;
}

// The state pushed here is removed by the scene's end, so the two must stay paired on the same
// constant.
bool UIS_BuildingEditor_SceneStart(KVUIManager*, KVUISceneBase*)
{
    PushUIClientState(kUIBuildingState);
    return true;
}

void UIS_BuildingEditor_SceneEnd(KVUIManager*, KVUISceneBase*)
{
    RemoveUIClientState(kUIBuildingState);
}

// Forgets both waiting objects without answering them and without hiding either movie.
void ResetUIActivitySummaryState()
{
    summaryCallback = 0;
    BigHelp() = BigHelpState();
}
