/*
 * Checks the resource manager from the outside: nearly every step is a message sent through the
 * interface table, and the answer is read back from the message, a completion, a recorder
 * registered as another interface, or the captured log. Loading threads read fixture files while
 * time comes from a manual clock, so budgets and delays come out as exact numbers. A queued
 * request has two stages: WaitUntilIdle waits until loading is finished, and only a later Run on
 * the test's own thread hands the result back. The fixture builds the manager but leaves starting
 * it to the tests, so settings and loaders can be put in place first. Opening a file, building a
 * ribbon or marker and similar messages have their answer when the send returns.
 */
#include "ResMgrTestSupport.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/QMMsg7062.h"
#include "kynlevel/QMMsg7079.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrCancelRequestMsg.h"
#include "kynresmgr2/ResMgrDumpAllMsg.h"
#include "kynresmgr2/ResMgrFlushCachedAssetMsg.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrLoadGeoAssetMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrMsg11009.h"
#include "kynresmgr2/ResMgrMsg11015.h"
#include "kynresmgr2/ResMgrMsg11017.h"
#include "kynresmgr2/ResMgrMsg11021.h"
#include "kynresmgr2/ResMgrMsg11022.h"
#include "kynresmgr2/ResMgrMsg11025.h"
#include "kynresmgr2/ResMgrMsg11028.h"
#include "kynresmgr2/ResMgrMsg11036.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynresmgr2/ResourceManager2.h"
#include "kynutil/KynCrashHandler.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfiler.h"
#include "platform/engine/NiLines.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiTriStrips.h"

#include <gtest/gtest.h>
#include <limits>

#include <cstring>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

namespace
{
// What one completion saw.
struct Completed
{
    int32_t requestID;
    int32_t callerValue;
    // Compared with the test's own thread id to show that no completion runs on a loading thread.
    std::thread::id thread;
    // Only the fact is kept, so the log holds no reference to the file itself.
    bool hadData;
};

// Filled and read without a lock, because completions run inside Run on the same thread as the
// test body.
struct CompletionLog
{
    std::vector<Completed> seen;
};

// The context is cast back without a check, so a request that names this function must also point
// completionContext at a CompletionLog, and that log must live until the Run that completes the
// request has returned.
void Record(ResMgrRequestResourceMsg* request)
{
    static_cast<CompletionLog*>(request->completionContext)
        ->seen.push_back({request->requestID, request->callerValue, std::this_thread::get_id(),
                          request->fileData != nullptr});
}

class ResMgrInterfaceTest : public ::testing::Test
{
protected:
    // What one completion of the timed loader costs on the manual clock. The expected counts in
    // the budget test are derived from it: 0.0025 s of allowance divided by 0.0001 s gives 25.
    static constexpr double kCompletionSeconds = 0.0001;

    ResMgrInterfaceTest()
    {
        // The manager finds its settings and the renderer through this table, so both are
        // registered before it is built.
        table.RegisterInterface(&config);
        table.RegisterInterface(&render);
        KYNResMgr2Interface::Setup setup;
        setup.table = &table;
        setup.clock = &clock;
        // Relative to the current directory, so the tests must be run from the directory that
        // holds the fixtures folder.
        setup.resourceFolder = "fixtures/res";
        // Reads the member at the time of the call, not its value now, so a test can change
        // frameUsed between two calls of Run and the next one sees the new figure.
        setup.frameTimeUsed = [this] { return frameUsed; };
        resmgr = std::make_unique<KYNResMgr2Interface>(std::move(setup));
        // Loaders are registered ahead of Startup, so the table of kinds is complete before a
        // loading thread can look into it.
        resmgr->RegisterLoader(TimedTestLoader::kKind,
                               std::make_unique<TimedTestLoader>(clock, kCompletionSeconds));
        table.RegisterInterface(resmgr.get());
        // The capture is shared by all tests. Clearing it here, after construction, lets each test
        // count only lines logged from then on.
        ResMgrLogCapture::Get().Clear();
    }
    // Not part of the constructor, because some tests must change the configuration or add a
    // loader before the threads start, and one never starts them.
    void Start() { resmgr->Startup(); }
    // Runs while all members are still alive, so threads that are still working can use the clock
    // and the table. It must also cope with a manager that was never started and with one already
    // shut down, since tests leave both behind.
    ~ResMgrInterfaceTest() override { resmgr->Shutdown(); }

    // Queues a file whose completion goes to log and returns the number the manager wrote into the
    // message. The message is a local and is gone before a later Run completes the request, so
    // what Record reads has to come from what the manager kept.
    int32_t Request(const char* fileName, int32_t callerValue, int32_t kind = 0)
    {
        ResMgrRequestResourceMsg request;
        request.fileName = fileName;
        request.callerValue = callerValue;
        request.resourceKind = kind;
        request.completion = Record;
        request.completionContext = &log;
        // Success here means accepted, not loaded: missing files and paths outside the folder pass
        // this check too, and show their failure only later, as a completion without data.
        EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE));
        return request.requestID;
    }
    void SetLoadingScreen(bool up)
    {
        ResMgrMsg11036 screen;
        screen.loadingScreenUp = up;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &screen, KYN_MSG_SITE);
    }
    // Waits for loading to finish, then completes everything in a single Run. The loading screen
    // is raised for that Run because it lifts the allowance from 0.0025 s to 0.25 s, so the
    // ordinary frame limit cannot leave part of the queue behind.
    void RunUntilDone()
    {
        // A failed assertion leaves only this helper. The calling test goes on, and its own size
        // checks are what stop it.
        ASSERT_TRUE(resmgr->WaitUntilIdle(5000));
        SetLoadingScreen(true);
        resmgr->Run(1000, 0.016f);
        // Lowered again so that the rest of the test works under the ordinary frame budget.
        SetLoadingScreen(false);
    }

    // Order matters here: the manager holds pointers to the table and the clock, so they are
    // declared before it and destroyed after it.
    KYNInterfaceTable table;
    ResMgrTestConfig config;
    ResMgrPostRecorder render{KYN_INTERFACE_RENDER};
    ManualClock clock;
    // Seconds the current frame is said to have used already. Run takes them off its allowance.
    double frameUsed = 0.0;
    std::unique_ptr<KYNResMgr2Interface> resmgr;
    CompletionLog log;
};
} // namespace

