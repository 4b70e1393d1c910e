/*
 * Checks the chunked archive format at several levels: the exact bytes on disk, the chunks that
 * KiffFile and KiffChunk find, add, resize and remove, and the directories and files a mounted
 * volume shows. Small builders lay out headers by hand, so the expected bytes do not come from the
 * library under test. The fixture puts bytes into files of a memory volume, then opens them bare
 * through KiffFile or as archives through a mount. Tests of what was stored drop their references
 * to the archive before mounting it again, so the second mount has to work from the bytes. The
 * last tests read seed archives from disk.
 */
#include "ArchiveTestSupport.h"

#include "bricklib/KiffFile.h"
#include "bricklib/KiffStorageVolume.h"

namespace ArchiveTest
{
namespace
{

using BRIK::KiffChunk;
using BRIK::KiffFile;
using Attributes = BRIK::DirectoryElement::Attributes;
using Times = BRIK::DirectoryElement::Times;

// Appends the value high byte first: PutBE(out, 20, 4) adds 00 00 00 14. Bits above the given
// width are cut off, so the caller must pick a width the value fits.
void PutBE(std::string& out, uint64_t value, int bytes)
{
    // The index is signed because the loop ends by going below zero; for 4 bytes the shifts are
    // 24, 16, 8 and 0.
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// The inverse of PutBE. It reads through at(), so an offset past the end throws instead of reading
// foreign memory.
uint64_t GetBE(const std::string& in, size_t at, int bytes)
{
    uint64_t value = 0;
    // The cast to uint8_t matters where char is signed: a byte of 0x80 or more would otherwise
    // extend its sign and set all the higher bits of the result.
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | static_cast<uint8_t>(in.at(at + i));
    return value;
}

// One chunk: a 20-byte header (kind 2 + 2, size 8, flags 4, a zero word 4) and its content. The
// stored size counts the header, so "abc" gives 23. A container is built by passing its finished
// children, joined together, as the content.
std::string ChunkBytes(uint16_t major, uint16_t minor, bool leaf, const std::string& content)
{
    std::string out;
    PutBE(out, major, 2);
    PutBE(out, minor, 2);
    PutBE(out, 20 + content.size(), 8);
    PutBE(out, leaf ? 1 : 0, 4);
    PutBE(out, 0, 4);
    return out + content;
}

// The file header takes 18 bytes (signature 4, length 8, then fields of 2 and 4), and its length
// covers the whole file, header included.
std::string KiffBytes(const std::string& content)
{
    std::string out = "KIFF";
    PutBE(out, 18 + content.size(), 8);
    PutBE(out, 1, 2);
    PutBE(out, 0, 4);
    return out + content;
}

// The 124-byte archive a new volume writes: root, info (version 1, flags 0), empty directory data, and the
// tree chunk with the empty root record.
std::string GoldenArchive()
{
    // The sizes add up as 18 for the file header, 20 for the root chunk's header, 26 for info, 20
    // for the empty directory data and 40 for the tree: 124.
    std::string info, tree;
    PutBE(info, 1, 2);
    PutBE(info, 0, 4);
    PutBE(tree, 1, 2);  // kind: directory
    PutBE(tree, 0, 4);  // attribute word
    PutBE(tree, 0, 2);  // empty name
    // An empty directory's size is that of its data chunk, which is a bare 20-byte header here.
    PutBE(tree, 20, 8); // size field
    PutBE(tree, 0, 4);  // no children
    return KiffBytes(ChunkBytes(1, 1, false,
                                ChunkBytes(1, 2, true, info) + ChunkBytes(1, 3, false, "") +
                                    ChunkBytes(1, 5, true, tree)));
}

// The offset of the first child of that kind inside the container whose content starts at contentStart.
size_t ChildAt(const std::string& bytes, size_t contentStart, size_t contentSize, uint16_t major,
               uint16_t minor)
{
    // Each step adds the size stored at offset 4 of the child, which already counts the child's
    // header. The bytes must therefore be well formed, as a size of 0 would keep the loop in
    // place.
    for (size_t at = contentStart; at < contentStart + contentSize; at += GetBE(bytes, at + 4, 8))
        if (GetBE(bytes, at, 2) == major && GetBE(bytes, at + 2, 2) == minor)
            return at;
    return std::string::npos;
}

// Adds ways to reach the format from above, as a created archive, and from below, as a bare
// chunked file. Both work on files in the fixture's memory volume, so Raw can compare the bytes.
class Kiff : public ArchiveFixture
{
protected:
    // Asks the factory directly with the create flag set. Mount is the counterpart for archives
    // that exist already; it refuses an empty file, while this turns one into an archive.
    RefPointer<Directory> Create(const char* name)
    {
        Directory::OpenArgs request;
        request.directory = memory.Get();
        request.components = {String(name)};
        request.create = true;
        RefPointer<BRIK::Object> made = kiffFactory->Create(request);
        return RefPointer<Directory>(BRIK::CheckedCast<Directory>(made.Get()));
    }

    // A bare chunked file over a new memory file, for the chunk operations themselves.
    RefPointer<KiffFile> BareFile(const char* name, const std::string& bytes = "")
    {
        // The file is always put first, so the open below finds it without having to create it;
        // with no bytes given, KiffFile starts from an empty file.
        PutFile(name, bytes);
        RefPointer<File> file = memory->OpenFile(String(name), Mode(true, true), false);
        RefPointer<KiffFile> kiff(new KiffFile());
        EXPECT_TRUE(file && kiff->Open(file.Get(), true));
        return kiff;
    }

    // Reads a chunk's whole content. The content size leaves out the 20-byte header, so a chunk of
    // size 23 yields 3 bytes.
    static std::string Content(KiffChunk* chunk)
    {
        std::string bytes(static_cast<size_t>(chunk->GetContentSize()), '\0');
        uint64_t done = 0;
        EXPECT_TRUE(chunk->ReadContent(0, bytes.size(), bytes.data(), done));
        return bytes;
    }
};

// A mount must neither accept an empty file nor write to it, so the failed mount comes first and
// the raw bytes are checked before Create fills the same file.
TEST_F(Kiff, ANewArchiveIsTheGolden124Bytes)
{
    PutFile("empty.kif", "");
    EXPECT_FALSE(Mount("empty.kif"));
    EXPECT_EQ("", Raw("empty.kif"));
    RefPointer<Directory> archive = Create("empty.kif");
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->IsEmpty());
    EXPECT_EQ(String(u"empty"), archive->GetName());
    EXPECT_EQ(GoldenArchive(), Raw("empty.kif"));
    EXPECT_EQ(124u, Raw("empty.kif").size());
}

// The length in the file header must match the file exactly. Both 123 and 125 are tried, on the
// bare KiffFile and through a mount, and the intact archive mounts at the end, so the length alone
// caused the refusals.
TEST_F(Kiff, AStoredLengthOffByOneIsRefused)
{
    for (int64_t change : {-1, 1})
    {
        std::string bytes = GoldenArchive();
        // Cuts out the 8 length bytes behind the signature; the new length goes in at the same
        // offset, so the file stays 124 bytes long.
        bytes.replace(4, 8, std::string());
        std::string length;
        PutBE(length, static_cast<uint64_t>(124 + change), 8);
        bytes.insert(4, length);
        PutFile("off.kif", bytes);
        RefPointer<File> file = memory->OpenFile(String(u"off.kif"), Mode(true, false), false);
        RefPointer<KiffFile> kiff(new KiffFile());
        EXPECT_FALSE(kiff->Open(file.Get(), false));
        EXPECT_FALSE(Mount("off.kif"));
    }
    PutFile("good.kif", GoldenArchive());
    EXPECT_TRUE(Mount("good.kif"));
}

// FindChild takes an index, then a major and a minor kind, where 0 matches any kind. The index
// counts from 0, so index 1 fails in a container with one child, as does index 0 with a kind that
// is not there.
TEST_F(Kiff, FindChildOnAnEmptyContainerAndOnOneFileChunk)
{
    RefPointer<KiffFile> kiff = BareFile("chunks.kif");
    RefPointer<KiffChunk> container, child, found;
    ASSERT_TRUE(kiff->AddChild(container, 1, 3, 0, {}));
    EXPECT_FALSE(container->FindChild(found, 0, 0, 0));
    EXPECT_FALSE(found);
    ASSERT_TRUE(container->AddChild(child, 1, 4, BRIK::ChunkHeader::kFlagLeaf, 3));
    // The test lets go of its own reference first, so the search cannot lean on it.
    child = nullptr;
    ASSERT_TRUE(container->FindChild(found, 0, 0, 0));
    EXPECT_EQ(4, found->GetHeader().kindMinor);
    // 20 bytes of header and the 3 asked for, which read as zeros though nothing was written to
    // them.
    EXPECT_EQ(23u, found->GetHeader().size);
    EXPECT_EQ(std::string(3, '\0'), Content(found.Get()));
    RefPointer<KiffChunk> again;
    ASSERT_TRUE(container->FindChild(again, 0, 1, 4));
    // While a chunk is held, a second search hands out an equal pointer, so holders share one view
    // of its offset and size.
    EXPECT_EQ(found, again);
    EXPECT_FALSE(container->FindChild(again, 1, 0, 0));
    EXPECT_FALSE(container->FindChild(again, 0, 1, 3));
}

// A child whose size cannot be right must make both search and removal fail, not loop or run past
// the container. The container around it is sound, so finding that one still succeeds.
TEST_F(Kiff, DamagedChildHeadersFailTheSearch)
{
    std::string zeroSized;
    PutBE(zeroSized, 1, 2);
    PutBE(zeroSized, 4, 2);
    PutBE(zeroSized, 0, 8); // size 0: the walk would never move on
    PutBE(zeroSized, 1, 8);
    std::string pastTheEnd = ChunkBytes(1, 4, true, "abc");
    // Offset 11 is the lowest byte of the big-endian size at offsets 4 to 11, so one assignment
    // turns 23 into 40.
    pastTheEnd[11] = 40; // claims 40 bytes in a 23-byte container content
    for (const std::string& inner : {zeroSized, pastTheEnd})
    {
        RefPointer<KiffFile> kiff = BareFile("damaged.kif", KiffBytes(ChunkBytes(1, 3, false, inner)));
        RefPointer<KiffChunk> container, child;
        ASSERT_TRUE(kiff->FindChild(container, 0, 1, 3));
        EXPECT_FALSE(container->FindChild(child, 0, 0, 0));
        EXPECT_FALSE(container->RemoveChild(0, 0, 0));
        EXPECT_FALSE(child);
    }
}

// The data chunks nest as root data holding sub and c, with a and b inside sub. Growing a by 100
// moves b and c, enlarges both containers around it, and leaves the offsets of a and sub alone.
TEST_F(Kiff, GrowingAFileInASubdirectoryShiftsOnlyTheChunksBehindIt)
{
    RefPointer<Directory> archive = Create("grow.kif");
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->CreateChildDirectory(String(u"sub")));
    ASSERT_TRUE(WriteAll(archive.Get(), "sub/a", "aaaaaaaaaa"));
    ASSERT_TRUE(WriteAll(archive.Get(), "sub/b", "bbbbbbbbbb"));
    ASSERT_TRUE(WriteAll(archive.Get(), "c", "cccccccccc"));
    RefPointer<Directory> sub = archive->OpenDirectory(String(u"sub"), false);
    // These are plain pointers to chunks that the directories own, so archive and sub must stay
    // alive as long as they are used.
    KiffChunk* rootData = BRIK::CheckedCast<BRIK::KiffStorageDirectory>(archive.Get())->GetChunk();
    KiffChunk* subData = BRIK::CheckedCast<BRIK::KiffStorageDirectory>(sub.Get())->GetChunk();
    RefPointer<KiffChunk> a, b, c;
    ASSERT_TRUE(subData->FindChild(a, 0, 0, 0));
    ASSERT_TRUE(subData->FindChild(b, 1, 0, 0));
    ASSERT_TRUE(rootData->FindChild(c, 1, 0, 0));
    // The offsets are taken before the write, and the same chunk objects are asked again after it:
    // a chunk that is held must follow its bytes without a new search.
    const uint64_t aOffset = a->GetOffset(), bOffset = b->GetOffset(), cOffset = c->GetOffset();
    const uint64_t subOffset = subData->GetOffset(), subSize = subData->GetHeader().size;
    const uint64_t rootSize = rootData->GetHeader().size;
    const size_t fileSize = Raw("grow.kif").size();

