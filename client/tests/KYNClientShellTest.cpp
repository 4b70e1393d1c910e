/*
 * Drives KYNClientShell through creation, shutdown and destruction with recording interfaces in
 * place of the real subsystems. ShellFixture supplies the hooks; the interfaces and the window
 * hook write into one journal, which the tests clear between phases and compare by order.
 * CreateClient and DestroyClient change the process-wide state machine holder, so each test that
 * uses them puts a plain StateMachine back at its end. The last test needs no shell and checks the
 * state stack and the placeholder interface directly.
 */
#include "client/KYNClientShell.h"
#include "client/GetCfgDataMsg.h"
#include "client/KYNClient.h"
#include "client/KYNMainStateMachine.h"
#include "client/KYNPlaceholderInterface.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynCrashHandler.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/PerfProfiler.h"
#include "platform/system/ManualClock.h"
#include "platform/system/SystemSleeper.h"
#include "platform/system/testing/RecordingLauncher.h"

#include "ShellRecordingInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
// The journal entries of one kind, as the ids in the order they came.
std::vector<int> IdsOf(const std::vector<std::string>& journal, const std::string& kind)
{
    std::vector<int> ids;
    for (const std::string& entry : journal)
    {
        // The kind must be followed by a space and then digits only. "Run 0 15" therefore counts
        // as id 15 of the kind "Run 0" but not as an entry of the kind "Run", and "ShuttingDown 0"
        // is no "Shutdown".
        if (entry.rfind(kind + " ", 0) == 0 &&
            entry.find_first_not_of("0123456789", kind.size() + 1) == std::string::npos)
        {
            ids.push_back(std::stoi(entry.substr(kind.size() + 1)));
        }
    }
    return ids;
}

// The hooks keep a pointer to the fixture, so it must be declared before the shell and outlive it.
struct ShellFixture
{
    std::vector<std::string> journal;
    KYNInterfaceTable table;
    std::vector<std::u16string> opened;
    std::u16string feedbackUrl;
    bool feedbackOnExit = false;

    KYNClientShell::Hooks Hooks()
    {
        KYNClientShell::Hooks hooks;
        hooks.createInterface = [this](int32_t id) -> std::unique_ptr<KYNMainInterface>
        {
            journal.push_back("Create " + std::to_string(id));
            auto iface = std::make_unique<ShellRecordingInterface>(id, journal);
            // Interface 0 is the one asked for configuration. The lambda reads the feedback fields
            // when the request arrives, so they can be set at any time before that; other messages
            // get false.
            if (id == 0)
            {
                iface->answer = [this](BaseMessage& message)
                {
                    if (message.msgID != GetCfgDataMsg::kID)
                        return false;
                    auto& data = static_cast<GetCfgDataMsg&>(message).cfgData;
                    data.SetWString(u"CUSTOMERFEEDBACKURL", feedbackUrl);
                    data.SetBool(u"CUSTOMERFEEDBACKONEXIT", feedbackOnExit);
                    return true;
                };
            }
            return iface;
        };
        hooks.createWindow = [this] { journal.push_back("Window"); };
        hooks.openUrl = [this](const std::u16string& url) { opened.push_back(url); };
        hooks.timeMs = [] { return 1234u; };
        return hooks;
    }
};
} // namespace

// Creation, start, stop and teardown orders over recording interfaces.
TEST(KYNClientShellTest, CreateStartStopAndTeardownOrders)
{
    ShellFixture fixture;
    KYNClientShell shell(fixture.table, fixture.Hooks());
    shell.CreateClient();
    const std::vector<int> created = IdsOf(fixture.journal, "Create");
    // The creation order is fixed and not numeric. Ids 9 and 12 are left out, and their places in
    // the table stay empty.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 14, 15, 10, 8, 5, 4, 6, 7, 11, 3, 13}), created);
    // The window comes right after the configuration interface.
    EXPECT_EQ("Window", fixture.journal[1]);
    EXPECT_EQ(nullptr, fixture.table.GetInterface(9));
    EXPECT_EQ(nullptr, fixture.table.GetInterface(12));
    // The holder starts with a plain StateMachine, so the cast succeeds only if CreateClient has
    // put the client's own machine there.
    ASSERT_NE(nullptr, dynamic_cast<KYNMainStateMachine*>(GetKYNMainStateMachine().get()));

    fixture.journal.clear();
    ManualClock clock;
    SystemSleeper& sleeper = SystemSleeper::Default();
    KYNClient client(
        KYNClientServices{fixture.table, GetKynFrameTimer(), GetPerfProfiler(), clock, sleeper, {}});
    // The working folder is put back after Startup, so that a change of it cannot reach later
    // tests.
    const auto folder = std::filesystem::current_path();
    client.Startup();
    std::filesystem::current_path(folder);
    // Interface 15 is started ahead of all others and again in its numeric turn, while PostStartup
    // reaches each interface once.
    EXPECT_EQ((std::vector<int>{15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15}),
              IdsOf(fixture.journal, "Startup"));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15}),
              IdsOf(fixture.journal, "PostStartup"));

    fixture.journal.clear();
    // Set to true first, so that the false found afterwards shows that Shutdown turned the crash
    // report off.
    KynCrashHandler::GetSettings().showReport = true;
    shell.Shutdown();
    EXPECT_FALSE(KynCrashHandler::GetSettings().showReport);
    const std::vector<std::string> expectedStart = {"Send 4000 0", "ShuttingDown 0", "ShuttingDown 1"};
    EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), fixture.journal.begin()));
    // Gives an entry's position, or the journal's size if it is absent. Each message on the right
    // of a check below stands on the left of the next one, where an absent entry fails.
    const auto at = [&](const std::string& entry)
    { return std::find(fixture.journal.begin(), fixture.journal.end(), entry) - fixture.journal.begin(); };
    EXPECT_LT(at("ShuttingDown 15"), at("Send 5000 5"));
    EXPECT_LT(at("Send 5000 5"), at("Send 10016 15"));
    EXPECT_LT(at("Send 10016 15"), at("Send 7035 8"));
    EXPECT_LT(at("Send 7035 8"), at("Run 0 0"));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15}),
              IdsOf(fixture.journal, "Run 0"));
    // Interfaces shut down in falling order of id, except 15, which goes last. On destruction it
    // is the other way round for 15: it is deleted first.
    EXPECT_EQ((std::vector<int>{14, 13, 11, 10, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15}),
              IdsOf(fixture.journal, "Shutdown"));
    // The last interface to run comes before the first to shut down, so every interface gets its
    // final Run while all are still up.
    EXPECT_LT(at("Run 0 15"), at("Shutdown 14"));
    // The fixture leaves feedbackOnExit false, so no page may open.
    EXPECT_TRUE(fixture.opened.empty());

    fixture.journal.clear();
    shell.DestroyClient();
    EXPECT_EQ((std::vector<int>{15, 14, 13, 11, 10, 8, 7, 6, 5, 4, 3, 2, 1, 0}),
              IdsOf(fixture.journal, "Deleted"));
    // The table must not keep pointers to the deleted interfaces.
    for (int32_t id = 0; id < 16; ++id)
    {
        EXPECT_EQ(nullptr, fixture.table.GetInterface(id)) << id;
    }
    EXPECT_EQ(nullptr, GetKYNMainStateMachine().get());
    GetKYNMainStateMachine() = std::make_unique<StateMachine>();
}

