// The mission tool: its registrations, the form's reading rules, the save's calls and their one transaction,
// the edit, duplicate and delete answers, the load, and the pickers, over a recording connection; and an edit
// whose task insert fails on a real SQLite database.
#include "EditorTestSupport.h"
#include "OdbcTestDatabase.h"

#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBEditorProcedures.h"
#include "database/KYNDBMissionProcedures.h"
#include "database/KYNDBRowAccessors.h"
#include "database/KYNODBCSession.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/editor/QMMissionEditor.h"
#include "kynui/UIHandlerTableMessage.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using Columns = std::vector<std::pair<std::u16string, KynTypedValue>>;
using Rows = std::vector<Columns>;

// Int, Text and Flag make the typed values for scripted rows, so a row can be written in one line
// with the type its column should have.
KynTypedValue Int(int32_t value)
{
    KynTypedValue v;
    v.SetInt32(value);
    return v;
}
KynTypedValue Text(const char16_t* value)
{
    KynTypedValue v;
    v.SetWString(value);
    return v;
}
KynTypedValue Flag(bool value)
{
    KynTypedValue v;
    v.SetBool(value);
    return v;
}

// One procedure call as the session saw it: its name and "name=value" per parameter, in order.
struct Recorded
{
    // The procedure's name as the session was given it, turned into a narrow string so that the
    // tests can compare it with literals.
    std::string procedure;
    std::vector<std::string> params;
    // Gives the parameter names alone, in order and with one space between them: "@id=7" and
    // "@offer='x'" become "@id @offer". Each entry is cut at its first equals sign, so a value
    // that holds one does no harm.
    std::string Names() const
    {
        std::string names;
        for (const std::string& param : params)
            names += (names.empty() ? "" : " ") + param.substr(0, param.find('='));
        return names;
    }
    std::string Value(const std::string& name) const
    {
        // The match includes the @ and the equals sign, so asking for chat_state_3 does not find
        // chat_state_3_turnin. Those two signs are also the 2 that is added when the value is cut
        // out.
        for (const std::string& param : params)
            if (param.rfind("@" + name + "=", 0) == 0)
                return param.substr(name.size() + 2);
        // Tells a parameter that was not sent apart from one sent with an empty text, which reads
        // as two quotes.
        return "<absent>";
    }
};

// What the database should answer and what was asked of it, in one place. The sessions hold a
// reference to it, so a test can change the answers between two calls without making a new
// connection.
struct Script
{
    std::vector<Recorded> calls;
    // Begin, commit and rollback in order. They are kept apart from the calls, so a test can
    // compare the procedure list without them.
    std::vector<std::string> events;
    // Rows and a failure per procedure; a procedure without rows answers none.
    std::map<std::string, Rows> rows;
    // Names of procedures that answer with a failure. A name here wins over rows scripted for the
    // same procedure.
    std::set<std::string> failing;
    bool connected = true;
};

// Numbers are written bare and texts in single quotes, so the number 5 and the text '5' stay
// distinct in a comparison. A value that reads as neither becomes a question mark.
std::string ValueText(const KynTypedValue& value)
{
    int32_t number = 0;
    std::u16string text;
    if (value.GetInt32(number))
        return std::to_string(number);
    if (value.GetWString(text))
        return "'" + WStringToString(text) + "'";
    return "?";
}

// Stands in for a database session: it notes each call in the script and answers from it, so the
// tool can be tested through the real connection manager without a server.
class RecordingSession : public KYNDBSession
{
public:
    explicit RecordingSession(Script& script) : m_script(script) {}
    bool IsConnected() override { return m_script.connected; }
    bool Disconnect() override { return true; }
    int32_t Execute(const std::u16string& text, const KYNDBParamList& params, KynNameValue& result,
                    int32_t) override
    {
        Recorded call{WStringToString(text), {}};
        for (const KYNDBParam& param : params)
            call.params.push_back(WStringToString(param.name) + "=" + ValueText(param.value));
        // The call is recorded before the failure is looked up, so a failing procedure is still
        // the last one in the list.
        m_script.calls.push_back(call);
        if (m_script.failing.count(call.procedure) != 0)
            return kFailure;
        const auto found = m_script.rows.find(call.procedure);
        // A procedure with no scripted rows succeeds but leaves the result empty, without even a
        // result count. Several tests erase a script entry to get just this answer.
        if (found == m_script.rows.end())
            return kSuccess;
        // The rows are laid out as flat keys: the name column of the second row becomes
        // Result[0].Row[1].name. Counts and keys must agree, or the reader would miss rows.
        result.SetInt32(u"Result.Count", 1);
        result.SetInt32(u"Result[0].RowCount", static_cast<int32_t>(found->second.size()));
        result.SetWString(u"Result[0].Index", u"");
        for (size_t i = 0; i < found->second.size(); ++i)
            for (const auto& [column, value] : found->second[i])
            {
                const std::string key = "Result[0].Row[" + std::to_string(i) + "].";
                result.SetValue(StringToWString(key) + column, value);
            }
        return kSuccess;
    }
    // The comma operator notes the event and then gives true, so in these tests a transaction can
    // always be started and ended.
    bool BeginTransaction() override { return m_script.events.push_back("begin"), true; }
    bool Commit() override { return m_script.events.push_back("commit"), true; }
    bool Rollback() override { return m_script.events.push_back("rollback"), true; }

private:
    // Held by reference, so the script must outlive each session; the fixture declares it before
    // the connection manager for that reason.
    Script& m_script;
};

// The panel calls the tool made, with a copy of their arguments.
struct PanelCall
{
    std::string service;
    GFxValue args;
};

class MissionEditorTest : public ::testing::Test
{
protected:
    // Sets up the recording panel first, then the default answers, the connection and at last the
    // tool, so whatever the tool sends finds its listener in place.
    void SetUp() override
    {
        world.ui.Answer<UISendMessage>(
            [this](UISendMessage& call)
            {
                // The name of a call may be null, and making a std::string from a null pointer is
                // undefined, so it is turned into an empty one.
                panel.push_back({call.name.GetString() != nullptr ? call.name.GetString() : "", call.args});
                return true;
            });
        // By default an insert answers mission 41 and an update mission 7. The different numbers
        // let a test see from the id alone which way a save went.
        script.rows["Mission_Insert"] = {{{u"RetMissionID", Int(41)}}};
        script.rows["Mission_Update"] = {{{u"RetMissionID", Int(7)}}};
        KYNDBConnectSettings settings;
        settings.database = u"game";
        // The manager asks this factory when it needs a session. However many it makes, they all
        // write to the one script.
        database = std::make_unique<KYNDBConnectionManager>(
            settings, KYNDBDialect::SqlServer(),
            [this] { return std::make_unique<RecordingSession>(script); });
        editor = std::make_unique<QMMissionEditor>();
        // The tool gets a plain pointer and does not own the manager, so the manager has to live
        // longer than the tool.
        editor->SetDBConnection(database.get());
    }

