// Switching the world editor on and off as the neighbours see it, the unsaved-changes prompt and its answers,
// and the stop with unsaved changes.
#include "LevelTestSupport.h"

#include "kynlevel/ActivateQMMsg.h"
#include "kynlevel/DeactivateQMMsg.h"
#include "kynlevel/LevelMsg7043.h"
#include "kynlevel/QMDisplayMessageBoxMsg.h"
#include "kynrender/RenderMsg10034.h"
#include "kynrender/RenderSetImposterParamsMsg.h"
#include "kynui/UIUnloadScene.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using ::testing::ElementsAre;

// Drives the level manager through switching the world editor on and off, and through a shutdown,
// and compares the shared journal with the exact order of calls to the editor, the renderer and
// the UI. The constructor hooks the renderer's answer to collect the imposter flags. RequestOff
// makes the switch-off request with or without unsaved changes, and Prompt then runs the frame
// that brings the resulting message box to the editor. Since the switch-off deletes the editor,
// its pointer must be looked at again after each such step.
class LevelEditorSwitchTest : public ::testing::Test
{
protected:
    LevelEditorSwitchTest()
    {
        fixture.render.answer = [this](BaseMessage& message)
        {
            if (message.msgID == RenderSetImposterParamsMsg::kID)
            {
                const auto& imposters = static_cast<RenderSetImposterParamsMsg&>(message);
                // Keeps the values in order of arrival, so a switch-on followed by a switch-off
                // gives 0 and then 1.
                impostersOn.push_back(imposters.impostersOn);
                EXPECT_FALSE(imposters.setDistance);
            }
            return true;
        };
    }

    // The prompt the level manager posted to itself, once it has reached the editor.
    const QMDisplayMessageBoxMsg* Prompt()
    {
        // The prompt is queued and not sent, so it needs a frame to arrive. The pointer returned
        // below stays owned by the editor's list and must not be used once the editor is deleted.
        fixture.RunFrame();
        for (const auto& message : fixture.editor->posted)
        {
            if (message->msgID == QMDisplayMessageBoxMsg::kID)
            {
                return static_cast<const QMDisplayMessageBoxMsg*>(message.get());
            }
        }
        return nullptr;
    }

    // Sets the unsaved flag before sending, because the manager asks for it while it handles the
    // request. The answer is true whether the editor stops at once or a prompt is queued, so
    // callers have to check the editor's state themselves.
    void RequestOff(bool unsaved)
    {
        fixture.editor->terrainUnsaved = unsaved;
        fixture.journal.clear();
        DeactivateQMMsg off;
        EXPECT_TRUE(fixture.Send(off));
    }

    static void ExpectRenderOption(const BaseMessage& message, bool flag)
    {
        // Stops this helper before the casts below if the message is of another type.
        ASSERT_EQ(message.msgID, RenderMsg10034::kID);
        // Render mode 5 switches the fog off while its value is set.
        EXPECT_EQ(static_cast<const RenderMsg10034&>(message).mode, 5);
        EXPECT_EQ(static_cast<const RenderMsg10034&>(message).value, flag);
    }

    LevelFixture fixture;
    std::vector<uint32_t> impostersOn;
};

TEST_F(LevelEditorSwitchTest, SwitchingOnStartsTheEditorBeforeTheFlagAndTurnsImpostersAndFogOff)
{
    fixture.Post(ActivateQMMsg::Create());
    // The second request must do nothing: one editor is made, and the journal holds a single set
    // of lines.
    fixture.Post(ActivateQMMsg::Create());
    fixture.RunFrame();

    EXPECT_EQ(fixture.editorsMade, 1);
    EXPECT_TRUE(fixture.Manager().IsEditorActive());
    // The "active=0" shows that the editor's startup runs before the manager reports it as on.
    EXPECT_THAT(fixture.journal,
                ElementsAre("editor Startup active=0", "send 15 10041", "post 15 10034 0.1"));
    EXPECT_THAT(impostersOn, ElementsAre(0u));
    ExpectRenderOption(*fixture.render.posted.at(0), true);
}

