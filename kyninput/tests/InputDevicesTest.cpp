/*
 * Drives a KYNInputInterface with a fake set of devices and checks what comes out of it: events in
 * the sinks' journal, answers written back into messages, and messages sent to the UI and sound
 * neighbours. Most tests set the fake's state, call Frame, which polls and then runs the
 * interface, and compare the journal with the exact expected order. The interface, its neighbours
 * and the sink are registered in a table that outlives each test, so every registration is undone
 * at the end. Because the journal gathers everything since it was last cleared, tests clear it
 * before the part they want to judge.
 */
#include "InputTestSupport.h"

#include "kyninput/InputBindings.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6012.h"
#include "kyninput/InputMsg6014.h"
#include "kyninput/InputMsg6025.h"
#include "kyninput/SetCursorMsg.h"
#include "kyninput/SetDoubleClickMsg.h"
#include "kyninput/SetWindowHasFocusMsg.h"
#include "kyninput/ShowCursorMsg.h"
#include "kyninput/UpdateCursorLockMsg.h"
#include "kyninput/UpdateInputMsg.h"

#include "kynaudio/SoundMsg13033.h"
#include "kynaudio/SoundMsg13034.h"
#include "kynui/UISendMessage.h"
#include "platform/window/CursorFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
constexpr uint8_t kLeftButton = 223;

// A neighbour that notes the ids sent to it and keeps the UI's focus texts and the sound category.
class NotingInterface : public KYNMainInterface
{
public:
    explicit NotingInterface(int32_t id) : m_id(id) {}
    bool iSendMessage(BaseMessage* message) override
    {
        // Every id is noted before its type is looked at, so the list also shows messages that are
        // not read any further.
        ids.push_back(message->msgID);
        if (message->msgID == SoundMsg13033::kID)
        {
            // The id is what tells the concrete type, so the cast is valid only behind this
            // comparison.
            category = static_cast<SoundMsg13033*>(message)->categoryName;
        }
        if (message->msgID == SoundMsg13034::kID)
        {
            category = static_cast<SoundMsg13034*>(message)->categoryName;
        }
        if (message->msgID == UISendMessage::kID)
        {
            auto* ui = static_cast<UISendMessage*>(message);
            focusFlag = ui->args.GetOrCreateMember("bHasFocus").GetBool();
        }
        return true;
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    // The UI and the sound neighbour are two objects of this one class, told apart by the id given
    // at construction.
    int32_t GetInterfaceID() override { return m_id; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    std::vector<uint32_t> ids;
    std::string category;
    bool focusFlag = false;

private:
    int32_t m_id;
};

class InputDevicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KYNInterfaceTable& table = GetKYNInterfaceTable();
        // A fatal failure here makes the framework skip the test body. Both neighbours are
        // registered before Startup, and the tests compare their id lists exactly, so Startup must
        // not leave any message in them.
        ASSERT_TRUE(table.RegisterInterface(&input));
        table.RegisterInterface(&ui);
        table.RegisterInterface(&sound);
        input.Startup();
        sink.RegisterSelf();
    }
    void TearDown() override
    {
        // Undone in reverse order: the sink leaves while the interface is still registered. The
        // table is global, so an entry left behind would point to a destroyed fixture in the next
        // test.
        sink.UnregisterSelf();
        KYNInterfaceTable& table = GetKYNInterfaceTable();
        table.UnregisterInterface(&sound);
        table.UnregisterInterface(&ui);
        table.UnregisterInterface(&input);
    }

    // One frame as the client runs it: the poll, then the interface's frame step.
    void Frame(float seconds)
    {
        // The poll message is given no time; the seconds go to Run alone. Tests that need only
        // fresh device state therefore pass 0.
        UpdateInputMsg update;
        SendInput(update);
        input.Run(0, seconds);
    }
    void SetFocus(bool focus)
    {
        SetWindowHasFocusMsg message;
        message.bHasFocus = focus;
        SendInput(message);
    }

