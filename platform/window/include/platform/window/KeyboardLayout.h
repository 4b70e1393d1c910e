#pragma once

#include <cstdint>

// The modifier and lock keys as they stand.
struct KeyboardState
{
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

// The US keyboard layout that stands in for the system's keyboard layouts, which this platform does not
// have: a set-1 scan code to its Windows virtual-key code and to the character the key types. The UI's movies
// take their key codes and characters from it.
class KeyboardLayout
{
public:
    // The virtual-key code of a scan code's key (the low seven bits; extended keys share the code of their
    // plain twin, the keypad's keys counting as the navigation keys); 0 for a code without a key.
    static uint8_t VirtualKey(uint8_t scanCode);
    // The character the key types in that state, 0 for none: a full scan code, so that the extended keys
    // (arrows, Home, the keypad's Enter and divide) are told from the keypad's digit keys.
    static char16_t Character(uint8_t scanCode, const KeyboardState& state);
    // The keyboard's modifier and lock states now: SDL's, unless a test state is set.
    static KeyboardState Current();
    // A state Current answers in place of SDL's (tests); null restores SDL's.
    static void SetTestState(const KeyboardState* state);
};
