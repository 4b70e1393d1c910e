/*
 * Copies fields between a struct and its file bytes, driven by table rows that give the offset on
 * each side. Read and Write mirror each other, and bytes that no row covers are left untouched on
 * either side.
 */
#include "platform/particles/PsbRecord.h"

#include <bit>
#include <cstring>

namespace
{
size_t ElementSize(PsbFieldType type)
{
    // Names count in bytes, so their element is one byte, as for U8.
    return type == PsbFieldType::U8 || type == PsbFieldType::Name ? 1 : 4;
}

// The file is little-endian; so is every machine this client runs on, and the bytes are copied as they stand.
static_assert(std::endian::native == std::endian::little,
              "the .psb reader copies little-endian numbers as they stand");
} // namespace

void PsbRecord::Read(std::span<const PsbFieldInfo> fields, const uint8_t* bytes, void* record)
{
    for (const PsbFieldInfo& field : fields)
        std::memcpy(static_cast<uint8_t*>(record) + field.memberOffset, bytes + field.fileOffset,
                    ElementSize(field.type) * field.count);
}

void PsbRecord::Write(std::span<const PsbFieldInfo> fields, const void* record, uint8_t* bytes)
{
    for (const PsbFieldInfo& field : fields)
        std::memcpy(bytes + field.fileOffset, static_cast<const uint8_t*>(record) + field.memberOffset,
                    ElementSize(field.type) * field.count);
}

bool PsbRecord::HasTerminatedNames(std::span<const PsbFieldInfo> fields, const uint8_t* bytes)
{
    // The search stops at the field's own length: a 40-byte name needs its zero within those 40
    // bytes, whatever follows.
    for (const PsbFieldInfo& field : fields)
        if (field.type == PsbFieldType::Name &&
            std::memchr(bytes + field.fileOffset, 0, field.count) == nullptr)
            return false;
    return true;
}
