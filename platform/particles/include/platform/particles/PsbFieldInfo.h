#pragma once

#include <cstddef>
#include <cstdint>

// The kinds of value a ".psb" field holds.
enum class PsbFieldType : uint8_t
{
    F32,
    U32,
    I32,
    U8,
    Name
};

// One row of the ".psb" field table: where a field sits in the file and in its struct.
struct PsbFieldInfo
{
    const char* name;
    uint32_t fileOffset;
    PsbFieldType type;
    uint8_t count; // elements, or the bytes of a name
    size_t memberOffset;
    const char* meaning;
};