    // A form that passes the checks, with two tasks.
    static GFxValue GoodForm()
    {
        GFxValue form;
        // Each text field holds its own key as its value. When 'giverBeforeAccept' turns up in
        // chat_state_1, the test knows which field went there.
        for (const char* key : {"missionName", "missionDescription", "panelOffer", "panelInProgress",
                                "panelComplete", "panelSucceed", "giverBeforeAccept"})
            form.GetOrCreateMember(key).SetString(key);
        form.GetOrCreateMember("passport").SetNumber(1);
        form.GetOrCreateMember("passportSub").SetNumber(4);
        form.GetOrCreateMember("giverZIM").SetNumber(100);
        form.GetOrCreateMember("turnInZIM").SetNumber(200);
        form.GetOrCreateMember("giverIcon").SetNumber(3);
        form.GetOrCreateMember("emote1").SetNumber(9);
        form.GetOrCreateMember("repeatable").SetBoolean(true);
        form.GetOrCreateMember("numTasks").SetNumber(2);
        form.GetOrCreateMember("task0taskType").SetNumber(4);
        form.GetOrCreateMember("task0description").SetString("talk");
        form.GetOrCreateMember("task1taskType").SetNumber(0);
        form.GetOrCreateMember("task1numTargets").SetNumber(3);
        // One text of targets for the whole form; neither task has targets of its own, so both use
        // this one.
        form.GetOrCreateMember("targetIDs").SetString("5, 7");
        return form;
    }
    GFxValue Save(const GFxValue& form)
    {
        GFxValue reply;
        editor->HandleSaveMissionMsg(form, reply);
        return reply;
    }
    // Builds what a picker sends back: the word for the button in Result and the chosen id in
    // ResultData.
    static GFxValue Answer(const char* result, double data)
    {
        GFxValue answer;
        answer.GetOrCreateMember("Result").SetString(result);
        answer.GetOrCreateMember("ResultData").SetNumber(data);
        return answer;
    }
    std::vector<std::string> Procedures() const
    {
        std::vector<std::string> names;
        for (const Recorded& call : script.calls)
            names.push_back(call.procedure);
        return names;
    }
    // The pointers lead into the recorded list. They stay good until another call is recorded or
    // the list is cleared, so tests read them before the next save.
    std::vector<const Recorded*> CallsOf(const std::string& procedure) const
    {
        std::vector<const Recorded*> found;
        for (const Recorded& call : script.calls)
            if (call.procedure == procedure)
                found.push_back(&call);
        return found;
    }
    // Joins title and text with a bar, so one comparison checks both fields and their order.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (QMDisplayErrorsMsg* box : world.level.Posted<QMDisplayErrorsMsg>())
            texts.push_back(WStringToString(box->title) + " | " + WStringToString(box->text));
        return texts;
    }
    // Searches from the end, since the same service may have been called by an earlier step. The
    // pointer is good until the panel list changes, and null means the service was not called.
    const PanelCall* LastCall(const std::string& service) const
    {
        for (auto it = panel.rbegin(); it != panel.rend(); ++it)
            if (it->service == service)
                return &*it;
        return nullptr;
    }
    // Puts the tool into edit mode on mission 7 (its load answers one basics row).
    void EnterEdit()
    {
        script.rows["Mission_Select_Complete_Info"] = {{{u"name", Text(u"old")}}};
        editor->HandleEditMissionMsg(Answer("OK", 7));
        // Drops the calls made by the load, so that what follows in the list belongs to the save.
        // Events and panel calls are left as they are.
        script.calls.clear();
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // tool goes while its connection, the script and the world are still there to receive what it
    // sends.
    EditorWorld world;
    Script script;
    std::vector<PanelCall> panel;
    std::unique_ptr<KYNDBConnectionManager> database;
    std::unique_ptr<QMMissionEditor> editor;
};

// The whole list in order, joined from literals into one string with single spaces, as Names()
// builds it. A parameter added, dropped or moved makes the comparison fail; an edit expects the
// same list with @id in front.
const char* const kMissionNames =
    "@name @defined_type @defined_subtype @offer_objectID @isChoiceReward @repeatable @isMission "
    "@target_objectID @reward_currency @BrikScore @reward_reputation @reward_item1 @reward_item1_count "
    "@reward_item2 @reward_item2_count @reward_item3 @reward_item3_count @reward_item4 @reward_item4_count "
    "@reward_currency_repeatable @reward_item1_repeatable @reward_item1_repeat_count "
    "@reward_item2_repeatable "
    "@reward_item2_repeat_count @reward_item3_repeatable @reward_item3_repeat_count @reward_item4_repeatable "
    "@reward_item4_repeat_count @reward_maximagination @reward_maxmodel @reward_maxhealth "
    "@reward_maxinventory "
    "@reward_maxwidget @reward_maxwallet @reward_emote1 @reward_emote2 @reward_emote3 @reward_emote4 "
    "@requirement_mission @time_limit";
const char* const kTextNames =
    "@id @description @offer @in_progress @ready_to_complete @completion_succeed_tip @completion_fail_tip "
    "@chat_state_1 @chat_state_2 @chat_state_3 @chat_state_4 @offerNPCIcon @accept_chat_bubble "
    "@offer_repeatable @bubble_prereq_not_met @chat_state_3_turnin @chat_state_4_turnin";
} // namespace

