// The world editor's front (scene 4) over a real scene manager playing the editor movie: the protocol's codes
// and fields, the message boxes, the movie's place, the zone, file, mode and display commands and the UI
// updates, each against recording neighbours.
#include "PanelSceneFixture.h"

#include "kynUIScenes/Quillmark/QuillmarkFields.h"
#include "kynUIScenes/Quillmark/UIScene_Level_Editor.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/DeleteCurrentZoneQMMsg.h"
#include "kynlevel/KYNTrigger.h"
#include "kynlevel/KYNTriggerCommand.h"
#include "kynlevel/KYNTriggerEvent.h"
#include "kynlevel/LevelMsg7043.h"
#include "kynlevel/LevelMsg7092.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelMsg7152.h"
#include "kynlevel/LevelMsg7158.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelMsg7164.h"
#include "kynlevel/LevelMsg7228.h"
#include "kynlevel/QMControlManager.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMDisplayMessageBoxMsg.h"
#include "kynlevel/QMMsg7049.h"
#include "kynlevel/QMMsg7080.h"
#include "kynlevel/QMMsg7148.h"
#include "kynlevel/QMMsg7159.h"
#include "kynlevel/QMMsg7166.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/QMUpdateSceneListMsg.h"
#include "kynlevel/QMUpdateTransitionUIMsg.h"
#include "kynlevel/RunZoneSaveDialogQMMsg.h"
#include "kynlevel/SetBrushAttribsQMMsg.h"
#include "kynlevel/editor/QMFileDialogService.h"
#include "kynrender/RenderMsg10032.h"
#include "kynui/UIAddObjectControls.h"
#include "kynui/UIClearObjectInfoMsg.h"
#include "kynui/UIClearTriggersGUIMsg.h"
#include "kynui/UIConfirmCancelNPCChanges.h"
#include "kynui/UIDisplayObjectTriggersButtonMsg.h"
#include "kynui/UIInitNPCCreateGUI.h"
#include "kynui/UIInitOptionsComboBox.h"
#include "kynui/UIKillDynamicUIMsg.h"
#include "kynui/UILightDirectionChanged.h"
#include "kynui/UIMsg14022.h"
#include "kynui/UIMsg14059.h"
#include "kynui/UIOnResize.h"
#include "kynui/UIPaletteSelectItem.h"
#include "kynui/UIPaletteSetCategory.h"
#include "kynui/UIPopulateList.h"
#include "kynui/UIPopulateNPCEdit.h"
#include "kynui/UIPopulateObjectAttributes.h"
#include "kynui/UIPopulateTexturePreviewsMsg.h"
#include "kynui/UIReleaseInputFocusMsg.h"
#include "kynui/UIResetNPCCreateGUI.h"
#include "kynui/UIRunTintColorPicker.h"
#include "kynui/UISendCurrentInputFieldFocus.h"
#include "kynui/UISetBrushAttributesMsg.h"
#include "kynui/UISetCameraModeDisplayMsg.h"
#include "kynui/UISetCustomConfigDataMsg.h"
#include "kynui/UISetEnemyInfo.h"
#include "kynui/UISetMeasureInfo.h"
#include "kynui/UISetObjectGroups.h"
#include "kynui/UISetObjectInfo.h"
#include "kynui/UISetSelectedIDFromGameMsg.h"
#include "kynui/UISetSoundInfoMsg.h"
#include "kynui/UISetTextureBrushSliders.h"
#include "kynui/UIShowObjectSpecTab.h"
#include "kynui/UIToggleDynamicUITabMsg.h"
#include "kynui/UIUpdateCameraPathAttributesMsg.h"
#include "kynui/UIUpdateMovingPlatformPathAttributesMsg.h"
#include "kynui/UIUpdateNumLoadObjectsRemaining.h"
#include "kynui/UIUpdatePathListMsg.h"
#include "kynui/UIUpdatePathTime.h"
#include "kynui/UIUpdatePropertyPathAttributesMsg.h"
#include "kynui/UIUpdateSpawnerNetworkAttributesMsg.h"
#include "kynui/UIUpdateVignetteList.h"
#include "kynui/UIUpdateWaypointAttributesMsg.h"
#include "kynutil/KynStringConvert.h"
#include "platform/dialog/FileChooser.h"
#include "platform/system/SystemDesktop.h"

#include <dirent.h>
#include <filesystem>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Lines = std::vector<std::string>;
const std::string FS(1, '\x1d');
const std::string US(1, '\x1f');

// What the object tools' hook saw: each code with the lengths of the command and argument texts it came with.
struct HookCall
{
    uint32_t code;
    size_t commandLength;
    size_t argumentsLength;
};
std::vector<HookCall> hookCalls;

class QuillmarkFrontTest : public PanelSceneTest
{
protected:
    QuillmarkFrontTest()
    {
        previousHook = QuillmarkFront::SetObjectPropertiesHandler(
            [](KVUIManager*, KVUISceneBase*, const UISceneCommand& command, uint32_t code) {
                hookCalls.push_back({code, std::strlen(command.command), std::strlen(command.arguments)});
            });
        hookCalls.clear();
        level.Answer<LevelMsg7043>(
            [this](LevelMsg7043& asked)
            {
                asked.unsavedChanges = unsaved;
                return true;
            });
        front = Start("Quillmark");
        Forget();
    }
    ~QuillmarkFrontTest() override
    {
        QuillmarkFront::SetObjectPropertiesHandler(previousHook);
        QuillmarkFront::ClearPendingMessageBoxes();
    }

    void Forget()
    {
        Calls(front);
        for (RecordingInterface* neighbour : {&config, &level, &network, &ui, &render})
        {
            neighbour->received.clear();
            neighbour->posts.clear();
        }
    }

    void Run(const std::string& command, const std::string& arguments = "")
    {
        UISceneCommand message;
        message.SetCommand(command);
        message.SetArguments(arguments);
        EXPECT_TRUE(Send(front, message));
    }

    // Everything the front did since the last look: sends ("send 8:7049"), posts ("post 8:7166 @1.0") and the
    // movie's calls ("call <function> <text>").
    Lines Trace()
    {
        Lines trace;
        for (RecordingInterface* neighbour : {&config, &level, &network, &ui, &render})
        {
            for (uint32_t id : neighbour->received)
                trace.push_back("send " + std::to_string(neighbour->GetInterfaceID()) + ":" +
                                std::to_string(id));
            for (const RecordingInterface::Post& post : neighbour->posts)
            {
                char priority[16];
                std::snprintf(priority, sizeof(priority), "%.1f", post.priority);
                trace.push_back("post " + std::to_string(neighbour->GetInterfaceID()) + ":" +
                                std::to_string(post.message->msgID) + " @" + priority);
            }
        }
        for (const std::string& call : Calls(front))
            trace.push_back("call " + call);
        Forget();
        return trace;
    }

    template <typename Message> Message* LastPost(RecordingInterface& to)
    {
        for (auto post = to.posts.rbegin(); post != to.posts.rend(); ++post)
            if (post->message->msgID == Message::kID)
                return static_cast<Message*>(post->message.get());
        return nullptr;
    }

    // The box the last command posted, handed back to the scene as the editor hands it on.
    void ShowPostedBox()
    {
        auto* box = LastPost<QMDisplayMessageBoxMsg>(level);
        ASSERT_NE(box, nullptr);
        QMDisplayMessageBoxMsg copy = *box;
        Send(front, copy);
    }

