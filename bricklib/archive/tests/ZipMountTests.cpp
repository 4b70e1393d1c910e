/*
 * Mounts zip archives by name, from a wrapped buffer and directly over in-memory files, and checks
 * when an archive may be changed and when its bytes must stay as they were. The first tests go
 * through the fixture's resolver and factories, with CountingZipFactory showing whether a lookup
 * asked for a new mount. The later ones build a ZipStorageVolume over a BufferFile, open it, take
 * its root directory and compare the file's bytes afterwards. They lay out damaged or unusual
 * archives by computing record offsets by hand, so they depend on the exact layout BuildZip
 * produces.
 */
#include "ArchiveTestSupport.h"

#include "fuzz/ArchiveExercise.h"

#include "bricklib/ZipStorageFile.h"
#include "bricklib/ZipStorageVolume.h"

namespace ArchiveTest
{
namespace
{

// Counts the resolver's requests that reach the zip factory.
class CountingZipFactory : public BRIK::ZipStorageFactory
{
public:
    // The count goes up before the base class runs, so requests it declines are counted as well.
    RefPointer<BRIK::Object> Create(const BRIK::ObjectFactoryArgs& args) override
    {
        ++calls;
        return ZipStorageFactory::Create(args);
    }
    int calls = 0;
};

// Replaces the fixture's zip factory with the counting one. The counting member is a plain pointer
// that does not keep the factory alive.
class ZipMount : public ArchiveFixture
{
protected:
    BRIK::ZipStorageFactory* MakeZipFactory() override { return counting = new CountingZipFactory(); }
    CountingZipFactory* counting = nullptr;
};

TEST_F(ZipMount, APlainNameReachesTheArchiveAndBothNamesWalkInWhileItLives)
{
    const std::string zip = BuildZip({{"a.txt", "in the archive"}});
    PutFile("brickdb.zip", zip);
    RefPointer<Directory> archive = Mount("brickdb");
    ASSERT_TRUE(archive);
    // The archive keeps the name it was asked for, although the file behind it is brickdb.zip.
    EXPECT_EQ(String(u"brickdb"), archive->GetName());
    // Taken after the mount, so an unchanged count below proves that both names reach the live
    // archive without another request to the factory.
    const int asked = counting->calls;
    EXPECT_EQ("in the archive", ReadAll(memory.Get(), "brickdb/a.txt"));
    EXPECT_EQ("in the archive", ReadAll(memory.Get(), "brickdb.zip/a.txt"));
    EXPECT_EQ("in the archive", ReadAll(root.Get(), "memory/BRICKDB.ZIP/A.TXT"));
    EXPECT_EQ(asked, counting->calls);
    archive = nullptr;
    // Once the last reference is gone the archive must no longer be found as a live child, and
    // mounting and reading must not have altered the file.
    EXPECT_FALSE(memory->FindLiveChild(String(u"brickdb.zip")));
    EXPECT_EQ(zip, Raw("brickdb.zip"));
}

TEST_F(ZipMount, AMemberWhoseNameIsAlreadyInTheTreeLeavesTheFirstInPlace)
{
    // Names match without regard to case; a file named as a folder made by an earlier member stays
    // unreachable.
    PutFile("n.zip", BuildZip({{"b.txt", "first"},
                               {"d/x.txt", "inner"},
                               {"a.txt", "one", 8},
                               {"B.TXT", "second"},
                               {"d", "file named as the folder"},
                               {"A.txt", "two", 8}}));
    RefPointer<Directory> archive = Mount("n.zip");
    ASSERT_TRUE(archive);
    EXPECT_EQ("first", ReadAll(archive.Get(), "B.txt"));
    EXPECT_EQ("one", ReadAll(archive.Get(), "a.TXT"));
    EXPECT_EQ("inner", ReadAll(archive.Get(), "d/x.txt"));
    // The folder "d" came first through d/x.txt, so the later file of that name cannot be opened.
    EXPECT_EQ("<unopened>", ReadAll(archive.Get(), "d"));
    BRIK::DescriptorSet entries;
    archive->List(String(u"*"), entries);
    // Six records give three entries at the top: b.txt, d and a.txt.
    EXPECT_EQ(3u, entries.size());
}

TEST_F(ZipMount, TheChunkedArchiveFactoryDeclinesAZipWithoutWritingAByte)
{
    const std::string zip = BuildZip({{"a.txt", "x"}});
    PutFile("plain.zip", zip);
    Directory::OpenArgs request;
    request.directory = memory.Get();
    request.components = {String(u"plain.zip")};
    EXPECT_FALSE(kiffFactory->Create(request));
    // The name without its extension is tried too, since that is another way to reach the same
    // zip.
    request.components = {String(u"plain")};
    EXPECT_FALSE(kiffFactory->Create(request));
    EXPECT_EQ(zip, Raw("plain.zip"));
    // The same request succeeds with the zip factory, so the refusals above are about the format
    // and not about a request that could not be resolved.
    EXPECT_TRUE(zipFactory->Create(request));
}

TEST_F(ZipMount, LookupsBelowAnEmptyFileLeaveItEmpty)
{
    PutFile("scratch", "");
    // Walking through "scratch" as if it were a directory makes the resolver consider it as an
    // archive. An empty file must neither pass for one nor be turned into one by a mere lookup.
    EXPECT_FALSE(memory->OpenFile(String(u"scratch/anything.txt"), Mode(true, false, true, true), false));
    EXPECT_FALSE(Mount("scratch"));
    EXPECT_EQ("", Raw("scratch"));
    // Asked with create, the empty file becomes an empty archive.
    Directory::OpenArgs request;
    request.directory = memory.Get();
    request.components = {String(u"scratch")};
    request.create = true;
    RefPointer<BRIK::Object> made = zipFactory->Create(request);
    ASSERT_TRUE(made);
    // An empty archive is just the 22-byte end record: four bytes of signature and 18 zeros for
    // its counts, sizes, offsets and comment length.
    EXPECT_EQ(std::string("PK\x05\x06", 4) + std::string(18, '\0'), Raw("scratch"));
    EXPECT_TRUE(BRIK::CheckedCast<Directory>(made.Get())->IsEmpty());
}

TEST_F(ZipMount, AWrappedBufferMountsReadOnly)
{
    const std::string zip = BuildZip({{"bricks/1.xml", "<brick/>", 8}});
    String name;
    RefPointer<Directory> archive = MountWrapped(zip, name);
    ASSERT_TRUE(archive);
    EXPECT_EQ("<brick/>", ReadAll(archive.Get(), "bricks/1.xml"));
    BRIK::DirectoryElement::Attributes attributes;
    ASSERT_TRUE(archive->GetAttributesOf(String(u"bricks/1.xml"), attributes));
    // The lack of write access shows in the member's attributes as well as in the refusals below.
    EXPECT_FALSE(attributes.isDeletable);
    EXPECT_FALSE(archive->OpenFile(String(u"bricks/1.xml"), Mode(true, true), false));
    EXPECT_FALSE(archive->CreateChildDirectory(String(u"new")));
    EXPECT_FALSE(archive->Delete(String(u"bricks/1.xml"), true));
}

// A central directory that stops being readable part way (a damaged entry, or one cut short before the end
// record) mounts what it lists up to there, and the archive is never changed: an edit rewrites the
// directory from the members it knows and would drop the rest with their records.
TEST_F(ZipMount, ADirectoryReadOnlyInPartMountsWhatItListsAndRefusesEveryChange)
{
    const std::string zip = BuildZip({{"a.txt", "first"}, {"b.txt", "second"}, {"c.txt", "third"}});
    // With no archive comment the end record is the last 22 bytes, and the directory offset at its
    // byte 16 therefore lies six bytes before the end.
    const size_t directory = Get32(zip, zip.size() - 6);
    // A central entry is 46 fixed bytes and a five-byte name here, so entries are 51 bytes apart.
    const size_t second = directory + 46 + 5;
    const size_t third = second + 46 + 5;
    struct Damage
    {
        const char* what;
        size_t at;
        std::string bytes;
        // Whether b.txt is listed before the damage. The first entry is intact in both cases and
        // c.txt is lost in both.
        bool seesSecond;
    };
    for (const Damage& damage : {Damage{"a wrong signature on the second entry", second, "XXXX", false},
                                 Damage{"a wrong signature on the third entry", third, "XXXX", true}})
    {
        SCOPED_TRACE(damage.what);
        std::string bytes = zip;
        bytes.replace(damage.at, damage.bytes.size(), damage.bytes);
        RefPointer<ArchiveExercise::BufferFile> file(new ArchiveExercise::BufferFile(bytes));
        RefPointer<BRIK::ZipStorageVolume> volume(new BRIK::ZipStorageVolume(file.Get()));
        ASSERT_TRUE(volume->Open(false, String(u"input.zip"), nullptr));
        RefPointer<Directory> archive(volume->GetRootDirectory());
        EXPECT_EQ("first", ReadChild(archive.Get(), "a.txt"));
        EXPECT_EQ(damage.seesSecond ? "second" : "<missing>", ReadChild(archive.Get(), "b.txt"));
        // With the second entry damaged, c.txt is missing although its own entry is intact,
        // because reading stops at the first bad one.
        EXPECT_EQ("<missing>", ReadChild(archive.Get(), "c.txt"));
        EXPECT_FALSE(volume->IsWritable());
        EXPECT_FALSE(archive->CreateChildDirectory(String(u"dir")));
        EXPECT_FALSE(archive->OpenChildFile(String(u"new.txt"), Mode(true, true), true, {}));
        EXPECT_FALSE(archive->OpenChildFile(String(u"a.txt"), Mode(true, true), false, {}));
        EXPECT_FALSE(archive->DeleteChild(String(u"a.txt"), true));
        // The root and the volume are released before the comparison, so a write made while they
        // are torn down would show up too.
        archive = nullptr;
        volume = nullptr;
        EXPECT_TRUE(file->Bytes() == bytes);
    }
}

// Bytes of another writer outside the records (a stub before the first member, a block before the central
// directory) are left where they are: the archive mounts and reads, and every change is refused, since an
// edit closes such gaps.
TEST_F(ZipMount, BytesOfAnotherWriterOutsideTheRecordsAreNeverDropped)
{
    const std::string zip = BuildZip({{"a.txt", "first"}, {"b.txt", "second", 8}});
    const uint32_t directory = Get32(zip, zip.size() - 6);
    // Overwrites the directory offset in the end record. The fixed distance from the end holds
    // only for archives without a comment.
    const auto setDirectoryOffset = [](std::string& bytes, uint32_t offset)
    {
        std::string field;
        Put32(field, offset);
        bytes.replace(bytes.size() - 6, 4, field);
    };
    // The stub moves every record: the central entries' local offsets and the directory's offset follow.
    const std::string stub = "MZ\x90 a self-extracting stub";
    std::string stubbed = stub + zip;
    // Steps through the central entries, which the stub has shifted, and stops at the 22-byte end
    // record. Only the name length is added to the 46 bytes, so the entries must have no extra
    // field or comment.
    for (size_t at = stub.size() + directory; at + 46 <= stubbed.size() - 22;
         at += 46 + Get16(stubbed, at + 28))
    {
        std::string field;
        // The stub is 26 bytes long, so a.txt moves from 0 to 26 and b.txt from 40 to 66.
        Put32(field, Get32(stubbed, at + 42) + static_cast<uint32_t>(stub.size()));
        stubbed.replace(at + 42, 4, field);
    }
    setDirectoryOffset(stubbed, directory + static_cast<uint32_t>(stub.size()));
    const std::string block = std::string(8, '\x10') + "a signing block APK Sig Block 42";
    // The block goes in behind the last local record. No member moves, so only the directory
    // offset needs correcting.
    std::string blocked = zip.substr(0, directory) + block + zip.substr(directory);
    setDirectoryOffset(blocked, directory + static_cast<uint32_t>(block.size()));

    for (const auto& [what, bytes] :
         {std::pair<const char*, std::string>{"a stub before the first member", stubbed},
          std::pair<const char*, std::string>{"a block before the central directory", blocked}})
    {
        SCOPED_TRACE(what);
        RefPointer<ArchiveExercise::BufferFile> file(new ArchiveExercise::BufferFile(bytes));
        RefPointer<BRIK::ZipStorageVolume> volume(new BRIK::ZipStorageVolume(file.Get()));
        ASSERT_TRUE(volume->Open(false, String(u"input.zip"), nullptr));
        RefPointer<Directory> archive(volume->GetRootDirectory());
        EXPECT_EQ("first", ReadChild(archive.Get(), "a.txt"));
        EXPECT_EQ("second", ReadChild(archive.Get(), "b.txt"));
        EXPECT_FALSE(archive->CreateChildDirectory(String(u"dir")));
        EXPECT_FALSE(archive->OpenChildFile(String(u"a.txt"), Mode(true, true), false, {}));
        EXPECT_FALSE(archive->DeleteChild(String(u"b.txt"), true));
        archive = nullptr;
        volume = nullptr;
        EXPECT_TRUE(file->Bytes() == bytes);
    }
    // A descriptor with its own signature, as other writers make it, is part of its record.
    std::string described = BuildZip({{"a.txt", "first", 0, 8}, {"b.txt", "second"}});
    // End of the first record: header, name, the five bytes of "first" and the descriptor, 52 in
    // all. The signature goes in at 40, directly before the descriptor.
    const uint32_t descriptorEnd = 30 + 5 + 5 + 12;
    described.insert(descriptorEnd - 12, "PK\x07\x08");
    // The end record still holds the old directory offset at this point, hence the added 4.
    // Updating it before this loop would start the walk four bytes too late.
    for (size_t at = Get32(described, described.size() - 6) + 4; at + 46 <= described.size() - 22;
         at += 46 + Get16(described, at + 28))
        if (Get32(described, at + 42) != 0)
        {
            std::string field;
            Put32(field, Get32(described, at + 42) + 4);
            described.replace(at + 42, 4, field);
        }
    setDirectoryOffset(described, Get32(described, described.size() - 6) + 4);
    RefPointer<ArchiveExercise::BufferFile> file(new ArchiveExercise::BufferFile(described));
    RefPointer<BRIK::ZipStorageVolume> volume(new BRIK::ZipStorageVolume(file.Get()));
    ASSERT_TRUE(volume->Open(false, String(u"input.zip"), nullptr));
    // The root, taken and let go as every user of a volume does, takes the volume's tree down with it.
    RefPointer<Directory> archive(volume->GetRootDirectory());
    // Were the four signature bytes taken for a gap between records, the volume would refuse
    // changes like those above.
    EXPECT_TRUE(volume->IsWritable());
}

// Runs the same three edits (create a directory, rewrite a member, delete another) with the point
// of failure moved on each time, so that a break can fall into different steps of an edit.
TEST_F(ZipMount, AnEditThatFailsPartWayLeavesADamagedVolumeThatRefusesChanges)
{
    const std::string zip = BuildZip({{"a.txt", std::string(1000, 'a'), 8}, {"b.txt", "bbb"}});
    int sawDamage = 0;
    for (int failFrom = 1; failFrom < 60; ++failFrom)
    {
        SCOPED_TRACE(failFrom);
        RefPointer<ArchiveExercise::BufferFile> file(new ArchiveExercise::BufferFile(zip, failFrom));
        RefPointer<BRIK::ZipStorageVolume> volume(new BRIK::ZipStorageVolume(file.Get()));
        ASSERT_TRUE(volume->Open(false, String(u"input.zip"), nullptr));
        RefPointer<Directory> archive(volume->GetRootDirectory());
        bool ok = archive->CreateChildDirectory(String(u"dir"));
        if (ok)
        {
            RefPointer<File> member = archive->OpenChildFile(String(u"a.txt"), Mode(true, true), false, {});
            ASSERT_TRUE(member);
            ASSERT_TRUE(member->Write(5, "12345")); // held in memory until the write-back
            ok = BRIK::CheckedCast<BRIK::ZipStorageFile>(member.Get())->Commit();
        }
        // Nothing more is tried after a failure, so the bytes examined below are not altered by a
        // later edit in the sequence.
        ok = ok && archive->DeleteChild(String(u"b.txt"), false);
        // Whatever failed, the bytes left behind mount, each member with its old or its new content.
        RefPointer<ArchiveExercise::BufferFile> left(new ArchiveExercise::BufferFile(file->Bytes()));
        RefPointer<BRIK::ZipStorageVolume> again(new BRIK::ZipStorageVolume(left.Get()));
        ASSERT_TRUE(again->Open(false, String(u"input.zip"), nullptr));
        RefPointer<Directory> remounted(again->GetRootDirectory());
        const std::string a = ReadChild(remounted.Get(), "a.txt");
        // The write replaces the first five of 1,000 bytes, so the new content has the same length
        // as the old. A mixture or a shortened member matches neither.
        EXPECT_TRUE(a == std::string(1000, 'a') || a == "12345" + std::string(995, 'a')) << a.substr(0, 8);
        const std::string b = ReadChild(remounted.Get(), "b.txt");
        // b.txt may be missing only when all three edits succeeded, since its deletion comes last.
        EXPECT_TRUE(b == "bbb" || (ok && b == "<missing>")) << b;
        if (ok)
        {
            EXPECT_FALSE(volume->IsDamaged());
            continue;
        }
        if (!volume->IsDamaged())
            continue; // refused before anything was written
        ++sawDamage;
        // A damaged volume refuses creating, writing and deleting alike, even though the tree in
        // memory is still there.
        EXPECT_FALSE(volume->IsWritable());
        EXPECT_FALSE(archive->CreateChildDirectory(String(u"other")));
        EXPECT_FALSE(archive->OpenChildFile(String(u"new.txt"), Mode(true, true), true, {}));
        EXPECT_FALSE(archive->OpenChildFile(String(u"a.txt"), Mode(true, true), false, {}));
        EXPECT_FALSE(archive->DeleteChild(String(u"a.txt"), true));
    }
    // Guards the loop itself: if failures rarely or never struck in the middle of an edit, the
    // checks on damaged volumes would be skipped unnoticed.
    EXPECT_GT(sawDamage, 10);
}

} // namespace
} // namespace ArchiveTest
