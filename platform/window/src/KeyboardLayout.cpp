/*
 * Answers which virtual key and which character a set-1 scan code stands for on a US keyboard.
 * Both answers come from the one table in KeyOf; Character then applies the modifiers of the
 * KeyboardState it is given. Current supplies such a state from SDL, unless SetTestState has put a
 * fixed one in its place. Scan codes arrive as one byte, the low seven bits being the code and the
 * top bit marking an extended key.
 */
#include "platform/window/KeyboardLayout.h"

#include <SDL2/SDL_keyboard.h>

#include <optional>

namespace
{
// One key of the US layout by its set-1 code: the virtual key and the characters without and with Shift.
struct Key
{
    uint8_t virtualKey = 0;
    char plain = 0;
    char shifted = 0;
};

// The same bit that ScanCode::KeyByte adds: the keypad's Enter arrives as 0x1C + 0x80 = 0x9C, the
// main one as 0x1C.
constexpr uint8_t kExtended = 0x80;
constexpr uint8_t kKeypadDivide = 0x35;
constexpr uint8_t kEnter = 0x1C;

// Takes the code without its extended bit. A plain character of 0 marks a key that types nothing
// by itself, and Character depends on that to tell the keypad's digit keys from its minus and
// plus.
constexpr Key KeyOf(uint8_t code)
{
    switch (code)
    {
    case 0x01:
        // Keys such as this one type a control character, so they count as typing keys in
        // Character.
        return {0x1B, 0x1B, 0x1B};
    case 0x02:
        return {'1', '1', '!'};
    case 0x03:
        return {'2', '2', '@'};
    case 0x04:
        return {'3', '3', '#'};
    case 0x05:
        return {'4', '4', '$'};
    case 0x06:
        return {'5', '5', '%'};
    case 0x07:
        return {'6', '6', '^'};
    case 0x08:
        return {'7', '7', '&'};
    case 0x09:
        return {'8', '8', '*'};
    case 0x0A:
        return {'9', '9', '('};
    case 0x0B:
        return {'0', '0', ')'};
    case 0x0C:
        return {0xBD, '-', '_'};
    case 0x0D:
        return {0xBB, '=', '+'};
    case 0x0E:
        return {0x08, 0x08, 0x08};
    case 0x0F:
        return {0x09, '\t', '\t'};
    case 0x10:
        return {'Q', 'q', 'Q'};
    case 0x11:
        return {'W', 'w', 'W'};
    case 0x12:
        return {'E', 'e', 'E'};
    case 0x13:
        return {'R', 'r', 'R'};
    case 0x14:
        return {'T', 't', 'T'};
    case 0x15:
        return {'Y', 'y', 'Y'};
    case 0x16:
        return {'U', 'u', 'U'};
    case 0x17:
        return {'I', 'i', 'I'};
    case 0x18:
        return {'O', 'o', 'O'};
    case 0x19:
        return {'P', 'p', 'P'};
    case 0x1A:
        return {0xDB, '[', '{'};
    case 0x1B:
        return {0xDD, ']', '}'};
    case 0x1C:
        return {0x0D, '\r', '\r'};
    case 0x1D:
        return {0x11, 0, 0};
    case 0x1E:
        return {'A', 'a', 'A'};
    case 0x1F:
        return {'S', 's', 'S'};
    case 0x20:
        return {'D', 'd', 'D'};
    case 0x21:
        return {'F', 'f', 'F'};
    case 0x22:
        return {'G', 'g', 'G'};
    case 0x23:
        return {'H', 'h', 'H'};
    case 0x24:
        return {'J', 'j', 'J'};
    case 0x25:
        return {'K', 'k', 'K'};
    case 0x26:
        return {'L', 'l', 'L'};
    case 0x27:
        return {0xBA, ';', ':'};
    case 0x28:
        return {0xDE, '\'', '"'};
    case 0x29:
        return {0xC0, '`', '~'};
    case 0x2A:
        return {0x10, 0, 0};
    case 0x2B:
        return {0xDC, '\\', '|'};
    case 0x2C:
        return {'Z', 'z', 'Z'};
    case 0x2D:
        return {'X', 'x', 'X'};
    case 0x2E:
        return {'C', 'c', 'C'};
    case 0x2F:
        return {'V', 'v', 'V'};
    case 0x30:
        return {'B', 'b', 'B'};
    case 0x31:
        return {'N', 'n', 'N'};
    case 0x32:
        return {'M', 'm', 'M'};
    case 0x33:
        return {0xBC, ',', '<'};
    case 0x34:
        return {0xBE, '.', '>'};
    case 0x35:
        return {0xBF, '/', '?'};
    case 0x36:
        // Both Shift keys give the same virtual key; only the scan code tells them apart.
        return {0x10, 0, 0};
    case 0x37:
        return {0x6A, '*', '*'};
    case 0x38:
        return {0x12, 0, 0};
    case 0x39:
        return {0x20, ' ', ' '};
    case 0x3A:
        return {0x14, 0, 0};
    case 0x3B:
        return {0x70, 0, 0};
    case 0x3C:
        return {0x71, 0, 0};
    case 0x3D:
        return {0x72, 0, 0};
    case 0x3E:
        return {0x73, 0, 0};
    case 0x3F:
        return {0x74, 0, 0};
    case 0x40:
        return {0x75, 0, 0};
    case 0x41:
        return {0x76, 0, 0};
    case 0x42:
        return {0x77, 0, 0};
    case 0x43:
        return {0x78, 0, 0};
    case 0x44:
        return {0x79, 0, 0};
    case 0x45:
        return {0x90, 0, 0};
    case 0x46:
        return {0x91, 0, 0};
    // The keypad's digit keys are the navigation keys until Num Lock makes them digits.
    case 0x47:
        return {0x24, 0, 0};
    case 0x48:
        return {0x26, 0, 0};
    case 0x49:
        return {0x21, 0, 0};
    case 0x4A:
        // The keypad's minus and plus have a character here, so Character treats them as ordinary
        // keys and does not read their zeros in kKeypadDigits, at 0x4A - 0x47 = 3 and 0x4E - 0x47
        // = 7.
        return {0x6D, '-', '-'};
    case 0x4B:
        return {0x25, 0, 0};
    case 0x4C:
        return {0x0C, 0, 0};
    case 0x4D:
        return {0x27, 0, 0};
    case 0x4E:
        return {0x6B, '+', '+'};
    case 0x4F:
        return {0x23, 0, 0};
    case 0x50:
        return {0x28, 0, 0};
    case 0x51:
        return {0x22, 0, 0};
    case 0x52:
        return {0x2D, 0, 0};
    case 0x53:
        return {0x2E, 0, 0};
    case 0x56:
        return {0xE2, '\\', '|'};
    case 0x57:
        return {0x7A, 0, 0};
    case 0x58:
        return {0x7B, 0, 0};
    case 0x5B:
        return {0x5B, 0, 0};
    case 0x5C:
        return {0x5C, 0, 0};
    case 0x5D:
        return {0x5D, 0, 0};
    case 0x64:
        return {0x7C, 0, 0};
    case 0x65:
        return {0x7D, 0, 0};
    case 0x66:
        return {0x7E, 0, 0};
    case 0x67:
        return {0x7F, 0, 0};
    case 0x68:
        return {0x80, 0, 0};
    case 0x69:
        return {0x81, 0, 0};
    case 0x6A:
        return {0x82, 0, 0};
    case 0x6B:
        return {0x83, 0, 0};
    case 0x6C:
        return {0x84, 0, 0};
    case 0x6D:
        return {0x85, 0, 0};
    case 0x6E:
        return {0x86, 0, 0};
    case 0x76:
        return {0x87, 0, 0};
    default:
        // All zeros: a code outside the table has virtual key 0 and types nothing.
        return {};
    }
}

// The keypad's digits and point with Num Lock on, by scan code from 0x47.
constexpr char kKeypadDigits[] = {'7', '8', '9', 0, '4', '5', '6', 0, '1', '2', '3', '0', '.'};

// Holds the state set by SetTestState; empty means that Current asks SDL. Being a local static, it
// is built at its first use.
std::optional<KeyboardState>& TestState()
{
    static std::optional<KeyboardState> state;
    return state;
}
} // namespace