TEST_F(MissionEditorTest, TheToolRegistersItsServiceAndSixHandlersAndRemovesThemAgain)
{
    world.journal.clear();
    // SetUp has already built a tool, so the removal is tested first, on that one: one send for
    // the service and six for the handlers.
    editor.reset();
    EXPECT_EQ(world.Lines("send 14 14129").size(), 1u);
    EXPECT_EQ(world.Lines("send 14 14127").size(), 6u);
    world.journal.clear();
    // A new tool starts with an empty journal, so the sends counted below come from its
    // constructor.
    editor = std::make_unique<QMMissionEditor>();
    EXPECT_EQ(world.Lines("send 14 14128").size(), 1u);
    EXPECT_EQ(world.Lines("send 14 14126").size(), 6u);
}

TEST_F(MissionEditorTest, EachModeSavesWithItsProceduresAndTheirWholeOrderedParameterLists)
{
    // Each case names the calls in order. An edit has one more than the others, the removal of the
    // old tasks, which must come before the inserts or it would take the new ones with them.
    const struct
    {
        const char* mode;
        std::vector<std::string> procedures;
        std::string missionNames;
        std::string id;
    } cases[] = {
        {"new",
         {"Mission_Insert", "Mission_Insert_Text", "Mission_Insert_Task", "Mission_Insert_Task"},
         kMissionNames,
         "41"},
        {"edit",
         {"Mission_Update", "Mission_Update_Text", "Mission_Remove_Task", "Mission_Insert_Task",
          "Mission_Insert_Task"},
         std::string("@id ") + kMissionNames,
         "7"},
        {"duplicate",
         {"Mission_Insert", "Mission_Insert_Text", "Mission_Insert_Task", "Mission_Insert_Task"},
         kMissionNames,
         "41"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        script.rows["Mission_Select_Complete_Info"] = {{{u"name", Text(u"old")}}};
        // Init puts the tool back into mode new, so the edit case does not carry over into the
        // next one.
        editor->Init();
        if (std::string(c.mode) == "edit")
            editor->HandleEditMissionMsg(Answer("OK", 7));
        // A duplicate loads mission 7 like an edit but saves through the insert, so it gets the
        // new id 41 and leaves mission 7 alone.
        if (std::string(c.mode) == "duplicate")
            editor->HandleDupeMissionMsg(Answer("OK", 7));
        // Cleared after the load, so that index 0 below is the first call of the save.
        script.calls.clear();
        script.events.clear();
        const GFxValue reply = Save(GoodForm());
        EXPECT_TRUE(reply.FindMember("success")->GetBool());
        EXPECT_EQ(reply.FindMember("missionID")->GetNumber(), std::stod(c.id));
        EXPECT_EQ(Procedures(), c.procedures);
        EXPECT_EQ(script.calls[0].Names(), c.missionNames);
        if (std::string(c.mode) == "edit")
        {
            EXPECT_EQ(script.calls[0].Value("id"), "7");
        }
        EXPECT_EQ(script.calls[0].Value("name"), "'missionName'");
        // The form sends numbers and the database gets texts: passport 1 becomes Battle, and 4
        // within it becomes Quickbuilds.
        EXPECT_EQ(script.calls[0].Value("defined_type"), "'Battle'");
        EXPECT_EQ(script.calls[0].Value("defined_subtype"), "'Quickbuilds'");
        EXPECT_EQ(script.calls[0].Value("isMission"), "1");
        EXPECT_EQ(script.calls[0].Value("repeatable"), "1");
        // The form has no item1, and a reward that is not there is written as 0.
        EXPECT_EQ(script.calls[0].Value("reward_item1"), "0");
        EXPECT_EQ(script.calls[0].Value("reward_emote1"), "9");
        EXPECT_EQ(script.calls[1].Names(), kTextNames);
        // The texts and the tasks are stored under the id that the first call answered, so that
        // call must come first and give its row.
        EXPECT_EQ(script.calls[1].Value("id"), c.id);
        EXPECT_EQ(script.calls[1].Value("offerNPCIcon"), "3");
        EXPECT_EQ(script.calls[1].Value("chat_state_1"), "'giverBeforeAccept'");
        // The two task inserts end the list in each mode, so the second from the end is the first
        // task whatever came before it.
        const Recorded& task = script.calls[script.calls.size() - 2];
        EXPECT_EQ(task.Names(), "@id @taskType @target @targetGroup @targetValue @taskParam1 @description "
                                "@largeTaskIcon @IconID");
        EXPECT_EQ(task.Value("id"), c.id);
        EXPECT_EQ(task.Value("taskType"), "4");
        // "5, 7" is sent in two ways: the first id as the target and the whole list as the group.
        EXPECT_EQ(task.Value("target"), "5");
        EXPECT_EQ(task.Value("targetGroup"), "'5, 7'");
        EXPECT_EQ(task.Value("description"), "'talk'");
        EXPECT_EQ(script.calls.back().Value("targetValue"), "3");
        // A single begin and a single commit enclose the save, so the mission, its texts and its
        // tasks are stored together or not at all.
        EXPECT_EQ(script.events, (std::vector<std::string>{"begin", "commit"}));
    }
}

TEST_F(MissionEditorTest, AFormMissingItsRequiredKeysListsThemInOrderShowsTheBoxAndWritesNothing)
{
    editor->Init();
    script.calls.clear();
    const GFxValue reply = Save(GFxValue());
    EXPECT_FALSE(reply.FindMember("success")->GetBool());
    // The form is checked before the database is touched, so not even a transaction's first
    // procedure is called.
    EXPECT_TRUE(script.calls.empty());
    // The order is that in which the form is read, and the panel gets the keys in the same order.
    // The other fields of the form are optional.
    const std::vector<std::string> expected = {
        "missionName", "missionDescription", "passport",        "passportSub",   "giverZIM",
        "turnInZIM",   "panelOffer",         "panelInProgress", "panelComplete", "panelSucceed"};
    EXPECT_EQ(editor->GetErrors(), expected);
    const PanelCall* shown = LastCall("QMShowMissionErrors");
    ASSERT_NE(shown, nullptr);
    const GFxValue* keys = shown->args.FindMember("saveErrors");
    ASSERT_NE(keys, nullptr);
    // The sizes must agree before the loop, which would otherwise ask for elements that are not
    // there.
    ASSERT_EQ(keys->GetSize(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_STREQ(keys->GetElement(static_cast<uint32_t>(i))->GetString(), expected[i].c_str());
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(),
              "This mission cannot be saved due to errors.  The fields highlighted in red need to be "
              "filled out correctly | Mission Editor Error");
    // Shows that the old marks were cleared at some point, not when: the search goes by name and
    // says nothing about the order of the two calls.
    EXPECT_NE(LastCall("QMClearMissionErrors"), nullptr);
}

TEST_F(MissionEditorTest, FormValuesFollowTheReadingRules)
{
    editor->Init();
    // An item of -1 becomes 0 and passes, while an NPC of -1 stays and fails. A number other than
    // 0 is true for a flag, but the text "true" is not. Passport 6 has no type text and reads as
    // ERROR yet is saved; -1 reads the same and is refused. A time of 12.9 loses its fraction.
    const struct
    {
        const char* key;
        std::function<void(GFxValue&)> set;
        std::function<bool(const QMMissionModel&)> holds;
        bool fails;
    } cases[] = {
        {"item1", [](GFxValue& v) { v.SetNumber(-1); },
         [](const QMMissionModel& m) { return m.rewards.items[0] == 0; }, false},
        {"giverZIM", [](GFxValue& v) { v.SetNumber(-1); },
         [](const QMMissionModel& m) { return m.giver.templateID == -1; }, true},
        {"repeatable", [](GFxValue& v) { v.SetNumber(2); },
         [](const QMMissionModel& m) { return m.info.repeatable; }, false},
        {"repeatable", [](GFxValue& v) { v.SetString("true"); },
         [](const QMMissionModel& m) { return !m.info.repeatable; }, false},
        {"passport", [](GFxValue& v) { v.SetNumber(6); },
         [](const QMMissionModel& m) { return m.info.typeText == u"ERROR"; }, false},
        {"passport", [](GFxValue& v) { v.SetNumber(-1); },
         [](const QMMissionModel& m) { return m.info.typeText == u"ERROR"; }, true},
        {"timeLimit", [](GFxValue& v) { v.SetNumber(12.9); },
         [](const QMMissionModel& m) { return m.info.timeLimit == 12; }, false},
    };
    for (const auto& c : cases)
    {
        // A fresh good form each time with one key changed, so a failure can only come from that
        // key.
        GFxValue form = GoodForm();
        c.set(form.GetOrCreateMember(c.key));
        const GFxValue reply = Save(form);
        SCOPED_TRACE(c.key);
        // Looked at after the save, also when it was refused: the values are read into the model
        // before the errors stop it.
        EXPECT_TRUE(c.holds(editor->GetModel()));
        EXPECT_EQ(!reply.FindMember("success")->GetBool(), c.fails);
        EXPECT_EQ(editor->GetErrors(),
                  c.fails ? std::vector<std::string>{c.key} : std::vector<std::string>{});
    }
}

TEST_F(MissionEditorTest, TargetTextsAreCutAtEveryComma)
{
    editor->Init();
    // An empty piece between commas counts as 0, so "5, 7,,9" gives four ids, but nothing is added
    // after a comma at the end. An empty text has no ids at all: the target is 0 and the group is
    // not sent.
    const struct
    {
        const char* text;
        std::string target;
        std::string group;
    } cases[] = {{"5, 7,,9", "5", "'5, 7, 0, 9'"}, {"5,", "5", "'5'"}, {"", "0", "<absent>"}};
    for (const auto& c : cases)
    {
        GFxValue form = GoodForm();
        // With one task there is exactly one insert to look at for each text.
        form.GetOrCreateMember("numTasks").SetNumber(1);
        form.GetOrCreateMember("targetIDs").SetString(c.text);
        script.calls.clear();
        Save(form);
        const auto tasks = CallsOf("Mission_Insert_Task");
        ASSERT_EQ(tasks.size(), 1u) << c.text;
        EXPECT_EQ(tasks[0]->Value("target"), c.target) << c.text;
        EXPECT_EQ(tasks[0]->Value("targetGroup"), c.group) << c.text;
    }
}

TEST_F(MissionEditorTest, TaskCountsAndKeys)
{
    editor->Init();
    // Two saves of one form in mode new make two missions, each with its tasks once.
    Save(GoodForm());
    // The first save does not turn the tool to edit mode, so the second inserts again: two
    // missions with two tasks each, four task inserts in all. Tasks kept from the first save would
    // make it more.
    Save(GoodForm());
    EXPECT_EQ(CallsOf("Mission_Insert").size(), 2u);
    EXPECT_EQ(CallsOf("Mission_Insert_Task").size(), 4u);

    // No task in edit mode still removes the old ones.
    EnterEdit();
    GFxValue none = GoodForm();
    none.GetOrCreateMember("numTasks").SetNumber(0);
    Save(none);
    // The removal does not depend on the number of new tasks. If it were skipped for none, an edit
    // could not take away a mission's last task.
    EXPECT_EQ(Procedures(),
              (std::vector<std::string>{"Mission_Update", "Mission_Update_Text", "Mission_Remove_Task"}));

    // The eleventh task's keys begin "task:".
    GFxValue eleven = GoodForm();
    eleven.GetOrCreateMember("numTasks").SetNumber(11);
    // The key holds one character for the task, counted up from '0'. For index 10 that is the
    // character after '9' in ASCII, the colon.
    eleven.GetOrCreateMember("task:taskType").SetNumber(21);
    eleven.GetOrCreateMember("task:description").SetString("last");
    script.calls.clear();
    Save(eleven);
    const auto tasks = CallsOf("Mission_Insert_Task");
    ASSERT_EQ(tasks.size(), 11u);
    EXPECT_EQ(tasks[10]->Value("taskType"), "21");
    EXPECT_EQ(tasks[10]->Value("description"), "'last'");

    // A count past the last one-byte task key reads the tasks those keys can name.
    GFxValue huge = GoodForm();
    // Far more than an int32_t can hold, so the count must be limited while it is still a double
    // or before it is used for the loop.
    huge.GetOrCreateMember("numTasks").SetNumber(1e12);
    script.calls.clear();
    Save(huge);
    EXPECT_EQ(CallsOf("Mission_Insert_Task").size(), QMMissionEditor::kMaxTasks);
}

TEST_F(MissionEditorTest, TasksShareTheFormsTargetsUnlessThePanelSendsTheirOwn)
{
    editor->Init();
    Save(GoodForm());
    // The tasks are read before the next save, because clearing the calls would leave these
    // pointers dangling.
    auto tasks = CallsOf("Mission_Insert_Task");
    ASSERT_EQ(tasks.size(), 2u);
    for (const Recorded* task : tasks)
    {
        EXPECT_EQ(task->Value("target"), "5");
        EXPECT_EQ(task->Value("targetGroup"), "'5, 7'");
    }

    GFxValue form = GoodForm();
    // A key with the task's own prefix wins over the form's for that task alone, so the first task
    // keeps "5, 7". The ids are also written out again, so "8,9" arrives with a space.
    form.GetOrCreateMember("task1targetIDs").SetString("8,9");
    script.calls.clear();
    Save(form);
    tasks = CallsOf("Mission_Insert_Task");
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0]->Value("targetGroup"), "'5, 7'");
    EXPECT_EQ(tasks[1]->Value("targetGroup"), "'8, 9'");
}

