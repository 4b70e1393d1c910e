/*
 * Input arrives as messages: iSendMessage looks the id up in a sorted table and runs its handler.
 * Events go to DistributeEvent, which walks a priority list of sinks, hands over the raw event and
 * the actions bound to its code, and ends at an exclusive sink or on a stop request. Unregistering
 * blanks a list entry instead of erasing it, so sinks may leave inside handlers; the outermost
 * distribution removes the blanks. Run refreshes the hover state and the cursor, and Startup has
 * to come first because it loads the cursor images and bindings.
 */
#include "kyninput/KYNInputInterface.h"

#include "InputSinkWatch.h"

#include "kyninput/InputConfigurationChangedMsg.h"
#include "kyninput/InputEvent.h"
#include "kyninput/InputEventMsg.h"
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
#include "kyninput/InputMsg6031.h"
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

#include "client/GetCfgDataMsg.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetGMLevel.h"
#include "kynaudio/SoundMsg13033.h"
#include "kynaudio/SoundMsg13034.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
// Codes as key events carry them; DistributeEvent watches these keys for Alt+F4.
constexpr uint8_t kLeftAlt = 56;
constexpr uint8_t kRightAlt = 184;
constexpr uint8_t kF4 = 62;
// The most calls ShowCursor makes to move the display counter before it gives up and records the
// new state anyway.
constexpr int32_t kMaxCursorCounterSteps = 256;
} // namespace

// The devices are owned here and may be null. m_device receives the raw pointer taken from
// m_devices, so m_devices has to be declared before it: members are initialised in declaration
// order.
KYNInputInterface::KYNInputInterface(KYNInterfaceTable& table, std::unique_ptr<InputDevices> devices)
    : m_table(table), m_devices(std::move(devices)), m_device(table, m_devices.get())
{
}

KYNInputInterface::~KYNInputInterface() = default;

void KYNInputInterface::Startup()
{
    // Read as the settings hold it; the mouse is opened the same way windowed or not.
    GetCfgDataMsg windowed;
    // Preset, so that true is what is read back if nothing writes the setting.
    windowed.cfgData.SetBool(u"WINDOWED", true);
    m_table.SendInterfaceMessage(KYN_INTERFACE_CONFIG, &windowed, KYN_MSG_SITE);
    m_windowed = windowed.cfgData.GetBool(u"WINDOWED");
    m_device.CreateMouse();
    m_cursorShown = true;
    m_hasFocus = true;
    m_inputSuspended = false;
    m_stopRequested = false;
    // True only when devices exist and the rectangle was read, which is why UpdateCursorLock can
    // use m_devices without a null check.
    m_haveClipRect = m_devices != nullptr && m_devices->GetCursorClipRect(m_savedClipRect);
    m_bindings.LoadCursorImages(m_devices.get(), m_cursorFolder);
    m_bindings.BuildTables();
    // Sinks registered before this call are forgotten, so registration belongs after Startup.
    m_sinks.clear();
}

void KYNInputInterface::Run(uint32_t, float frameTime)
{
    // Reset before the pick, so that a call which skips HoverPick does not keep the last call's
    // range flag or object.
    m_hoverInRange = false;
    m_pickHandled = false;
    m_objectUnderCursor = 0;
    m_device.UpdateTimers(frameTime);
    if (!m_cursorOverridden && m_cursorShown && !m_mouseBlocked)
    {
        HoverPick();
    }
    // The first cursor-controlling sink wins over the hover pick's image.
    for (InputEvent* sink : m_sinks)
    {
        // The list is in priority order, so the search ends at the first match. A sink whose
        // m_cursorId is -1 keeps the current image.
        if (sink != nullptr && sink->m_controlsCursor)
        {
            ShowCursor(sink->m_cursorVisible);
            SetCursorImage(sink->m_cursorId);
            break;
        }
    }
}

