#include "InputTestSupport.h"

#include "kyninput/InputConfigurationChangedMsg.h"
#include "kyninput/InputMsg6007.h"
#include "kyninput/InputPollHandler.h"
#include "kyninput/SendWMCharMsg.h"
#include "kyninput/SuspendAllInputMsg.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr uint8_t kW = 17;
constexpr uint8_t kZ = 44;

class InputDistributionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GetKYNInterfaceTable().RegisterInterface(&input));
        input.Startup();
    }
    void TearDown() override { GetKYNInterfaceTable().UnregisterInterface(&input); }

    void Bind(std::initializer_list<std::pair<std::u16string, std::u16string>> values)
    {
        InputConfigurationChangedMsg changed;
        for (const auto& [action, value] : values)
        {
            changed.configuration.SetWString(action, value);
        }
        SendInput(changed);
    }

    std::vector<InputEvent*> Order(std::initializer_list<InputEvent*> sinks) { return sinks; }

    FakeInputDevices* devices = new FakeInputDevices;
    KYNInputInterface input{GetKYNInterfaceTable(), std::unique_ptr<InputDevices>(devices)};
    int& quits = devices->quits;
    SinkJournal journal;
};
} // namespace

TEST_F(InputDistributionTest, NewestSinkFirstWithTopPriorityInFront)
{
    RecordingSink a("A", journal), b("B", journal), t("T", journal, false, true),
        u("U", journal, false, true);
    a.RegisterSelf();
    b.RegisterSelf();
    t.RegisterSelf();
    EXPECT_EQ(input.GetSinks(), Order({&t, &b, &a}));
    u.RegisterSelf();
    EXPECT_EQ(input.GetSinks(), Order({&u, &t, &b, &a}));
    SendEvent(InputEventType::KeyPressed, kW);
    EXPECT_EQ(journal, (SinkJournal{"U key 17", "T key 17", "B key 17", "A key 17"}));
}

TEST_F(InputDistributionTest, OrdinarySinkGoesBehindLiveTopPrioritySinksAndACleardEntry)
{
    RecordingSink t("T", journal, false, true), gone("G", journal), b("B", journal);
    t.RegisterSelf();
    gone.RegisterSelf();
    gone.UnregisterSelf();
    b.RegisterSelf();
    EXPECT_EQ(input.GetSinks(), Order({&t, &b}));
    SendEvent(InputEventType::KeyPressed, kW);
    EXPECT_EQ(journal, (SinkJournal{"T key 17", "B key 17"}));
}

TEST_F(InputDistributionTest, ExclusiveSinkGetsTheRawEventAndOnlyTheFirstAction)
{
    Bind({{u"FORWARD_DIR", u"VK_W"}, {u"JUMP", u"VK_W"}});
    RecordingSink behind("B", journal), exclusive("X", journal, true);
    behind.RegisterSelf();
    exclusive.RegisterSelf();
    // Registering an exclusive sink first interrupts every sink already there.
    EXPECT_EQ(journal, SinkJournal{"B interrupted 0"});
    journal.clear();
    SendEvent(InputEventType::KeyPressed, kW);
    EXPECT_EQ(journal, (SinkJournal{"X key 17", "X action 0"}));
}

TEST_F(InputDistributionTest, StopInsideTheFirstOfTwoActions)
{
    Bind({{u"FORWARD_DIR", u"VK_W"}, {u"JUMP", u"VK_W"}});
    RecordingSink behind("B", journal), front("F", journal);
    behind.RegisterSelf();
    front.RegisterSelf();
    front.react = [](const std::string& what, uint8_t)
    {
        if (what == "action")
        {
            InputEvent::EndCurrentEventDistribution();
        }
    };
    SendEvent(InputEventType::KeyPressed, kW);
    EXPECT_EQ(journal, (SinkJournal{"F key 17", "F action 0"}));
    // A stop in the raw handler still lets the sink's first action through.
    journal.clear();
    front.react = [](const std::string& what, uint8_t)
    {
        if (what == "key")
        {
            InputEvent::EndCurrentEventDistribution();
        }
    };
    SendEvent(InputEventType::KeyPressed, kW);
    EXPECT_EQ(journal, (SinkJournal{"F key 17", "F action 0"}));
}