    KVUIScaleformScene* front = nullptr;
    bool unsaved = false;
    QuillmarkFront::ObjectPropertiesHandler previousHook = nullptr;
};

// --- The protocol's fields and codes ----------------------------------------------------------------------

TEST(QuillmarkFieldsTest, SplitsKeepingInnerEmptyFieldsAndDroppingAnEmptyRest)
{
    struct Case
    {
        std::string text;
        std::vector<std::u16string> fields;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {u"a"}},
        {"a" + FS + "b", {u"a", u"b"}},
        {"a" + FS + FS + "b", {u"a", u"", u"b"}},
        {"a" + FS, {u"a"}},
        {FS + "b", {u"", u"b"}},
        {"a" + US + "b", {u"a" + std::u16string(1, 31) + u"b"}},
    };
    for (const Case& c : cases)
    {
        const Quillmark::Fields fields(c.text.c_str(), std::u16string(1, Quillmark::kFieldSeparator));
        ASSERT_EQ(c.fields.size(), fields.Count()) << c.text;
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(c.fields[i], fields.Text(i + 1)) << c.text;
        EXPECT_EQ(u"", fields.Text(c.fields.size() + 1));
        EXPECT_EQ(0, fields.Int(0));
    }
}

TEST(QuillmarkFieldsTest, ReadsIntegersFloatsFlagsAndTrue)
{
    struct Case
    {
        std::u16string text;
        int32_t integer;
        float number;
        bool flag;
        bool isTrue;
    };
    const std::vector<Case> cases = {
        {u"42", 42, 42.0f, true, false},
        {u"  -7xyz", -7, -7.0f, true, false},
        {u"+3", 3, 3.0f, true, false},
        {u"abc", 0, 0.0f, false, false},
        {u"", 0, 0.0f, false, false},
        {u"0", 0, 0.0f, false, false},
        {u"2.75", 2, 2.75f, true, false},
        {u"99999999999", 2147483647, 99999999999.0f, true, false},
        {u"-99999999999", -2147483647 - 1, -99999999999.0f, true, false},
        {u"0x1.8p1", 0, 3.0f, false, false},
        {u"-0X10", 0, -16.0f, false, false},
        {u"1e40", 1, std::numeric_limits<float>::infinity(), true, false},
        {u"-inf", 0, -std::numeric_limits<float>::infinity(), false, false},
        {u"true", 0, 0.0f, false, true},
        {u"True", 0, 0.0f, false, false},
    };
    for (const Case& c : cases)
    {
        const Quillmark::Fields fields(c.text, u"\n");
        EXPECT_EQ(c.integer, fields.Int(1)) << WStringToString(c.text);
        EXPECT_FLOAT_EQ(c.number, fields.Float(1)) << WStringToString(c.text);
        EXPECT_EQ(c.flag, fields.Flag(1)) << WStringToString(c.text);
        EXPECT_EQ(c.isTrue, fields.IsTrue(1)) << WStringToString(c.text);
    }
}

TEST(QuillmarkFieldsTest, CodesAreTheFirstFourBytesFromThreeCharactersOn)
{
    static_assert(Quillmark::Code("Save") == 0x65766153u);
    static_assert(Quillmark::Code("Rot") == 0x00746F52u);
    static_assert(Quillmark::Code("Save") == UISceneCommandCode("Save"));
    EXPECT_EQ(Quillmark::Code("Save"), Quillmark::CommandCode("Saveabc"));
    EXPECT_EQ(Quillmark::Code("Rot"), Quillmark::CommandCode("Rot"));
    EXPECT_EQ(0u, Quillmark::CommandCode("ab"));
    EXPECT_EQ(0u, Quillmark::CommandCode(""));
    EXPECT_EQ(0u, Quillmark::CommandCode(nullptr));
    EXPECT_EQ(33u, Quillmark::CommandCode("!anything"));
    EXPECT_EQ(64u, Quillmark::CommandCode("@"));
}

TEST_F(QuillmarkFrontTest, DispatchesByCodeAndHandsUnknownCodesToTheObjectTools)
{
    Run("quit", "with arguments");
    EXPECT_TRUE(QuitPosted());
    Run("Quit");
    EXPECT_FALSE(QuitPosted());
    ASSERT_EQ(1u, hookCalls.size());
    EXPECT_EQ(Quillmark::Code("Quit"), hookCalls[0].code);
    Trace();

    Run("Saveabc");
    EXPECT_EQ(Lines{"send 8:7049"}, Trace());
    Run("Zap");
    Run("ab");
    Run("zzzz", "x");
    ASSERT_EQ(3u, hookCalls.size());
    EXPECT_EQ(Quillmark::Code("Zap"), hookCalls[1].code);
    EXPECT_EQ(Quillmark::Code("zzzz"), hookCalls[2].code);
    for (const char* inert : {"cut", "brsh", "ramp", "lake", "rive", "tcop", "mark", "test"})
        Run(inert, "anything");
    EXPECT_EQ(3u, hookCalls.size());
    EXPECT_EQ(Lines{}, Trace());

    // Texts longer than the message's fields are cut when the message is filled, not refused.
    Run("yyyy" + std::string(296, 'y'), std::string(600, 'a'));
    ASSERT_EQ(4u, hookCalls.size());
    EXPECT_EQ(259u, hookCalls[3].commandLength);
    EXPECT_EQ(511u, hookCalls[3].argumentsLength);
}

// --- Message boxes
// ------------------------------------------------------------------------------------------

TEST_F(QuillmarkFrontTest, BoxesWaitByPromptIdAndAnswerOnce)
{
    // A box of another caller's waits under the id the scene prompt uses next; the prompt replaces it.
    std::vector<std::u16string> earlierAnswers;
    QMDisplayMessageBoxMsg earlier;
    earlier.promptName = u"deletesceneprompt";
    earlier.callback = [](void* context, const std::u16string& label)
    { static_cast<std::vector<std::u16string>*>(context)->push_back(label); };
    earlier.context = &earlierAnswers;
    Send(front, earlier);
    Trace();
    Run("dscn", "s");
    ShowPostedBox();
    EXPECT_EQ(1u, QuillmarkFront::PendingMessageBoxCount());
    Lines shown = Trace();
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ("post 8:7175 @1.0", shown[0]);
    EXPECT_EQ(
        "call DisplayQMMessageBox Delete Scene?" + FS + "Are you sure you want to delete this scene?" + FS +
            "This will remove the selected scene from this zone and move its .lvl and .qvtriggers files to "
            "the Recycle Bin.  It will NOT, however, remove those files from Alienbrain.  Connected "
            "transitions will also be deleted." +
            FS + "Delete" + FS + FS + "Don't Delete" + FS + "deletesceneprompt",
        shown[1]);

    // The replacement's callback runs once, the replaced one's never; an answer twice and an unknown id do
    // nothing.
    Run("mbok", "deletesceneprompt" + FS + "Delete");
    EXPECT_EQ(Lines{"call ConfirmSceneDelete "}, Trace());
    EXPECT_TRUE(earlierAnswers.empty());
    Run("mbok", "deletesceneprompt" + FS + "Delete");
    Run("mbok", "nosuchprompt" + FS + "Delete");
    EXPECT_EQ(Lines{}, Trace());

    // "mbok" without a label reaches the callback with an empty one; the scene's end forgets every box.
    Run("dscn", "s");
    ShowPostedBox();
    Trace();
    Run("mbok", "deletesceneprompt");
    EXPECT_EQ(0u, QuillmarkFront::PendingMessageBoxCount());
    EXPECT_EQ(Lines{}, Trace());
    Run("cnvs");
    ShowPostedBox();
    Trace();
    Record(4).SceneEnd(manager.get(), front);
    EXPECT_EQ(0u, QuillmarkFront::PendingMessageBoxCount());
    Run("mbok", "convertalltosceneprompt" + FS + "Yes I'm Sure");
    EXPECT_EQ(Lines{}, Trace());
}

