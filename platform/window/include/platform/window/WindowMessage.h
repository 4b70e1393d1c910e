#pragma once

#include <array>
#include <cstdint>
#include <string>

// One message of the main window, in the numbering and parameter packing of the window messages the client
// shell was written for (key messages carry the scan code in bits 16-23, the extended bit 24, the previous
// state bit 30 and the repeat count in bits 0-15 of lparam).
struct WindowMessage
{
    enum : uint32_t
    {
        kDestroy = 0x0002,
        kSize = 0x0005,
        kSetFocus = 0x0007,
        kKillFocus = 0x0008,
        kClose = 0x0010,
        kKeyDown = 0x0100,
        kKeyUp = 0x0101,
        kChar = 0x0102,
        kSysKeyDown = 0x0104,
        kSysKeyUp = 0x0105,
        kSysChar = 0x0106,
        kMouseMove = 0x0200,
        kLButtonDblClk = 0x0203,
        kRButtonDblClk = 0x0206,
        kMButtonDblClk = 0x0209,
        kHotKey = 0x0312,
        kMouseLeave = 0x02A3,
        kDrawClipboard = 0x0308,
        kSizing = 0x0214,
        kEnterSizeMove = 0x0231,
        kExitSizeMove = 0x0232,
        // Messages of this layer with no window-message counterpart.
        kGamepadButton = 0x8001,
        kGamepadAxis = 0x8002,
    };
    // Size kinds of kSize.
    enum : uint32_t
    {
        kSizeRestored = 0,
        kSizeMinimised = 1,
        kSizeMaximised = 2,
    };
    // The hot key the window registers for Print Screen.
    static constexpr uint32_t kPrintScreenHotKey = 53;
    // Sizing edges of kSizing.
    static constexpr uint32_t kEdgeRight = 2;
    static constexpr uint32_t kEdgeBottom = 6;
    static constexpr uint32_t kEdgeBottomRight = 8;

    uint32_t message = 0;
    uint64_t wparam = 0;
    int64_t lparam = 0;
    // The clipboard's text for kDrawClipboard; the typed text for kChar (wparam holds its first unit).
    std::u16string text;
    // kSizing: the window's outer rectangle (left, top, right, bottom) the user dragged it to; wparam holds
    // the edge dragged (2 right, 6 bottom, 8 bottom right).
    std::array<int32_t, 4> rect = {};
};