    RefPointer<File> file = archive->OpenFile(String(u"sub/a"), Mode(true, true), false);
    // Offset 10 is the present end of the file, so the write only appends and the first ten bytes
    // stay.
    ASSERT_TRUE(file->WriteAt(10, 100, std::string(100, 'A').data()));
    file = nullptr;
    EXPECT_EQ(aOffset, a->GetOffset());
    EXPECT_EQ(bOffset + 100, b->GetOffset());
    EXPECT_EQ(subOffset, subData->GetOffset());
    EXPECT_EQ(subSize + 100, subData->GetHeader().size);
    EXPECT_EQ(rootSize + 100, rootData->GetHeader().size);
    EXPECT_EQ(cOffset + 100, c->GetOffset());
    // The file grows by exactly the 100 bytes written, since the size in the tree changes its
    // value but not its width.
    EXPECT_EQ(fileSize + 100, Raw("grow.kif").size());
    EXPECT_EQ("bbbbbbbbbb", Content(b.Get()));
    EXPECT_EQ("cccccccccc", ReadAll(archive.Get(), "c"));
    EXPECT_EQ(std::string(10, 'a') + std::string(100, 'A'), ReadAll(archive.Get(), "sub/a"));
}

// Chunks that are held keep their place in the container. Removing one that nobody holds closes
// the gap, and a later sibling that is held learns its new offset.
TEST_F(Kiff, ALiveChunkBlocksRemovalAndALaterSiblingKeepsAValidOffset)
{
    RefPointer<KiffFile> kiff = BareFile("siblings.kif");
    RefPointer<KiffChunk> container, first, second, third;
    ASSERT_TRUE(kiff->AddChild(container, 1, 3, 0, {}));
    ASSERT_TRUE(container->AddChild(first, 1, 4, BRIK::ChunkHeader::kFlagLeaf, {}));
    ASSERT_TRUE(container->AddChild(second, 1, 4, BRIK::ChunkHeader::kFlagLeaf, {}));
    ASSERT_TRUE(container->AddChild(third, 1, 4, BRIK::ChunkHeader::kFlagLeaf, {}));
    uint64_t done = 0;
    ASSERT_TRUE(first->WriteContent(0, 5, "first", done));
    ASSERT_TRUE(second->WriteContent(0, 6, "second", done));
    ASSERT_TRUE(third->WriteContent(0, 5, "third", done));
    // Index 1 is second, which the test still holds, so the removal is refused until the reference
    // is dropped below.
    EXPECT_FALSE(container->RemoveChild(1, 0, 0));
    second = nullptr;
    const uint64_t before = third->GetOffset();
    ASSERT_TRUE(container->RemoveChild(1, 0, 0));
    // The removed chunk took 20 bytes of header and 6 of "second", so third moves down by 26 and
    // becomes index 1.
    EXPECT_EQ(before - 26, third->GetOffset());
    EXPECT_EQ("third", Content(third.Get()));
    RefPointer<KiffChunk> found;
    ASSERT_TRUE(container->FindChild(found, 1, 0, 0));
    EXPECT_EQ(third, found);
    EXPECT_FALSE(container->RemoveChild(0, 0, 0)); // first is still held
}

// A size given at creation is reserved at once, in the data chunk as well as in the tree. Later
// writes may start inside a file or at its end, but not beyond it.
TEST_F(Kiff, FilesTakeTheirSizeAndWritesStayWithinIt)
{
    RefPointer<Directory> archive = Create("sizes.kif");
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->OpenFile(String(u"f"), Mode(true, true), true, 100));
    const std::string bytes = Raw("sizes.kif");
    // The root chunk follows the 18-byte file header. Its children start 20 bytes further on, and
    // its stored size less those 20 is the room they take.
    const size_t rootChunk = 18;
    const size_t rootContent = static_cast<size_t>(GetBE(bytes, rootChunk + 4, 8)) - 20;
    const size_t data = ChildAt(bytes, rootChunk + 20, rootContent, 1, 3);
    const size_t tree = ChildAt(bytes, rootChunk + 20, rootContent, 1, 5);
    // Without these checks a missing chunk would go unnoticed for a while: npos + 24 wraps round
    // to 23, and the read would return unrelated bytes.
    ASSERT_NE(std::string::npos, data);
    ASSERT_NE(std::string::npos, tree);
    EXPECT_EQ(120u, GetBE(bytes, data + 20 + 4, 8));              // the file's (1, 4) chunk
    // The offset skips the tree chunk's header (20), the root record (20), then kind (2),
    // attribute word (4) and name (4) of the file's record. The name "f" takes one 2-byte unit and
    // a 2-byte zero.
    EXPECT_EQ(120u, GetBE(bytes, tree + 20 + 20 + 2 + 4 + 4, 8)); // its size field after kind, word, name