TEST_F(QuillmarkFrontTest, UnsavedPromptsAnswerEachLabel)
{
    struct Case
    {
        const char* command;
        const char* arguments;
        const char* label;
        Lines trace;
    };
    const std::vector<Case> cases = {
        {"nwzn", "", "Save", {"send 8:7050", "call ShowNewZonePanel "}},
        {"nwzn", "", "Don't Save", {"call ShowNewZonePanel "}},
        {"nwzn", "", "Cancel", {}},
        // The movie's answer reloads the game data and the zone file ("Hrdb" with "true").
        {"Hrdb", "", "Save", {"send 8:7050", "post 8:7053 @1.0", "send 14:14028", "call ReloadDBFromQM "}},
        {"Hrdb", "", "Don't Save", {"post 8:7053 @1.0", "send 14:14028", "call ReloadDBFromQM "}},
        {"Hrdb", "", "Cancel", {}},
        {"Load", "", "Save", {"send 8:7050", "post 8:7052 @1.0"}},
        {"Load", "", "Don't Save", {"post 8:7052 @1.0"}},
        {"Load", "", "Cancel", {}},
    };
    unsaved = true;
    for (const Case& c : cases)
    {
        Run(c.command, c.arguments);
        auto* box = LastPost<QMDisplayMessageBoxMsg>(level);
        ASSERT_NE(box, nullptr) << c.command;
        EXPECT_EQ(u"Unsaved Changes", box->title);
        EXPECT_EQ(u"There are unsaved changes to this zone or scene.  Save them now?", box->text);
        EXPECT_EQ(u"", box->thirdText);
        EXPECT_EQ(u"Save", box->button1);
        EXPECT_EQ(u"Don't Save", box->button2);
        EXPECT_EQ(u"Cancel", box->button3);
        const std::string prompt = WStringToString(box->promptName);
        EXPECT_EQ(std::string(c.command) == "Load" ? "loadzoneunsavedprompt" : "newzoneunsavedprompt",
                  prompt);
        ShowPostedBox();
        Trace();
        Run("mbok", prompt + FS + c.label);
        EXPECT_EQ(c.trace, Trace()) << c.command << " " << c.label;
    }
}

TEST_F(QuillmarkFrontTest, TheOtherBoxesActOnTheirLabels)
{
    struct Case
    {
        const char* command;
        const char* arguments;
        const char* label;
        Lines trace;
    };
    const std::vector<Case> cases = {
        {"cnvs", "", "Yes I'm Sure", {"send 8:7159"}},
        {"cnvs", "", "Uhm... no", {}},
        {"scca", "1", "Continue", {"call ConfirmAddToScene "}},
        {"scca", "1", "Cancel", {}},
        {"dscn", "s", "Delete", {"call ConfirmSceneDelete "}},
        {"dscn", "s", "Don't Delete", {}},
        {"dlzn", "", "Delete", {"post 8:7167 @1.0"}},
        {"dlzn", "", "Help", {"send 0:4000"}},
        {"dlzn", "", "Don't Delete", {}},
    };
    for (const Case& c : cases)
    {
        Run(c.command, c.arguments);
        ShowPostedBox();
        const std::string prompt = WStringToString(LastPost<QMDisplayMessageBoxMsg>(level)->promptName);
        Trace();
        Run("mbok", prompt + FS + c.label);
        EXPECT_EQ(c.trace, Trace()) << c.command << " " << c.label;
    }

    // The NPC box comes from the object editor's 14040 and answers through 7092.
    for (const auto& [label, value] :
         std::vector<std::pair<std::string, uint32_t>>{{"Don't Cancel", 1}, {"Cancel", 0}})
    {
        UIConfirmCancelNPCChanges ask;
        Send(front, ask);
        ShowPostedBox();
        Trace();
        uint32_t answered = 99;
        level.onMessage = [&](BaseMessage& m)
        {
            if (m.msgID == LevelMsg7092::kID)
                answered = static_cast<LevelMsg7092&>(m).value;
        };
        Run("mbok", "clearnpcmsg" + FS + label);
        level.onMessage = nullptr;
        EXPECT_EQ(value, answered) << label;
    }
}

// --- The movie's place
// --------------------------------------------------------------------------------------

TEST_F(QuillmarkFrontTest, ResizePlacesTheMovieAtTheTopRightNeverLarger)
{
    struct Case
    {
        int32_t width, height;
        QuillmarkFront::Viewport expected;
    };
    const std::vector<Case> cases = {
        {1920, 1080, {640, 0, 1920, 1280, 1024, false}},
        {1024, 768, {64, 0, 1024, 960, 768, true}},
    };
    for (const Case& c : cases)
    {
        render.Answer<RenderGetScreenSizeMsg>(
            [&](RenderGetScreenSizeMsg& size)
            {
                size.width = c.width;
                size.height = c.height;
                return true;
            });
        UIOnResize resized;
        Send(front, resized);
        const QuillmarkFront::Viewport& placed = QuillmarkFront::GetViewport();
        EXPECT_EQ(c.expected.x, placed.x) << c.width;
        EXPECT_EQ(0, placed.y);
        EXPECT_EQ(c.expected.screenWidth, placed.screenWidth);
        EXPECT_EQ(c.expected.movieWidth, placed.movieWidth);
        EXPECT_EQ(c.expected.movieHeight, placed.movieHeight);
        EXPECT_EQ(c.expected.scaled, placed.scaled);
        int32_t x = -1, y = -1, width = -1, height = -1;
        front->GetMainMovie()->GetViewport(x, y, width, height);
        EXPECT_EQ(c.expected.x, x) << c.width;
        EXPECT_EQ(c.expected.movieWidth, width) << c.width;
        EXPECT_EQ(c.expected.movieHeight, height) << c.width;
    }
}

// --- Zones, files, modes and display
// ------------------------------------------------------------------------