    // The interface takes ownership through its unique_ptr, and this raw pointer remains for
    // steering the fake. It must be declared before the interface, because members are initialized
    // in declaration order, and it must not be deleted here.
    FakeInputDevices* devices = new FakeInputDevices;
    KYNInputInterface input{GetKYNInterfaceTable(), std::unique_ptr<InputDevices>(devices)};
    NotingInterface ui{KYN_INTERFACE_UI};
    NotingInterface sound{KYN_INTERFACE_SOUND};
    // Declared before the sink that writes to it, so it is built first and destroyed last.
    SinkJournal journal;
    RecordingSink sink{"S", journal};
};
} // namespace

TEST_F(InputDevicesTest, HeldLeftButtonPressesHoldsFromAQuarterAndReleasesOnce)
{
    devices->mouse.buttons[0] = 1;
    // Frame 1 brings the press. Three frames of 0.05 s gather 0.15 s, so frames 4 and 5 bring one
    // held event each.
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame(0.05f);
    }
    // Held from the frame after 0.15 s have gathered in the timers.
    EXPECT_EQ(journal, (SinkJournal{"S mouse 223", "S held 223", "S held 223"}));
    EXPECT_TRUE(input.GetDevice().IsButtonHeld(0));
    journal.clear();
    devices->mouse.buttons[0] = 0;
    Frame(0.05f);
    // The second frame with the button up shows that the release is not repeated.
    Frame(0.05f);
    EXPECT_EQ(journal, SinkJournal{"S mouseup 223"});
}

TEST_F(InputDevicesTest, NoButtonEventsWithoutFocusAndTheReleaseAtTheFirstFocusedFrame)
{
    devices->mouse.buttons[0] = 1;
    Frame(0.05f);
    SetFocus(false);
    // Drops the press and the interruption that losing focus sends, so that only the unfocused
    // frame is judged.
    journal.clear();
    devices->mouse.buttons[0] = 0;
    devices->screenX = 400;
    Frame(0.05f);
    EXPECT_TRUE(journal.empty());
    SetFocus(true);
    Frame(0.05f);
    EXPECT_EQ(journal, SinkJournal{"S mouseup 223"});
}

