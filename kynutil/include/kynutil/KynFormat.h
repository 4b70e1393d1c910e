#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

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

// One value for KynFillPlaceholders: an integer (any width, signed or not), a float or a text (narrow or
// wide, viewed, not copied).
class KynPlaceholder
{
public:
    enum class Kind
    {
        Integer,
        Float,
        Text,
    };

    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    KynPlaceholder(T value) : kind(Kind::Integer)
    {
        negative = value < 0;
        magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    }
    KynPlaceholder(double value) : kind(Kind::Float), real(value) {}
    KynPlaceholder(std::string_view text) : kind(Kind::Text), narrowText(text.data()), length(text.size()) {}
    KynPlaceholder(std::u16string_view text) : kind(Kind::Text), wideText(text.data()), length(text.size()) {}
    KynPlaceholder(const char* text) : KynPlaceholder(std::string_view(text != nullptr ? text : "")) {}
    KynPlaceholder(const char16_t* text) : KynPlaceholder(std::u16string_view(text != nullptr ? text : u""))
    {
    }
    KynPlaceholder(const std::string& text) : KynPlaceholder(std::string_view(text)) {}
    KynPlaceholder(const std::u16string& text) : KynPlaceholder(std::u16string_view(text)) {}

    Kind kind;
    uint64_t magnitude = 0;
    bool negative = false;
    double real = 0.0;
    const char* narrowText = nullptr;
    const char16_t* wideText = nullptr;
    size_t length = 0;
};

// Fills a text that was written as a printf format (a locale text, a name pattern of a message) with values
// of the caller's choosing, without letting the text decide what is read: the values go, in order, in place
// of the conversions that expect their kind (an integer %d or %i, also as %I64d, a text %s, a float %f, %e or %g, upper-case
// forms too), keeping flags, width and precision; a conversion whose kind differs from the next value, any
// other "%" sequence (%n, %x, %ld, %*d, a sequence after the values ran out) and a trailing "%" stay as they
// are written, and "%%" gives one "%" as printf would. A text value is written as KynFormat writes %s (a wide
// value reaches a narrow result by its low byte). The result holds at most maxLength characters.
std::string KynFillPlaceholders(std::string_view pattern, std::initializer_list<KynPlaceholder> values,
                                size_t maxLength);
std::u16string KynFillPlaceholders(std::u16string_view pattern, std::initializer_list<KynPlaceholder> values,
                                   size_t maxLength);
