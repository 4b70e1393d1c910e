/*
 * Checks what the input interface answers to each message from 6000 to 6037 and what the message
 * does to sinks, devices, cursor and picking. A table holds one or more cases per id; each case
 * sends its messages, checks the effect and hands back the result for the loop to compare. All
 * cases run in table order on one fixture, so many of them put back what they changed, and the
 * loop empties the recorded traffic between them. The ids are then checked against the interface's
 * own list, and a second test covers ids outside the block.
 */
#include "InputPickingSupport.h"

#include "kyninput/InputConfigurationChangedMsg.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6007.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6011.h"
#include "kyninput/InputMsg6012.h"
#include "kyninput/InputMsg6014.h"
#include "kyninput/InputMsg6018.h"
#include "kyninput/InputMsg6020.h"
#include "kyninput/InputMsg6023.h"
#include "kyninput/InputMsg6025.h"
#include "kyninput/InputMsg6026.h"
#include "kyninput/InputMsg6027.h"
#include "kyninput/InputMsg6032.h"
#include "kyninput/InputMsg6033.h"
#include "kyninput/InputMsg6034.h"
#include "kyninput/InputMsg6036.h"
#include "kyninput/InputMsg6037.h"
#include "kyninput/OverrideCursorMsg.h"
#include "kyninput/ResumeAllInputMsg.h"
#include "kyninput/SendWMCharMsg.h"
#include "kyninput/SetCursorMsg.h"
#include "kyninput/SetDoubleClickMsg.h"
#include "kyninput/SetWindowHasFocusMsg.h"
#include "kyninput/ShowCursorMsg.h"
#include "kyninput/SuspendAllInputMsg.h"
#include "kyninput/UnregisterInputListenerMsg.h"
#include "kyninput/UpdateCursorLockMsg.h"
#include "kyninput/UpdateInputMsg.h"

#include "kyncamera/CameraMsg3088.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
// Shows up as 200 in the expected strings, as in "player SetPickingTarget 200 2".
constexpr KYNOBJID kThing = 200;
// The scan code of the W key, which the sink's journal prints as 17, as in "S key 17".
constexpr uint8_t kW = 17;

// The picking world, with the interface also in the process table that sinks register through.
class InputAnswersTest : public InputPickingTest
{
protected:
    // The interface has to be in the process table before the sink registers, because the sink
    // finds it there. The records are emptied last so that traffic from the setup does not count
    // in the first case.
    InputAnswersTest()
    {
        GetKYNInterfaceTable().RegisterInterface(&inputInterface);
        AddObject(kThing, "thing");
        sink.RegisterSelf();
        journal.clear();
        said.clear();
        log.Clear();
    }
    // Undoes the setup in reverse: the sink needs the interface still in the table in order to
    // leave it.
    ~InputAnswersTest() override
    {
        sink.UnregisterSelf();
        GetKYNInterfaceTable().UnregisterInterface(&inputInterface);
    }

    // Takes temporaries as well as named messages. A named message is passed on by reference, so
    // the caller can read the answer from its fields after the send.
    template <typename Message> bool Send(Message&& message) { return SendInputMessage(message); }

    // Declared before the sink because members are built in this order and the sink is given the
    // journal when it is constructed.
    SinkJournal journal;
    RecordingSink sink{"S", journal};
};

// One row of the table. An id may have several rows, as 6004 and 6009 do, so the text in what
// tells them apart when a check fails.
struct AnswerCase
{
    uint32_t id;
    const char* what;
    bool result;
    // Sends the message (more than once for a case that needs it) and checks its effect; gives the last
    // result.
    std::function<bool()> send;
};
} // namespace

