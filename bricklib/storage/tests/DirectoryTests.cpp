/*
 * Checks how directories list, walk, open, resolve, delete and copy entries when the stored tree
 * of a memory volume meets live directory objects. The tests work on the fixture's mounted volume
 * and on the root above it. Many results hang on reference counts: a live directory can be found
 * while a pointer holds it, so tests set pointers to null to see the stored state return or a
 * refusal end. Requests for paths that are not stored go through the object factory to a recording
 * factory, which shows the paths tried and their order.
 */
#include "StorageFixture.h"

#include "bricklib/CheckedCast.h"
#include "bricklib/MemoryProtocolDirectory.h"

#include <numeric>

namespace BrikTest
{
namespace
{

using DirectoryTest = MemoryVolumeTest;

TEST_F(DirectoryTest, LiveDirectoryHidesAStoredEntryOfTheSameName)
{
    // The sizes tell the entries apart later: 4 is the stored data, 3 is Top.xml and 0 is the live
    // volume.
    ASSERT_TRUE(MakeFile("data", "1234"));
    ASSERT_TRUE(MakeFile("Top.xml", "abc"));
    // A volume mounted over the stored file, named in other case, as an archive volume enters itself.
    RefPointer<Directory> mounted(new BRIK::MemoryProtocolDirectory(String(u"DATA"), memory.Get()));
    BRIK::DescriptorSet listing;
    memory->List(String(u"*"), listing);
    // Two entries, not three: names compare without case, so DATA takes the place of data. It
    // comes first because d sorts before t.
    ASSERT_EQ(2u, listing.size());
    EXPECT_EQ(u"DATA", Text(listing.begin()->name));
    EXPECT_TRUE(listing.begin()->attributes.isDirectory);
    EXPECT_EQ(0u, listing.begin()->size);
    EXPECT_EQ(3u, std::next(listing.begin())->size);
    mounted = nullptr;
    // Emptied so that the entries checked next can come from the second call alone.
    listing.clear();
    memory->List(String(u"*"), listing);
    EXPECT_EQ(u"data", Text(listing.begin()->name));
    EXPECT_EQ(4u, listing.begin()->size);

    // The pattern matches without regard to case, while the descriptor keeps the spelling the file
    // was made with.
    BRIK::DescriptorSet xml;
    memory->List(String(u"*.XML"), xml);
    ASSERT_EQ(1u, xml.size());
    EXPECT_EQ(u"Top.xml", Text(xml.begin()->name));

    // A mounted volume is itself an entry of its parent and is listed there under its own
    // spelling, not that of the pattern.
    BRIK::DescriptorSet inRoot;
    root->List(String(u"MEMORY"), inRoot);
    ASSERT_EQ(1u, inRoot.size());
    EXPECT_EQ(u"memory", Text(inRoot.begin()->name));
}

TEST_F(DirectoryTest, EnumerationVisitsFilesInCaseInsensitiveOrderOnly)
{
    // b is made before A, so a walk in order of creation would fail. The directory c must not turn
    // up at all.
    ASSERT_TRUE(MakeFile("e/b", "b"));
    ASSERT_TRUE(MakeFile("e/A", "a"));
    ASSERT_TRUE(memory->OpenDirectory(String(u"e/c"), true));
    RefPointer<Directory> e = memory->OpenDirectory(String(u"e"), false);
    std::vector<std::u16string> visited;
    // The walk has to stand between this call and EndEnumerationAndUnlock; IsEnumerating is true
    // after the first and false after the second.
    e->LockAndBeginEnumeration();
    EXPECT_TRUE(e->IsEnumerating());
    for (; !e->AtEnd(); e->NextEntry())
    {
        RefPointer<File> file = e->OpenCurrentFile(Mode(true, false, true, true), {});
        ASSERT_TRUE(file);
        visited.push_back(Text(file->GetName()));
    }
    e->EndEnumerationAndUnlock();
    EXPECT_FALSE(e->IsEnumerating());
    EXPECT_EQ((std::vector<std::u16string>{u"A", u"b"}), visited);
}

TEST_F(DirectoryTest, RootOpensPathsBelowItsMountedVolumes)
{
    ASSERT_TRUE(memory->OpenDirectory(String(u"x/y"), true));
    auto* top = BRIK::CheckedCast<BRIK::RootDirectory>(root.Get());
    ASSERT_TRUE(top);
    // A bare volume name gives back the mounted object itself, which is why the pointers are
    // compared and not the paths.
    EXPECT_EQ(memory.Get(), top->OpenVolumeDirectory(String(u"MEMORY"), false).Get());
    RefPointer<Directory> y = top->OpenVolumeDirectory(String(u"memory/x/y"), false);
    ASSERT_TRUE(y);
    EXPECT_EQ(u"memory/x/y", Text(y->GetPath(true)));
    // The first component must name a mounted volume. The create flag does not make one, but it
    // does make the directory z inside an existing volume below.
    EXPECT_FALSE(top->OpenVolumeDirectory(String(u"elsewhere/x"), true));
    EXPECT_TRUE(top->OpenVolumeDirectory(String(u"memory/z"), true));
}

TEST_F(DirectoryTest, LiveDirectoriesAndTheRootRefuseDeletion)
{
    // Holding this pointer is what makes the directory live. The flag that overrides delete
    // protection does not help against that, and KEEP finds the same entry as keep.
    RefPointer<Directory> open = memory->OpenDirectory(String(u"keep"), true);
    ASSERT_TRUE(open);
    EXPECT_FALSE(memory->Delete(String(u"KEEP"), true));
    EXPECT_FALSE(root->Delete(String(u"memory"), true));
    EXPECT_FALSE(root->DeleteChild(String(u"memory"), true));
    EXPECT_FALSE(root->RenameChild(String(u"memory"), String(u"other")));
    open = nullptr;
    EXPECT_TRUE(memory->Delete(String(u"keep"), false));
    EXPECT_FALSE(memory->OpenDirectory(String(u"keep"), false));
}

// Answers the resolver for one name with a volume of two nested directories, and records every request.
class RecordingVolumeFactory : public BRIK::SpecificObjectFactory
{
public:
    RefPointer<BRIK::Object> Create(const BRIK::ObjectFactoryArgs& args) override
    {
        // The cast gives null for arguments of another kind. A null result from Create declines
        // the request, and the resolver goes on with a shorter path.
        const auto* request = BRIK::CheckedCast<const Directory::OpenArgs>(&args);
        if (!request)
            return nullptr;
        // Recorded before the decision, so that declined requests show up in the log too.
        requests.push_back(Texts(request->components));
        if (request->components.size() != 1 || Text(request->components[0]) != u"a")
            return nullptr;
        // The volume is created under the directory that sent the request, which makes it a live
        // child there.
        RefPointer<BRIK::MemoryProtocolDirectory> volume(
            new BRIK::MemoryProtocolDirectory(String(u"a"), request->directory));
        // AddChild returns the new node, so the calls nest: c lies inside b. Just nodes are made
        // here; the directory objects for b and c come into being when the path is opened.
        volume->GetNode()->AddChild(String(u"b"), true)->AddChild(String(u"c"), true);
        volume->AddAlias(String(u"a.zip"));
        // The local pointer ends with this method, so the returned one must carry the reference
        // that keeps the volume alive.
        return RefPointer<BRIK::Object>(volume.Get());
    }
    std::vector<std::vector<std::u16string>> requests;
};

TEST_F(DirectoryTest, ResolverOffersTheLongestPathFirstAndAliasesReachTheLiveVolume)
{
    RefPointer<RecordingVolumeFactory> volumes(new RecordingVolumeFactory());
    // An empty local type is enough, since its typeid merely serves as a key that no other
    // registration uses.
    struct VolumeType
    {
    };
    ASSERT_TRUE(BRIK::ObjectFactory::Instance()->Register(typeid(VolumeType), volumes.Get(),
                                                          typeid(Directory), BRIK::ObjectFactory::kRankZip));
    // Nothing named a is stored and the create flag is false, so the path can open only if the
    // factory supplies a volume.
    RefPointer<Directory> c = memory->OpenDirectory(String(u"a/b/c"), false);
    ASSERT_TRUE(c);
    EXPECT_EQ(u"memory/a/b/c", Text(c->GetPath(true)));
    // Each refusal drops the last component: a/b/c, then a/b, then a, which the factory accepts.
    // The dropped b/c is then opened inside the new volume.
    const std::vector<std::vector<std::u16string>> expected{{u"a", u"b", u"c"}, {u"a", u"b"}, {u"a"}};
    EXPECT_EQ(expected, volumes->requests);

    volumes->requests.clear();
    // c is still held and keeps its volume alive, so the same object is found without asking the
    // factory, under the alias as well.
    EXPECT_EQ(c.Get(), memory->OpenDirectory(String(u"a/b/c"), false).Get());
    EXPECT_EQ(c.Get(), memory->OpenDirectory(String(u"A.ZIP/b/c"), false).Get());
    EXPECT_TRUE(volumes->requests.empty());

    // A size without write is refused before anything is looked up or created.
    EXPECT_FALSE(memory->OpenFile(String(u"q/r/s"), Mode(true, false), true, 5));
    EXPECT_TRUE(volumes->requests.empty());
    EXPECT_FALSE(memory->HasDirectoryPath(Directory::Components{String(u"q")}));

    // Unresolved rest: the deepest directory reached and the components left over.
    Directory::Components components = BRIK::PathComponents::Split(String(u"a/b/c/x/y"));
    RefPointer<Directory> deepest;
    // A null result does not mean that nothing was found. The components are changed in place: a,
    // b and c are used up on the way to the deepest directory, and x and y remain.
    EXPECT_FALSE(memory->Resolve(components, &deepest));
    EXPECT_EQ(c.Get(), deepest.Get());
    EXPECT_EQ((std::vector<std::u16string>{u"x", u"y"}), Texts(components));

    // Once the volume is let go, it leaves the live children under both names.
    c = nullptr;
    // This pointer refers to c as well, so both must go before the volume is released.
    deepest = nullptr;
    EXPECT_EQ(nullptr, memory->FindLiveChild(String(u"a")));
    EXPECT_EQ(nullptr, memory->FindLiveChild(String(u"a.zip")));
}

TEST_F(DirectoryTest, CopyChildRespectsOverwriteAndForcesReadOnlyTargets)
{
    ASSERT_TRUE(MakeFile("src", "new bytes"));
    ASSERT_TRUE(MakeFile("dst", "old"));
    // The last two arguments are overwrite and force. Without overwrite an existing target stays
    // as it was.
    EXPECT_FALSE(memory->CopyChild(String(u"src"), memory.Get(), String(u"dst"), false, false));
    EXPECT_EQ("old", ReadAll("dst"));

    // The attributes are read first and then changed in one flag, so that the others keep their
    // stored values.
    BRIK::DirectoryElement::Attributes readOnly;
    ASSERT_TRUE(memory->GetAttributesOf(String(u"dst"), readOnly));
    readOnly.isWritable = false;
    ASSERT_TRUE(memory->SetAttributesOf(String(u"dst"), readOnly));
    EXPECT_FALSE(memory->CopyChild(String(u"src"), memory.Get(), String(u"dst"), true, false));
    EXPECT_EQ("old", ReadAll("dst"));
    // Overwrite alone is not enough for a target that is not writable; force is needed too.
    // Afterwards the target can be written again.
    EXPECT_TRUE(memory->CopyChild(String(u"src"), memory.Get(), String(u"dst"), true, true));
    EXPECT_EQ("new bytes", ReadAll("dst"));
    BRIK::DirectoryElement::Attributes after;
    ASSERT_TRUE(memory->GetAttributesOf(String(u"dst"), after));
    EXPECT_TRUE(after.isWritable);

    // Directories copy with their whole tree; moving removes the source.
    ASSERT_TRUE(MakeFile("tree/one", "1"));
    ASSERT_TRUE(MakeFile("tree/deep/two", "22"));
    // Neither flag is needed here, as no entry named copy exists yet.
    EXPECT_TRUE(memory->CopyChild(String(u"tree"), memory.Get(), String(u"copy"), false, false));
    EXPECT_EQ("22", ReadAll("copy/deep/two"));
    EXPECT_TRUE(memory->MoveChild(String(u"copy"), memory.Get(), String(u"moved"), false, false));
    EXPECT_EQ("1", ReadAll("moved/one"));
    EXPECT_FALSE(memory->FileExists(String(u"copy/one")));
}

// Byte i is the low eight bits of i * 7 + i / 251. The first term alone repeats every 256 bytes,
// which would hide a block moved by such a distance. With the second, byte 0 is 0 and byte 256 is
// 1 (1792 + 1 = 1793).
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST_F(DirectoryTest, MoveDataHandlesOverlapInBothDirections)
{
    struct Case
    {
        uint64_t size;
        uint64_t from;
        uint64_t to;
        uint64_t count;
    };
    const Case cases[] = {
        {300000, 0, 10000, 290000},                   // backwards over several blocks
        {300000, 10000, 0, 290000},                   // forwards over several blocks
        {100, 0, 10, 100},                            // grows the file to 110
        {100, 50, 0, 50},           {100, 0, 150, 0}, // nothing to move, but the file reaches the target
    };
    for (const Case& c : cases)
    {
        const std::string before = Pattern(c.size);
        RefPointer<File> file = MakeFile("move", before);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->SetSize(c.size));
        ASSERT_TRUE(file->MoveData(c.from, c.to, c.count));
        std::string expected = before;
        // The bytes are taken from the untouched copy, so overlap cannot spoil the expectation.
        // For size 100, from 0, to 10 and count 100, the result has 110 bytes and bytes 10 to 109
        // are the old bytes 0 to 99.
        expected.resize(std::max<uint64_t>(c.size, c.to + c.count));
        expected.replace(c.to, c.count, before.substr(c.from, c.count));
        const std::string after = ReadAll("move");
        ASSERT_EQ(expected.size(), after.size()) << c.from << "->" << c.to;
        // Bytes a growth adds are unspecified; compare what was moved and kept.
        const size_t defined = std::min<size_t>(after.size(), c.size);
        EXPECT_EQ(expected.substr(c.to, c.count), after.substr(c.to, c.count));
        // Outside the target range, bytes within the old size must be unchanged. The first
        // difference ends the loop, so that one fault does not give thousands of messages.
        for (size_t i = 0; i < defined; ++i)
            if ((i < c.to || i >= c.to + c.count) && expected[i] != after[i])
            {
                ADD_FAILURE() << "byte " << i << " changed";
                break;
            }
        // An entry with an open handle refuses deletion, and the next case needs the name again.
        file = nullptr;
        ASSERT_TRUE(memory->Delete(String(u"move"), false));
    }
}

} // namespace
} // namespace BrikTest
