/*
 * Gives read and write access to one zip member. While its header has no data segments, reads go
 * straight to the archive and are checked against the CRC-32; otherwise reads and writes use the
 * segments in memory. Size, segments and the modified mark sit in the header and are shared by all
 * files open on the member, while position and checksum progress belong to each file. Changes are
 * written back when the last file is released.
 */
#include "bricklib/ZipStorageFile.h"

#include "bricklib/FileSystemLock.h"
#include "bricklib/TraceHook.h"
#include "bricklib/ZipStorageVolume.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace BRIK
{

ZipStorageFile::ZipStorageFile(Directory* parent, ZipStorageVolume* volume, ZipTreeNode* node, OpenMode mode)
    : File(node->name, parent, mode), m_volume(volume), m_node(node)
{
    Header().opens.Add(mode);
}

ZipStorageFile::~ZipStorageFile()
{
    // The header is shared with every file on the member and with reads of its packed data.
    FileSystemLock::Hold hold;
    ZipFileHeader& header = Header();
    header.opens.Remove(m_mode);
    if (header.opens.openCount == 0)
    {
        // Unwritten changes go with the data; the next open checks the local header again.
        header.dataOffset = 0;
        header.DropSegments();
        // Changes still unwritten here are lost, so the size must return to that of the archived
        // data. A member archived with 100 bytes and grown to 250 counts as 100 again.
        if (header.modified)
            header.uncompressedSize = header.archivedSize;
        header.modified = false;
    }
}

void ZipStorageFile::FinalRelease()
{
    FileSystemLock::Hold hold;
    // A count of 1 is this file's own open, which the destructor removes later, so the write-back
    // falls to the last file on the member. A release has no result to return, hence a failure is
    // traced.
    if (Header().modified && Header().opens.openCount == 1 && !Commit())
    {
        String line(u"Zip member not written back, its changes are lost: ");
        line += m_name;
        TraceHook::Instance().Trace(line, true);
    }
    File::FinalRelease();
}

bool ZipStorageFile::Commit()
{
    FileSystemLock::Hold hold;
    return m_volume->Commit(Header());
}

bool ZipStorageFile::DoSetAttributes(const Attributes& attributes)
{
    Header().attributes = attributes;
    return true;
}

DirectoryElement::Attributes ZipStorageFile::DoGetAttributes() const
{
    return Header().attributes;
}

bool ZipStorageFile::DoSetTimes(const Times& times)
{
    Header().times = times;
    return true;
}

DirectoryElement::Times ZipStorageFile::DoGetTimes() const
{
    return Header().times;
}

bool ZipStorageFile::VerifyRead(const uint8_t* bytes, uint32_t offset, uint32_t count)
{
    const ZipFileHeader& header = Header();
    // The checksum can only be carried on by a read that starts where the checked part ends. Other
    // reads pass unchecked and leave the progress alone. Once the member is modified, the stored
    // checksum no longer describes its data.
    if (offset != m_verifiedEnd || header.modified)
        return true;
    m_runningCrc = ZipStorageVolume::Crc32(m_runningCrc, bytes, count);
    m_verifiedEnd += count;
    // The sum can be compared only when the last byte has gone through. For 100 bytes read as 60
    // and then 40, the second read decides. After a mismatch DoRead refuses further reads on this
    // file.
    if (m_verifiedEnd == header.uncompressedSize && m_runningCrc != header.crc32)
    {
        m_corrupt = true;
        String line(u"Zip member data does not match its CRC-32: ");
        line += m_name;
        TraceHook::Instance().Trace(line, true);
    }
    return !m_corrupt;
}

bool ZipStorageFile::DoRead(uint64_t count, void* buffer, uint64_t& done)
{
    done = 0;
    ZipFileHeader& header = Header();
    const uint64_t size = header.uncompressedSize;
    if (!m_mode.read || m_position > size || m_corrupt)
        return false;
    if (count == 0)
        return true;
    const uint32_t offset = static_cast<uint32_t>(m_position);
    // Cut at the member's end. With size 10, position 8 and count 4, two bytes are delivered, done
    // is 2 and the position becomes 10, but the result is false because the count was not met.
    const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(count, size - m_position));
    auto* out = static_cast<uint8_t*>(buffer);
    if (header.segments.empty())
    {
        // The bytes at the data offset are taken as the content itself, so a member whose data is
        // packed has to have segments.
        if (wanted && !m_volume->ReadArchive(header.dataOffset + offset, wanted, out))
            return false;
        if (!VerifyRead(out, offset, wanted))
            return false;
    }
    else
    {
        uint32_t copied = 0;
        for (const ZipFileHeader::FileDataSegment& segment : header.segments)
        {
            if (copied == wanted)
                break;
            // A request may span segments. With segments covering 0 to 99 and 100 to 149, reading
            // 20 bytes at 90 takes 10 from the first and, now at 100, 10 from the second. This
            // relies on the segments being in ascending order.
            const uint32_t at = offset + copied;
            if (at < segment.start || at >= segment.start + segment.length)
                continue;
            const uint32_t take = std::min(wanted - copied, segment.start + segment.length - at);
            std::memcpy(out + copied, segment.data.get() + (at - segment.start), take);
            copied += take;
        }
        if (copied != wanted)
            return false;
    }
    m_position += wanted;
    done = wanted;
    return wanted == count;
}