// Dropping the extended bit gives an arrow key the entry of the keypad key with the same code:
// 0xC8 and 0x48 both answer 0x26.
uint8_t KeyboardLayout::VirtualKey(uint8_t scanCode)
{
    return KeyOf(scanCode & 0x7F).virtualKey;
}

// Returns 0 for a key that types nothing. Alt and Scroll Lock do not change the result.
char16_t KeyboardLayout::Character(uint8_t scanCode, const KeyboardState& state)
{
    const uint8_t code = scanCode & 0x7F;
    // Has to come before the keypad test: with Num Lock on, an extended arrow key would otherwise
    // type a digit.
    if ((scanCode & kExtended) != 0)
    {
        // Of the extended keys only the keypad's Enter and divide type.
        return code == kEnter ? u'\r' : code == kKeypadDivide ? u'/' : u'\0';
    }
    if (code >= 0x47 && code <= 0x53 && KeyOf(code).plain == 0)
    {
        // Shift turns the digits back into navigation keys while Num Lock is on. The range test
        // above keeps the index within 0 to 12: 0x48 reads entry 1, '8', and 0x53 reads entry 12,
        // the point.
        return state.numLock && !state.shift ? static_cast<char16_t>(kKeypadDigits[code - 0x47]) : u'\0';
    }
    const Key key = KeyOf(code);
    if (key.plain == 0)
    {
        return u'\0';
    }
    const bool letter = key.plain >= 'a' && key.plain <= 'z';
    // Caps Lock reverses Shift for letters only, so both together type a small letter, while '1'
    // stays '1' under Caps Lock.
    const bool upper = letter ? state.shift != state.capsLock : state.shift;
    const char typed = upper ? key.shifted : key.plain;
    if (state.ctrl && letter)
    {
        // Ctrl with a letter types its control character whatever the case: 'c' (0x63) and 'C'
        // (0x43) both give 0x03. Other keys type as they would without Ctrl.
        return static_cast<char16_t>(typed & 0x1F);
    }
    return static_cast<char16_t>(static_cast<unsigned char>(typed));
}

KeyboardState KeyboardLayout::Current()
{
    // A test state replaces the whole state; nothing of SDL's is mixed in.
    if (TestState())
    {
        return *TestState();
    }
    const SDL_Keymod mod = SDL_GetModState();
    KeyboardState state;
    // SDL's masks for Shift, Ctrl and Alt cover the left and the right key, so either one sets the
    // flag.
    state.shift = (mod & KMOD_SHIFT) != 0;
    state.ctrl = (mod & KMOD_CTRL) != 0;
    state.alt = (mod & KMOD_ALT) != 0;
    state.capsLock = (mod & KMOD_CAPS) != 0;
    state.numLock = (mod & KMOD_NUM) != 0;
    state.scrollLock = (mod & KMOD_SCROLL) != 0;
    return state;
}

void KeyboardLayout::SetTestState(const KeyboardState* state)
{
    // The state is copied, so the caller's object may go away afterwards; null hands Current back
    // to SDL.
    TestState() = state != nullptr ? std::optional<KeyboardState>(*state) : std::nullopt;
}
