// The choice build: its game data, the imagination refusal with the locale's text kept as text, the window
// with its one stun, the preview, the confirmed choice, whose termination counts, the replica and the
// editor's row.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "client/KYNTranslator.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/NetworkSendGameMessageMsg.h"
#include "kyngame/components/building/KYNChoiceBuildComponent.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/ChoiceBuildSelectionConfirmed.h"
#include "gamemessages/EnableActivity.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/RebuildStart.h"
#include "gamemessages/RequestActivityExit.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/TerminateInteraction.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// One instance of each message the test objects listen for, kept at namespace scope so that the
// addresses stay valid through every case.
const ::GetPosition kGetPosition;
const ::GetRotation kGetRotation;
const GetImagination kGetImagination;
const SetStunned kSetStunned;
const SetVisible kSetVisible;
const TerminateInteraction kTerminateInteraction;
const RequestActivityExit kRequestActivityExit;
const ChoiceBuildSelectionConfirmed kConfirmed;
const RebuildStart kRebuildStart;

// The spot (700) at (1, 2, 3) with the sample game data's choice row; the local player (600) holds the
// imagination a case gives; another player (601). What reaches them, the UI and the resource manager goes
// into one trace.
class ChoiceBuildComponentTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kSpot = 700;
    static constexpr KYNOBJID kPlayer = 600;
    static constexpr KYNOBJID kOther = 601;
    // The model that a replica names as built. It is entered like the two players, so what reaches
    // it lands in the same trace.
    static constexpr KYNOBJID kBuilt = 800;

    // Sets up the game data first, then connects the local character, the UI, the network and the
    // resource manager to the trace, and last enters the three listeners. The spot is left to
    // AddSpot, so that a case can choose its configuration and its row.
    ChoiceBuildComponentTest()
    {
        // The settings must stand before CreateDataCache is called below, as they tell it which
        // game data to load.
        settings.SetBool(u"USEDB", false);
        settings.SetWString(u"DBFILE", KYN_SAMPLE_GAME_DATA);
        settings.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        // Takes the place of ending the process, so that sample data that fail to load show up as
        // a failure of the case.
        environment.exitProcess = [](int) { ADD_FAILURE() << "the sample game data did not load"; };
        GetKYNDataCacheService().CreateDataCache(environment);
        translator.LoadLocaleFile(u"fixtures/quickbuild_locale.xml", u"en_US");

        // The component learns from this answer who the local player is, which decides whose
        // termination closes the window.
        iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = kPlayer;
            return true;
        };
        iface.onPost = [this](float, const BaseMessage& message)
        {
            // Other posts are left out of the trace; only deletions matter to the cases.
            if (message.msgID == DeleteObjectMsg::kID)
            {
                trace.push_back("delete " +
                                std::to_string(static_cast<const DeleteObjectMsg&>(message).objectID));
            }
        };
        ui.onMessage = [this](BaseMessage& message) { OnUI(message); };
        // What the objects route to the server.
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID != NetworkSendGameMessageMsg::kID)
            {
                return;
            }
            const auto& send = static_cast<NetworkSendGameMessageMsg&>(message);
            // The first number is the object the message is for, the last one the user named in
            // it: "server 700 ChoiceBuildSelectionConfirmed 1 by 600".
            std::string line = "server " + std::to_string(send.objectID) + " " + send.message->getName();
            if (send.message->messageID == ChoiceBuildSelectionConfirmed::kID)
            {
                const auto& confirmed = static_cast<const ChoiceBuildSelectionConfirmed&>(*send.message);
                line += " " + std::to_string(confirmed.index) + " by " + std::to_string(confirmed.user);
            }
            else if (send.message->messageID == RebuildStart::kID)
            {
                line += " by " + std::to_string(static_cast<const RebuildStart&>(*send.message).userID);
            }
            trace.push_back(line);
        };
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrLoadObjectMsg::kID)
            {
                const auto& load = static_cast<ResMgrLoadObjectMsg&>(message);
                // The configuration is kept beside the trace line, because the preview case looks
                // into its values.
                loads.push_back(load.configData);
                trace.push_back("load " + std::to_string(load.templateID) + " as " +
                                std::to_string(load.objectID));
            }
        };
        for (const KYNOBJID id : {kPlayer, kOther, kBuilt})
        {
            Enter(id, "object" + std::to_string(id),
                  {&kGetImagination, &kSetStunned, &kTerminateInteraction, &kSetVisible, &kRebuildStart});
            components[id]->onHandle = [this, id](TestComponent&, GameMessageBase& message)
            { return Heard(std::to_string(id), message); };
        }
    }

    // Puts the spot into the world with a probe beside the component. The probe answers the
    // position and rotation questions and notes what the spot's own object hears.
    KYNChoiceBuildComponent& AddSpot(const KynNameValue& config = {}, int32_t componentID = 1)
    {
        auto object = Make(kSpot, 0, 4800);
        TestComponent& probe = AddComponent(*object, "spot");
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &kGetPosition, &kGetRotation, &kSetVisible, &kRequestActivityExit, &kConfirmed})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message) { return Heard("spot", message); };
        auto owned = std::make_unique<KYNChoiceBuildComponent>(componentID, &table, &translator);
        KYNChoiceBuildComponent& spot = *owned;
        // The configuration goes in before the component starts, so that a configured override is
        // already there when the row's values are read.
        spot.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&spot);
        Enter(std::move(object));
        return spot;
    }

    // The common ear of the spot's probe and the three other objects. Questions are answered
    // without a trace line, so the trace holds only effects; messages without a case of their own
    // are noted by name, as in "600 TerminateInteraction".
    bool Heard(const std::string& who, GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case ::GetPosition::kID:
            static_cast<::GetPosition&>(message).pos = NiPoint3(1.0f, 2.0f, 3.0f);
            return true;
        case ::GetRotation::kID:
            return true;
        case GetImagination::kID:
            // Read at the moment of the question, so a case can change the amount between two
            // messages.
            static_cast<GetImagination&>(message).imagination = imagination;
            return true;
        case SetStunned::kID:
            trace.push_back(who + " stun " +
                            (static_cast<SetStunned&>(message).StateChangeType == StateChangeType::PUSH
                                 ? "push"
                                 : "pop"));
            return true;
        case SetVisible::kID:
            trace.push_back(who + (static_cast<SetVisible&>(message).visible ? " shown" : " hidden"));
            return true;
        case ChoiceBuildSelectionConfirmed::kID:
            trace.push_back(who + " confirmed " +
                            std::to_string(static_cast<ChoiceBuildSelectionConfirmed&>(message).index));
            return true;
        default:
            trace.push_back(who + " " + message.getName());
            return true;
        }
    }

    // Plays the UI's part: it notes what is sent and keeps a table of the registered handlers,
    // through which Flash later calls back into the component.
    void OnUI(BaseMessage& message)
    {
        if (message.msgID == UISendMessage::kID)
        {
            auto& send = static_cast<UISendMessage&>(message);
            std::string line = std::string("ui ") + send.name.GetString();
            // A message with a dialog text gets it appended to its line; the others are noted by
            // their bare name.
            if (const GFxValue* text = send.args.FindMember("strDialogText"))
            {
                line += " " + WStringToUTF8(text->GetStringW());
            }
            trace.push_back(line);
            // Each message overwrites the arguments of the one before, so a case has to read them
            // before the next one is sent.
            lastUIArgs = send.args;
        }
        else if (message.msgID == UIAddMessageHandlerMsg::kID)
        {
            auto& add = static_cast<UIAddMessageHandlerMsg&>(message);
            // A second registration under the same name replaces the first, so the table holds one
            // delegate for each name.
            handlers[add.name] = add.delegate;
        }
        else if (message.msgID == UIRemoveMessageHandlerMsg::kID)
        {
            handlers.erase(static_cast<UIRemoveMessageHandlerMsg&>(message).name);
        }
    }

    // The window's Flash message with one numeric argument.
    void Flash(const std::string& name, const char* argument = nullptr, double value = 0.0)
    {
        GFxValue args;
        // Made an object even when there is no argument, so that the handler can look up members
        // in either case.
        args.SetObject();
        if (argument != nullptr)
        {
            args.GetOrCreateMember(argument).SetNumber(value);
        }
        const auto found = handlers.find(name);
        // A window message that the component has not registered fails here by name. The assertion
        // leaves only this helper, and the case itself goes on.
        ASSERT_NE(found, handlers.end()) << name;
        found->second.Invoke(args);
    }

    // Feeds the spot a state as it comes from the server. The values are written in the order in
    // which Unserialize reads them: the flag, the state, the built object and the user.
    void Replica(KYNChoiceBuildComponent& spot, int32_t state, KYNOBJID built, KYNOBJID user)
    {
        BitStream stream;
        stream.Write(true);
        stream.Write(state);
        stream.Write(built);
        stream.Write(user);
        // Reading has to start at the first value again after the writes.
        stream.ResetReadPointer();
        spot.Unserialize(stream, false);
    }

    // Counts whole lines, not parts of them; a line that ends in an id not known beforehand needs
    // a search by prefix instead.
    size_t Count(const std::string& line) const { return std::count(trace.begin(), trace.end(), line); }

    KYNTranslator translator{&table};
    // What GetImagination answers; a case sets it before it sends its check.
    int32_t imagination = 0;
    std::vector<std::string> trace;
    std::vector<KynNameValue> loads;
    // The window messages registered at the moment, by name; empty when the window has cleaned up
    // after itself.
    std::map<std::string, UIDelegate> handlers;
    GFxValue lastUIArgs;
};

