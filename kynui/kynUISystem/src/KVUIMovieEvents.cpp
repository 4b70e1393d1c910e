/*
 * Turns input records and pointer positions into events for a movie, and fills the extra members
 * that a UI message carries to it. The senders check the stream and its movie first, build a
 * GFxEvent on the stack and hand it to HandleEvent at once, so nothing is queued here and no state
 * is kept between calls. Keys take two roads: MakeFlashKeyEvent only fills an event for a press or
 * release, which its caller delivers, while SendTypedText fetches the text from the input
 * interface and delivers it itself.
 */
#include "KVUIMovieEvents.h"

#include "kynUIGfx/FxPlayStream.h"
#include "kyninput/InputMsg6007.h"
#include "kyninput/InputMsg6027.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UIValuePairMessage.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"
#include "platform/movie/GFxMovieView.h"
#include "platform/window/KeyboardLayout.h"

#include <iterator>

namespace
{
constexpr int32_t kKeyPressed = 0;
constexpr int32_t kKeyReleased = 1;
constexpr int32_t kCharacterTyped = 12;

// The keys a movie hears, by virtual-key code (the Flash key code is the same number).
bool IsFlashKey(uint8_t key)
{
    return (key >= 8 && key <= 9) || (key >= 12 && key <= 13) || (key >= 16 && key <= 18) || key == 20 ||
           key == 27 || (key >= 32 && key <= 40) || (key >= 45 && key <= 57) || (key >= 65 && key <= 90) ||
           (key >= 96 && key <= 126) || (key >= 144 && key <= 145) || (key >= 186 && key <= 192) ||
           (key >= 219 && key <= 222);
}
// The keypad's keys with Num Lock on, by scan code from 71: digits 7-9, 4-6, 1-3, 0 and the period key (not
// the keypad's decimal key); 0 for the keys between.
constexpr uint8_t kFirstKeypadKey = 71;
// The input's wheel delta of one notch.
constexpr double kWheelNotch = 120.0;
constexpr uint8_t kNumLockKeys[] = {103, 104, 105, 0, 100, 101, 102, 0, 97, 98, 99, 96, 190};
} // namespace

void SendMovieEvent(FxPlayStream* stream, GFxEvent::EventType type, float x, float y, int32_t value)
{
    if (stream == nullptr || stream->GetMovie() == nullptr)
    {
        return;
    }
    GFxEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.value = value;
    stream->GetMovie()->HandleEvent(event);
}

void SendMovieWheel(FxPlayStream* stream, float x, float y, int32_t delta)
{
    if (stream == nullptr || stream->GetMovie() == nullptr || delta == 0)
    {
        return;
    }
    GFxEvent event;
    event.type = GFxEvent::MouseWheel;
    event.x = x;
    event.y = y;
    // The division is done in double, so a part of a notch survives: a delta of 120 gives 1.0 and
    // one of -60 gives -0.5.
    event.scrollAmount = static_cast<float>(delta / kWheelNotch);
    stream->GetMovie()->HandleEvent(event);
}

bool MovieHitTest(const FxPlayStream* stream, int32_t x, int32_t y, int32_t kind)
{
    return stream != nullptr && stream->GetMovie() != nullptr &&
           stream->GetMovie()->HitTest(static_cast<float>(x), static_cast<float>(y),
                                       static_cast<GFxMovieView::HitTestType>(kind));
}

uint8_t KeyAsciiCode(char16_t typed)
{
    // 0x00E9 fits a byte and gives 233. 0x0416 gives 0, where a plain cast would keep its low byte
    // 0x16 and pass for another key.
    return typed <= 0xFF ? static_cast<uint8_t>(typed) : 0;
}

