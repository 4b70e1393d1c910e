// The activity summary (21), big help (18), building editor (5), pet window (27), property-edit action bar
// (28), score (17), teams (14), flashing text (22), floaty text (19) and generic popup (9) over the shipped
// movies.
#include "PanelSceneFixture.h"

#include "kynUIScenes/UIS_ActivitySummary.h"
#include "kynUIScenes/UIS_PetWindow.h"

#include "gamemessages/CommandPet.h"
#include "gamemessages/GetActivePetObjID.h"
#include "gamemessages/GetPetAtIndex.h"
#include "gamemessages/GetPetID.h"
#include "gamemessages/MessageBoxRespond.h"
#include "gamemessages/PropertyEditorSetMode.h"
#include "gamemessages/RequestUse.h"
#include "gamemessages/SpawnPet.h"
#include "kyncamera/CameraSetActiveMsg.h"
#include "kyninput/InputMsg6020.h"
#include "kyninput/InputMsg6026.h"
#include "kyninput/ShowCursorMsg.h"
#include "kynnetclient/NetworkLogoutMsg.h"
#include "kynui/UIMsg14004.h"
#include "kynui/UIMsg14072.h"
#include "kynui/UIMsg14073.h"
#include "kynui/UIMsg14074.h"
#include "kynui/UIMsg14089.h"
#include "kynui/UIMsg14118.h"
#include "kynui/UIMsg14120.h"
#include "kynui/UISetLeaderboard.h"
#include "kynui/UIShowMessageBoxMsg.h"
#include "kynui/UIShowScore.h"
#include "kynui/UITogglePetCommandWindow.h"
#include "kynui/UIUpdateScore.h"
#include "platform/movie/GFxEvent.h"

#include <algorithm>

namespace
{
using Lines = std::vector<std::string>;

// The ids are all different because the game trace ends each entry with the receiver's id, as in
// "MessageBoxRespond@4004". A reply sent to the wrong asker therefore shows up in the comparison.
constexpr KYNOBJID kActivity = 4004;
constexpr KYNOBJID kHelpAsker = 4005;
constexpr KYNOBJID kSecondAsker = 4006;
constexpr KYNOBJID kPet = 5005;

// The game's side records every answer a panel sends, "<identifier> <button>" each.
class InGamePanelsTest : public PanelSceneTest
{
protected:
    // The summary state is reset here and again in the destructor, so a test neither starts with
    // results left by an earlier one nor leaves its own behind.
    InGamePanelsTest()
    {
        ResetUIActivitySummaryState();
        // The handler returns true for whatever it receives, not just for the recorded message. A
        // test or derived fixture that assigns answerGame again replaces this recorder, and
        // answers then stays empty.
        answerGame = [this](KYNOBJID, GameMessageBase& message)
        {
            // The id has to be checked before the cast, since static_cast does no check of its own
            // on the message's real type.
            if (message.messageID == MessageBoxRespond::kID)
            {
                const auto& respond = static_cast<MessageBoxRespond&>(message);
                answers.push_back(std::string(respond.identifier.begin(), respond.identifier.end()) + " " +
                                  std::to_string(respond.iButton));
            }
            return true;
        };
    }
    ~InGamePanelsTest() override { ResetUIActivitySummaryState(); }

    // Hands the UI interface's posted messages to the scene manager, as the UI interface's next run does.
    void RunUIPosts()
    {
        // Swapping empties ui.posts before anything is delivered. A post made while the loop runs
        // lands in the fresh queue and waits for the next call, so it can't disturb the iteration.
        // The local vector keeps the delivered messages alive until the loop has finished.
        std::vector<RecordingInterface::Post> posts;
        posts.swap(ui.posts);
        for (RecordingInterface::Post& post : posts)
            manager->iSendMessage(post.message.get());
    }