TEST_F(ResMgrInterfaceTest, CompletionsRunOnTheMainThreadDuringRunInRequestOrder)
{
    Start();
    std::vector<int32_t> ids;
    // Two files take turns, even numbers the text and odd ones the script, so keeping the order
    // cannot be a side effect of asking for one file over and over.
    for (int32_t i = 0; i < 50; ++i)
    {
        ids.push_back(Request(i % 2 ? "scripts/hello.lua" : "ui/login.txt", i));
    }
    ASSERT_TRUE(resmgr->WaitUntilIdle(5000));
    // Everything is loaded by now and still nothing is reported: finishing a load does not
    // complete a request, Run does.
    EXPECT_TRUE(log.seen.empty());
    RunUntilDone();
    ASSERT_EQ(log.seen.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_EQ(log.seen[i].requestID, ids[i]);
        EXPECT_EQ(log.seen[i].callerValue, static_cast<int32_t>(i));
        EXPECT_EQ(log.seen[i].thread, std::this_thread::get_id());
        EXPECT_TRUE(log.seen[i].hadData);
    }
    // Each request gets a number of its own.
    EXPECT_EQ(std::set<int32_t>(ids.begin(), ids.end()).size(), ids.size());
}

TEST_F(ResMgrInterfaceTest, CancelWithdrawsQueuedRequestsByNumberOrRequester)
{
    Start();
    const int32_t first = Request("scripts/hello.lua", 1);
    const int32_t second = Request("scripts/hello.lua", 2);
    // A log of its own plays a second requester, so its requests can be told from those of the
    // fixture.
    CompletionLog other;
    ResMgrRequestResourceMsg theirs;
    theirs.fileName = "ui/login.txt";
    theirs.completion = Record;
    theirs.completionContext = &other;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &theirs, KYN_MSG_SITE);
    const int32_t third = Request("scripts/hello.lua", 3);
    // The cancellations come after loading has finished, so they must reach results that are
    // waiting for Run and not just files still to be read.
    ASSERT_TRUE(resmgr->WaitUntilIdle(5000));

    ResMgrCancelRequestMsg byNumber;
    byNumber.requestID = second;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &byNumber, KYN_MSG_SITE);
    ResMgrCancelRequestMsg byRequester;
    // A request's requester is its completionContext. Nothing else in the message sent above
    // points to this log, so withdrawing by requester takes out each waiting request that carries
    // the pointer.
    byRequester.requester = &other;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &byRequester, KYN_MSG_SITE);
    // A number nobody holds changes nothing.
    ResMgrCancelRequestMsg unknown;
    unknown.requestID = 12345;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &unknown, KYN_MSG_SITE);

    RunUntilDone();
    // Of the four requests the second went by number and the other log's by requester, which
    // leaves the first and third in their old order.
    ASSERT_EQ(log.seen.size(), 2u);
    EXPECT_EQ(log.seen[0].requestID, first);
    EXPECT_EQ(log.seen[1].requestID, third);
    EXPECT_TRUE(other.seen.empty());
}

TEST_F(ResMgrInterfaceTest, CompletionMessageIsACopyPostedAtPriorityPointOne)
{
    Start();
    ResMgrRequestResourceMsg request;
    request.fileName = "scripts/hello.lua";
    request.sendCompletionMsg = 1;
    // Becomes the msgID of the posted copy, so the receiver sees a message of the kind the
    // requester chose and not a resource request.
    request.completionMsgID = 10055;
    request.completionInterface = KYN_INTERFACE_RENDER;
    request.callerValue = 77;
    // Set in addition to the message on purpose: when both are given, the message replaces the
    // function call.
    request.completion = Record;
    request.completionContext = &log;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    RunUntilDone();

    ASSERT_EQ(render.posted.size(), 1u);
    EXPECT_FLOAT_EQ(render.priorities[0], 0.1f);
    // The cast is unchecked. It holds because the manager posts a whole request message under the
    // new number, with caller value, request number and loaded data carried over.
    const auto& copy = static_cast<const ResMgrRequestResourceMsg&>(*render.posted[0]);
    EXPECT_EQ(copy.msgID, 10055u);
    EXPECT_EQ(copy.callerValue, 77);
    EXPECT_EQ(copy.requestID, request.requestID);
    ASSERT_NE(copy.fileData, nullptr);
    EXPECT_EQ(copy.fileData->GetSize(), 15);
    // The completion function is not called as well.
    EXPECT_TRUE(log.seen.empty());
}

TEST_F(ResMgrInterfaceTest, RunKeepsToTheFrameBudgetWithAThousandQueuedRequests)
{
    // The allowance for a Run is half the frame budget less what the frame has used, but never
    // less than one completion, so the queue keeps moving even in slow frames. With 0.001 s used,
    // 0.0025 - 0.001 = 0.0015 s gives 15 completions. With 0.01 s used the difference is negative
    // and one is still handed back.
    const struct
    {
        bool loadingScreen;
        double frameUsed;
        size_t completedInFirstRun;
    } cases[] = {
        // Half of 0.005 s at 0.0001 s a completion.
        {false, 0.0, 25},
        {false, 0.001, 15},
        // A frame already past its half still hands one completion back.
        {false, 0.01, 1},
        // Half of 0.5 s holds all thousand.
        {true, 0.0, 1000},
    };
    Start();
    // The cases share one manager, so each must empty the queue completely before the next starts,
    // or leftovers would add to the next count.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.loadingScreen << " " << c.frameUsed);
        log.seen.clear();
        for (int32_t i = 0; i < 1000; ++i)
        {
            Request("scripts/hello.lua", i, TimedTestLoader::kKind);
        }
        // All thousand must be waiting before Run is measured. Otherwise a short count could mean
        // slow loading instead of a spent budget.
        ASSERT_TRUE(resmgr->WaitUntilIdle(10000));
        SetLoadingScreen(c.loadingScreen);
        EXPECT_EQ(resmgr->IsLoadingScreenUp(), c.loadingScreen);
        frameUsed = c.frameUsed;
        const int64_t before = clock.ReadCounter();
        resmgr->Run(1000, 0.016f);
        EXPECT_EQ(log.seen.size(), c.completedInFirstRun);
        const double spent = static_cast<double>(clock.ReadCounter() - before) / clock.GetFrequency();
        // The lower bound of one completion covers the frame that is already over its half. The
        // tiny addition absorbs rounding when ticks are turned into seconds.
        EXPECT_LE(spent, std::max(resmgr->GetFrameBudget() / 2 - c.frameUsed, kCompletionSeconds) + 1e-9);
        // The rest come back over the following frames, still in order.
        frameUsed = 0.0;
        // One Run with the loading screen up is enough for the remainder: at most 999 are left,
        // costing 0.0999 s of the 0.25 s allowed. In the last case nothing is left and the log
        // simply stays at a thousand.
        SetLoadingScreen(true);
        resmgr->Run(1000, 0.016f);
        ASSERT_EQ(log.seen.size(), 1000u);
        for (int32_t i = 0; i < 1000; ++i)
        {
            ASSERT_EQ(log.seen[i].callerValue, i);
        }
    }
}