// Presses and releases the device reports between two polls, each counted in its order however short: a click
// within one frame, a release and a new press within one frame, and the state afterwards agreeing with them.
TEST_F(InputDevicesTest, EveryButtonChangeBetweenTwoPollsCountsInOrder)
{
    using Change = InputDevices::ButtonChange;
    struct Case
    {
        const char* what;
        std::vector<Change> changes;
        // The button state the poll finds besides the list of changes. It has to agree with the
        // last change of button 0, otherwise the poll would see one more change.
        uint8_t leftAfter;
        SinkJournal expected;
    };
    // The rows share one interface and depend on their order. The third leaves the left button
    // down, which is why the same press in the fourth gives no event and the fifth begins with a
    // release.
    const Case cases[] = {
        {"a click within one frame", {{0, true}, {0, false}}, 0, {"S mouse 223", "S mouseup 223"}},
        {"two clicks of two buttons",
         {{1, true}, {0, true}, {1, false}, {0, false}},
         0,
         {"S mouse 224", "S mouse 223", "S mouseup 224", "S mouseup 223"}},
        {"a press that stays down", {{0, true}}, 1, {"S mouse 223"}},
        {"a press the state already showed", {{0, true}}, 1, {}},
        {"released and pressed again", {{0, false}, {0, true}}, 1, {"S mouseup 223", "S mouse 223"}},
        {"a change of no button of the mouse's three", {{7, true}}, 1, {}},
    };
    for (const Case& c : cases)
    {
        journal.clear();
        devices->buttonChanges = c.changes;
        devices->mouse.buttons[0] = c.leftAfter;
        // Short frames keep hold events out of the journal: the left button is down from the third
        // row to the sixth, at most 0.04 s in all, well under 0.15 s.
        Frame(0.01f);
        EXPECT_EQ(journal, c.expected) << c.what;
    }
    // A button held long enough to count as held, then released and pressed again within one frame: the new
    // press starts its own hold, it is not held at once.
    devices->mouse.buttons[0] = 1;
    // Gathers 0.3 s of holding, so the next frame, however short, reports the button as held.
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame(0.1f);
    }
    journal.clear();
    Frame(0.01f);
    ASSERT_EQ(journal, (SinkJournal{"S held 223"}));
    journal.clear();
    devices->buttonChanges = {{0, false}, {0, true}};
    Frame(0.01f);
    // Had the old 0.3 s survived the release, this frame would report a hold. The new press has
    // gathered only about 0.02 s.
    Frame(0.01f);
    EXPECT_EQ(journal, (SinkJournal{"S mouseup 223", "S mouse 223"}));
    devices->mouse.buttons[0] = 0;
    Frame(0.01f);
    // What changed while the window had no focus is dropped, not played later.
    SetFocus(false);
    devices->buttonChanges = {{0, true}, {0, false}};
    Frame(0.01f);
    SetFocus(true);
    // Cleared only after focus is back, which removes the interruption; a change kept from the
    // unfocused frame would still show in the next one.
    journal.clear();
    Frame(0.01f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(InputDevicesTest, FocusLossInterruptsAndMutesTheMaster)
{
    SetFocus(false);
    EXPECT_EQ(journal, SinkJournal{"S interrupted 0"});
    EXPECT_EQ(sound.ids, std::vector<uint32_t>{SoundMsg13033::kID});
    EXPECT_EQ(sound.category, "master");
    EXPECT_EQ(ui.ids, std::vector<uint32_t>{UISendMessage::kID});
    EXPECT_FALSE(ui.focusFlag);
    // Regaining focus sends the second sound message and raises the UI flag, but does not
    // interrupt the sinks again.
    SetFocus(true);
    EXPECT_EQ(sound.ids, (std::vector<uint32_t>{SoundMsg13033::kID, SoundMsg13034::kID}));
    EXPECT_TRUE(ui.focusFlag);
    EXPECT_EQ(journal, SinkJournal{"S interrupted 0"});
}

TEST_F(InputDevicesTest, CursorIsClampedToTheClientArea)
{
    // The client area starts at (100, 50) on the screen, so this is client position (2000, -10).
    // It is clamped to x 1023, the last column and not the width, and to y 0.
    devices->screenX = 100 + 2000;
    devices->screenY = 50 - 10;
    Frame(0.0f);
    InputMsg6010 cursor;
    SendInput(cursor);
    EXPECT_EQ(cursor.x, 1023);
    EXPECT_EQ(cursor.y, 0);
}

TEST_F(InputDevicesTest, MouseReadFailingIsReacquiredOnce)
{
    devices->mouse.dx = 7;
    devices->failReads = 1;
    // Counted as a difference, since starting up may already have acquired the mouse.
    const int32_t acquiresBefore = devices->acquires;
    Frame(0.0f);
    EXPECT_EQ(devices->acquires, acquiresBefore + 1);
    InputMsg6009 movement;
    SendInput(movement);
    // The movement arrives in the same frame as the failure, so the read is tried again right
    // after the mouse is reacquired.
    EXPECT_EQ(movement.dx, 7);
}

TEST_F(InputDevicesTest, SwappedDoubleClickOfTheLogicalLeftIsTheRightSlot)
{
    input.GetDevice().SetSwapButtons(true);
    // With the buttons swapped, 223 and 224 trade places while 225, the third button, stays as it
    // is.
    for (const uint8_t code : {223, 224, 225})
    {
        SetDoubleClickMsg message;
        message.code = code;
        SendInput(message);
    }
    EXPECT_EQ(journal, (SinkJournal{"S double 224", "S double 223", "S double 225"}));
}

// Raw stick and trigger values against what the pad reads: the square dead zones apply before scaling.
TEST_F(InputDevicesTest, SticksAndTriggers)
{
    struct Case
    {
        int16_t x, y;
        uint8_t trigger;
        float readX, readY, readTrigger;
    };
    // A stick reads zero only if both axes lie inside the zone: x 7000 is dropped beside y -7000
    // but kept beside y 8000. A trigger counts from 30 upwards. -32768 / 32767 would fall slightly
    // below -1 by more than the tolerance, so the result has to be clamped.
    const Case cases[] = {
        {7000, -7000, 29, 0.0f, 0.0f, 0.0f},
        {7000, 8000, 30, 7000.0f / 32767.0f, 8000.0f / 32767.0f, 30.0f / 255.0f},
        {-32768, 32767, 255, -1.0f, 1.0f, 1.0f},
    };
    devices->padConnected[0] = true;
    for (const Case& entry : cases)
    {
        devices->pads[0].leftX = entry.x;
        devices->pads[0].leftY = entry.y;
        devices->pads[0].rightX = entry.x;
        devices->pads[0].rightY = entry.y;
        devices->pads[0].leftTrigger = entry.trigger;
        Frame(0.0f);
        InputMsg6012 pad;
        EXPECT_TRUE(SendInput(pad));
        EXPECT_NEAR(pad.leftX, entry.readX, 1e-6f);
        EXPECT_NEAR(pad.leftY, entry.readY, 1e-6f);
        EXPECT_NEAR(pad.leftTrigger, entry.readTrigger, 1e-6f);
    }
    // (7000, 8000) is inside the right stick's larger zone on both axes.
    devices->pads[0].leftX = devices->pads[0].rightX = 7000;
    devices->pads[0].leftY = devices->pads[0].rightY = 8000;
    Frame(0.0f);
    InputMsg6012 pad;
    SendInput(pad);
    EXPECT_EQ(pad.rightX, 0.0f);
    // 7000 / 32767 is about 0.214 and 8000 / 32767 about 0.244: the raw value is scaled without
    // subtracting the dead zone.
    EXPECT_NEAR(pad.leftX, 0.214f, 1e-3f);
    EXPECT_NEAR(pad.leftY, 0.244f, 1e-3f);
}

TEST_F(InputDevicesTest, LowestAnsweringPadIsActiveAndOnlyItsKeysAreRead)
{
    // With no pad connected the message is answered with false and its values stay at zero.
    InputMsg6012 none;
    EXPECT_FALSE(SendInput(none));
    EXPECT_EQ(none.leftX + none.leftY + none.rightX + none.rightY + none.leftTrigger + none.rightTrigger,
              0.0f);
    devices->padConnected[1] = true;
    devices->padConnected[3] = true;
    using Key = InputDevices::PadKeystroke;
    // The first key gives 227 once, its repeat gives nothing, and only one of 0x5820 and 0x5823
    // gives an event. The two releases follow in queue order.
    devices->keystrokes[1] = {{0x5800, Key::kKeyDown}, {0x5800, Key::kKeyDown | Key::kRepeat},
                              {0x5820, Key::kKeyDown}, {0x5823, Key::kKeyDown},
                              {0x5807, Key::kKeyUp},   {0x5800, Key::kKeyUp}};
    devices->keystrokes[3] = {{0x5801, Key::kKeyDown}};
    Frame(0.0f);
    EXPECT_EQ(input.GetDevice().GetActivePad(), 1u);
    EXPECT_EQ(journal, (SinkJournal{"S button 227", "S button 240", "S buttonup 244", "S buttonup 227"}));
    // The keystroke of pad 3 is still queued, so a pad that is not active is not even asked.
    EXPECT_EQ(devices->keystrokes[3].size(), 1u);
}

TEST_F(InputDevicesTest, BlockedMouseMovementUnlessBypassed)
{
    devices->mouse.dx = 3;
    devices->mouse.dy = -4;
    devices->mouse.wheel = 120;
    Frame(0.0f);
    // The block comes after the poll has read the movement, so it acts on the answer and not on
    // the stored values; the bypassing request below still gets them.
    InputMsg6025 block;
    block.block = true;
    SendInput(block);
    InputMsg6009 blocked;
    SendInput(blocked);
    EXPECT_EQ(blocked.dx + blocked.dy + blocked.wheel, 0);
    EXPECT_TRUE(blocked.blocked);
    InputMsg6009 bypass;
    bypass.bypassBlock = true;
    SendInput(bypass);
    EXPECT_EQ(bypass.dx, 3);
    EXPECT_EQ(bypass.dy, -4);
    EXPECT_EQ(bypass.wheel, 120);
    EXPECT_TRUE(bypass.blocked);
}

TEST_F(InputDevicesTest, CursorShowCenterAndLock)
{
    ShowCursorMsg hide;
    hide.show = false;
    SendInput(hide);
    // The second request finds the cursor already hidden and makes no system call.
    SendInput(hide);
    EXPECT_EQ(devices->cursorCalls, 1);
    EXPECT_LT(devices->displayCounter, 0);
    ShowCursorMsg show;
    show.show = true;
    SendInput(show);
    EXPECT_EQ(devices->displayCounter, 1);

    InputMsg6014 center;
    SendInput(center);
    // The centre is half of the last column, 1023 / 2 rounded down to 511, relative to the
    // window's origin.
    EXPECT_EQ(devices->screenX - devices->windowX, 511);
    EXPECT_EQ(devices->screenY - devices->windowY, 383);

    const InputDevices::Rect started = devices->clip;
    // Stands for a clip rectangle set by someone else. The first message must leave it alone,
    // while unlocking puts back the rectangle from before.
    devices->clip = {1, 2, 3, 4};
    UpdateCursorLockMsg lock;
    SendInput(lock);
    EXPECT_EQ(devices->clipSets, 0);
    lock.lock = false;
    SendInput(lock);
    EXPECT_EQ(devices->clip.right, started.right);
    EXPECT_EQ(devices->clip.bottom, started.bottom);
}

// Showing calls the system until its display counter is above 0, hiding until it is below 0, from wherever
// other code left the counter.
TEST_F(InputDevicesTest, ShowingAndHidingStepTheDisplayCounterPastZero)
{
    // At least one call is made, even if the counter is already on the right side: showing from 4
    // ends at 5. From -3 it takes four calls, through -2, -1 and 0 to 1.
    const struct
    {
        bool show;
        int32_t counterBefore;
        int32_t counterAfter;
        int32_t calls;
    } cases[] = {{true, -1, 1, 2},  {true, 0, 1, 1},   {true, -3, 1, 4},  {true, 4, 5, 1},
                 {false, 0, -1, 1}, {false, 1, -1, 2}, {false, -2, -3, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.show) + " from " + std::to_string(c.counterBefore));
        // The opposite request comes first because a request for the current state makes no call.
        // The counter and the call count are set after it, so its own steps are not measured.
        ShowCursorMsg other;
        other.show = !c.show;
        SendInput(other);
        devices->displayCounter = c.counterBefore;
        devices->cursorCalls = 0;
        ShowCursorMsg asked;
        asked.show = c.show;
        SendInput(asked);
        EXPECT_EQ(devices->displayCounter, c.counterAfter);
        EXPECT_EQ(devices->cursorCalls, c.calls);
        EXPECT_EQ(input.IsCursorShown(), c.show);
    }
}