TEST_F(ChoiceBuildComponentTest, TheGameDataGivesTheSelectionsAndTheConfigurationsOverrideWins)
{
    KYNChoiceBuildComponent& spot = AddSpot();
    // The row's own values: three choices, and -1 for the override when nothing is configured.
    EXPECT_EQ(spot.GetSelections(), (std::vector<int32_t>{6604, 6605, 6606}));
    EXPECT_EQ(spot.GetImaginationOverride(), -1);

    KynNameValue config;
    config.SetInt32(u"imaginationoverride", 12);
    // This one belongs to no object, so the case runs the two loading steps itself, the
    // configuration first and the row after it.
    KYNChoiceBuildComponent other(1, &table, &translator);
    other.LoadConfigData(config);
    other.LoadDataFromTemplate(false);
    EXPECT_EQ(other.GetImaginationOverride(), 12) << "the row's -1 does not replace the configured value";
}

TEST_F(ChoiceBuildComponentTest, TooLittleImaginationRefusesWithTheShortfallAndTheLocaleTextAsText)
{
    KynNameValue config;
    config.SetInt32(u"imaginationoverride", 30);
    AddSpot(config);
    struct Case
    {
        int32_t held;
        bool canUse;
    };
    // The override asks for 30: with 25 the use is refused, and with exactly 30 it is allowed, so
    // the limit itself is enough.
    for (const Case c : {Case{25, false}, Case{30, true}})
    {
        imagination = c.held;
        trace.clear();
        GameMsgWrapper<CheckUseRequirements> check(kSpot);
        check.msg.objIDUser = kPlayer;
        Send(check);
        EXPECT_EQ(check.msg.bCanUse, c.canUse) << c.held;
        // The locale's text contains the characters %s%n, which must reach the UI unchanged, while
        // the shortfall of 30 - 25 = 5 is filled in. When the use is allowed no such line may
        // appear.
        EXPECT_EQ(Count("ui ToggleTooltip %s%n: you need 5 more imagination."), c.canUse ? 0u : 1u)
            << ::testing::PrintToString(trace);
    }
    // The loop ended with an allowed use, so the refusal is repeated to have its tooltip as the
    // last UI message.
    imagination = 25;
    GameMsgWrapper<CheckUseRequirements> check(kSpot);
    check.msg.objIDUser = kPlayer;
    Send(check);
    EXPECT_EQ(lastUIArgs.GetMember("iTime").GetNumber(), 4000.0);
    EXPECT_TRUE(lastUIArgs.GetMember("bShow").GetBool());
}