TEST_F(ResMgrInterfaceTest, PendingCountsFollowTheSelectedQueues)
{
    Start();
    for (int32_t i = 0; i < 3; ++i)
    {
        Request("scripts/hello.lua", i);
    }
    // Waits in the delayed queue for the whole test: its delay is a minute and no Run takes place
    // that could move it on.
    ResMgrLoadObjectMsg queued;
    queued.objectID = 500;
    queued.templateID = 100;
    queued.stampRequest = true;
    queued.creationDelayMs = 60000;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &queued, KYN_MSG_SITE);
    ASSERT_TRUE(resmgr->WaitUntilIdle(5000));

    ResMgrGetPendingCountMsg all;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &all, KYN_MSG_SITE);
    // The three files are loaded but not completed, so they count as callbacks. The total is the
    // sum of the selected queues, 3 + 1 + 0 = 4.
    EXPECT_EQ(all.callbackCount, 3u);
    EXPECT_EQ(all.delayedLoadCount, 1u);
    EXPECT_EQ(all.loadCount, 0u);
    EXPECT_EQ(all.total, 4u);

    ResMgrGetPendingCountMsg objectsOnly;
    // A queue that is not selected reports zero and is left out of the total, which drops from 4
    // to 1. The other queues are selected by default.
    objectsOnly.selectCallbacks = 0;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &objectsOnly, KYN_MSG_SITE);
    EXPECT_EQ(objectsOnly.callbackCount, 0u);
    EXPECT_EQ(objectsOnly.total, 1u);
}

TEST_F(ResMgrInterfaceTest, OpenFileReadsWholeFilesAndRefusesPathsOutsideTheFolder)
{
    // Set before Start, so the manager cannot have started under a different locale.
    config.stored.SetWString(u"LOCALE", u"de_DE");
    Start();
    ResMgrOpenFileMsg open;
    open.fileName = "ui/login.txt";
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &open, KYN_MSG_SITE));
    // A localised file takes precedence over the plain name: the locale is put before the
    // extension, and resolvedName tells the caller which file was really read.
    EXPECT_EQ(open.resolvedName, "ui/login_de_DE.txt");
    ASSERT_NE(open.data, nullptr);
    EXPECT_EQ(std::string(open.data->GetBytes().begin(), open.data->GetBytes().end()), "deutsch\n");

    ResMgrMsg11021 exists;
    exists.fileName = "scripts/hello.lua";
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &exists, KYN_MSG_SITE);
    EXPECT_TRUE(exists.found);
    // With no localised file to prefer, the name comes back as it was asked for.
    EXPECT_EQ(exists.resolvedName, "scripts/hello.lua");

    // One name that does not exist, one that climbs out of the folder and one absolute path. All
    // three must look the same to the caller: a refused send, no data and one missing-file line.
    for (const char* path : {"scripts/none.lua", "../gamedata.xml", "/etc/hostname"})
    {
        SCOPED_TRACE(path);
        ResMgrLogCapture::Get().Clear();
        ResMgrOpenFileMsg missing;
        missing.fileName = path;
        EXPECT_FALSE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &missing, KYN_MSG_SITE));
        EXPECT_EQ(missing.data, nullptr);
        // Widened character by character, which is right only because these paths are plain ASCII.
        EXPECT_EQ(ResMgrLogCapture::Get().Count(
                      u"Warning!  File missing [" + std::u16string(path, path + strlen(path)) + u"]", 3),
                  1u);
        // Asking whether a file exists follows the same path rules as opening it, so it cannot be
        // used to find files outside the folder.
        ResMgrMsg11021 found;
        found.fileName = path;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &found, KYN_MSG_SITE);
        EXPECT_FALSE(found.found);
    }
    // The log was cleared at the start of the last round, so the two lines are that round's open
    // and its existence question, one each.
    EXPECT_EQ(ResMgrLogCapture::Get().Count(u"outside the resource folder [/etc/hostname]", 3), 2u);
}

TEST_F(ResMgrInterfaceTest, ARawRequestByAbsolutePathIsReadOnlyBelowTheFolder)
{
    Start();
    // Build mode asks for its brick archive by the current directory's path.
    const std::string inside = std::filesystem::absolute("fixtures/res/scripts/hello.lua").generic_string();
    const std::string outside = std::filesystem::absolute("fixtures/gamedata.xml").generic_string();
    // The last argument is the resource kind that asks for the raw file. Both sends are accepted,
    // and the difference appears only in the completions.
    Request(inside.c_str(), 1, 1);
    Request(outside.c_str(), 2, 1);
    RunUntilDone();
    ASSERT_EQ(log.seen.size(), 2u);
    EXPECT_TRUE(log.seen[0].hadData);
    // A path outside the folder still completes, so a requester waiting for its answer is not left
    // hanging. It gets no data and the log names the path.
    EXPECT_FALSE(log.seen[1].hadData);
    EXPECT_EQ(
        ResMgrLogCapture::Get().Count(u"outside the resource folder [" + UTF8ToWString(inside) + u"]", 3),
        0u);
    EXPECT_EQ(
        ResMgrLogCapture::Get().Count(u"outside the resource folder [" + UTF8ToWString(outside) + u"]", 3),
        1u);
}