TEST_F(InputDevicesTest, CursorControllingSinkHidesTheCursorEveryFrame)
{
    RecordingSink owner("O", journal);
    owner.m_controlsCursor = true;
    owner.m_cursorVisible = false;
    owner.RegisterSelf();
    Frame(0.0f);
    EXPECT_FALSE(input.IsCursorShown());
    // The request to show is accepted, but the next frame asks the controlling sink again and
    // hides the cursor.
    ShowCursorMsg show;
    show.show = true;
    SendInput(show);
    Frame(0.0f);
    EXPECT_FALSE(input.IsCursorShown());
    owner.UnregisterSelf();
}

// Built without the fixture, which always supplies a fake; the interface must answer every message
// with a null device pointer.
TEST(InputDevicesWithout, NoDevicesStillAnswers)
{
    KYNInputInterface input(GetKYNInterfaceTable(), nullptr);
    ASSERT_TRUE(GetKYNInterfaceTable().RegisterInterface(&input));
    input.Startup();
    UpdateInputMsg update;
    EXPECT_TRUE(SendInput(update));
    InputMsg6009 movement;
    SendInput(movement);
    EXPECT_EQ(movement.dx, 0);
    InputMsg6014 center;
    EXPECT_TRUE(SendInput(center));
    ShowCursorMsg hide;
    SendInput(hide);
    // Whether the cursor is shown is remembered by the interface itself, so it changes without
    // devices.
    EXPECT_FALSE(input.IsCursorShown());
    // The interface is a local object and must leave the global table before it is destroyed.
    GetKYNInterfaceTable().UnregisterInterface(&input);
}