TEST_F(MissionEditorTest, ASaveThatCannotWriteItsMissionAnswersFalseWithABox)
{
    editor->Init();
    // No row from the insert.
    script.rows.erase("Mission_Insert");
    GFxValue reply = Save(GoodForm());
    EXPECT_FALSE(reply.FindMember("success")->GetBool());
    EXPECT_EQ(Procedures().back(), "Mission_Insert");
    EXPECT_EQ(script.events.back(), "rollback");
    ASSERT_FALSE(Boxes().empty());

    // No connection at all.
    QMMissionEditor alone;
    // This tool was given no connection. It must still open and answer a save instead of reaching
    // through a null pointer.
    alone.Init();
    GFxValue unsaved;
    alone.HandleSaveMissionMsg(GoodForm(), unsaved);
    EXPECT_FALSE(unsaved.FindMember("success")->GetBool());
    // The reply then has no missionID member at all, so the panel cannot mistake a 0 for a
    // mission.
    EXPECT_EQ(unsaved.FindMember("missionID"), nullptr);
}

TEST_F(MissionEditorTest, AFailingCallInAnEditRollsTheWholeSaveBack)
{
    // The failures lie at different depths: after the mission row is updated, after its texts are
    // written, and after its old tasks are removed. The last would lose the tasks without the
    // rollback.
    for (const char* failing : {"Mission_Update_Text", "Mission_Remove_Task", "Mission_Insert_Task"})
    {
        SCOPED_TRACE(failing);
        EnterEdit();
        script.failing = {failing};
        script.events.clear();
        // Boxes add up over the loop, so the test counts the one that this save adds.
        const size_t boxes = Boxes().size();
        const GFxValue reply = Save(GoodForm());
        EXPECT_FALSE(reply.FindMember("success")->GetBool());
        EXPECT_EQ(Procedures().back(), failing) << "nothing runs after the failure";
        EXPECT_EQ(script.events, (std::vector<std::string>{"begin", "rollback"}));
        EXPECT_EQ(Boxes().size(), boxes + 1);
        // Cleared before the next round, so that its load runs with no procedure failing.
        script.failing.clear();
    }
}