TEST_F(InputDistributionTest, ActionsFollowTheRawEventWithTheirTypeAndMouseFlag)
{
    Bind({{u"CAST_SKILL_MOUSE", u"VK_LBUTTON"}, {u"CAMERA_SNAP", u"VK_LCTRL+VK_Z"}});
    RecordingSink sink("S", journal);
    sink.RegisterSelf();
    SendEvent(InputEventType::ButtonPressed, 223, true);
    SendEvent(InputEventType::KeyPressed, 29);
    SendEvent(InputEventType::KeyReleased, kZ);
    SendEvent(InputEventType::VirtualActionPressed, 29);
    SendEvent(InputEventType::None, kZ);
    SendEvent(static_cast<InputEventType>(99), kZ);
    EXPECT_EQ(journal, (SinkJournal{"S mouse 223", "S mouseaction 18", "S key 29", "S action 29",
                                    "S keyup 44", "S actionup 29", "S action 29"}));
}

TEST_F(InputDistributionTest, SelfUnregistrationEndsDeliveryFromTheNextEventAndDropsTheEntry)
{
    Bind({{u"FORWARD_DIR", u"VK_W"}});
    RecordingSink behind("B", journal);
    auto leaving = std::make_unique<RecordingSink>("L", journal);
    behind.RegisterSelf();
    leaving->RegisterSelf();
    leaving->react = [&](const std::string&, uint8_t) { leaving->UnregisterSelf(); };
    // Leaving on the raw key still brings this event's bound action; the next event no longer reaches it.
    SendEvent(InputEventType::KeyPressed, kW);
    EXPECT_EQ(journal, (SinkJournal{"L key 17", "L action 0", "B key 17", "B action 0"}));
    EXPECT_EQ(input.GetSinks(), Order({&behind}));
    journal.clear();
    SendEvent(InputEventType::KeyPressed, kW);
    EXPECT_EQ(journal, (SinkJournal{"B key 17", "B action 0"}));
}

TEST_F(InputDistributionTest, ASinkDeletedInItsHandlerIsNotTouchedAgain)
{
    Bind({{u"FORWARD_DIR", u"VK_W"}});
    RecordingSink behind("B", journal);
    auto leaving = std::make_unique<RecordingSink>("D", journal);
    behind.RegisterSelf();
    leaving->RegisterSelf();
    leaving->react = [&](const std::string&, uint8_t) { leaving.reset(); };
    SendEvent(InputEventType::KeyPressed, kW);
    EXPECT_EQ(leaving, nullptr);
    EXPECT_EQ(journal, (SinkJournal{"D key 17", "B key 17", "B action 0"}));
    EXPECT_EQ(input.GetSinks(), Order({&behind}));
}

TEST_F(InputDistributionTest, AutoRepeatDeliversTheKeyButNotTheActionPress)
{
    Bind({{u"FORWARD_DIR", u"VK_W"}});
    RecordingSink sink("S", journal);
    sink.RegisterSelf();
    SendEvent(InputEventType::KeyPressed, kW);
    SendEvent(InputEventType::KeyPressed, kW, false, true);
    SendEvent(InputEventType::KeyPressed, kW, false, true);
    EXPECT_EQ(journal, (SinkJournal{"S key 17", "S action 0", "S key 17", "S key 17"}));
}

// A key press a sink consumed is that sink's until the key is released: its repeats reach it alone (and no
// one once it unregistered, as a screen that ended does), while the release and a fresh press reach everyone.
// A press no one consumed repeats to every sink.
TEST_F(InputDistributionTest, RepeatsOfAConsumedPressGoOnlyToTheSinkThatTookIt)
{
    Bind({{u"FORWARD_DIR", u"VK_W"}});
    RecordingSink behind("B", journal);
    behind.RegisterSelf();
    auto front = std::make_unique<RecordingSink>("F", journal);
    front->RegisterSelf();
    front->react = [](const std::string& what, uint8_t)
    {
        if (what == "key")
        {
            InputEvent::EndCurrentEventDistribution();
        }
    };
    SendEvent(InputEventType::KeyPressed, kW);
    SendEvent(InputEventType::KeyPressed, kW, false, true);
    SendEvent(InputEventType::KeyReleased, kW);
    EXPECT_EQ(journal, (SinkJournal{"F key 17", "F action 0", "F key 17", "F keyup 17", "F actionup 0",
                                    "B keyup 17", "B actionup 0"}));
    journal.clear();
    // Taken, then the sink goes (the screen ended) while the key is still held: its repeats reach no one.
    SendEvent(InputEventType::KeyPressed, kW);
    front.reset();
    SendEvent(InputEventType::KeyPressed, kW, false, true);
    SendEvent(InputEventType::KeyPressed, kW, false, true);
    EXPECT_EQ(journal, (SinkJournal{"F key 17", "F action 0"}));
    journal.clear();
    SendEvent(InputEventType::KeyReleased, kW);
    SendEvent(InputEventType::KeyPressed, kW);
    SendEvent(InputEventType::KeyPressed, kW, false, true);
    EXPECT_EQ(journal, (SinkJournal{"B keyup 17", "B actionup 0", "B key 17", "B action 0", "B key 17"}));
}

