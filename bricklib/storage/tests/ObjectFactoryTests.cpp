/*
 * Checks the object registry and the object factory: who may register, in which order factories
 * are asked, and what remains after the registry is cleared. The helper classes append to a log
 * shared within a test, so that whole sequences of calls can be compared, including calls that
 * must not happen. A request names a type, and the factories registered for it are asked in turn
 * until one returns an object. References matter here too, since the registry holds one for each
 * object it accepts.
 */
#include "StorageFixture.h"

#include "bricklib/CheckedCast.h"
#include "bricklib/ObjectRegistryObserver.h"

#include <memory>

namespace BrikTest
{
namespace
{

// Stand-ins named after the archive volumes, so that the type order of their names differs from the ranks.
struct KiffStorageDirectory
{
};
// It stays empty because just its typeid is used, as a key for registration.
struct ZipStorageDirectory
{
};

// Declines every request and records that it was asked.
class DecliningFactory : public BRIK::SpecificObjectFactory
{
public:
    // The log is kept by reference and shared between factories, which records their order
    // relative to each other. No request may reach a factory once the test's log is gone.
    DecliningFactory(std::string name, std::vector<std::string>& log, bool starts = true)
        : m_name(std::move(name)), m_log(log), m_starts(starts)
    {
    }
    RefPointer<BRIK::Object> Create(const BRIK::ObjectFactoryArgs&) override
    {
        // The null returned below means that this factory declines, and the search goes on with
        // the next one.
        m_log.push_back(m_name);
        return nullptr;
    }
    // Runs when the factory is registered for the first time; a false result makes that
    // registration fail.
    bool OnFirstRegistration() override
    {
        ++starts;
        return m_starts;
    }
    int starts = 0;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
    bool m_starts;
};

// The memory factory, recording the requests it sees.
class RecordingMemoryFactory : public BRIK::MemoryStorageFactory
{
public:
    explicit RecordingMemoryFactory(std::vector<std::string>& log) : m_log(log) {}
    RefPointer<BRIK::Object> Create(const BRIK::ObjectFactoryArgs& args) override
    {
        // Written before the call is passed on, so a request the memory factory declines is logged
        // as well.
        m_log.push_back("memory");
        return MemoryStorageFactory::Create(args);
    }

private:
    std::vector<std::string>& m_log;
};

// The registry is shared by the whole process. Clearing it on both sides of a test keeps
// registrations from passing from one test to another, in whatever order they run.
class ObjectFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override { BRIK::ObjectRegistry::Instance().Clear(); }
    void TearDown() override { BRIK::ObjectRegistry::Instance().Clear(); }
};

// Counts how often it is asked for a new object.
class CountingInstantiator : public BRIK::ObjectRegistryInstantiator
{
public:
    RefPointer<BRIK::Object> Instantiate() override
    {
        ++calls;
        // Which object is made does not matter here; the tests look at its identity and at the
        // number of calls.
        return RefPointer<BRIK::Object>(new BRIK::ObjectFactory());
    }
    int calls = 0;
};

TEST_F(ObjectFactoryTest, RegistryCreatesOnceAndStartsFreshAfterClear)
{
    CountingInstantiator instantiator;
    BRIK::ObjectRegistry& registry = BRIK::ObjectRegistry::Instance();
    // The first call finds the key free and uses the instantiator; the second returns the stored
    // object, so the count stays at 1.
    RefPointer<BRIK::Object> first = registry.GetOrCreate(0x54455354, instantiator);
    RefPointer<BRIK::Object> second = registry.GetOrCreate(0x54455354, instantiator);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(1, instantiator.calls);
    // An occupied key is refused, even for the very object that is stored there.
    EXPECT_FALSE(registry.Register(0x54455354, first.Get()));

    RefPointer<BRIK::MemoryStorageFactory> memoryFactory(new BRIK::MemoryStorageFactory());
    ASSERT_TRUE(BRIK::ObjectFactory::Instance()->Register(typeid(BRIK::MemoryDirectory), memoryFactory.Get(),
                                                          typeid(Directory),
                                                          BRIK::ObjectFactory::kRankMemory));
    RefPointer<Directory> oldRoot = BRIK::GetRootDirectory();
    // Registering the memory factory mounted its volume in the root, without any request for a
    // directory.
    ASSERT_TRUE(oldRoot->FindLiveChild(String(u"memory")));
    // The local reference is given up so that the test itself does not keep the factory alive past
    // the clear.
    memoryFactory = nullptr;
    registry.Clear();
    RefPointer<Directory> newRoot = BRIK::GetRootDirectory();
    // The old root is still held, so the new one cannot be given the same address and the
    // comparison of pointers means something. The same goes for first below.
    EXPECT_NE(oldRoot.Get(), newRoot.Get());
    // The new root is empty because no factory has been registered since the clear.
    EXPECT_EQ(nullptr, newRoot->FindLiveChild(String(u"memory")));
    EXPECT_EQ(newRoot.Get(), BRIK::GetRootDirectory().Get());
    EXPECT_NE(first.Get(), registry.GetOrCreate(0x54455354, instantiator).Get());
}

// A registered object that hears of its registration and removal, and may refuse the first.
class ObservingObject : public BRIK::Object, public BRIK::ObjectRegistryObserver
{
public:
    ObservingObject(bool accept, std::vector<std::string>& log) : m_accept(accept), m_log(log) {}
    bool OnRegister(BRIK::ObjectRegistry&, uint32_t key) override
    {
        m_log.push_back("register " + std::to_string(key));
        // A false result refuses the registration and leaves the key free for another object.
        return m_accept;
    }
    void OnUnregister(BRIK::ObjectRegistry&, uint32_t key) override
    {
        m_log.push_back("unregister " + std::to_string(key));
    }

private:
    bool m_accept;
    std::vector<std::string>& m_log;
};

TEST_F(ObjectFactoryTest, ObserversMayRefuseAndHearOfTheirRemoval)
{
    std::vector<std::string> log;
    BRIK::ObjectRegistry& registry = BRIK::ObjectRegistry::Instance();
    RefPointer<ObservingObject> refusing(new ObservingObject(false, log));
    RefPointer<ObservingObject> accepting(new ObservingObject(true, log));
    EXPECT_FALSE(registry.Register(7, refusing.Get()));
    EXPECT_TRUE(registry.Register(7, accepting.Get()));
    // One reference belongs to the test and one to the registry; the clear gives back the second.
    EXPECT_EQ(2, accepting->GetReferenceCount());
    registry.Clear();
    // The refusing object hears of the attempt but not of a removal, since it was never stored.
    EXPECT_EQ((std::vector<std::string>{"register 7", "register 7", "unregister 7"}), log);
    EXPECT_EQ(1, accepting->GetReferenceCount());
}

TEST_F(ObjectFactoryTest, RefusesDuplicatesAndFactoriesThatFailToStart)
{
    std::vector<std::string> log;
    RefPointer<BRIK::ObjectFactory> objects = BRIK::ObjectFactory::Instance();
    RefPointer<DecliningFactory> kiff(new DecliningFactory("kiff", log));
    RefPointer<DecliningFactory> other(new DecliningFactory("other", log));
    RefPointer<DecliningFactory> broken(new DecliningFactory("broken", log, false));
    ASSERT_TRUE(objects->Register(typeid(KiffStorageDirectory), kiff.Get(), typeid(Directory)));
    // A type can be registered once, whichever factory offers it. The next line tries Directory,
    // already in use as a requested type, as a type of its own.
    EXPECT_FALSE(objects->Register(typeid(KiffStorageDirectory), other.Get(), typeid(Directory)));
    EXPECT_FALSE(objects->Register(typeid(Directory), other.Get(), typeid(File)));
    // Both refusals come before the factory is started, so a rejected one is left untouched.
    EXPECT_EQ(0, other->starts);
    // Here the key is free, so the factory is started once, reports failure, and is left with no
    // registration.
    EXPECT_FALSE(objects->Register(typeid(ZipStorageDirectory), broken.Get(), typeid(Directory)));
    EXPECT_EQ(1, broken->starts);
    EXPECT_EQ(0u, broken->GetRegistrationCount());
    // The refused factory is not asked, the accepted one is started once for two registrations.
    struct Second
    {
    };
    // The second registration is for File, so the Directory request below reaches this factory
    // once and not twice.
    ASSERT_TRUE(objects->Register(typeid(Second), kiff.Get(), typeid(File)));
    EXPECT_EQ(1, kiff->starts);
    EXPECT_EQ(2u, kiff->GetRegistrationCount());
    Directory::OpenArgs request;
    EXPECT_FALSE(objects->Create(typeid(Directory), request));
    EXPECT_EQ((std::vector<std::string>{"kiff"}), log);
    // A type that nothing was registered for gives null and no error.
    EXPECT_FALSE(objects->Create(typeid(int), request));
}

TEST_F(ObjectFactoryTest, DirectoryRequestsGoToChunkedArchiveMemoryZipInTurn)
{
    std::vector<std::string> log;
    RefPointer<BRIK::ObjectFactory> objects = BRIK::ObjectFactory::Instance();
    RefPointer<DecliningFactory> kiff(new DecliningFactory("kiff", log));
    RefPointer<DecliningFactory> zip(new DecliningFactory("zip", log));
    RefPointer<RecordingMemoryFactory> memoryFactory(new RecordingMemoryFactory(log));
    // Registered in the library's start order.
    ASSERT_TRUE(objects->Register(typeid(KiffStorageDirectory), kiff.Get(), typeid(Directory),
                                  BRIK::ObjectFactory::kRankChunkedArchive));
    ASSERT_TRUE(objects->Register(typeid(ZipStorageDirectory), zip.Get(), typeid(Directory),
                                  BRIK::ObjectFactory::kRankZip));
    // One factory serves two types. The registration below is for File, so it does not make the
    // factory answer Directory requests twice.
    ASSERT_TRUE(objects->Register(typeid(BRIK::MemoryDirectory), memoryFactory.Get(), typeid(Directory),
                                  BRIK::ObjectFactory::kRankMemory));
    ASSERT_TRUE(objects->Register(typeid(BRIK::MemoryFile), memoryFactory.Get(), typeid(File),
                                  BRIK::ObjectFactory::kRankMemory));

    Directory::OpenArgs request;
    // The memory factory declines this empty request as well, so the search runs through all
    // three.
    EXPECT_FALSE(objects->Create(typeid(Directory), request));
    // The order follows the ranks: memory is asked before zip although it was registered after it.
    EXPECT_EQ((std::vector<std::string>{"kiff", "memory", "zip"}), log);

    log.clear();
    const char bytes[40] = "wrapped";
    const File::WrapArgs wrap(bytes, sizeof(bytes), 0);
    // The request names the concrete type MemoryFile and not File, so it goes straight to the
    // factory registered for that type.
    RefPointer<BRIK::Object> created = objects->Create(typeid(BRIK::MemoryFile), wrap);
    EXPECT_EQ((std::vector<std::string>{"memory"}), log);
    RefPointer<File> file(BRIK::CheckedCast<File>(created.Get()));
    ASSERT_TRUE(file);
    // The size is that of the whole array, 40 bytes with the zeros after the text, and not the 7
    // characters of the word.
    EXPECT_EQ(40u, file->GetSize());
}

} // namespace
} // namespace BrikTest
