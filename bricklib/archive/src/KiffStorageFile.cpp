#include "bricklib/KiffStorageFile.h"

#include "bricklib/FileSystemLock.h"
#include "bricklib/KiffStorageVolume.h"

namespace BRIK
{

KiffStorageFile::KiffStorageFile(Directory* parent, KiffStorageVolume* volume, MonolithTreeFile* entry,
                                 KiffChunk* chunk, OpenMode mode)
    : File(entry->name, parent, mode), m_volume(volume), m_entry(entry), m_chunk(chunk)
{
    entry->opens.Add(mode);
}

KiffStorageFile::~KiffStorageFile()
{
    // The open counts are shared by every file on the entry.
    FileSystemLock::Hold hold;
    m_entry->opens.Remove(m_mode);
}

bool KiffStorageFile::DoSync()
{
    // Every change reached the archive when it was made.
    return true;
}

bool KiffStorageFile::DoSetAttributes(const Attributes& attributes)
{
    return !attributes.isDirectory && m_entry->SaveInfo(attributes, m_entry->times);
}

DirectoryElement::Attributes KiffStorageFile::DoGetAttributes() const
{
    return m_volume->Mask(m_entry->attributes);
}

bool KiffStorageFile::DoSetTimes(const Times& times)
{
    return m_entry->SaveInfo(m_entry->attributes, times);
}

DirectoryElement::Times KiffStorageFile::DoGetTimes() const
{
    return m_entry->times;
}

bool KiffStorageFile::DoSetInfo(const Attributes& attributes, const Times& times)
{
    return !attributes.isDirectory && m_entry->SaveInfo(attributes, times);
}

bool KiffStorageFile::DoRead(uint64_t count, void* buffer, uint64_t& done)
{
    done = 0;
    if (!m_mode.read || m_position > m_entry->size)
        return false;
    const bool ok = m_chunk->ReadContent(m_position, count, buffer, done);
    m_position += done;
    return ok && done == count;
}

bool KiffStorageFile::DoWrite(uint64_t count, const void* buffer, uint64_t& done)
{
    done = 0;
    if (!m_mode.write || m_position > m_entry->size)
        return false;
    // The data, the grown chunks and the tree with the new size are one edit: all of it reaches the
    // archive, or none of it and the entry keeps its size.
    const uint64_t size = m_entry->size;
    const bool written = m_volume->Edit(
        [&]
        {
            return m_chunk->WriteContent(m_position, count, buffer, done) &&
                   (m_chunk->GetContentSize() == m_entry->size ||
                    m_entry->SetSize(m_chunk->GetContentSize()));
        });
    if (!written)
    {
        m_entry->size = size;
        done = 0;
        return false;
    }
    m_position += done;
    return true;
}

bool KiffStorageFile::DoSetSize(uint64_t size)
{
    if (size == m_entry->size)
        return true;
    if (!m_mode.write)
        return false;
    // The chunk and the tree with the new size are one edit, growing or cutting alike: every other file and
    // listing sees the new size at once.
    const uint64_t old = m_entry->size;
    if (!m_volume->Edit([&] { return m_chunk->SetLeafContentSize(size) && m_entry->SetSize(size); }))
    {
        m_entry->size = old;
        return false;
    }
    if (m_position > size)
        m_position = size;
    return true;
}

uint64_t KiffStorageFile::DoGetSize()
{
    return m_entry->size;
}

bool KiffStorageFile::DoSeek(uint64_t position)
{
    if (position > DoGetSize())
        return false;
    m_position = position;
    return true;
}

uint64_t KiffStorageFile::DoGetPosition()
{
    return m_position;
}

} // namespace BRIK