TEST_F(QuillmarkFrontTest, ZoneFileModeAndDisplayCommandsSendAndPostTheirMessages)
{
    struct Case
    {
        const char* command;
        std::string arguments;
        bool unsaved;
        Lines trace;
    };
    const std::vector<Case> cases = {
        {"Save", "", false, {"send 8:7049"}},
        {"Save", "abc", false, {"send 8:7050"}},
        {"Save", "overwrite", false, {"send 8:7049"}},
        {"Load", "", false, {"send 8:7043", "post 8:7052 @1.0"}},
        {"Load", "", true, {"send 8:7043", "post 8:7175 @1.0"}},
        {"nwzn", "", false, {"send 8:7043", "call ShowNewZonePanel "}},
        {"nwzn", "a" + FS + "b" + FS + "4", false, {"send 8:7043", "call ShowNewZonePanel "}},
        {"nwzn", "a" + FS + "b" + FS + "4", true, {"send 8:7043", "post 8:7175 @1.0"}},
        {"nwzn", "a" + FS + "b" + FS + "4" + FS + "6", true, {"post 8:7166 @1.0"}},
        {"dlzn", "", false, {"post 8:7175 @1.0"}},
        {"Hrdb", "true", false, {"post 8:7053 @1.0", "send 14:14028"}},
        {"Hrdb", "True", false, {"send 8:7043", "post 8:7053 @1.0", "send 14:14028", "call ReloadDBFromQM "}},
        {"Hrdb", "true ", true, {"send 8:7043", "post 8:7175 @1.0"}},
        {"logo", "", false, {"post 8:7035 @1.0"}},
        {"terM", "", false, {"post 8:7147 @1.0"}},
        {"scls", "x", false, {"send 8:7152"}},
        {"dscn", "t", false, {"call ConfirmSceneDelete "}},
        {"dscn", "x", false, {}},
        {"dscn", "s", false, {"post 8:7175 @1.0"}},
        {"cnvs", "", false, {"post 8:7175 @1.0"}},
        {"scca", "1", false, {"post 8:7175 @1.0"}},
        {"scca", "2", false, {"post 8:7147 @1.0"}},
        {"scca", "3" + US + "2" + US + "7", false, {"send 8:7158"}},
        // The third step with a short field list moves nothing anywhere.
        {"scca", "3", false, {}},
        {"scca", "3" + US + "2", false, {}},
        {"scca", "4" + US + "2" + US + "7", false, {}},
        {"ucam", "", false, {"post 8:7177 @0.1"}},
        {"Show", "fog", false, {"post 8:7080 @0.1"}},
        {"Show", "fogx", false, {}},
        {"Hide", "wireframe", false, {"post 8:7080 @0.1"}},
        {"Hide", "nothing", false, {}},
        {"expm", "t", false, {"send 8:7148"}},
        {"@", "Misc:fire", false, {"send 8:7072", "send 14:14020"}},
        {"!", "Misc", false, {"send 14:14021"}},
        {"QMlt", "tre", false, {"send 14:14022"}},
        {"Rbld", "shaders", false, {}},
        {"Rbld", "QMGUI", false, {"send 14:14022", "send 14:14097"}},
        {"BBBD", "", false, {"send 10:8034"}},
        {"hurl", "", false, {"send 0:4000"}},
        {"fbrs", "_root.OnFileChosen" + FS + "save" + FS + "Save", false, {}},
    };
    for (const Case& c : cases)
    {
        unsaved = c.unsaved;
        Run(c.command, c.arguments);
        EXPECT_EQ(c.trace, Trace()) << c.command << " " << c.arguments;
    }
    EXPECT_EQ(0u, hookCalls.size());
}

TEST_F(QuillmarkFrontTest, CommandsFillTheirMessagesFromTheirFields)
{
    std::vector<int32_t> options, modes, flags, sceneKinds;
    std::vector<bool> sets, compact;
    std::vector<std::pair<uint64_t, bool>> moves;
    std::vector<std::u16string> sceneTexts;
    level.onMessage = [&](BaseMessage& m)
    {
        if (m.msgID == QMMsg7049::kID)
            options.push_back(static_cast<QMMsg7049&>(m).option);
        if (m.msgID == LevelMsg7158::kID)
            moves.emplace_back(static_cast<LevelMsg7158&>(m).sceneID, static_cast<LevelMsg7158&>(m).flag);
        if (m.msgID == LevelMsg7152::kID)
        {
            sceneKinds.push_back(static_cast<LevelMsg7152&>(m).kind);
            sceneTexts.push_back(static_cast<LevelMsg7152&>(m).text);
        }
        if (m.msgID == QMMsg7148::kID)
            compact.push_back(static_cast<QMMsg7148&>(m).flag);
    };
    Run("Save");
    Run("Save", "overwrite");
    Run("nwzn", "Zone" + FS + "Second" + FS + " 4" + FS + "-6x");
    Run("scca", "3" + US + "2" + US + "-2");
    Run("scca", "3" + US + "1" + US + "5");
    Run("Show", "fog");
    Run("Hide", "wire");
    Run("patM");
    Run("upsc", "scene 9");
    Run("expm", "f");
    level.onMessage = nullptr;
    EXPECT_EQ((std::vector<int32_t>{0, 1}), options);
    EXPECT_EQ((std::vector<std::pair<uint64_t, bool>>{{~uint64_t{0} - 1, true}, {5, false}}), moves);
    EXPECT_EQ(std::vector<int32_t>{3}, sceneKinds);
    EXPECT_EQ(std::vector<std::u16string>{u"scene 9"}, sceneTexts);
    EXPECT_EQ(std::vector<bool>{false}, compact);
    auto* newZone = LastPost<QMMsg7166>(level);
    ASSERT_NE(newZone, nullptr);
    EXPECT_EQ(u"Zone", newZone->text1);
    EXPECT_EQ(u"Second", newZone->text2);
    EXPECT_EQ(4, newZone->value1);
    EXPECT_EQ(-6, newZone->value2);
    for (const RecordingInterface::Post& post : level.posts)
    {
        if (post.message->msgID == QMMsg7080::kID)
        {
            const auto& display = static_cast<const QMMsg7080&>(*post.message);
            flags.push_back(display.displayOptions);
            sets.push_back(display.set);
        }
        if (post.message->msgID == QMSetEditorModeMsg::kID)
            modes.push_back(static_cast<const QMSetEditorModeMsg&>(*post.message).mode);
    }
    EXPECT_EQ((std::vector<int32_t>{0x200, 0x20000}), flags);
    EXPECT_EQ((std::vector<bool>{true, false}), sets);
    EXPECT_EQ(std::vector<int32_t>{7}, modes);
}

TEST_F(QuillmarkFrontTest, BuiltModelLoadsSendTheirPacketWithTheNameCutAt31Characters)
{
    std::vector<std::vector<uint8_t>> packets;
    network.onMessage = [&](BaseMessage& m)
    {
        auto& send = static_cast<NetworkSendPacketMsg&>(m);
        packets.emplace_back(send.packet, send.packet + send.length);
    };
    Run("BBBO", "Car");
    Run("BBBO", std::string(40, 'n'));
    Run("BBBD");
    network.onMessage = nullptr;
    ASSERT_EQ(3u, packets.size());
    std::vector<uint8_t> golden(71, 0);
    golden[0] = 4;
    golden[2] = 35;
    golden[7] = 'C', golden[9] = 'a', golden[11] = 'r';
    EXPECT_EQ(golden, packets[0]);
    std::vector<uint8_t> cut(71, 0);
    cut[0] = 4;
    cut[2] = 35;
    for (size_t i = 0; i < 31; ++i)
        cut[7 + 2 * i] = 'n';
    EXPECT_EQ(cut, packets[1]);
    std::vector<uint8_t> empty(71, 0);
    empty[0] = 4;
    empty[2] = 35;
    EXPECT_EQ(empty, packets[2]);
}

