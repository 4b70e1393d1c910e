/*
 * Gives files locked reading, writing, seeking and resizing over virtual Do methods. ReadAt and
 * WriteAt hold the recursive lock across seek and transfer, so no other thread can move the
 * position in between; the position stays where the transfer left it.
 */
#include "bricklib/File.h"

#include "bricklib/Directory.h"
#include "bricklib/FileSystemLock.h"

#include <algorithm>
#include <vector>

namespace BRIK
{

DirectoryElement::Attributes File::DoGetAttributes() const
{
    Attributes attributes;
    attributes.isReadable = true;
    return attributes;
}

bool File::Read(uint64_t count, void* buffer, uint64_t* done)
{
    FileSystemLock::Hold hold;
    // Starts at zero and is reported on failure too, so the caller can see a partial transfer.
    uint64_t moved = 0;
    const bool ok = DoRead(count, buffer, moved);
    if (done)
        *done = moved;
    return ok;
}

bool File::ReadAt(uint64_t offset, uint64_t count, void* buffer, uint64_t* done)
{
    FileSystemLock::Hold hold;
    // Covers a failed seek, after which Read never runs to set it.
    if (done)
        *done = 0;
    return Seek(offset) && Read(count, buffer, done);
}

bool File::Write(uint64_t count, const void* buffer, uint64_t* done)
{
    FileSystemLock::Hold hold;
    uint64_t moved = 0;
    const bool ok = DoWrite(count, buffer, moved);
    if (done)
        *done = moved;
    return ok;
}

bool File::WriteAt(uint64_t offset, uint64_t count, const void* buffer, uint64_t* done)
{
    FileSystemLock::Hold hold;
    if (done)
        *done = 0;
    return Seek(offset) && Write(count, buffer, done);
}

bool File::SetSize(uint64_t size)
{
    FileSystemLock::Hold hold;
    return DoSetSize(size);
}

uint64_t File::GetSize()
{
    FileSystemLock::Hold hold;
    return DoGetSize();
}

bool File::Seek(uint64_t position)
{
    FileSystemLock::Hold hold;
    return DoSeek(position);
}

uint64_t File::GetPosition()
{
    FileSystemLock::Hold hold;
    return DoGetPosition();
}

bool File::Sync()
{
    FileSystemLock::Hold hold;
    return DoSync();
}

// Moves bytes within the file through a buffer, growing the file first when the target range ends
// beyond it. The two ranges may overlap.
bool File::MoveData(uint64_t from, uint64_t to, uint64_t count)
{
    FileSystemLock::Hold hold;
    const uint64_t block = std::min<uint64_t>(count, kMoveBlock);
    if (to + count > GetSize() && !SetSize(to + count))
        return false;
    // Must come before the division below, because block is 0 when count is 0.
    if (count == 0)
        return true;
    std::vector<uint8_t> buffer(block);
    const uint64_t blocks = (count + block - 1) / block;
    for (uint64_t step = 0; step < blocks; ++step)
    {
        // Moving upwards starts with the last block, so source bytes are read before they are
        // overwritten. With a block of 4 and a count of 10 the offsets are 8 (length 2), 4 and 0.
        const uint64_t index = to > from ? blocks - 1 - step : step;
        const uint64_t offset = index * block;
        const uint64_t length = std::min(block, count - offset);
        if (!ReadAt(from + offset, length, buffer.data()) || !WriteAt(to + offset, length, buffer.data()))
            return false;
    }
    return true;
}

} // namespace BRIK