bool MakeFlashKeyEvent(const KVUIInputRecord& record, GFxEvent& event)
{
    if (record.kind != kKeyPressed && record.kind != kKeyReleased)
    {
        return false;
    }
    const KeyboardState state = KeyboardLayout::Current();
    // The mask keeps code within 0 to 127 for the layout lookup and the keypad table. Character
    // below still gets the unmasked record code.
    const uint8_t code = record.code & 0x7F;
    const uint8_t virtualKey = KeyboardLayout::VirtualKey(code);
    int32_t key = IsFlashKey(virtualKey) ? virtualKey : 0;
    // With Num Lock on the keypad's keys are its digits and the period key, whatever the layout says.
    if (state.numLock && code >= kFirstKeypadKey && code < kFirstKeypadKey + std::size(kNumLockKeys) &&
        kNumLockKeys[code - kFirstKeypadKey] != 0)
    {
        // Scan code 71 is index 0 and gives 103, and 83 is index 12 and gives 190. Code 74 is
        // index 3, whose 0 fails the test above and leaves the layout's key in place.
        key = kNumLockKeys[code - kFirstKeypadKey];
    }
    if (key == 0)
    {
        return false;
    }
    const char16_t typed = KeyboardLayout::Character(record.code, state);
    // The event is written only from here on, so a false return leaves the caller's event as it
    // was.
    event.type = record.kind == kKeyPressed ? GFxEvent::KeyDown : GFxEvent::KeyUp;
    event.value = key;
    event.asciiCode = KeyAsciiCode(typed);
    event.wideChar = typed;
    // The modifiers are separate bits that add up: shift with Caps Lock gives 1 + 8 = 9.
    event.modifiers = static_cast<uint8_t>((state.shift ? 1 : 0) | (state.ctrl ? 2 : 0) |
                                           (state.alt ? 4 : 0) | (state.capsLock ? 8 : 0) |
                                           (state.numLock ? 16 : 0) | (state.scrollLock ? 32 : 0));
    return true;
}

bool SendTypedText(KYNInterfaceTable& table, const KVUIInputRecord& record, FxPlayStream* stream)
{
    if (record.kind != kCharacterTyped)
    {
        return false;
    }
    if (stream == nullptr || stream->GetMovie() == nullptr)
    {
        // True even without a movie, because the record was a typed character and is used up; the
        // caller must not go on to treat it as a key.
        return true;
    }
    InputMsg6007 typed;
    table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &typed, KYN_MSG_SITE);
    if (typed.text.empty())
    {
        return true;
    }
    // A named local, so that the pointer handed to the event stays valid until HandleEvent has
    // returned.
    const std::string text = WStringToUTF8(typed.text);
    GFxEvent event;
    event.type = GFxEvent::TextInput;
    event.text = text.c_str();
    stream->GetMovie()->HandleEvent(event);
    return true;
}

bool IsFlagSet(const GFxValue& value)
{
    // The type is tested before the getter is called, so each getter is used only on its own kind
    // of value; text and objects count as not set.
    return (value.GetType() == GFxValue::VT_Boolean && value.GetBool()) ||
           (value.GetType() == GFxValue::VT_Number && value.GetNumber() > 0.0);
}

void PrepareMovieMessageArgs(KYNInterfaceTable& table, UIValuePairMessage& message, bool withOptions)
{
    if (withOptions)
    {
        GFxValue& options = message.args.GetOrCreateMember("__UI_OPTIONS__");
        if (IsFlagSet(options.GetOrCreateMember("release_input")))
        {
            InputMsg6027 interrupt;
            table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &interrupt, KYN_MSG_SITE);
        }
    }
    GFxValue& debug = message.args.GetOrCreateMember("__UI_DEBUG__");
    // A missing function or file name is sent as empty text, so a null pointer never reaches
    // SetString.
    debug.GetOrCreateMember("function")
        .SetString(message.sourceFunction != nullptr ? message.sourceFunction : "");
    debug.GetOrCreateMember("file").SetString(message.sourceFile != nullptr ? message.sourceFile : "");
    debug.GetOrCreateMember("line").SetNumber(message.sourceLine);
}
