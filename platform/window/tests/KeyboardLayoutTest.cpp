/*
 * Checks the fixed US keyboard layout: scan codes to Windows virtual keys, scan codes with
 * modifier state to characters, and the replacement of the live keyboard state by a test's own.
 */
#include "platform/window/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(KeyboardLayoutTest, ScanCodesGiveTheUSLayoutsVirtualKeys)
{
    struct Case
    {
        uint8_t scanCode;
        uint8_t virtualKey;
    };
    // A virtual key of 0 means that the scan code has no key in the layout.
    const Case cases[] = {
        {0x01, 27},
        {0x02, '1'},
        {0x0B, '0'},
        {0x10, 'Q'},
        {0x1C, 13},
        {0x1D, 17},
        {0x2A, 16},
        {0x33, 188},
        {0x35, 191},
        {0x39, 32},
        {0x3B, 112},
        {0x45, 144},
        {0x46, 145},
        {0x48, 38},
        {0x53, 46},
        {0x57, 122},
        {0x67, 127},
        {0x76, 135},
        {0x54, 0},
        {0x7F, 0},
        // The extended bit is not looked at: the arrow key and the keypad's 8 share a code.
        {0xC8, 38},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(KeyboardLayout::VirtualKey(c.scanCode), c.virtualKey) << int(c.scanCode);
    }
}

TEST(KeyboardLayoutTest, CharactersFollowShiftCapsLockNumLockAndCtrl)
{
    struct Case
    {
        const char* state; // letters of the keys held or locked: s shift, c caps, n num, k ctrl
        uint8_t scanCode;
        char16_t typed;
    };
    // Caps Lock affects letters only and Shift cancels it. Ctrl with A gives 1, the letter's place
    // in the alphabet. A typed 0 means no character. Bit 0x80 marks an extended key: 0xC8 is the
    // arrow and types nothing even with Num Lock on, while 0xB5 is the keypad's slash.
    const Case cases[] = {
        {"", 0x1E, u'a'},  {"s", 0x1E, u'A'}, {"c", 0x1E, u'A'}, {"sc", 0x1E, u'a'}, {"c", 0x02, u'1'},
        {"s", 0x02, u'!'}, {"s", 0x28, u'"'}, {"", 0x39, u' '},  {"", 0x1C, u'\r'},  {"k", 0x1E, 1},
        {"", 0x47, 0},     {"n", 0x47, u'7'}, {"n", 0x53, u'.'}, {"n", 0xC8, 0},     {"", 0xB5, u'/'},
        {"", 0x3B, 0},     {"", 0x2A, 0},
    };
    for (const Case& c : cases)
    {
        const std::string held = c.state;
        KeyboardState state;
        state.shift = held.find('s') != std::string::npos;
        state.capsLock = held.find('c') != std::string::npos;
        state.numLock = held.find('n') != std::string::npos;
        state.ctrl = held.find('k') != std::string::npos;
        EXPECT_EQ(KeyboardLayout::Character(c.scanCode, state), c.typed) << c.state << " " << int(c.scanCode);
    }
}

TEST(KeyboardLayoutTest, ATestStateStandsInForTheKeyboards)
{
    KeyboardState locked;
    locked.numLock = true;
    locked.scrollLock = true;
    KeyboardLayout::SetTestState(&locked);
    // EXPECT rather than ASSERT lets the test go on after a failure and reach the reset below.
    EXPECT_TRUE(KeyboardLayout::Current().numLock);
    EXPECT_TRUE(KeyboardLayout::Current().scrollLock);
    // Withdraws the state before locked goes out of scope, so that later tests do not inherit it.
    KeyboardLayout::SetTestState(nullptr);
}
} // namespace
