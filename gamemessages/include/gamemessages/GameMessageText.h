#pragma once

#include "platform/engine/NiPoint2.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>
#include <type_traits>

// The printed form of game-message fields ("name=value; "), shared by every generated toString.
class GameMessageText
{
public:
    static void Append(std::u16string& out, bool v) { out += v ? u"true" : u"false"; }
    static void Append(std::u16string& out, float v);
    static void Append(std::u16string& out, double v);
    static void Append(std::u16string& out, int64_t v);
    static void Append(std::u16string& out, uint64_t v);
    template <typename T> static std::enable_if_t<std::is_integral_v<T>> Append(std::u16string& out, T v)
    {
        if constexpr (std::is_signed_v<T>)
            Append(out, static_cast<int64_t>(v));
        else
            Append(out, static_cast<uint64_t>(v));
    }
    // Narrow text is widened byte by byte.
    static void Append(std::u16string& out, const std::string& v);
    static void Append(std::u16string& out, const std::u16string& v) { out += v; }
    static void Append(std::u16string& out, const NiPoint2& v);
    static void Append(std::u16string& out, const NiPoint3& v);
    static void Append(std::u16string& out, const NiQuaternion& v);
    // An enumeration prints the name of its value, or "???" for a value without one.
    static void AppendEnum(std::u16string& out, int32_t value, const char* const* names, int32_t count);
    static void AppendAscii(std::u16string& out, const char* text);

    template <typename T> static void Field(std::u16string& out, const char16_t* label, const T& v)
    {
        out += label;
        out += u'=';
        Append(out, v);
        out += u"; ";
    }
    // Fields without a printed value show a fixed label of their type, such as "TMapItem (]".
    static void Label(std::u16string& out, const char16_t* label, const char16_t* typeLabel)
    {
        out += label;
        out += u'=';
        out += typeLabel;
        out += u"; ";
    }
};