// The helpers below build or read the messages that several cases need. The cases capture them by
// reference, which holds because the loop that runs the cases is in this same function.
TEST_F(InputAnswersTest, EveryMessageOfTheBlock)
{
    // Type 0 is what the sink records as a key, followed by the code.
    const auto event = [](int32_t type, uint8_t code)
    {
        InputEventMsg message;
        message.eventType = type;
        message.code = code;
        return message;
    };
    const auto typed = [](uint16_t repeatCount)
    {
        SendWMCharMsg message;
        message.character = 'w';
        message.repeatCount = repeatCount;
        message.scanCode = kW;
        return message;
    };
    // Reads the scan code through message 6007, the same way another part of the client would, so
    // it can also be called from inside a sink's callback.
    const auto scanCode = [this]
    {
        InputMsg6007 read;
        Send(read);
        return read.scanCode;
    };
    const auto mouse = [this](bool bypass)
    {
        InputMsg6009 read;
        read.bypassBlock = bypass;
        Send(read);
        return read;
    };
    // Hands back the send's result so that the case for 6025 can test blocking and unblocking in
    // one expression.
    const auto block = [this](bool blocked)
    {
        InputMsg6025 message;
        message.block = blocked;
        return Send(message);
    };
    // RawObjectPick gives up when the camera does not answer, so the raw pick case depends on
    // this. The ray starts at rayOrigin and points along positive z.
    camera.Answer<CameraMsg3088>(
        [this](CameraMsg3088& ray)
        {
            ray.origin = rayOrigin;
            ray.direction = NiPoint3(0.0f, 0.0f, 1.0f);
            return true;
        });
    // Three different values, none of them zero, so that swapped fields show up. Their sum is 119,
    // so the blocked case, which expects a sum of 0, cannot pass on unblocked movement.
    devices->mouse.dx = 3;
    devices->mouse.dy = -4;
    devices->mouse.wheel = 120;

    const AnswerCase cases[] = {
        {6000, "reads the devices", true,
         [&]
         {
             // The device values become readable once this message has been handled; the dx of 3
             // shows that they were taken over.
             const bool result = Send(UpdateInputMsg());
             EXPECT_EQ(mouse(false).dx, 3);
             return result;
         }},
        {6001, "focus lost", true,
         [&]
         {
             SetWindowHasFocusMsg lost;
             lost.bHasFocus = false;
             const bool result = Send(lost);
             InputMsg6006 focus;
             Send(focus);
             EXPECT_FALSE(focus.hasFocus);
             EXPECT_EQ(journal, SinkJournal{"S interrupted 0"});
             // Focus is given back because the later case for 6006 expects the interface to have
             // it. The journal is compared first, so whatever regaining focus records does not
             // matter.
             Send(SetWindowHasFocusMsg());
             return result;
         }},
        {6002, "a key event, read outside a typed character", true,
         [&]
         {
             // A typed character comes first to leave a real scan code behind. The check inside
             // the key callback then shows that a key event reads 0xFFFF and not a leftover 17.
             Send(typed(1));
             sink.react = [&](const std::string& what, uint8_t)
             {
                 if (what == "key")
                 {
                     EXPECT_EQ(scanCode(), 0xFFFF);
                 }
             };
             const bool result = Send(event(0, kW));
             // Removes the hook, which would otherwise go on checking the scan code at every key
             // of the later cases.
             sink.react = nullptr;
             // Looks at the last entry alone, since the typed character above has left an entry of
             // its own.
             EXPECT_EQ(journal.back(), "S key 17");
             return result;
         }},
        {6003, "cursor image", true,
         [&]
         {
             SetCursorMsg cursor;
             cursor.cursor = 9;
             const bool result = Send(cursor);
             EXPECT_EQ(Cursor(), 9);
             return result;
         }},
        {6004, "a character typed three times", true,
         [&]
         {
             const bool result = Send(typed(3));
             // One message with a repeat count of 3 reaches the sink as three separate characters,
             // each with the scan code 17.
             EXPECT_EQ(journal, (SinkJournal{"S char 17", "S char 17", "S char 17"}));
             return result;
         }},
        {6004, "a character typed no times still sets the scan code", true,
         [&]
         {
             // A key event with another code comes first, so the 17 read at the end can only come
             // from the character message, even though a count of 0 sends the sink nothing.
             Send(event(0, 30));
             journal.clear();
             const bool result = Send(typed(0));
             EXPECT_TRUE(journal.empty());
             EXPECT_EQ(scanCode(), kW);
             return result;
         }},
        {6005, "double click", true, [&] { return Send(SetDoubleClickMsg()); }},
        {6006, "focus", true,
         [&]
         {
             InputMsg6006 focus;
             const bool result = Send(focus);
             EXPECT_TRUE(focus.hasFocus);
             return result;
         }},
        {6007, "scan code outside a typed character", true,
         [&]
         {
             // After a plain key event the scan code reads 0xFFFF, although the event itself
             // carried 17.
             Send(event(0, kW));
             InputMsg6007 read;
             const bool result = Send(read);
             EXPECT_EQ(read.scanCode, 0xFFFF);
             return result;
         }},
        {6008, "no message", true, [&] { return Send(BaseMessage(6008)); }},
        {6009, "movement, blocked", true,
         [&]
         {
             // The devices are read before the block goes on, so there is real movement to hold
             // back. The zeros therefore come from the block and not from an idle mouse.
             Send(UpdateInputMsg());
             block(true);
             InputMsg6009 read;
             const bool result = Send(read);
             EXPECT_EQ(read.dx + read.dy + read.wheel, 0);
             EXPECT_TRUE(read.blocked);
             block(false);
             return result;
         }},
        {6009, "movement, blocked and bypassed", true,
         [&]
         {
             Send(UpdateInputMsg());
             block(true);
             InputMsg6009 read;
             read.bypassBlock = true;
             const bool result = Send(read);
             // The bypass gives the true movement but still reports the block, so a reader can
             // have both facts from one message.
             EXPECT_EQ(std::make_tuple(read.dx, read.dy, read.wheel, read.blocked),
                       std::make_tuple(3, -4, 120, true));
             block(false);
             return result;
         }},
        {6010, "cursor position", true,
         [&]
         {
             inputInterface.SetCursorPosition(40, 30);
             InputMsg6010 read;
             const bool result = Send(read);
             EXPECT_EQ(std::make_pair(read.x, read.y), std::make_pair(40, 30));
             return result;
         }},
        {6011, "cursor moved", true,
         [&]
         {
             InputMsg6011 move;
             move.x = 7;
             move.y = 8;
             const bool result = Send(move);
             // The message carries window coordinates and the device gets screen coordinates, so
             // the window's origin is added: x 7 becomes 7 + windowX.
             EXPECT_EQ(std::make_pair(devices->screenX, devices->screenY),
                       std::make_pair(7 + devices->windowX, 8 + devices->windowY));
             return result;
         }},
        {6012, "no game pad: six zeros", false,
         [&]
         {
             InputMsg6012 pad;
             // The one reading message in the table that answers false: with no pad there is
             // nothing to report, and the six axis and trigger values stay at zero.
             const bool result = Send(pad);
             EXPECT_EQ(pad.leftX + pad.leftY + pad.rightX + pad.rightY + pad.leftTrigger + pad.rightTrigger,
                       0.0f);
             return result;
         }},
        {6013, "cursor hidden", true,
         [&]
         {
             // A default ShowCursorMsg hides the cursor. It is shown again afterwards so that the
             // later cases do not start with it hidden.
             const bool result = Send(ShowCursorMsg());
             EXPECT_FALSE(inputInterface.IsCursorShown());
             ShowCursorMsg show;
             show.show = true;
             Send(show);
             return result;
         }},
        {6014, "cursor centred", true,
         [&]
         {
             const bool result = Send(InputMsg6014());
             // The window's origin is taken off the screen position, which leaves the centre in
             // window coordinates: 511, 383.
             EXPECT_EQ(
                 std::make_pair(devices->screenX - devices->windowX, devices->screenY - devices->windowY),
                 std::make_pair(511, 383));
             return result;
         }},
        {6015, "no message", true, [&] { return Send(BaseMessage(6015)); }},
        {6016, "no message", true, [&] { return Send(BaseMessage(6016)); }},
        {6017, "cursor unlocked", true,
         [&]
         {
             // The starting clip is saved and replaced by a rectangle that cannot be mistaken for
             // it. Unlocking must then bring back the starting right edge instead of the 3 planted
             // here.
             const InputDevices::Rect started = devices->clip;
             devices->clip = {1, 2, 3, 4};
             UpdateCursorLockMsg unlock;
             unlock.lock = false;
             const bool result = Send(unlock);
             EXPECT_EQ(devices->clip.right, started.right);
             return result;
         }},
        {6018, "sink registered", true,
         [&]
         {
             RecordingSink other("O", journal);
             InputMsg6018 add;
             add.sink = &other;
             const bool result = Send(add);
             // The sink registered last stands first in the list, ahead of the fixture's own.
             EXPECT_EQ(inputInterface.GetSinks(), (std::vector<InputEvent*>{&other, &sink}));
             // The extra sink lives on this lambda's stack, so it has to leave the list before the
             // lambda returns; otherwise the interface would keep a pointer to a dead object.
             UnregisterInputListenerMsg remove;
             remove.sink = &other;
             Send(remove);
             return result;
         }},
        {6019, "sink unregistered", true,
         [&]
         {
             UnregisterInputListenerMsg remove;
             remove.sink = &sink;
             const bool result = Send(remove);
             EXPECT_TRUE(inputInterface.GetSinks().empty());
             // The fixture's sink is put back because the later cases read its journal and the
             // destructor unregisters it.
             InputMsg6018 add;
             add.sink = &sink;
             Send(add);
             return result;
         }},
        {6020, "stop request: no pick this frame", true,
         [&]
         {
             // With a stop requested, HoverPick skips its loop over the lists, so the frame leaves
             // no picked list behind.
             const bool result = Send(InputMsg6020());
             Frame();
             EXPECT_TRUE(pickedLists.empty());
             Send(event(1, kW));
             return result;
         }},
        {6021, "suspended: interrupted, then nothing", true,
         [&]
         {
             const bool result = Send(SuspendAllInputMsg());
             Send(event(0, kW));
             // The interruption is the sole entry: the key sent while suspended does not reach the
             // sink. Input is still suspended when this case ends, and the next one resumes it.
             EXPECT_EQ(journal, SinkJournal{"S interrupted 0"});
             return result;
         }},
        {6022, "resumed", true,
         [&]
         {
             // Suspends again so that the case does not depend on the one before it. It ends
             // resumed, which the later key cases need.
             Send(SuspendAllInputMsg());
             const bool result = Send(ResumeAllInputMsg());
             Send(event(0, kW));
             EXPECT_EQ(journal.back(), "S key 17");
             return result;
         }},
        {6023, "picked", true,
         [&]
         {
             InputMsg6023 picked;
             picked.pickType = 1;
             picked.object = kThing;
             picked.distance = 5.0f;
             const bool result = Send(picked);
             // At a distance of 5 the object is within reach, so the hover is taken and marked in
             // range. Compare the hover case below, where 20 is accepted but out of range.
             EXPECT_EQ(Hover(), std::make_pair(kThing, true));
             return result;
         }},
        {6024, "cursor overridden", true,
         [&]
         {
             // Image 9 is set first so that the 0 read under the override is a real change. Frames
             // pick nothing while the override lasts, and the default message at the end lifts it.
             SetCursorMsg cursor;
             cursor.cursor = 9;
             Send(cursor);
             OverrideCursorMsg override;
             override.override = true;
             const bool result = Send(override);
             EXPECT_EQ(Cursor(), 0);
             Frame();
             EXPECT_TRUE(pickedLists.empty());
             Send(OverrideCursorMsg());
             return result;
         }},
        {6025, "mouse blocked", true, [&] { return block(true) && block(false); }},
        {6026, "target cleared, answered false", false,
         [&]
         {
             const bool result = Send(InputMsg6026());
             // The message does its work and still answers false. The two zeros are the cleared
             // target id and the mouse interaction value for none.
             EXPECT_EQ(said, std::vector<std::string>{"player SetPickingTarget 0 0"});
             return result;
         }},
        {6027, "interrupted", true,
         [&]
         {
             const bool result = Send(InputMsg6027());
             EXPECT_EQ(journal, SinkJournal{"S interrupted 0"});
             return result;
         }},
        {6028, "no message", true, [&] { return Send(BaseMessage(6028)); }},
        {6029, "no message", true, [&] { return Send(BaseMessage(6029)); }},
        {6030, "no message", true, [&] { return Send(BaseMessage(6030)); }},
        {6031, "hover", true,
         [&]
         {
             // List 1 shows the grey cursor at this distance: 20 is beyond the reach but inside
             // the band added to it, so the object is hovered and reported as not in range.
             Hit(1, kThing, 20.0f);
             Frame();
             InputMsg6031 hover;
             const bool result = Send(hover);
             EXPECT_EQ(std::make_pair(hover.object, hover.inRange), std::make_pair(kThing, false));
             return result;
         }},
        {6032, "target click", true,
         [&]
         {
             Hit(1, kThing, 5.0f);
             Frame();
             // Drops what the frame itself sent, such as the CursorOn to the newly hovered object,
             // so that just the click's messages remain.
             said.clear();
             const bool result = Send(InputMsg6032());
             // Both targets are 200 because the frame made the object the hover and the object
             // under the cursor alike. The picking target is expected before the player target.
             EXPECT_EQ(said, (std::vector<std::string>{"player SetPickingTarget 200 2",
                                                       "player SetPlayerTarget 200"}));
             return result;
         }},
        {6033, "object report at GM level 5: nothing", true,
         [&]
         {
             // A raw pick begins by asking the camera for a ray, so a camera that received no such
             // message shows that no pick was attempted.
             responders[kPlayer].gmLevel = 5;
             const bool result = Send(InputMsg6033());
             EXPECT_EQ(camera.Count(CameraMsg3088::kID), 0u);
             return result;
         }},
        {6034, "enemy cursor off", true,
         [&]
         {
             // The default message switches the enemy cursor off. List 7 holds enemies, so the
             // frame finds one and still falls back to the normal image 0.
             const bool result = Send(InputMsg6034());
             Hit(7, kThing, 5.0f);
             Frame();
             EXPECT_EQ(Cursor(), 0);
             return result;
         }},
        {6035, "bindings", true,
         [&]
         {
             InputConfigurationChangedMsg changed;
             changed.configuration.SetWString(u"FORWARD_DIR", u"VK_W");
             const bool result = Send(changed);
             Send(event(0, kW));
             // The sink hears the raw key before the action bound to it; 0 is the id of
             // FORWARD_DIR.
             EXPECT_EQ(journal, (SinkJournal{"S key 17", "S action 0"}));
             return result;
         }},
        {6036, "raw pick", true,
         [&]
         {
             // The physics hit lies at the ray's own origin, and the loop has emptied the render
             // hits, so the physics object is returned with no rival.
             physicsHit = std::make_pair(kThing, rayOrigin);
             InputMsg6036 pick;
             const bool result = Send(pick);
             EXPECT_EQ(pick.object, kThing);
             return result;
         }},
        {6037, "out-of-range click over nothing", true,
         [&]
         {
             // A frame with no hits leaves no hover, and an out-of-range click without a hover
             // sends nothing at all.
             Frame();
             said.clear();
             const bool result = Send(InputMsg6037());
             EXPECT_TRUE(said.empty());
             return result;
         }},
    };

    std::set<uint32_t> covered;
    // Planted hits and recorded messages are emptied after every case. A leftover hit would give
    // the next frame an object, and a leftover camera message would spoil the count in the case
    // for 6033.
    for (const AnswerCase& entry : cases)
    {
        SCOPED_TRACE(std::to_string(entry.id) + " " + entry.what);
        EXPECT_EQ(entry.send(), entry.result);
        covered.insert(entry.id);
        journal.clear();
        said.clear();
        renderHits.clear();
        physicsHit.reset();
        camera.received.clear();
    }
    // Every id of the block has a case, and the interface answers no id the cases leave out.
    std::set<uint32_t> everyId;
    for (uint32_t id = 6000; id <= 6037; ++id)
    {
        everyId.insert(id);
    }
    EXPECT_EQ(covered, everyId);
    const std::vector<uint32_t> answered = KYNInputInterface::GetAnsweredMessageIds();
    std::set<uint32_t> withoutEffect = everyId;
    // An erase returns 1 only for an id that is in the block and not yet removed, so an id from
    // outside it or one listed twice fails here. Of the 38 ids, the 6 that no handler claims must
    // remain.
    for (const uint32_t id : answered)
    {
        EXPECT_EQ(withoutEffect.erase(id), 1u) << id;
    }
    EXPECT_EQ(withoutEffect, (std::set<uint32_t>{6008, 6015, 6016, 6028, 6029, 6030}));
}

// Takes the neighbours on both sides of the block, 5999 and 6038, along with 0 and one far above.
// A null message gets the same true answer, so true by itself does not show that a message was
// handled.
TEST_F(InputAnswersTest, IdsOutsideTheBlockAreAnsweredTrue)
{
    for (const uint32_t id : {0u, 5999u, 6038u, 10035u})
    {
        BaseMessage message(id);
        EXPECT_TRUE(SendInputMessage(message)) << id;
    }
    EXPECT_TRUE(inputInterface.iSendMessage(nullptr));
}
