#include "ArchiveTestSupport.h"

#include "bricklib/KiffFile.h"
#include "bricklib/KiffStorageVolume.h"
#include "bricklib/StorageFactories.h"

namespace ArchiveTest
{
namespace
{

// The storage factories as the library registers them, beside the memory volume they mount.
class StorageFactories : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BRIK::ObjectRegistry::Instance().Clear();
        ASSERT_TRUE(BRIK::RegisterStorageFactories());
        root = BRIK::GetRootDirectory();
        memory = root->OpenDirectory(String(u"memory"), false);
        ASSERT_TRUE(memory);
    }
    void TearDown() override
    {
        memory = nullptr;
        root = nullptr;
        BRIK::ObjectRegistry::Instance().Clear();
    }

    void PutFile(const char* name, const std::string& bytes)
    {
        RefPointer<File> file = memory->OpenFile(String(name), Mode(true, true), true);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->SetSize(0));
        if (!bytes.empty())
        {
            ASSERT_TRUE(file->Write(bytes.size(), bytes.data()));
        }
    }

    // A chunked archive in the memory volume holding one member.
    void PutKiff(const char* name, const char* member, const std::string& bytes)
    {
        PutFile(name, "");
        RefPointer<File> file = memory->OpenFile(String(name), Mode(true, true), false);
        ASSERT_TRUE(file);
        RefPointer<BRIK::KiffFile> archive(new BRIK::KiffFile());
        ASSERT_TRUE(archive->Open(file.Get(), true));
        RefPointer<BRIK::KiffStorageVolume> volume(new BRIK::KiffStorageVolume(archive.Get()));
        ASSERT_TRUE(volume->Open(true, String(u"scratch"), nullptr));
        RefPointer<Directory> top(volume->GetRootDirectory());
        RefPointer<File> inside = top->OpenFile(String(member), Mode(true, true), true);
        ASSERT_TRUE(inside && inside->Write(bytes.size(), bytes.data()));
    }

    std::string ReadAll(const char* name)
    {
        RefPointer<File> file = memory->OpenFile(String(name), Mode(true, false, true, true), false);
        if (!file)
            return "<unopened>";
        std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
        return file->Read(bytes.size(), bytes.data()) ? bytes : "<unread>";
    }

    RefPointer<Directory> root;
    RefPointer<Directory> memory;
};

// Chunked archives are asked before zip archives: a plain name with both beside it opens the chunked one;
// the memory volume answers the wrapping of caller bytes.
TEST_F(StorageFactories, TheChunkedArchiveIsAskedBeforeTheZipAndMemoryWrapsBuffers)
{
    PutKiff("Both.kif", "which.txt", "chunked");
    PutFile("Both.zip", BuildZip({{"which.txt", "zip"}}));
    RefPointer<Directory> both = memory->OpenDirectory(String(u"Both"), false);
    ASSERT_TRUE(both);
    EXPECT_TRUE(BRIK::CheckedCast<BRIK::KiffStorageDirectory>(both.Get()));
    EXPECT_EQ("chunked", ReadAll("Both/which.txt"));
    EXPECT_EQ("zip", ReadAll("Both.zip/which.txt"));

    static const char bytes[] = "caller bytes";
    const File::WrapArgs wrap(bytes, sizeof(bytes), 0);
    RefPointer<BRIK::Object> made = BRIK::ObjectFactory::Instance()->Create(typeid(File), wrap);
    ASSERT_TRUE(BRIK::CheckedCast<BRIK::MemoryFile>(made.Get()));
}

// Only an existing file counts as the archive's own name: asked for a name that is a folder, each factory
// tries the archive file of that name with its extension beside it.
TEST_F(StorageFactories, AFolderOfTheNameLeavesTheArchiveBesideItReachable)
{
    ASSERT_TRUE(memory->OpenDirectory(String(u"Z"), true));
    PutFile("Z.zip", BuildZip({{"inside.txt", "zip member"}}));
    ASSERT_TRUE(memory->OpenDirectory(String(u"K"), true));
    PutKiff("K.kif", "inside.txt", "chunked member");
    for (const char16_t* name : {u"Z", u"K"})
    {
        SCOPED_TRACE(Text(String(name)).size() == 1 && name[0] == u'Z' ? "zip" : "chunked");
        Directory::OpenArgs request;
        request.directory = memory.Get();
        request.components = {String(name)};
        RefPointer<BRIK::Object> made = BRIK::ObjectFactory::Instance()->Create(typeid(Directory), request);
        auto* volume = BRIK::CheckedCast<Directory>(made.Get());
        ASSERT_TRUE(volume);
        RefPointer<File> file =
            volume->OpenChildFile(String(u"inside.txt"), Mode(true, false, true, true), false, {});
        EXPECT_TRUE(file);
    }
    EXPECT_EQ("zip member", ReadAll("Z.zip/inside.txt"));
    EXPECT_EQ("chunked member", ReadAll("K.kif/inside.txt"));
}

} // namespace
} // namespace ArchiveTest