TEST_F(QuillmarkFrontTest, DebugDisplayTogglesTheRenderPagesAndTheHelpPageOpensTheConfiguredAddress)
{
    std::vector<uint64_t> pages;
    render.onMessage = [&](BaseMessage& m)
    {
        if (m.msgID == RenderMsg10032::kID)
            pages.push_back(static_cast<RenderMsg10032&>(m).debugShowFlags);
    };
    Run("dbgi");
    Run("dbgi");
    render.onMessage = nullptr;
    EXPECT_EQ((std::vector<uint64_t>{0x80, 0}), pages);

    std::vector<std::string> opened;
    auto previous = SystemDesktop::SetLauncher(
        [&](const std::string&, const std::vector<std::string>& arguments)
        {
            opened.push_back(arguments.empty() ? "" : arguments.back());
            return true;
        });
    std::u16string address;
    config.Answer<GetCfgDataMsg>(
        [&](GetCfgDataMsg& read)
        {
            for (const char16_t* key : {u"QUILLMARK_HELP", u"QUILLMARK_DELETE_ZONE_HELP"})
                if (read.cfgData.GetEntries().count(key) != 0)
                    read.cfgData.SetWString(key, address);
            return true;
        });
    Run("hurl");
    address = u"https://editor.example/help";
    Run("hurl");
    address = u"https://editor.example/" + std::u16string(300, u'p');
    Run("hurl");
    Run("dlzn");
    ShowPostedBox();
    address = u"https://editor.example/deleting-zones";
    Run("mbok", "deletezoneprompt" + FS + "Help");
    SystemDesktop::SetLauncher(previous);
    ASSERT_EQ(3u, opened.size());
    EXPECT_EQ("https://editor.example/help", opened[0]);
    EXPECT_EQ(259u, opened[1].size());
    EXPECT_EQ("https://editor.example/deleting-zones", opened[2]);
}

// A working folder of the case's own, with a name the host must quote.
class QuillmarkFilesTest : public QuillmarkFrontTest
{
protected:
    QuillmarkFilesTest()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("kynui quillmark res \xc3\xa9" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "ui" / "sub");
        for (const char* file : {"ui/a.txt", "ui/sub/b.txt"})
            std::ofstream(folder / file) << "x";
        std::ofstream(folder / "rows.txt", std::ios::binary)
            << "BOOL" << US << "k" << US << "K\r\nINT\n\nlast";
        std::ofstream(folder / "empty.txt");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    ~QuillmarkFilesTest() override
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        FileChooser::Set(nullptr);
    }
    static size_t OpenFiles()
    {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++count;
        return count;
    }
    std::filesystem::path folder, previous;
};

TEST_F(QuillmarkFilesTest, ListingsAndTheWorkingPathComeFromTheWorkingFolder)
{
    // The movie gets the paths narrowed as every text it gets, a byte per character.
    const std::string cwd = WStringToString(UTF8ToWString(folder.string()));
    Run("gflp", "ui\nignored");
    Run("file", "ui\n_root.OnFileList");
    Run("file", "ui");
    EXPECT_EQ((Lines{"call SetWorkingPath " + cwd + "\\ui",
                     "call OnFileList " + cwd + "\\ui\\a.txt\n" + cwd + "\\ui\\sub\\b.txt\n"}),
              Trace());
}

TEST_F(QuillmarkFilesTest, ElementRowsComeLineByLineAndAnEmptyOrMissingFileCallsNothing)
{
    Run("Hdui", (folder / "rows.txt").string());
    EXPECT_EQ((Lines{"call AddUIElement BOOL" + US + "k" + US + "K\r", "call AddUIElement INT",
                     "call AddUIElement ", "call AddUIElement last", "call populateUIwithExistingElements "}),
              Trace());
    const size_t open = OpenFiles();
    Run("Hdui", (folder / "empty.txt").string());
    Run("Hdui", (folder / "missing.txt").string());
    EXPECT_EQ(Lines{}, Trace());
    EXPECT_EQ(open, OpenFiles());
}

// Only a file of rows is read: a folder, a pipe no one writes into (which would block the frame for ever) and
// a file too large to hold a panel's rows call nothing.
TEST_F(QuillmarkFilesTest, ElementRowsAreReadFromAPlainFileOfAFewMegabytesOnly)
{
    ASSERT_EQ(0, ::mkfifo((folder / "pipe").c_str(), 0600));
    {
        std::ofstream(folder / "large.txt") << "BOOL\n";
    }
    std::filesystem::resize_file(folder / "large.txt", 5 * 1024 * 1024);
    for (const char* name : {"ui", "pipe", "large.txt"})
    {
        Run("Hdui", (folder / name).string());
        EXPECT_EQ(Lines{}, Trace()) << name;
    }
    std::filesystem::resize_file(folder / "large.txt", 4 * 1024 * 1024);
    Run("Hdui", (folder / "large.txt").string());
    const Lines trace = Trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ("call AddUIElement BOOL", trace.front());
    EXPECT_EQ("call populateUIwithExistingElements ", trace.back());
}

TEST_F(QuillmarkFilesTest, BrowseAsksTheDialogAndCallsBackOnlyWithAChoice)
{
    auto chooser = std::make_unique<ScriptedFileChooser>();
    ScriptedFileChooser* scripted = chooser.get();
    scripted->answers = {std::u16string(u"/chosen/zone.qvz"), std::nullopt};
    FileChooser::Set(std::move(chooser));
    Run("fbrs",
        "_root.OnFileChosen" + FS + "save" + FS + "Save zone" + FS + "Zones|*.qvz|All|*.*" + FS + "zone");
    // A second browse while the first dialog is open is refused.
    Run("fbrs", "_root.OnFileChosen" + FS + "open" + FS + "Other" + FS + "Zones|*.qvz");
    EXPECT_EQ(Lines{}, Trace());
    Record(4).SceneUpdate(manager.get(), front, 0.0f, 0.0f);
    EXPECT_EQ(Lines{"call OnFileChosen /chosen/zone.qvz"}, Trace());
    Run("fbrs", "_root.OnFileChosen" + FS + "open" + FS + "Open" + FS + "Zones|*.qvz");
    Record(4).SceneUpdate(manager.get(), front, 0.0f, 0.0f);
    EXPECT_EQ(Lines{}, Trace());
    ASSERT_EQ(2u, scripted->requests.size());
    const FileChooserRequest& save = scripted->requests[0];
    EXPECT_TRUE(save.save);
    EXPECT_EQ(u"Save zone", save.title);
    EXPECT_EQ(
        (std::vector<std::pair<std::u16string, std::u16string>>{{u"Zones", u"*.qvz"}, {u"All", u"*.*"}}),
        save.filters);
    EXPECT_EQ(folder.string(), save.initialFolder);
    EXPECT_EQ(u"zone", save.initialName);
    EXPECT_FALSE(scripted->requests[1].save);
    EXPECT_EQ(u"Open", scripted->requests[1].title);
}

