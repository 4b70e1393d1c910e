/*
 * Offers one node of a zip volume's tree as a directory. Lookups go to the node's children, while
 * opening, creating and removing members is passed to the volume. Attributes and times live in the
 * node's header, which some nodes lack; those report defaults and refuse changes. The enumeration
 * state is kept in the node too, so directory objects on the same node share it.
 */
#include "bricklib/ZipStorageDirectory.h"

#include "bricklib/FileSystemLock.h"
#include "bricklib/PathComponents.h"
#include "bricklib/ZipStorageVolume.h"

namespace BRIK
{

ZipStorageDirectory::ZipStorageDirectory(ZipStorageVolume* volume, ZipTreeNode* node, const String& name,
                                         Directory* parent)
    : Directory(name, parent), m_volume(volume), m_node(node)
{
    // OpenChildDirectory makes a new object on each call, so several can stand on one node. Each
    // adds one here and takes it back in its destructor.
    ++m_node->liveDirectories;
}

ZipStorageDirectory::~ZipStorageDirectory()
{
    --m_node->liveDirectories;
}

DirectoryElement::Attributes ZipStorageDirectory::NodeAttributes(const ZipTreeNode& node)
{
    if (node.header)
        return node.header->attributes;
    // A node without a header is reported as a directory, with the other attributes at their
    // defaults.
    Attributes attributes;
    attributes.isDirectory = true;
    return attributes;
}

bool ZipStorageDirectory::DoSetAttributes(const Attributes& attributes)
{
    if (!m_node->header)
        return false;
    // Changes the header in memory; nothing is written to the archive at this point.
    m_node->header->attributes = attributes;
    return true;
}

DirectoryElement::Attributes ZipStorageDirectory::DoGetAttributes() const
{
    return NodeAttributes(*m_node);
}

bool ZipStorageDirectory::DoSetTimes(const Times& times)
{
    if (!m_node->header)
        return false;
    m_node->header->times = times;
    return true;
}

DirectoryElement::Times ZipStorageDirectory::DoGetTimes() const
{
    return m_node->header ? m_node->header->times : Times();
}

RefPointer<Directory> ZipStorageDirectory::OpenChildDirectory(const String& name)
{
    FileSystemLock::Hold hold;
    ZipTreeNode* child = m_node->FindChild(name);
    if (!child || !child->IsDirectory())
        return nullptr;
    // The object takes the name stored in the node, not the spelling it was asked for.
    return RefPointer<Directory>(new ZipStorageDirectory(m_volume.Get(), child, child->name, this));
}

bool ZipStorageDirectory::CreateChildDirectory(const String& name)
{
    FileSystemLock::Hold hold;
    // Tested before the lookup, so a read-only volume answers false even for a directory that
    // exists.
    if (!m_volume->IsWritable())
        return false;
    // An existing directory counts as success, but a file of that name makes the call fail.
    if (ZipTreeNode* existing = m_node->FindChild(name))
        return existing->IsDirectory();
    return m_volume->CreateEntry(name, true, m_node.Get()) != nullptr;
}

RefPointer<File> ZipStorageDirectory::OpenChildFile(const String& name, File::OpenMode mode, bool create,
                                                    Size size)
{
    FileSystemLock::Hold hold;
    // An existing child is opened whether or not create is set. The last argument is true just for
    // a member that was created by this call.
    if (ZipTreeNode* child = m_node->FindChild(name))
        return m_volume->OpenEntry(this, child, mode, size, false);
    if (!create || !m_volume->IsWritable())
        return nullptr;
    ZipTreeNode* created = m_volume->CreateEntry(name, false, m_node.Get());
    if (!created)
        return nullptr;
    return m_volume->OpenEntry(this, created, mode, size, true);
}

bool ZipStorageDirectory::DeleteChild(const String& name, bool force)
{
    FileSystemLock::Hold hold;
    if (!m_volume->IsWritable())
        return false;
    ZipTreeNode* child = m_node->FindChild(name);
    // A child in use is refused here even with force, which matters only once RemoveNode is
    // reached.
    if (!child || child->IsInUse())
        return false;
    return m_volume->RemoveNode(child, force);
}

bool ZipStorageDirectory::GetChildAttributes(const String& name, Attributes& attributes)
{
    FileSystemLock::Hold hold;
    const ZipTreeNode* child = m_node->FindChild(name);
    if (!child)
        return false;
    attributes = NodeAttributes(*child);
    return true;
}

bool ZipStorageDirectory::SetChildAttributes(const String& name, const Attributes& attributes)
{
    FileSystemLock::Hold hold;
    ZipTreeNode* child = m_node->FindChild(name);
    // Without a header there is nowhere to keep the attributes, so the call fails although
    // GetChildAttributes succeeds for the same child.
    if (!child || !child->header)
        return false;
    child->header->attributes = attributes;
    return true;
}

bool ZipStorageDirectory::GetChildTimes(const String& name, Times& times)
{
    FileSystemLock::Hold hold;
    const ZipTreeNode* child = m_node->FindChild(name);
    if (!child)
        return false;
    // A child without a header still succeeds, with default times.
    times = child->header ? child->header->times : Times();
    return true;
}

bool ZipStorageDirectory::SetChildTimes(const String& name, const Times& times)
{
    FileSystemLock::Hold hold;
    ZipTreeNode* child = m_node->FindChild(name);
    if (!child || !child->header)
        return false;
    child->header->times = times;
    return true;
}

bool ZipStorageDirectory::IsEmpty()
{
    FileSystemLock::Hold hold;
    return m_node->children.empty();
}

bool ZipStorageDirectory::HasDirectoryPath(const Components& components)
{
    FileSystemLock::Hold hold;
    // Walks down from this node, one component at a time, under a single hold of the lock. A
    // missing name or a file on the way ends it with false, and an empty path is true, meaning
    // this directory itself.
    const ZipTreeNode* node = m_node.Get();
    for (const String& component : components)
    {
        node = node->FindChild(component);
        if (!node || !node->IsDirectory())
            return false;
    }
    return true;
}

bool ZipStorageDirectory::HasChildFile(const String& name)
{
    FileSystemLock::Hold hold;
    const ZipTreeNode* child = m_node->FindChild(name);
    return child && !child->IsDirectory();
}

void ZipStorageDirectory::ListChildren(const String& pattern, DescriptorSet& out)
{
    FileSystemLock::Hold hold;
    // Lists directories as well as files, unlike the enumeration below. The pattern is tested
    // against the map key, while the descriptor gets the name from the node.
    for (const auto& [name, child] : m_node->children)
    {
        if (!PathComponents::MatchWildcard(name, pattern))
            continue;
        Descriptor descriptor;
        descriptor.name = child->name.Unshared();
        descriptor.attributes = NodeAttributes(*child);
        descriptor.times = child->header ? child->header->times : Times();
        // Without a header the size is given as 0.
        descriptor.size = child->header ? child->header->uncompressedSize : 0;
        out.insert(descriptor);
    }
}

void ZipStorageDirectory::BeginEnumeration()
{
    FileSystemLock::Hold hold;
    // Starting again while an enumeration runs on this node, even through another directory
    // object, sends the shared cursor back to the first file.
    m_node->iterating = true;
    m_node->cursor = m_node->children.begin();
    m_node->SkipDirectories();
}

RefPointer<File> ZipStorageDirectory::OpenCurrentFile(File::OpenMode mode, Size size)
{
    FileSystemLock::Hold hold;
    if (m_node->cursor == m_node->children.end())
        return nullptr;
    // Opens the current file without moving on; NextEntry does that.
    return m_volume->OpenEntry(this, m_node->cursor->second.Get(), mode, size, false);
}

String ZipStorageDirectory::CurrentName()
{
    FileSystemLock::Hold hold;
    return m_node->cursor == m_node->children.end() ? String() : m_node->cursor->second->name.Unshared();
}

ZipPackedMember::Outcome ZipStorageDirectory::ReadCurrentPacked(File::OpenMode mode, ZipPackedMember& packed)
{
    FileSystemLock::Hold hold;
    // With no current file there is nothing to hand out, so the answer is a refusal and the packed
    // member is not touched.
    if (m_node->cursor == m_node->children.end())
        return ZipPackedMember::Outcome::kRefused;
    return m_volume->ReadPacked(m_node->cursor->second.Get(), mode, packed);
}

void ZipStorageDirectory::NextEntry()
{
    FileSystemLock::Hold hold;
    // An iterator at the end must not be advanced, so further calls there do nothing.
    if (m_node->cursor == m_node->children.end())
        return;
    ++m_node->cursor;
    m_node->SkipDirectories();
}

bool ZipStorageDirectory::AtEnd()
{
    FileSystemLock::Hold hold;
    return m_node->cursor == m_node->children.end();
}

bool ZipStorageDirectory::IsEnumerating()
{
    // Stays true after the last file has been passed, until EndEnumeration clears it; AtEnd tells
    // whether files remain.
    return m_node->iterating;
}

void ZipStorageDirectory::EndEnumeration()
{
    FileSystemLock::Hold hold;
    m_node->iterating = false;
    // With the cursor at the end, CurrentName gives an empty name and OpenCurrentFile gives null.
    m_node->cursor = m_node->children.end();
}

} // namespace BRIK
