// The library entry: what CreateQVDBS accepts, the library's set-up and take-down around the live
// databases, the storage volumes it registers and the archive kinds it opens.
#include "EntryTestSupport.h"

#include "bricklib/KiffStorageDirectory.h"
#include "bricklib/KiffStorageFactory.h"
#include "bricklib/MemoryDirectory.h"
#include "bricklib/MemoryFile.h"
#include "bricklib/MemoryProtocolDirectory.h"
#include "bricklib/MemoryStorageFactory.h"
#include "bricklib/ObjectFactory.h"
#include "bricklib/QVClickStick.h"
#include "bricklib/QVScene.h"
#include "bricklib/ZipStorageDirectory.h"
#include "bricklib/ZipStorageFactory.h"

#include <typeinfo>

namespace BRIK::ApiTest
{
namespace
{

using Entry = EntryFixture;

// Whether the object factory already knows the concrete type (a second registration is refused); the probe
// registration, when it went through, is undone by clearing the registry.
bool Known(const std::type_info& concrete, const std::type_info& abstract)
{
    const RefPointer<KiffStorageFactory> probe(new KiffStorageFactory());
    return !ObjectFactory::Instance()->Register(concrete, probe.Get(), abstract);
}

bool WriteFile(Directory& directory, const std::string& name, const std::string& bytes)
{
    RefPointer<File> file =
        directory.OpenFile(String(name.c_str()), File::OpenMode::Make(true, true, false, false), true);
    return file && file->Write(bytes.size(), bytes.data());
}

// The names of the memory volume's entries.
BasicArray<String> MemoryEntries()
{
    BasicArray<String> names;
    RefPointer<Directory> memory = GetRootDirectory()->OpenDirectory(String(u"memory"), false);
    if (auto* volume = CheckedCast<MemoryDirectory>(memory.Get()))
        for (const auto& entry : volume->GetNode()->children)
            names.push_back(entry.first);
    return names;
}

TEST_F(Entry, TooFewBytesGiveNullAndLeaveTheLibraryEmpty)
{
    const std::string bytes(31, 'x');
    for (const char* data : {static_cast<const char*>(nullptr), bytes.data()})
    {
        EXPECT_EQ(CreateQVDBS(data, static_cast<int32_t>(bytes.size()), u"Tessar", 0, 0), nullptr);
        EXPECT_TRUE(LibraryIsEmpty());
    }
    // A good call afterwards sets the library up anew.
    RefPointer<QVDBSImplementation> facade = Open(EntryArchive());
    ASSERT_TRUE(facade);
    EXPECT_NE(Thread::Current(), nullptr);
    EXPECT_TRUE(GetRootDirectory()->FindLiveChild(String(u"memory")));
}

TEST_F(Entry, ArchivesThatDoNotOpenAsADatabaseGiveNull)
{
    const std::string noPrimitives = ZipOf({{"info.xml", "<BrickDatabase/>"}});
    for (const std::string& bytes : {std::string(64, '\0'), noPrimitives})
    {
        EXPECT_FALSE(Open(bytes));
        EXPECT_TRUE(LibraryIsEmpty());
    }
}

TEST_F(Entry, TheFirstDatabaseSetsTheLibraryUpAndTheLastTakesItDown)
{
    RefPointer<QVDBSImplementation> first = Open(EntryArchive(), u"Tessar", 3, 7);
    ASSERT_TRUE(first);
    EXPECT_EQ(QVDBSImplementation::GetInstanceCount(), 1);
    EXPECT_NE(Thread::Current(), nullptr);
    EXPECT_EQ(first->applicationName, String(u"Tessar"));
    EXPECT_EQ(first->applicationVersion, Version(3, 7, 0, 0));
    // Every storage volume is registered: chunked and zip archives, memory directories and wrapped files.
    EXPECT_TRUE(Known(typeid(KiffStorageDirectory), typeid(Directory)));
    EXPECT_TRUE(Known(typeid(ZipStorageDirectory), typeid(Directory)));
    EXPECT_TRUE(Known(typeid(MemoryDirectory), typeid(Directory)));
    EXPECT_TRUE(Known(typeid(MemoryFile), typeid(File)));
    Directory* volume = GetRootDirectory()->FindLiveChild(String(u"memory"));
    ASSERT_TRUE(volume);

    // A second database registers nothing again: the same memory volume serves both.
    RefPointer<QVDBSImplementation> second = Open(EntryArchive());
    ASSERT_TRUE(second);
    EXPECT_EQ(QVDBSImplementation::GetInstanceCount(), 2);
    EXPECT_EQ(GetRootDirectory()->FindLiveChild(String(u"memory")), volume);
    EXPECT_NE(first->scene, second->scene);
    EXPECT_NE(first->clickStick, second->clickStick);

    // The second outlives the first and keeps working.
    first = nullptr;
    EXPECT_EQ(QVDBSImplementation::GetInstanceCount(), 1);
    EXPECT_NE(Thread::Current(), nullptr);
    RefPointer<QVBrickImplementation> brick = Adopt(second->CreateBrick(TestBrickDatabase::kBrick2x2));
    ASSERT_TRUE(brick);
    EXPECT_EQ(brick->GetNumberOfParts(), 1u);
    EXPECT_TRUE(Known(typeid(ZipStorageDirectory), typeid(Directory)));

    // The last one clears the registry and detaches the thread.
    brick = nullptr;
    second = nullptr;
    EXPECT_TRUE(LibraryIsEmpty());
    EXPECT_TRUE(Open(EntryArchive()));
}

TEST_F(Entry, AFailedSecondCallLeavesTheFirstDatabaseAsItWas)
{
    RefPointer<QVDBSImplementation> first = Open(EntryArchive());
    ASSERT_TRUE(first);
    const BasicArray<String> entries = MemoryEntries();
    const std::string tooShort(10, 'x');
    EXPECT_EQ(CreateQVDBS(tooShort.data(), 10, u"Tessar", 0, 0), nullptr);
    EXPECT_FALSE(Open(std::string(64, '\0')));
    EXPECT_EQ(QVDBSImplementation::GetInstanceCount(), 1);
    EXPECT_NE(Thread::Current(), nullptr);
    EXPECT_EQ(MemoryEntries(), entries) << "a failed open leaves no wrapped bytes behind";
    EXPECT_TRUE(Adopt(first->CreateBrick(TestBrickDatabase::kBrick1x1)));
    RefPointer<QVScene> scene = Adopt(first->GetScene());
    EXPECT_EQ(scene->GetNumberOfBricks(), 0u);
}

// A refused registration used to return with the thread attached and the factories before it registered,
// so every later call failed the same way; it now takes the set-up down as a failed open does.
TEST_F(Entry, ARefusedRegistrationTakesTheSetUpDownSoALaterCallSucceeds)
{
    struct Case
    {
        const char* what;
        const std::type_info& concrete;
        const std::type_info& abstract;
    };
    const Case cases[] = {
        {"the zip volume known already", typeid(ZipStorageDirectory), typeid(Directory)},
        {"wrapped files known already", typeid(MemoryFile), typeid(File)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const RefPointer<ZipStorageFactory> squatter(new ZipStorageFactory());
        ASSERT_TRUE(ObjectFactory::Instance()->Register(c.concrete, squatter.Get(), c.abstract));
        EXPECT_FALSE(Open(EntryArchive()));
        EXPECT_TRUE(LibraryIsEmpty());
        EXPECT_FALSE(Known(typeid(KiffStorageDirectory), typeid(Directory))) << "the earlier ones are undone";
        ObjectRegistry::Instance().Clear();
        EXPECT_TRUE(Open(EntryArchive()));
        EXPECT_TRUE(LibraryIsEmpty());
    }
    // The memory volume's name taken under the root refuses the memory factory; once it is free again the
    // next call succeeds.
    RefPointer<MemoryProtocolDirectory> taken(
        new MemoryProtocolDirectory(String(u"memory"), GetRootDirectory().Get()));
    EXPECT_FALSE(Open(EntryArchive()));
    EXPECT_EQ(Thread::Current(), nullptr);
    EXPECT_FALSE(Known(typeid(KiffStorageDirectory), typeid(Directory)));
    ObjectRegistry::Instance().Clear();
    taken = nullptr;
    EXPECT_TRUE(Open(EntryArchive()));
}

TEST_F(Entry, GettersHandOutTheOwnedObjectsWithAReferenceEach)
{
    RefPointer<QVDBSImplementation> facade = Open(EntryArchive());
    ASSERT_TRUE(facade);
    const int32_t held = facade->scene->AddRef() - 1;
    facade->scene->Release();
    QVScene* a = facade->GetScene();
    QVScene* b = facade->GetScene();
    EXPECT_EQ(a, b);
    EXPECT_EQ(facade->scene->AddRef(), held + 3);
    facade->scene->Release();
    a->Release();
    b->Release();
    EXPECT_EQ(facade->scene->AddRef(), held + 1) << "the scene lives on inside the facade";
    facade->scene->Release();
    EXPECT_EQ(facade->scene->GetNumberOfBricks(), 0u);
    EXPECT_EQ(Adopt(facade->GetClickStick()).Get(), static_cast<QVClickStick*>(facade->clickStick.Get()));
    EXPECT_TRUE(Adopt(facade->GetHingeManipulator()));
    EXPECT_TRUE(Adopt(facade->GetHingeAlignManipulator()));
}

TEST_F(Entry, TheWrappedArchiveStaysInTheMemoryVolumeOnlyWhileItIsOpen)
{
    RefPointer<QVDBSImplementation> facade = Open(EntryArchive());
    ASSERT_TRUE(facade);
    // The database read everything and let the archive go, so its wrapped bytes were removed at once.
    EXPECT_TRUE(MemoryEntries().empty());
    facade = nullptr;
    EXPECT_FALSE(GetRootDirectory()->FindLiveChild(String(u"memory")));
}

// A chunked archive made through the library's own chunked volume opens as a database as well as a zip
// archive of the same files.
TEST_F(Entry, AChunkedArchiveDatabaseOpensAsAZipOneDoes)
{
    RefPointer<QVDBSImplementation> zip = Open(EntryArchive());
    ASSERT_TRUE(zip);
    std::string chunked;
    {
        RefPointer<Directory> memory = GetRootDirectory()->OpenDirectory(String(u"memory"), false);
        ASSERT_TRUE(memory);
        Directory::OpenArgs request;
        request.directory = memory.Get();
        request.components = {String(u"db.kif")};
        request.create = true;
        const RefPointer<KiffStorageFactory> kiff(new KiffStorageFactory());
        RefPointer<Object> made = kiff->Create(request);
        RefPointer<Directory> archive(CheckedCast<Directory>(made.Get()));
        ASSERT_TRUE(archive);
        ASSERT_TRUE(archive->CreateChildDirectory(String(u"Primitives")));
        ASSERT_TRUE(archive->CreateChildDirectory(String(u"Assemblies")));
        for (const auto& [name, data] : EntryFiles())
        {
            ASSERT_TRUE(WriteFile(*archive, name, data)) << name;
        }
        made = nullptr;
        archive = nullptr;
        auto* volume = CheckedCast<MemoryDirectory>(memory.Get());
        const MemoryDirectoryNode* node = volume->GetNode()->FindChild(String(u"db.kif"));
        ASSERT_TRUE(node && node->data);
        chunked.assign(reinterpret_cast<const char*>(node->data), node->size);
        ASSERT_TRUE(memory->DeleteChild(String(u"db.kif"), false));
    }
    RefPointer<QVDBSImplementation> kiff = Open(chunked);
    ASSERT_TRUE(kiff);
    EXPECT_EQ(kiff->database->GetPrimitiveIds().size(), zip->database->GetPrimitiveIds().size());
    RefPointer<QVBrickImplementation> twin = Adopt(kiff->CreateBrick(kTwinAssembly));
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->GetNumberOfParts(), 3u);
}

} // namespace
} // namespace BRIK::ApiTest