    RefPointer<File> empty = archive->OpenFile(String(u"e"), Mode(true, true), true);
    ASSERT_TRUE(empty);
    // The file is empty, so a write at 5 would leave a gap and is refused; a write at 0 starts at
    // the end and grows the file to 10.
    EXPECT_FALSE(empty->WriteAt(5, 10, "0123456789"));
    EXPECT_TRUE(empty->WriteAt(0, 10, "0123456789"));
    EXPECT_EQ(10u, empty->GetSize());
    empty = nullptr;
    archive = nullptr;
    archive = Mount("sizes.kif");
    ASSERT_TRUE(archive);
    EXPECT_EQ("0123456789", ReadAll(archive.Get(), "e"));
    EXPECT_EQ(std::string(100, '\0'), ReadAll(archive.Get(), "f"));
}

// Removal has to keep the data chunks and the tree records in step. If only one of them lost its
// entry, "three" would read the wrong data, now or after the remount.
TEST_F(Kiff, RemovingTheSecondOfThreeFilesKeepsTheThird)
{
    RefPointer<Directory> archive = Create("three.kif");
    ASSERT_TRUE(archive);
    for (const char* name : {"one", "two", "three"})
        ASSERT_TRUE(WriteAll(archive.Get(), name, std::string("data of ") + name));
    ASSERT_TRUE(archive->DeleteChild(String(u"two"), false));
    // The pointer belongs to the archive and must not be used once the archive is released below.
    KiffChunk* data = BRIK::CheckedCast<BRIK::KiffStorageDirectory>(archive.Get())->GetChunk();
    RefPointer<KiffChunk> second;
    ASSERT_TRUE(data->FindChild(second, 1, 0, 0));
    EXPECT_EQ("data of three", Content(second.Get()));
    second = nullptr;
    EXPECT_EQ("data of three", ReadAll(archive.Get(), "three"));
    archive = nullptr;
    archive = Mount("three.kif");
    ASSERT_TRUE(archive);
    EXPECT_EQ("data of one", ReadAll(archive.Get(), "one"));
    EXPECT_EQ("data of three", ReadAll(archive.Get(), "three"));
    EXPECT_FALSE(archive->HasChildFile(String(u"two")));
}

