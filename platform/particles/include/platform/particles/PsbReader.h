#pragma once

#include "platform/particles/PsbFile.h"

#include <cstdint>
#include <span>
#include <string>

// Reads a ".psb" emitter description out of the bytes of a downloaded or local file: every array and key
// image must lie inside the file and every name inside its record, or the file is refused as a whole.
class PsbReader
{
public:
    // On a refusal out is left as it was and error says why, in one line.
    static bool Read(std::span<const uint8_t> bytes, PsbFile& out, std::string& error);
};