void KYNInputInterface::ShowCursor(bool show)
{
    // Without this return, repeated requests for the same state would push the display counter
    // further from 0 each time, and the opposite request would need more steps to bring it back.
    if (show == m_cursorShown)
    {
        return;
    }
    if (m_devices != nullptr)
    {
        // The system keeps a display counter (the cursor shows while it is 0 or more): showing raises it
        // above 0, hiding lowers it below 0. Bounded, so a counter that never moves cannot hang the frame.
        for (int32_t step = 0; step < kMaxCursorCounterSteps; ++step)
        {
            // From a counter of -1, showing takes two calls, to 0 and then 1. Hiding from 1 also
            // takes two, to 0 and then -1.
            const int32_t counter = m_devices->ShowSystemCursor(show);
            if (show ? counter > 0 : counter < 0)
            {
                break;
            }
        }
    }
    m_cursorShown = show;
}

// Sets the image by number, where -1 means the one set last. Nothing happens until the images are
// loaded.
void KYNInputInterface::SetCursorImage(int32_t number)
{
    if (!m_bindings.AreCursorsLoaded() || m_devices == nullptr)
    {
        return;
    }
    if (number == -1)
    {
        number = m_bindings.m_currentCursor;
    }
    if (number >= 0 && number < InputBindings::kCursorCount)
    {
        m_bindings.m_currentCursor = number;
        m_devices->SetCursorImage(m_bindings.GetCursorHandle(number));
        return;
    }
    // An out-of-range number sets handle 0 but leaves m_currentCursor alone. After image 3, a call
    // with -2 sets handle 0 and a following -1 brings image 3 back.
    m_devices->SetCursorImage(0);
}

void KYNInputInterface::CenterCursor()
{
    InputDevices::Rect client;
    if (m_devices == nullptr || !m_devices->GetClientRect(client))
    {
        return;
    }
    // The middle is computed in client coordinates and then converted in place: a client area from
    // 0,0 to 800,600 gives 400,300 before conversion. If the conversion fails, the cursor is not
    // moved.
    int32_t x = client.left + (client.right - client.left) / 2;
    int32_t y = client.top + (client.bottom - client.top) / 2;
    if (m_devices->ClientToScreen(x, y))
    {
        m_devices->SetCursorScreenPosition(x, y);
    }
}

void KYNInputInterface::SetCursorPosition(int32_t x, int32_t y)
{
    // Stored before the null check, so the position can be read back even without devices.
    m_device.SetCursorX(x);
    m_device.SetCursorY(y);
    if (m_devices == nullptr)
    {
        return;
    }
    int32_t screenX = x;
    int32_t screenY = y;
    InputDevices::Rect client;
    // The conversion works in place, so a failed one is undone by going back to x and y. Without a
    // client rectangle the values are used as screen coordinates unchanged.
    if (m_devices->GetClientRect(client) && !m_devices->ClientToScreen(screenX, screenY))
    {
        screenX = x;
        screenY = y;
    }
    m_devices->SetCursorScreenPosition(screenX, screenY);
}

void KYNInputInterface::UpdateCursorLock(bool lock)
{
    // The cursor is never clipped to the window; unlocking puts back what the desktop had at start-up.
    if (!lock && m_haveClipRect)
    {
        m_devices->SetCursorClipRect(m_savedClipRect);
    }
}

// The sinks are not told that they were dropped. One destroyed later still sends its unregister
// message, and UnregisterSink then finds no entry and does nothing.
void KYNInputInterface::Shutdown()
{
    m_bindings.DestroyCursorImages(m_devices.get());
    m_sinks.clear();
}

// Returns a copy in delivery order, without the entries blanked by UnregisterSink.
std::vector<InputEvent*> KYNInputInterface::GetSinks() const
{
    std::vector<InputEvent*> sinks;
    for (InputEvent* sink : m_sinks)
    {
        if (sink != nullptr)
        {
            sinks.push_back(sink);
        }
    }
    return sinks;
}

