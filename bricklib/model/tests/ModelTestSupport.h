/*
 * Converts the library's strings and a loader's errors into standard types a test can compare, and
 * wraps fixture files or in-memory text as the byte strings the library works with.
 */
#pragma once

#include "bricklib/AString.h"
#include "bricklib/ModelLoader.h"
#include "bricklib/String.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace BrikTest
{

inline std::u16string Text(const BRIK::String& s)
{
    return std::u16string(s.GetBuffer(), s.GetLength());
}

// Keeps just the low byte of every character, so ASCII text survives but U+0141 would come out as
// 'A' (0x41).
inline std::string Narrow(const BRIK::String& s)
{
    std::string out;
    for (uint32_t i = 0; i < s.GetLength(); ++i)
        out.push_back(static_cast<char>(s.CharAt(i)));
    return out;
}

// The path is relative to the working directory. A file that can't be opened yields zero bytes
// rather than an error.
inline BRIK::AString Fixture(const char* name)
{
    std::ifstream in(std::string("fixtures/") + name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string bytes = buffer.str();
    return BRIK::AString(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

inline BRIK::AString Bytes(const std::string& text)
{
    return BRIK::AString(text.data(), static_cast<uint32_t>(text.size()));
}

// Every reported error as its description text, in reporting order.
inline std::vector<std::string> Descriptions(const BRIK::ModelLoader& loader)
{
    std::vector<std::string> out;
    for (const auto& error : loader.errors)
    {
        BRIK::String text;
        error->AppendDescription(text);
        out.push_back(Narrow(text));
    }
    return out;
}

} // namespace BrikTest