TEST_F(MissionEditorTest, ReopeningThePanelStartsANewMission)
{
    EnterEdit();
    editor->Init();
    EXPECT_EQ(editor->GetMode(), QMMissionEditor::kModeNew);
    // The id has to go along with the mode; left at 7, it would tie the new mission to the one
    // that was being edited.
    EXPECT_EQ(editor->GetModel().info.missionID, 0);
    script.calls.clear();
    Save(GoodForm());
    ASSERT_FALSE(script.calls.empty());
    EXPECT_EQ(script.calls[0].procedure, "Mission_Insert");
}

TEST_F(MissionEditorTest, OnlyAnOKAnswerWithAMissionActs)
{
    script.rows["Mission_Select_Complete_Info"] = {{{u"name", Text(u"old")}}};
    // The answer counts as yes when it begins with OK in capitals, so "OKAY" acts and "ok" does
    // not. An id of -1 means that no mission was picked, even with OK.
    const struct
    {
        const char* result;
        double data;
        bool acts;
    } cases[] = {{"OKAY", 3, true}, {"ok", 3, false}, {"OK", -1, false}, {"NO", 3, false}};
    for (const auto& c : cases)
    {
        script.calls.clear();
        // The same answers go to the delete and to the edit, since both handlers must read them by
        // one rule.
        editor->HandleDeleteMissionMsg(Answer(c.result, c.data));
        EXPECT_EQ(CallsOf("Mission_Delete").size(), c.acts ? 1u : 0u) << c.result;
        script.calls.clear();
        editor->HandleEditMissionMsg(Answer(c.result, c.data));
        EXPECT_EQ(CallsOf("Mission_Select_Complete_Info").size(), c.acts ? 1u : 0u) << c.result;
    }
    // A delete changes nothing but the database.
    editor->Init();
    // A copy, so that a change to the tool's own model would show in the comparison below.
    const QMMissionModel before = editor->GetModel();
    const size_t calls = panel.size();
    editor->HandleDeleteMissionMsg(Answer("OK", 12));
    EXPECT_EQ(CallsOf("Mission_Delete").back()->Value("missionID"), "12");
    EXPECT_EQ(editor->GetMode(), QMMissionEditor::kModeNew);
    EXPECT_EQ(editor->GetModel().info.name, before.info.name);
    // The panel gets no call either, so after a delete its lists stay as they were until something
    // else refreshes them.
    EXPECT_EQ(panel.size(), calls);
}