TEST_F(InputDistributionTest, AltF4QuitsEvenWhenConsumed)
{
    RecordingSink sink("S", journal);
    sink.RegisterSelf();
    sink.react = [](const std::string&, uint8_t) { InputEvent::EndCurrentEventDistribution(); };
    for (const uint8_t alt : {56, 184})
    {
        SendEvent(InputEventType::KeyPressed, 62);
        EXPECT_EQ(quits, alt == 56 ? 0 : 1);
        SendEvent(InputEventType::KeyPressed, alt);
        SendEvent(InputEventType::KeyPressed, 62);
        SendEvent(InputEventType::KeyReleased, alt);
        SendEvent(InputEventType::KeyPressed, 62);
    }
    EXPECT_EQ(quits, 2);
}

TEST_F(InputDistributionTest, TypedCharactersCarryTheirScanCode)
{
    Bind({{u"FORWARD_DIR", u"VK_W"}});
    RecordingSink sink("S", journal);
    sink.RegisterSelf();
    std::vector<uint16_t> scanCodes;
    sink.react = [&](const std::string&, uint8_t)
    {
        InputMsg6007 ask;
        SendInput(ask);
        scanCodes.push_back(ask.scanCode);
    };
    for (const uint16_t repeat : {3, 0})
    {
        SendWMCharMsg typed;
        typed.character = 'w';
        typed.scanCode = kW;
        typed.repeatCount = repeat;
        SendInput(typed);
    }
    EXPECT_EQ(journal, (SinkJournal{"S char 17", "S char 17", "S char 17"}));
    InputMsg6007 after;
    SendInput(after);
    EXPECT_EQ(after.scanCode, kW);
    SendEvent(InputEventType::KeyPressed, kW);
    EXPECT_EQ(scanCodes, (std::vector<uint16_t>{kW, kW, kW, 0xFFFF, 0xFFFF}));
}

// The text the window typed reaches the sinks whole while its character is delivered: letters of Latin-1,
// Greek and CJK and a pair of units in one message, the bare character of a message without a text, and no
// text once a key event came.
TEST_F(InputDistributionTest, TypedCharactersCarryTheWholeTextTyped)
{
    RecordingSink sink("S", journal);
    sink.RegisterSelf();
    std::vector<std::u16string> texts;
    sink.react = [&](const std::string&, uint8_t)
    {
        InputMsg6007 ask;
        SendInput(ask);
        texts.push_back(ask.text);
    };
    const std::u16string whole = u"zo\u00EB \u03A9\u03BC \u6F22\u5B57 \U0001F600";
    SendWMCharMsg typed;
    typed.character = 'z';
    typed.repeatCount = 1;
    typed.text = whole;
    SendInput(typed);
    SendWMCharMsg bare;
    bare.character = 0xE9;
    bare.repeatCount = 2;
    SendInput(bare);
    SendEvent(InputEventType::KeyPressed, kW);
    EXPECT_EQ(texts, (std::vector<std::u16string>{whole, u"\u00E9", u"\u00E9", u""}));
}

TEST_F(InputDistributionTest, SuspendedInputDropsEventsAfterInterrupting)
{
    RecordingSink sink("S", journal);
    sink.RegisterSelf();
    sink.react = [](const std::string& what, uint8_t)
    {
        if (what == "interrupted")
        {
            SendEvent(InputEventType::KeyPressed, kW);
        }
    };
    SuspendAllInputMsg suspend;
    SendInput(suspend);
    SendEvent(InputEventType::KeyPressed, kW);
    EXPECT_EQ(journal, SinkJournal{"S interrupted 0"});
}