namespace
{
// The smallest cursor the reader takes: 1 x 1, one bit, its pixel opaque.
std::vector<uint8_t> TinyCursor()
{
    std::vector<uint8_t> file = {0, 0, 2, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    // The 40-byte header below plus the 16 bytes appended after it, 56 in all. The second value,
    // 22, is where that header starts: the 14 bytes above and these two four-byte numbers.
    const uint32_t imageSize = 40 + 8 + 4 + 4;
    for (const uint32_t value : {imageSize, 22u})
    {
        for (int byte = 0; byte < 4; ++byte)
        {
            // Lowest byte first, so 56 is written as 56, 0, 0, 0 whatever the byte order of the
            // machine.
            file.push_back(static_cast<uint8_t>(value >> (8 * byte)));
        }
    }
    const uint8_t header[40] = {40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0};
    file.insert(file.end(), header, header + 40);
    file.insert(file.end(), {0, 0, 0, 0, 255, 255, 255, 0, 0x80, 0, 0, 0, 0, 0, 0, 0});
    return file;
}
} // namespace

TEST_F(InputDevicesTest, CursorImagesByNumberWithEmptyHandlesForMissingFiles)
{
    const std::string folder = ::testing::TempDir() + "kyninput_cursors/";
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> tiny = TinyCursor();
    for (const char* name : {"hand_select.cur", "vendor_gray.cur"})
    {
        std::ofstream(folder + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(tiny.data()), static_cast<std::streamsize>(tiny.size()));
    }
    // A file that exists but cannot be read as a cursor counts like a missing one: only two
    // cursors are created.
    std::ofstream(folder + "vendor.cur", std::ios::binary) << "not a cursor";
    input.SetCursorFolder(folder);
    // SetUp already ran Startup before the folder was known, so it runs again to load the images
    // from there.
    input.Startup();
    EXPECT_EQ(devices->createdCursors, 2u);
    struct Case
    {
        int32_t number;
        uint32_t shown;
    };
    // Handles are made in file order: hand_select (2) is 1, vendor_gray (12) is 2; the rest are empty. A
    // number past the table shows no image and keeps the current one for -1.
    const Case cases[] = {{2, 1}, {-1, 1}, {12, 2}, {24, 0}, {-1, 2}, {11, 0}, {-1, 0}, {-2, 0}};
    // The order matters, as -1 shows the current image. 24 leaves the current one at 2, so the
    // following -1 brings it back, whereas 11 makes its empty handle current and the next -1 shows
    // nothing.
    for (const Case& entry : cases)
    {
        SetCursorMsg message;
        message.cursor = entry.number;
        SendInput(message);
        EXPECT_EQ(devices->shownCursor, entry.shown) << entry.number;
    }
    input.Shutdown();
    // Only the two handles really created are destroyed; the empty ones are passed over.
    EXPECT_EQ(devices->destroyedCursors, 2);
    std::filesystem::remove_all(folder);
}

// The resource folder holds every cursor of the table (the build writes them from tools/samplecontent/), each
// a 32 x 32 picture with its hotspot on it and something to see.
TEST(SampleCursors, EveryCursorOfTheTableReadsFromTheResourceFolder)
{
    for (int32_t number = 0; number < InputBindings::kCursorCount; ++number)
    {
        const std::string name = InputBindings::GetCursorFileName(number);
        SCOPED_TRACE(name);
        CursorFile cursor;
        // The path is relative, so the test has to run two levels below the directory that holds
        // res. A failed load ends the test, since the checks below need a loaded picture.
        ASSERT_TRUE(cursor.Load("../../res/" + name));
        EXPECT_EQ(cursor.width, 32);
        EXPECT_EQ(cursor.height, 32);
        EXPECT_TRUE(cursor.hotspotX < cursor.width && cursor.hotspotY < cursor.height);
        // Counts pixels whose top byte, the alpha, is 0xFF. More than 20 of the 1024 must be fully
        // opaque, so a blank picture fails.
        EXPECT_GT(std::count_if(cursor.pixels.begin(), cursor.pixels.end(),
                                [](uint32_t argb) { return (argb >> 24) == 0xFF; }),
                  20);
    }
}