TEST_F(ResMgrInterfaceTest, AMissingFileCompletesWithoutDataAndIsReported)
{
    Start();
    // A failed load is reported through the ordinary completion with a null fileData, so each
    // completion function must check for data before using it.
    Request("scripts/none.lua", 5);
    RunUntilDone();
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_FALSE(log.seen[0].hadData);
    EXPECT_EQ(ResMgrLogCapture::Get().Count(u"Warning!  File missing [scripts/none.lua]", 3), 1u);
}

TEST_F(ResMgrInterfaceTest, AnObjectQueuedTwiceIsRefusedWithTheLogLine)
{
    Start();
    ResMgrLoadObjectMsg load;
    load.objectID = 1234;
    load.templateID = 100;
    load.stampRequest = true;
    load.creationDelayMs = 60000;
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE));
    // The same message again: objects are told apart by their number, and a second entry for one
    // already waiting is turned away.
    EXPECT_FALSE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE));
    EXPECT_EQ(
        ResMgrLogCapture::Get().Count(u"Object 1234 ZIM: 100 in load queue twice.  Crash impending!", 4), 1u);
    ResMgrGetPendingCountMsg count;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &count, KYN_MSG_SITE);
    // The refusal leaves the first entry in place and adds none.
    EXPECT_EQ(count.delayedLoadCount, 1u);

    // Once withdrawn, the object may be queued again.
    ResMgrMsg11022 cancel;
    cancel.objectID = 1234;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancel, KYN_MSG_SITE);
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE));

    // Keeps the default object number, which stands for no object. It cancels nothing and is
    // logged.
    ResMgrMsg11022 empty;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &empty, KYN_MSG_SITE);
    EXPECT_EQ(
        ResMgrLogCapture::Get().Count(u"Attempting to cancel delayed load for an KYNOBJID_EMPTY object!", 3),
        1u);
}

TEST_F(ResMgrInterfaceTest, ProgressReadsZeroForThreeSecondsAfterARestart)
{
    Start();
    ResMgrMsg11028 restart;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &restart, KYN_MSG_SITE);
    Request("scripts/hello.lua", 1);
    Request("scripts/hello.lua", 2);
    ASSERT_TRUE(resmgr->WaitUntilIdle(5000));
    // Both requests are complete after this, so the real progress is full. The zero read next
    // comes from the three-second hold after the restart and not from unfinished work.
    resmgr->Run(1000, 0.016f);
    ResMgrMsg11025 progress;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &progress, KYN_MSG_SITE);
    EXPECT_EQ(progress.percentComplete, 0.0f);
    // Exactly three seconds after the restart the hold is over, so the limit itself already counts
    // as past.
    clock.AdvanceSeconds(3.0);
    // Counted as asked for but not completed, because no Run follows it. Two of three done is 200
    // / 3, about 66.67 percent.
    Request("scripts/hello.lua", 3);
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &progress, KYN_MSG_SITE);
    EXPECT_NEAR(progress.percentComplete, 200.0f / 3.0f, 0.01f);
}

TEST_F(ResMgrInterfaceTest, GarbageCollectionRunsAtMostEveryFiveSeconds)
{
    std::vector<uint32_t> collected;
    // The callback can only be given at construction, so this test builds a manager of its own. It
    // is never started: Run collects without the loading threads.
    KYNResMgr2Interface::Setup setup;
    setup.table = &table;
    setup.clock = &clock;
    setup.garbageCollection = [&](uint32_t timeMs, float) { collected.push_back(timeMs); };
    KYNResMgr2Interface own(std::move(setup));
    // The first Run collects at once. After 100, 5099 is 4999 ms later and too early, 5100 is
    // exactly 5000 ms later and collects. The next five seconds count from there, so 9000 is
    // skipped and 10100 collects.
    for (uint32_t timeMs : {100u, 2000u, 5099u, 5100u, 9000u, 10100u})
    {
        own.Run(timeMs, 0.016f);
    }
    EXPECT_EQ(collected, (std::vector<uint32_t>{100, 5100, 10100}));
}

TEST_F(ResMgrInterfaceTest, FlushAndDumpReleaseCachedAssets)
{
    Start();
    ResourceManager2& caches = resmgr->GetResourceManager();
    // A second reference beside the cache's own, which is what makes this asset count as in use
    // elsewhere.
    NiPointer<ResMgrFileData> held = new ResMgrFileData({1, 2, 3});
    caches.Add(ResourceManager2::kModelCache, "models/Held.nif", held, 10);
    caches.Add(ResourceManager2::kTextureCache, "textures//free.dds", new ResMgrFileData({4}), 10);
    caches.Add(ResourceManager2::kPhysicsCache, "physics/shared.hkx", new ResMgrFileData({5}), 10);
    // The same name as in the physics cache once the backslash is turned, so one flush could hit
    // either.
    caches.Add(ResourceManager2::kSequenceCache, "physics\\shared.hkx", new ResMgrFileData({6}), 10);

    // The first cache in order that holds the name gives it up; names match once normalised.
    ResMgrFlushCachedAssetMsg flush;
    flush.fileName = "physics/shared.hkx";
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &flush, KYN_MSG_SITE);
    EXPECT_TRUE(flush.flushed);
    EXPECT_EQ(caches.GetCount(ResourceManager2::kPhysicsCache), 0u);
    EXPECT_EQ(caches.GetCount(ResourceManager2::kSequenceCache), 1u);
    // Stored with a double slash and asked for with a backslash; both come to the same normalised
    // name.
    flush.fileName = "textures\\free.dds";
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &flush, KYN_MSG_SITE);
    EXPECT_TRUE(flush.flushed);
    // The entry is gone after the first flush, so the same message sent again reports false.
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &flush, KYN_MSG_SITE);
    EXPECT_FALSE(flush.flushed);

    // Without force only what nothing else holds goes.
    ResMgrDumpAllMsg dump;
    // The remaining sequence entry is held by the cache alone and goes. The model has the test's
    // reference as well and stays.
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &dump, KYN_MSG_SITE);
    EXPECT_EQ(caches.GetCount(ResourceManager2::kSequenceCache), 0u);
    EXPECT_EQ(caches.Find(ResourceManager2::kModelCache, "models\\Held.nif", 20).data(), held.data());
    dump.force = 1;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &dump, KYN_MSG_SITE);
    EXPECT_EQ(caches.GetCount(ResourceManager2::kModelCache), 0u);
    // Force takes the cache's reference only. The asset itself lives on for its other holder,
    // which now has the single remaining reference.
    EXPECT_EQ(held->GetRefCount(), 1u);
}

