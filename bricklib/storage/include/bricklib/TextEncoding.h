#pragma once

#include "bricklib/AString.h"
#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

// Named encodings of byte text; any other value converts to empty text.
enum TextEncoding : int32_t
{
    kTextEncodingUtf8 = 0,
    kTextEncodingUtf16BigEndian = 1,
    kTextEncodingUtf16LittleEndian = 2,
};

// The code page text is converted in when no encoding is named: Latin-1 on this platform.
struct CodePageSetting
{
    String name;
    uint32_t codePage = 28591;
    int32_t enabled = 1;
};
const CodePageSetting& GetCodePageSetting();

// The units [start, start + count) of text (count clamped) in the encoding. Malformed UTF-16 (a lone
// surrogate) becomes U+FFFD in UTF-8.
void EncodeText(AString& out, int32_t encoding, const String& text, uint32_t start, uint32_t count);
// count is in bytes for UTF-8 and in 16-bit units for UTF-16; malformed UTF-8 becomes U+FFFD.
void DecodeText(String& out, int32_t encoding, const void* bytes, uint32_t count);
// Code pages are Latin-1: a unit above U+00FF becomes "?".
void ToCodePage(AString& out, const String& text, uint32_t start, uint32_t count, uint32_t codePage);
void FromCodePage(String& out, const void* bytes, uint32_t count, uint32_t codePage);

} // namespace BRIK
