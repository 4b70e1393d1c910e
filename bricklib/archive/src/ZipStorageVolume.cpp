#include "bricklib/ZipStorageVolume.h"

#include "bricklib/FileSystemLock.h"
#include "bricklib/PathComponents.h"
#include "bricklib/Stream.h"
#include "bricklib/TextEncoding.h"
#include "bricklib/TraceHook.h"
#include "bricklib/VolumeOpening.h"
#include "bricklib/ZipStorageDirectory.h"
#include "bricklib/ZipStorageFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace BRIK
{

namespace
{

constexpr uint8_t kEndSignature[4] = {0x50, 0x4B, 0x05, 0x06};
constexpr uint8_t kZip64LocatorSignature[4] = {0x50, 0x4B, 0x06, 0x07};
constexpr uint32_t kZip64LocatorSize = 20;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint64_t kArchiveLimit = 0xFFFFFFFFull;

enum Host : uint8_t
{
    kHostDos = 0,
    kHostUnix = 3,
    kHostOsX = 19,
};

void Refuse(const char* what)
{
    String line(u"Zip archive refused: ");
    line.AppendNarrow(what);
    TraceHook::Instance().Trace(line, true);
}

DirectoryElement::Attributes MapAttributes(uint16_t versionMadeBy, uint32_t external)
{
    DirectoryElement::Attributes attributes;
    switch (versionMadeBy >> 8)
    {
    case kHostDos:
        attributes.isDirectory = external & 0x10;
        attributes.isReadable = true;
        attributes.isWritable = !(external & 0x01);
        attributes.isDeletable = !(external & 0x01);
        attributes.isHidden = external & 0x02;
        break;
    case kHostUnix:
    case kHostOsX:
        attributes.isReadable = external & (1u << 24);
        attributes.isWritable = external & (1u << 23);
        attributes.isDeletable = external & (1u << 23);
        attributes.isExecutable = external & (1u << 22);
        break;
    default:
        attributes.isReadable = true;
        attributes.isWritable = true;
        attributes.isDeletable = true;
        break;
    }
    return attributes;
}

bool IsDotName(const String& name)
{
    return PathComponents::IsDot(name) || PathComponents::IsDotDot(name);
}

} // namespace

uint32_t ZipStorageVolume::Crc32(uint32_t crc, const void* bytes, uint32_t count)
{
    return static_cast<uint32_t>(crc32(crc, static_cast<const Bytef*>(bytes), count));
}

ZipStorageVolume::ZipStorageVolume(File* archive) : m_archive(archive) {}

ZipStorageVolume::~ZipStorageVolume() = default;

bool ZipStorageVolume::IsWritable() const
{
    return m_archive->GetMode().write && !m_damaged && !m_partial;
}

bool ZipStorageVolume::ReadArchive(uint32_t position, uint32_t count, void* buffer)
{
    return m_archive->ReadAt(static_cast<uint64_t>(m_baseOffset) + position, count, buffer);
}

bool ZipStorageVolume::Open(bool create, const String& archiveName, Directory* parentDirectory)
{
    FileSystemLock::Hold hold;
    if (m_rootNode)
        return false;
    uint64_t size = m_archive->GetSize();
    if (size == 0)
    {
        // Only a caller that asked for the archive may turn an empty file into one; a plain lookup leaves
        // the file as it is.
        if (!create)
            return false;
        uint8_t empty[kEndRecordSize] = {};
        std::memcpy(empty, kEndSignature, 4);
        if (!m_archive->WriteAt(0, kEndRecordSize, empty))
            return false;
        size = kEndRecordSize;
    }
    if (size > kArchiveLimit)
    {
        Refuse("larger than 4 GiB");
        return false;
    }
    uint32_t endPosition = 0;
    uint8_t record[kEndRecordSize];
    const bool found = FindEndRecord(size, endPosition, record);
    if (!found || !MountFrom(endPosition, record, true))
    {
        // An edit cut short (a kill, a full disk) leaves its new records past the last complete end record;
        // the archive as it stood before that edit is still whole below them.
        const uint32_t archiveSize = static_cast<uint32_t>(size);
        // Candidates start below limit and leave room for a whole end record.
        uint32_t limit = archiveSize < kEndRecordSize ? 0 : archiveSize - kEndRecordSize + 1;
        if (found)
            limit = std::min(limit, endPosition);
        bool mounted = false;
        uint8_t block[kSearchBlock];
        while (!mounted && limit > 0)
        {
            const uint32_t blockEnd = std::min(limit + 3, archiveSize);
            const uint32_t blockStart = blockEnd - std::min(blockEnd, kSearchBlock);
            if (blockEnd - blockStart < 4 || !ReadArchive(blockStart, blockEnd - blockStart, block))
                break;
            for (uint32_t p = blockEnd - 4 + 1; p-- > blockStart && !mounted;)
            {
                if (p >= limit || std::memcmp(block + (p - blockStart), kEndSignature, 4) != 0 ||
                    !ReadArchive(p, kEndRecordSize, record))
                    continue;
                Stream end(record + 12, 8, false);
                uint32_t directorySize = 0, directoryOffset = 0;
                end.ReadUInt32(directorySize);
                end.ReadUInt32(directoryOffset);
                // Only an end record with bytes past its comment, as an edit cut short leaves them; an
                // archive whose own comment ends in a signature stays refused.
                const uint32_t commentLength = static_cast<uint32_t>(record[20] | (record[21] << 8));
                mounted = static_cast<uint64_t>(directoryOffset) + directorySize == p &&
                          static_cast<uint64_t>(p) + kEndRecordSize + commentLength < archiveSize &&
                          MountFrom(p, record, false);
            }
            limit = blockStart;
        }
        if (!mounted)
            return false;
        TraceHook::Instance().Trace(String(u"Zip archive mounted from its last complete central directory"),
                                    true);
    }
    // The mount never changes the file. An edit rewrites everything past the records it keeps and cuts the
    // file after its end record, which clears what an edit of this volume cut short left; bytes that are no
    // such leftover are another writer's, and the archive is then never changed.
    if (m_archive->GetMode().write && !m_partial)
    {
        const uint64_t liveEnd =
            static_cast<uint64_t>(m_endRecordOffset) + kEndRecordSize + (record[20] | (record[21] << 8));
        if ((liveEnd < size && !StartsAsLeftover(static_cast<uint32_t>(liveEnd))) || HoldsForeignBytes())
        {
            TraceHook::Instance().Trace(
                String(
                    u"Zip archive mounted read only: it holds bytes of another writer outside its records"),
                true);
            m_partial = true;
        }
    }
    const String name = VolumeOpening::VolumeName(archiveName, String(u".zip"));
    m_rootDirectory = new ZipStorageDirectory(this, m_rootNode.Get(), name, parentDirectory);
    VolumeOpening::AddExtensionAlias(*m_rootDirectory, String(u".zip"));
    return true;
}

bool ZipStorageVolume::MountFrom(uint32_t endPosition, const uint8_t* record, bool report)
{
    Stream end(record + 4, kEndRecordSize - 4, false);
    uint16_t disk = 0, directoryDisk = 0, entriesHere = 0, entriesTotal = 0;
    uint32_t directorySize = 0, directoryOffset = 0;
    end.ReadUInt16(disk);
    end.ReadUInt16(directoryDisk);
    end.ReadUInt16(entriesHere);
    end.ReadUInt16(entriesTotal);
    end.ReadUInt32(directorySize);
    end.ReadUInt32(directoryOffset);
    if (disk != 0 || directoryDisk != 0 || entriesHere != entriesTotal)
    {
        if (report)
            Refuse("multi-disk archive");
        return false;
    }
    if (HasZip64Locator(endPosition) || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
    {
        if (report)
            Refuse("ZIP64 end record");
        return false;
    }
    if (static_cast<uint64_t>(directoryOffset) + directorySize != endPosition)
    {
        if (report)
            Refuse("central directory does not end at the end record");
        return false;
    }
    m_entryCount = entriesHere;
    m_directorySize = directorySize;
    m_directoryOffset = directoryOffset;
    m_endRecordOffset = endPosition;
    m_baseOffset = 0;
    m_directoryEnd = endPosition;
    m_localDataEnd = 0;
    m_partial = false;
    m_headers.clear();
    m_rootNode = new ZipTreeNode(String(), nullptr);
    if (!ReadCentralDirectory() || !CheckRecordsApart())
    {
        m_headers.clear();
        m_rootNode = nullptr;
        return false;
    }
    return true;
}

bool ZipStorageVolume::HasZip64Locator(uint32_t endPosition)
{
    // A full 16-bit count is a real count unless the ZIP64 locator right before the end record says
    // the true values live elsewhere.
    uint8_t signature[4];
    return endPosition >= kZip64LocatorSize && ReadArchive(endPosition - kZip64LocatorSize, 4, signature) &&
           std::memcmp(signature, kZip64LocatorSignature, 4) == 0;
}

bool ZipStorageVolume::FindEndRecord(uint64_t archiveSize, uint32_t& position, uint8_t* record)
{
    const uint32_t size = static_cast<uint32_t>(archiveSize);
    const uint32_t n = std::min<uint32_t>(size, kSearchLimit);
    if (n <= 4)
        return false;
    const uint32_t lowest = size - n;
    uint8_t block[kSearchBlock];
    uint32_t next = size - 4;
    while (true)
    {
        const uint32_t blockEnd = next + 4;
        const uint32_t blockStart = blockEnd - std::min<uint32_t>(kSearchBlock, blockEnd - lowest);
        if (!ReadArchive(blockStart, blockEnd - blockStart, block))
            return false;
        for (uint32_t p = next;; --p)
        {
            if (std::memcmp(block + (p - blockStart), kEndSignature, 4) == 0)
            {
                if (p > size - kEndRecordSize)
                {
                    Refuse("end signature within the last 21 bytes");
                    return false;
                }
                position = p;
                return ReadArchive(p, kEndRecordSize, record);
            }
            if (p == blockStart)
                break;
        }
        if (blockStart == lowest)
            return false;
        next = blockStart - 1;
    }
}

bool ZipStorageVolume::ReadCentralDirectory()
{
    uint32_t position = m_directoryOffset;
    while (position < m_endRecordOffset)
    {
        uint8_t entry[kCentralEntrySize];
        const bool read = m_endRecordOffset - position >= kCentralEntrySize &&
                          ReadArchive(position, kCentralEntrySize, entry);
        Stream in(entry, kCentralEntrySize, false);
        uint32_t signature = 0;
        if (read)
            in.ReadUInt32(signature);
        if (!read || signature != kCentralSignature)
        {
            // The members listed from here on are unknown, and an edit rewrites the directory from the
            // known ones: the archive is read as far as it goes and never changed.
            m_directoryEnd = position;
            m_partial = true;
            if (m_archive->GetMode().write)
                TraceHook::Instance().Trace(
                    String(
                        u"Zip archive mounted read only: its central directory is not readable to its end"),
                    true);
            return true;
        }
        RefPointer<ZipFileHeader> header(new ZipFileHeader());
        header->directoryEntryOffset = position;
        uint16_t skip16 = 0, nameLength = 0, extraLength = 0, commentLength = 0, diskStart = 0;
        uint32_t external = 0;
        in.ReadUInt16(header->versionMadeBy);
        in.ReadUInt16(header->versionNeeded);
        in.ReadUInt16(header->flags);
        in.ReadUInt16(header->method);
        in.ReadUInt16(skip16);
        in.ReadUInt16(skip16);
        in.ReadUInt32(header->crc32);
        in.ReadUInt32(header->compressedSize);
        in.ReadUInt32(header->uncompressedSize);
        in.ReadUInt16(nameLength);
        in.ReadUInt16(extraLength);
        in.ReadUInt16(commentLength);
        in.ReadUInt16(diskStart);
        in.ReadUInt16(skip16);
        in.ReadUInt32(external);
        in.ReadUInt32(header->localHeaderOffset);
        header->archivedSize = header->uncompressedSize;
        if (header->compressedSize == 0xFFFFFFFF || header->uncompressedSize == 0xFFFFFFFF ||
            header->localHeaderOffset == 0xFFFFFFFF || diskStart == 0xFFFF)
        {
            Refuse("ZIP64 member");
            return false;
        }
        const uint64_t entryEnd =
            static_cast<uint64_t>(position) + kCentralEntrySize + nameLength + extraLength + commentLength;
        if (entryEnd > m_endRecordOffset)
        {
            Refuse("central entry runs past the central directory");
            return false;
        }
        header->attributes = MapAttributes(header->versionMadeBy, external);
        if (!m_archive->GetMode().write)
            header->attributes.isDeletable = false;
        BasicArray<uint8_t> nameBytes(nameLength);
        if (nameLength && !ReadArchive(position + kCentralEntrySize, nameLength, nameBytes.data()))
            return false;
        String name;
        if (header->flags & ZipFileHeader::kFlagUtf8)
            DecodeText(name, kTextEncodingUtf8, nameBytes.data(), nameLength);
        else
            for (uint8_t byte : nameBytes)
                name.Append(static_cast<char16_t>(byte ? byte : 0xFFFD));
        InsertByLocalOffset(header);
        if (!AddMember(header, name))
            return false;
        position = static_cast<uint32_t>(entryEnd);
    }
    return true;
}

bool ZipStorageVolume::AddMember(RefPointer<ZipFileHeader> header, const String& name)
{
    BasicArray<String> pieces;
    uint32_t start = 0;
    for (uint32_t i = 0; i <= name.GetLength(); ++i)
    {
        if (i == name.GetLength() || name.CharAt(i) == u'/')
        {
            pieces.push_back(name.Substring(start, i - start));
            start = i + 1;
        }
    }
    ZipTreeNode* node = m_rootNode.Get();
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
    {
        if (pieces[i].IsEmpty())
        {
            Refuse("member name with an empty component");
            return false;
        }
        if (IsDotName(pieces[i]))
        {
            // A name that steps outside its folder is kept in the archive but never reachable.
            Refuse("member name with a dot component (member skipped)");
            return true;
        }
        node = node->FindOrAddChild(pieces[i]);
    }
    const String& last = pieces.back();
    if (last.IsEmpty())
    {
        header->attributes.isDirectory = true;
        node->header = header;
        return true;
    }
    if (IsDotName(last))
    {
        Refuse("member name with a dot component (member skipped)");
        return true;
    }
    header->attributes.isDirectory = false;
    // A second member of a name already in the tree is not reachable; the first stays.
    bool added = false;
    ZipTreeNode* leaf = node->FindOrAddChild(last, &added);
    if (added)
        leaf->header = header;
    return true;
}

void ZipStorageVolume::InsertByLocalOffset(const RefPointer<ZipFileHeader>& header)
{
    auto at = std::upper_bound(m_headers.begin(), m_headers.end(), header,
                               [](const RefPointer<ZipFileHeader>& a, const RefPointer<ZipFileHeader>& b)
                               { return a->localHeaderOffset < b->localHeaderOffset; });
    m_headers.insert(at, header);
}

bool ZipStorageVolume::CheckRecordsApart() const
{
    // Two central entries sharing or overlapping local records would let one edit corrupt the other.
    for (size_t i = 0; i < m_headers.size(); ++i)
    {
        const ZipFileHeader& header = *m_headers[i];
        const uint64_t end =
            static_cast<uint64_t>(header.localHeaderOffset) + kLocalHeaderSize + header.compressedSize;
        const uint64_t limit =
            i + 1 < m_headers.size() ? m_headers[i + 1]->localHeaderOffset : m_directoryOffset;
        if (end > limit)
        {
            Refuse("local records overlap or run into the central directory");
            return false;
        }
    }
    return true;
}

bool ZipStorageVolume::LocateData(ZipFileHeader& header)
{
    uint8_t local[kLocalHeaderSize];
    if (!ReadArchive(header.localHeaderOffset, kLocalHeaderSize, local))
        return false;
    Stream in(local, kLocalHeaderSize, false);
    uint32_t signature = 0, crc = 0, compressed = 0, uncompressed = 0;
    uint16_t version = 0, flags = 0, method = 0, skip = 0, nameLength = 0, extraLength = 0;
    in.ReadUInt32(signature);
    in.ReadUInt16(version);
    in.ReadUInt16(flags);
    in.ReadUInt16(method);
    in.ReadUInt16(skip);
    in.ReadUInt16(skip);
    in.ReadUInt32(crc);
    in.ReadUInt32(compressed);
    in.ReadUInt32(uncompressed);
    in.ReadUInt16(nameLength);
    in.ReadUInt16(extraLength);
    if (signature != kLocalSignature || flags != header.flags || method != header.method)
        return false;
    if (flags & ZipFileHeader::kFlagEncrypted)
        return false;
    if (flags & ZipFileHeader::kFlagDescriptor)
    {
        if (crc != 0 || compressed != 0 || uncompressed != 0)
            return false;
    }
    else if (crc != header.crc32 || compressed != header.compressedSize ||
             uncompressed != header.uncompressedSize)
    {
        return false;
    }
    if (method != ZipFileHeader::kMethodStored && method != ZipFileHeader::kMethodDeflated)
        return false;
    if (method == ZipFileHeader::kMethodStored && header.compressedSize != header.uncompressedSize)
        return false;
    if (header.uncompressedSize > kMaxMemberSize)
    {
        Refuse("member larger than the member limit");
        return false;
    }
    const uint64_t dataOffset =
        static_cast<uint64_t>(header.localHeaderOffset) + kLocalHeaderSize + nameLength + extraLength;
    if (dataOffset + header.compressedSize > m_directoryOffset)
    {
        Refuse("member data runs past the local records");
        return false;
    }
    header.dataOffset = static_cast<uint32_t>(dataOffset);
    return true;
}

RefPointer<File> ZipStorageVolume::OpenEntry(ZipStorageDirectory* directory, ZipTreeNode* node,
                                             File::OpenMode mode, Directory::Size size, bool created)
{
    FileSystemLock::Hold hold;
    if (!node || node->IsDirectory())
        return nullptr;
    ZipFileHeader& header = *node->header;
    if (!created)
    {
        if (!header.opens.MayOpen(mode, header.attributes.isWritable && IsWritable()))
            return nullptr;
        if (header.dataOffset == 0 && !LocateData(header))
            return nullptr;
    }
    RefPointer<ZipStorageFile> file(new ZipStorageFile(directory, this, node, mode));
    const bool load = mode.write || header.method != ZipFileHeader::kMethodStored ||
                      (header.flags & ZipFileHeader::kFlagEncrypted);
    if (load && !LoadData(header))
        return nullptr;
    if (size && !file->SetSize(*size))
        return nullptr;
    return RefPointer<File>(file.Get());
}

ZipPackedMember::Outcome ZipStorageVolume::ReadPacked(ZipTreeNode* node, File::OpenMode mode,
                                                      ZipPackedMember& packed)
{
    FileSystemLock::Hold hold;
    if (!node || node->IsDirectory() || mode.write)
        return ZipPackedMember::Outcome::kRefused;
    ZipFileHeader& header = *node->header;
    if (!header.opens.MayOpen(mode, header.attributes.isWritable && IsWritable()))
        return ZipPackedMember::Outcome::kRefused;
    if (!header.segments.empty() || header.modified)
        return ZipPackedMember::Outcome::kInMemory;
    // The local record is checked as an open checks it; with no file open the next open checks it again.
    const bool located = header.dataOffset != 0;
    const bool read = (located || LocateData(header)) && header.uncompressedSize <= kMaxMemberSize &&
                      ReadPackedBytes(header, packed);
    if (!located && header.opens.openCount == 0)
        header.dataOffset = 0;
    return read ? ZipPackedMember::Outcome::kPacked : ZipPackedMember::Outcome::kRefused;
}

bool ZipStorageVolume::ReadPackedBytes(const ZipFileHeader& header, ZipPackedMember& packed)
{
    packed.method = header.method;
    packed.crc32 = header.crc32;
    packed.uncompressedSize = header.uncompressedSize;
    const uint32_t count =
        header.method == ZipFileHeader::kMethodStored ? header.uncompressedSize : header.compressedSize;
    try
    {
        packed.bytes.resize(count);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return count == 0 || ReadArchive(header.dataOffset, count, packed.bytes.data());
}

namespace
{

// One raw inflate state for each thread that unpacks members, reset for each member: made once, it spares
// each member the state's allocation and its tables.
class ThreadInflater
{
public:
    ~ThreadInflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }

    z_stream* Begin()
    {
        if (m_ready)
            return inflateReset(&m_stream) == Z_OK ? &m_stream : nullptr;
        m_stream = z_stream{};
        m_ready = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
        return m_ready ? &m_stream : nullptr;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

} // namespace

bool ZipPackedMember::Unpack(uint8_t* out) const
{
    if (uncompressedSize == 0)
        return true;
    if (method == ZipFileHeader::kMethodStored)
    {
        if (bytes.size() != uncompressedSize)
            return false;
        std::memcpy(out, bytes.data(), uncompressedSize);
    }
    else
    {
        thread_local ThreadInflater inflater;
        z_stream* stream = inflater.Begin();
        if (!stream)
            return false;
        // zlib reads its input only; its pointer type predates const.
        stream->next_in = const_cast<uint8_t*>(bytes.data());
        stream->avail_in = static_cast<uInt>(bytes.size());
        stream->next_out = out;
        stream->avail_out = uncompressedSize;
        const int result = inflate(stream, Z_FINISH);
        if (result != Z_STREAM_END || stream->total_out != uncompressedSize)
        {
            Refuse("member does not inflate to its size");
            return false;
        }
    }
    if (ZipStorageVolume::Crc32(0, out, uncompressedSize) != crc32)
    {
        Refuse("member data does not match its CRC-32");
        return false;
    }
    return true;
}

bool ZipStorageVolume::LoadData(ZipFileHeader& header)
{
    if (header.uncompressedSize == 0 || !header.segments.empty())
        return true;
    if (header.uncompressedSize > kMaxMemberSize)
        return false;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[header.uncompressedSize]);
    if (!buffer)
        return false;
    ZipPackedMember packed;
    if (!ReadPackedBytes(header, packed) || !packed.Unpack(buffer.get()))
        return false;
    ZipFileHeader::FileDataSegment segment;
    segment.start = 0;
    segment.length = header.uncompressedSize;
    segment.data = std::move(buffer);
    header.segments.push_back(std::move(segment));
    return true;
}

bool ZipStorageVolume::Commit(ZipFileHeader& header)
{
    FileSystemLock::Hold hold;
    if (!header.modified)
        return true;
    if (!IsWritable())
        return false;
    const uint32_t size = header.uncompressedSize;
    uint32_t crc = 0;
    uint32_t fed = 0;
    for (const ZipFileHeader::FileDataSegment& segment : header.segments)
    {
        const uint32_t take = std::min(segment.length, size - fed);
        crc = ZipStorageVolume::Crc32(crc, segment.data.get(), take);
        fed += take;
        if (fed == size)
            break;
    }
    if (fed != size)
        return false;
    uint16_t method = ZipFileHeader::kMethodStored;
    uint32_t compressed = size;
    std::unique_ptr<uint8_t[]> packed;
    if (size > 0)
    {
        packed.reset(new (std::nothrow) uint8_t[size]);
        z_stream stream{};
        if (packed && deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) == Z_OK)
        {
            stream.next_out = packed.get();
            stream.avail_out = size;
            uint32_t given = 0;
            bool fits = false;
            for (const ZipFileHeader::FileDataSegment& segment : header.segments)
            {
                const uint32_t take = std::min(segment.length, size - given);
                given += take;
                stream.next_in = segment.data.get();
                stream.avail_in = take;
                const int flush = given == size ? Z_FINISH : Z_NO_FLUSH;
                int result = Z_OK;
                do
                {
                    result = deflate(&stream, flush);
                } while (result == Z_OK && stream.avail_out > 0 &&
                         (stream.avail_in > 0 || flush == Z_FINISH));
                if (result == Z_STREAM_END)
                {
                    fits = true;
                    break;
                }
                if (result < 0 || stream.avail_out == 0)
                    break;
                if (given == size)
                    break;
            }
            if (fits)
            {
                method = ZipFileHeader::kMethodDeflated;
                compressed = static_cast<uint32_t>(stream.total_out);
            }
            deflateEnd(&stream);
        }
    }
    // The member's new record, header and data, takes the place of its old one; the descriptor goes, as
    // the header now holds the sizes.
    uint32_t oldRecordSize = 0;
    if (!LocalRecordSize(header, oldRecordSize))
        return false;
    uint8_t fixed[kLocalHeaderSize];
    if (!ReadArchive(header.localHeaderOffset, kLocalHeaderSize, fixed))
        return false;
    const uint32_t namesLength =
        static_cast<uint32_t>(fixed[26] | (fixed[27] << 8)) + (fixed[28] | (fixed[29] << 8));
    BasicArray<uint8_t> local(kLocalHeaderSize + namesLength);
    if (!ReadArchive(header.localHeaderOffset, kLocalHeaderSize + namesLength, local.data()))
        return false;
    TailEdit edit;
    edit.from = header.localHeaderOffset;
    edit.keepFrom = header.localHeaderOffset + oldRecordSize;
    edit.placed = &header;
    edit.dataStart = kLocalHeaderSize + namesLength;
    edit.flags = static_cast<uint16_t>(header.flags & ~ZipFileHeader::kFlagDescriptor);
    edit.method = method;
    edit.crc = crc;
    edit.compressed = compressed;
    edit.uncompressed = size;
    Stream out(local.data() + 6, 20, false);
    out.WriteUInt16(edit.flags);
    out.WriteUInt16(method);
    out.SetPosition(8);
    out.WriteUInt32(crc);
    out.WriteUInt32(compressed);
    out.WriteUInt32(size);
    edit.pieceData.push_back(local.data());
    edit.pieceLengths.push_back(local.size());
    if (method == ZipFileHeader::kMethodDeflated)
    {
        edit.pieceData.push_back(packed.get());
        edit.pieceLengths.push_back(compressed);
    }
    else
    {
        uint32_t given = 0;
        for (const ZipFileHeader::FileDataSegment& segment : header.segments)
        {
            if (given == size)
                break;
            const uint32_t take = std::min(segment.length, size - given);
            edit.pieceData.push_back(segment.data.get());
            edit.pieceLengths.push_back(take);
            given += take;
        }
    }
    if (!RewriteTail(edit))
        return false;
    header.flags = edit.flags;
    header.method = method;
    header.crc32 = crc;
    header.compressedSize = compressed;
    header.archivedSize = size;
    header.modified = false;
    return true;
}

bool ZipStorageVolume::CentralEntrySize(const ZipFileHeader& header, uint32_t& size)
{
    uint8_t entry[kCentralEntrySize];
    if (!ReadArchive(header.directoryEntryOffset, kCentralEntrySize, entry))
        return false;
    Stream in(entry, kCentralEntrySize, false);
    uint32_t signature = 0;
    uint16_t nameLength = 0, extraLength = 0, commentLength = 0;
    in.ReadUInt32(signature);
    in.SetPosition(28);
    in.ReadUInt16(nameLength);
    in.ReadUInt16(extraLength);
    in.ReadUInt16(commentLength);
    size = kCentralEntrySize + nameLength + extraLength + commentLength;
    return signature == kCentralSignature && header.directoryEntryOffset + size <= m_directoryEnd;
}

bool ZipStorageVolume::RewriteTail(const TailEdit& edit)
{
    // Every moment of an edit leaves a complete archive, the old one or the new one. The new tail is
    // first written whole past the live end record (records, then the directory, then the end record,
    // each synced) under a copy of the live directory (GrowUnderCopies): until that copy is cut off, every
    // reader finds the old archive. Only then is the tail copied to its place, with the staged copy still
    // live at the end of the file, and the file cut after it. A failure while staging cuts the file back
    // to where it was, so nothing changed.
    // Where the local records end; a last record that cannot be measured keeps all up to the directory.
    uint32_t recordsEnd = 0;
    if (!m_headers.empty())
        recordsEnd = LocalRecordSize(*m_headers.back(), recordsEnd)
                         ? recordsEnd + m_headers.back()->localHeaderOffset
                         : m_directoryOffset;
    // A directory that an edit cut short left above copies of itself first moves down onto the last
    // record, so that the copies do not add up over such edits.
    if (!edit.closing && recordsEnd < m_directoryOffset)
    {
        TailEdit down;
        down.from = recordsEnd;
        down.keepFrom = recordsEnd;
        down.closing = true;
        if (!RewriteTail(down))
            return false;
    }
    const uint64_t fileSize = m_archive->GetSize();
    uint8_t endRecord[kEndRecordSize];
    if (m_endRecordOffset + static_cast<uint64_t>(kEndRecordSize) > fileSize ||
        !ReadArchive(m_endRecordOffset, kEndRecordSize, endRecord))
        return false;
    const uint32_t commentLength =
        std::min<uint32_t>(static_cast<uint32_t>(endRecord[20] | (endRecord[21] << 8)),
                           static_cast<uint32_t>(fileSize - m_endRecordOffset - kEndRecordSize));
    const uint64_t liveEnd = static_cast<uint64_t>(m_endRecordOffset) + kEndRecordSize + commentLength;
    std::vector<uint8_t> end(kEndRecordSize + commentLength);
    if (!ReadArchive(m_endRecordOffset, static_cast<uint32_t>(end.size()), end.data()))
        return false;
    end[20] = static_cast<uint8_t>(commentLength);
    end[21] = static_cast<uint8_t>(commentLength >> 8);

    if (edit.from > edit.keepFrom || edit.keepFrom > m_directoryOffset)
        return false;
    // Bytes between the record before the edit and the edit belong to no member (an edit cut short
    // leaves them); the tail closes up on that record.
    const ZipFileHeader* before = nullptr;
    for (const RefPointer<ZipFileHeader>& header : m_headers)
        if (header->localHeaderOffset < edit.from &&
            (!before || header->localHeaderOffset > before->localHeaderOffset))
            before = header.Get();
    uint32_t from = 0;
    if (before && !LocalRecordSize(*before, from))
        return false;
    from += before ? before->localHeaderOffset : 0;
    if (from > edit.from)
        return false;
    // A tail left above a gap by an edit cut short while moving it into place is first moved down onto the
    // record before it (a copy that overlaps nothing live), so that gaps do not add up over such edits.
    ZipFileHeader* anchor = edit.placed && !edit.createdEntry ? edit.placed : edit.removed;
    if (anchor && from < edit.from && liveEnd - edit.from <= edit.from - from)
    {
        TailEdit closeUp;
        closeUp.from = edit.from;
        closeUp.keepFrom = edit.from;
        const uint32_t before = anchor->localHeaderOffset;
        if (!RewriteTail(closeUp))
            return false;
        const uint32_t shift = before - anchor->localHeaderOffset;
        if (shift != 0)
        {
            TailEdit moved = edit;
            moved.from -= shift;
            moved.keepFrom -= shift;
            return RewriteTail(moved);
        }
    }
    uint64_t piecesLength = 0;
    for (uint32_t length : edit.pieceLengths)
        piecesLength += length;
    // The records kept end with the last one; what lies between it and the directory belongs to no member.
    const uint32_t keepTo = std::max(edit.keepFrom, recordsEnd);
    const uint64_t recordsLength = piecesLength + (keepTo - edit.keepFrom);

    // The directory in its order, each entry's local header offset given relative to the tail's start
    // when its record lies in the tail.
    struct Entry
    {
        ZipFileHeader* header;
        uint32_t at;
        bool inTail;
        uint32_t local;
        int64_t dataDelta;
    };
    std::vector<ZipFileHeader*> order;
    for (const RefPointer<ZipFileHeader>& header : m_headers)
        if (header.Get() != edit.removed)
            order.push_back(header.Get());
    std::sort(order.begin(), order.end(),
              [](const ZipFileHeader* a, const ZipFileHeader* b)
              { return a->directoryEntryOffset < b->directoryEntryOffset; });
    const bool created = edit.createdEntry != nullptr;
    if (created)
        order.push_back(edit.placed);
    std::vector<uint8_t> directory;
    std::vector<Entry> entries;
    for (ZipFileHeader* header : order)
    {
        Entry entry{header, static_cast<uint32_t>(directory.size()), true, 0, 0};
        if (created && header == edit.placed)
        {
            directory.insert(directory.end(), edit.createdEntry->begin(), edit.createdEntry->end());
        }
        else
        {
            uint32_t size = 0;
            if (!CentralEntrySize(*header, size))
                return false;
            directory.resize(directory.size() + size);
            if (!ReadArchive(header->directoryEntryOffset, size, directory.data() + entry.at))
                return false;
        }
        if (header == edit.placed)
        {
            entry.local = 0;
            entry.dataDelta = edit.dataStart;
            Stream out(directory.data() + entry.at + 8, 20, false);
            out.WriteUInt16(edit.flags);
            out.WriteUInt16(edit.method);
            out.SetPosition(8);
            out.WriteUInt32(edit.crc);
            out.WriteUInt32(edit.compressed);
            out.WriteUInt32(edit.uncompressed);
        }
        else if (header->localHeaderOffset >= edit.keepFrom)
        {
            entry.local = static_cast<uint32_t>(piecesLength + (header->localHeaderOffset - edit.keepFrom));
            entry.dataDelta = header->dataOffset
                                  ? static_cast<int64_t>(header->dataOffset) - header->localHeaderOffset
                                  : -1;
        }
        else if (header->localHeaderOffset >= from)
        {
            return false;
        }
        else
        {
            entry.inTail = false;
        }
        entries.push_back(entry);
    }
    if (entries.size() > kMaxEntries)
        return false;
    const uint64_t length = recordsLength + directory.size() + end.size();
    // A tail that already stands clear of its place (no new bytes, nothing removed) is its own staged copy.
    const bool closeUp =
        edit.pieceData.empty() && !edit.placed && !edit.removed && edit.keepFrom >= from + length;
    const uint64_t stage = closeUp ? edit.keepFrom : std::max<uint64_t>(liveEnd, from + length);
    if (stage + length > kArchiveLimit)
        return false;

    auto writeTailAt = [&](uint64_t base) -> bool
    {
        std::vector<uint8_t> placedDirectory = directory;
        for (const Entry& entry : entries)
            if (entry.inTail)
                Stream(placedDirectory.data() + entry.at + 42, 4, false)
                    .WriteUInt32(static_cast<uint32_t>(base + entry.local));
        std::vector<uint8_t> placedEnd = end;
        Stream out(placedEnd.data() + 8, 12, false);
        out.WriteUInt16(static_cast<uint16_t>(entries.size()));
        out.WriteUInt16(static_cast<uint16_t>(entries.size()));
        out.WriteUInt32(static_cast<uint32_t>(directory.size()));
        out.WriteUInt32(static_cast<uint32_t>(base + recordsLength));
        return (placedDirectory.empty() ||
                m_archive->WriteAt(base + recordsLength, placedDirectory.size(), placedDirectory.data())) &&
               m_archive->Sync() &&
               m_archive->WriteAt(base + recordsLength + directory.size(), placedEnd.size(),
                                  placedEnd.data()) &&
               m_archive->Sync();
    };
    auto takeLayout = [&](uint64_t base)
    {
        for (const Entry& entry : entries)
        {
            entry.header->directoryEntryOffset = static_cast<uint32_t>(base + recordsLength + entry.at);
            if (!entry.inTail)
                continue;
            entry.header->localHeaderOffset = static_cast<uint32_t>(base + entry.local);
            entry.header->dataOffset =
                entry.dataDelta < 0 ? 0 : static_cast<uint32_t>(base + entry.local + entry.dataDelta);
        }
        m_directoryOffset = static_cast<uint32_t>(base + recordsLength);
        m_directorySize = static_cast<uint32_t>(directory.size());
        m_directoryEnd = m_directoryOffset + m_directorySize;
        m_endRecordOffset = m_directoryEnd;
        m_entryCount = static_cast<uint16_t>(entries.size());
        m_localDataEnd = 0;
    };

    // Staging: nothing below the live end is touched, so a failure only has to cut the file back. The file
    // takes its new size first (files of some volumes cannot be written past their end), with a copy of the
    // live directory on top that is cut off once the staged tail is whole.
    const bool inPlace = closeUp;
    bool staged = inPlace || ((fileSize <= liveEnd || m_archive->SetSize(liveEnd)) &&
                              GrowUnderCopies(liveEnd, stage + length));
    uint64_t at = stage;
    for (size_t i = 0; staged && i < edit.pieceData.size(); ++i)
    {
        staged = edit.pieceLengths[i] == 0 || m_archive->WriteAt(at, edit.pieceLengths[i], edit.pieceData[i]);
        at += edit.pieceLengths[i];
    }
    staged = inPlace || (staged && m_archive->MoveData(edit.keepFrom, at, keepTo - edit.keepFrom) &&
                         m_archive->Sync() && writeTailAt(stage) && Uncover(stage + length));
    if (!staged)
    {
        if (m_archive->GetSize() != liveEnd && !m_archive->SetSize(liveEnd))
            m_damaged = true;
        TraceHook::Instance().Trace(String(u"Zip archive edit failed; the archive is left as it was"), true);
        return false;
    }
    // The edit stands from here on; should the copy to its place fail, the staged tail stays the live one.
    takeLayout(stage);
    if (m_archive->MoveData(stage, from, recordsLength) && writeTailAt(from) &&
        m_archive->SetSize(from + length))
    {
        takeLayout(from);
        m_archive->Sync();
    }
    return true;
}

bool ZipStorageVolume::GrowUnderCopies(uint64_t liveEnd, uint64_t end)
{
    // Other zip readers look for the end record only in the last 64 KiB of the file. So the file grows by
    // copies of the live directory, end record and comment, appended one after the other and never more
    // than the search reaches at once, the last one lying at end: at every moment a reader finds the live
    // archive in the last whole copy. A directory too large for that leaves only this volume's reader able
    // to find it until the edit is done.
    const uint64_t copySize = liveEnd - m_directoryOffset;
    const uint64_t commentLength = copySize - m_directorySize - kEndRecordSize;
    const uint64_t reach = kSearchLimit - kEndRecordSize - commentLength;
    if (copySize > reach)
        return m_archive->SetSize(end + copySize);
    std::vector<uint8_t> copy(static_cast<size_t>(copySize));
    if (!ReadArchive(m_directoryOffset, static_cast<uint32_t>(copySize), copy.data()))
        return false;
    Stream(copy.data() + m_directorySize + 20, 2, false).WriteUInt16(static_cast<uint16_t>(commentLength));
    // A write cut short by a kill stops at a page boundary, which may fall inside a copy's end record, and
    // other readers refuse a file that ends in a signed end record cut short. So the copies go in unsigned,
    // and the last copy of each batch is signed by a write of its own once the batch is whole: until then
    // the last signed record is the previous batch's last copy, within the search's reach of the end.
    std::memset(copy.data() + m_directorySize, 0, sizeof kEndSignature);
    std::vector<uint8_t> batch;
    uint64_t at = liveEnd;
    // Zeros first, so that the copies end exactly at the top one.
    uint64_t next = liveEnd + (end - liveEnd) % copySize;
    while (next <= end)
    {
        batch.assign(static_cast<size_t>(next - at), 0);
        bool copied = false;
        while (next <= end && batch.size() + copySize <= reach)
        {
            Stream(copy.data() + m_directorySize + 16, 4, false).WriteUInt32(static_cast<uint32_t>(next));
            batch.insert(batch.end(), copy.begin(), copy.end());
            next += copySize;
            copied = true;
        }
        if (!m_archive->WriteAt(at, batch.size(), batch.data()))
            return false;
        at += batch.size();
        if (copied && !m_archive->WriteAt(at - copySize + m_directorySize, sizeof kEndSignature, kEndSignature))
            return false;
    }
    return m_archive->Sync();
}

bool ZipStorageVolume::Uncover(uint64_t end)
{
    // The staged tail becomes the live one.
    return m_archive->SetSize(end) && m_archive->Sync();
}

bool ZipStorageVolume::StartsAsLeftover(uint32_t at)
{
    // What an edit of this volume cut short leaves outside the records begins where a record, a directory
    // or an end record of it began, or with the zeros the file grew by. Anything else (a self-extracting
    // stub, a signing block, bytes appended after the archive) is another writer's.
    static constexpr uint8_t kStarts[][4] = {
        {0x50, 0x4B, 0x03, 0x04}, {0x50, 0x4B, 0x01, 0x02}, {0x50, 0x4B, 0x05, 0x06}, {0, 0, 0, 0}};
    uint8_t start[4];
    if (!ReadArchive(at, 4, start))
        return false;
    for (const auto& known : kStarts)
        if (std::memcmp(start, known, 4) == 0)
            return true;
    return false;
}

bool ZipStorageVolume::HoldsForeignBytes()
{
    const auto ours = [this](uint32_t at) { return StartsAsLeftover(at); };
    uint32_t expected = 0;
    for (const RefPointer<ZipFileHeader>& header : m_headers)
    {
        if (header->localHeaderOffset > expected && !ours(expected))
            return true;
        uint32_t size = 0;
        if (!LocalRecordSize(*header, size))
            return true;
        // A data descriptor may carry its own signature.
        static constexpr uint8_t kDescriptorSignature[4] = {0x50, 0x4B, 0x07, 0x08};
        uint8_t signature[4];
        const uint32_t descriptorAt = header->localHeaderOffset + size - kDescriptorSize;
        if ((header->flags & ZipFileHeader::kFlagDescriptor) &&
            descriptorAt + kDescriptorSize + 4 <= m_directoryOffset &&
            ReadArchive(descriptorAt, 4, signature) && std::memcmp(signature, kDescriptorSignature, 4) == 0)
            size += 4;
        expected = header->localHeaderOffset + size;
    }
    return m_directoryOffset > expected && !ours(expected);
}

bool ZipStorageVolume::LocalRecordSize(const ZipFileHeader& header, uint32_t& size)
{
    uint8_t local[kLocalHeaderSize];
    if (!ReadArchive(header.localHeaderOffset, kLocalHeaderSize, local))
        return false;
    Stream in(local, kLocalHeaderSize, false);
    uint32_t signature = 0;
    uint16_t flags = 0, nameLength = 0, extraLength = 0;
    in.ReadUInt32(signature);
    in.SetPosition(6);
    in.ReadUInt16(flags);
    in.SetPosition(26);
    in.ReadUInt16(nameLength);
    in.ReadUInt16(extraLength);
    if (signature != kLocalSignature)
        return false;
    const uint64_t total = static_cast<uint64_t>(kLocalHeaderSize) + nameLength + extraLength +
                           header.compressedSize +
                           ((flags & ZipFileHeader::kFlagDescriptor) ? kDescriptorSize : 0);
    if (header.localHeaderOffset + total > m_directoryOffset)
        return false;
    size = static_cast<uint32_t>(total);
    return true;
}

ZipTreeNode* ZipStorageVolume::CreateEntry(const String& name, bool isDirectory, ZipTreeNode* parent)
{
    FileSystemLock::Hold hold;
    if (!IsWritable() || name.IsEmpty() || IsDotName(name) || name.Find(u'/', 0) >= 0 ||
        parent->FindChild(name))
        return nullptr;
    if (m_entryCount >= kMaxEntries)
    {
        Refuse("no room for another entry");
        return nullptr;
    }
    String stored = parent->GetChildPrefix();
    stored += name;
    if (isDirectory)
        stored.Append(u'/');
    AString encoded;
    EncodeText(encoded, kTextEncodingUtf8, stored, 0, stored.GetLength());
    const uint32_t n = encoded.GetLength();
    if (n > 0xFFFF)
        return nullptr;
    uint16_t flags = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (static_cast<uint8_t>(encoded.CharAt(i)) >= 0x80)
            flags = ZipFileHeader::kFlagUtf8;
    if (m_localDataEnd == 0 && !m_headers.empty())
    {
        uint32_t lastSize = 0;
        if (!LocalRecordSize(*m_headers.back(), lastSize))
            return nullptr;
        m_localDataEnd = m_headers.back()->localHeaderOffset + lastSize;
    }
    const uint32_t localSize = kLocalHeaderSize + n;
    const uint32_t centralSize = kCentralEntrySize + n;
    const uint64_t archiveSize = m_archive->GetSize();
    if (archiveSize + localSize + centralSize > kArchiveLimit || m_localDataEnd > archiveSize)
        return nullptr;

    RefPointer<ZipFileHeader> header(new ZipFileHeader());
    header->versionMadeBy = 20;
    header->versionNeeded = 20;
    header->flags = flags;
    header->attributes.isDirectory = isDirectory;
    header->attributes.isReadable = true;
    header->attributes.isWritable = true;
    header->attributes.isDeletable = true;
    header->localHeaderOffset = m_localDataEnd;

    BasicArray<uint8_t> local(localSize);
    Stream lo(local.data(), localSize, false);
    lo.WriteUInt32(kLocalSignature);
    lo.WriteUInt16(20);
    lo.WriteUInt16(flags);
    for (int i = 0; i < 3; ++i)
        lo.WriteUInt16(0);
    for (int i = 0; i < 3; ++i)
        lo.WriteUInt32(0);
    lo.WriteUInt16(static_cast<uint16_t>(n));
    lo.WriteUInt16(0);
    std::memcpy(local.data() + kLocalHeaderSize, encoded.GetBuffer(), n);

    BasicArray<uint8_t> central(centralSize);
    Stream ce(central.data(), centralSize, false);
    ce.WriteUInt32(kCentralSignature);
    ce.WriteUInt16(20);
    ce.WriteUInt16(20);
    ce.WriteUInt16(flags);
    for (int i = 0; i < 3; ++i)
        ce.WriteUInt16(0);
    for (int i = 0; i < 3; ++i)
        ce.WriteUInt32(0);
    ce.WriteUInt16(static_cast<uint16_t>(n));
    for (int i = 0; i < 4; ++i)
        ce.WriteUInt16(0);
    ce.WriteUInt32(0);
    ce.WriteUInt32(header->localHeaderOffset);
    std::memcpy(central.data() + kCentralEntrySize, encoded.GetBuffer(), n);

    TailEdit edit;
    edit.from = m_localDataEnd;
    // Whatever lies between the last record and the directory belongs to no member.
    edit.keepFrom = m_localDataEnd;
    edit.pieceData.push_back(local.data());
    edit.pieceLengths.push_back(localSize);
    edit.placed = header.Get();
    edit.dataStart = isDirectory ? -1 : localSize;
    edit.flags = flags;
    edit.createdEntry = &central;
    if (!RewriteTail(edit))
        return nullptr;
    // A new member's data follows its local header; the file opened on it next finds it there.
    m_headers.push_back(header);
    ZipTreeNode* node = parent->FindOrAddChild(name);
    node->header = header;
    return node;
}

bool ZipStorageVolume::RemoveNode(ZipTreeNode* node, bool force)
{
    FileSystemLock::Hold hold;
    if (!IsWritable() || node->IsInUse())
        return false;
    RefPointer<ZipTreeNode> keep(node);
    return RemoveRecursive(node, force);
}

bool ZipStorageVolume::RemoveRecursive(ZipTreeNode* node, bool force)
{
    if (node->header && !force && !node->header->attributes.isDeletable)
        return false;
    while (!node->children.empty())
    {
        RefPointer<ZipTreeNode> child = node->children.begin()->second;
        if (!RemoveRecursive(child.Get(), force))
            return false;
    }
    if (node->header)
        return DeleteEntry(node);
    if (node->parent)
        node->parent->EraseChild(node->name);
    return true;
}

bool ZipStorageVolume::DeleteEntry(ZipTreeNode* node)
{
    RefPointer<ZipFileHeader> header = node->header;
    uint32_t localSize = 0;
    uint32_t centralSize = 0;
    if (!LocalRecordSize(*header, localSize) || !CentralEntrySize(*header, centralSize))
        return false;
    TailEdit edit;
    edit.from = header->localHeaderOffset;
    edit.keepFrom = header->localHeaderOffset + localSize;
    edit.removed = header.Get();
    if (!RewriteTail(edit))
        return false;
    m_headers.EraseValue(header);
    if (node->parent)
        node->parent->EraseChild(node->name);
    else
        node->header = nullptr;
    return true;
}

} // namespace BRIK
