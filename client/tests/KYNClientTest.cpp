/*
 * Steps a client through frames on a hand-driven clock and checks what its interfaces are told:
 * time values, call order, sleeps, profiler dumps, the start-up sequence and the result of the
 * message loop. Recorders in one table note what reaches them, and a shared journal shows the
 * order across interfaces. Some tests advance the clock and call FrameStep themselves; others hand
 * a scripted pump to Run, which steps the frames.
 */
#include "client/KYNClient.h"
#include "client/ClientMessagePump.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/PerfProfiler.h"
#include "platform/system/ManualClock.h"
#include "platform/system/SystemSleeper.h"

#include <cfloat>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A sleeper that lets the injected clock pass the time instead of waiting.
class RecordingSleeper : public SystemSleeper
{
public:
    explicit RecordingSleeper(ManualClock& clock) : m_clock(clock) {}
    void Sleep(uint32_t milliseconds) override
    {
        sleeps.push_back(milliseconds);
        // Widening before the multiplication keeps a long sleep from wrapping in 32 bits. A 67 ms
        // sleep moves the microsecond clock by 67,000, which is how it shows up in a measured
        // frame time.
        m_clock.Advance(static_cast<int64_t>(milliseconds) * 1000);
    }
    void Yield() override { ++yields; }

    std::vector<uint32_t> sleeps;
    int yields = 0;

private:
    ManualClock& m_clock;
};

// An interface that keeps the arguments of every Run and every message it is sent.
class FrameRecorder : public KYNMainInterface
{
public:
    // The journal is borrowed and may be null, in which case calls are kept in the vectors alone.
    // Recorders that share one append to it in turn, so a test can compare the order across
    // interfaces.
    explicit FrameRecorder(int32_t id, std::vector<std::string>* journal = nullptr)
        : m_id(id), m_journal(journal)
    {
    }
    bool iSendMessage(BaseMessage* message) override
    {
        sent.push_back(message->msgID);
        return true;
    }
    void Startup() override { Note("Startup"); }
    void PostStartup() override { Note("PostStartup"); }
    void Run(uint32_t timeMs, float frameTime) override
    {
        Note("Run");
        times.push_back(timeMs);
        frameTimes.push_back(frameTime);
    }
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::vector<uint32_t> times;
    std::vector<float> frameTimes;
    std::vector<uint32_t> sent;

private:
    void Note(const std::string& what)
    {
        if (m_journal)
        {
            m_journal->push_back(what + " " + std::to_string(m_id));
        }
    }

    int32_t m_id;
    std::vector<std::string>* m_journal;
};

// A pump that runs a script: per pass, an action on the client, and the pass at which the quit arrives.
class ScriptedPump : public ClientMessagePump
{
public:
    ScriptedPump(int quitAtPass, int quitResult) : m_quitAtPass(quitAtPass), m_quitResult(quitResult) {}
    bool DrainMessages(int& result) override
    {
        ++passes;
        // Passes count from 1, so a quit at pass 5 lets four through. The quit is tested before
        // onPass, so the action does not run on the pass that ends the loop.
        if (passes == m_quitAtPass)
        {
            result = m_quitResult;
            return false;
        }
        if (onPass)
        {
            onPass(passes);
        }
        return true;
    }
    void PresentFrame() override { presentedAfterFrame.push_back(framesSoFar ? framesSoFar() : 0); }

    std::function<void(int)> onPass;
    int passes = 0;
    // The client's frame count at each present.
    std::function<uint64_t()> framesSoFar;
    std::vector<uint64_t> presentedAfterFrame;

private:
    int m_quitAtPass;
    int m_quitResult;
};

// A client on a microsecond manual clock, with recorders in the input (2), game-object (5) and render (15)
// slots.
class KYNClientTest : public ::testing::Test
{
protected:
    KYNClientTest()
    {
        table.RegisterInterface(&input);
        table.RegisterInterface(&gameObjects);
        table.RegisterInterface(&render);
        timer.Reset();
        timer.Start(0);
    }

    KYNClientServices Services()
    {
        // Each dump is stored with the clock's reading, so a test can check when it was made as
        // well as its text. The callback captures this, so a client must not outlive the fixture.
        return KYNClientServices{
            table,    timer,
            profiler, clock,
            sleeper,  [this](const std::string& text) { dumps.push_back({clock.ReadMilliseconds(), text}); }};
    }