    // Grows for the whole test. Checks compare the full list, so a test with several phases has to
    // clear it or expect the earlier answers too.
    Lines answers;
};

// Builds one fixed set of results. The four waves add up to the total (100 + 200 + 300 + 300 =
// 900), and the two rewards differ in name, image and stack size, so mixed up fields show in the
// call text. A callback of 0 stands for nobody to answer.
UIMsg14089 Summary(KYNOBJID callback)
{
    UIMsg14089 summary;
    summary.totalScore = 900;
    summary.waveScore1 = 100;
    summary.waveScore2 = 200;
    summary.waveScore3 = 300;
    summary.waveScore4 = 300;
    summary.numShots = 40;
    summary.numKills = 30;
    summary.longestStreak = 12;
    summary.rewardMoney = 75;
    summary.rewardItem1Name = u"Hat";
    summary.rewardItem1Image = u"hat.png";
    summary.rewardItem1StackSize = 1;
    summary.rewardItem2Name = u"Cog";
    summary.rewardItem2Image = u"cog.png";
    summary.rewardItem2StackSize = 3;
    summary.callbackObj = callback;
    return summary;
}

TEST_F(InGamePanelsTest, TheActivitySummaryShowsTheResultsAndAnswersTheActivityOnceOnOK)
{
    KVUIScaleformScene* summary = Start("ActivitySummaryScreen");
    UIMsg14089 results = Summary(kActivity);
    EXPECT_TRUE(Send(summary, results));
    UISetLeaderboard line;
    line.rank = 2;
    line.topScore = 1200;
    line.score = 900;
    EXPECT_TRUE(Send(summary, line));
    // A single summary message leads to three movie calls in this order: texts, rewards, then
    // display. The leaderboard line arrives as its own message and adds the fourth. Calls hands
    // over what was recorded since it was last asked, so later checks start from an empty list.
    EXPECT_EQ(Calls(summary),
              (Lines{"setText 900 100 200 300 300 40 30 12", "setRewards 75 Hat hat.png 1 Cog cog.png 3",
                     "Display true", "setLeaderboard 2 1200 900"}));
    // Drops what was traced up to now, so that the next trace holds nothing but the effect of OK.
    TakeGameTrace();
    // OK answers whatever follows the code; a second OK only hides.
    EXPECT_TRUE(Command(summary, "asco7"));
    EXPECT_EQ(answers, (Lines{"Shooting_Gallery_Summary 1"}));
    EXPECT_EQ(TakeGameTrace(), (Lines{"MessageBoxRespond@4004"}));
    // The second OK is still accepted and still hides the screen, but the activity hears nothing
    // more. That is why two "Display false" calls stand against one answer.
    EXPECT_TRUE(Command(summary, "asco"));
    EXPECT_EQ(TakeGameTrace(), (Lines{}));
    EXPECT_EQ(Calls(summary), (Lines{"Display false", "Display false"}));
    // Without a callback object OK only hides.
    UIMsg14089 unanswered = Summary(0);
    // The new summary replaces the one that was already answered. The empty trace therefore comes
    // from its callback of 0.
    Send(summary, unanswered);
    Command(summary, "asco");
    EXPECT_EQ(TakeGameTrace(), (Lines{}));
}

// Goes through three phases with one help scene: OK with and without an asker, Escape with two
// windows listed, and unloading while shown. Each phase drains the recorded calls it doesn't
// check, because the next one compares complete lists.
TEST_F(InGamePanelsTest, TheBigHelpAnswersTheLatestAskerOnceAndEscapeClosesTheFrontWindowFirst)
{
    KVUIScaleformScene* help = Start("BigHelp");
    UIMsg14072 asked;
    asked.helpScreen = u"help_rebuild";
    // Without a callback client: shown, and OK sends nothing.
    EXPECT_TRUE(Send(help, asked));
    EXPECT_TRUE(Command(help, "hlok"));
    EXPECT_EQ(Calls(help), (Lines{"setBigHelp help_rebuild", "Display true", "Display false"}));
    EXPECT_EQ(answers, (Lines{}));

    // Two requests before OK: one answer, to the second asker with its screen.
    asked.callbackClient = kHelpAsker;
    // The same message object is sent again, now with an asker. The second request then takes over
    // both the screen name and the asker, so kHelpAsker never gets a reply for this one.
    Send(help, asked);
    UIMsg14072 second;
    second.helpScreen = u"help_quickbuild";
    second.callbackClient = kSecondAsker;
    Send(help, second);
    TakeGameTrace();
    Command(help, "hlok");
    Command(help, "hlok");
    // The answer's identifier is the name of the help screen, so it shows which request was
    // answered as well as how often. The second OK finds no asker left and adds nothing.
    EXPECT_EQ(answers, (Lines{"help_quickbuild 1"}));
    EXPECT_EQ(TakeGameTrace(), (Lines{"MessageBoxRespond@4006"}));
    Calls(help);

    // Escape: another window was listed first, the shown help is in front; the first Escape closes and
    // answers the help, the second goes to the other window.
    KVUIScaleformScene* pets = Start("PetWindow");
    // The order matters here: the pet window is listed first, and showing the help afterwards puts
    // the help in front of it.
    manager->GetController().PushEscape(pets->GetSceneId());
    Send(help, asked);
    Calls(help);
    // The earlier phase left "help_quickbuild 1" in the list, which would break the exact
    // comparisons below.
    answers.clear();
    EXPECT_TRUE(manager->GetController().HandleEscape(manager.get()));
    EXPECT_EQ(Calls(help), (Lines{"Display false"}));
    EXPECT_EQ(answers, (Lines{"help_rebuild 1"}));
    // This Escape is handled as well, but by the pet window's entry: the help gets no movie call
    // and the answers stay as they were.
    EXPECT_TRUE(manager->GetController().HandleEscape(manager.get()));
    EXPECT_EQ(Calls(help), (Lines{}));
    EXPECT_EQ(answers, (Lines{"help_rebuild 1"}));
    // Both entries are used up, so the controller reports that nothing handled the key.
    EXPECT_FALSE(manager->GetController().HandleEscape(manager.get()));

    // The scene's end takes it off the list.
    Send(help, asked);
    // The help is unloaded while it is still shown. If its entry stayed behind, the next Escape
    // would be handled for a scene that no longer exists.
    manager->UnloadScene("BigHelp");
    EXPECT_FALSE(manager->GetController().HandleEscape(manager.get()));
}

// Calls the scene's callbacks directly, with null in place of the scene, since the test is about
// the main state stack and not about the movie.
TEST_F(InGamePanelsTest, TheBuildingEditorCarriesTheBuildingStateWhileOpen)
{
    const UISceneCallbacks& record = Record(5);
    // A base state lies underneath, so the checks can tell removing the building state from
    // emptying the whole stack.
    GetKYNMainStateMachine()->PushState(1);
    EXPECT_TRUE(record.SceneStart(manager.get(), nullptr));
    EXPECT_EQ(GetKYNMainStateMachine()->GetStates(), (std::list<int32_t>{1, kUIBuildingState}));
    record.SceneEnd(manager.get(), nullptr);
    EXPECT_EQ(GetKYNMainStateMachine()->GetStates(), (std::list<int32_t>{1}));
    // An end without the building state changes nothing.
    record.SceneEnd(manager.get(), nullptr);
    EXPECT_EQ(GetKYNMainStateMachine()->GetStates(), (std::list<int32_t>{1}));
    // The start from a preloaded scene is a separate entry point and has to push the same state as
    // the normal start.
    EXPECT_TRUE(record.SceneStartFromPreloaded(nullptr, manager.get(), "BuildingEditor", 5));
    EXPECT_EQ(GetKYNMainStateMachine()->GetStates(), (std::list<int32_t>{1, kUIBuildingState}));
}

// Plays the game's side of the pet messages. petOut and firstPet decide what the window is told,
// and sent records the details that the trace leaves out, such as command types and templates.
class PetWindowTest : public InGamePanelsTest
{
protected:
    PetWindowTest()
    {
        // The base constructor has already run, so this assignment replaces its recorder and
        // answers isn't filled in these tests.
        answerGame = [this](KYNOBJID, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            // Replies go back through the message itself: the handler writes the field and the
            // sender reads it after the call. GetPetID and GetActivePetObjID are both served from
            // petOut, so the two queries can't disagree.
            case GetPetID::kID:
                static_cast<GetPetID&>(message).objID = petOut;
                break;
            case GetPetAtIndex::kID:
                static_cast<GetPetAtIndex&>(message).petID = firstPet;
                break;
            case GetActivePetObjID::kID:
                static_cast<GetActivePetObjID&>(message).petObjID = petOut;
                break;
            case SpawnPet::kID:
                sent.push_back("spawn " + std::to_string(static_cast<SpawnPet&>(message).templateID));
                break;
            case CommandPet::kID:
            {
                const auto& command = static_cast<CommandPet&>(message);
                sent.push_back("command " + std::to_string(command.iPetCommandType) + " " +
                               std::to_string(command.iTypeID) + " from " +
                               std::to_string(command.ObjIDSource));
                break;
            }
            case RequestUse::kID:
            {
                const auto& use = static_cast<RequestUse&>(message);
                // The suffix is added just for a secondary use, so the expected "use 5005" also
                // proves that the flag is off.
                sent.push_back("use " + std::to_string(use.object) + (use.secondary ? " secondary" : ""));
                break;
            }
            default:
                break;
            }
            return true;
        };
        // The player object the level names: another id than the character.
        controlled = 1002;
    }

