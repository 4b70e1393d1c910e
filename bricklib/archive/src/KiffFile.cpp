#include "bricklib/KiffFile.h"

#include "bricklib/Stream.h"

#include <cstring>

namespace BRIK
{

namespace
{

constexpr char kMagic[4] = {'K', 'I', 'F', 'F'};

} // namespace

KiffFile::KiffFile() : KiffChunk(kHeaderSize)
{
    m_root = this;
}

KiffFile::~KiffFile() = default;

bool KiffFile::OpenPath(const Path& path, File::OpenMode mode, bool create)
{
    if (m_file)
        return false;
    RefPointer<File> file = path.OpenFile(mode, create);
    return file && Open(file.Get(), create);
}

bool KiffFile::Open(File* file, bool create)
{
    if (m_file || !file)
        return false;
    m_file = file;
    if (create && file->GetSize() == 0)
    {
        m_header = ChunkHeader();
        m_header.size = kHeaderSize;
        if (file->SetSize(kHeaderSize) && WriteHeader())
            return true;
        m_file = nullptr;
        return false;
    }
    uint8_t bytes[kHeaderSize];
    if (!file->ReadAt(0, kHeaderSize, bytes))
    {
        m_file = nullptr;
        return false;
    }
    Stream in(bytes, kHeaderSize, true);
    in.SetPosition(4);
    uint64_t length = 0;
    uint16_t version = 0;
    uint32_t reserved = 0;
    in.ReadUInt64(length);
    in.ReadUInt16(version);
    in.ReadUInt32(reserved);
    if (std::memcmp(bytes, kMagic, 4) != 0 || length != file->GetSize() || version != kVersion)
    {
        m_file = nullptr;
        return false;
    }
    m_header = ChunkHeader();
    m_header.size = length;
    m_header.reserved = reserved;
    return true;
}

bool KiffFile::WriteHeader()
{
    uint8_t bytes[kHeaderSize];
    std::memcpy(bytes, kMagic, 4);
    Stream out(bytes + 4, kHeaderSize - 4, true);
    out.WriteUInt64(m_header.size);
    out.WriteUInt16(kVersion);
    out.WriteUInt32(0);
    return m_file && m_file->WriteAt(0, kHeaderSize, bytes);
}

bool KiffFile::SetContentSize(uint64_t size)
{
    if (!m_file || !m_file->SetSize(size + kHeaderSize))
        return false;
    m_header.size = m_file->GetSize();
    return WriteHeader();
}

bool KiffFile::MoveInParent(uint64_t from, uint64_t to, uint64_t count)
{
    return m_file && m_file->MoveData(from, to, count);
}

bool KiffFile::ReadInParent(uint64_t position, uint64_t count, void* buffer, uint64_t& done)
{
    done = 0;
    return m_file && m_file->ReadAt(position, count, buffer, &done);
}

bool KiffFile::WriteInParent(uint64_t position, uint64_t count, const void* data, uint64_t& done)
{
    done = 0;
    return m_file && m_file->WriteAt(position, count, data, &done);
}

} // namespace BRIK