TEST_F(MissionEditorTest, ALoadSendsTheModelInThePanelsOrder)
{
    // Both reward_emote and reward_emote1 are given, with 31 and 99, so the value sent to the
    // panel shows which column was read.
    script.rows["Mission_Select_Complete_Info"] = {{{u"name", Text(u"Find Ada")},
                                                    {u"defined_type", Text(u"Battle")},
                                                    {u"repeatable", Flag(true)},
                                                    {u"reward_emote", Int(31)},
                                                    {u"reward_emote1", Int(99)},
                                                    {u"reward_emote2", Int(32)},
                                                    {u"offer_objectID", Int(100)}}};
    script.rows["Mission_Select_Text_Complete_Info"] = {
        {{u"description", Text(u"desc")}, {u"offerNPCIcon", Int(6)}, {u"state_2_anim", Int(8)}}};
    // The second task has nothing but a type, to show what is sent when the target columns are
    // missing.
    script.rows["Mission_Select_Task_Complete_Info"] = {{{u"taskType", Int(3)},
                                                         {u"target", Int(5)},
                                                         {u"targetGroup", Text(u"5,7")},
                                                         {u"targetValue", Int(2)}},
                                                        {{u"taskType", Int(1)}}};
    editor->HandleDupeMissionMsg(Answer("OK", 4));
    const PanelCall* sent = LastCall("QMDupeMissionUI");
    ASSERT_NE(sent, nullptr);
    const GFxValue& args = sent->args;
    ASSERT_GT(args.GetMemberCount(), 10u);
    // Ten members at the front and one at the end are held to their places, as the panel gets them
    // in order; those between are looked up by name.
    const char* first[] = {"missionID", "missionName", "missionDescription", "passport", "passportSub",
                           "timeLimit", "preReq",      "repeatable",         "giverZIM", "giverIcon"};
    for (uint32_t i = 0; i < std::size(first); ++i)
        EXPECT_EQ(args.GetMemberName(i), first[i]);
    EXPECT_EQ(args.GetMemberName(args.GetMemberCount() - 1), "tasks");
    EXPECT_EQ(args.FindMember("missionID")->GetNumber(), 4);
    EXPECT_STREQ(args.FindMember("missionName")->GetString(), "Find Ada");
    EXPECT_STREQ(args.FindMember("missionDescription")->GetString(), "desc");
    EXPECT_TRUE(args.FindMember("repeatable")->GetBool());
    EXPECT_EQ(args.FindMember("emote1")->GetNumber(), 31) << "the first emote is read as reward_emote";
    EXPECT_EQ(args.FindMember("emote2")->GetNumber(), 32);
    EXPECT_EQ(args.FindMember("giverIcon")->GetNumber(), 6);
    EXPECT_EQ(args.FindMember("giverProgressAnim")->GetNumber(), 8);
    // A reward that the mission does not have goes to the panel as -1, and a save reads that -1
    // back as 0.
    EXPECT_EQ(args.FindMember("item1")->GetNumber(), -1);
    const GFxValue* tasks = args.FindMember("tasks");
    ASSERT_EQ(tasks->GetSize(), 2u);
    // The single target comes first and the group after it, so target 5 with the group "5,7" gives
    // 5 twice.
    EXPECT_STREQ(tasks->GetElement(0)->FindMember("targets")->GetString(), "5, 5, 7");
    EXPECT_EQ(tasks->GetElement(0)->FindMember("numTargets")->GetNumber(), 2);
    // A task without targets has no such member, which is not the same as an empty text.
    EXPECT_EQ(tasks->GetElement(1)->FindMember("targets"), nullptr);

    // An edit of a mission without a text row keeps the texts the model held.
    script.rows.erase("Mission_Select_Text_Complete_Info");
    editor->HandleEditMissionMsg(Answer("OK", 5));
    ASSERT_NE(LastCall("QMEditMissionUI"), nullptr);
    // "desc" came with mission 4; the load of mission 5 found no text row and left it standing.
    EXPECT_EQ(editor->GetModel().info.description, u"desc");

    // A mission the database does not know changes nothing.
    script.rows.erase("Mission_Select_Complete_Info");
    // The basics row is asked for before the model is changed. When it is missing, the load ends
    // with a box and the name of the mission before stays.
    editor->HandleEditMissionMsg(Answer("OK", 6));
    EXPECT_EQ(Boxes().back(), "Could not find mission in the database | Edit mission");
    EXPECT_EQ(editor->GetModel().info.name, u"Find Ada");
}

TEST_F(MissionEditorTest, ObjectsAreFiledByTheirComponentsAndTypes)
{
    // Id 10 comes twice, the second time with another name and no type. The first row counts, as
    // the last check shows.
    script.rows["Mission_Select_Objects"] = {
        {{u"id", Int(10)}, {u"name", Text(u"crate")}, {u"type", Text(u"Environmental")}},
        {{u"id", Int(20)}, {u"name", Text(u"Ada")}, {u"type", Text(u"NPC")}},
        {{u"id", Int(10)}, {u"name", Text(u"again")}}};
    // Component 11 comes twice for object 10, which must still appear once in a list. The last row
    // names an object that is not known and is passed over.
    script.rows["Mission_Select_Components"] = {{{u"id", Int(10)}, {u"component_type", Int(7)}},
                                                {{u"id", Int(10)}, {u"component_type", Int(11)}},
                                                {{u"id", Int(10)}, {u"component_type", Int(11)}},
                                                {{u"id", Int(20)}, {u"component_type", Int(4)}},
                                                {{u"id", Int(99)}, {u"component_type", Int(4)}}};
    editor->Init();
    // Gives the ids of one list in their order, so a single comparison covers content, order and
    // duplicates.
    auto ids = [this](int32_t list)
    {
        std::vector<int32_t> out;
        for (const QMGridEntry* entry : editor->GetTaskTypeList(list))
            out.push_back(entry->id);
        return out;
    };
    // Goes through every list, also those that should be empty, so an object filed in one list too
    // many is found as well.
    for (int32_t list = 0; list < QMMissionEditor::kTaskTypeCount; ++list)
    {
        std::vector<int32_t> expected;
        // Object 10 gets its lists from components 7 and 11 and its Environmental type together,
        // object 20 from component 4 and its NPC type.
        if (list == 0 || list == 6 || list == 7 || list == 8 || list == 9 || list == 11 || list == 13)
            expected = {10};
        if (list == 4 || list == 15)
            expected = {20};
        EXPECT_EQ(ids(list), expected) << "list " << list;
    }
    EXPECT_EQ(editor->GetTaskTypeList(0)[0]->name, u"crate") << "an id keeps its first row";
}

