#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Base64 of RFC 4648 (standard alphabet, "=" padding, no line breaks), the form blobs take in text.

std::string Base64Encode(const void* bytes, size_t count);
// The Base64 of a text's bytes, as the crash upload sends its payload.
inline std::string Base64EncodeString(const std::string& text)
{
    return Base64Encode(text.data(), text.size());
}
// Decodes groups of four; stops at the first "=" or the first character outside the alphabet; a trailing
// group of n characters yields n - 1 bytes.
std::vector<uint8_t> Base64Decode(const char* text, size_t length);
// As Base64Decode over wide characters; one beyond the alphabet stops it like any other foreign one.
std::vector<uint8_t> Base64DecodeWide(const char16_t* text, size_t length);
