#pragma once

#include "bricklib/Directory.h"
#include "bricklib/KiffFile.h"
#include "bricklib/MonolithTree.h"
#include "bricklib/Object.h"
#include "bricklib/RefPointer.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace BRIK
{

class KiffStorageDirectory;

// One mounted ".kif" archive: its tree, read at open and saved whole after every change. Each change of an
// entry is one edit of the archive (KiffFile::Edit) that puts the entry back when it fails.
class KiffStorageVolume : public virtual Object
{
public:
    static constexpr uint16_t kKindMajor = 1;
    static constexpr uint16_t kKindRoot = 1;
    static constexpr uint16_t kKindInfo = 2;
    static constexpr uint16_t kKindDirectoryData = 3;
    static constexpr uint16_t kKindFileData = 4;
    static constexpr uint16_t kKindTree = 5;
    static constexpr uint32_t kInfoSize = 6;
    // Info flag bit 0: the tree is stored little-endian.
    static constexpr uint32_t kInfoLittleEndian = 1;

    explicit KiffStorageVolume(KiffFile* archive);
    ~KiffStorageVolume() override;

    // Reads the root, info and tree chunks; an archive without a root chunk is initialised only with create.
    // On success GetRootDirectory gives the new, not yet counted, root directory.
    bool Open(bool create, const String& archiveName, Directory* parentDirectory);
    KiffStorageDirectory* GetRootDirectory() const { return m_rootDirectory; }

    bool IsWritable() const;
    // The attributes as callers see them: without write access nothing is writable or deletable.
    DirectoryElement::Attributes Mask(DirectoryElement::Attributes attributes) const;
    bool Edit(const std::function<bool()>& change) { return m_archive->Edit(change); }
    uint16_t GetVersion() const { return m_version; }
    uint32_t GetFlags() const { return m_flags; }

private:
    bool ReadInfo(KiffChunk* root);
    bool Initialise();

    uint16_t m_version = 1;
    uint32_t m_flags = 0;
    KiffStorageDirectory* m_rootDirectory = nullptr;
    std::unique_ptr<MonolithTree> m_tree;
    RefPointer<KiffChunk> m_rootChunk;
    RefPointer<KiffFile> m_archive;
};

} // namespace BRIK