TEST_F(QuillmarkFilesTest, WithoutDesktopDialogsTheMoviesFilePanelAnswersThroughHfdl)
{
    const char* saved = std::getenv("PATH");
    const std::string path = saved != nullptr ? saved : "";
    ::setenv("PATH", "/nonexistent", 1);
    FileChooser::Set(nullptr);
    Run("fbrs", "_root.OnFileChosen" + FS + "save" + FS + "Save zone" + FS + "Zones|*.qvz" + FS + "garden");
    // The panel starts in the host's folder, as the desktop dialog does.
    const std::string cwd = folder.string();
    EXPECT_EQ(Lines{"call QMFileDialog Save zone" + FS + "save" + FS + cwd + FS + "garden"}, Trace());
    Record(4).SceneUpdate(manager.get(), front, 0.0f, 0.0f);
    EXPECT_EQ(Lines{}, Trace());
    Run("Hfdl", "ok" + FS + "/zones/garden.qvz");
    Record(4).SceneUpdate(manager.get(), front, 0.0f, 0.0f);
    EXPECT_EQ(Lines{"call OnFileChosen /zones/garden.qvz"}, Trace());
    Run("fbrs", "_root.OnFileChosen" + FS + "open" + FS + "Open" + FS + "Zones|*.qvz");
    Run("Hfdl", "cancel");
    Record(4).SceneUpdate(manager.get(), front, 0.0f, 0.0f);
    EXPECT_EQ(Lines{"call QMFileDialog Open" + FS + "open" + FS + cwd + FS}, Trace());

    // The panel's texts are host paths in UTF-8: a folder and a name with letters outside ASCII reach the
    // panel and come back as the same letters (the zone saver opens what the player typed).
    QMFileDialogRequest request;
    request.save = true;
    request.title = u"Save As";
    request.initialFolder = "/zones/g\xC3\xA4rten";
    request.initialName = u"caf\u00E9";
    std::optional<std::u16string> chosen;
    ASSERT_TRUE(QMFileDialogService::Get().Request(
        request, [&chosen](const std::optional<std::u16string>& answer) { chosen = answer; }));
    EXPECT_EQ(
        Lines{"call QMFileDialog Save As" + FS + "save" + FS + "/zones/g\xC3\xA4rten" + FS + "caf\xC3\xA9"},
        Trace());
    Run("Hfdl", "ok" + FS + "/zones/g\xC3\xA4rten/caf\xC3\xA9 \xCE\xB1.qvz");
    QMFileDialogService::Get().Update();
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(std::optional<std::u16string>(u"/zones/g\u00E4rten/caf\u00E9 \u03B1.qvz"), chosen);
}

// --- UI updates
// ---------------------------------------------------------------------------------------------

template <typename Message>
std::function<std::unique_ptr<BaseMessage>()> Make(std::function<void(Message&)> fill = {})
{
    return [fill]
    {
        auto message = std::make_unique<Message>();
        if (fill)
            fill(*message);
        return std::unique_ptr<BaseMessage>(std::move(message));
    };
}

