/*
 * Extends the common entry with the time stamps, which are stored for files but not for
 * directories.
 */
#include "bricklib/MonolithTreeFile.h"

#include "bricklib/Stream.h"

namespace BRIK
{

bool MonolithTreeFile::Read(Stream& in, uint32_t depth)
{
    MonolithTreeEntry::Read(in, depth);
    for (uint64_t& stamp : times.stamps)
        in.ReadUInt64(stamp);
    return true;
}

void MonolithTreeFile::Write(Stream& out) const
{
    WriteBase(out, kKindFile);
    for (uint64_t stamp : times.stamps)
        out.WriteUInt64(stamp);
}

uint64_t MonolithTreeFile::SerializedSize() const
{
    // Three stamps of 8 bytes each, as Write appends them.
    return MonolithTreeEntry::SerializedSize() + 24;
}

bool MonolithTreeFile::SetSize(uint64_t value)
{
    const uint64_t old = size;
    // Set before saving, because the tree is written from memory; a failed save restores it.
    size = value;
    if (Save())
        return true;
    size = old;
    return false;
}

} // namespace BRIK
