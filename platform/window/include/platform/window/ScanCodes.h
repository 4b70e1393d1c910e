#pragma once

#include <cstdint>

// The keyboard's set-1 scan codes of the keys as the client's key bindings know them: the low seven bits
// and whether the key sends the extended prefix.
struct ScanCode
{
    uint8_t code = 0;
    bool extended = false;

    // The key byte of a key event: scan code + 128 for an extended key.
    uint8_t KeyByte() const { return static_cast<uint8_t>((code & 0x7F) + (extended ? 0x80 : 0)); }
};

class ScanCodes
{
public:
    // From an SDL scancode number; code 0 for a key with no set-1 code.
    static ScanCode FromSdl(int sdlScancode);
};