// A tap shorter than a frame is pressed and released before the frame reads it: a one-shot read still sees
// that press once; an interruption (focus lost, a scheme switched) drops a press that was not read.
TEST_F(InputDistributionTest, PollHandlerReportsATapBetweenTwoReadsOnce)
{
    Bind({{u"JUMP", u"VK_SPACE"}});
    InputPollHandler poll;
    poll.RegisterAction(6);
    InputState* jump = poll.FindAction(6);
    ASSERT_TRUE(InputPollHandler::SetOneShot(jump, true));
    SendEvent(InputEventType::KeyPressed, 57);
    SendEvent(InputEventType::KeyReleased, 57);
    EXPECT_TRUE(InputPollHandler::IsUp(jump));
    EXPECT_TRUE(InputPollHandler::IsPressed(jump));
    EXPECT_FALSE(InputPollHandler::IsPressed(jump));
    // Read while down and again after the release: one press, reported once.
    SendEvent(InputEventType::KeyPressed, 57);
    EXPECT_TRUE(InputPollHandler::IsPressed(jump));
    SendEvent(InputEventType::KeyReleased, 57);
    EXPECT_FALSE(InputPollHandler::IsPressed(jump));
    SendEvent(InputEventType::KeyPressed, 57);
    SendEvent(InputEventType::KeyReleased, 57);
    poll.ReleaseAll();
    EXPECT_FALSE(InputPollHandler::IsPressed(jump));
    // Taps made while the record reads plainly (the jet pack's jump) are not kept for the one-shot reads
    // after it: once one-shot again, no press is reported that no key is making.
    for (const bool readBetween : {false, true})
    {
        SCOPED_TRACE(readBetween);
        ASSERT_TRUE(InputPollHandler::SetOneShot(jump, false));
        SendEvent(InputEventType::KeyPressed, 57);
        SendEvent(InputEventType::KeyReleased, 57);
        if (readBetween)
        {
            EXPECT_FALSE(InputPollHandler::IsPressed(jump));
        }
        ASSERT_TRUE(InputPollHandler::SetOneShot(jump, true));
        EXPECT_FALSE(InputPollHandler::IsPressed(jump));
    }
    // Nor the other way round: a one-shot tap left unread does not outlive a switch to plain reads and back.
    SendEvent(InputEventType::KeyPressed, 57);
    SendEvent(InputEventType::KeyReleased, 57);
    ASSERT_TRUE(InputPollHandler::SetOneShot(jump, false));
    ASSERT_TRUE(InputPollHandler::SetOneShot(jump, true));
    EXPECT_FALSE(InputPollHandler::IsPressed(jump));
}

TEST_F(InputDistributionTest, PollHandlerReportsOneShotPressesOncePerPress)
{
    Bind({{u"JUMP", u"VK_SPACE"}});
    InputPollHandler poll;
    EXPECT_TRUE(poll.IsActive());
    poll.RegisterAction(6);
    poll.RegisterKey(57);
    InputState* jump = poll.FindAction(6);
    ASSERT_TRUE(InputPollHandler::SetOneShot(jump, true));
    EXPECT_FALSE(InputPollHandler::SetOneShot(poll.FindAction(7), true));
    for (int press = 0; press < 2; ++press)
    {
        SendEvent(InputEventType::KeyPressed, 57);
        EXPECT_TRUE(InputPollHandler::IsPressed(jump));
        EXPECT_FALSE(InputPollHandler::IsPressed(jump));
        EXPECT_TRUE(InputPollHandler::IsPressed(poll.FindKey(57)));
        EXPECT_TRUE(InputPollHandler::IsPressed(poll.FindKey(57)));
        SendEvent(InputEventType::KeyReleased, 57);
        EXPECT_TRUE(InputPollHandler::IsUp(jump));
        EXPECT_FALSE(InputPollHandler::IsPressed(jump));
    }
    EXPECT_FALSE(InputPollHandler::IsPressed(nullptr));
    EXPECT_FALSE(InputPollHandler::IsUp(nullptr));
    poll.Deactivate();
    EXPECT_TRUE(input.GetSinks().empty());
}
