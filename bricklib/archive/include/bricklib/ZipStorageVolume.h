#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Directory.h"
#include "bricklib/File.h"
#include "bricklib/Object.h"
#include "bricklib/RefPointer.h"
#include "bricklib/ZipFileHeader.h"
#include "bricklib/ZipPackedMember.h"
#include "bricklib/ZipTreeNode.h"

#include <cstdint>

namespace BRIK
{

class ZipStorageDirectory;

// One mounted zip archive: its member tree and headers, kept in step with in-place edits of the archive file.
class ZipStorageVolume : public virtual Object
{
public:
    static constexpr uint32_t kEndRecordSize = 22;
    static constexpr uint32_t kCentralEntrySize = 46;
    static constexpr uint32_t kLocalHeaderSize = 30;
    static constexpr uint32_t kDescriptorSize = 12;
    static constexpr uint32_t kSearchLimit = 65535;
    static constexpr uint32_t kSearchBlock = 1028;
    static constexpr uint32_t kSegmentStep = 16384;
    // A damaged central entry can claim up to 4 GiB; nothing larger is ever allocated for one member.
    static constexpr uint32_t kMaxMemberSize = 256u << 20;
    static constexpr uint32_t kMaxEntries = 0xFFFF;

    // The zip checksum (reflected 0xEDB88320), continued from crc (start with 0). zlib's version of the
    // library's table walk, several times faster, since every member read whole is checked.
    static uint32_t Crc32(uint32_t crc, const void* bytes, uint32_t count);

    explicit ZipStorageVolume(File* archive);
    ~ZipStorageVolume() override;

    // Reads the central directory and builds the tree; an empty archive file becomes an empty zip only
    // with create. On success GetRootDirectory gives the new, not yet counted, root directory.
    bool Open(bool create, const String& archiveName, Directory* parentDirectory);
    ZipStorageDirectory* GetRootDirectory() const { return m_rootDirectory; }

    // Writable: the archive file was opened with write, the whole archive was read at the mount and no edit
    // has failed part-way.
    bool IsWritable() const;
    // An edit failed and its file could not be cut back to the archive it held: changes are refused.
    bool IsDamaged() const { return m_damaged; }
    uint16_t GetEntryCount() const { return m_entryCount; }

    // Opens a member for a file of directory; created members skip the local-header check.
    RefPointer<File> OpenEntry(ZipStorageDirectory* directory, ZipTreeNode* node, File::OpenMode mode,
                               Directory::Size size, bool created);
    // Checks a member as OpenEntry does for mode (which must not write) and reads its bytes as the archive
    // holds them, to be unpacked without the lock (ZipPackedMember::Unpack). A member held in memory by an
    // open file is left to OpenEntry.
    ZipPackedMember::Outcome ReadPacked(ZipTreeNode* node, File::OpenMode mode, ZipPackedMember& packed);
    // A new member or directory record at the end of the local records and of the central directory.
    ZipTreeNode* CreateEntry(const String& name, bool isDirectory, ZipTreeNode* parent);
    // Removes the node and everything below it, records and all.
    bool RemoveNode(ZipTreeNode* node, bool force);
    // Writes a modified member back, deflated or, when that does not fit, stored. Whichever file of the
    // member closes last writes it, a reader too, so changes made through another file are never dropped.
    bool Commit(ZipFileHeader& header);
    bool ReadArchive(uint32_t position, uint32_t count, void* buffer);

private:
    bool HasZip64Locator(uint32_t endPosition);
    bool FindEndRecord(uint64_t archiveSize, uint32_t& position, uint8_t* record);
    bool ReadCentralDirectory();
    bool AddMember(RefPointer<ZipFileHeader> header, const String& name);
    bool CheckRecordsApart() const;
    bool LocateData(ZipFileHeader& header);
    bool LoadData(ZipFileHeader& header);
    bool ReadPackedBytes(const ZipFileHeader& header, ZipPackedMember& packed);
    bool LocalRecordSize(const ZipFileHeader& header, uint32_t& size);
    bool DeleteEntry(ZipTreeNode* node);
    bool RemoveRecursive(ZipTreeNode* node, bool force);
    void InsertByLocalOffset(const RefPointer<ZipFileHeader>& header);

    // One edit of the archive from a position on: new bytes there, then the local records kept from a later
    // position up to the central directory, then the rebuilt directory and end record.
    struct TailEdit
    {
        uint32_t from = 0;
        uint32_t keepFrom = 0;
        BasicArray<const uint8_t*> pieceData;
        BasicArray<uint32_t> pieceLengths;
        // The member whose record the new bytes start with (edited or created) and the central entry
        // fields it takes: flags, method, CRC-32, compressed and uncompressed size.
        ZipFileHeader* placed = nullptr;
        // Where the placed member's data starts within the new bytes; negative without data.
        int64_t dataStart = -1;
        uint16_t flags = 0;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint32_t compressed = 0;
        uint32_t uncompressed = 0;
        // A created member's central entry, or the member whose records go.
        const BasicArray<uint8_t>* createdEntry = nullptr;
        ZipFileHeader* removed = nullptr;
        // Moves the directory down onto the last record.
        bool closing = false;
    };
    bool RewriteTail(const TailEdit& edit);
    // Grows the file from the live end to end, under copies of the live directory (Open finds the last).
    bool GrowUnderCopies(uint64_t liveEnd, uint64_t end);
    bool Uncover(uint64_t end);
    bool CentralEntrySize(const ZipFileHeader& header, uint32_t& size);
    bool MountFrom(uint32_t endPosition, const uint8_t* record, bool report);
    // Whether the bytes from at on begin as a leftover of an edit of this volume cut short.
    bool StartsAsLeftover(uint32_t at);
    // Whether bytes before the first record, between records or before the directory are no leftover of an
    // edit of this volume.
    bool HoldsForeignBytes();

    ZipStorageDirectory* m_rootDirectory = nullptr;
    // Every header read or created, ascending by local header offset.
    BasicArray<RefPointer<ZipFileHeader>> m_headers;
    RefPointer<ZipTreeNode> m_rootNode;
    RefPointer<File> m_archive;
    uint32_t m_baseOffset = 0;
    uint32_t m_localDataEnd = 0;
    uint32_t m_directoryOffset = 0;
    uint32_t m_directoryEnd = 0;
    uint32_t m_endRecordOffset = 0;
    uint32_t m_directorySize = 0;
    uint16_t m_entryCount = 0;
    bool m_damaged = false;
    // Mounted from less than the whole archive (a central directory read only in part, or an end record
    // with bytes of unknown origin past it): nothing may change the file, as an edit would drop them.
    bool m_partial = false;
};

} // namespace BRIK
