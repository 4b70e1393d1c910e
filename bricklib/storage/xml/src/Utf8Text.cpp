/*
 * Passes text and bytes through the library's general encoding functions with UTF-8 as the fixed
 * encoding.
 */
#include "bricklib/Utf8Text.h"

#include "bricklib/TextEncoding.h"

namespace BRIK
{

String Utf8Text::Decode(const char* bytes, uint32_t count)
{
    String text;
    // With no bytes the decoder is not called and the text stays empty.
    if (count != 0)
        DecodeText(text, kTextEncodingUtf8, bytes, count);
    return text;
}

void Utf8Text::AppendDecoded(String& text, const char* bytes, uint32_t count)
{
    text += Decode(bytes, count);
}

AString Utf8Text::Encode(const String& text)
{
    AString bytes;
    EncodeText(bytes, kTextEncodingUtf8, text, 0, text.GetLength());
    return bytes;
}

} // namespace BRIK
