/*
 * Edits small zip archives through the directory and file interfaces and checks what the edits
 * leave behind. A test builds an archive with BuildZip, places it with PutFile, mounts it, and
 * then reads, writes, creates or deletes members. The results are checked in the member's
 * in-memory header, in the raw archive bytes or through a fresh mount. HeaderOf gives access to
 * the first of these, while LocalHeaderAt and CentralEntryAt find records in the second. Where
 * objects are released matters, because open files and directories decide what stays in memory and
 * what may be removed.
 */
#include "ArchiveTestSupport.h"

#include "bricklib/ZipStorageFile.h"
#include "bricklib/ZipStorageVolume.h"

#include <random>

namespace ArchiveTest
{
namespace
{

using BRIK::ZipFileHeader;
using BRIK::ZipStorageDirectory;
using ZipEdits = ArchiveFixture;

// The result is a borrowed pointer into the mounted tree and must not outlive the member or the
// archive. It is null both when the archive is not a zip directory and when the name is not found.
ZipFileHeader* HeaderOf(Directory* archive, const char* name)
{
    auto* directory = BRIK::CheckedCast<ZipStorageDirectory>(archive);
    BRIK::ZipTreeNode* node = directory ? directory->GetNode()->FindChild(String(name)) : nullptr;
    return node ? node->header.Get() : nullptr;
}

// The local header of the n-th member in local order, found by walking the records of a plain archive.
size_t LocalHeaderAt(const std::string& zip, int index)
{
    // The walk assumes that the first record starts at byte 0 and that no gaps lie between
    // records.
    size_t at = 0;
    for (int i = 0; i < index; ++i)
    {
        // Flag bit 3 announces a data descriptor after the data. It is counted below as 12 bytes,
        // the form without a signature: CRC-32 and two sizes.
        const bool descriptor = Get16(zip, at + 6) & 8;
        // Adds the fixed header, name, extra field, compressed data and descriptor. "first.txt"
        // holding "old" with a descriptor and no extra field takes 30 + 9 + 3 + 12 = 54 bytes. The
        // size comes from the local header, so it must be filled in there even when a descriptor
        // follows.
        at += 30 + Get16(zip, at + 26) + Get16(zip, at + 28) + Get32(zip, at + 18) + (descriptor ? 12 : 0);
    }
    return at;
}

// Finds an entry in directory order, which the tests also use as the order in which members were
// added.
size_t CentralEntryAt(const std::string& zip, int index)
{
    // Searching backwards finds the end record behind any member data, but an archive comment
    // containing the signature would be found first. Offset 16 in that record holds the start of
    // the central directory.
    size_t at = Get32(zip, zip.rfind(std::string("PK\x05\x06", 4)) + 16);
    for (int i = 0; i < index; ++i)
        at += 46 + Get16(zip, at + 28) + Get16(zip, at + 30) + Get16(zip, at + 32);
    return at;
}

TEST_F(ZipEdits, StoredMembersAreServedFromTheArchiveUntilOpenedForWriting)
{
    PutFile("s.zip", BuildZip({{"a.bin", "stored data"}}));
    RefPointer<Directory> archive = Mount("s.zip");
    ASSERT_TRUE(archive);
    ZipFileHeader* header = HeaderOf(archive.Get(), "a.bin");
    ASSERT_TRUE(header);
    {
        RefPointer<File> reader = archive->OpenFile(String(u"a.bin"), Mode(true, false, true, true), false);
        ASSERT_TRUE(reader);
        char buffer[6] = {};
        // Offset 7 skips "stored ", and the zeroed six-byte buffer leaves a terminator after the
        // four bytes read.
        ASSERT_TRUE(reader->ReadAt(7, 4, buffer));
        EXPECT_STREQ("data", buffer);
        // A read that leaves no segments came straight from the archive, at the place dataOffset
        // records while the reader is open.
        EXPECT_TRUE(header->segments.empty());
        EXPECT_NE(0u, header->dataOffset);
    }
    EXPECT_EQ(0u, header->dataOffset);
    RefPointer<File> writer = archive->OpenFile(String(u"a.bin"), Mode(true, true), false);
    ASSERT_TRUE(writer);
    // Opening for writing loads the member into one segment of exactly its own size, the 11 bytes
    // of "stored data".
    ASSERT_EQ(1u, header->segments.size());
    EXPECT_EQ(11u, header->segments[0].length);
    writer = nullptr;
    EXPECT_TRUE(header->segments.empty());

    // In-memory members grow in steps of 16,384 bytes, so small appends do not reallocate.
    RefPointer<File> fresh = archive->OpenFile(String(u"new.bin"), Mode(true, true), true);
    ASSERT_TRUE(fresh);
    ZipFileHeader* created = HeaderOf(archive.Get(), "new.bin");
    ASSERT_TRUE(fresh->Write(1, "x"));
    ASSERT_EQ(1u, created->segments.size());
    EXPECT_EQ(16384u, created->segments[0].length);
    // The position is 1, so this write ends at byte 16,385, one past the first segment. That
    // single byte is enough to add a second full segment starting at 16,384.
    ASSERT_TRUE(fresh->Write(16384, std::string(16384, 'y').data()));
    ASSERT_EQ(2u, created->segments.size());
    EXPECT_EQ(16384u, created->segments[1].start);
    EXPECT_EQ(16384u, created->segments[1].length);
}

// Rewrites one member three times, with content that deflates well, content that does not, and
// none at all. The second member must stay readable while its record moves.
TEST_F(ZipEdits, WriteBackDeflatesOrStoresAndDropsTheDescriptor)
{
    const std::string compressible(5000, 'b');
    const std::string noise = Noise(3000, 7);
    PutFile("w.zip",
            BuildZip({{"first.txt", "old", 0, 8}, {"second.bin", "keep me", 8}}, "trailing comment"));
    RefPointer<Directory> archive = Mount("w.zip");
    ASSERT_TRUE(archive);
    ASSERT_TRUE(WriteAll(archive.Get(), "first.txt", compressible));
    std::string zip = Raw("w.zip");
    EXPECT_TRUE(PassesIndependentCheck(zip, "deflated"));
    // Bit 3 is cleared in both headers and the descriptor's bytes are gone.
    EXPECT_EQ(0, Get16(zip, LocalHeaderAt(zip, 0) + 6) & 8);
    EXPECT_EQ(0, Get16(zip, CentralEntryAt(zip, 0) + 8) & 8);
    EXPECT_EQ(8, Get16(zip, CentralEntryAt(zip, 0) + 10));
    EXPECT_LT(Get32(zip, CentralEntryAt(zip, 0) + 20), 100u);
    // The first record changed size, so the second one moved. Its central entry has to name the
    // offset that walking the local records arrives at.
    EXPECT_EQ(LocalHeaderAt(zip, 1), Get32(zip, CentralEntryAt(zip, 1) + 42));

    ASSERT_TRUE(WriteAll(archive.Get(), "first.txt", noise));
    zip = Raw("w.zip");
    EXPECT_TRUE(PassesIndependentCheck(zip, "stored"));
    // Deflating noise gains nothing, so the method returns to 0 and the compressed size equals the
    // 3,000 bytes written.
    EXPECT_EQ(0, Get16(zip, CentralEntryAt(zip, 0) + 10));
    EXPECT_EQ(3000u, Get32(zip, CentralEntryAt(zip, 0) + 20));

    ASSERT_TRUE(WriteAll(archive.Get(), "first.txt", ""));
    zip = Raw("w.zip");
    EXPECT_TRUE(PassesIndependentCheck(zip, "empty"));
    EXPECT_EQ(0u, Get32(zip, CentralEntryAt(zip, 0) + 16)); // CRC-32 0 and both sizes 0
    EXPECT_EQ(0u, Get32(zip, CentralEntryAt(zip, 0) + 20));
    EXPECT_EQ(0u, Get32(zip, CentralEntryAt(zip, 0) + 24));
    EXPECT_EQ("keep me", ReadAll(archive.Get(), "second.bin"));

    // The first mount is let go before the next, so the reads below depend on the bytes written
    // and not on state it still held.
    archive = nullptr;
    archive = Mount("w.zip");
    ASSERT_TRUE(archive);
    EXPECT_EQ("", ReadAll(archive.Get(), "first.txt"));
    EXPECT_EQ("keep me", ReadAll(archive.Get(), "second.bin"));
}

// Grows an archive by a directory and three files, checking the bytes after each step, then
// remounts it and deletes everything.
TEST_F(ZipEdits, CreateWriteRemountDeleteKeepsAValidArchive)
{
    PutFile("c.zip", BuildZip({{"old.txt", "old data", 8}}, "zip comment"));
    {
        RefPointer<Directory> archive = Mount("c.zip");
        ASSERT_TRUE(archive);
        ASSERT_TRUE(archive->CreateChildDirectory(String(u"models")));
        EXPECT_TRUE(PassesIndependentCheck(Raw("c.zip"), "mkdir"));
        ASSERT_TRUE(WriteAll(archive.Get(), "models/car.lxfml", "car model"));
        EXPECT_TRUE(PassesIndependentCheck(Raw("c.zip"), "created"));
        // The file is created with a size of 40,000 bytes, and only the last ten are written. The
        // other 39,990 must read back as zeros.
        RefPointer<File> grown = archive->OpenFile(String(u"models/big.bin"), Mode(true, true), true, 40000);
        ASSERT_TRUE(grown);
        ASSERT_TRUE(grown->WriteAt(39990, 10, "0123456789"));
        // Commit writes the member back while the file is still open, and its result shows whether
        // that worked. Releasing a file, as done for the next one, gives no such result.
        ASSERT_TRUE(BRIK::CheckedCast<BRIK::ZipStorageFile>(grown.Get())->Commit());
        grown = nullptr;
        EXPECT_TRUE(PassesIndependentCheck(Raw("c.zip"), "sized"));
        // A name beyond ASCII is stored in UTF-8 with flag bit 11.
        RefPointer<File> utf = archive->OpenFile(String(u"st\u00E9in.txt"), Mode(true, true), true);
        ASSERT_TRUE(utf && utf->Write(3, "utf"));
        utf = nullptr;
        EXPECT_TRUE(PassesIndependentCheck(Raw("c.zip"), "utf8"));
    }
    RefPointer<Directory> archive = Mount("c.zip");
    ASSERT_TRUE(archive);
    EXPECT_EQ("car model", ReadAll(archive.Get(), "models/car.lxfml"));
    EXPECT_EQ("old data", ReadAll(archive.Get(), "old.txt"));
    const std::string big = ReadAll(archive.Get(), "models/big.bin");
    ASSERT_EQ(40000u, big.size());
    EXPECT_EQ(std::string(39990, '\0') + "0123456789", big);
    EXPECT_TRUE(archive->HasChildFile(String(u"st\u00E9in.txt")));
    const std::string zip = Raw("c.zip");
    // New entries go to the end: old.txt is 0, models/ 1, car.lxfml 2, big.bin 3 and the name
    // beyond ASCII 4. The plain ASCII name at index 2 must not carry the UTF-8 flag.
    EXPECT_EQ(0x0800, Get16(zip, CentralEntryAt(zip, 4) + 8));
    EXPECT_EQ(0, Get16(zip, CentralEntryAt(zip, 2) + 8));

    // Deleting "models" also removes the two files below it, so three deletions empty an archive
    // of five entries.
    for (const char16_t* name : {u"models", u"old.txt", u"st\u00E9in.txt"})
    {
        ASSERT_TRUE(archive->Delete(String(name), false));
        EXPECT_TRUE(PassesIndependentCheck(Raw("c.zip"), "deleted"));
    }
    // What remains is the 22-byte end record and the 11 characters of "zip comment".
    EXPECT_EQ(22u + 11u, Raw("c.zip").size());
    EXPECT_TRUE(archive->IsEmpty());
}

TEST_F(ZipEdits, ChangesSurviveWhenAReaderClosesLast)
{
    PutFile("shared.zip", BuildZip({{"m.txt", "before"}}));
    RefPointer<Directory> archive = Mount("shared.zip");
    ASSERT_TRUE(archive);
    RefPointer<File> reader = archive->OpenFile(String(u"m.txt"), Mode(true, false, true, true), false);
    RefPointer<File> writer = archive->OpenFile(String(u"m.txt"), Mode(true, true, true, true), false);
    ASSERT_TRUE(reader && writer);
    // Without the cut to zero, writing five bytes over the six of "before" would leave "aftere".
    ASSERT_TRUE(writer->SetSize(0));
    ASSERT_TRUE(writer->Write(5, "after"));
    writer = nullptr;
    char seen[5];
    ASSERT_TRUE(reader->ReadAt(0, 5, seen)); // the files of one member share its data
    EXPECT_EQ("after", std::string(seen, 5));
    reader = nullptr;
    archive = nullptr;
    archive = Mount("shared.zip");
    ASSERT_TRUE(archive);
    EXPECT_EQ("after", ReadAll(archive.Get(), "m.txt"));
    EXPECT_TRUE(PassesIndependentCheck(Raw("shared.zip"), "shared"));
}

TEST_F(ZipEdits, DeletingTheOnlyMemberLeavesTheEndRecordAndComment)
{
    PutFile("one.zip", BuildZip({{"only.txt", "x", 0, 8}}, "abc"));
    RefPointer<Directory> archive = Mount("one.zip");
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->DeleteChild(String(u"only.txt"), false));
    const std::string zip = Raw("one.zip");
    // The end record's 22 bytes and the three of "abc" are all that is left, with the record now
    // at offset 0.
    ASSERT_EQ(25u, zip.size());
    EXPECT_EQ(std::string("PK\x05\x06", 4), zip.substr(0, 4));
    EXPECT_EQ("abc", zip.substr(22));
    EXPECT_TRUE(PassesIndependentCheck(zip, "only"));
}

TEST_F(ZipEdits, RemovalIsRefusedWhileAFileBelowIsOpen)
{
    PutFile("r.zip", BuildZip({{"dir/sub/f.txt", "f"}, {"dir/g.txt", "g"}}));
    RefPointer<Directory> archive = Mount("r.zip");
    ASSERT_TRUE(archive);
    RefPointer<File> open = archive->OpenFile(String(u"dir/sub/f.txt"), Mode(true, false, true, true), false);
    ASSERT_TRUE(open);
    // The open file lies two levels down, so the check has to cover the whole subtree and not just
    // direct children.
    EXPECT_FALSE(archive->DeleteChild(String(u"dir"), true));
    EXPECT_FALSE(archive->DeleteChild(String(u"dir/sub/f.txt"), true));
    EXPECT_EQ("f", ReadAll(archive.Get(), "dir/sub/f.txt"));
    // Taken before the file is released, so that next only this directory object stands in the way
    // of the removal.
    RefPointer<Directory> sub = archive->OpenDirectory(String(u"dir/sub"), false);
    open = nullptr;
    EXPECT_FALSE(archive->DeleteChild(String(u"dir"), true)); // a live directory object below
    sub = nullptr;
    EXPECT_TRUE(archive->DeleteChild(String(u"dir"), true));
    EXPECT_TRUE(archive->IsEmpty());
    EXPECT_TRUE(PassesIndependentCheck(Raw("r.zip"), "removed"));
}

TEST_F(ZipEdits, FlippedDataBytesFailTheRead)
{
    for (uint16_t method : {uint16_t(0), uint16_t(8)})
    {
        SCOPED_TRACE(method);
        std::string zip = BuildZip({{"f.txt", std::string(300, 'q'), method}});
        // The data starts after the 30-byte header and the five-byte name, so this hits its fourth
        // byte. In the stored case one 'q' becomes 'p', which only the checksum can reveal.
        zip[30 + 5 + 3] ^= 0x01; // a data byte
        PutFile("flip.zip", zip);
        RefPointer<Directory> archive = Mount("flip.zip");
        ASSERT_TRUE(archive);
        RefPointer<File> file = archive->OpenFile(String(u"f.txt"), Mode(true, false, true, true), false);
        if (method == 0)
        {
            ASSERT_TRUE(file); // served from the archive: the read that completes the member fails
            char buffer[300];
            // The first 100 bytes pass although the changed byte is among them, because the
            // checksum can be compared only once all 300 have been read.
            EXPECT_TRUE(file->Read(100, buffer));
            EXPECT_FALSE(file->Read(200, buffer));
        }
        else
        {
            // A deflated member is already refused at opening, so there is no file to read from.
            EXPECT_FALSE(file);
        }
        EXPECT_FALSE(archive->OpenFile(String(u"f.txt"), Mode(true, true), false));
    }
}

TEST_F(ZipEdits, TheEntryCountStopsAtSixteenBits)
{
    std::vector<ZipMember> members;
    // 65,535 is the largest count a 16-bit field can hold. The members are empty and named "0" to
    // "65534".
    for (uint32_t i = 0; i < 65535; ++i)
        members.push_back({std::to_string(i), ""});
    PutFile("full.zip", BuildZip(members));
    RefPointer<Directory> archive = Mount("full.zip");
    ASSERT_TRUE(archive);
    EXPECT_EQ(65535u, BRIK::CheckedCast<ZipStorageDirectory>(archive.Get())->GetVolume()->GetEntryCount());
    EXPECT_FALSE(archive->OpenFile(String(u"one more"), Mode(true, true), true));
    EXPECT_FALSE(archive->CreateChildDirectory(String(u"more")));
    // Removing one member brings the count to 65,534, which leaves room for exactly the directory
    // created next.
    EXPECT_TRUE(archive->DeleteChild(String(u"0"), false));
    EXPECT_TRUE(archive->CreateChildDirectory(String(u"more")));
}

} // namespace
} // namespace ArchiveTest
