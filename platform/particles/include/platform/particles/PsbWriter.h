#pragma once

#include "platform/particles/PsbFile.h"

#include <cstdint>
#include <vector>

// Writes a ".psb" emitter description: the description record, then its arrays, each count and offset set
// from the arrays it is given (the key images are written as they stand).
class PsbWriter
{
public:
    static std::vector<uint8_t> Write(const PsbFile& file);
};
