/*
 * Checks how an archive file is found from a path without its extension, and how the volume made
 * for it becomes reachable under two names. The requests are built by hand from ready components,
 * and the results are looked up again through the memory volume of the fixture. A second test
 * covers an archive that lies in a wrapped constant buffer.
 */
#include "StorageFixture.h"

#include "bricklib/MemoryProtocolDirectory.h"
#include "bricklib/VolumeOpening.h"

namespace BrikTest
{
namespace
{

using VolumeOpeningTest = MemoryVolumeTest;

// Each component is taken as it is, without splitting at slashes.
Directory::OpenArgs Request(Directory* directory, std::initializer_list<const char16_t*> components)
{
    Directory::OpenArgs request;
    request.directory = directory;
    for (const char16_t* component : components)
        request.components.push_back(String(component));
    return request;
}

TEST_F(VolumeOpeningTest, FindsTheArchiveByItsExtensionAndOpensItForWriting)
{
    ASSERT_TRUE(MakeFile("data/Primitives.zip", "PK"));
    RefPointer<File> archive = BRIK::VolumeOpening::OpenArchiveFile(
        Request(memory.Get(), {u"data", u"Primitives"}), String(u".zip"));
    ASSERT_TRUE(archive);
    EXPECT_EQ(u"memory/data/Primitives.zip", Text(archive->GetPath(true)));
    EXPECT_TRUE(archive->GetMode().write);
    EXPECT_FALSE(
        BRIK::VolumeOpening::OpenArchiveFile(Request(memory.Get(), {u"data", u"Missing"}), String(u".zip")));

    // The volume root takes the plain name and enters itself under the file's name too.
    const String name = BRIK::VolumeOpening::VolumeName(String(u"Primitives.ZIP"), String(u".zip"));
    // The extension is cut off without regard to case; a name that lacks it comes back unchanged.
    EXPECT_EQ(u"Primitives", Text(name));
    EXPECT_EQ(u"Primitives", Text(BRIK::VolumeOpening::VolumeName(String(u"Primitives"), String(u".zip"))));
    // The volume is created below the archive's own directory, so that both lookups at the end
    // pass through "data" and must give this very object.
    RefPointer<Directory> parent = archive->GetParent();
    RefPointer<Directory> volume(new BRIK::MemoryProtocolDirectory(name, parent.Get()));
    EXPECT_TRUE(BRIK::VolumeOpening::AddExtensionAlias(*volume, String(u".zip")));
    EXPECT_EQ(volume.Get(), memory->OpenDirectory(String(u"data/primitives.zip"), false).Get());
    EXPECT_EQ(volume.Get(), memory->OpenDirectory(String(u"data/Primitives"), false).Get());
}

TEST_F(VolumeOpeningTest, AWrappedBufferOpensReadOnly)
{
    static const char bytes[48] = "PK archive bytes";
    RefPointer<File> handle = factory->GetVolume()->WrapBuffer(bytes, sizeof(bytes));
    ASSERT_TRUE(handle);
    // The name is the only way back to the buffer, so it is taken before the handle is dropped.
    const String name = handle->GetName();
    handle = nullptr;
    RefPointer<File> archive =
        BRIK::VolumeOpening::OpenArchiveFile(Request(memory.Get(), {Text(name).c_str()}), String(u".zip"));
    ASSERT_TRUE(archive);
    // The call that gave a writable archive in the test above falls back to reading here, and a
    // write is refused.
    EXPECT_FALSE(archive->GetMode().write);
    EXPECT_FALSE(archive->Write(1, "x"));
    EXPECT_EQ('P', bytes[0]);
}

} // namespace
} // namespace BrikTest
