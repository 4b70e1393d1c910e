#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// Windows-style printf for the program's UTF-16 text, so every formatted wide text follows one set of rules.
//
// In a wide format %s, %ls and %ws take a const char16_t*, %S and %hs a const char* (widened byte by byte);
// %c takes a wide character (promoted int), %C and %hc a narrow one. In a narrow format (KynFormatA) %s and
// %hs are narrow, %S, %ls and %ws wide (narrowed to the low byte of each unit). Integer conversions %d %i %u
// %x %X %o take the Windows sizes: no prefix or "l" or "I32" is 32-bit, "h" 16-bit, "hh" 8-bit, "ll" or "I64"
// 64-bit, "I", "z" and "t" pointer-sized. %p prints the pointer in upper-case hex padded to its full width.
// %f %F %e %E %g %G take a double. Flags - + space # 0, a width and a precision, each of them possibly '*'. A
// null string argument prints "(null)". A conversion that is not listed is copied to the output as written
// and consumes no argument (%n is never honoured).

std::u16string KynFormatV(const char16_t* format, va_list args);
std::u16string KynFormat(const char16_t* format, ...);

// Mirrors _snwprintf: writes at most count units; returns the number of units written (the terminator is
// added only when it fits), or -1 when the text was longer than count (the buffer then holds the first count
// units).
int KynSnprintfV(char16_t* buffer, size_t count, const char16_t* format, va_list args);
int KynSnprintf(char16_t* buffer, size_t count, const char16_t* format, ...);

std::string KynFormatAV(const char* format, va_list args);
std::string KynFormatA(const char* format, ...);
