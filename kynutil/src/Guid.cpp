/*
 * Stores a 128-bit identifier as one 32-bit field, two 16-bit fields and eight bytes, and converts
 * it to and from the braced, dashed text form. Comparison goes field by field, and the remaining
 * operators are built from equality and less-than.
 */
#include "kynutil/Guid.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

constexpr Guid Guid::NULL_GUID;
constexpr Guid Guid::DEFAULT_GUID;

namespace
{

// The C runtime's base-16 reading of a fixed-width field: it stops at the first character that cannot belong.
unsigned long ReadHex(const char* text, size_t width)
{
    // Nine bytes hold the widest field, eight digits, and the terminator that strtoul needs; width
    // must not exceed 8. A field reading 12G4 gives 0x12.
    char field[9] = {};
    std::memcpy(field, text, width);
    return std::strtoul(field, nullptr, 16);
}

// Position of the first c at or after from, or -1.
int FindFrom(const char* text, char c, int from)
{
    const char* at = std::strchr(text + from, c);
    return at == nullptr ? -1 : static_cast<int>(at - text);
}

} // namespace

Guid::Guid(uint32_t d1, uint16_t d2, uint16_t d3, const uint8_t* d4) : data1(d1), data2(d2), data3(d3)
{
    if (d4 != nullptr)
        std::memcpy(data4, d4, sizeof(data4));
}

Guid::Guid(const char* text)
{
    // A failed parse leaves the members at their initial values, and the constructor does not
    // report it.
    Parse(text);
}

Guid::Guid(const Guid& other)
{
    Assign(other);
}

Guid& Guid::Assign(const Guid& other)
{
    if (&other != this)
    {
        data1 = other.data1;
        data2 = other.data2;
        data3 = other.data3;
        std::memcpy(data4, other.data4, sizeof(data4));
    }
    return *this;
}

bool Guid::operator==(const Guid& other) const
{
    return data1 == other.data1 && data2 == other.data2 && data3 == other.data3 &&
           std::memcmp(data4, other.data4, sizeof(data4)) == 0;
}

bool Guid::operator!=(const Guid& other) const
{
    return !(*this == other);
}

// The numeric fields decide first and the bytes break ties, in the same order as the digits of
// ToString.
bool Guid::operator<(const Guid& other) const
{
    if (data1 != other.data1)
        return data1 < other.data1;
    if (data2 != other.data2)
        return data2 < other.data2;
    if (data3 != other.data3)
        return data3 < other.data3;
    return std::memcmp(data4, other.data4, sizeof(data4)) < 0;
}

bool Guid::operator<=(const Guid& other) const
{
    return *this == other || *this < other;
}

bool Guid::operator>(const Guid& other) const
{
    return !(*this == other) && !(*this < other);
}

bool Guid::operator>=(const Guid& other) const
{
    return *this == other || *this > other;
}

bool Guid::Parse(const char* text)
{
    // Two braces, 32 digits and four dashes make 38 characters. Nothing is written until the
    // layout has passed, so a false result leaves the old value intact.
    if (text == nullptr || std::strlen(text) != 38)
        return false;
    if (FindFrom(text, '{', 0) != 0 || FindFrom(text, '}', 0) != 37)
        return false;
    if (FindFrom(text, '-', 0) != 9 || FindFrom(text, '-', 10) != 14 || FindFrom(text, '-', 15) != 19 ||
        FindFrom(text, '-', 20) != 24)
        return false;
    data1 = static_cast<uint32_t>(ReadHex(text + 1, 8));
    data2 = static_cast<uint16_t>(ReadHex(text + 10, 4));
    data3 = static_cast<uint16_t>(ReadHex(text + 15, 4));
    data4[0] = static_cast<uint8_t>(ReadHex(text + 20, 2));
    data4[1] = static_cast<uint8_t>(ReadHex(text + 22, 2));
    // The six bytes start at offset 25: i = 5 reads offsets 35 and 36, just before the closing
    // brace at 37.
    for (int i = 0; i < 6; ++i)
        data4[2 + i] = static_cast<uint8_t>(ReadHex(text + 25 + 2 * i, 2));
    return true;
}

const char* Guid::ToString() const
{
    // One buffer per thread: callers read the text before their next call, and other threads never overwrite
    // it.
    thread_local char buffer[39];
    std::snprintf(buffer, sizeof(buffer), "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", data1, data2,
                  data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return buffer;
}
