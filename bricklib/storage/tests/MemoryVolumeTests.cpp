/*
 * Checks the nodes a memory volume stores and the file handles opened on them: sharing, the limits
 * of reading and writing, buffer growth, deletion, renaming and wrapped buffers. An open handle
 * makes its entry refuse deletion and renaming, so tests set the pointer to null before they
 * expect success. Protection by attributes belongs to the entry and outlasts the handles. Some
 * checks go past the file interface to the node, to see its capacity and data.
 */
#include "StorageFixture.h"

#include "bricklib/CheckedCast.h"
#include "bricklib/MemoryProtocolDirectory.h"

namespace BrikTest
{
namespace
{

using MemoryVolume = MemoryVolumeTest;

TEST_F(MemoryVolume, SharingMatrix)
{
    struct Case
    {
        File::OpenMode first;
        File::OpenMode second;
        bool opens;
    };
    // The arguments of Mode are read, write, share reading and share writing; those left out are
    // false. A second open succeeds when each side shares what the other asks for. In the third
    // row the first writes, which the second shares, and the second reads, which the first shares.
    const Case cases[] = {
        {Mode(true, true, true), Mode(false, true, true, true), false}, // the first denies shared writing
        {Mode(true, true, true), Mode(true, false, true), false},       // the second does not share writing
        {Mode(true, true, true), Mode(true, false, true, true), true},
        {Mode(true, false), Mode(true, false, true, true), false}, // the first denies reading
        {Mode(true, false, true, true), Mode(true, false), false}, // the second denies the reader
        {Mode(true, false, true, true), Mode(true, false, true), true},
        {Mode(false, true, true, true), Mode(false, true, true, true), true},
    };
    for (const Case& c : cases)
    {
        RefPointer<File> first = memory->OpenFile(String(u"shared"), c.first, true);
        ASSERT_TRUE(first);
        // The second handle is a temporary and closes with this statement, so it cannot disturb
        // the open that follows.
        EXPECT_EQ(c.opens, static_cast<bool>(memory->OpenFile(String(u"shared"), c.second, false)));
        first = nullptr;
        // With the first handle gone the same mode opens, which shows that the refusal came from
        // sharing alone.
        EXPECT_TRUE(memory->OpenFile(String(u"shared"), c.second, false));
    }
}

TEST_F(MemoryVolume, ReadsStopAtTheEndAndWritesDoubleTheCapacity)
{
    RefPointer<File> file = MakeFile("f", std::string(100, 'x'));
    // From 95 of 100 bytes a request for 10 gets 5. The read reports failure, but still counts
    // those bytes and moves the position to the end.
    ASSERT_TRUE(file->Seek(95));
    char buffer[10];
    uint64_t done = 99;
    EXPECT_FALSE(file->Read(10, buffer, &done));
    EXPECT_EQ(5u, done);
    EXPECT_EQ(100u, file->GetPosition());
    EXPECT_TRUE(file->Read(0, buffer, &done));
    // The position may stand at the end of the file, here 100, but not beyond it.
    EXPECT_FALSE(file->Seek(101));
    EXPECT_TRUE(file->Seek(100));

    RefPointer<File> fresh = memory->OpenFile(String(u"g"), Mode(true, true, true, true), true, 0);
    ASSERT_TRUE(fresh);
    // This is a plain pointer into the volume's tree, so the entry must not be deleted while it is
    // in use.
    auto* node = static_cast<BRIK::MemoryDirectory*>(memory.Get())->GetNode()->FindChild(String(u"g"));
    ASSERT_TRUE(node);
    EXPECT_TRUE(fresh->Write(3, "abc", &done));
    EXPECT_EQ(3u, done);
    // Twice a capacity of 0 is too little for 3 bytes, so it becomes exactly 3. The fourth byte
    // then doubles it to 6, while the size is 4.
    EXPECT_EQ(3u, node->capacity);
    EXPECT_TRUE(fresh->Write(1, "d"));
    EXPECT_EQ(6u, node->capacity);
    EXPECT_EQ(4u, fresh->GetSize());
    EXPECT_TRUE(fresh->SetSize(20));
    // Just the first four bytes are compared; nothing is asserted about those the growth added.
    EXPECT_EQ("abcd", ReadAll("g").substr(0, 4));
    // Cutting the file to nothing also releases its buffer and takes the position back from 4 to
    // 0.
    EXPECT_TRUE(fresh->SetSize(0));
    EXPECT_EQ(0u, fresh->GetPosition());
    EXPECT_EQ(nullptr, node->data);

    RefPointer<File> reader = memory->OpenFile(String(u"f"), Mode(true, false, true, true), false);
    EXPECT_FALSE(reader->Write(1, "z"));
    EXPECT_FALSE(reader->SetSize(1));
    // Asking for a size needs write access, even for a file that already exists.
    EXPECT_FALSE(memory->OpenFile(String(u"f"), Mode(true, false, true, true), false, 5));
}

TEST_F(MemoryVolume, DeletesRefuseOpenAndProtectedEntries)
{
    RefPointer<File> open = MakeFile("open", "x");
    // The second argument overrides delete protection, but not an open handle.
    EXPECT_FALSE(memory->DeleteChild(String(u"open"), true));
    open = nullptr;
    EXPECT_TRUE(memory->DeleteChild(String(u"open"), false));

    ASSERT_TRUE(MakeFile("guarded", "x"));
    BRIK::DirectoryElement::Attributes attributes;
    ASSERT_TRUE(memory->GetChildAttributes(String(u"guarded"), attributes));
    attributes.isDeletable = false;
    ASSERT_TRUE(memory->SetChildAttributes(String(u"guarded"), attributes));
    EXPECT_FALSE(memory->DeleteChild(String(u"guarded"), false));
    EXPECT_TRUE(memory->DeleteChild(String(u"guarded"), true));

    // The subtree goes in name order until an open entry stops it; what went before stays gone.
    ASSERT_TRUE(MakeFile("tree/a", "1"));
    // b sits between a and c, so that a deletion in name order has one entry behind it and one
    // ahead when it stops.
    RefPointer<File> held = MakeFile("tree/b", "2");
    ASSERT_TRUE(MakeFile("tree/c", "3"));
    // The held handle keeps its directory object alive, which the path operation refuses outright.
    EXPECT_FALSE(memory->Delete(String(u"tree"), false));
    // The path operation refused before it touched anything. DeleteChild does start on the tree,
    // so a is gone after it.
    EXPECT_TRUE(memory->FileExists(String(u"tree/a")));
    EXPECT_FALSE(memory->DeleteChild(String(u"tree"), false));
    EXPECT_FALSE(memory->FileExists(String(u"tree/a")));
    EXPECT_TRUE(memory->FileExists(String(u"tree/b")));
    EXPECT_TRUE(memory->FileExists(String(u"tree/c")));
    // Closing the file also lets go of the live directory object, so the path operation now
    // passes.
    held = nullptr;
    EXPECT_TRUE(memory->Delete(String(u"tree"), false));
    EXPECT_TRUE(memory->IsEmpty());
    EXPECT_FALSE(memory->DeleteChild(String(u"missing"), true));
}

TEST_F(MemoryVolume, RenameRefusesACaseOnlyChangeAndOpenEntries)
{
    ASSERT_TRUE(MakeFile("a", "x"));
    // Names compare without case, so the new name already refers to this same entry.
    EXPECT_FALSE(memory->RenameChild(String(u"a"), String(u"A")));
    RefPointer<File> open = memory->OpenFile(String(u"a"), Mode(true, false, true, true), false);
    EXPECT_FALSE(memory->RenameChild(String(u"a"), String(u"b")));
    open = nullptr;
    EXPECT_TRUE(memory->RenameChild(String(u"a"), String(u"b")));
    EXPECT_EQ("x", ReadAll("b"));
    EXPECT_FALSE(memory->FileExists(String(u"a")));
}

TEST_F(MemoryVolume, WrappedBufferIsReadOnlyAndWrappedOnce)
{
    static const char first[64] = "PK first archive";
    static const char second[64] = "PK second archive";
    RefPointer<File> handle = factory->GetVolume()->WrapBuffer(first, sizeof(first));
    ASSERT_TRUE(handle);
    EXPECT_FALSE(factory->GetVolume()->WrapBuffer(first, sizeof(first)));
    const String name = handle->GetName();
    // Twelve characters ending in an equals sign have the shape of Base64 text for eight bytes:
    // three groups of four, the last one padded. A slash must not occur, because it would split
    // the name into two path components.
    EXPECT_EQ(12u, name.GetLength());
    EXPECT_TRUE(name.CharEquals(String::kToEnd, u'='));
    EXPECT_EQ(-1, name.Find(u'/', 0));
    EXPECT_EQ(u"memory/" + Text(name), Text(handle->GetPath(true)));
    // Names must differ from buffer to buffer, or a second one could not be wrapped next to the
    // first.
    EXPECT_NE(Text(name), Text(BRIK::MemoryProtocolDirectory::WrapName(second)));

    EXPECT_FALSE(handle->Write(1, "x"));
    EXPECT_FALSE(handle->SetSize(1));
    char read[3];
    EXPECT_TRUE(handle->Read(2, read));
    EXPECT_EQ('P', read[0]);
    // The handle shares nothing; once it is gone the entry opens for reading, never for writing.
    EXPECT_FALSE(memory->OpenFile(name, Mode(true, false, true, true), false));
    // The entry itself outlives the handle, as do its attributes, so write access stays refused
    // afterwards.
    handle = nullptr;
    BRIK::DirectoryElement::Attributes attributes;
    ASSERT_TRUE(memory->GetAttributesOf(name, attributes));
    EXPECT_FALSE(attributes.isWritable);
    EXPECT_FALSE(memory->OpenFile(name, Mode(true, true, true), false));
    EXPECT_TRUE(memory->OpenFile(name, Mode(true, false, true), false));
    // Deleting the entry lets the buffer be wrapped again.
    EXPECT_TRUE(memory->Delete(name, false));
    EXPECT_TRUE(factory->GetVolume()->WrapBuffer(first, sizeof(first)));
}

TEST_F(MemoryVolume, NodesStartWithTheirAttributesAndMountingTwiceFails)
{
    ASSERT_TRUE(MakeFile("n", ""));
    BRIK::DirectoryElement::Attributes attributes;
    ASSERT_TRUE(memory->GetAttributesOf(String(u"n"), attributes));
    EXPECT_EQ(0x0E, attributes.ToByte());
    EXPECT_EQ(0x07, memory->GetAttributes().ToByte());
    // A stored byte keeps its two upper bits through a round trip.
    EXPECT_EQ(0xC9, BRIK::DirectoryElement::Attributes::FromByte(0xC9).ToByte());
    EXPECT_TRUE(BRIK::DirectoryElement::Attributes::FromByte(0xC9).isDeletable);
    EXPECT_EQ(BRIK::DirectoryElement::Times(), memory->GetTimes());

    RefPointer<BRIK::MemoryStorageFactory> second(new BRIK::MemoryStorageFactory());
    // A type not registered before, so that the refusal must come from the factory failing to
    // start and not from a duplicate key.
    struct Other
    {
    };
    EXPECT_FALSE(BRIK::ObjectFactory::Instance()->Register(typeid(Other), second.Get(), typeid(Directory)));
    // The fixture's volume is already mounted under the name memory, and the second factory is
    // left without a volume of its own.
    EXPECT_EQ(nullptr, second->GetVolume());
}

} // namespace
} // namespace BrikTest
