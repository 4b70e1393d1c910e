#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/CountedText.h"

#include <cstdint>

namespace BRIK
{

class AString;

// Wide (UTF-16) copy-on-write text of the library with its locale-free case, search and number conversions.
class String : public CountedText<char16_t>
{
    using Base = CountedText<char16_t>;

public:
    String() = default;
    String(const String& other) = default;
    String(String&& other) noexcept = default;
    String(const String& other, uint32_t pos, uint32_t count) { Base::Assign(other, pos, count); }
    String(const char16_t* text) { Base::Assign(text); }
    String(const char16_t* text, uint32_t count) { Base::Assign(text, count); }
    // Each narrow byte becomes the code unit of the same value.
    String(const char* text) { Assign(text); }
    String(const char* text, uint32_t count) { Assign(text, count); }
    explicit String(const AString& text);
    String& operator=(const String& other) = default;
    String& operator=(String&& other) noexcept = default;

    using Base::Assign;
    String& Assign(const char* text, uint32_t count);
    String& Assign(const char* text);
    String& Assign(const AString& text);

    using Base::Append;
    String& Append(const char* text, uint32_t count);
    String& AppendNarrow(const char* text);
    String& operator+=(const String& other)
    {
        Base::operator+=(other);
        return *this;
    }

    // Decimal text appended; nothing is replaced.
    String& AppendNumber(uint16_t value);
    String& AppendNumber(int32_t value);
    String& AppendNumber(uint64_t value);
    String& FromInt(uint32_t value);
    // |x| below 1e-5 is written "0"; otherwise 30 significant digits in general form with an upper-case E.
    String& AppendNumber(float value);

    void TrimLeft();
    void Trim();

    using Base::Find;
    int32_t FindNoCase(const char16_t* text, uint32_t from, uint32_t count) const;
    int32_t FindNoCase(const String& text, uint32_t from) const;

    bool EqualsNoCase(const String& other) const;
    bool EqualsNoCase(uint32_t pos, uint32_t n, const char16_t* text, uint32_t len) const;
    bool EqualsNoCase(uint32_t pos, uint32_t n, const String& other, uint32_t otherPos,
                      uint32_t otherCount) const;

    String Substring(uint32_t pos, uint32_t count) const { return String(*this, pos, count); }
    // A copy in a block of its own: block share counts are not atomic, so a text handed between threads
    // (or kept by a structure that another thread serialises) must not share its block.
    String Unshared() const { return String(GetBuffer(), GetLength()); }
    // Pieces between separators (empty ones too); the rest after the last separator only when not empty.
    void Split(char16_t separator, BasicArray<String>& pieces) const;
    AString ToAString() const;

    // The cursor moves past what was read; true when something was read without a range error.
    bool ParseUInt32(uint32_t& value, uint32_t& cursor) const;
    bool ParseFloat(float& value, uint32_t& cursor) const;
    bool ParseBool(bool& value, uint32_t& cursor) const;

    // The library's fixed character classes (ASCII and Latin-1), independent of any locale.
    static char16_t ToLower(char16_t unit);
    static bool IsWhiteSpace(char16_t unit);

private:
    String& AppendAscii(const char* text, uint32_t count);
    // Past leading white space and an optional sign.
    uint32_t SkipToDigits(uint32_t i, bool& negative) const;
};

} // namespace BRIK
