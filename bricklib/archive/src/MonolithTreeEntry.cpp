/*
 * Reads and writes the fields that files and directories have in common: attribute word, name and
 * size. Changes are made in memory first and then saved by writing out the whole tree the entry
 * belongs to.
 */
#include "bricklib/MonolithTreeEntry.h"

#include "bricklib/MonolithTree.h"
#include "bricklib/Stream.h"

namespace BRIK
{

namespace
{

// Stored attribute word bits: readable, writable, deletable and hidden.
constexpr uint32_t kStoredReadable = 1u << 0;
constexpr uint32_t kStoredWritable = 1u << 1;
constexpr uint32_t kStoredDeletable = 1u << 2;
constexpr uint32_t kStoredHidden = 1u << 4;

} // namespace

// The kind word is already consumed here, since the caller needs it to choose the type to
// construct. WriteBase, in contrast, writes it.
bool MonolithTreeEntry::Read(Stream& in, uint32_t)
{
    uint32_t word = 0;
    in.ReadUInt32(word);
    attributes.isReadable = word & kStoredReadable;
    attributes.isWritable = word & kStoredWritable;
    attributes.isDeletable = word & kStoredDeletable;
    attributes.isHidden = word & kStoredHidden;
    attributes.isDirectory = IsDirectory();
    in.ReadWideString(name);
    uint64_t stored = 0;
    in.ReadUInt64(stored);
    // Undoes the bias that WriteBase adds. Both work in unsigned 64-bit arithmetic, so a sum that
    // wraps comes back to the same size.
    size = stored - kSizeBias;
    return true;
}

void MonolithTreeEntry::WriteBase(Stream& out, uint16_t kind) const
{
    out.WriteUInt16(kind);
    // Four bits are carried over; others found in a word that was read are written back as zero.
    const uint32_t word =
        (attributes.isReadable ? kStoredReadable : 0) | (attributes.isWritable ? kStoredWritable : 0) |
        (attributes.isDeletable ? kStoredDeletable : 0) | (attributes.isHidden ? kStoredHidden : 0);
    out.WriteUInt32(word);
    out.WriteWideString(name);
    out.WriteUInt64(size + kSizeBias);
}

void MonolithTreeEntry::Write(Stream& out) const
{
    WriteBase(out, IsDirectory() ? kKindDirectory : kKindFile);
}

uint64_t MonolithTreeEntry::SerializedSize() const
{
    // 2 bytes of kind, 4 of attributes, 8 of size and 2 for the zero that ends the name make 16.
    // Each name unit adds 2, so a name of three units gives 22.
    return 16 + 2 * static_cast<uint64_t>(name.GetLength());
}

bool MonolithTreeEntry::Save()
{
    return tree->Save();
}

bool MonolithTreeEntry::SaveInfo(const DirectoryElement::Attributes& newAttributes,
                                 const DirectoryElement::Times& newTimes)
{
    const DirectoryElement::Attributes oldAttributes = attributes;
    const DirectoryElement::Times oldTimes = times;
    // Save serialises what is in memory, so the new values go in first and the old ones return if
    // it fails.
    attributes = newAttributes;
    times = newTimes;
    if (Save())
        return true;
    attributes = oldAttributes;
    times = oldTimes;
    return false;
}

} // namespace BRIK
