/*
 * Presents a tree of nodes held in memory as a directory of the virtual file system. Names,
 * attributes, times and children live in the nodes; a MemoryDirectory is a view of one node, so
 * its state outlasts the object as long as the node does. Child operations look the node up by
 * name under the file system lock and work on it directly, and a node's openCount blocks its
 * deletion and renaming.
 */
#include "bricklib/MemoryDirectory.h"

#include "bricklib/FileSystemLock.h"
#include "bricklib/MemoryFile.h"
#include "bricklib/PathComponents.h"

namespace BRIK
{

// The name stored in the node wins over the one asked for, so the object registers under the
// stored spelling.
MemoryDirectory::MemoryDirectory(Directory* parent, MemoryDirectoryNode* node, const String& fallbackName)
    : Directory(node ? node->name : fallbackName, parent), m_node(node)
{
}

bool MemoryDirectory::DoSetAttributes(const Attributes& attributes)
{
    m_node->attributes = attributes;
    return true;
}

DirectoryElement::Attributes MemoryDirectory::DoGetAttributes() const
{
    return m_node->attributes;
}

bool MemoryDirectory::DoSetTimes(const Times& times)
{
    m_node->times = times;
    return true;
}

DirectoryElement::Times MemoryDirectory::DoGetTimes() const
{
    return m_node->times;
}

RefPointer<Directory> MemoryDirectory::OpenChildDirectory(const String& name)
{
    FileSystemLock::Hold hold;
    MemoryDirectoryNode* child = m_node->FindChild(name);
    if (!child || !child->attributes.isDirectory)
        return nullptr;
    // The base constructor enters the new object among this directory's live children, where the
    // next Resolve finds it.
    return RefPointer<Directory>(new MemoryDirectory(this, child, name));
}

// True also when the name already exists, even as a file; only OpenChildDirectory tells whether a
// directory is there.
bool MemoryDirectory::CreateChildDirectory(const String& name)
{
    FileSystemLock::Hold hold;
    if (!m_node->FindChild(name))
        m_node->AddChild(name, true);
    return true;
}

// An existing file must pass MayOpen for the mode, and a directory of that name is refused. A new
// node is added only with create and without a mode check.
RefPointer<File> MemoryDirectory::OpenChildFile(const String& name, File::OpenMode mode, bool create,
                                                Size size)
{
    FileSystemLock::Hold hold;
    MemoryDirectoryNode* node = m_node->FindChild(name);
    if (node)
    {
        if (node->attributes.isDirectory || !MemoryFile::MayOpen(*node, mode))
            return nullptr;
    }
    else if (create)
    {
        node = m_node->AddChild(name, false);
    }
    else
    {
        return nullptr;
    }
    RefPointer<File> file(new MemoryFile(this, node, mode));
    // When the size cannot be set the file object is dropped, but a node added above stays in the
    // tree.
    if (size && !file->SetSize(*size))
        return nullptr;
    return file;
}

// Deletes the children before the node itself. A descendant that is open, or not deletable without
// force, stops the work, and what was deleted before it stays deleted: with children a, b and c
// and b open, only a is gone.
bool MemoryDirectory::DeleteNode(MemoryDirectoryNode* node, bool force)
{
    if (node->openCount > 0 || (!force && !node->attributes.isDeletable))
        return false;
    // Each successful call erases the child from this map, so begin() is fetched afresh instead of
    // keeping an iterator.
    while (!node->children.empty())
        if (!DeleteNode(node->children.begin()->second.Get(), force))
            return false;
    // The map entry may hold the last reference, so node must not be used after the erase.
    if (node->parent)
        node->parent->children.erase(node->name);
    return true;
}

bool MemoryDirectory::DeleteChild(const String& name, bool force)
{
    FileSystemLock::Hold hold;
    MemoryDirectoryNode* node = m_node->FindChild(name);
    return node && DeleteNode(node, force);
}

// Changes the node in place instead of copying as the base class does. A live directory object
// blocks it, since that object would stay registered under the old name.
bool MemoryDirectory::RenameChild(const String& oldName, const String& newName)
{
    FileSystemLock::Hold hold;
    if (m_node->FindChild(newName))
        return false;
    MemoryDirectoryNode* node = m_node->FindChild(oldName);
    if (!node || node->openCount > 0 || FindLiveChild(oldName))
        return false;
    // Keeps the node alive between the erase and its entry under the new name.
    RefPointer<MemoryDirectoryNode> keep(node);
    m_node->children.erase(oldName);
    node->name = newName.Unshared();
    m_node->children[node->name] = keep;
    return true;
}

bool MemoryDirectory::GetChildAttributes(const String& name, Attributes& attributes)
{
    FileSystemLock::Hold hold;
    MemoryDirectoryNode* node = m_node->FindChild(name);
    if (!node)
        return false;
    attributes = node->attributes;
    return true;
}

bool MemoryDirectory::SetChildAttributes(const String& name, const Attributes& attributes)
{
    FileSystemLock::Hold hold;
    MemoryDirectoryNode* node = m_node->FindChild(name);
    if (!node)
        return false;
    node->attributes = attributes;
    return true;
}

bool MemoryDirectory::GetChildTimes(const String& name, Times& times)
{
    FileSystemLock::Hold hold;
    MemoryDirectoryNode* node = m_node->FindChild(name);
    if (!node)
        return false;
    times = node->times;
    return true;
}

bool MemoryDirectory::SetChildTimes(const String& name, const Times& times)
{
    FileSystemLock::Hold hold;
    MemoryDirectoryNode* node = m_node->FindChild(name);
    if (!node)
        return false;
    node->times = times;
    return true;
}

bool MemoryDirectory::IsEmpty()
{
    FileSystemLock::Hold hold;
    return m_node->children.empty();
}

// Walks the nodes without creating directory objects, so Resolve can test a path before opening
// anything. An empty path gives true.
bool MemoryDirectory::HasDirectoryPath(const Components& components)
{
    FileSystemLock::Hold hold;
    const MemoryDirectoryNode* node = m_node.Get();
    for (const String& component : components)
    {
        node = node->FindChild(component);
        if (!node || !node->attributes.isDirectory)
            return false;
    }
    return true;
}

bool MemoryDirectory::HasChildFile(const String& name)
{
    FileSystemLock::Hold hold;
    const MemoryDirectoryNode* node = m_node->FindChild(name);
    return node && !node->attributes.isDirectory;
}

// Adds stored files and directories alike; Directory::List has already put the live ones into out.
void MemoryDirectory::ListChildren(const String& pattern, DescriptorSet& out)
{
    FileSystemLock::Hold hold;
    for (const auto& [name, child] : m_node->children)
    {
        if (!PathComponents::MatchWildcard(name, pattern))
            continue;
        Descriptor descriptor;
        descriptor.name = child->name.Unshared();
        descriptor.attributes = child->attributes;
        descriptor.times = child->times;
        descriptor.size = child->size;
        out.insert(descriptor);
    }
}

} // namespace BRIK