// The window hears the name of each choice's model from the game data, in the order of the choices.
TEST_F(ChoiceBuildComponentTest, TheWindowNamesTheChoicesAfterTheirModels)
{
    // The row 7100 has two choices, unlike the three of the default row.
    KYNChoiceBuildComponent& spot = AddSpot({}, 7100);
    // Makes the local player the user of the spot before the activity is enabled.
    Replica(spot, 0, 0, kPlayer);
    GameMsgWrapper<EnableActivity> enable(kSpot);
    enable.msg.bEnable = true;
    Send(enable);
    EXPECT_EQ(Count("ui ToggleChoiceBuildWindow"), 1u);
    // Copied now, because a later UI message would overwrite the arguments.
    const GFxValue names = lastUIArgs.GetMember("selectionNames");
    // Closed again before the checks: the world outlives no open window.
    Flash("ActivityExited");
    ASSERT_EQ(names.GetSize(), 2u);
    EXPECT_EQ(WStringToUTF8(names.GetElement(0)->GetStringW()), "Sample Quick Build Tower");
    EXPECT_EQ(WStringToUTF8(names.GetElement(1)->GetStringW()), "Sample Quick Build Arch");
}

// Follows one window from its opening to the confirmed choice. Opening it twice, pressing a button
// twice and closing it twice must each take effect once, above all the stun, whose push and pop
// have to balance.
TEST_F(ChoiceBuildComponentTest, TheWindowStunsOnceAndItsChoicesPreviewAndConfirm)
{
    KYNChoiceBuildComponent& spot = AddSpot();
    Replica(spot, 0, 0, kPlayer);
    for (int i = 0; i < 2; ++i)
    {
        GameMsgWrapper<EnableActivity> enable(kSpot);
        enable.msg.bEnable = true;
        Send(enable);
    }
    EXPECT_EQ(Count("ui ToggleChoiceBuildWindow"), 1u);
    EXPECT_EQ(Count("600 stun push"), 1u);
    // One for each of the row's choices 6604, 6605 and 6606.
    EXPECT_EQ(lastUIArgs.GetMember("numSelections").GetNumber(), 3.0);

    // The buttons count from 1, so button 2 previews the second choice, 6605, and button 3 below
    // the third.
    Flash("UIChoiceBuildSelected", "buttonIndex", 2);
    Flash("UIChoiceBuildSelected", "buttonIndex", 2);
    // The preview's object id is not known beforehand, so the line is matched by its beginning.
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const std::string& line) { return line.rfind("load 6605", 0) == 0; }),
              1)
        << "the button already previewed spawns nothing";
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_TRUE(loads[0].GetBool(u"is_ChoiceBuild"));
    EXPECT_EQ(loads[0].GetInt32(u"set_faction"), -1);
    // Kept, because the next button replaces the preview and its deletion is looked for by this
    // id.
    const KYNOBJID first = spot.GetPreviewObject();
    ASSERT_NE(first, 0u);
    Flash("UIChoiceBuildSelected", "buttonIndex", 3);
    EXPECT_EQ(Count("delete " + std::to_string(first)), 1u) << "the old preview goes before the new one";

    trace.clear();
    Flash("ChoiceBuildSelectionMade", "selectionIndex", 2);
    // The window counts from 1 and the server from 0, so selection 2 goes out as index 1, together
    // with the user from the replica.
    EXPECT_EQ(Count("server 700 ChoiceBuildSelectionConfirmed 1 by 600"), 1u)
        << ::testing::PrintToString(trace);
    EXPECT_EQ(Count("600 stun pop"), 1u);
    EXPECT_EQ(Count("600 TerminateInteraction"), 1u);
    EXPECT_FALSE(spot.IsWindowShown());
    EXPECT_EQ(spot.GetPreviewObject(), 0u);
    EXPECT_TRUE(handlers.empty()) << "the window's messages are unregistered";
    // Closing a window that is already closed must not pop a second time, or it would undo a stun
    // pushed by something else.
    spot.DisplayChoiceWindow(false);
    EXPECT_EQ(Count("600 stun pop"), 1u);
}