bool ZipStorageFile::DoWrite(uint64_t count, const void* buffer, uint64_t& done)
{
    done = 0;
    ZipFileHeader& header = Header();
    // Writing may start at the end but not beyond it, so no gap arises.
    if (!m_mode.write || m_position > header.uncompressedSize)
        return false;
    if (count == 0)
        return true;
    // Compared in 64 bits, before the offsets are narrowed to 32 bits below.
    if (m_position + count > ZipStorageVolume::kMaxMemberSize)
        return false;
    // Grows the member first, so that the loop below finds segments for every byte.
    if (m_position + count > header.uncompressedSize && !DoSetSize(m_position + count))
        return false;
    const uint32_t offset = static_cast<uint32_t>(m_position);
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint32_t copied = 0;
    for (ZipFileHeader::FileDataSegment& segment : header.segments)
    {
        if (copied == count)
            break;
        const uint32_t at = offset + copied;
        if (at < segment.start || at >= segment.start + segment.length)
            continue;
        const uint32_t take =
            std::min(static_cast<uint32_t>(count) - copied, segment.start + segment.length - at);
        std::memcpy(segment.data.get() + (at - segment.start), in + copied, take);
        copied += take;
    }
    header.modified = true;
    m_position += copied;
    done = copied;
    return copied == count;
}

bool ZipStorageFile::DoSetSize(uint64_t size)
{
    ZipFileHeader& header = Header();
    if (!m_mode.write)
        return false;
    const uint32_t old = header.uncompressedSize;
    if (size == old)
        return true;
    if (size > ZipStorageVolume::kMaxMemberSize)
        return false;
    const uint32_t fresh = static_cast<uint32_t>(size);
    if (fresh < old)
    {
        // Drops the segments that lie wholly past the new end. The one holding the last kept byte
        // stays at full length, so the segments still reach at least to the member's size. That is
        // what growing relies on.
        while (!header.segments.empty() && header.segments.back().start >= fresh && fresh > 0)
            header.segments.pop_back();
        if (fresh == 0)
            header.segments.clear();
        // This file's position must not be left past the end, or reads and writes would fail.
        if (m_position > fresh)
            m_position = fresh;
    }
    else
    {
        const uint32_t end = header.SegmentsEnd();
        // Segments are allocated in rounded lengths, so there may be room left and nothing to
        // allocate.
        if (end < fresh)
        {
            const uint32_t step = ZipStorageVolume::kSegmentStep;
            // Rounds the growth up to whole steps. If the step were 1000, growing from 500 to 1700
            // would need 1200 bytes and allocate 2000.
            const uint64_t length = (static_cast<uint64_t>(fresh - old) + step - 1) / step * step;
            ZipFileHeader::FileDataSegment segment;
            segment.start = end;
            segment.length = static_cast<uint32_t>(length);
            segment.data.reset(new (std::nothrow) uint8_t[segment.length]);
            // Nothing in the header has changed yet, so the member keeps its old size and data.
            if (!segment.data)
                return false;
            std::memset(segment.data.get(), 0, segment.length);
            header.segments.push_back(std::move(segment));
        }
        // Bytes a shrink left behind in the last segment read as zeros once the member grows over them.
        for (ZipFileHeader::FileDataSegment& segment : header.segments)
        {
            // Clears the part of each segment that lies between old and new size. Growing from 50
            // to 120 over a segment covering 0 to 99 zeroes 50 to 99 in it.
            const uint32_t from = std::max(old, segment.start);
            const uint32_t to = std::min(fresh, segment.start + segment.length);
            if (from < to)
                std::memset(segment.data.get() + (from - segment.start), 0, to - from);
        }
    }
    header.uncompressedSize = fresh;
    header.modified = true;
    return true;
}

uint64_t ZipStorageFile::DoGetSize()
{
    return Header().uncompressedSize;
}

bool ZipStorageFile::DoSeek(uint64_t position)
{
    // The end itself is allowed, as appending starts there.
    if (position > Header().uncompressedSize)
        return false;
    m_position = position;
    return true;
}

uint64_t ZipStorageFile::DoGetPosition()
{
    return m_position;
}

} // namespace BRIK