    // 0 means that no pet is out.
    KYNOBJID petOut = 0;
    // -1 means that there is no pet to summon; any other value used here is what SpawnPet receives
    // as its template.
    int32_t firstPet = -1;
    Lines sent;
};

TEST_F(PetWindowTest, CommandsReachThePetOutAndDoNothingWithoutOne)
{
    KVUIScaleformScene* window = Start("PetWindow");
    TakeGameTrace();
    // withPet is the expected trace for a command while a pet is out. Several rows share the same
    // trace, so the difference between them is checked afterwards through sent.
    const struct
    {
        const char* command;
        const char* argument;
        Lines withPet;
    } cases[] = {
        {"ptgh", "", {"GetPetID@1002", "DespawnPet@1002"}},
        {"ptfl", "", {"GetPetID@1002", "CommandPet@5005"}},
        {"ptflx", "", {"GetPetID@1002", "CommandPet@5005"}},
        {"pt00", "", {"GetPetID@1002", "CommandPet@5005"}},
        {"ptst", "", {"GetPetID@1002", "CommandPet@5005"}},
        {"ptem", "howl", {"GetPetID@1002", "CommandPet@5005"}},
        {"ptem", "wave", {"GetPetID@1002", "CommandPet@5005"}},
        {"ptab", "", {"GetPetID@1002", "RequestUse@1002"}},
        {"ptop", "", {"GetPetID@1002"}},
        {"ptx", "", {}},
    };
    petOut = kPet;
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Command(window, c.command, c.argument));
        EXPECT_EQ(TakeGameTrace(), c.withPet) << c.command << " " << c.argument;
    }
    // Ten commands leave seven entries. "ptgh" shows in the trace alone, as the handler has no
    // case for DespawnPet, "ptop" merely opens the window and "ptx" does nothing. "ptflx" gives
    // the same command as "ptfl", and for "ptem" the argument picks the second number: 196 for
    // "howl", 0 for "wave".
    EXPECT_EQ(sent, (Lines{"command 3 1 from 1002", "command 3 1 from 1002", "command 4 1 from 1002",
                           "command 5 1 from 1002", "command 1 196 from 1002", "command 1 0 from 1002",
                           "use 5005"}));
    EXPECT_EQ(Calls(window), (Lines{"OpenPetCommandWindow "}));

    // No pet out: every command only asks; opening summons the first pet when there is one.
    petOut = 0;
    sent.clear();
    for (const auto& c : cases)
    {
        Command(window, c.command, c.argument);
        const Lines trace = TakeGameTrace();
        if (std::string(c.command) == "ptop")
        {
            EXPECT_EQ(trace, (Lines{"GetPetID@1002", "GetPetAtIndex@1002"}));
        }
        else
        {
            // The bound is one and not exactly one because "ptx" doesn't even ask for the pet,
            // while the others ask once and stop at the answer 0.
            EXPECT_LE(trace.size(), 1u) << c.command;
        }
    }
    EXPECT_EQ(sent, (Lines{}));
    // With a first pet the same command goes one step further and spawns it. The movie still gets
    // no call to open the command window, as the list of calls below stays empty.
    firstPet = 7;
    Command(window, "ptop");
    EXPECT_EQ(TakeGameTrace(), (Lines{"GetPetID@1002", "GetPetAtIndex@1002", "SpawnPet@1002"}));
    EXPECT_EQ(sent, (Lines{"spawn 7"}));
    EXPECT_EQ(Calls(window), (Lines{}));
    EXPECT_FALSE(QuitPosted());
    Command(window, "quit");
    EXPECT_TRUE(QuitPosted());
}