TEST_F(ResMgrInterfaceTest, AnimationReloadEmptiesOnlyTheAnimationCaches)
{
    Start();
    ResourceManager2& caches = resmgr->GetResourceManager();
    NiPointer<ResMgrFileData> held = new ResMgrFileData({1});
    caches.Add(ResourceManager2::kAnimationModelCache, "models/walker.kfm", held, 10);
    caches.Add(ResourceManager2::kSequenceCache, "anims/walk.kf", new ResMgrFileData({2}), 10);
    // Held by nothing but the cache, so an ordinary dump would release it. That it survives shows
    // the reload picks by cache and not by use.
    caches.Add(ResourceManager2::kModelCache, "models/rock.nif", new ResMgrFileData({3}), 10);
    ResMgrMsg11015 reload;
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &reload, KYN_MSG_SITE));
    EXPECT_EQ(caches.GetCount(ResourceManager2::kAnimationModelCache), 0u)
        << "held elsewhere, released all the same";
    EXPECT_EQ(caches.GetCount(ResourceManager2::kSequenceCache), 0u);
    EXPECT_EQ(caches.GetCount(ResourceManager2::kModelCache), 1u);
    EXPECT_EQ(held->GetRefCount(), 1u);
}

namespace
{
// Builds a straight line along x with a point every 10 units and one up vector and colour
// throughout, so the ribbon's vertices can be worked out by hand. A count of zero or less gives
// empty lists.
ResMgrMsg11017 SplineOf(int32_t count, float step)
{
    ResMgrMsg11017 spline;
    spline.pointCount = count;
    for (int32_t i = 0; i < count; ++i)
    {
        spline.points.emplace_back(static_cast<float>(i) * 10.0f, 0.0f, 0.0f);
        spline.ups.emplace_back(0.0f, 1.0f, 0.0f);
        spline.colors.emplace_back(0.0f, 0.3f, 0.9f, 1.0f);
    }
    spline.step = step;
    return spline;
}
} // namespace

TEST_F(ResMgrInterfaceTest, SplineRibbonsAreRefusedForBadStepsAndTooFewPoints)
{
    Start();
    struct Refused
    {
        int32_t count;
        float step;
    };
    // A step is a fraction of one segment, so zero or less would never get along it and more than
    // one would jump past its end. Not-a-number needs its own case because every ordered
    // comparison with it is false. With three points the second and the last but one are the same,
    // which leaves no segment to draw.
    for (const Refused& c : std::vector<Refused>{{6, 0.0f},
                                                 {6, -0.1f},
                                                 {6, 1.5f},
                                                 {3, 0.1f},
                                                 {0, 0.5f},
                                                 {-2, 0.5f},
                                                 {6, std::numeric_limits<float>::quiet_NaN()}})
    {
        ResMgrMsg11017 spline = SplineOf(std::max(c.count, 0), c.step);
        // Set apart from the lists so that a negative count can be sent as well.
        spline.pointCount = c.count;
        EXPECT_FALSE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &spline, KYN_MSG_SITE))
            << c.count << " " << c.step;
        EXPECT_EQ(spline.node, nullptr);
    }
    // A count above the lists' length reads nothing past them.
    ResMgrMsg11017 longer = SplineOf(4, 0.5f);
    longer.pointCount = 9;
    EXPECT_FALSE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &longer, KYN_MSG_SITE));
}

TEST_F(ResMgrInterfaceTest, SplineRibbonRunsThroughTheInnerPoints)
{
    Start();
    ResMgrMsg11017 spline = SplineOf(6, 0.5f);
    spline.width = 4.0f;
    ASSERT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &spline, KYN_MSG_SITE));
    ASSERT_NE(spline.node, nullptr);
    ASSERT_EQ(spline.node->GetChildCount(), 1u);
    auto* strip = NiDynamicCast<NiTriStrips>(spline.node->GetAt(0));
    ASSERT_NE(strip, nullptr);
    const NiGeometryData* data = strip->GetModelData();
    // Three segments of two samples each and the closing point: seven pairs.
    ASSERT_EQ(data->GetVertexCount(), 14u);
    const NiPoint3* vertex = data->GetVertices();
    // From the second point (10, 0, 0) to the last but one (40, 0, 0), two units either side of the curve.
    EXPECT_EQ(vertex[0], NiPoint3(10.0f, -2.0f, 0.0f));
    EXPECT_EQ(vertex[1], NiPoint3(10.0f, 2.0f, 0.0f));
    EXPECT_EQ(vertex[2], NiPoint3(15.0f, -2.0f, 0.0f));
    EXPECT_EQ(vertex[13], NiPoint3(40.0f, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(data->GetColors()[0].b, 0.9f);
}

namespace
{
// What a texture completion was handed.
struct TextureSeen
{
    NiPointer<NiTexturingProperty> property;
    NiPointer<NiTexture> texture;
};

// Copies the smart pointers, so the texture or property stays alive after the request is gone.
void KeepTexture(ResMgrRequestResourceMsg* request)
{
    auto* seen = static_cast<TextureSeen*>(request->completionContext);
    seen->property = request->texturingProperty;
    seen->texture = request->texture;
}
} // namespace

TEST_F(ResMgrInterfaceTest, TexturesArriveAsPropertyOrTextureWithAPlaceholderForAFailedLoad)
{
    // The fixture image is two pixels wide and the placeholder one, so the width alone tells a
    // real load from a failed one.
    const struct
    {
        const char* file;
        uint8_t asProperty;
        unsigned int width;
        const char16_t* logged;
    } cases[] = {
        {"textures/red.png", 1, 2, nullptr},
        {"textures/red.png", 0, 2, nullptr},
        {"textures/broken.png", 1, 1, u"texture property was NULL for file: textures/broken.png"},
        {"textures/none.dds", 0, 1, u"texture was NULL for file: textures/none.dds"},
    };
    Start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.file << " " << int(c.asProperty));
        ResMgrLogCapture::Get().Clear();
        // New for each case, so a texture left from the round before cannot pass for this one's
        // answer.
        TextureSeen seen;
        ResMgrRequestResourceMsg request;
        request.fileName = c.file;
        request.loadAsTexturingProperty = c.asProperty;
        request.completion = KeepTexture;
        request.completionContext = &seen;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
        RunUntilDone();
        NiTexture* texture =
            c.asProperty ? (seen.property ? seen.property->GetBaseTexture() : nullptr) : seen.texture.data();
        ASSERT_NE(texture, nullptr);
        // Exactly one form may arrive: a request for a property must leave the bare texture empty,
        // and the reverse. The side that was asked for is compared with nullptr trivially.
        EXPECT_EQ(c.asProperty ? seen.texture.data() : nullptr, nullptr);
        EXPECT_EQ(c.asProperty ? nullptr : seen.property.data(), nullptr);
        EXPECT_EQ(texture->GetWidth(), c.width);
        if (c.logged != nullptr)
        {
            EXPECT_EQ(ResMgrLogCapture::Get().Count(c.logged, 3), 1u);
        }
    }
}

