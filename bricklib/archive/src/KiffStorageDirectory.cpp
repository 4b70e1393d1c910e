/*
 * Serves one directory of an archive volume from two parallel structures: a tree of entries in
 * memory, which holds names, attributes, times and sizes, and the chunks that hold the contents. A
 * child has the same index in m_entry's children as among the children of m_chunk, and that index
 * is how its chunk is found. Queries need the entries alone, opening needs the chunk too, and
 * creating or deleting changes both inside one volume edit. Enumeration walks the files with a
 * cursor that lives in the entry, from BeginEnumeration to EndEnumeration.
 */
#include "bricklib/KiffStorageDirectory.h"

#include "bricklib/FileSystemLock.h"
#include "bricklib/KiffStorageFile.h"
#include "bricklib/KiffStorageVolume.h"
#include "bricklib/MonolithTree.h"
#include "bricklib/PathComponents.h"

namespace BRIK
{

KiffStorageDirectory::KiffStorageDirectory(KiffStorageVolume* volume, MonolithTreeDirectory* entry,
                                           KiffChunk* chunk, const String& name, Directory* parent)
    : Directory(name, parent), m_volume(volume), m_entry(entry), m_chunk(chunk)
{
}

bool KiffStorageDirectory::DoSetAttributes(const Attributes& attributes)
{
    // A directory can't be turned into a file this way. The current times go along because
    // SaveInfo takes both parts.
    return attributes.isDirectory && m_entry->SaveInfo(attributes, m_entry->times);
}

DirectoryElement::Attributes KiffStorageDirectory::DoGetAttributes() const
{
    // Callers get the attributes as the volume masks them, while the entry keeps its own unmasked
    // ones.
    return m_volume->Mask(m_entry->attributes);
}

bool KiffStorageDirectory::DoSetTimes(const Times& times)
{
    return m_entry->SaveInfo(m_entry->attributes, times);
}

DirectoryElement::Times KiffStorageDirectory::DoGetTimes() const
{
    return m_entry->times;
}

bool KiffStorageDirectory::DoSetInfo(const Attributes& attributes, const Times& times)
{
    return attributes.isDirectory && m_entry->SaveInfo(attributes, times);
}

// Returns null for a missing name, for a file, and when the tree and the chunks disagree: a
// directory's chunk must not be a leaf.
RefPointer<Directory> KiffStorageDirectory::OpenChildDirectory(const String& name)
{
    FileSystemLock::Hold hold;
    uint32_t index = 0;
    MonolithTreeEntry* child = m_entry->Find(name, &index);
    RefPointer<KiffChunk> chunk;
    if (!child || !child->IsDirectory() || !m_chunk->FindChild(chunk, index, 0, 0) ||
        chunk->GetHeader().IsLeaf())
        return nullptr;
    // The child gets the name stored in the tree, not the caller's string, and this directory as
    // its parent.
    return RefPointer<Directory>(new KiffStorageDirectory(
        m_volume.Get(), static_cast<MonolithTreeDirectory*>(child), chunk.Get(), child->name, this));
}

bool KiffStorageDirectory::CreateChildDirectory(const String& name)
{
    FileSystemLock::Hold hold;
    // Any entry with this name blocks the creation, be it a file or a directory.
    if (!m_volume->IsWritable() || name.IsEmpty() || m_entry->Find(name))
        return false;
    auto entry = std::make_unique<MonolithTreeDirectory>(m_entry->tree, m_entry);
    entry->name = name.Unshared();
    entry->attributes.isReadable = true;
    entry->attributes.isWritable = true;
    entry->attributes.isDeletable = true;
    return AddEntry(std::move(entry), KiffStorageVolume::kKindDirectoryData, 0, {}) != nullptr;
}

// Adds the chunk and the entry as one edit and returns the entry, or null when nothing was added.
// Both go to the end of their lists, which keeps the shared index true.
MonolithTreeEntry* KiffStorageDirectory::AddEntry(std::unique_ptr<MonolithTreeEntry> entry, uint16_t kind,
                                                  uint32_t flags, KiffChunk::ContentSize contentSize)
{
    MonolithTreeEntry* added = nullptr;
    const bool saved = m_volume->Edit(
        [&]
        {
            RefPointer<KiffChunk> chunk;
            // The chunk comes first, so when it can't be added the tree in memory hasn't changed
            // and there is nothing to take back.
            if (!m_chunk->AddChild(chunk, KiffStorageVolume::kKindMajor, kind, flags, contentSize))
                return false;
            added = m_entry->Append(std::move(entry));
            return m_entry->Save();
        });
    if (saved)
        return added;
    // Set when the entry was appended but the save or the edit itself failed. The entry in memory
    // must then go as well, or the list would be one longer than the chunks and later children
    // would find the wrong ones.
    if (added)
        m_entry->Remove(added);
    return nullptr;
}

// Opens the file at this index. The caller holds the lock and passes the index that belongs to the
// entry, since the chunk is looked up by index alone.
RefPointer<File> KiffStorageDirectory::OpenEntry(MonolithTreeFile* entry, uint32_t index, File::OpenMode mode,
                                                 Size size)
{
    // The entry's record of its opens decides together with the mode. Writing needs both a
    // writable entry and a writable volume.
    if (!entry->opens.MayOpen(mode, entry->attributes.isWritable && m_volume->IsWritable()))
        return nullptr;
    RefPointer<KiffChunk> chunk;
    // A file's contents must be in a leaf chunk; anything else at this index means the two
    // structures don't match.
    if (!m_chunk->FindChild(chunk, index, 0, 0) || !chunk->GetHeader().IsLeaf())
        return nullptr;
    RefPointer<File> file(new KiffStorageFile(this, m_volume.Get(), entry, chunk.Get(), mode));
    // Tests whether a size was given, not whether it is nonzero: an explicit 0 empties the file,
    // while no size leaves its length alone.
    if (size && !file->SetSize(*size))
        return nullptr;
    return file;
}

// Opens an existing file whether or not create is set, and adds a new one only when it is. A
// directory of the same name gives null in both cases.
RefPointer<File> KiffStorageDirectory::OpenChildFile(const String& name, File::OpenMode mode, bool create,
                                                     Size size)
{
    FileSystemLock::Hold hold;
    uint32_t index = 0;
    if (MonolithTreeEntry* child = m_entry->Find(name, &index))
    {
        if (child->IsDirectory())
            return nullptr;
        return OpenEntry(static_cast<MonolithTreeFile*>(child), index, mode, size);
    }
    if (!create || !m_volume->IsWritable() || name.IsEmpty())
        return nullptr;
    auto entry = std::make_unique<MonolithTreeFile>(m_entry->tree, m_entry);
    entry->name = name.Unshared();
    entry->attributes.isReadable = true;
    entry->attributes.isWritable = true;
    entry->attributes.isDeletable = true;
    // The entry and the chunk get the same starting size, 0 when the caller gives none.
    entry->size = size.value_or(0);
    MonolithTreeEntry* file = AddEntry(std::move(entry), KiffStorageVolume::kKindFileData,
                                       ChunkHeader::kFlagLeaf, size.value_or(0));
    if (!file)
        return nullptr;
    // AddEntry appended the entry, so its index is the last one: with 5 children after the append,
    // that is 4.
    return OpenEntry(static_cast<MonolithTreeFile*>(file),
                     static_cast<uint32_t>(m_entry->children.size() - 1), mode, size);
}

bool KiffStorageDirectory::DeleteChild(const String& name, bool force)
{
    FileSystemLock::Hold hold;
    if (!m_volume->IsWritable())
        return false;
    uint32_t index = 0;
    MonolithTreeEntry* child = m_entry->Find(name, &index);
    // force gets past a child that isn't writable, but not past a volume that isn't.
    if (!child || (!force && !child->attributes.isWritable))
        return false;
    // Holds even with force, because an open file object still works with this entry and its
    // chunk.
    if (!child->IsDirectory() && static_cast<MonolithTreeFile*>(child)->opens.openCount > 0)
        return false;
    // The chunk goes and the tree is saved without the entry in one edit; the entry goes once that stands.
    if (!m_volume->Edit([&] { return m_chunk->RemoveChild(index, 0, 0) && m_entry->tree->Save(child); }))
        return false;
    // With this the later children move down one place, in step with the chunks: if child 2 of 5
    // goes, 3 and 4 become 2 and 3. Had the edit failed, the tree in memory would still be
    // unchanged.
    m_entry->Remove(child);
    return true;
}

bool KiffStorageDirectory::GetChildAttributes(const String& name, Attributes& attributes)
{
    FileSystemLock::Hold hold;
    const MonolithTreeEntry* child = m_entry->Find(name);
    if (!child)
        return false;
    attributes = m_volume->Mask(child->attributes);
    return true;
}

bool KiffStorageDirectory::SetChildAttributes(const String& name, const Attributes& attributes)
{
    FileSystemLock::Hold hold;
    MonolithTreeEntry* child = m_entry->Find(name);
    // An entry can't change between file and directory, since the code casts it by that kind.
    return child && child->IsDirectory() == attributes.isDirectory &&
           child->SaveInfo(attributes, child->times);
}

bool KiffStorageDirectory::GetChildTimes(const String& name, Times& times)
{
    FileSystemLock::Hold hold;
    const MonolithTreeEntry* child = m_entry->Find(name);
    if (!child)
        return false;
    times = child->times;
    return true;
}

bool KiffStorageDirectory::SetChildTimes(const String& name, const Times& times)
{
    FileSystemLock::Hold hold;
    MonolithTreeEntry* child = m_entry->Find(name);
    return child && child->SaveInfo(child->attributes, times);
}

bool KiffStorageDirectory::IsEmpty()
{
    FileSystemLock::Hold hold;
    return m_entry->children.empty();
}

// Walks the entries only, without opening chunks. An empty path gives true, as it names this
// directory.
bool KiffStorageDirectory::HasDirectoryPath(const Components& components)
{
    FileSystemLock::Hold hold;
    const MonolithTreeDirectory* directory = m_entry;
    for (const String& component : components)
    {
        const MonolithTreeEntry* child = directory->Find(component);
        if (!child || !child->IsDirectory())
            return false;
        directory = static_cast<const MonolithTreeDirectory*>(child);
    }
    return true;
}

bool KiffStorageDirectory::HasChildFile(const String& name)
{
    FileSystemLock::Hold hold;
    const MonolithTreeEntry* child = m_entry->Find(name);
    return child && !child->IsDirectory();
}

// Lists files and directories alike, whereas the enumeration below stops only at files.
void KiffStorageDirectory::ListChildren(const String& pattern, DescriptorSet& out)
{
    FileSystemLock::Hold hold;
    for (const auto& child : m_entry->children)
    {
        if (!PathComponents::MatchWildcard(child->name, pattern))
            continue;
        Descriptor descriptor;
        descriptor.name = child->name.Unshared();
        descriptor.attributes = m_volume->Mask(child->attributes);
        descriptor.times = child->times;
        descriptor.size = child->size;
        out.insert(descriptor);
    }
}

// Starts the walk over the files. The cursor belongs to the entry, so directory objects for the
// same entry share it, and starting again from one of them resets it for the others.
void KiffStorageDirectory::BeginEnumeration()
{
    FileSystemLock::Hold hold;
    m_entry->iterating = true;
    m_entry->cursor = m_entry->children.begin();
    m_entry->index = 0;
    // Moves on to the first file. When the first child is a directory and the second a file, the
    // walk starts at index 1.
    m_entry->SkipDirectories();
}

RefPointer<File> KiffStorageDirectory::OpenCurrentFile(File::OpenMode mode, Size size)
{
    FileSystemLock::Hold hold;
    if (m_entry->cursor == m_entry->children.end())
        return nullptr;
    // The cast holds because SkipDirectories runs after each move, so the cursor rests on a file
    // or at the end. The index must count the skipped directories too, since they have chunks of
    // their own.
    return OpenEntry(static_cast<MonolithTreeFile*>(m_entry->cursor->get()), m_entry->index, mode, size);
}

void KiffStorageDirectory::NextEntry()
{
    FileSystemLock::Hold hold;
    // Stepping past the end iterator is undefined, so calls after the last file do nothing.
    if (m_entry->cursor == m_entry->children.end())
        return;
    ++m_entry->cursor;
    ++m_entry->index;
    m_entry->SkipDirectories();
}

bool KiffStorageDirectory::AtEnd()
{
    FileSystemLock::Hold hold;
    return m_entry->cursor == m_entry->children.end();
}

bool KiffStorageDirectory::IsEnumerating()
{
    // Stays true after the last file has been passed; only EndEnumeration clears it. AtEnd tells
    // whether a file is left.
    return m_entry->iterating;
}

void KiffStorageDirectory::EndEnumeration()
{
    FileSystemLock::Hold hold;
    m_entry->iterating = false;
    // With the cursor at the end, a late OpenCurrentFile returns null and NextEntry does nothing.
    m_entry->cursor = m_entry->children.end();
}

} // namespace BRIK
