#pragma once

#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

#include <cstdint>
#include <string>

// The members of a movie's argument object as the program reads them: leniently (a missing or mistyped
// number is 0, a missing or mistyped text is empty), and every narrow text as the UTF-8 the movies hand the
// program, so that a line and the checks of that line read the same characters.
namespace UIMovieArgs
{
inline std::u16string Text(const GFxValue& arguments, const char* name)
{
    const GFxValue* value = arguments.FindMember(name);
    if (value == nullptr)
    {
        return {};
    }
    if (const char16_t* wide = value->GetStringW())
    {
        return wide;
    }
    if (const char* narrow = value->GetString())
    {
        return UTF8ToWString(narrow);
    }
    return {};
}

// Not a number counts as 0 too.
inline double Number(const GFxValue& arguments, const char* name)
{
    const GFxValue* value = arguments.FindMember(name);
    if (value == nullptr || value->GetType() != GFxValue::VT_Number)
    {
        return 0.0;
    }
    const double number = value->GetNumber();
    return number == number ? number : 0.0;
}

// Truncated toward zero and held at the range's ends.
inline int64_t Integer(const GFxValue& arguments, const char* name)
{
    const double number = Number(arguments, name);
    if (number <= -9223372036854775808.0)
    {
        return INT64_MIN;
    }
    return number < 9223372036854775808.0 ? static_cast<int64_t>(number) : INT64_MAX;
}

inline int32_t Int32(const GFxValue& arguments, const char* name)
{
    const int64_t number = Integer(arguments, name);
    return number < INT32_MIN ? INT32_MIN : number > INT32_MAX ? INT32_MAX : static_cast<int32_t>(number);
}

// The low eight bits, as the chat's modes and channels travel.
inline uint8_t Byte(const GFxValue& arguments, const char* name)
{
    return static_cast<uint8_t>(static_cast<uint64_t>(Integer(arguments, name)) & 0xFF);
}

// A boolean as it stands, a number above 0 as true; anything else false.
inline bool Flag(const GFxValue& arguments, const char* name)
{
    const GFxValue* value = arguments.FindMember(name);
    return value != nullptr &&
           (value->GetType() == GFxValue::VT_Boolean || value->GetType() == GFxValue::VT_Number) &&
           value->GetBool();
}
} // namespace UIMovieArgs
