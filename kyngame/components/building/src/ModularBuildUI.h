/*
 * Builds GFxValue argument trees inline: the small helpers wrap single values and Object gathers
 * them under names, nesting where a member is itself an Object.
 */
#pragma once

#include "kynutil/GFxValue.h"

#include <initializer_list>
#include <string>
#include <utility>

// The argument trees of the modular build's UI messages.
namespace ModularBuildUI
{
inline GFxValue Object(std::initializer_list<std::pair<const char*, GFxValue>> members)
{
    GFxValue args;
    // Done before the loop, so an empty list still gives an object without members.
    args.SetObject();
    for (const auto& [name, value] : members)
    {
        args.GetOrCreateMember(name) = value;
    }
    return args;
}

inline GFxValue Boolean(bool value)
{
    GFxValue v;
    v.SetBoolean(value);
    return v;
}

inline GFxValue Number(double value)
{
    GFxValue v;
    v.SetNumber(value);
    return v;
}

inline GFxValue Text(const std::string& text)
{
    GFxValue v;
    // Only a pointer is passed, so the text ends at its first zero character.
    v.SetString(text.c_str());
    return v;
}

inline GFxValue WideText(const std::u16string& text)
{
    GFxValue v;
    v.SetStringW(text.c_str());
    return v;
}
} // namespace ModularBuildUI
