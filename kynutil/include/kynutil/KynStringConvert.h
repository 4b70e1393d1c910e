#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The program's two text conversions, never mixed: the plain pair maps one byte to one character and back (no
// code page: bytes read as ISO 8859-1, narrowing keeps the low byte), the UTF-8 pair is for text that leaves
// or enters the program as UTF-8 (scripts, network strings, XML files, host paths).

std::u16string StringToWString(std::string_view text);
std::string WStringToString(std::u16string_view text);
// Zero-terminated forms writing into a caller's buffer sized for the source and its terminator.
char16_t* WidenCString(char16_t* out, const char* text);
char* NarrowCString(char* out, const char16_t* text);

// Unpaired surrogates and invalid bytes become U+FFFD; nothing is refused. Zero characters pass through.
std::string WStringToUTF8(std::u16string_view text);
std::u16string UTF8ToWString(std::string_view text);
std::u16string UTF8BytesToWString(const char* bytes, size_t count);