namespace
{
struct ModelSeen
{
    NiAVObjectPtr model;
    NiActorManagerPtr actor;
};

// Takes references for the same reason as KeepTexture: the checks run after the request has been
// completed.
void KeepModel(ResMgrRequestResourceMsg* request)
{
    auto* seen = static_cast<ModelSeen*>(request->completionContext);
    seen->model = request->model;
    seen->actor = request->actorManager;
}
} // namespace

TEST_F(ResMgrInterfaceTest, ModelsArriveFromTheGlTFBinaryOfTheirName)
{
    // The extension asked for does not choose the file, as block is found under all three, but
    // .kfm adds the actor. The red image exists only as a texture, so a model of that name fails,
    // and without a model there is no actor either.
    const struct
    {
        const char* file;
        bool loaded;
        bool actor;
    } cases[] = {
        {"models\\block.nif", true, false},
        {"models/block.glb", true, false},
        // An animated model comes with the actor over it.
        {"models/block.kfm", true, true},
        {"models/none.nif", false, false},
        {"models/none.kfm", false, false},
        {"textures/red.nif", false, false},
    };
    Start();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        ModelSeen seen;
        ResMgrRequestResourceMsg request;
        request.fileName = c.file;
        request.completion = KeepModel;
        request.completionContext = &seen;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
        RunUntilDone();
        ASSERT_EQ(seen.model != nullptr, c.loaded);
        ASSERT_EQ(seen.actor != nullptr, c.actor);
        if (c.loaded)
        {
            EXPECT_NE(seen.model->GetObjectByName("BlockMesh"), nullptr);
        }
        if (c.actor)
        {
            // The actor must drive the very scene graph that was delivered. A second copy would
            // animate out of sight.
            EXPECT_EQ(seen.actor->GetNIFRoot(), seen.model.data());
        }
    }
}

TEST_F(ResMgrInterfaceTest, ALoadedTextureIsReusedFromTheCache)
{
    Start();
    TextureSeen first, second, bare;
    // Each request is completed before the next is sent, so the later ones meet a filled cache.
    for (auto [seen, asProperty] : {std::pair{&first, 1}, std::pair{&second, 1}, std::pair{&bare, 0}})
    {
        ResMgrRequestResourceMsg request;
        request.fileName = "textures/red.png";
        request.loadAsTexturingProperty = static_cast<uint8_t>(asProperty);
        request.completion = KeepTexture;
        request.completionContext = seen;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
        RunUntilDone();
    }
    ASSERT_NE(first.property, nullptr);
    // Pointers are compared because an equal texture loaded a second time would look the same. The
    // bare request shares the texture inside the property, so both forms draw on one load.
    EXPECT_EQ(second.property.data(), first.property.data());
    EXPECT_EQ(bare.texture.data(), first.property->GetBaseTexture());
    // A placeholder is never kept: the file may appear later.
    TextureSeen missing;
    ResMgrRequestResourceMsg request;
    request.fileName = "textures/none.png";
    request.completion = KeepTexture;
    request.completionContext = &missing;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    RunUntilDone();
    // Still one entry each, from the red image alone. A cached placeholder would have raised one
    // of the counts.
    EXPECT_EQ(resmgr->GetResourceManager().GetCount(ResourceManager2::kTexturingPropertyCache), 1u);
    EXPECT_EQ(resmgr->GetResourceManager().GetCount(ResourceManager2::kTextureCache), 1u);
}

TEST_F(ResMgrInterfaceTest, ATexturingOfNamedTexturesLeavesTheMapsOfMissingOnesEmpty)
{
    Start();
    ResMgrMsg11009 request;
    // A name's position is its shader map slot, so a texture that fails leaves a gap and does not
    // shift the ones after it. No placeholder is put in, unlike for a single texture request.
    request.fileNames = {"textures/red.png", "textures/none.dds", "textures/broken.png", "",
                         "textures\\red.png"};
    ASSERT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE));
    ASSERT_NE(request.texturing, nullptr);
    const bool loaded[] = {true, false, false, false, true};
    for (unsigned slot = 0; slot < 5; ++slot)
    {
        SCOPED_TRACE(slot);
        const NiTexturingProperty::Map* map = request.texturing->GetShaderMap(slot);
        // A slot counts as empty whether it has no map or a map without a texture.
        ASSERT_EQ(map != nullptr && map->GetTexture() != nullptr, loaded[slot]);
        if (loaded[slot])
        {
            EXPECT_EQ(map->GetTexture()->GetWidth(), 2u);
        }
    }
    // The second name of the same file takes the cached texture.
    EXPECT_EQ(request.texturing->GetShaderMap(4)->GetTexture(),
              request.texturing->GetShaderMap(0)->GetTexture());
    // Five names, but one cached texture: the failed ones are not kept and both spellings of the
    // red image share an entry.
    EXPECT_EQ(resmgr->GetResourceManager().GetCount(ResourceManager2::kTextureCache), 1u);
    EXPECT_EQ(ResMgrLogCapture::Get().Count(u"Terrain texture [textures/none.dds] could not be loaded", 3),
              1u);
    EXPECT_EQ(ResMgrLogCapture::Get().Count(u"Terrain texture [textures/broken.png] could not be loaded", 3),
              1u);

    // Nothing asked: an empty texturing.
    ResMgrMsg11009 none;
    ASSERT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &none, KYN_MSG_SITE));
    ASSERT_NE(none.texturing, nullptr);
    EXPECT_EQ(none.texturing->GetShaderMap(0), nullptr);
}