// Showing is decided in two steps: the start asks for the active pet, and an update then displays
// the window. An update after a start without a pet must leave the movie alone.
TEST_F(PetWindowTest, TheWindowShowsInTheFirstUpdateWithAnActivePetAndFollowsTheGame)
{
    KVUIScaleformScene* window = Start("PetWindow");
    const UISceneCallbacks& record = Record(27);
    record.SceneUpdate(manager.get(), window, 0.0f, 0.0f);
    EXPECT_EQ(Calls(window), (Lines{}));
    petOut = kPet;
    TakeGameTrace();
    // The start is run a second time by hand, because the first one happened while petOut was
    // still 0. This query goes to the character, 1001, whereas the commands go to the controlled
    // object, 1002.
    EXPECT_TRUE(record.SceneStart(manager.get(), window));
    EXPECT_EQ(TakeGameTrace(), (Lines{"GetActivePetObjID@1001"}));
    record.SceneUpdate(manager.get(), window, 0.0f, 0.0f);
    // The second update checks that the display call is made once and not repeated with each
    // update.
    record.SceneUpdate(manager.get(), window, 0.0f, 0.0f);
    EXPECT_EQ(Calls(window), (Lines{"Display true"}));

    UIMsg14118 shown;
    shown.show = false;
    UITogglePetCommandWindow toggle;
    UIMsg14120 button;
    button.active = true;
    button.button = u"Dig";
    // The three messages have different types, so the list names the base pointer type explicitly;
    // it couldn't be deduced from the elements.
    for (BaseMessage* message : std::initializer_list<BaseMessage*>{&shown, &toggle, &button})
        EXPECT_TRUE(Send(window, *message));
    EXPECT_EQ(Calls(window),
              (Lines{"Display false", "ToggleCommandWindow ", "SetDynamicActionButtonActive true Dig"}));
}

