/*
 * Puts the file system lock around access to an element's name, parent, attributes and times, and
 * leaves the storing to virtual Do methods. As the lock is recursive, these may call locked
 * methods again.
 */
#include "bricklib/DirectoryElement.h"

#include "bricklib/Directory.h"
#include "bricklib/FileSystemLock.h"

namespace BRIK
{

// The flags fill bits 0 to 5 and upperBits keeps bits 6 and 7, so a byte survives FromByte and
// ToByte unchanged. A readable, writable directory is 1 | 2 | 4 = 7.
uint8_t DirectoryElement::Attributes::ToByte() const
{
    return static_cast<uint8_t>((isDirectory ? 1 : 0) | (isReadable ? 2 : 0) | (isWritable ? 4 : 0) |
                                (isDeletable ? 8 : 0) | (isHidden ? 16 : 0) | (isExecutable ? 32 : 0) |
                                (upperBits & 0xC0));
}

DirectoryElement::Attributes DirectoryElement::Attributes::FromByte(uint8_t bits)
{
    Attributes a;
    a.isDirectory = bits & 1;
    a.isReadable = bits & 2;
    a.isWritable = bits & 4;
    a.isDeletable = bits & 8;
    a.isHidden = bits & 16;
    a.isExecutable = bits & 32;
    a.upperBits = bits & 0xC0;
    return a;
}

DirectoryElement::DirectoryElement(const String& name, Directory* parent)
    : m_name(name.Unshared()), m_parent(parent)
{
}

DirectoryElement::~DirectoryElement() = default;

// Counting down under the lock keeps a path walk on another thread from picking up a directory
// between its last release and its removal from the parent's map.
int32_t DirectoryElement::Release()
{
    FileSystemLock::Hold hold;
    return Object::Release();
}

bool DirectoryElement::SetAttributes(const Attributes& attributes)
{
    FileSystemLock::Hold hold;
    return DoSetAttributes(attributes);
}

DirectoryElement::Attributes DirectoryElement::GetAttributes() const
{
    FileSystemLock::Hold hold;
    return DoGetAttributes();
}

bool DirectoryElement::SetTimes(const Times& times)
{
    FileSystemLock::Hold hold;
    return DoSetTimes(times);
}

DirectoryElement::Times DirectoryElement::GetTimes() const
{
    FileSystemLock::Hold hold;
    return DoGetTimes();
}

bool DirectoryElement::SetInfo(const Attributes& attributes, const Times& times)
{
    FileSystemLock::Hold hold;
    return DoSetInfo(attributes, times);
}

// Recurses up to the element without a parent. The root's empty name adds no slash, so b inside a
// gives "a/b".
String DirectoryElement::GetPath(bool full) const
{
    FileSystemLock::Hold hold;
    if (!full || !m_parent)
        return m_name.Unshared();
    return PathComponents::Join(m_parent->GetPath(true), m_name);
}

String DirectoryElement::GetName() const
{
    FileSystemLock::Hold hold;
    return m_name.Unshared();
}

RefPointer<Directory> DirectoryElement::GetParent() const
{
    FileSystemLock::Hold hold;
    return m_parent;
}

} // namespace BRIK