TEST_F(ResMgrInterfaceTest, TheThreadsKeepTheCrashReportsInterfaceStatus)
{
    KynCrashHandler::Settings& settings = KynCrashHandler::GetSettings();
    // A copy, because settings refers to the handler's own settings, which outlast this test and
    // must be put back at the end.
    const auto saved = settings.statusCallback;
    settings.statusCallback = [] { return std::u16string(u"status of every interface"); };
    Start();
    Request("scripts/hello.lua", 1);
    ASSERT_TRUE(resmgr->WaitUntilIdle(5000));
    // Called explicitly so that the check also covers the threads' end and not just their start.
    resmgr->Shutdown();
    ASSERT_TRUE(settings.statusCallback);
    EXPECT_EQ(settings.statusCallback(), u"status of every interface");
    settings.statusCallback = saved;
}

// The terrain brushes' reticule: a marker of kind 10 named as asked, in the colour and of the size, hung
// under a new node that is posted to the level as 7079 and outlives the request.
TEST_F(ResMgrInterfaceTest, AMarkerForTheTerrainBrushesIsPostedToTheLevel)
{
    ResMgrPostRecorder level{KYN_INTERFACE_LEVEL};
    table.RegisterInterface(&level);
    Start();
    NiNodePtr posted;
    {
        ResMgrLoadGeoAssetMsg marker;
        marker.destination = ResMgrLoadGeoAssetMsg::kDestinationTerrainBrush;
        marker.loadKind = ResMgrLoadGeoAssetMsg::kLoadMarker;
        marker.geometryName = "QM_TERRAIN_BRUSH_CENTER";
        marker.red = 1.0f;
        marker.alpha = 0.7f;
        marker.radius = 0.3f;
        ASSERT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &marker, KYN_MSG_SITE));
        ASSERT_EQ(level.posted.size(), 1u);
        EXPECT_EQ(level.posted[0]->msgID, QMMsg7079::kID);
        EXPECT_EQ(level.priorities[0], 0.5f);
        posted = static_cast<const QMMsg7079&>(*level.posted[0]).asset;
        // The message brought no node, so the manager made one, wrote it back into the message and
        // posted that same node.
        EXPECT_EQ(posted.data(), marker.receivingNode.data());
    }
    ASSERT_TRUE(posted);
    EXPECT_NE(posted->GetObjectByName("QM_TERRAIN_BRUSH_CENTER"), nullptr);
    EXPECT_TRUE(render.posted.empty());
}

TEST_F(ResMgrInterfaceTest, ATintedCopyHangsNamedUnderItsNodeAndIsAnnouncedToTheEditorThatAskedForIt)
{
    ResMgrPostRecorder level{KYN_INTERFACE_LEVEL};
    table.RegisterInterface(&level);
    Start();
    // The object's own geometry: a placed root with a coloured part below it.
    NiNodePtr source = new NiNode;
    // An offset the copy must not take over, since its place is decided by the node it hangs
    // under.
    source->SetTranslate(NiPoint3(5.0f, 6.0f, 7.0f));
    NiNodePtr part = new NiNode;
    part->SetName("part");
    NiPointer<NiMaterialProperty> paint = new NiMaterialProperty;
    paint->SetDiffuseColor(NiColor(0.2f, 0.3f, 0.4f));
    part->AttachProperty(paint);
    source->AttachChild(part);

    for (const int32_t destination : {3, 4})
    {
        SCOPED_TRACE(destination);
        // Both lists are emptied, so index 0 below is this round's message and its priority.
        level.posted.clear();
        level.priorities.clear();
        NiNodePtr receiving = new NiNode;
        ResMgrLoadGeoAssetMsg copy;
        copy.destination = destination;
        copy.loadKind = 4;
        copy.value1 = 41;
        copy.value2 = 5001;
        copy.geometryName = "LAST_SELECT";
        copy.source = source.data();
        // Green and blue keep their defaults of zero, so the expected tint is pure red.
        copy.red = 1.0f;
        copy.alpha = 0.5f;
        copy.receivingNode = receiving;
        ASSERT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &copy, KYN_MSG_SITE));

        auto* tinted = NiDynamicCast<NiNode>(receiving->GetObjectByName("LAST_SELECT"));
        ASSERT_NE(tinted, nullptr);
        EXPECT_NE(tinted, source.data());
        EXPECT_EQ(tinted->GetTranslate(), NiPoint3(0.0f, 0.0f, 0.0f));
        NiAVObject* copiedPart = tinted->GetObjectByName("part");
        ASSERT_NE(copiedPart, nullptr);
        // The part must be a new object with a material of its own. Tinting a shared one would
        // recolour the object in the world.
        EXPECT_NE(copiedPart, part.data());
        const auto* tint =
            static_cast<const NiMaterialProperty*>(copiedPart->GetProperty(NiProperty::MATERIAL));
        ASSERT_NE(tint, nullptr);
        EXPECT_EQ(tint->GetDiffuseColor(), NiColor(1.0f, 0.0f, 0.0f));
        EXPECT_FLOAT_EQ(tint->GetAlpha(), 0.5f);
        // Half transparency needs blending, which the copy's root switches on through its alpha
        // property.
        EXPECT_NE(tinted->GetProperty(NiProperty::ALPHA), nullptr);
        // The source keeps its own colour.
        EXPECT_EQ(paint->GetDiffuseColor(), NiColor(0.2f, 0.3f, 0.4f));

        ASSERT_EQ(level.posted.size(), 1u);
        const auto& done = static_cast<const QMMsg7062&>(*level.posted[0]);
        EXPECT_EQ(done.msgID, QMMsg7062::kID);
        // Both values come back untouched, so the editor can match the announcement to what it
        // asked for.
        EXPECT_EQ(done.value1, 41u);
        EXPECT_EQ(done.value2, 5001u);
        EXPECT_EQ(done.asset.data(), receiving.data());
        // The destination decides only who is told: 3 gives receiver 0 and 4 gives receiver 1.
        EXPECT_EQ(done.receiver, destination == 3 ? 0 : 1);
        EXPECT_EQ(level.priorities[0], 0.5f);
    }

    // A copy without a source has nothing to clone and is refused.
    ResMgrLoadGeoAssetMsg nothing;
    nothing.destination = 3;
    nothing.loadKind = 4;
    EXPECT_FALSE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &nothing, KYN_MSG_SITE));
}