// The same message comes twice and differs only in who ends the interaction. The other player's
// changes nothing; the local user's closes the window and asks the server once to leave the
// activity.
TEST_F(ChoiceBuildComponentTest, OnlyTheLocalUsersTerminationClosesTheWindow)
{
    KYNChoiceBuildComponent& spot = AddSpot();
    Replica(spot, 0, 0, kPlayer);
    // Opened by a direct call, as this case is about the closing and needs no EnableActivity.
    spot.DisplayChoiceWindow(true);
    GameMsgWrapper<TerminateInteraction> other(kSpot);
    other.msg.ObjIDTerminator = kOther;
    Send(other);
    EXPECT_TRUE(spot.IsWindowShown());
    EXPECT_EQ(Count("server 700 RequestActivityExit"), 0u);

    GameMsgWrapper<TerminateInteraction> own(kSpot);
    own.msg.ObjIDTerminator = kPlayer;
    Send(own);
    EXPECT_FALSE(spot.IsWindowShown());
    EXPECT_EQ(Count("server 700 RequestActivityExit"), 1u);
}

TEST_F(ChoiceBuildComponentTest, TheReplicaHidesTheSpotAndTheBuiltModelStartsItsBuildWhenReady)
{
    KYNChoiceBuildComponent& spot = AddSpot();
    // State 1 with a built object hides the spot, since the model now stands in its place.
    Replica(spot, 1, kBuilt, kPlayer);
    EXPECT_EQ(Count("spot hidden"), 1u);
    Replica(spot, 1, kBuilt, kPlayer);
    EXPECT_EQ(Count("spot hidden"), 1u) << "an unchanged state does nothing";
    // The build starts only when the model reports that it can be drawn. The spot then sends
    // RebuildStart to the built object 800, not to itself, for the user named in the replica.
    GameMsgWrapper<ChildRenderComponentReady> ready(kSpot);
    ready.msg.childID = kBuilt;
    Send(ready);
    EXPECT_EQ(Count("server 800 RebuildStart by 600"), 1u);
    // Back in state 0 the spot shows again and its selection is reset to -1, ready for the next
    // choice.
    Replica(spot, 0, 0, 0);
    EXPECT_EQ(Count("spot shown"), 1u);
    EXPECT_EQ(spot.GetSelectedIndex(), -1);
}

