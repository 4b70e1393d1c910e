/*
 * Copies library strings into standard ones by length, so embedded nulls survive and tests can
 * compare them.
 */
#pragma once

#include "bricklib/AString.h"
#include "bricklib/String.h"

#include <string>

namespace BrikTest
{

inline std::u16string Text(const BRIK::String& s)
{
    return std::u16string(s.GetBuffer(), s.GetLength());
}

inline std::string Bytes(const BRIK::AString& s)
{
    return std::string(s.GetBuffer(), s.GetLength());
}

} // namespace BrikTest