// Names are matched without regard to case, while their spelling and order of creation are kept.
// Attributes and file times must also survive a remount, which is why the first half runs in a
// block that releases the archive.
TEST_F(Kiff, AttributesTimesAndOrder)
{
    // Three different values, so that stamps stored in the wrong order would show.
    Times times;
    times.stamps[0] = 11;
    times.stamps[1] = 22;
    times.stamps[2] = 33;
    {
        RefPointer<Directory> archive = Create("meta.kif");
        ASSERT_TRUE(archive);
        for (const char* name : {"b", "a"})
            ASSERT_TRUE(WriteAll(archive.Get(), name, name));
        ASSERT_TRUE(archive->CreateChildDirectory(String(u"d")));
        ASSERT_TRUE(WriteAll(archive.Get(), "c", "c"));
        // The folder "d" exists already, and "D" counts as the same name.
        EXPECT_FALSE(archive->CreateChildDirectory(String(u"D")));
        // Another spelling of an existing name opens that entry instead of making a second one.
        ASSERT_TRUE(archive->OpenChildFile(String(u"A"), Mode(true, false, true, true), true, {}));
        ASSERT_TRUE(archive->SetChildTimes(String(u"a"), times));
        ASSERT_TRUE(archive->SetChildTimes(String(u"d"), times));
        EXPECT_FALSE(archive->SetChildAttributes(String(u"a"), Attributes::FromByte(0x07)));
        EXPECT_FALSE(archive->SetChildAttributes(String(u"d"), Attributes::FromByte(0x06)));
        EXPECT_TRUE(archive->SetChildAttributes(String(u"c"), Attributes::FromByte(0x12)));

        std::vector<std::u16string> enumerated;
        archive->BeginEnumeration();
        for (; !archive->AtEnd(); archive->NextEntry())
        {
            RefPointer<File> file = archive->OpenCurrentFile(Mode(true, false, true, true), {});
            ASSERT_TRUE(file);
            enumerated.push_back(Text(file->GetName()));
        }
        archive->EndEnumeration();
        // Enumeration yields files only, in the order they were made, so d is left out. The
        // listing below includes the folder and is sorted by name.
        EXPECT_EQ((std::vector<std::u16string>{u"b", u"a", u"c"}), enumerated);
        BRIK::DescriptorSet listed;
        archive->List(String(u"*"), listed);
        std::vector<std::u16string> names;
        for (const BRIK::Descriptor& d : listed)
            names.push_back(Text(d.name));
        EXPECT_EQ((std::vector<std::u16string>{u"a", u"b", u"c", u"d"}), names);
        EXPECT_EQ("a", ReadAll(archive.Get(), "A"));
    }
    RefPointer<Directory> archive = Mount("meta.kif");
    ASSERT_TRUE(archive);
    Times read;
    ASSERT_TRUE(archive->GetChildTimes(String(u"a"), read));
    EXPECT_EQ(times, read);
    ASSERT_TRUE(archive->GetChildTimes(String(u"d"), read));
    // Setting a folder's times succeeded above, but after a remount they read as the default; only
    // the file's times came back.
    EXPECT_EQ(Times(), read);
    Attributes attributes;
    ASSERT_TRUE(archive->GetChildAttributes(String(u"c"), attributes));
    EXPECT_EQ(0x12, attributes.ToByte());
    // Refused attributes leave the times as they were.
    {
        RefPointer<File> a = archive->OpenFile(String(u"a"), Mode(true, true), false);
        ASSERT_TRUE(a);
        // Attributes and times are applied together or not at all: 0x0F is refused, so the times
        // stay, while 0x0E is accepted and the default times replace them.
        EXPECT_FALSE(a->SetInfo(Attributes::FromByte(0x0F), Times()));
        EXPECT_EQ(times, a->GetTimes());
        EXPECT_TRUE(a->SetInfo(Attributes::FromByte(0x0E), Times()));
        EXPECT_EQ(Times(), a->GetTimes());
    }
    EXPECT_FALSE(archive->OpenFile(String(u"c"), Mode(true, true), false)); // not writable any more
    // The attributes set on c also block an ordinary delete; passing true as the second argument
    // overrides that.
    EXPECT_FALSE(archive->DeleteChild(String(u"c"), false));
    EXPECT_TRUE(archive->DeleteChild(String(u"c"), true));
}