    // One frame step after `micros` of work since the last.
    void Frame(KYNClient& client, int64_t micros)
    {
        clock.Advance(micros);
        client.FrameStep();
    }

    // Members are built in this order and destroyed in reverse: the clock comes before the
    // sleeper, timer and profiler that are handed it, the journal before its recorders, and the
    // recorders before the table that is given their addresses. The clock starts at 1,000 ms, not
    // 0.
    ManualClock clock{1000000, 1000000};
    RecordingSleeper sleeper{clock};
    KynFrameTimer timer{1, clock};
    PerfProfiler profiler{clock};
    std::vector<std::string> journal;
    FrameRecorder input{2, &journal};
    FrameRecorder gameObjects{5, &journal};
    FrameRecorder render{15, &journal};
    KYNInterfaceTable table;
    std::vector<std::pair<uint64_t, std::string>> dumps;
};
} // namespace

TEST_F(KYNClientTest, FrameStepPassesTimeSinceStartAndFrameTime)
{
    KYNClient client(Services());
    // The first frame is measured from the timer's start, so it holds the whole start-up.
    Frame(client, 2500000);
    Frame(client, 16000);
    Frame(client, 0);
    EXPECT_EQ(gameObjects.times, (std::vector<uint32_t>{2500, 2516, 2516}));
    ASSERT_EQ(gameObjects.frameTimes.size(), 3u);
    EXPECT_FLOAT_EQ(gameObjects.frameTimes[0], 2.5f);
    EXPECT_FLOAT_EQ(gameObjects.frameTimes[1], 0.016f);
    EXPECT_EQ(gameObjects.frameTimes[2], FLT_MIN) << "a zero-length frame passes 2^-126, never 0";
    EXPECT_EQ(render.frameTimes, gameObjects.frameTimes) << "every slot gets the same values";
    EXPECT_EQ(client.GetFrameCount(), 3u);
}

// The network interface runs before the render draws; the frame-drawn hook runs once every interface ran the
// frame, so that an answer that came meanwhile can be taken up in the same frame.
TEST_F(KYNClientTest, TheFrameDrawnHookRunsOnceEveryInterfaceRan)
{
    // Slot 10. It is registered after the render interface in slot 15 yet has to run before it, so
    // the slot number decides the order, not the registration.
    FrameRecorder network{KYN_INTERFACE_NETWORK, &journal};
    table.RegisterInterface(&network);
    KYNClient client(Services());
    client.SetFrameDrawnHook([this] { journal.push_back("drawn"); });
    Frame(client, 16000);
    Frame(client, 16000);
    const std::vector<std::string> frame = {"Run 2", "Run 5", "Run 10", "Run 15", "drawn"};
    std::vector<std::string> frames = frame;
    frames.insert(frames.end(), frame.begin(), frame.end());
    EXPECT_EQ(journal, frames);
    // The table is a fixture member and outlives this local recorder, so the recorder is taken out
    // before it goes out of scope.
    table.UnregisterInterface(&network);
}

TEST_F(KYNClientTest, MinimisedFramesSleep67msAndEveryFrameYields)
{
    KYNClient client(Services());
    const struct
    {
        int32_t sizeState;
        uint32_t sleep;
    } cases[] = {
        {KYNClient::kSizeRestored, 0}, {KYNClient::kSizeMinimised, 67}, {KYNClient::kSizeMaximised, 0}};
    for (const auto& c : cases)
    {
        sleeper.sleeps.clear();
        client.SetSizeState(c.sizeState);
        Frame(client, 1000);
        // The braces make a list of one element, so a case with 0 expects a single Sleep(0) call,
        // not an absence of calls.
        EXPECT_EQ(sleeper.sleeps, std::vector<uint32_t>{c.sleep}) << c.sizeState;
    }
    EXPECT_EQ(sleeper.yields, 3);
    // The sleep falls inside the measured frame.
    EXPECT_FLOAT_EQ(gameObjects.frameTimes[1], 0.068f);
}

