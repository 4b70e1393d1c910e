#pragma once

#include "bricklib/CountedText.h"

namespace BRIK
{

class String;

// Narrow (8-bit) copy-on-write text: file contents, XML character data and byte names travel in it.
class AString : public CountedText<char>
{
    using Base = CountedText<char>;

public:
    AString() = default;
    AString(const AString& other) = default;
    AString(AString&& other) noexcept = default;
    AString(const char* text) { Base::Assign(text); }
    AString(const char* text, uint32_t count) { Base::Assign(text, count); }
    AString& operator=(const AString& other) = default;
    AString& operator=(AString&& other) noexcept = default;

    using Base::Append;
    using Base::Assign;
    AString& operator+=(const AString& other)
    {
        Base::operator+=(other);
        return *this;
    }

    // n = 0 releases the block (false); any other n different from the capacity reallocates to n.
    bool Reserve(uint32_t n);

    AString Substring(uint32_t pos, uint32_t count) const
    {
        AString piece;
        piece.Base::Assign(*this, pos, count);
        return piece;
    }
    String ToString() const;
};

} // namespace BRIK