// The archive is made writable first, then its bytes are mounted from a wrapped buffer, which
// gives no write access. The restrictions thus come from the mount and not from anything stored
// with the members.
TEST_F(Kiff, AReadOnlyMountMasksWritingAndDeleting)
{
    {
        RefPointer<Directory> archive = Create("ro.kif");
        ASSERT_TRUE(archive);
        ASSERT_TRUE(WriteAll(archive.Get(), "f", "data"));
        ASSERT_TRUE(archive->CreateChildDirectory(String(u"d")));
    }
    const std::string bytes = Raw("ro.kif");
    String name;
    RefPointer<Directory> archive = MountWrapped(bytes, name);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(BRIK::CheckedCast<BRIK::KiffStorageDirectory>(archive.Get()));
    BRIK::DescriptorSet listed;
    archive->List(String(u"*"), listed);
    ASSERT_EQ(2u, listed.size());
    for (const BRIK::Descriptor& d : listed)
    {
        EXPECT_FALSE(d.attributes.isWritable);
        EXPECT_FALSE(d.attributes.isDeletable);
    }
    EXPECT_EQ("data", ReadAll(archive.Get(), "f"));
    EXPECT_FALSE(archive->OpenFile(String(u"f"), Mode(true, true), false));
    EXPECT_FALSE(archive->CreateChildDirectory(String(u"e")));
    // Even the forced delete, which gets past a member's own attributes, fails here.
    EXPECT_FALSE(archive->DeleteChild(String(u"f"), true));
}