TEST_F(KYNClientTest, PausedFramesFreezeTimeAndPassTheSmallestNormalFloat)
{
    KYNClient client(Services());
    Frame(client, 100000);
    client.SetPaused(true);
    Frame(client, 20000);
    Frame(client, 30000);
    client.SetPaused(false);
    Frame(client, 16000);
    // The time stands at 100 during the pause, but the pause is not cut out: on resuming, 100 + 20
    // + 30 + 16 gives 166. That frame's own length is still just 16 ms.
    EXPECT_EQ(gameObjects.times, (std::vector<uint32_t>{100, 100, 100, 166}));
    EXPECT_EQ(gameObjects.frameTimes[1], FLT_MIN);
    EXPECT_EQ(gameObjects.frameTimes[2], FLT_MIN);
    EXPECT_EQ(FLT_MIN, 1.17549435e-38f);
    EXPECT_FLOAT_EQ(gameObjects.frameTimes[3], 0.016f) << "measured from the last paused frame's start";
}

TEST_F(KYNClientTest, ProfilerTextIsDumpedEveryFiveSeconds)
{
    KYNClient client(Services());
    Frame(client, 1000);
    profiler.SetEnabled(true);
    profiler.BeginFrame();
    // The first frame that finds profiling on starts the count: at 2,001 ms.
    for (int i = 0; i < 13; ++i)
    {
        profiler.BeginFrame();
        Frame(client, 1000000);
    }
    std::vector<uint64_t> when;
    for (const auto& dump : dumps)
    {
        when.push_back(dump.first);
    }
    // At 7,001 ms, exactly 5,000 ms later, it is not yet due.
    EXPECT_EQ(when, (std::vector<uint64_t>{8001, 14001}));
    EXPECT_EQ(dumps[0].second.rfind("1000.000ms: Tessar", 0), 0u) << dumps[0].second;

    profiler.SetEnabled(false);
    profiler.BeginFrame();
    Frame(client, 10000000);
    EXPECT_EQ(dumps.size(), 2u) << "no dumps while profiling is off";
}

TEST_F(KYNClientTest, RunSendsInputUpdateOnlyWithFocusAndQuitEndsBeforeTheFrame)
{
    KYNClient client(Services());
    ScriptedPump pump(5, 0);
    // Focus is set while messages are drained, ahead of the same pass's frame, so passes 3 and 4
    // send one 6000 each and pass 5 quits before sending any.
    pump.onPass = [&](int pass) { client.SetHasFocus(pass >= 3); };
    pump.framesSoFar = [&client] { return client.GetFrameCount(); };
    EXPECT_EQ(client.Run(pump), 0);
    EXPECT_EQ(pump.passes, 5);
    EXPECT_EQ(client.GetFrameCount(), 4u) << "the pass that met the quit runs no frame";
    EXPECT_EQ(pump.presentedAfterFrame, (std::vector<uint64_t>{1, 2, 3, 4}))
        << "each frame ends with one present";
    EXPECT_EQ(gameObjects.times.size(), 4u);
    EXPECT_EQ(input.sent, (std::vector<uint32_t>{6000, 6000}));
    EXPECT_TRUE(gameObjects.sent.empty());
}

TEST_F(KYNClientTest, RunReturnsThePumpsErrorAndKeepsThePixEventNames)
{
    KYNClient client(Services());
    profiler.AddPixEventName(u"FullFrame");
    ScriptedPump pump(2, -1);
    EXPECT_EQ(client.Run(pump), -1);
    EXPECT_EQ(client.GetFrameCount(), 1u);
    EXPECT_TRUE(profiler.HasPixEventName(u"FullFrame")) << "every later frame is bracketed too";
}

TEST_F(KYNClientTest, StartupEntersResAndStartsRenderTwice)
{
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kynclient-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "res");
    std::filesystem::current_path(root);

    KYNClient client(Services());
    client.Startup();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(root / "res"));
    // Render (15) starts once ahead of the others and again in its own slot, and PostStartup
    // begins after the last Startup. This is checked before the second Startup call, which would
    // append to the same journal.
    EXPECT_EQ(journal, (std::vector<std::string>{"Startup 15", "Startup 2", "Startup 5", "Startup 15",
                                                 "PostStartup 2", "PostStartup 5", "PostStartup 15"}));

    // Without a "res" folder the interfaces start where the process stands.
    client.Startup();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(root / "res"));

    // The folder is left before it is removed. The checks above are EXPECTs, so a failed one still
    // gets here and the working directory is put back for later tests.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(root);
}
