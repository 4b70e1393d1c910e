#pragma once

#include "bricklib/MonolithTreeEntry.h"
#include "bricklib/ShareCounts.h"

namespace BRIK
{

// A file entry of a chunked archive's tree, with the open counts of its files.
class MonolithTreeFile : public MonolithTreeEntry
{
public:
    using MonolithTreeEntry::MonolithTreeEntry;

    bool Read(Stream& in, uint32_t depth) override;
    void Write(Stream& out) const override;
    uint64_t SerializedSize() const override;
    bool IsDirectory() const override { return false; }
    // Sets the size and saves the tree; a failed save keeps the old size.
    bool SetSize(uint64_t value);
    uint64_t GetSize() const { return size; }

    ShareCounts opens;
};

} // namespace BRIK