// The flag concerns the tree alone; chunk headers and info stay big-endian. After the write the
// archive is mounted again, so a tree saved in another order than the flag announces would be
// misread.
TEST_F(Kiff, ALittleEndianTreeSurvivesAChange)
{
    std::string info, tree;
    PutBE(info, 1, 2);
    PutBE(info, 1, 4); // flag bit 0: the tree is little-endian
    // The same empty root record as in GoldenArchive, with kind 1 as 01 00 and size 20 as 14 00
    // and six more zeros. The explicit length of 20 is needed because the text would otherwise end
    // at the first zero, after one byte.
    const std::string littleRoot("\x01\x00"
                                 "\x00\x00\x00\x00"
                                 "\x00\x00"
                                 "\x14\x00\x00\x00\x00\x00\x00\x00"
                                 "\x00\x00\x00\x00",
                                 20);
    PutFile("le.kif", KiffBytes(ChunkBytes(1, 1, false,
                                           ChunkBytes(1, 2, true, info) + ChunkBytes(1, 3, false, "") +
                                               ChunkBytes(1, 5, true, littleRoot))));
    {
        RefPointer<Directory> archive = Mount("le.kif");
        ASSERT_TRUE(archive);
        ASSERT_TRUE(WriteAll(archive.Get(), "kept", "little"));
    }
    RefPointer<Directory> archive = Mount("le.kif");
    ASSERT_TRUE(archive);
    EXPECT_EQ("little", ReadAll(archive.Get(), "kept"));
}