TEST_F(ChoiceBuildComponentTest, TheEditorListsTheImaginationOverrideAfterTheQuickBuildRows)
{
    KYNChoiceBuildComponent& spot = AddSpot();
    QMControlManager controls;
    QMControlsPull pull;
    // The rows are written into the local manager through this pointer, so it must be set before
    // the handler is called.
    pull.controls = &controls;
    spot.msgQMControlsPull(pull);
    EXPECT_TRUE(pull.wantsSpawned);
    EXPECT_TRUE(controls.HasControlGroup(u"Quickbuild"));
    // A missing group makes at() throw, which fails the case by itself.
    const QMControlManager::Rows rows = controls.GetGroups().at(u"Choice Build");
    // The row's fields are divided by the character 0x1f. The literal is split before "false" and
    // "40" because a hexadecimal escape takes in every hex digit that follows, so the f or the 4
    // would otherwise become part of it.
    EXPECT_EQ(rows,
              (QMControlManager::Rows{u"INT\x1fimaginationoverride\x1fImagination Override\x1ftrue\x1f-1\x1f"
                                      u"false\x1f"
                                      u"40"}));
}

// The world editor on: the level interface of the process says so.
class ChoiceBuildEditorTest : public ChoiceBuildComponentTest
{
protected:
    // The base fixture is complete at this point, but no spot exists yet, so a component made by a
    // case finds the editor on from its start.
    ChoiceBuildEditorTest() : editorLevel(KYN_INTERFACE_LEVEL)
    {
        editorLevel.answer = true;
        GetKYNInterfaceTable().RegisterInterface(&editorLevel);
    }
    // The table belongs to the process and holds the address of a member, so the entry has to go
    // before that member is destroyed; otherwise later cases would also run as if in the editor.
    ~ChoiceBuildEditorTest() override { GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL); }

    RecordingInterface editorLevel;
};

TEST_F(ChoiceBuildEditorTest, InTheEditorTheWindowsMessagesAreNotListenedToAndTheOverrideIsEdited)
{
    KYNChoiceBuildComponent& spot = AddSpot();
    // The messages that open and close the window are not registered in the editor, while the
    // check of the use requirements still is.
    EXPECT_FALSE(spot.IsMessageRegistered(EnableActivity::kID));
    EXPECT_FALSE(spot.IsMessageRegistered(TerminateInteraction::kID));
    EXPECT_TRUE(spot.IsMessageRegistered(CheckUseRequirements::kID));
    EXPECT_NE(spot.GetSettings().GetPlaceholder(), nullptr);
    GameMsgWrapper<QMAttributesPush> push(kSpot);
    // The pushed value replaces the row's -1 and must come back unchanged in the pull below.
    push.msg.attributes.SetInt32(u"imaginationoverride", 25);
    Send(push);
    EXPECT_EQ(spot.GetImaginationOverride(), 25);
    GameMsgWrapper<QMAttributesPull> pull(kSpot);
    Send(pull);
    EXPECT_EQ(pull.msg.attributes.GetInt32(u"imaginationoverride"), 25);
    // The pull carries a quick-build key as well, so the component adds its override to those
    // attributes and does not replace them.
    EXPECT_TRUE(pull.msg.attributes.HasKey(u"qbIconRad"));
}
} // namespace
