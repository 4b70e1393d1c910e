/*
 * Drives an interface table filled with recording interfaces and checks where sends and posts end
 * up, who deletes a posted message, how slots are taken and freed, and in which order the
 * broadcasts visit the slots. The recorders write into one shared journal, so a test makes its
 * calls on the table and then compares journal entries, queue counts and deletion counts. Ids
 * outside 0-15 behave differently by build: with NDEBUG they are logged and refused, otherwise
 * they assert, and the tests are split the same way.
 */
#include "kyninterface/KYNInterfaceTable.h"
#include "RecordingInterface.h"
#include "kyninterface/KYNNullInterface.h"
#include "kynutil/KynLogger.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <memory>

namespace
{
// A table holding recording interfaces at the slots the client fills (all but 9 and 12).
class KYNInterfaceTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int32_t id = 0; id < KYNInterfaceTable::kSlotCount; ++id)
        {
            if (id == 9 || id == 12)
            {
                continue;
            }
            // The fixture owns the recorders and the table gets plain pointers; the slot follows
            // from the id that the recorder reports.
            interfaces[id] = std::make_unique<RecordingInterface>(id, journal);
            ASSERT_TRUE(table.RegisterInterface(interfaces[id].get()));
        }
    }

    // The journal entries for one kind of call, as "<call> <id>".
    std::vector<std::string> Calls(const std::string& call) const
    {
        std::vector<std::string> calls;
        for (const std::string& entry : journal)
        {
            // Searching from position 0 makes this a prefix test. A search through the whole entry
            // would count "PostStartup 3" as a "Startup" call.
            if (entry.rfind(call + " ", 0) == 0)
            {
                calls.push_back(entry);
            }
        }
        return calls;
    }

    static std::vector<std::string> Expected(const std::string& call, std::initializer_list<int> ids)
    {
        std::vector<std::string> calls;
        for (int id : ids)
        {
            calls.push_back(call + " " + std::to_string(id));
        }
        return calls;
    }

    // The journal is declared before the recorders that hold a reference to it, and the table
    // after them, so destruction runs table, recorders, journal.
    std::vector<std::string> journal;
    std::unique_ptr<RecordingInterface> interfaces[KYNInterfaceTable::kSlotCount];
    KYNInterfaceTable table;
};

// Keeps the texts logged at error level.
class ErrorCapture : public KynLogger::Reporter
{
public:
    explicit ErrorCapture(std::vector<std::u16string>& lines) : Reporter(4), m_lines(lines) {}
    bool Log(const char16_t* text, int32_t) override
    {
        m_lines.emplace_back(text);
        return true;
    }

private:
    std::vector<std::u16string>& m_lines;
};

bool SendFromFirstSite(KYNInterfaceTable& table, BaseMessage& message)
{
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &message, "first.cpp", 10, "First::Send");
}

// Reports the line of its own send, so that the test can compare it with the line stamped into the
// message. The send must stay directly below the assignment, because __LINE__ + 1 is 1 more than
// the line of the assignment; anything put between them breaks the comparison.
bool SendFromSecondSite(KYNInterfaceTable& table, BaseMessage& message, int& line)
{
    line = __LINE__ + 1;
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &message, KYN_MSG_SITE);
}
} // namespace

TEST_F(KYNInterfaceTableTest, EmptySlotsRefuseSendsAndDropPosts)
{
    EXPECT_EQ(table.GetInterface(9), nullptr);
    EXPECT_EQ(table.GetInterface(12), nullptr);
    BaseMessage sent(8000);
    EXPECT_FALSE(table.SendInterfaceMessage(9, &sent, KYN_MSG_SITE));
    EXPECT_EQ(sent.msgID, 8000u);

    int deletions = 0;
    // A post returns nothing, so the deletion count is what shows that the message was dropped.
    table.PostInterfaceMessage(12, 1.0f, std::make_unique<CountedMessage>(8000, &deletions), KYN_MSG_SITE);
    EXPECT_EQ(deletions, 1) << "the null interface deletes a post at once";
    EXPECT_EQ(GetKYNNullInterface().GetQueuedCount(), 0u);
}