void KYNInputInterface::RegisterSink(InputEvent* sink)
{
    if (sink == nullptr)
    {
        return;
    }
    // An exclusive sink ends each event it receives, so sinks behind it would miss the release of
    // keys now held; they drop them here. The new sink is not in the list yet and is not
    // interrupted itself.
    if (sink->IsExclusive())
    {
        InterruptAllInput();
    }
    if (m_sinks.empty() || sink->IsTopPriority())
    {
        m_sinks.push_front(sink);
        return;
    }
    // Before the newest ordinary sink, behind every top-priority one; a cleared entry says nothing of its
    // place.
    const auto ordinary =
        std::find_if(m_sinks.begin(), m_sinks.end(),
                     [](InputEvent* entry) { return entry != nullptr && !entry->IsTopPriority(); });
    // With a top-priority T and an ordinary A in the list, a new ordinary B gives T, B, A. If
    // there is no ordinary sink, the search ends at the end of the list and B goes last.
    m_sinks.insert(ordinary, sink);
}

// Blanks the entry but keeps its place, since a distribution or an interruption may be standing on
// it. A sink that is null or not in the list is ignored.
void KYNInputInterface::UnregisterSink(InputEvent* sink)
{
    const auto entry = std::find(m_sinks.begin(), m_sinks.end(), sink);
    if (sink != nullptr && entry != m_sinks.end())
    {
        *entry = nullptr;
        // The key stays taken with no owner, so its remaining repeats reach no one instead of
        // falling through to the next sink.
        for (TakenKey& key : m_takenKeys)
        {
            key.sink = key.sink == sink ? nullptr : key.sink;
        }
    }
}

void KYNInputInterface::InterruptAllInput()
{
    // The sinks drop what they hold pressed: no key is anyone's any more.
    m_takenKeys.fill(TakenKey{});
    // A sink may unregister itself or another here; the cleared entries go after the next event.
    for (InputEvent* sink : m_sinks)
    {
        if (sink != nullptr)
        {
            sink->InputInterrupted();
        }
    }
}

// Maps the event type to the sink's handler. Key and character handlers get the code alone; button
// and action handlers are also told whether the mouse caused it.
void KYNInputInterface::Deliver(InputEvent& sink, InputEventType type, uint8_t code, bool fromMouse)
{
    switch (type)
    {
    case InputEventType::KeyPressed:
        sink.KeyPressed(code);
        break;
    case InputEventType::KeyReleased:
        sink.KeyReleased(code);
        break;
    case InputEventType::KeyHeld:
        sink.KeyHeld(code);
        break;
    case InputEventType::KeyDoubleClicked:
        sink.KeyDoubleClicked(code);
        break;
    case InputEventType::ButtonPressed:
        sink.ButtonPressed(code, fromMouse);
        break;
    case InputEventType::ButtonReleased:
        sink.ButtonReleased(code, fromMouse);
        break;
    case InputEventType::ButtonHeld:
        sink.ButtonHeld(code, fromMouse);
        break;
    case InputEventType::ButtonDoubleClicked:
        sink.ButtonDoubleClicked(code, fromMouse);
        break;
    case InputEventType::VirtualActionPressed:
        sink.VirtualActionPressed(code, fromMouse);
        break;
    case InputEventType::VirtualActionReleased:
        sink.VirtualActionReleased(code, fromMouse);
        break;
    case InputEventType::VirtualActionHeld:
        sink.VirtualActionHeld(code, fromMouse);
        break;
    case InputEventType::VirtualActionDoubleClicked:
        sink.VirtualActionDoubleClicked(code, fromMouse);
        break;
    case InputEventType::CharacterTyped:
        sink.CharacterTyped(code);
        break;
    case InputEventType::None:
        break;
    }
}

