#include "bricklib/KiffStorageFile.h"

#include "bricklib/KiffStorageVolume.h"
#include "bricklib/TraceHook.h"

#include <algorithm>
#include <cstring>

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

void KiffStorageFile::FinalRelease()
{
    if (!Commit())
    {
        String line(u"Archive member not written, it keeps its old content: ");
        line += m_name;
        TraceHook::Instance().Trace(line, true);
    }
    File::FinalRelease();
}

bool KiffStorageFile::Commit()
{
    if (!m_replacement)
        return true;
    const std::vector<uint8_t>& content = *m_replacement;
    const uint64_t size = content.size();
    const uint64_t old = m_entry->size;
    // The new size, the bytes and the tree with the size are one edit.
    const bool written = m_volume->Edit(
        [&]
        {
            uint64_t done = 0;
            return m_chunk->SetLeafContentSize(size) &&
                   (size == 0 || (m_chunk->WriteContent(0, size, content.data(), done) && done == size)) &&
                   (size == old || m_entry->SetSize(size));
        });
    if (!written)
    {
        m_entry->size = old;
        return false;
    }
    m_replacement.reset();
    return true;
}

bool KiffStorageFile::DoSync()
{
    return Commit();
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
    if (m_replacement && m_mode.read)
    {
        const std::vector<uint8_t>& content = *m_replacement;
        done = m_position < content.size() ? std::min<uint64_t>(count, content.size() - m_position) : 0;
        if (done != 0)
            std::memcpy(buffer, content.data() + m_position, static_cast<size_t>(done));
        m_position += done;
        return m_position <= content.size() && done == count;
    }
    if (!m_mode.read || m_position > m_entry->size)
        return false;
    const bool ok = m_chunk->ReadContent(m_position, count, buffer, done);
    m_position += done;
    return ok && done == count;
}

bool KiffStorageFile::DoWrite(uint64_t count, const void* buffer, uint64_t& done)
{
    done = 0;
    if (m_replacement)
    {
        std::vector<uint8_t>& content = *m_replacement;
        if (m_position > content.size())
            return false;
        const uint64_t end = m_position + count;
        if (end > content.size())
            content.resize(static_cast<size_t>(end));
        if (count != 0)
            std::memcpy(content.data() + m_position, buffer, static_cast<size_t>(count));
        done = count;
        m_position = end;
        return true;
    }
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
    if (size == DoGetSize())
        return true;
    if (!m_mode.write)
        return false;
    if (!m_replacement && size > m_entry->size)
    {
        const uint64_t old = m_entry->size;
        if (!m_volume->Edit([&] { return m_chunk->SetLeafContentSize(size) && m_entry->SetSize(size); }))
        {
            m_entry->size = old;
            return false;
        }
    }
    else
    {
        // A cut begins a replacement: what is kept of the old content is held with what comes after it, and
        // the member changes only when all of it is written together.
        if (!m_replacement)
        {
            std::vector<uint8_t> kept(static_cast<size_t>(size));
            uint64_t done = 0;
            if (size != 0 && (!m_chunk->ReadContent(0, size, kept.data(), done) || done != size))
                return false;
            m_replacement = std::move(kept);
        }
        m_replacement->resize(static_cast<size_t>(size));
    }
    if (m_position > size)
        m_position = size;
    return true;
}

uint64_t KiffStorageFile::DoGetSize()
{
    return m_replacement ? m_replacement->size() : m_entry->size;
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
