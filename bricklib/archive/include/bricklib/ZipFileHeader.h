#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/DirectoryElement.h"
#include "bricklib/Object.h"
#include "bricklib/ShareCounts.h"

#include <cstdint>
#include <memory>

namespace BRIK
{

// The in-memory copy of one zip member's central entry, with its data once loaded and its open state.
class ZipFileHeader : public virtual Object
{
public:
    // One piece of the member's in-memory data; pieces are ascending and contiguous.
    struct FileDataSegment
    {
        uint32_t start = 0;
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> data;
    };

    static constexpr uint16_t kFlagEncrypted = 0x0001;
    static constexpr uint16_t kFlagDescriptor = 0x0008;
    static constexpr uint16_t kFlagUtf8 = 0x0800;
    static constexpr uint16_t kMethodStored = 0;
    static constexpr uint16_t kMethodDeflated = 8;

    // The bytes the segments hold beyond start 0 (their end).
    uint32_t SegmentsEnd() const
    {
        return segments.empty() ? 0 : segments.back().start + segments.back().length;
    }
    void DropSegments() { segments.clear(); }

    uint32_t directoryEntryOffset = 0;
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc32 = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    // The uncompressed size the archive holds, restored when in-memory changes are dropped unwritten.
    uint32_t archivedSize = 0;
    uint32_t localHeaderOffset = 0;
    DirectoryElement::Times times;
    DirectoryElement::Attributes attributes;
    uint32_t dataOffset = 0;
    BasicArray<FileDataSegment> segments;
    bool modified = false;
    ShareCounts opens;
};

} // namespace BRIK