TEST_F(ResMgrInterfaceTest, AWireSphereHangsUnderItsNodeAndGoesToTheFixedFunctionPath)
{
    Start();
    NiNodePtr receiving = new NiNode;
    ResMgrLoadGeoAssetMsg sphere;
    sphere.destination = 0;
    sphere.loadKind = 7;
    sphere.geometryName = "KVAudioEventInstanceSphere";
    sphere.red = 0.0f;
    sphere.green = 1.0f;
    sphere.blue = 1.0f;
    sphere.alpha = 1.0f;
    sphere.radius = 2.0f;
    sphere.receivingNode = receiving;
    ASSERT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &sphere, KYN_MSG_SITE));
    // The name sits on a node between the receiving node and the lines, and it is by this name
    // that a repeated request finds the sphere it has to replace.
    auto* holder = NiDynamicCast<NiNode>(receiving->GetObjectByName("KVAudioEventInstanceSphere"));
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->GetChildCount(), 1u);
    auto* lines = NiDynamicCast<NiLines>(holder->GetAt(0));
    ASSERT_NE(lines, nullptr);
    // The vertices are laid around the holder's own origin, so the length of any one is the
    // radius.
    EXPECT_NEAR(lines->GetData()->GetVertices()[0].Length(), 2.0f, 1e-4f);
    EXPECT_EQ(lines->GetData()->GetColors()[0], NiColorA(0.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_EQ(render.posted.size(), 1u);
    const auto& submit = static_cast<const RenderSubmitObjectToFFMsg&>(*render.posted[0]);
    EXPECT_EQ(submit.msgID, RenderSubmitObjectToFFMsg::kID);
    EXPECT_EQ(submit.submitKind, 4);
    EXPECT_FALSE(submit.removeFirst);
    // The renderer is given the receiving node and not the sphere below it.
    EXPECT_EQ(submit.node.data(), receiving.data());
    EXPECT_EQ(render.priorities[0], 1.0f);

    // The same name again leaves one sphere; without a node a new one takes it; another destination posts
    // nothing, and a kind the client does not build is refused.
    ASSERT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &sphere, KYN_MSG_SITE));
    EXPECT_EQ(receiving->GetChildCount(), 1u);
    ResMgrLoadGeoAssetMsg loose;
    loose.destination = 9;
    loose.loadKind = 7;
    loose.geometryName = "loose";
    ASSERT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &loose, KYN_MSG_SITE));
    ASSERT_TRUE(loose.receivingNode);
    EXPECT_NE(loose.receivingNode->GetObjectByName("loose"), nullptr);
    // The first sphere and its repeat posted one message each. The repeat replaces the geometry
    // but still tells the renderer, while the loose one adds nothing.
    EXPECT_EQ(render.posted.size(), 2u);
    ResMgrLoadGeoAssetMsg unknown;
    unknown.destination = 0;
    unknown.loadKind = 99;
    EXPECT_FALSE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &unknown, KYN_MSG_SITE));
    EXPECT_EQ(render.posted.size(), 2u);
}

namespace
{
// Takes a quarter of a second of the test's clock for each file it loads, on the loading thread.
class QuarterSecondLoader : public ResMgrLoader
{
public:
    static constexpr int32_t kKind = 98;
    explicit QuarterSecondLoader(ManualClock& clock) : m_clock(clock) {}
    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override
    {
        // Passes the file on as it was read, so the request completes with data like any other.
        request.fileData = file;
        // The clock moves on the loading thread while the test waits, so the measured time is
        // exact however fast the machine is.
        m_clock.AdvanceSeconds(0.25);
    }

private:
    // Only referred to, so the clock must outlive the manager that owns this loader. The fixture's
    // order of members sees to that.
    ManualClock& m_clock;
};
} // namespace

// The loading thread's work shows in the profiler under the main thread's current scope: its loads since the
// last report are added, its time is that of the loads since then.
TEST_F(ResMgrInterfaceTest, TheLoadingThreadsWorkIsReportedToTheProfiler)
{
    resmgr->RegisterLoader(QuarterSecondLoader::kKind, std::make_unique<QuarterSecondLoader>(clock));
    Start();
    PerfProfiler& profiler = GetPerfProfiler();
    profiler.SetEnabled(true);
    profiler.BeginFrame();
    // Has to stay open during Run, because the report is hung under whatever scope is current on
    // the main thread at that moment.
    PerfNode* scope = profiler.PushScope("ResMgr");
    Request("scripts/hello.lua", 1, QuarterSecondLoader::kKind);
    Request("ui/login.txt", 2, QuarterSecondLoader::kKind);
    ASSERT_TRUE(resmgr->WaitUntilIdle(5000));
    resmgr->Run(1000, 0.016f);
    PerfNode* node = FindPerfNode(scope, KYNResMgr2Interface::kLoadingThreadLabel, true);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetParent(), scope);
    // Two loads of 0.25 s make 0.5 s, which is 500000 in the profiler's microseconds.
    EXPECT_EQ(node->frameCalls, 2);
    EXPECT_EQ(node->frameTime, 500000u);

    // Nothing loaded since: no calls added, and the time is that of nothing.
    resmgr->Run(1016, 0.016f);
    EXPECT_EQ(node->frameCalls, 2);
    EXPECT_EQ(node->frameTime, 0u);
    // The same node each frame.
    size_t reports = 0;
    for (const auto& child : scope->GetChildren())
    {
        // Labels are compared by their text, as equal labels need not share an address.
        reports += std::strcmp(child->GetLabel(), KYNResMgr2Interface::kLoadingThreadLabel) == 0 ? 1 : 0;
    }
    EXPECT_EQ(reports, 1u);
    // The profiler is shared with other tests, so the scope is closed and profiling is switched
    // off before the last frame is begun.
    profiler.PopScope();
    profiler.SetEnabled(false);
    profiler.BeginFrame();
}