// An archive can be reached without its extension, by a mount as well as along a path through the
// memory volume. The written member is read by both spellings while the archive is still held.
TEST_F(Kiff, APlainNameReachesTheArchive)
{
    ASSERT_TRUE(Create("plain.kif"));
    RefPointer<Directory> archive = Mount("plain");
    ASSERT_TRUE(archive);
    ASSERT_TRUE(WriteAll(archive.Get(), "x", "y"));
    EXPECT_EQ("y", ReadAll(memory.Get(), "plain.kif/x"));
    EXPECT_EQ("y", ReadAll(memory.Get(), "plain/x"));
}

} // namespace
} // namespace ArchiveTest

namespace ArchiveTest
{
namespace
{

using KiffInterop = ArchiveFixture;

// ../fuzz/make_corpus.py writes these archives byte by byte with Python's struct module.
std::string Seed(const char* name)
{
    // The path is relative, so the tests depend on the working directory. Binary mode keeps the
    // bytes free of line-end translation.
    std::ifstream in(std::string("../fuzz/corpus/kif/") + name, std::ios::binary);
    // A seed that cannot be opened fails the test by name, yet the function goes on and returns an
    // empty string.
    EXPECT_TRUE(in) << name;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Here neither the library nor the builders above wrote the bytes, so a misreading of the format
// that those two share would show up.
TEST_F(KiffInterop, AnArchiveWrittenByAnIndependentWriterMounts)
{
    PutFile("files.kif", Seed("files.kif"));
    RefPointer<Directory> archive = Mount("files");
    ASSERT_TRUE(archive);
    EXPECT_EQ("alpha", ReadAll(archive.Get(), "a.txt"));
    EXPECT_EQ(std::string("\x01\x02", 2), ReadAll(archive.Get(), "b.bin"));
    EXPECT_EQ("gamma", ReadAll(archive.Get(), "sub/c.txt"));
    BRIK::DirectoryElement::Times times;
    ASSERT_TRUE(archive->GetChildTimes(String(u"a.txt"), times));
    EXPECT_EQ(1u, times.stamps[0]);
    EXPECT_EQ(3u, times.stamps[2]);
}

// An edit a kill cut short, as the independent writer stages it: one that stands is finished, for a reader
// without write access where its bytes wait; one still under way is dropped and the file cut back.
TEST_F(KiffInterop, AnEditCutShortIsFinishedWhenItStandsAndDroppedWhenUnderWay)
{
    // Pairs a seed with the text a.txt must hold once the edit is settled: the grown text if it
    // stands, the old one if it was dropped.
    struct Case
    {
        const char* seed;
        const char* a;
    };
    for (const Case& c :
         {Case{"edit-stands.kif", "alpha, grown by an edit"}, Case{"edit-under-way.kif", "alpha"}})
    {
        SCOPED_TRACE(c.seed);
        const std::string bytes = Seed(c.seed);
        String name;
        {
            // The reader gets the bytes without write access, so it has to present the settled
            // content without repairing the file. The block releases it before its wrapped file is
            // deleted.
            RefPointer<Directory> reader = MountWrapped(bytes, name);
            ASSERT_TRUE(reader);
            EXPECT_EQ(c.a, ReadAll(reader.Get(), "a.txt"));
            EXPECT_EQ("gamma", ReadAll(reader.Get(), "sub/c.txt"));
        }
        ASSERT_TRUE(memory->DeleteChild(name, true));

        // The same bytes again, now in a file that can be written, where the mount may settle the
        // edit in place.
        PutFile("cut.kif", bytes);
        RefPointer<Directory> archive = Mount("cut.kif");
        ASSERT_TRUE(archive);
        EXPECT_EQ(c.a, ReadAll(archive.Get(), "a.txt"));
        EXPECT_EQ(std::string("\x01\x02", 2), ReadAll(archive.Get(), "b.bin"));
        EXPECT_EQ("gamma", ReadAll(archive.Get(), "sub/c.txt"));
        // The file holds the archive alone, exactly as long as its header says.
        const std::string left = Raw("cut.kif");
        // The archive is still held at this point, so the file was put in order without waiting
        // for the volume to close.
        EXPECT_EQ(GetBE(left, 4, 8), left.size());
        // The comparison goes through std::string, as two char pointers would compare addresses. A
        // dropped edit must leave no trace: the file equals the seed from before it, byte for
        // byte.
        if (std::string(c.a) == "alpha")
        {
            EXPECT_EQ(Seed("files.kif"), left);
        }
    }
}

} // namespace
} // namespace ArchiveTest
