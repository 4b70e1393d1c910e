/*
 * Checks a dispatcher that keeps one handler per zone and forwards sends and posts to the handler
 * of the selected zone. Selecting a zone with create set makes and starts its handler; with no
 * zone selected, messages are refused and a warning names the sender. Running and reloading visit
 * the zones in id order and leave no zone selected, so a caller has to select again before
 * sending. Handlers are recorders that share one journal, which is what the tests compare.
 */
#include "kyninterface/KYNZoneDispatchInterface.h"

#include "RecordingInterface.h"
#include "kynutil/KynLogger.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Keeps the warnings the dispatcher logs; shared so that it may outlive the test that added it.
class WarningCapture : public KynLogger::Reporter
{
public:
    explicit WarningCapture(std::shared_ptr<std::vector<std::u16string>> lines)
        : Reporter(3), mLines(std::move(lines))
    {
    }
    bool Log(const char16_t* text, int32_t) override
    {
        mLines->emplace_back(text);
        return true;
    }

private:
    std::shared_ptr<std::vector<std::u16string>> mLines;
};

// Hands out recording handlers numbered in creation order.
class TestDispatch : public KYNZoneDispatchInterface
{
public:
    explicit TestDispatch(std::vector<std::string>& journal) : mJournal(journal) {}
    std::unique_ptr<KYNMainInterface> CreateZoneHandler() override
    {
        // The old count becomes the handler's id, so the first handler is 0 and mCreated is also
        // the number made so far. Ids are counted per dispatcher, so two dispatchers can each have
        // a handler 0.
        return std::make_unique<RecordingInterface>(mCreated++, mJournal);
    }
    int32_t GetInterfaceID() override { return 8; }

    int32_t mCreated = 0;

private:
    std::vector<std::string>& mJournal;
};

// 1000 + 2^32 is 4294968296, which sorts after 1200 although its low half is smaller. An order
// that dropped the upper half would swap the zones and fail the tests.
constexpr KYNZoneDispatchInterface::ZoneId kZoneA = 1000 + (1ull << 32);
constexpr KYNZoneDispatchInterface::ZoneId kZoneB = 1200;

class ZoneDispatchTest : public ::testing::Test
{
protected:
    // Declared before the dispatcher, whose handlers hold a reference to it, so that it is
    // destroyed after them.
    std::vector<std::string> journal;
    TestDispatch dispatch{journal};
};

} // namespace

TEST_F(ZoneDispatchTest, WithoutAZoneMessagesAreRefusedWithTheSenderNamed)
{
    auto warnings = std::make_shared<std::vector<std::u16string>>();
    GetKynLogger().AddReporter(std::make_unique<WarningCapture>(warnings));
    BaseMessage message(7001);
    // The site is set by hand because these calls go straight to the dispatcher and not through
    // the interface table, which would stamp it.
    message.sourceFile = "Level.cpp";
    message.sourceFunction = "LoadZone";
    message.sourceLine = 42;
    EXPECT_FALSE(dispatch.iSendMessage(&message));

    int deletions = 0;
    auto posted = std::make_unique<CountedMessage>(7002, &deletions);
    posted->sourceFile = "Net.cpp";
    posted->sourceFunction = "OnPacket";
    posted->sourceLine = 7;
    dispatch.PostMessage(1.0f, std::move(posted));
    EXPECT_EQ(1, deletions) << "a message posted to no zone is deleted";
    EXPECT_EQ((std::vector<std::u16string>{u"Message Sent To Nonexistent Zone From Level.cpp:LoadZone:42",
                                           u"Message Posted To Nonexistent Zone From Net.cpp:OnPacket:7"}),
              *warnings);
}

