/*
 * Encodes bytes as padded Base64 text, computing the length first so that the loop can write
 * straight into the string's buffer.
 */
#include "bricklib/Base64.h"

namespace BRIK
{

uint64_t Base64EncodedLength(uint64_t count)
{
    // Each started group of three bytes gives four characters: 4 bytes give 4 / 3 * 4 + 4 = 8.
    return count / 3 * 4 + (count % 3 != 0 ? 4 : 0);
}

bool EncodeBase64(const void* bytes, uint32_t count, AString& out)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out.Clear();
    if (count == 0)
        return true;
    const uint64_t length = Base64EncodedLength(count);
    // The largest length a byte string holds; its end marker is the value above.
    if (length >= AString::kToEnd)
        return false;
    const auto* in = static_cast<const uint8_t*>(bytes);
    out.Reserve(static_cast<uint32_t>(length));
    char* text = out.GetWritableBuffer();
    uint32_t written = 0;
    for (uint32_t i = 0; i < count; i += 3)
    {
        const uint32_t left = count - i;
        // Bytes missing from the last group count as zero: the single byte 0x4D gives 0x4D0000, so
        // the indexes are 19 and 16 and the text is "TQ==".
        const uint32_t group = (in[i] << 16) | (left > 1 ? in[i + 1] << 8 : 0) | (left > 2 ? in[i + 2] : 0);
        text[written++] = kAlphabet[(group >> 18) & 63];
        text[written++] = kAlphabet[(group >> 12) & 63];
        text[written++] = left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        text[written++] = left > 2 ? kAlphabet[group & 63] : '=';
    }
    out.SetLength(written);
    return true;
}

} // namespace BRIK