TEST_F(QuillmarkFrontTest, EachUIUpdateCallsItsMovieFunctionWithItsExactText)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<BaseMessage>()> make;
        Lines trace;
    };
    static QMControlManager controls;
    controls.AddBoolControl(u"Physics", u"solid", u"Solid");
    controls.AddIntControl(u"Physics", u"mass", u"Mass", true, 1, true, 9);
    controls.AddBoolControl(u"Audio", u"loud", u"Loud");
    level.Answer<LevelMsg7161>(
        [](LevelMsg7161& asked)
        {
            asked.sceneID = 12;
            return true;
        });
    uint64_t coloursOf = 0;
    level.Answer<LevelMsg7164>(
        [&](LevelMsg7164& asked)
        {
            coloursOf = asked.sceneID;
            asked.points = {NiPoint3(1.0f, 0.5f, 0.0f), NiPoint3(0.2f, 0.4f, 1.0f)};
            return true;
        });
    level.Answer<SetBrushAttribsQMMsg>(
        [](SetBrushAttribsQMMsg& asked)
        {
            asked.attributes = "3:0.5:1";
            return true;
        });
    // Trigger 5 of scene 3: a disabled one whose second event fires at a group and at the zone.
    static const KYNTrigger trigger(
        false, {KYNTriggerEvent(u"OnEnter", {}, {KYNTriggerCommand(u"fireEvent", 1, u"", u"go")}),
                KYNTriggerEvent(u"OnTimerDone", {},
                                {KYNTriggerCommand(u"playEffect", 16, u"Lamps", u"glow, 2"),
                                 KYNTriggerCommand(u"updateMission", 2, u"", u"")})});
    std::vector<std::pair<uint64_t, int32_t>> triggersAsked;
    level.Answer<LevelMsg7228>(
        [&](LevelMsg7228& asked)
        {
            triggersAsked.emplace_back(asked.sceneID, asked.triggerID);
            asked.trigger = asked.triggerID == 5 ? const_cast<KYNTrigger*>(&trigger) : nullptr;
            return true;
        });
    level.Answer<LevelMsg7141>(
        [](LevelMsg7141& asked)
        {
            asked.ambient = NiColor(1.0f, 0.5f, 0.0f);
            asked.lightColor = NiColor(0.2f, 0.4f, 0.6f);
            asked.specular = NiColor(0.1f, 0.0f, 1.0f);
            asked.upperHemi = NiColor(0.0f, 0.0f, 0.3f);
            asked.lightPosition = NiPoint3(0.5f, -0.25f, 1.0f / 3.0f);
            asked.fogColor = NiColor(0.9f, 0.8f, 0.7f);
            asked.skyDomeName = u"env\\sky.nif";
            for (EnvironmentRange* range : {&asked.rangeMin, &asked.rangeMax})
            {
                const float base = range == &asked.rangeMin ? 10.0f : 1000.0f;
                range->fogNear = base, range->fogFar = base + 1, range->postFogSolid = base + 2.4f;
                range->postFogFade = base + 2.6f, range->staticObjectCutoff = base + 4;
                range->dynamicObjectCutoff = base + 5;
            }
            asked.cullGroups = {{1, 12.5f, 99.0f}, {7, 0.000004f, 1.0f / 3.0f}};
            return true;
        });
    std::vector<KYNOBJID> pulled;
    answerGame = [&](KYNOBJID target, GameMessageBase&)
    {
        pulled.push_back(target);
        return true;
    };
    const std::vector<Case> cases = {
        {"7147",
         Make<QMSetEditorModeMsg>([](auto& m) { m.text = "Terrain"; }),
         {"call SetModeDisplay Terrain"}},
        {"7153", Make<QMUpdateSceneListMsg>([](auto& m) { m.text = u"a|b"; }), {"call UpdateSceneList a|b"}},
        {"7154", Make<QMUpdateTransitionUIMsg>([](auto& m) { m.text = u"t"; }), {"call UpdateTransUI t"}},
        {"7174",
         Make<QMDisplayErrorsMsg>([](auto& m) { m.title = u"T", m.text = u"x", m.thirdText = u"y"; }),
         {"call DisplayQMErrors T" + FS + "x" + FS + "y"}},
        {"14019",
         Make<UIPopulateList>([](auto& m) { m.list = "1:a\n2:b\n"; }),
         {"call PopulateList 1:a\n2:b\n"}},
        {"14024",
         Make<UISetCameraModeDisplayMsg>([](auto& m) { m.mode = u"Fly"; }),
         {"call SetCameraMode Fly"}},
        {"14026",
         Make<UISetObjectInfo>(
             [](auto& m)
             {
                 m.name = "Tree";
                 m.positionX = 1.0f, m.positionY = 2.5f, m.positionZ = -3.25f;
                 m.rotationY = 3.14159265f / 2, m.rotationX = 0.0f, m.rotationZ = -3.14159265f;
                 m.scale = 1.5f;
                 m.value1 = 7;
                 m.canBePathed = true;
                 m.pathName = u"Loop";
             }),
         {"call SetObjectInfo Tree;1.00;2.50;-3.25;90.00;0.00;-180.00;1.50;0;0;7;0;0.0;1.0;1;Loop;0;"}},
        {"14027", Make<UISetObjectGroups>([](auto& m) { m.groups = "g1"; }), {"call SetObjectGroups g1"}},
        {"14030",
         Make<UISetEnemyInfo>([](auto& m)
                              { m.name = "Orc", m.value1 = 10.5f, m.value2 = 3, m.value3 = 0.25f; }),
         {"call SetEnemyInfo Orc;10.5;3;0.25;0;"}},
        {"14031",
         Make<UISetSoundInfoMsg>([](auto& m) { m.flag = true, m.value1 = 2.6f, m.value2 = 10.0f; }),
         {"call SetSoundInfo 1;3;10;"}},
        // The movie answers with whether a typed field has the focus.
        {"14032",
         Make<UISendCurrentInputFieldFocus>(),
         {"send 8:7089", "call SendCurrentInputFieldFocusToCPP "}},
        {"14033",
         Make<UIDisplayObjectTriggersButtonMsg>([](auto& m) { m.first = true; }),
         {"call displayObjTriggersBtn true:false"}},
        {"14034 scene 255",
         Make<UIClearTriggersGUIMsg>([](auto& m) { m.triggerID = -1, m.sceneID = 255; }),
         {}},
        {"14034 scene -1",
         Make<UIClearTriggersGUIMsg>([](auto& m) { m.triggerID = -1, m.sceneID = -1; }),
         {}},
        {"14034 clear",
         Make<UIClearTriggersGUIMsg>([](auto& m) { m.triggerID = -1, m.sceneID = 3; }),
         {"call clearTriggersGUI "}},
        {"14034 no trigger",
         Make<UIClearTriggersGUIMsg>([](auto& m) { m.triggerID = 4, m.sceneID = 3; }),
         {"send 8:7228"}},
        {"14034 trigger",
         Make<UIClearTriggersGUIMsg>([](auto& m) { m.triggerID = 5, m.sceneID = 3; }),
         {"send 8:7228", "call populateTriggersGUIFromExisting off" + FS +
                             "OnEnter|fireEvent:self:go;!OnTimerDone|playEffect:objGroup:Lamps:glow, "
                             "2;updateMission:zone:;!"}},
        {"14035",
         Make<UILightDirectionChanged>(),
         {"send 8:7141", "call InitEnvironmentTab 255:128:0:26:0:255:0:0:77:0.50:-0.25:0.33:229:204:178:"
                         "10:11:12:13:14:15:1000:1001:1002:1003:1004:1005:env\\sky.nif:51:102:153:1" +
                             US + "12.50000" + US + "99.00000" + FS + "7" + US + "0.00000" + US + "0.33333" +
                             FS + ":"}},
        {"14036",
         Make<UIAddObjectControls>([](auto& m) { m.controls = &controls; }),
         {"call AddUIElement HEADER" + US + "Audio", "call AddUIElement BOOL" + US + "loud" + US + "Loud",
          "call AddUIElement HEADER" + US + "Physics", "call AddUIElement BOOL" + US + "solid" + US + "Solid",
          "call AddUIElement INT" + US + "mass" + US + "Mass" + US + "true" + US + "1" + US + "true" + US +
              "9",
          "call populateUIwithExistingElements "}},
        {"14036 none",
         Make<UIAddObjectControls>([](auto& m) { m.controls = nullptr; }),
         {"call populateUIwithExistingElements "}},
        {"14037",
         Make<UIPopulateObjectAttributes>(
             [](auto& m)
             {
                 m.attributes.SetInt32(u"b", 5);
                 m.attributes.SetWString(u"a", u"x");
             }),
         {"call populateUIElementsWithExistingValues a" + FS + "x" + FS + "b" + FS + "5" + FS}},
        {"14039", Make<UIResetNPCCreateGUI>([](auto& m) { m.flag = true; }), {"call resetNPCCreateGUI true"}},
        {"14040", Make<UIConfirmCancelNPCChanges>(), {"post 8:7175 @1.0"}},
        {"14041",
         Make<UIShowObjectSpecTab>([](auto& m) { m.tab = "physics"; }),
         {"call showObjSpecTab physics"}},
        {"14042",
         Make<UIInitOptionsComboBox>(
             [](auto& m)
             {
                 m.objectID = 77;
                 m.options = {{10, "ten"}, {2, "two"}, {-1, "minus"}};
             }),
         {"send 5:" + std::to_string(GameMsgWrapperBase::kMessageID),
          "call initOptionsComboBox minustwoten"}},
        {"14043", Make<UIKillDynamicUIMsg>(), {"call killDynamicUI "}},
        {"14044", Make<UIClearObjectInfoMsg>(), {"call SetObjectInfo " + std::string(17, ';')}},
        {"14045",
         Make<UIPopulateTexturePreviewsMsg>(
             [](auto& m) {
                 m.texture1 = "tex\\grass.dds", m.texture2 = "rock", m.texture3 = "a.b\\sand",
                 m.texture4 = "x.tga";
             }),
         {"call PopulateTexturePreviewClips tex\\grass.jpg;rock.jpg;a.b\\sand.jpg;x.jpg;"}},
        {"14045 set",
         Make<UIPopulateTexturePreviewsMsg>(
             [](auto& m)
             {
                 m.texture1 = "g.dds";
                 m.secondSet = true;
                 m.setTexture1 = "s.dds";
                 m.value1 = 3, m.value2 = 4;
             }),
         {"call PopulateSetTexturePreviewClips g.jpg;.jpg;.jpg;.jpg;s.dds;;;;3;4;"}},
        {"14046", Make<UIRunTintColorPicker>(), {"call RunTintColorPicker "}},
        {"14048", Make<UIUpdatePathListMsg>([](auto& m) { m.pathList = u"p"; }), {"call UpdatePathList p"}},
        {"14049 type 0",
         Make<UIUpdateWaypointAttributesMsg>([](auto& m) { m.pathType = 0, m.attributes = u"w"; }),
         {"call UpdateNPCWaypointAtts w"}},
        {"14049 type 1",
         Make<UIUpdateWaypointAttributesMsg>([](auto& m) { m.pathType = 1; }),
         {"call UpdatePlatformWaypointAtts "}},
        {"14049 type 2", Make<UIUpdateWaypointAttributesMsg>([](auto& m) { m.pathType = 2; }), {}},
        {"14049 type 3",
         Make<UIUpdateWaypointAttributesMsg>([](auto& m) { m.pathType = 3; }),
         {"call UpdateCameraWaypointAtts "}},
        {"14049 type 4",
         Make<UIUpdateWaypointAttributesMsg>([](auto& m) { m.pathType = 4; }),
         {"call UpdateSpawnerWaypointAtts "}},
        {"14049 type 5", Make<UIUpdateWaypointAttributesMsg>([](auto& m) { m.pathType = 5; }), {}},
        {"14049 type 6",
         Make<UIUpdateWaypointAttributesMsg>([](auto& m) { m.pathType = 6; }),
         {"call UpdateRacingWaypointAtts "}},
        {"14050", Make<UIUpdatePathTime>([](auto& m) { m.pathTime = 1.005f; }), {"call UpdatePathTime 1.00"}},
        {"14051",
         Make<UIUpdateMovingPlatformPathAttributesMsg>([](auto& m) { m.attributes = u"mp"; }),
         {"call UpdateMovingPlatformPathAtts mp"}},
        {"14052",
         Make<UIUpdatePropertyPathAttributesMsg>(
             [](auto& m)
             {
                 m.value1 = 1, m.value2 = 2, m.mapID = 3, m.instanceID = 1, m.cloneID = 2, m.flag = 9;
                 m.text1 = u"House", m.text2 = u"Owner", m.value3 = 5, m.value4 = 6, m.value5 = 0.5f;
                 m.rentalDurationUnit = 4, m.achievementLevel = 12;
                 m.positionX = 1.25f, m.positionY = 2, m.positionZ = 3, m.value6 = 4;
             }),
         {"call UpdatePropertyAtts 1" + FS + "2" + FS + "8590000131" + FS + "9" + FS + "House" + FS +
          "Owner" + FS + "5" + FS + "6" + FS + "0.5" + FS + "days" + FS + "None" + FS + "1.25" + FS + "2" +
          FS + "3" + FS + "4" + FS}},
        {"14053",
         Make<UIUpdateCameraPathAttributesMsg>([](auto& m) { m.attributes = u"cam"; }),
         {"call UpdateCameraAtts cam" + FS}},
        {"14054",
         Make<UIUpdateSpawnerNetworkAttributesMsg>(
             [](auto& m) { m.value1 = -1, m.value2 = 2, m.value3 = 3, m.value4 = 4, m.flag = true; }),
         {"call UpdateSpawnerNetworkAtts -1" + FS + "2" + FS + "3" + FS + "4" + FS + "true" + FS}},
        {"14055",
         Make<UIUpdateVignetteList>([](auto& m) { m.vignettes = u"v"; }),
         {"call UpdateVignetteList v"}},
        // Key order, each value with its type code: 0 a wide text, 1 a 32-bit integer.
        {"14056",
         Make<UISetCustomConfigDataMsg>(
             [](auto& m)
             {
                 m.configData.SetInt32(u"speed", 5);
                 m.configData.SetWString(u"name", u"gate");
             }),
         {"call SetCustomConfigData name" + US + "0:gate\nspeed" + US + "1:5\n"}},
        {"14057",
         Make<UIUpdateNumLoadObjectsRemaining>([](auto& m) { m.remaining = 3, m.total = 10; }),
         {"call UpdateNumLoadObjectsRemaining 3" + FS + "10"}},
        {"14058",
         Make<UISetTextureBrushSliders>([](auto& m) { m.value1 = 10, m.value2 = 20, m.value3 = 30; }),
         {"call SetTextureBrushSliders 10;true;20;true;30;true"}},
        {"14059 -1",
         Make<UIMsg14059>(),
         {"send 8:7161", "send 8:7164",
          "call PopulateColorFavorites 255" + FS + "127.5" + FS + "0" + US + "51" + FS + "102" + FS + "255" +
              US}},
        {"14059 0",
         Make<UIMsg14059>([](auto& m) { m.objectID = 0; }),
         {"send 8:7161", "send 8:7164",
          "call SetFavoriteColorsValsFromLvl 255" + FS + "127.5" + FS + "0" + US + "51" + FS + "102" + FS +
              "255" + US}},
        {"14060", Make<UIReleaseInputFocusMsg>(), {"call ReleaseInputFocus "}},
        {"14061", Make<UIToggleDynamicUITabMsg>(), {"call ToggleDynamicUITab "}},
        {"14062", Make<UIPopulateNPCEdit>([](auto& m) { m.values = "npc"; }), {"call populateNPCEdit npc"}},
        {"14063",
         Make<UISetSelectedIDFromGameMsg>([](auto& m) { m.id = 42; }),
         {"call SetSelectedIDFromGame 42"}},
        {"14086", Make<UISetBrushAttributesMsg>(), {"send 8:7015", "call SetBrushAttribs 3:0.5:1"}},
        {"other id", Make<UIMsg14022>(), {}},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<BaseMessage> message = c.make();
        EXPECT_TRUE(Send(front, *message)) << c.name;
        Lines trace = Trace();
        // The wrapped game message is recorded on interface 5, which the trace does not watch.
        if (!gameObjects.received.empty())
        {
            trace.insert(trace.begin(), "send 5:" + std::to_string(gameObjects.received.back()));
            gameObjects.received.clear();
        }
        EXPECT_EQ(c.trace, trace) << c.name;
    }
    EXPECT_EQ((std::vector<std::pair<uint64_t, int32_t>>{{3, 4}, {3, 5}}), triggersAsked);
    EXPECT_EQ(12u, coloursOf);
    EXPECT_EQ(std::vector<KYNOBJID>{77}, pulled);
}

