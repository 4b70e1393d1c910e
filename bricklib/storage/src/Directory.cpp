/*
 * Resolves slash-separated paths to directory objects and passes each operation to the directory
 * that holds the last name. The path calls take the recursive file system lock, let
 * OpenParentDirectory split the leaf from its parent, and call a virtual child method on that
 * parent; many base versions of these simply refuse, and storage classes override them. A
 * directory enters itself in its parent's m_children and leaves at its final release, so Resolve
 * meets the same live object again while it is in use. Enumeration keeps its snapshot and cursor
 * in the object, so one directory runs one enumeration at a time.
 */
#include "bricklib/Directory.h"

#include "bricklib/CheckedCast.h"
#include "bricklib/FileSystemLock.h"
#include "bricklib/ObjectFactory.h"

#include <algorithm>
#include <vector>

namespace BRIK
{

Directory::Directory(const String& name, Directory* parent) : DirectoryElement(name, parent)
{
    // Until an enumeration begins the cursor equals the end, so AtEnd is true and OpenCurrentFile
    // gives null.
    m_cursor = m_entries.end();
    if (parent)
    {
        FileSystemLock::Hold hold;
        // An entry already present under this name stays; this object is then not registered, and
        // the comparison with this in Unregister keeps it from removing the other one.
        parent->m_children.insert({m_name, this});
    }
}

Directory::~Directory()
{
    // A directory deleted without its final release (never counted) still leaves its parent's map.
    Unregister();
}

// Leaves the parent's map at the last release, before deletion, so that a lookup cannot return a
// dying object.
void Directory::FinalRelease()
{
    Unregister();
}

// Removes the aliases and the name, each only when the entry points to this object. It may run
// twice, at the final release and in the destructor; the second pass finds nothing of its own to
// erase.
void Directory::Unregister()
{
    if (!m_parent)
        return;
    auto drop = [this](const String& name)
    {
        auto it = m_parent->m_children.find(name);
        if (it != m_parent->m_children.end() && it->second == this)
            m_parent->m_children.erase(it);
    };
    for (const String& alias : m_aliases)
        drop(alias);
    drop(m_name);
    m_aliases.clear();
}

DirectoryElement::Attributes Directory::DoGetAttributes() const
{
    Attributes attributes;
    attributes.isDirectory = true;
    attributes.isReadable = true;
    return attributes;
}

RefPointer<Directory> Directory::OpenChildDirectory(const String&)
{
    return nullptr;
}

bool Directory::CreateChildDirectory(const String&)
{
    return false;
}

RefPointer<File> Directory::OpenChildFile(const String&, File::OpenMode, bool, Size)
{
    return nullptr;
}

bool Directory::DeleteChild(const String&, bool)
{
    return false;
}

// The general rename is a copy within this directory followed by a delete. Since overwrite is
// false, a file already present under the new name makes it fail.
bool Directory::RenameChild(const String& oldName, const String& newName)
{
    return MoveChild(oldName, this, newName, false, false);
}

// The source is deleted only after the whole copy has succeeded. When the delete fails the result
// is false, yet the copy stays in the target.
bool Directory::MoveChild(const String& name, Directory* target, const String& targetName, bool overwrite,
                          bool force)
{
    FileSystemLock::Hold hold;
    return CopyChild(name, target, targetName, overwrite, force) && DeleteChild(name, true);
}

// Copies a file block by block or, when name does not open as a file, a directory by recursion
// over its entries. The first failure ends the copy and leaves in the target what was written
// until then.
bool Directory::CopyChild(const String& name, Directory* target, const String& targetName, bool overwrite,
                          bool force)
{
    FileSystemLock::Hold hold;
    if (!target)
        return false;
    RefPointer<File> source = OpenFile(name, File::OpenMode::Make(true, false, true, false), false);
    if (source)
    {
        // Asked before the open, because opening with create also accepts a file that already
        // exists.
        if (target->FileExists(targetName) && !overwrite)
            return false;
        const uint64_t size = source->GetSize();
        const File::OpenMode targetMode = File::OpenMode::Make(true, true, true, false);
        // Passing the size asks for the final length at once, so an older, longer target keeps no
        // tail behind the copied data.
        RefPointer<File> copy = target->OpenFile(targetName, targetMode, true, size);
        if (!copy && force && target->FileExists(targetName))
        {
            Attributes attributes;
            // With force, a target that refused to open because it is read-only is made writable
            // and opened once more. If that fails too, the flag is put back; if it succeeds,
            // SetInfo at the end replaces the attributes anyway.
            if (target->GetAttributesOf(targetName, attributes) && !attributes.isWritable)
            {
                attributes.isWritable = true;
                target->SetAttributesOf(targetName, attributes);
                copy = target->OpenFile(targetName, targetMode, true, size);
                if (!copy)
                {
                    attributes.isWritable = false;
                    target->SetAttributesOf(targetName, attributes);
                }
            }
        }
        if (!copy)
            return false;
        // No larger than the file, so small files need little memory. An empty file gets an empty
        // buffer and skips the loop; one of kCopyBlock + 1 bytes takes two rounds, the second of
        // length 1.
        std::vector<uint8_t> buffer(static_cast<size_t>(std::min(size, kCopyBlock)));
        for (uint64_t offset = 0; offset < size; offset += kCopyBlock)
        {
            const uint64_t length = std::min(kCopyBlock, size - offset);
            if (!source->ReadAt(offset, length, buffer.data()) ||
                !copy->WriteAt(offset, length, buffer.data()))
                return false;
        }
        // Comes after the data, because the source's attributes may be read-only and its times
        // must not be replaced by those of the writing.
        return copy->SetInfo(source->GetAttributes(), source->GetTimes());
    }
    Components components = PathComponents::Split(name);
    RefPointer<Directory> sourceDirectory;
    if (!Resolve(components, &sourceDirectory) || !sourceDirectory)
        return false;
    // An existing target directory is opened as it is, so the two trees merge; overwrite matters
    // only for the files inside.
    RefPointer<Directory> targetDirectory = target->OpenDirectory(targetName, true);
    if (!targetDirectory)
        return false;
    DescriptorSet entries;
    sourceDirectory->List(String(u"*"), entries);
    for (const Descriptor& entry : entries)
        if (!sourceDirectory->CopyChild(entry.name, targetDirectory.Get(), entry.name, overwrite, force))
            return false;
    return targetDirectory->SetInfo(sourceDirectory->GetAttributes(), sourceDirectory->GetTimes());
}

bool Directory::GetChildAttributes(const String&, Attributes&)
{
    return false;
}

bool Directory::SetChildAttributes(const String&, const Attributes&)
{
    return false;
}

bool Directory::GetChildTimes(const String&, Times&)
{
    return false;
}

bool Directory::SetChildTimes(const String&, const Times&)
{
    return false;
}

bool Directory::IsEmpty()
{
    return true;
}

bool Directory::HasDirectoryPath(const Components&)
{
    return false;
}

bool Directory::HasChildFile(const String&)
{
    return false;
}

void Directory::ListChildren(const String&, DescriptorSet&) {}

void Directory::SkipDirectoryEntries()
{
    while (m_cursor != m_entries.end() && m_cursor->attributes.isDirectory)
        ++m_cursor;
}

// Takes a snapshot of the entries and stops at the first one that is not a directory, so the walk
// yields files only. List just inserts; it is EndEnumeration that empties m_entries.
void Directory::BeginEnumeration()
{
    List(String(u"*"), m_entries);
    m_enumerating = true;
    m_cursor = m_entries.begin();
    SkipDirectoryEntries();
}

RefPointer<File> Directory::OpenCurrentFile(File::OpenMode mode, Size size)
{
    if (m_cursor == m_entries.end())
        return nullptr;
    // With create false, a file deleted since the snapshot is not made anew.
    return OpenChildFile(m_cursor->name, mode, false, size);
}

void Directory::NextEntry()
{
    if (m_cursor == m_entries.end())
        return;
    ++m_cursor;
    SkipDirectoryEntries();
}

bool Directory::AtEnd()
{
    return m_cursor == m_entries.end();
}

bool Directory::IsEnumerating()
{
    return m_enumerating;
}

void Directory::EndEnumeration()
{
    m_enumerating = false;
    m_entries.clear();
    m_cursor = m_entries.end();
}

// Keeps the file system lock after returning. The same thread must call EndEnumerationAndUnlock,
// since a recursive mutex belongs to the thread that locked it.
void Directory::LockAndBeginEnumeration()
{
    FileSystemLock::Lock();
    BeginEnumeration();
}

void Directory::EndEnumerationAndUnlock()
{
    EndEnumeration();
    FileSystemLock::Unlock();
}

// The lock taken here ends with the call, so a caller that goes on to use the pointer must hold
// the lock itself, as Resolve and Delete do.
Directory* Directory::FindLiveChild(const String& name) const
{
    FileSystemLock::Hold hold;
    auto it = m_children.find(name);
    return it == m_children.end() ? nullptr : it->second;
}

// Walks a path in three ways: through live objects, through a volume's stored directories and
// through the storage factories. On success components ends empty and deepest is the directory
// found. When nothing leads further, components keeps the names missing below deepest, which
// OpenDirectory can then create. A path that climbs above the top sets deepest to null.
bool Directory::Resolve(Components& components, RefPointer<Directory>* deepest)
{
    FileSystemLock::Hold hold;
    PathComponents::Normalize(components);
    // Walk the live directory objects as far as they reach.
    RefPointer<Directory> current(this);
    size_t consumed = 0;
    while (consumed < components.size())
    {
        const String& component = components[consumed];
        // Normalize leaves ".." only at the front, so all climbing is done before the first name
        // is looked up.
        if (PathComponents::IsDotDot(component))
        {
            if (!current->m_parent)
            {
                if (deepest)
                    *deepest = nullptr;
                return false;
            }
            current = current->m_parent;
        }
        else
        {
            Directory* child = current->FindLiveChild(component);
            if (!child)
                break;
            current = child;
        }
        ++consumed;
    }
    components.erase(components.begin(), components.begin() + static_cast<std::ptrdiff_t>(consumed));
    auto finish = [&](bool resolved)
    {
        if (deepest)
            *deepest = current;
        return resolved;
    };
    if (components.empty())
        return finish(true);
    // Then the volumes' own directories, and the storage factories for the longest remaining path first.
    RefPointer<ObjectFactory> factory = ObjectFactory::Instance();
    Components pending;
    // components is the leading part being tried and pending the names cut from its end. For
    // "a/b/c" the tries are a/b/c, a/b and a; if a/b opens as a volume, current becomes that
    // volume and c is tried next inside it.
    while (true)
    {
        if (current->HasDirectoryPath(components))
        {
            for (const String& component : components)
            {
                RefPointer<Directory> child = current->OpenChildDirectory(component);
                if (!child)
                    return finish(false);
                current = child;
            }
            components.swap(pending);
            pending.clear();
            if (components.empty())
                return finish(true);
        }
        // After a descent the rest goes straight to the factories: earlier rounds tested the
        // longer paths through it and found no plain directories there.
        OpenArgs request;
        request.directory = current.Get();
        request.components = components;
        RefPointer<Object> opened = factory ? factory->Create(typeid(Directory), request) : nullptr;
        if (auto* volume = CheckedCast<Directory>(opened.Get()))
        {
            current = volume;
            components.swap(pending);
            pending.clear();
            if (components.empty())
                return finish(true);
            // Starts over so that the new volume's own directories are tried for the rest before
            // the factories are.
            continue;
        }
        pending.insert(pending.begin(), components.back());
        components.pop_back();
        if (components.empty())
            break;
    }
    // No leading part was accepted, so pending holds all the remaining names in order; the caller
    // gets them back through components.
    components.swap(pending);
    return finish(false);
}

bool Directory::Resolve(const String& path, RefPointer<Directory>* deepest)
{
    Components components = PathComponents::Split(path);
    return Resolve(components, deepest);
}

// With create, makes the missing names one by one below the deepest directory reached. A failure
// midway leaves those already made. A null current means that the path left the tree at the top,
// where nothing can be created.
RefPointer<Directory> Directory::OpenDirectory(const Components& components, bool create)
{
    FileSystemLock::Hold hold;
    Components rest = components;
    RefPointer<Directory> current;
    if (Resolve(rest, &current))
        return current;
    if (!create || !current)
        return nullptr;
    for (const String& component : rest)
    {
        if (!current->CreateChildDirectory(component))
            return nullptr;
        current = current->OpenChildDirectory(component);
        // Needed even after a successful create: MemoryDirectory reports success also when a file
        // already has the name, and then there is no directory to open.
        if (!current)
            return nullptr;
    }
    return current;
}

RefPointer<Directory> Directory::OpenDirectory(const String& path, bool create)
{
    return OpenDirectory(PathComponents::Split(path), create);
}

// Normalizes before splitting, so "a/b/../c" gives the leaf c inside a. An empty path and a leaf
// of ".." fail, since neither names an entry in a parent. With create, missing parent directories
// are made, but never the leaf.
bool Directory::OpenParentDirectory(const Components& components, String& leaf, RefPointer<Directory>& parent,
                                    bool create)
{
    FileSystemLock::Hold hold;
    Components rest = components;
    PathComponents::Normalize(rest);
    if (rest.empty())
        return false;
    leaf = rest.back();
    rest.pop_back();
    if (PathComponents::IsDotDot(leaf))
        return false;
    parent = rest.empty() ? RefPointer<Directory>(this) : OpenDirectory(rest, create);
    return static_cast<bool>(parent);
}

RefPointer<File> Directory::OpenFile(const Components& components, File::OpenMode mode, bool create,
                                     Size size)
{
    // Setting a size needs write access. Refusing here, before OpenParentDirectory runs, avoids
    // creating parent directories for an open that cannot succeed.
    if (size && !mode.write)
        return nullptr;
    FileSystemLock::Hold hold;
    String leaf;
    RefPointer<Directory> parent;
    if (!OpenParentDirectory(components, leaf, parent, create))
        return nullptr;
    return parent->OpenChildFile(leaf, mode, create, size);
}

RefPointer<File> Directory::OpenFile(const String& path, File::OpenMode mode, bool create, Size size)
{
    if (size && !mode.write)
        return nullptr;
    return OpenFile(PathComponents::Split(path), mode, create, size);
}

bool Directory::Delete(const Components& components, bool force)
{
    FileSystemLock::Hold hold;
    String leaf;
    RefPointer<Directory> parent;
    if (!OpenParentDirectory(components, leaf, parent, false))
        return false;
    // A directory that has a live object is not deleted, whatever force says, as the object would
    // outlive its entry.
    if (parent->FindLiveChild(leaf))
        return false;
    return parent->DeleteChild(leaf, force);
}

bool Directory::Delete(const String& path, bool force)
{
    return Delete(PathComponents::Split(path), force);
}

bool Directory::GetAttributesOf(const Components& components, Attributes& attributes)
{
    FileSystemLock::Hold hold;
    String leaf;
    RefPointer<Directory> parent;
    // The parent answers for the entry, so the target itself need not be opened.
    return OpenParentDirectory(components, leaf, parent, false) &&
           parent->GetChildAttributes(leaf, attributes);
}

bool Directory::GetAttributesOf(const String& path, Attributes& attributes)
{
    return GetAttributesOf(PathComponents::Split(path), attributes);
}

bool Directory::SetAttributesOf(const Components& components, const Attributes& attributes)
{
    FileSystemLock::Hold hold;
    String leaf;
    RefPointer<Directory> parent;
    return OpenParentDirectory(components, leaf, parent, false) &&
           parent->SetChildAttributes(leaf, attributes);
}

bool Directory::SetAttributesOf(const String& path, const Attributes& attributes)
{
    return SetAttributesOf(PathComponents::Split(path), attributes);
}

bool Directory::FileExists(const Components& components)
{
    FileSystemLock::Hold hold;
    String leaf;
    RefPointer<Directory> parent;
    return OpenParentDirectory(components, leaf, parent, false) && parent->HasChildFile(leaf);
}

bool Directory::FileExists(const String& path)
{
    return FileExists(PathComponents::Split(path));
}

void Directory::List(const String& pattern, DescriptorSet& out)
{
    FileSystemLock::Hold hold;
    String leaf;
    RefPointer<Directory> parent;
    if (!OpenParentDirectory(PathComponents::Split(pattern), leaf, parent, false))
        return;
    // Live directories go in before the stored entries. Descriptors compare by name, so a
    // directory that is both live and stored appears once, as its live object describes it.
    for (const auto& [name, child] : parent->m_children)
    {
        if (!PathComponents::MatchWildcard(name, leaf))
            continue;
        Descriptor descriptor;
        descriptor.name = name.Unshared();
        descriptor.attributes = child->GetAttributes();
        descriptor.times = child->GetTimes();
        out.insert(descriptor);
    }
    parent->ListChildren(leaf, out);
}

// Fails without a parent or when the name is taken. Recording the alias in m_aliases is what lets
// Unregister erase it; otherwise the parent's map would keep a pointer to a deleted object.
bool Directory::AddAlias(const String& name)
{
    FileSystemLock::Hold hold;
    if (!m_parent || m_parent->m_children.count(name))
        return false;
    m_parent->m_children.insert({name.Unshared(), this});
    m_aliases.push_back(name.Unshared());
    return true;
}

} // namespace BRIK