TEST_F(MissionEditorTest, TheGridShowsTheListOfTheRequestedDataType)
{
    script.rows["Mission_Select_Objects"] = {{{u"id", Int(10)}, {u"name", Text(u"crate")}}};
    script.rows["Mission_Select_Components"] = {{{u"id", Int(10)}, {u"component_type", Int(23)}}};
    script.rows["Mission_Select_All"] = {{{u"id", Int(1)}, {u"name", Text(u"m1")}},
                                         {{u"id", Int(2)}, {u"name", Text(u"m2")}}};
    script.rows["Mission_Select_Emotes"] = {{{u"id", Int(5)}, {u"outputText", Text(u"wave")}}};
    editor->Init();
    editor->Init();
    editor->Init();
    // Three openings and still two missions: the list is emptied before it is read, or there would
    // be six.
    EXPECT_EQ(editor->GetMissions().size(), 2u) << "every opening rebuilds the mission list";
    EXPECT_EQ(editor->GetPendingDataType(), QMMissionEditor::kNoGridData);

    // 16 and -1 both show the missions, -3 the emotes, and 3 the object with component 23. The
    // others are lists with nothing in them or numbers with no list, and both give an empty grid.
    const struct
    {
        double type;
        std::vector<double> ids;
    } cases[] = {{16, {1, 2}}, {-1, {1, 2}}, {1, {}}, {12, {}}, {-4, {}}, {24, {}}, {3, {10}}, {-3, {5}}};
    for (const auto& c : cases)
    {
        GFxValue request;
        request.GetOrCreateMember("dataType").SetNumber(c.type);
        request.GetOrCreateMember("callName").SetString("pick");
        request.GetOrCreateMember("callDest").SetString("giver");
        editor->HandleOpenGridboxMsg(request);
        const PanelCall* shown = LastCall("QMShowGridbox");
        ASSERT_NE(shown, nullptr);
        const GFxValue* rows = shown->args.FindMember("dataToShow");
        ASSERT_NE(rows, nullptr);
        // With nothing to show the member is still sent, but as undefined instead of an empty
        // array.
        EXPECT_EQ(rows->GetType() == GFxValue::VT_Undefined, c.ids.empty()) << c.type;
        ASSERT_EQ(rows->GetSize(), c.ids.size()) << c.type;
        for (size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(rows->GetElement(static_cast<uint32_t>(i))->FindMember("column0")->GetNumber(),
                      c.ids[i]);
        EXPECT_STREQ(shown->args.FindMember("callDest")->GetString(), "giver");
        // Otherwise the next round could find this grid and pass without one of its own.
        panel.clear();
    }

    // A request with a confirmation shows the box only; the grid follows the confirmation.
    GFxValue request;
    request.GetOrCreateMember("dataType").SetNumber(-1);
    request.GetOrCreateMember("callName").SetString("prereq");
    request.GetOrCreateMember("confirmText").SetString("Sure?");
    editor->HandleOpenGridboxMsg(request);
    // One call only: the grid must wait until the user has agreed.
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0].service, "ToggleConfirmationBox");
    EXPECT_STREQ(panel[0].args.FindMember("dialog")->GetString(), "Sure?");
    EXPECT_STREQ(panel[0].args.FindMember("confirmCB")->GetString(), "QMMissionEditor_Confirm");
    EXPECT_FALSE(panel[0].args.FindMember("isGameObjMsg")->GetBool());
    EXPECT_TRUE(panel[0].args.FindMember("visible")->GetBool());
    // The confirmation brings no data, so the tool has to remember the request. The callName and
    // the two missions sent afterwards come from what it kept.
    editor->HandleConfirmMsg(GFxValue());
    ASSERT_EQ(panel.size(), 2u);
    EXPECT_EQ(panel[1].service, "QMShowGridbox");
    EXPECT_EQ(panel[1].args.FindMember("dataToShow")->GetSize(), 2u);
    EXPECT_STREQ(panel[1].args.FindMember("callName")->GetString(), "prereq");
}

TEST_F(MissionEditorTest, ListsThatDoNotLoadShowTheirBoxes)
{
    // Nothing is scripted for the list queries, so they succeed without a result, and the tool
    // treats that as a list that did not load.
    editor->Init();
    const std::vector<std::string> boxes = Boxes();
    // Four boxes, in the order of the loads. A list that fails does not stop the ones after it,
    // and without objects there is no box about components.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], "Cannot retrieve game objects from the database | Mission Editor Error");
    EXPECT_EQ(boxes[1], "Cannot retrieve skills from the database | Mission Editor Error");
    EXPECT_EQ(boxes[2], "Cannot retrieve emotes from the database | Mission Editor Error");
    EXPECT_EQ(boxes[3], "Cannot retrieve game mission IDs from the database | Mission Editor Error");
}

// Without components the objects are not filed at all, and the load is not tried again at the next opening.
TEST_F(MissionEditorTest, AFailedFirstComponentsQueryLeavesEveryTaskTypeListEmpty)
{
    // The objects are there but the components are not, so the load gets as far as its second
    // query.
    script.rows["Mission_Select_Objects"] = {
        {{u"id", Int(20)}, {u"name", Text(u"Ada")}, {u"type", Text(u"NPC")}}};
    editor->Init();
    std::vector<std::string> boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "Cannot retrieve game objects components from the database | Mission Editor Error");
    // There is a second, similar text about components. Its count of 0 shows that the load stops
    // at the first components query and does not reach that message.
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(),
                         "Cannot retrieve components from the database | Mission Editor Error"),
              0);
    EXPECT_EQ(CallsOf("Mission_Select_Components").size(), 1u);
    // The object was read from its row, yet without the components it is not kept.
    EXPECT_FALSE(editor->HasObject(20));

    // The components could be read from here on, but the count below stays at 1: the first opening
    // has settled the matter for this tool.
    script.rows["Mission_Select_Components"] = {{{u"id", Int(20)}, {u"component_type", Int(4)}}};
    editor->Init();
    EXPECT_EQ(CallsOf("Mission_Select_Components").size(), 1u);
    for (int32_t list = 0; list < QMMissionEditor::kTaskTypeCount; ++list)
        EXPECT_TRUE(editor->GetTaskTypeList(list).empty()) << "list " << list;
}

// An edit whose task insert fails keeps the mission's old tasks, on a real SQLite file through unixODBC and
// on the tests' PostgreSQL server (our bodies as functions there).
class MissionEditorDatabase : public ::testing::TestWithParam<OdbcTestDatabase::Kind>
{
};

