#pragma once

#include "bricklib/Directory.h"
#include "bricklib/KiffChunk.h"
#include "bricklib/MonolithTreeDirectory.h"
#include "bricklib/MonolithTreeFile.h"
#include "bricklib/RefPointer.h"

#include <memory>

namespace BRIK
{

class KiffStorageVolume;

// A directory of a mounted ".kif" archive: one directory entry of the tree and its directory data chunk.
class KiffStorageDirectory : public Directory
{
public:
    KiffStorageDirectory(KiffStorageVolume* volume, MonolithTreeDirectory* entry, KiffChunk* chunk,
                         const String& name, Directory* parent);

    RefPointer<Directory> OpenChildDirectory(const String& name) override;
    bool CreateChildDirectory(const String& name) override;
    RefPointer<File> OpenChildFile(const String& name, File::OpenMode mode, bool create, Size size) override;
    // Refused while the child's chunk, or anything inside it, is held by an open directory or file.
    bool DeleteChild(const String& name, bool force) override;
    bool GetChildAttributes(const String& name, Attributes& attributes) override;
    bool SetChildAttributes(const String& name, const Attributes& attributes) override;
    bool GetChildTimes(const String& name, Times& times) override;
    bool SetChildTimes(const String& name, const Times& times) override;
    bool IsEmpty() override;
    bool HasDirectoryPath(const Components& components) override;
    bool HasChildFile(const String& name) override;
    void ListChildren(const String& pattern, DescriptorSet& out) override;
    // The tree itself is walked, in stored order; no snapshot is taken.
    void BeginEnumeration() override;
    RefPointer<File> OpenCurrentFile(File::OpenMode mode, Size size) override;
    void NextEntry() override;
    bool AtEnd() override;
    bool IsEnumerating() override;
    void EndEnumeration() override;

    KiffChunk* GetChunk() const { return m_chunk.Get(); }

protected:
    bool DoSetAttributes(const Attributes& attributes) override;
    Attributes DoGetAttributes() const override;
    bool DoSetTimes(const Times& times) override;
    Times DoGetTimes() const override;
    // The attributes are checked first; nothing changes when they are refused, and the tree is saved once.
    bool DoSetInfo(const Attributes& attributes, const Times& times) override;

private:
    // Appends a child chunk of that kind and the entry, and saves the tree, in one edit; null when it failed,
    // with the entry gone again.
    MonolithTreeEntry* AddEntry(std::unique_ptr<MonolithTreeEntry> entry, uint16_t kind, uint32_t flags,
                                KiffChunk::ContentSize contentSize);
    RefPointer<File> OpenEntry(MonolithTreeFile* entry, uint32_t index, File::OpenMode mode, Size size);

    RefPointer<KiffStorageVolume> m_volume;
    MonolithTreeDirectory* m_entry;
    RefPointer<KiffChunk> m_chunk;
};

} // namespace BRIK
