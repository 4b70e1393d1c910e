#pragma once

#include "platform/particles/PsbFields.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Moves one record between its struct and its bytes by walking the record's rows of the field table.
class PsbRecord
{
public:
    // The caller has checked that kSize bytes are there; names are copied whole, checked by
    // HasTerminatedNames.
    static void Read(std::span<const PsbFieldInfo> fields, const uint8_t* bytes, void* record);
    static void Write(std::span<const PsbFieldInfo> fields, const void* record, uint8_t* bytes);
    // Every name field of the record's bytes holds its terminating zero.
    static bool HasTerminatedNames(std::span<const PsbFieldInfo> fields, const uint8_t* bytes);

    template <typename T> static T Read(std::span<const PsbFieldInfo> fields, const uint8_t* bytes)
    {
        T record;
        Read(fields, bytes, &record);
        return record;
    }
};