TEST_F(InGamePanelsTest, TheActionBarConsumesEveryCommandAndSetsTheModeByItsCode)
{
    KVUIScaleformScene* bar = Start("PropertyEditHudActionBar");
    // The letters after "PE" choose the mode, and further letters are ignored: "PEmuch" gives 4
    // just like "PEmu". An unknown code, a missing one or even "quit" gives 0.
    const struct
    {
        const char* command;
        int32_t mode;
    } cases[] = {{"PEex", 0},   {"PEmo", 1}, {"PEro", 2}, {"PEpu", 3}, {"PEmu", 4},
                 {"PEmuch", 4}, {"PEzz", 0}, {"PE", 0},   {"quit", 0}};
    // Starts at a value that no row expects, so a first command that sends nothing can't pass by
    // accident.
    int32_t mode = -1;
    answerGame = [&mode](KYNOBJID, GameMessageBase& message)
    {
        if (message.messageID == PropertyEditorSetMode::kID)
            mode = static_cast<PropertyEditorSetMode&>(message).mode;
        return true;
    };
    for (const auto& c : cases)
    {
        // The count runs on through the whole test, so each command is measured against the value
        // just before it and must add exactly one.
        const size_t consumed = input.Count(InputMsg6020::kID);
        TakeGameTrace();
        EXPECT_TRUE(Command(bar, c.command));
        EXPECT_EQ(input.Count(InputMsg6020::kID), consumed + 1) << c.command;
        EXPECT_EQ(TakeGameTrace(), (Lines{"PropertyEditorSetMode@1001"})) << c.command;
        EXPECT_EQ(mode, c.mode) << c.command;
    }
    EXPECT_FALSE(QuitPosted());
    UIShowScore other;
    const size_t consumed = input.Count(InputMsg6020::kID);
    // A message that isn't a command is accepted too, but must not count as consumed input.
    EXPECT_TRUE(Send(bar, other));
    EXPECT_EQ(input.Count(InputMsg6020::kID), consumed);
}