// The page opens only if the switch is on and the address is not empty; either one alone opens
// nothing.
TEST(KYNClientShellTest, FeedbackPageOnlyWhenAskedAndGiven)
{
    const struct
    {
        bool onExit;
        std::u16string url;
        size_t opened;
    } cases[] = {
        {true, u"https://feedback.example/", 1}, {true, u"", 0}, {false, u"https://feedback.example/", 0}};
    for (const auto& c : cases)
    {
        ShellFixture fixture;
        fixture.feedbackOnExit = c.onExit;
        fixture.feedbackUrl = c.url;
        KYNClientShell shell(fixture.table, fixture.Hooks());
        shell.CreateClient();
        shell.Shutdown();
        EXPECT_EQ(c.opened, fixture.opened.size());
        shell.DestroyClient();
    }
    GetKYNMainStateMachine() = std::make_unique<StateMachine>();
}

TEST(KYNClientShellTest, TheExitPageGoesThroughTheCheckedOpener)
{
    // Without the test hook the page goes to the desktop's opener, which checks what the server wrote.
    const struct
    {
        std::u16string url;
        size_t started;
    } cases[] = {{u"https://feedback.example/exit", 1}, {u"file:///usr/bin/xterm", 0}};
    for (const auto& c : cases)
    {
        RecordingLauncher launcher;
        ShellFixture fixture;
        fixture.feedbackOnExit = true;
        fixture.feedbackUrl = c.url;
        KYNClientShell::Hooks hooks = fixture.Hooks();
        // With no hook set, the shell uses its own opener, and the recording launcher collects
        // what that starts. The web address starts one command, the file address none.
        hooks.openUrl = nullptr;
        KYNClientShell shell(fixture.table, hooks);
        shell.CreateClient();
        shell.Shutdown();
        shell.DestroyClient();
        // Stops the test on a wrong count, because started[0] is read below.
        ASSERT_EQ(c.started, launcher.started.size());
        if (c.started != 0)
        {
            // The address is an argument of its own, not part of a command string.
            EXPECT_EQ((std::vector<std::string>{"xdg-open", "https://feedback.example/exit"}),
                      launcher.started[0]);
        }
    }
    GetKYNMainStateMachine() = std::make_unique<StateMachine>();
}

TEST(KYNClientShellTest, StateMachineAndPlaceholders)
{
    KYNMainStateMachine machine;
    // A state of -1 means that the stack is empty.
    EXPECT_EQ(-1, machine.GetCurrentState());
    machine.PushState(3);
    machine.PushState(7);
    EXPECT_EQ(7, machine.GetCurrentState());
    machine.PopState();
    machine.PopState();
    // One pop more than there were pushes: on an empty stack it must change nothing.
    machine.PopState();
    EXPECT_EQ(-1, machine.GetCurrentState());

    KYNPlaceholderInterface placeholder(7, KYNClientShell::SubsystemName(7));
    BaseMessage message(13003);
    // A placeholder takes no message, so a sender sees the same false as from an interface that
    // does not know it.
    EXPECT_FALSE(placeholder.iSendMessage(&message));
    std::u16string status;
    placeholder.AppendStatusText(status);
    // The name in the status text is the one SubsystemName gives for id 7.
    EXPECT_EQ(u"sound: not present\n", status);
    placeholder.PostMessage(1.0f, std::make_unique<BaseMessage>(13003));
    placeholder.Run(0, 0.1f);
    // A posted message must not pile up in a placeholder: after one Run the queue is empty.
    EXPECT_EQ(0u, placeholder.GetQueuedCount());
}
