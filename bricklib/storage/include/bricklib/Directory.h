#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/Descriptor.h"
#include "bricklib/DirectoryElement.h"
#include "bricklib/File.h"
#include "bricklib/ObjectFactoryArgs.h"
#include "bricklib/PathComponents.h"
#include "bricklib/StringCaseInsensitiveLess.h"

#include <cstdint>
#include <optional>

namespace BRIK
{

// A directory object of the virtual file system: the child operations a volume supplies, and the path
// operations (resolving, opening, listing, copying) built on them.
class Directory : public DirectoryElement
{
public:
    using Components = PathComponents::List;
    using Size = std::optional<uint64_t>;

    // What the resolver asks the storage factories: can the last component, a file below directory, be
    // opened as a volume?
    struct OpenArgs : ObjectFactoryArgs
    {
        Directory* directory = nullptr;
        Components components;
        bool create = false;
    };

    static constexpr uint64_t kCopyBlock = 1048576;

    // Constructed with a parent, the directory enters the parent's live children (an existing entry stays).
    Directory(const String& name, Directory* parent);
    ~Directory() override;

    void FinalRelease() override;

    // Child operations, supplied by each volume (the defaults refuse). Callers outside the file system go
    // through the path operations, which hold the lock.
    virtual RefPointer<Directory> OpenChildDirectory(const String& name);
    virtual bool CreateChildDirectory(const String& name);
    virtual RefPointer<File> OpenChildFile(const String& name, File::OpenMode mode, bool create, Size size);
    virtual bool DeleteChild(const String& name, bool force);
    virtual bool RenameChild(const String& oldName, const String& newName);
    virtual bool MoveChild(const String& name, Directory* target, const String& targetName, bool overwrite,
                           bool force);
    virtual bool CopyChild(const String& name, Directory* target, const String& targetName, bool overwrite,
                           bool force);
    virtual bool GetChildAttributes(const String& name, Attributes& attributes);
    virtual bool SetChildAttributes(const String& name, const Attributes& attributes);
    virtual bool GetChildTimes(const String& name, Times& times);
    virtual bool SetChildTimes(const String& name, const Times& times);
    virtual bool IsEmpty();
    virtual bool HasDirectoryPath(const Components& components);
    virtual bool HasChildFile(const String& name);
    virtual void ListChildren(const String& pattern, DescriptorSet& out);

    // Enumeration of the file entries (never sub-directories) from a snapshot taken at its beginning.
    virtual void BeginEnumeration();
    virtual RefPointer<File> OpenCurrentFile(File::OpenMode mode, Size size);
    virtual void NextEntry();
    virtual bool AtEnd();
    virtual bool IsEnumerating();
    virtual void EndEnumeration();
    // Keeps the file-system lock from the beginning to the end of an enumeration.
    void LockAndBeginEnumeration();
    void EndEnumerationAndUnlock();

    // Path operations; each holds the file-system lock.
    // Walks as far as it goes; on false the components become the part not resolved.
    bool Resolve(Components& components, RefPointer<Directory>* deepest);
    bool Resolve(const String& path, RefPointer<Directory>* deepest);
    RefPointer<Directory> OpenDirectory(const Components& components, bool create);
    RefPointer<Directory> OpenDirectory(const String& path, bool create);
    bool OpenParentDirectory(const Components& components, String& leaf, RefPointer<Directory>& parent,
                             bool create);
    RefPointer<File> OpenFile(const Components& components, File::OpenMode mode, bool create, Size size = {});
    RefPointer<File> OpenFile(const String& path, File::OpenMode mode, bool create, Size size = {});
    bool Delete(const Components& components, bool force);
    bool Delete(const String& path, bool force);
    bool GetAttributesOf(const Components& components, Attributes& attributes);
    bool GetAttributesOf(const String& path, Attributes& attributes);
    bool SetAttributesOf(const Components& components, const Attributes& attributes);
    bool SetAttributesOf(const String& path, const Attributes& attributes);
    bool FileExists(const Components& components);
    bool FileExists(const String& path);
    // The last component of the pattern may hold "*"; live directory objects hide stored entries of the
    // same name.
    void List(const String& pattern, DescriptorSet& out);
    // Enters this directory under a further name in its parent's live children.
    bool AddAlias(const String& name);

    // The live directory object of that name (or alias) below this one.
    Directory* FindLiveChild(const String& name) const;

protected:
    Attributes DoGetAttributes() const override;

private:
    BasicMap<String, Directory*, StringCaseInsensitiveLess> m_children;
    BasicArray<String> m_aliases;
    DescriptorSet m_entries;
    DescriptorSet::iterator m_cursor;
    bool m_enumerating = false;

    void SkipDirectoryEntries();
    void Unregister();
};

} // namespace BRIK