TEST_F(InGamePanelsTest, TheScoreAndTheFloatyTextNeverTakeInputAndTheTeamsAcceptEverything)
{
    KVUIScaleformScene* score = Start("Score");
    KVUIScaleformScene* floaty = Start("FloatyText");
    KVUIScaleformScene* teams = Start("Teams");
    // The posted messages are delivered before the settings are read, so the checks see the state
    // after the UI interface's next run.
    RunUIPosts();
    for (const int32_t sceneId : {17, 19})
    {
        const UISceneSettings* settings = manager->GetController().FindSettings(sceneId);
        // This has to be an assertion that ends the test, since the next line dereferences the
        // pointer.
        ASSERT_NE(settings, nullptr) << sceneId;
        EXPECT_FALSE(settings->receivesInput) << sceneId;
    }
    const UISceneSettings* teamSettings = manager->GetController().FindSettings(14);
    ASSERT_NE(teamSettings, nullptr);
    EXPECT_TRUE(teamSettings->receivesInput);

    UIShowScore show;
    show.show = true;
    UIUpdateScore update;
    update.score = 1250;
    EXPECT_TRUE(Send(score, show));
    EXPECT_TRUE(Send(score, update));
    EXPECT_EQ(Calls(score), (Lines{"ScoreDisplay true", "UpdateScore 1250"}));

    UIMsg14073 text;
    text.text = u"+5";
    // The teams scene gets messages that other scenes act on, and accepts them all the same. Its
    // "quit" is accepted too, without posting a quit.
    for (BaseMessage* message : std::initializer_list<BaseMessage*>{&show, &update, &text})
        EXPECT_TRUE(Send(teams, *message));
    EXPECT_TRUE(Command(teams, "quit"));
    EXPECT_FALSE(QuitPosted());
    // Although its settings let it receive input, the handler returns 0 for an empty input record.
    EXPECT_EQ(Record(14).InputHandler(manager.get(), teams, KVUIInputRecord(), 0, 0), 0);

    EXPECT_TRUE(Send(floaty, text));
    EXPECT_TRUE(Command(floaty, "ftokay"));
    EXPECT_TRUE(Command(floaty, "fto"));
    // "ftokay" counts as OK because its first letters match, while "fto" is too short: it is
    // accepted but changes nothing. Hence there is one hide for two commands.
    EXPECT_EQ(Calls(floaty), (Lines{"setFloatyText +5", "Display false"}));
}

TEST_F(InGamePanelsTest, TheFlashingTextShowsEvenAnEmptyText)
{
    KVUIScaleformScene* flashing = Start("FlashingText");
    UIMsg14074 text;
    text.text = u"Wave 2!";
    EXPECT_TRUE(Send(flashing, text));
    text.text.clear();
    EXPECT_TRUE(Send(flashing, text));
    // The empty text isn't skipped. It appears as the double space after setText, and the display
    // call follows it just the same.
    EXPECT_EQ(Calls(flashing),
              (Lines{"setText Wave 2! nil nil nil nil nil nil nil nil nil nil", "Display true",
                     "setText  nil nil nil nil nil nil nil nil nil nil", "Display true"}));
}

TEST_F(InGamePanelsTest, ThePopupShowsTheBoxWithTheCursorAndHidesOnlyOnItsOKCommand)
{
    KVUIScaleformScene* popup = Start("GenericPopup");
    bool cursorHidden = false;
    size_t cursorShown = 0;
    // Counts requests to show the cursor and remembers whether there was ever one to hide it, so
    // the test can check at the end that closing the box left the cursor alone.
    input.Answer<ShowCursorMsg>(
        [&](ShowCursorMsg& cursor)
        {
            cursorShown += cursor.show ? 1 : 0;
            cursorHidden = cursorHidden || !cursor.show;
            return true;
        });
    UIShowMessageBoxMsg box;
    box.text = u"You had no zone file";
    box.buttonLabel = u"Ok";
    EXPECT_TRUE(Send(popup, box));
    EXPECT_EQ(cursorShown, 1u);
    // The command is matched by its first four letters: "gpo" is too short and "gpcn" differs,
    // while "gpokay" passes as "gpok". The last row comes after the box has been hidden and still
    // makes the call. In the hide call the text is empty, which gives the double space.
    const struct
    {
        const char* command;
        Lines calls;
    } cases[] = {{"gpo", {}},
                 {"gpcn", {}},
                 {"gpokay", {"ShowDialog false  nil"}},
                 {"gpok", {"ShowDialog false  nil"}}};
    // Takes the call made by showing the box, so that each row below sees just its own calls.
    EXPECT_EQ(Calls(popup), (Lines{"ShowDialog true You had no zone file Ok"}));
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Command(popup, c.command));
        EXPECT_EQ(Calls(popup), c.calls) << c.command;
    }
    EXPECT_FALSE(cursorHidden);
    // The movie's own button sends its OK, which hides the box.
    Send(popup, box);
    Calls(popup);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    popup->GetViewportRect(left, top, right, bottom);
    GFxEvent press;
    press.type = GFxEvent::MouseDown;
    // The point is given relative to the viewport's corner, so the press hits the same spot of the
    // movie wherever the viewport lies on the screen.
    press.x = static_cast<float>(left + 120);
    press.y = static_cast<float>(top + 95);
    popup->GetMainMovie()->GetMovie()->HandleEvent(press);
    EXPECT_EQ(Calls(popup), (Lines{"ShowDialog false  nil"}));
    EXPECT_FALSE(QuitPosted());
    Command(popup, "quit");
    EXPECT_TRUE(QuitPosted());
}