TEST_F(KYNInterfaceTableTest, SendDeliversAtOnceAndPostQueuesForTheReceiver)
{
    BaseMessage sent(5003);
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &sent, KYN_MSG_SITE));
    EXPECT_EQ(interfaces[5]->lastSent, &sent);
    // The receiver's return value comes back through the table, so a filled slot can also answer
    // false.
    interfaces[5]->handles = false;
    EXPECT_FALSE(table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &sent, KYN_MSG_SITE));

    int deletions = 0;
    table.PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f,
                               std::make_unique<CountedMessage>(5011, &deletions), "poster.cpp", 77,
                               "Poster::Post");
    EXPECT_EQ(interfaces[5]->GetQueuedCount(), 1u);
    // Without this the recorder's Run leaves the queue alone, and the deletion count below would
    // stay 0.
    interfaces[5]->drainInRun = true;
    table.RunAll(1234, 0.016f);
    EXPECT_EQ(deletions, 1);
    // Slot 15 is the last to run, after the drain in slot 5.
    EXPECT_EQ(journal.back(), "Run 15");
    EXPECT_EQ(interfaces[5]->lastTimeMs, 1234u);
    EXPECT_FLOAT_EQ(interfaces[5]->lastFrameTime, 0.016f);
}

TEST_F(KYNInterfaceTableTest, PostsTakeTheMessageFromTheCallersOwner)
{
    // The logger keeps its reporters for the whole run, so the capture's lines outlive the test.
    static std::vector<std::u16string> errors;
    // The comma expression drops AddReporter's result and yields true. As a static it runs once,
    // so repeating the test in one process doesn't add a second capture and double the lines.
    static const bool captured = (GetKynLogger().AddReporter(std::make_unique<ErrorCapture>(errors)), true);
    ASSERT_TRUE(captured);
    struct Case
    {
        int32_t id;
        bool queued;
        const char16_t* error;
    };
    // The row for id 99 exists just with NDEBUG, because in other builds an id outside the table
    // asserts and would end the test program.
    const Case cases[] = {
        {KYN_INTERFACE_GAMEOBJ, true, nullptr},
        // An empty slot: its null interface deletes the message without a word.
        {12, false, nullptr},
#ifdef NDEBUG
        {99, false, u"Interface id 99 is outside the interface table (0-15); refused"},
#endif
    };
    interfaces[KYN_INTERFACE_GAMEOBJ]->drainInRun = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        errors.clear();
        journal.clear();
        // The pointer left by an earlier round belongs to a deleted message, whose address the
        // allocator may hand out again. Clearing it keeps the comparison with the new message
        // honest when nothing is delivered.
        interfaces[KYN_INTERFACE_GAMEOBJ]->lastSent = nullptr;
        int deletions = 0;
        std::unique_ptr<BaseMessage> owner = std::make_unique<CountedMessage>(5011, &deletions);
        // Kept for its address alone: after the post or the run the message may be gone, so it is
        // compared and not dereferenced.
        const BaseMessage* const posted = owner.get();
        table.PostInterfaceMessage(c.id, 1.0f, std::move(owner), "poster.cpp", 12, "Poster::Post");
        EXPECT_EQ(owner.get(), nullptr) << "the caller's owner is emptied";
        EXPECT_EQ(deletions, c.queued ? 0 : 1);
        EXPECT_EQ(interfaces[KYN_INTERFACE_GAMEOBJ]->GetQueuedCount(), c.queued ? 1u : 0u);
        // For the queued case this delivers and deletes the message, which also leaves the queue
        // empty for the next round. For the refused cases it shows that nothing arrives late.
        table.RunAll(1, 0.016f);
        EXPECT_EQ(deletions, 1) << "deleted once, by the drain or by the refusal";
        EXPECT_EQ(interfaces[KYN_INTERFACE_GAMEOBJ]->lastSent == posted, c.queued);
        EXPECT_EQ(Calls("Send").size(), c.queued ? 1u : 0u);
        ASSERT_EQ(errors.size(), c.error != nullptr ? 1u : 0u);
        if (c.error != nullptr)
        {
            EXPECT_EQ(errors.back(), c.error);
        }
    }
}

