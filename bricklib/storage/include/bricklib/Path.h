#pragma once

#include "bricklib/Directory.h"
#include "bricklib/File.h"
#include "bricklib/RefPointer.h"
#include "bricklib/String.h"

namespace BRIK
{

// A location in the virtual file system: one name inside a directory (a directory D is its name inside D's
// parent).
class Path
{
public:
    Path() = default;
    Path(const String& name, Directory* directory) : m_name(name), m_directory(directory) {}
    // The location of the directory itself.
    explicit Path(Directory* directory);
    virtual ~Path() = default;

    // Moves the location along a relative path; false (location unchanged) when it leads nowhere.
    bool Append(const Directory::Components& components);
    bool Set(const String& text);

    // The name; with full, the directory's full path, "/" when that is not empty, then the name.
    String GetText(bool full) const;
    RefPointer<File> OpenFile(File::OpenMode mode, bool create) const;
    RefPointer<Directory> OpenDirectory(bool create) const;
    bool Delete(bool force) const;
    bool FileExists() const;

    const String& GetName() const { return m_name; }
    Directory* GetDirectory() const { return m_directory.Get(); }

private:
    String m_name;
    RefPointer<Directory> m_directory;
};

} // namespace BRIK