TEST_F(LevelEditorSwitchTest, WithoutAnEditorNothingSwitchesOnAndTheRefusalIsLoggedOnce)
{
    LevelFixture noEditor(false);
    // The log capture is shared by all tests, so lines from earlier ones would be counted below.
    KynLogCapture::Get().Clear();
    noEditor.SwitchOn();
    noEditor.SwitchOn();

    EXPECT_FALSE(noEditor.Manager().IsEditorActive());
    EXPECT_TRUE(noEditor.journal.empty());
    int lines = 0;
    for (const auto& line : KynLogCapture::Get().lines)
    {
        lines += line.second.find(u"world editor") != std::u16string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(LevelEditorSwitchTest, SwitchingOffWithoutChangesStopsTheEditorWhileItIsStillOn)
{
    fixture.SwitchOn();
    RequestOff(false);

    EXPECT_FALSE(fixture.Manager().IsEditorActive());
    EXPECT_EQ(fixture.editor, nullptr);
    // The manager first asks about unsaved changes with 7043, and 7048 reaches the editor before
    // its shutdown. Here "active=1" means that the editor still counts as on while it stops; the
    // UI scenes and render options follow only after it is deleted.
    EXPECT_THAT(fixture.journal,
                ElementsAre("send 8 7035", "send 8 7043", "send 8 7048", "editor send 7048",
                            "editor Shutdown 0 active=1", "editor deleted", "post 14 14003 1.0",
                            "post 14 14003 1.0", "send 15 10041", "post 15 10034 0.1"));
    ASSERT_EQ(fixture.ui.posted.size(), 2u);
    EXPECT_EQ(static_cast<UIUnloadScene&>(*fixture.ui.posted[0]).sceneName, "QMObjectPalette.gsa");
    EXPECT_EQ(static_cast<UIUnloadScene&>(*fixture.ui.posted[1]).sceneName, "QMTerrainBrush.gsa");
    // The leading 0 comes from SwitchOn, as RequestOff clears the journal but not this list. For
    // the same reason the render option below is at index 1.
    EXPECT_THAT(impostersOn, ElementsAre(0u, 1u));
    ExpectRenderOption(*fixture.render.posted.at(1), false);
}

TEST_F(LevelEditorSwitchTest, SwitchingOffWithChangesPromptsAndTheAnswersDecide)
{
    struct Case
    {
        const char16_t* label;
        bool staysOn;
        std::vector<std::string> editorCalls;
    };
    // Cancel works in either spelling and leaves the editor untouched. Save differs from Don't
    // Save by one message, 7050, which must come before the shutdown.
    const Case cases[] = {
        {u"Cancel", true, {}},
        {u"cancel", true, {}},
        {u"Don't Save", false, {"editor Shutdown 0 active=1"}},
        {u"Save", false, {"editor send 7050", "editor Shutdown 0 active=1"}},
    };
    for (const Case& answer : cases)
    {
        SCOPED_TRACE(
            std::string(answer.label, answer.label + std::char_traits<char16_t>::length(answer.label)));
        LevelFixture run;
        run.SwitchOn();
        run.editor->terrainUnsaved = true;
        DeactivateQMMsg off;
        off.quitting = true;
        EXPECT_TRUE(run.Send(off));
        EXPECT_TRUE(run.Manager().IsEditorActive());
        run.RunFrame();
        ASSERT_FALSE(run.editor->posted.empty());
        const auto& prompt = static_cast<const QMDisplayMessageBoxMsg&>(*run.editor->posted.back());
        ASSERT_EQ(prompt.msgID, QMDisplayMessageBoxMsg::kID);

        run.journal.clear();
        // The prompt belongs to the editor's list, and any answer but Cancel deletes the editor.
        // The prompt must not be read after this call.
        prompt.callback(prompt.context, answer.label);
        EXPECT_EQ(run.Manager().IsEditorActive(), answer.staysOn);
        std::vector<std::string> editorCalls;
        for (const std::string& line : run.journal)
        {
            // The search at position 0 is a prefix test. It leaves out lines such as "editor
            // deleted" and those of the neighbours.
            if (line.rfind("editor send", 0) == 0 || line.rfind("editor Shutdown", 0) == 0)
            {
                editorCalls.push_back(line);
            }
        }
        EXPECT_EQ(editorCalls, answer.editorCalls);
    }
}

TEST_F(LevelEditorSwitchTest, ThePromptCarriesItsTextsAndTheCallback)
{
    fixture.SwitchOn();
    RequestOff(true);
    EXPECT_TRUE(fixture.Manager().IsEditorActive());
    // The request has only queued the prompt so far; Prompt() below delivers it.
    EXPECT_EQ(fixture.level.GetQueuedCount(), 1u);

    const QMDisplayMessageBoxMsg* prompt = Prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->title, u"Unsaved Changes");
    EXPECT_EQ(prompt->text, u"There are unsaved changes to this zone or scene.  Save them now?");
    EXPECT_EQ(prompt->thirdText, u"");
    EXPECT_EQ(prompt->button1, u"Save");
    EXPECT_EQ(prompt->button2, u"Don't Save");
    EXPECT_EQ(prompt->button3, u"Cancel");
    EXPECT_EQ(prompt->promptName, u"exitqmunsavedprompt");
    EXPECT_EQ(prompt->callback, &LevelManager::UnsavedOnExitCallback);
    // The callback is a static function, so the manager has to travel along as its context.
    EXPECT_EQ(prompt->context, &fixture.Manager());
}

TEST_F(LevelEditorSwitchTest, TheUnsavedQuestionWithTheEditorOffAndNoZoneIsTrue)
{
    LevelMsg7043 query;
    EXPECT_TRUE(fixture.Send(query));
    EXPECT_TRUE(query.unsavedChanges);
}

TEST_F(LevelEditorSwitchTest, StoppingWithUnsavedChangesAsksForARecoveryCopyBeforeTheEditorStops)
{
    fixture.SwitchOn();
    fixture.editor->terrainUnsaved = true;
    fixture.journal.clear();
    KynLogCapture::Get().Clear();
    fixture.level.Shutdown();

    EXPECT_FALSE(fixture.Manager().IsEditorActive());
    // A stop cannot wait for an answer, so no prompt appears. The recovery copy is asked for while
    // the editor is still on, but its shutdown sees "active=0", the reverse of a switch-off
    // request.
    EXPECT_THAT(fixture.journal, ElementsAre("send 8 7048", "editor send 7048", "editor recovery active=1",
                                             "editor Shutdown 1 active=0", "editor deleted"));
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"recovery copy written", 3));
}

TEST_F(LevelEditorSwitchTest, StoppingWithoutChangesWritesNoRecoveryCopy)
{
    fixture.SwitchOn();
    fixture.journal.clear();
    fixture.level.Shutdown();
    EXPECT_THAT(fixture.journal, ElementsAre("send 8 7048", "editor send 7048", "editor Shutdown 1 active=0",
                                             "editor deleted"));
}
} // namespace