// Sends one event through the list, front to back. Handlers may register, unregister or delete
// sinks, ask for a stop, or start another distribution while this one runs.
void KYNInputInterface::DistributeEvent(InputEventType type, uint8_t code, bool fromMouse, bool isRepeat)
{
    if (m_inputSuspended || type == InputEventType::None)
    {
        return;
    }
    const int32_t raw = static_cast<int32_t>(type);
    // Unknown types from a sender deliver nothing.
    if (raw < 0 || raw > static_cast<int32_t>(InputEventType::None))
    {
        return;
    }
    // A distribution started by a handler gets a list of its own; the outer one's actions stay intact.
    std::vector<int32_t> nestedActions;
    // The outer loop is still iterating over m_eventActions, and clearing or refilling that vector
    // from a nested call would invalidate its iterators.
    const bool nested = m_distributionDepth > 0;
    std::vector<int32_t>& actions = nested ? nestedActions : m_eventActions;
    ++m_distributionDepth;
    actions.clear();
    InputEventType actionType = InputEventType::None;
    bool actionFromMouse = false;
    if (raw <= static_cast<int32_t>(InputEventType::KeyDoubleClicked))
    {
        m_bindings.FindActionsForCode(code, actions);
        // The offsets rely on the enum's layout: pressed, released, held and double-clicked in the
        // same order in each group, with the action group 8 after the key group and 4 after the
        // button group. KeyReleased thus becomes VirtualActionReleased.
        actionType = static_cast<InputEventType>(raw + 8);
    }
    else if (raw <= static_cast<int32_t>(InputEventType::ButtonDoubleClicked))
    {
        m_bindings.FindActionsForCode(code, actions);
        actionType = static_cast<InputEventType>(raw + 4);
        // Actions that come from keys keep false here, whatever the sender passed.
        actionFromMouse = fromMouse;
    }
    // A stop message can arrive when no event is under way; left set, it would end this event at
    // its first sink.
    m_stopRequested = false;

    // Alt is tracked before the sinks are walked, so a sink that stops the event cannot hide it
    // from the quit check.
    if (type == InputEventType::KeyPressed && (code == kLeftAlt || code == kRightAlt))
    {
        m_altDown = true;
    }
    else if (type == InputEventType::KeyReleased && (code == kLeftAlt || code == kRightAlt))
    {
        m_altDown = false;
    }
    else if (type == InputEventType::KeyPressed && code == kF4 && m_altDown && m_devices != nullptr)
    {
        // The F4 press still goes on to the sinks after this.
        m_devices->RequestQuit();
    }

    // Repeats reach the sinks as KeyPressed, but the bound actions are not pressed again.
    const bool skipActionPress = type == InputEventType::KeyPressed && isRepeat;
    const bool keyPress = type == InputEventType::KeyPressed;
    TakenKey& key = m_takenKeys[code];
    // Once a sink has stopped a press, the repeats of that key go to it alone. If A, ahead of B,
    // stops the press of code 30, B sees none of its repeats, even when A lets them pass; nor does
    // a sink registered in front of A meanwhile.
    const bool repeatOfTaken = keyPress && isRepeat && key.taken;
    if (keyPress && !isRepeat)
    {
        // A new press forgets the old owner, so the whole list is offered the key again.
        key = TakenKey{};
    }
    bool stopped = false;
    InputEvent* stoppedBy = nullptr;
    // List iterators stay valid when handlers insert sinks. One added in front of the current
    // entry misses this event, and one added behind it can still receive it.
    for (auto entry = m_sinks.begin(); entry != m_sinks.end(); ++entry)
    {
        InputEvent* sink = *entry;
        if (sink == nullptr || (repeatOfTaken && sink != key.sink))
        {
            continue;
        }
        // Read before delivery, because the sink may be deleted by its own handler and could not
        // be asked afterwards.
        const bool exclusive = sink->IsExclusive();
        const InputSinkWatch watch(*sink);
        Deliver(*sink, type, code, fromMouse);
        for (const int32_t action : actions)
        {
            // A sink that unregistered in its handler still takes this event's actions, a deleted one not.
            if (watch.SinkDestroyed())
            {
                break;
            }
            if (!skipActionPress)
            {
                Deliver(*sink, actionType, static_cast<uint8_t>(action), actionFromMouse);
            }
            // The test follows the first action, so with two actions bound to a code an exclusive
            // sink gets the raw event and the first action only. A stop asked for in the raw
            // handler likewise lets one action through.
            if (exclusive || m_stopRequested)
            {
                break;
            }
        }
        if (exclusive || m_stopRequested)
        {
            // Used up here, so that a stop asked for in a nested distribution does not end the
            // outer one as well.
            m_stopRequested = false;
            stopped = true;
            // Null when the sink unregistered in its handler: the key's repeats then go to no one.
            stoppedBy = *entry;
            break;
        }
    }
    if (keyPress && !isRepeat && stopped)
    {
        // Recorded only for a first press that was stopped. A press that ran through the whole
        // list leaves the key free, and its repeats go to all sinks again.
        key = TakenKey{true, stoppedBy};
    }
    else if (type == InputEventType::KeyReleased)
    {
        // The release itself walks the list as usual and is not limited to the sink that took the
        // press.
        key = TakenKey{};
    }
    actions.clear();
    // The outer distribution still walks the list; it removes the cleared entries when it ends.
    if (--m_distributionDepth == 0)
    {
        m_sinks.remove(nullptr);
    }
}