// A box shown with a built-in message (a lost server's, "logout") sends it once its button has closed it. The
// box never takes an input event: a letter typed while it is up goes on to the game, and neither Return nor
// Escape closes it (Escape goes to the game as ever, clearing the target).
TEST_F(InGamePanelsTest, ThePopupTakesNoInputAndItsButtonSendsTheBoxMessage)
{
    KVUIScaleformScene* popup = Start("GenericPopup");
    // -1 means that no logout has been sent; the handler overwrites it with the flag from the
    // message.
    int32_t logoutFlag = -1;
    network.Answer<NetworkLogoutMsg>(
        [&](NetworkLogoutMsg& logout)
        {
            logoutFlag = logout.flag;
            return true;
        });
    const auto heard = [this](uint32_t id)
    { return std::count(input.received.begin(), input.received.end(), id); };
    // Runs the same steps with and without a built-in message. The expectations differ only after
    // the button press, which shows that the keys and the closing don't depend on the message.
    for (const char* buttonMessage : {"logout", ""})
    {
        const std::string what = std::string("with \"") + buttonMessage + "\"";
        logoutFlag = -1;
        // The recorders keep what the first pass received, so without clearing them its logout,
        // camera message and keys would be counted again in the second.
        network.received.clear();
        camera.received.clear();
        input.received.clear();
        UIShowMessageBoxMsg box;
        box.text = u"The connection to the world server was lost.";
        box.buttonLabel = u"Ok";
        box.buttonMessage = buttonMessage;
        EXPECT_TRUE(Send(popup, box));
        Calls(popup);
        manager->KeyPressed(17);
        manager->KeyReleased(17);
        EXPECT_EQ(heard(InputMsg6020::kID), 0) << what << ": a letter was taken by the box";
        for (const uint8_t key : {uint8_t{28}, uint8_t{156}, uint8_t{1}})
        {
            manager->KeyPressed(key);
            manager->KeyReleased(key);
        }
        // The count takes in all the keys pressed in this pass, so exactly one also means that the
        // letter and Return did not cause this message.
        EXPECT_EQ(heard(InputMsg6026::kID), 1) << what << ": Escape did not reach the game";
        EXPECT_EQ(Calls(popup), Lines{}) << what << ": a key closed the box";
        EXPECT_EQ(logoutFlag, -1) << what;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        popup->GetViewportRect(left, top, right, bottom);
        GFxEvent press;
        press.type = GFxEvent::MouseDown;
        press.x = static_cast<float>(left + 160);
        press.y = static_cast<float>(top + 98);
        popup->GetMainMovie()->GetMovie()->HandleEvent(press);
        EXPECT_EQ(Calls(popup), (Lines{"ShowDialog false  nil"})) << what;
        // Looks at the first character: "logout" must have sent the flag 1, while the empty string
        // must leave the marker at -1. The camera message below follows the same rule, once with
        // the logout and not at all without it.
        EXPECT_EQ(logoutFlag, *buttonMessage != 0 ? 1 : -1) << what;
        EXPECT_EQ(std::count(camera.received.begin(), camera.received.end(), CameraSetActiveMsg::kID),
                  *buttonMessage != 0 ? 1 : 0)
            << what;
    }
    // A plain box shown over the lost server's keeps its logout.
    logoutFlag = -1;
    UIShowMessageBoxMsg lost;
    lost.text = u"The world server stopped answering.";
    lost.buttonLabel = u"Ok";
    lost.buttonMessage = "logout";
    UIShowMessageBoxMsg plain;
    plain.text = u"You had no zone file";
    plain.buttonLabel = u"Ok";
    EXPECT_TRUE(Send(popup, lost));
    // The second box leaves buttonMessage unset. It takes over the display, but the logout waiting
    // from the first box must survive and go out with the one OK that follows.
    EXPECT_TRUE(Send(popup, plain));
    EXPECT_TRUE(Command(popup, "gpok"));
    EXPECT_EQ(logoutFlag, 1);
}
} // namespace