TEST_F(ZoneDispatchTest, SelectingCreatesStartsAndReusesHandlers)
{
    dispatch.SelectZone(kZoneA, false);
    EXPECT_EQ(nullptr, dispatch.GetCurrentHandler()) << "no handler is made without create";
    dispatch.SelectZone(kZoneA, true);
    KYNMainInterface* handler = dispatch.GetCurrentHandler();
    ASSERT_NE(nullptr, handler);
    // A handler made by selection gets both start calls at once, in the order a table broadcast
    // uses.
    EXPECT_EQ((std::vector<std::string>{"Startup 0", "PostStartup 0"}), journal);
    dispatch.SelectZone(kZoneA, true);
    EXPECT_EQ(handler, dispatch.GetCurrentHandler());
    EXPECT_EQ(1, dispatch.mCreated);

    BaseMessage message(7001);
    EXPECT_TRUE(dispatch.iSendMessage(&message));
    int deletions = 0;
    dispatch.PostMessage(1.0f, std::make_unique<CountedMessage>(7002, &deletions));
    EXPECT_EQ(0, deletions);
    EXPECT_EQ(1u, handler->GetQueuedCount()) << "posted to the zone's own queue";
    // The handlers go with their queues while the count is still in scope.
    dispatch.Shutdown();
    EXPECT_EQ(1, deletions);
}

TEST_F(ZoneDispatchTest, RunReloadAndShutdownGoZoneByZoneAndLeaveNoneSelected)
{
    // A second dispatcher shows what crosses over: Run resets its selection too, while Shutdown
    // leaves its zones alone.
    TestDispatch other(journal);
    dispatch.SelectZone(kZoneA, true);
    dispatch.SelectZone(kZoneB, true);
    other.SelectZone(kZoneB, true);
    journal.clear();

    dispatch.Run(10, 0.5f);
    // Zone B (1200) orders before zone A (clone 1): handler 1 runs first.
    EXPECT_EQ((std::vector<std::string>{"Run 1", "Run 0"}), journal);
    // Zone B was selected before the run, and the run doesn't restore it.
    EXPECT_EQ(nullptr, dispatch.GetCurrentHandler());
    EXPECT_EQ(nullptr, other.GetCurrentHandler()) << "zone 0 is selected everywhere";
    BaseMessage message(7001);
    EXPECT_FALSE(dispatch.iSendMessage(&message));

    journal.clear();
    dispatch.ReloadFromDataCache(5, -1);
    EXPECT_EQ((std::vector<std::string>{"Reload 1 5,-1", "Reload 0 5,-1"}), journal);
    EXPECT_EQ(0u, other.GetCurrentZone());

    journal.clear();
    dispatch.Shutdown();
    EXPECT_EQ((std::vector<std::string>{"Shutdown 1", "Shutdown 0"}), journal);
    EXPECT_EQ(0u, dispatch.GetZoneCount());
    EXPECT_EQ(1u, other.GetZoneCount());
}

TEST_F(ZoneDispatchTest, RemovingZones)
{
    dispatch.RemoveCurrentZone();
    EXPECT_TRUE(journal.empty()) << "nothing selected, nothing removed";

    TestDispatch other(journal);
    dispatch.SelectZone(kZoneA, true);
    other.SelectZone(kZoneA, true);
    dispatch.SelectZone(kZoneB, true);
    journal.clear();
    dispatch.RemoveCurrentZone();
    // Zone B was created second, so its handler is 1; zone A and its handler 0 stay.
    EXPECT_EQ((std::vector<std::string>{"Shutdown 1"}), journal);
    EXPECT_EQ(1u, dispatch.GetZoneCount());

    journal.clear();
    KYNZoneDispatchInterface::RemoveZoneEverywhere(kZoneA);
    // The same entry twice is one shutdown from each dispatcher, as both numbered their handler
    // for zone A as 0.
    EXPECT_EQ((std::vector<std::string>{"Shutdown 0", "Shutdown 0"}), journal);
    EXPECT_EQ(0u, dispatch.GetZoneCount());
    EXPECT_EQ(0u, other.GetZoneCount());

    // The zone was removed, so this makes a new handler, number 2, instead of reviving handler 1.
    dispatch.SelectZone(kZoneB, true);
    journal.clear();
    dispatch.SetShuttingDown();
    EXPECT_TRUE(dispatch.GetCurrentHandler()->IsShuttingDown());
}
