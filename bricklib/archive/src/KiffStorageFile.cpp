#include "bricklib/KiffStorageFile.h"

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
    m_entry->opens.Remove(m_mode);
}

bool KiffStorageFile::DoSetAttributes(const Attributes& attributes)
{
    if (attributes.isDirectory)
        return false;
    m_entry->attributes = attributes;
    return m_entry->Save();
}

DirectoryElement::Attributes KiffStorageFile::DoGetAttributes() const
{
    return m_volume->Mask(m_entry->attributes);
}

bool KiffStorageFile::DoSetTimes(const Times& times)
{
    m_entry->times = times;
    return m_entry->Save();
}

DirectoryElement::Times KiffStorageFile::DoGetTimes() const
{
    return m_entry->times;
}

bool KiffStorageFile::DoSetInfo(const Attributes& attributes, const Times& times)
{
    if (attributes.isDirectory)
        return false;
    m_entry->attributes = attributes;
    m_entry->times = times;
    return m_entry->Save();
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
    const bool written = m_chunk->WriteContent(m_position, count, buffer, done);
    m_position += done;
    bool saved = true;
    if (m_chunk->GetContentSize() != m_entry->size)
        saved = m_entry->SetSize(m_chunk->GetContentSize());
    return written && saved;
}

bool KiffStorageFile::DoSetSize(uint64_t size)
{
    if (size == m_entry->size)
        return true;
    if (!m_mode.write || !m_chunk->SetLeafContentSize(size))
        return false;
    if (m_position > size)
        m_position = size;
    return m_entry->SetSize(size);
}

uint64_t KiffStorageFile::DoGetSize()
{
    return m_entry->size;
}

bool KiffStorageFile::DoSeek(uint64_t position)
{
    if (position > m_entry->size)
        return false;
    m_position = position;
    return true;
}

uint64_t KiffStorageFile::DoGetPosition()
{
    return m_position;
}

} // namespace BRIK