TEST_F(QuillmarkFrontTest, TheNPCCreatorsListsGoToTheirThirteenFunctionsInOrder)
{
    UIInitNPCCreateGUI lists;
    lists.torsoColors = "1", lists.legsColors = "2", lists.hairColors = "3", lists.npcBaseTypes = "4";
    lists.accessoriesData = "5", lists.npcIcons = "6", lists.skills = "7", lists.vendorLoot = "8";
    lists.animationSets = "9", lists.eyesStyles = "10", lists.eyebrowsStyles = "11", lists.mouthStyles = "12";
    lists.torsoStyles = "13";
    Send(front, lists);
    EXPECT_EQ((Lines{"call NPCCreateFillTorsoColorArray 1", "call NPCCreateFillLegsColorArray 2",
                     "call NPCCreateFillHairColorArray 3", "call NPCCreateFillNPCBaseTypesArray 4",
                     "call NPCCreateFillAccessoriesDataArray 5", "call NPCCreateFillNPCIconArray 6",
                     "call NPCCreateFillSkillsArray 7", "call NPCCreateFillVendorLootArray 8",
                     "call NPCCreateFillAnimationSetsArray 9", "call NPCCreateFillEyesStyleArray 10",
                     "call NPCCreateFillEyebrowsStyleArray 11", "call NPCCreateFillMouthStyleArray 12",
                     "call NPCCreateFillTorsoStyleArray 13"}),
              Trace());
}

TEST_F(QuillmarkFrontTest, MeasuresAreInMovieCoordinatesScaledOrNot)
{
    struct Case
    {
        int32_t width, height;
        std::string text;
    };
    const std::vector<Case> cases = {
        {1920, 1080, "1;360.00;100.00;12.35;6.00;"},
        {1024, 768, "1;1248.00;133.33;12.35;6.00;"},
    };
    for (const Case& c : cases)
    {
        render.Answer<RenderGetScreenSizeMsg>(
            [&](RenderGetScreenSizeMsg& size)
            {
                size.width = c.width;
                size.height = c.height;
                return true;
            });
        UIOnResize resized;
        Send(front, resized);
        Trace();
        UISetMeasureInfo measure;
        measure.onScreen = true;
        measure.screenX = 1000;
        measure.screenY = 100;
        measure.distance = 12.345f;
        measure.scaledDistance = 6.0f;
        Send(front, measure);
        EXPECT_EQ(Lines{"call SetMeasureInfo " + c.text}, Trace()) << c.width;
    }
}
} // namespace
