#include "bricklib/Path.h"

#include "bricklib/FileSystemLock.h"
#include "bricklib/RootDirectory.h"

namespace BRIK
{

Path::Path(Directory* directory)
{
    if (directory)
    {
        m_name = directory->GetName();
        m_directory = directory->GetParent();
    }
}

bool Path::Append(const Directory::Components& relative)
{
    FileSystemLock::Hold hold;
    Directory::Components components;
    if (!m_name.IsEmpty())
        components.push_back(m_name);
    components.insert(components.end(), relative.begin(), relative.end());
    PathComponents::Normalize(components);
    if (components.empty())
    {
        if (m_directory)
        {
            m_name = m_directory->GetName();
            m_directory = m_directory->GetParent();
        }
        else
        {
            m_name = String();
        }
        return true;
    }
    if (PathComponents::IsDotDot(components.back()))
    {
        if (!m_directory)
            return false;
        RefPointer<Directory> reached = m_directory->OpenDirectory(components, false);
        if (!reached)
            return false;
        m_name = reached->GetName();
        m_directory = reached->GetParent();
        return true;
    }
    String name = components.back();
    components.pop_back();
    if (!components.empty())
    {
        RefPointer<Directory> base = m_directory ? m_directory : GetRootDirectory();
        if (!base)
            return false;
        RefPointer<Directory> reached = base->OpenDirectory(components, false);
        if (!reached)
            return false;
        m_directory = reached;
    }
    else if (!m_directory)
    {
        m_directory = GetRootDirectory();
    }
    m_name = name;
    return true;
}

bool Path::Set(const String& text)
{
    return Append(PathComponents::Split(text));
}

String Path::GetText(bool full) const
{
    if (!full || !m_directory)
        return m_name;
    return PathComponents::Join(m_directory->GetPath(true), m_name);
}

RefPointer<File> Path::OpenFile(File::OpenMode mode, bool create) const
{
    if (!m_directory)
        return nullptr;
    return m_directory->OpenFile(Directory::Components{m_name}, mode, create);
}

RefPointer<Directory> Path::OpenDirectory(bool create) const
{
    if (!m_directory)
        return nullptr;
    return m_directory->OpenDirectory(Directory::Components{m_name}, create);
}

bool Path::Delete(bool force) const
{
    return m_directory && m_directory->Delete(Directory::Components{m_name}, force);
}

bool Path::FileExists() const
{
    return m_directory && m_directory->FileExists(Directory::Components{m_name});
}

} // namespace BRIK
