/*
 * Presents a chunk archive as a storage volume. Under one root chunk sit an info chunk with the
 * version and flags, a chunk for directory data and a leaf chunk with the serialised entry tree.
 * Open finds these or lets Initialise create them, loads the tree and builds the root directory on
 * it.
 */
#include "bricklib/KiffStorageVolume.h"

#include "bricklib/FileSystemLock.h"
#include "bricklib/KiffStorageDirectory.h"
#include "bricklib/Stream.h"
#include "bricklib/VolumeOpening.h"

namespace BRIK
{

KiffStorageVolume::KiffStorageVolume(KiffFile* archive) : m_archive(archive) {}

KiffStorageVolume::~KiffStorageVolume()
{
    // The tree works on a chunk of the archive, so it goes before the archive reference does.
    m_tree.reset();
    m_archive = nullptr;
    m_rootChunk = nullptr;
}

bool KiffStorageVolume::IsWritable() const
{
    return m_archive->GetFile() && m_archive->GetFile()->GetMode().write;
}

DirectoryElement::Attributes KiffStorageVolume::Mask(DirectoryElement::Attributes attributes) const
{
    // Works on a copy: an archive opened for reading reports its entries as neither writable nor
    // deletable, while the bits held in the tree stay as stored.
    if (!IsWritable())
    {
        attributes.isWritable = false;
        attributes.isDeletable = false;
    }
    return attributes;
}

bool KiffStorageVolume::ReadInfo(KiffChunk* root)
{
    RefPointer<KiffChunk> info;
    // The size must match exactly, as the content is read into a fixed array of that size.
    if (!root->FindChild(info, 0, kKindMajor, kKindInfo) || info->GetContentSize() != kInfoSize)
        return false;
    uint8_t bytes[kInfoSize];
    uint64_t done = 0;
    if (!info->ReadContent(0, kInfoSize, bytes, done))
        return false;
    // The byte order is fixed here, because the flags that tell the order of the tree are
    // themselves read from these bytes.
    Stream in(bytes, kInfoSize, true);
    in.ReadUInt16(m_version);
    in.ReadUInt32(m_flags);
    return m_version == 1;
}

bool KiffStorageVolume::Initialise()
{
    // One edit: a kill leaves the bare file or the whole new archive.
    return Edit(
        [&]
        {
            RefPointer<KiffChunk> info, directoryData, treeChunk;
            if (!m_archive->AddChild(m_rootChunk, kKindMajor, kKindRoot, 0, {}) ||
                !m_rootChunk->AddChild(info, kKindMajor, kKindInfo, ChunkHeader::kFlagLeaf, {}))
                return false;
            uint8_t bytes[kInfoSize];
            Stream out(bytes, kInfoSize, true);
            out.WriteUInt16(1);
            out.WriteUInt32(0);
            uint64_t done = 0;
            if (!info->WriteContent(0, kInfoSize, bytes, done))
                return false;
            m_version = 1;
            m_flags = 0;
            if (!m_rootChunk->AddChild(directoryData, kKindMajor, kKindDirectoryData, 0, {}) ||
                !m_rootChunk->AddChild(treeChunk, kKindMajor, kKindTree, ChunkHeader::kFlagLeaf, {}))
                return false;
            // The flags were just set to 0, so a new archive gets its tree with littleEndian
            // false.
            m_tree = std::make_unique<MonolithTree>(treeChunk.Get(), m_flags & kInfoLittleEndian);
            return m_tree->Save();
        });
}

bool KiffStorageVolume::Open(bool create, const String& archiveName, Directory* parentDirectory)
{
    FileSystemLock::Hold hold;
    // A volume opens once. A failed attempt clears the tree again further down, so it does not
    // block a later one.
    if (m_tree)
        return false;
    bool opened = false;
    // Once a root chunk exists, a bad info chunk or tree makes Open fail even with create set, so
    // existing content is not replaced by an empty archive.
    if (m_archive->FindChild(m_rootChunk, 0, kKindMajor, kKindRoot))
    {
        RefPointer<KiffChunk> treeChunk;
        if (ReadInfo(m_rootChunk.Get()) && m_rootChunk->FindChild(treeChunk, 0, kKindMajor, kKindTree))
        {
            m_tree = std::make_unique<MonolithTree>(treeChunk.Get(), m_flags & kInfoLittleEndian);
            opened = m_tree->Load();
        }
    }
    else if (create)
    {
        opened = Initialise();
    }
    RefPointer<KiffChunk> directoryData;
    // The directory data chunk must not be a leaf; Initialise creates it without the leaf flag
    // too.
    if (!opened || !m_rootChunk->FindChild(directoryData, 0, kKindMajor, kKindDirectoryData) ||
        directoryData->GetHeader().IsLeaf())
    {
        m_tree.reset();
        m_rootChunk = nullptr;
        return false;
    }
    const String name = VolumeOpening::VolumeName(archiveName, String(u".kif"));
    m_rootDirectory =
        new KiffStorageDirectory(this, m_tree->GetRoot(), directoryData.Get(), name, parentDirectory);
    VolumeOpening::AddExtensionAlias(*m_rootDirectory, String(u".kif"));
    return true;
}

} // namespace BRIK