TEST_P(MissionEditorDatabase, AFailingTaskInsertInAnEditLeavesTheOldTasks)
{
    EditorWorld world;
    OdbcTestDatabase db(GetParam());
    const std::string why = db.FindServer();
    // FindServer gives the reason why the database cannot be reached, or an empty text. A machine
    // without the driver or server skips the test instead of failing it.
    if (!why.empty())
        GTEST_SKIP() << why;
    ASSERT_TRUE(db.Create("MissionEditor"));
    KYNDBDialect dialect = db.dialect;
    {
        // The tables are made through a session of their own, which is closed before the
        // connection manager opens its sessions.
        KYNODBCSession session(dialect);
        ASSERT_TRUE(session.Connect(db.server, db.database, db.user, db.password, 5, 20));
        // The editor's tables come first and the mission tables are added behind them; the
        // statements run in this order, with the trigger last because it needs its table.
        std::vector<std::u16string> schema = EditorTablesSchema(dialect);
        for (const std::u16string& statement : MissionTablesSchema(dialect))
            schema.push_back(statement);
        // A task type the database refuses.
        if (GetParam() == OdbcTestDatabase::kSqlite)
        {
            // Forces a failure inside the database itself for one task type. In SQLite, ABORT
            // undoes the failing statement but leaves the transaction open, so the earlier steps
            // of the save disappear only through a rollback.
            schema.push_back(
                u"CREATE TRIGGER refuse_task BEFORE INSERT ON \"MissionTasks\" WHEN NEW.taskType = 99 "
                u"BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        else
        {
            // PostgreSQL wants the trigger's body as a function. It has to return NEW for the
            // other task types, because a BEFORE trigger that returns null drops the row silently.
            schema.push_back(u"CREATE FUNCTION refuse_task() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                             u"NEW.taskType = 99 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
            schema.push_back(
                u"CREATE TRIGGER refuse_task BEFORE INSERT ON \"MissionTasks\" FOR EACH ROW EXECUTE "
                u"FUNCTION refuse_task()");
        }
        for (const std::u16string& statement : schema)
        {
            KynNameValue unused;
            // A failing statement ends the test at once and is printed, since later ones would
            // just fail for want of its table.
            ASSERT_EQ(session.Execute(statement, {}, unused, KYNDBSession::kStatement),
                      KYNDBSession::kSuccess)
                << WStringToString(statement);
        }
        session.Disconnect();
    }
    // The procedures are added to the dialect before the manager and the tool use them.
    AddEditorProcedures(dialect);
    AddMissionProcedures(dialect);
    KYNDBConnectionManager database(db.Settings(1), dialect);
    ASSERT_TRUE(database.IsReady());
    QMMissionEditor editor;
    editor.SetDBConnection(&database);
    editor.Init();

    // Asks the database, not the tool's model, for the tasks of mission 1, so it shows what was
    // really stored. It works at any point of the test.
    auto taskTypes = [&database]
    {
        TMapMappedObjects rows;
        int32_t count = 0;
        database.Call(rows, u"Mission_Select_Task_Complete_Info", {KynNamedValue(u"missionID", int32_t{1})},
                      -1, count);
        std::vector<int32_t> types;
        for (const auto& [key, row] : rows)
        {
            int32_t type = 0;
            GetDBValueInt32(row.get(), u"", u"taskType", type);
            types.push_back(type);
        }
        return types;
    };
    // Holds the ten required keys and two tasks, nothing more, so it also shows that the optional
    // fields can be left out with a real database.
    GFxValue form;
    for (const char* key : {"missionName", "missionDescription", "panelOffer", "panelInProgress",
                            "panelComplete", "panelSucceed"})
        form.GetOrCreateMember(key).SetString(key);
    for (const char* key : {"passport", "passportSub", "giverZIM", "turnInZIM"})
        form.GetOrCreateMember(key).SetNumber(1);
    form.GetOrCreateMember("numTasks").SetNumber(2);
    form.GetOrCreateMember("task0taskType").SetNumber(4);
    form.GetOrCreateMember("task1taskType").SetNumber(5);
    GFxValue reply;
    editor.HandleSaveMissionMsg(form, reply);
    ASSERT_TRUE(reply.FindMember("success")->GetBool());
    // The database is new, so the first mission gets the id 1, which the query above and the
    // answer below rely on.
    EXPECT_EQ(reply.FindMember("missionID")->GetNumber(), 1);
    EXPECT_EQ(taskTypes(), (std::vector<int32_t>{4, 5}));

    GFxValue chosen;
    chosen.GetOrCreateMember("Result").SetString("OK");
    chosen.GetOrCreateMember("ResultData").SetNumber(1);
    editor.HandleEditMissionMsg(chosen);
    // The edit has read both tasks back, so the save that follows really starts from a mission
    // with tasks to lose.
    ASSERT_EQ(editor.GetModel().tasks.size(), 2u);
    // Only the second task is refused. By then the mission is updated, the old tasks are removed
    // and the first new one is in, so the rollback has all of that to undo.
    form.GetOrCreateMember("task1taskType").SetNumber(99);
    editor.HandleSaveMissionMsg(form, reply);
    EXPECT_FALSE(reply.FindMember("success")->GetBool());
    // Without the one transaction the list would be 4 alone, from the removal and the one insert
    // that worked.
    EXPECT_EQ(taskTypes(), (std::vector<int32_t>{4, 5})) << "the old tasks stay";

    // A whole edit goes through.
    form.GetOrCreateMember("task1taskType").SetNumber(6);
    form.GetOrCreateMember("missionName").SetString("renamed");
    // The tool is still in edit mode after the failure, so the corrected form can be sent again
    // without picking the mission anew.
    editor.HandleSaveMissionMsg(form, reply);
    EXPECT_TRUE(reply.FindMember("success")->GetBool());
    EXPECT_EQ(taskTypes(), (std::vector<int32_t>{4, 6}));
    // Loads the mission again, so the name compared next comes from the database and not from the
    // form that was just saved.
    editor.HandleEditMissionMsg(chosen);
    EXPECT_EQ(editor.GetModel().info.name, u"renamed");
    EXPECT_EQ(editor.GetMissions().size(), 0u) << "the list was read when the panel opened";
    // Opening the panel again reads the list. The single entry also shows that the edits changed
    // mission 1 and did not add another.
    editor.Init();
    ASSERT_EQ(editor.GetMissions().size(), 1u);
    EXPECT_EQ(editor.GetMissions()[0].name, u"renamed");
}

// Runs the test once for each kind of database, with the kind's name in the test's name, so a
// failure tells which driver it came from.
INSTANTIATE_TEST_SUITE_P(Drivers, MissionEditorDatabase, ::testing::ValuesIn(OdbcTestDatabase::kKinds),
                         OdbcTestDatabase::KindName);