// Records the focus, then tells the UI and the sound interface, muting the master category on loss
// and unmuting it on return.
void KYNInputInterface::SetWindowHasFocus(bool focus)
{
    m_hasFocus = focus;
    if (!focus)
    {
        // Releases that happen while another window has the focus may not arrive here, so held
        // keys are dropped now.
        InterruptAllInput();
    }
    UISendMessage notice;
    notice.name.SetString("UpdateGameFocus");
    notice.args.GetOrCreateMember("bHasFocus").SetBoolean(focus);
    m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &notice, KYN_MSG_SITE);
    if (focus)
    {
        SoundMsg13034 unmute;
        unmute.categoryName = "master";
        m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &unmute, KYN_MSG_SITE);
    }
    else
    {
        SoundMsg13033 mute;
        mute.categoryName = "master";
        m_table.SendInterfaceMessage(KYN_INTERFACE_SOUND, &mute, KYN_MSG_SITE);
    }
}

// The answered messages, in id order: the dispatch looks each id up here.
const KYNInputInterface::AnsweredMessage KYNInputInterface::kAnsweredMessages[] = {
    {UpdateInputMsg::kID,
     [](KYNInputInterface& input, BaseMessage&)
     {
         input.m_device.UpdateInput();
         return true;
     }},
    {SetWindowHasFocusMsg::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         input.SetWindowHasFocus(static_cast<SetWindowHasFocusMsg&>(message).bHasFocus);
         return true;
     }},
    {InputEventMsg::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         const auto& event = static_cast<InputEventMsg&>(message);
         // Any raw event drops the last typed character: InputMsg6007 then answers 0xFFFF and
         // empty text until the next SendWMCharMsg.
         input.m_lastCharScanCode = 0xFFFF;
         input.m_lastCharText.clear();
         input.DistributeEvent(static_cast<InputEventType>(event.eventType), event.code, event.fromMouse,
                               event.isRepeat);
         return true;
     }},
    {SetCursorMsg::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         input.SetCursorImage(static_cast<SetCursorMsg&>(message).cursor);
         return true;
     }},
    {SendWMCharMsg::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         const auto& typed = static_cast<SendWMCharMsg&>(message);
         // Stored before the distribution, so a sink can ask for the text with InputMsg6007 from
         // inside its CharacterTyped handler. The message's own text wins; otherwise a character
         // from 1 to 0xFFFF becomes one UTF-16 unit. 0x41 gives "A", while 0x1F600 gives empty
         // text.
         input.m_lastCharScanCode = typed.scanCode;
         input.m_lastCharText = !typed.text.empty() ? typed.text
                                : typed.character > 0 && typed.character <= 0xFFFF
                                    ? std::u16string(1, static_cast<char16_t>(typed.character))
                                    : std::u16string();
         // A repeat count of 3 delivers three events, and 0 delivers none though the character is
         // still stored.
         for (uint16_t count = 0; count < typed.repeatCount; ++count)
         {
             input.DistributeEvent(InputEventType::CharacterTyped, typed.scanCode, false, false);
         }
         return true;
     }},
    {SetDoubleClickMsg::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         input.m_device.SetButtonDoubleClicked(static_cast<SetDoubleClickMsg&>(message).code - 223);
         return true;
     }},
    {InputMsg6006::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         static_cast<InputMsg6006&>(message).hasFocus = input.m_hasFocus;
         return true;
     }},
    {InputMsg6007::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         auto& typed = static_cast<InputMsg6007&>(message);
         typed.scanCode = input.m_lastCharScanCode;
         typed.text = input.m_lastCharText;
         return true;
     }},
    {InputMsg6009::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         auto& mouse = static_cast<InputMsg6009&>(message);
         // While the mouse is blocked and the sender does not bypass it, the three deltas keep the
         // values the message came with. The blocked flag tells the sender which case it was.
         if (!input.m_mouseBlocked || mouse.bypassBlock)
         {
             mouse.dx = input.m_device.GetMouseDeltaX();
             mouse.dy = input.m_device.GetMouseDeltaY();
             mouse.wheel = input.m_device.GetMouseDeltaZ();
         }
         mouse.blocked = input.m_mouseBlocked;
         return true;
     }},
    {InputMsg6010::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         auto& cursor = static_cast<InputMsg6010&>(message);
         cursor.x = input.m_device.GetCursorX();
         cursor.y = input.m_device.GetCursorY();
         return true;
     }},
    {InputMsg6011::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         const auto& position = static_cast<InputMsg6011&>(message);
         input.SetCursorPosition(position.x, position.y);
         return true;
     }},
    {InputMsg6012::kID, [](KYNInputInterface& input, BaseMessage& message)
     { return input.m_device.GetActiveGamepadState(static_cast<InputMsg6012&>(message)); }},
    {ShowCursorMsg::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         input.ShowCursor(static_cast<ShowCursorMsg&>(message).show);
         return true;
     }},
    {InputMsg6014::kID,
     [](KYNInputInterface& input, BaseMessage&)
     {
         input.CenterCursor();
         return true;
     }},
    {UpdateCursorLockMsg::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         input.UpdateCursorLock(static_cast<UpdateCursorLockMsg&>(message).lock);
         return true;
     }},
    {InputMsg6018::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         input.RegisterSink(static_cast<InputMsg6018&>(message).sink);
         return true;
     }},
    {UnregisterInputListenerMsg::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         input.UnregisterSink(static_cast<UnregisterInputListenerMsg&>(message).sink);
         return true;
     }},
    {InputMsg6020::kID,
     [](KYNInputInterface& input, BaseMessage&)
     {
         // Only a flag: the running distribution tests it once the current handler returns.
         input.m_stopRequested = true;
         return true;
     }},
    {SuspendAllInputMsg::kID,
     [](KYNInputInterface& input, BaseMessage&)
     {
         // Set first, so that events sinks send while they drop their keys are dropped too.
         input.m_inputSuspended = true;
         input.InterruptAllInput();
         return true;
     }},
    {ResumeAllInputMsg::kID,
     [](KYNInputInterface& input, BaseMessage&)
     {
         input.m_inputSuspended = false;
         return true;
     }},
    {InputMsg6023::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         const auto& picked = static_cast<InputMsg6023&>(message);
         input.ObjectPicked(picked.pickType, picked.object, picked.distance);
         return true;
     }},
    {OverrideCursorMsg::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         // Image 0 is set both when the override starts and when it ends. The flag then keeps Run
         // from calling HoverPick, but a sink that controls the cursor can still change the image.
         input.SetCursorImage(0);
         input.m_cursorOverridden = static_cast<OverrideCursorMsg&>(message).override;
         return true;
     }},
    {InputMsg6025::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         input.m_mouseBlocked = static_cast<InputMsg6025&>(message).block;
         return true;
     }},
    {InputMsg6026::kID,
     [](KYNInputInterface& input, BaseMessage&)
     {
         input.ClearTarget();
         // The one handler with a fixed false; the gamepad query passes on its own result, and the
         // others answer true.
         return false;
     }},
    {InputMsg6027::kID,
     [](KYNInputInterface& input, BaseMessage&)
     {
         input.InterruptAllInput();
         return true;
     }},
    {InputMsg6031::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         auto& hover = static_cast<InputMsg6031&>(message);
         hover.object = input.m_hoverObject;
         hover.inRange = input.m_hoverInRange;
         return true;
     }},
    {InputMsg6032::kID,
     [](KYNInputInterface& input, BaseMessage&)
     {
         input.HandleTargetClicking();
         return true;
     }},
    {InputMsg6033::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         // Only a convenience for game masters: the server answers the report only to those it knows as such.
         const auto& request = static_cast<InputMsg6033&>(message);
         GameMsgWrapper<GetGMLevel> level(input.GetLocalPlayer());
         input.m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &level, KYN_MSG_SITE);
         // Levels from 6 up pass; at 5 or below the request is dropped, yet still answered with
         // true.
         if (level.msg.ucGMLevel > 5)
         {
             input.HandleObjectInfoRequest(request.ignoreGroup30 != 0, request.skipServerInfoRequest != 0);
         }
         return true;
     }},
    {InputMsg6034::kID,
     [](KYNInputInterface& input, BaseMessage&)
     {
         // A toggle with no value in the message, so two of them cancel out.
         input.m_enemyCursor = !input.m_enemyCursor;
         return true;
     }},
    {InputConfigurationChangedMsg::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         input.m_bindings.ApplyConfiguration(static_cast<InputConfigurationChangedMsg&>(message).configuration);
         return true;
     }},
    {InputMsg6036::kID,
     [](KYNInputInterface& input, BaseMessage& message)
     {
         auto& pick = static_cast<InputMsg6036&>(message);
         pick.object = input.RawObjectPick(pick.ignoreGroup30 != 0);
         return true;
     }},
    {InputMsg6037::kID,
     [](KYNInputInterface& input, BaseMessage&)
     {
         input.HandleOutOfRangeClicking(input.GetLocalPlayer());
         return true;
     }},
};

// The ids come out in ascending order, as the table is sorted.
std::vector<uint32_t> KYNInputInterface::GetAnsweredMessageIds()
{
    std::vector<uint32_t> ids;
    for (const AnsweredMessage& entry : kAnsweredMessages)
    {
        ids.push_back(entry.id);
    }
    return ids;
}

// Null and unknown messages also return true, so true does not prove that a handler ran.
bool KYNInputInterface::iSendMessage(BaseMessage* message)
{
    if (message == nullptr)
    {
        return true;
    }
    // A binary search, so a new table entry must go in at its place by id; out of order, it or its
    // neighbours may not be found.
    const auto entry =
        std::lower_bound(std::begin(kAnsweredMessages), std::end(kAnsweredMessages), message->msgID,
                         [](const AnsweredMessage& answered, uint32_t id) { return answered.id < id; });
    if (entry == std::end(kAnsweredMessages) || entry->id != message->msgID)
    {
        return true;
    }
    // The handlers cast the message by its id alone, so msgID has to match the object's real type.
    return entry->handle(*this, *message);
}