// Sends one message twice from different places and expects the second site to replace the first.
// File, line and function are overwritten, while the message id is kept.
TEST_F(KYNInterfaceTableTest, HeaderNamesTheLastSendingSite)
{
    BaseMessage message(5003);
    ASSERT_TRUE(SendFromFirstSite(table, message));
    EXPECT_STREQ(message.sourceFile, "first.cpp");
    int line = 0;
    ASSERT_TRUE(SendFromSecondSite(table, message, line));
    EXPECT_STREQ(message.sourceFile, __FILE__);
    EXPECT_EQ(message.sourceLine, line);
    // A substring search accepts the function name with or without a signature around it.
    EXPECT_NE(std::string(message.sourceFunction).find("SendFromSecondSite"), std::string::npos);
    EXPECT_EQ(message.msgID, 5003u) << "the id stays as constructed";

    // A refused send still stamps the site: it names where the message was last sent from.
    ASSERT_FALSE(table.SendInterfaceMessage(9, &message, "third.cpp", 3, "Third"));
    EXPECT_STREQ(message.sourceFile, "third.cpp");
}

TEST_F(KYNInterfaceTableTest, RegistrationIsRefusedForATakenSlot)
{
    RecordingInterface second(5, journal);
    EXPECT_FALSE(table.RegisterInterface(&second));
    EXPECT_EQ(table.GetInterface(5), interfaces[5].get());
    EXPECT_FALSE(table.RegisterInterface(nullptr));

    RecordingInterface nine(9, journal);
    EXPECT_TRUE(table.RegisterInterface(&nine));
    // The local recorder is destroyed before the fixture's table, so it has to leave its slot
    // first; otherwise the table would keep a pointer to a dead object.
    EXPECT_EQ(table.UnregisterInterface(&nine), &nine);
    EXPECT_EQ(table.GetInterface(9), nullptr);
}

// An empty slot looks different by call: GetInterface gives nullptr, while RemoveInterfaceAt gives
// the null interface, so its result can be used without a null test.
TEST_F(KYNInterfaceTableTest, RemoveInterfaceAtTwiceGivesTheNullInterface)
{
    EXPECT_EQ(table.RemoveInterfaceAt(5), interfaces[5].get());
    EXPECT_EQ(table.GetInterface(5), nullptr);
    BaseMessage message(5000);
    EXPECT_FALSE(table.SendInterfaceMessage(5, &message, KYN_MSG_SITE));
    KYNMainInterface* again = table.RemoveInterfaceAt(5);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(again, &GetKYNNullInterface());
    // Removal never deletes: the slot can take the interface back.
    EXPECT_TRUE(table.RegisterInterface(interfaces[5].get()));
}

TEST_F(KYNInterfaceTableTest, BroadcastOrders)
{
    table.StartupAll();
    // Slot 15 is started first and then again in its turn, which makes 15 entries for 14
    // interfaces.
    EXPECT_EQ(Calls("Startup"), Expected("Startup", {15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15}));
    table.PostStartupAll();
    EXPECT_EQ(Calls("PostStartup"), Expected("PostStartup", {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15}));
    // Index 14 is the last of those 15 Startup entries, so each entry before it is a Startup too.
    EXPECT_EQ(journal[14], "Startup 15") << "every Startup precedes the first PostStartup";
    table.ShutdownAll();
    // Shutdown goes down from 14 to 0 and leaves slot 15 for the end, so the interface started
    // first is stopped last.
    EXPECT_EQ(Calls("Shutdown"), Expected("Shutdown", {14, 13, 11, 10, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15}));

    journal.clear();
    table.ReloadFromDataCacheAll(0, -1);
    // One entry for each filled slot: 16 slots less the empty 9 and 12.
    EXPECT_EQ(journal.size(), 14u);
    EXPECT_EQ(journal.front(), "Reload 0 0,-1");

    journal.clear();
    lua_State* state = luaL_newstate();
    table.RegisterScriptFunctionsAll(state);
    lua_close(state);
    EXPECT_EQ(Calls("Script"), Expected("Script", {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15}));
}

