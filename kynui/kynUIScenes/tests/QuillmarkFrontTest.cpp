// The world editor's front (scene 4) over a real scene manager playing the editor movie: the protocol's codes
// and fields, the message boxes, the movie's place, the zone, file, mode and display commands and the UI
// updates, each against recording neighbours.
#include "PanelSceneFixture.h"

#include "kynUIScenes/Quillmark/QuillmarkFields.h"
#include "kynUIScenes/Quillmark/UIScene_Level_Editor.h"

#include "kyngame/NetworkSendPacketMsg.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/DeleteCurrentZoneQMMsg.h"
#include "kynlevel/LevelMsg7043.h"
#include "kynlevel/LevelMsg7092.h"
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
#include "kynrender/RenderMsg10032.h"
#include "kynui/UIAddObjectControls.h"
#include "kynui/UIClearObjectInfoMsg.h"
#include "kynui/UIClearTriggersGUIMsg.h"
#include "kynui/UIConfirmCancelNPCChanges.h"
#include "kynui/UIDisplayObjectTriggersButtonMsg.h"
#include "kynui/UIInitNPCCreateGUI.h"
#include "kynui/UIInitOptionsComboBox.h"
#include "kynui/UIKillDynamicUIMsg.h"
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
    Run("Rot");
    Run("ab");
    Run("zzzz", "x");
    ASSERT_EQ(3u, hookCalls.size());
    EXPECT_EQ(Quillmark::Code("Rot"), hookCalls[1].code);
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
    Run("dscn", "s");
    ShowPostedBox();
    Run("dscn", "s");
    ShowPostedBox();
    EXPECT_EQ(1u, QuillmarkFront::PendingMessageBoxCount());
    Lines shown = Trace();
    ASSERT_EQ(4u, shown.size());
    EXPECT_EQ("post 8:7175 @1.0", shown[0]);
    EXPECT_EQ(
        "call DisplayQMMessageBox Delete Scene?" + FS + "Are you sure you want to delete this scene?" + FS +
            "This will remove the selected scene from this zone and move its .lvl and .qvtriggers files to "
            "the Recycle Bin.  It will NOT, however, remove those files from Alienbrain.  Connected "
            "transitions will also be deleted." +
            FS + "Delete" + FS + FS + "Don't Delete" + FS + "deletesceneprompt",
        shown[2]);

    // The replacement's callback runs once; an answer twice and an unknown id do nothing.
    Run("mbok", "deletesceneprompt" + FS + "Delete");
    EXPECT_EQ(Lines{"call ConfirmSceneDelete "}, Trace());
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
        {"Hrdb", "", "Save", {"send 8:7050", "call ReloadDBFromQM "}},
        {"Hrdb", "", "Don't Save", {"call ReloadDBFromQM "}},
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
} // namespace