TEST_F(KYNInterfaceTableTest, StatusTextIsCollectedAfresh)
{
    // Each recorder's letter is 'a' plus its id, so the missing j and m are the empty slots 9 and
    // 12.
    const std::u16string expected = u"status a\nstatus b\nstatus c\nstatus d\nstatus e\nstatus f\nstatus g\n"
                                    u"status h\nstatus i\nstatus k\nstatus l\nstatus n\nstatus o\nstatus p\n";
    EXPECT_EQ(table.GetStatusText(), expected);
    EXPECT_EQ(table.GetStatusText(), expected) << "collecting again replaces the old text";
    // The text has about 150 characters here, so this capacity shows room set aside up front and
    // not growth by appending.
    EXPECT_GE(table.GetStatusText().capacity(), 32000u);
}

TEST_F(KYNInterfaceTableTest, ResetEmptiesEverySlot)
{
    table.Reset();
    for (int32_t id = 0; id < KYNInterfaceTable::kSlotCount; ++id)
    {
        EXPECT_EQ(table.GetInterface(id), nullptr) << id;
    }
    // Running after the reset shows that no recorder is still reached, though the fixture keeps
    // them alive.
    table.RunAll(1, 1.0f);
    EXPECT_TRUE(journal.empty());
}

#ifdef NDEBUG
TEST_F(KYNInterfaceTableTest, IdsOutsideTheTableAreRefused)
{
    std::vector<std::u16string> errors;
    GetKynLogger().AddReporter(std::make_unique<ErrorCapture>(errors));
    RecordingInterface stray(16, journal);
    RecordingInterface negative(-1, journal);
    EXPECT_FALSE(table.RegisterInterface(&stray));
    EXPECT_FALSE(table.RegisterInterface(&negative));
    EXPECT_EQ(table.GetInterface(16), nullptr);
    EXPECT_EQ(table.RemoveInterfaceAt(-1), &GetKYNNullInterface());
    BaseMessage message(5000);
    EXPECT_FALSE(table.SendInterfaceMessage(16, &message, "x.cpp", 1, "X"));
    // An id outside the table is turned away before the site is stamped, unlike a send to an empty
    // slot, which stamps the message and then fails.
    EXPECT_STREQ(message.sourceFile, kBaseMessageDefaultFile) << "nothing was touched";
    int deletions = 0;
    table.PostInterfaceMessage(99, 1.0f, std::make_unique<CountedMessage>(5000, &deletions), KYN_MSG_SITE);
    EXPECT_EQ(deletions, 1);
    // One line for each refused call: two registrations, a lookup, a removal, a send and a post.
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_EQ(errors.back(), u"Interface id 99 is outside the interface table (0-15); refused");
}
#else
TEST_F(KYNInterfaceTableTest, IdsOutsideTheTableAssert)
{
    RecordingInterface stray(16, journal);
    // The statement runs in a child process, so the assert ends the child and the test goes on;
    // the text is matched against what the child wrote to stderr.
    EXPECT_DEATH(table.RegisterInterface(&stray), "interface id outside 0-15");
    BaseMessage message(5000);
    EXPECT_DEATH(table.SendInterfaceMessage(-1, &message, KYN_MSG_SITE), "interface id outside 0-15");
}
#endif

// Holds as long as no test in this program registers in the process-wide table; the fixture above
// uses a table of its own.
TEST(KYNInterfaceTableGlobalTest, ProcessWideTableStartsEmpty)
{
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    EXPECT_EQ(&table, &GetKYNInterfaceTable());
    for (int32_t id = 0; id < KYNInterfaceTable::kSlotCount; ++id)
    {
        EXPECT_EQ(table.GetInterface(id), nullptr);
    }
    // The null interface reports 0, which is also the id of a real slot, so it has to be
    // recognised by its address and not by its id.
    EXPECT_EQ(GetKYNNullInterface().GetInterfaceID(), 0);
}
