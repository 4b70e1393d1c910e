// The library entry: CreateQVDBS, the facade's initialisation and teardown, and the process-wide lifetime
// of the library (the count of live databases, the library thread, the storage factories).
#include "bricklib/BRIKBrickDatabase.h"
#include "bricklib/BrickPhysics.h"
#include "bricklib/CheckedCast.h"
#include "bricklib/ObjectFactory.h"
#include "bricklib/ObjectRegistry.h"
#include "bricklib/Path.h"
#include "bricklib/QVClickStickImplementation.h"
#include "bricklib/QVDBSImplementation.h"
#include "bricklib/QVHingeAlignManipulatorImplementation.h"
#include "bricklib/QVHingeManipulatorImplementation.h"
#include "bricklib/QVSceneImplementation.h"
#include "bricklib/StorageFactories.h"
#include "bricklib/Thread.h"
#include "bricklib/TimingStatistic.h"

namespace BRIK
{
namespace
{

// Databases that finished Init and are alive; changed on the creating thread only.
int32_t g_instances = 0;

// The calling thread of the first database, attached while any database lives.
Thread& LibraryThread()
{
    static Thread thread;
    return thread;
}

// Back to the empty library: no factories, no volumes, the thread detached.
void TakeDown()
{
    ObjectRegistry::Instance().Clear();
    LibraryThread().Detach();
}

} // namespace

QVDBS* CreateQVDBS(const void* data, int32_t size, const char16_t* applicationName, int32_t versionMajor,
                   int32_t versionMinor)
{
    if (g_instances == 0)
    {
        LibraryThread().Attach();
        SetTimingSampling(false);
        SetTimingReport(false);
        SetTimingList(false);
        // A refused registration undoes the set-up, so the next call starts from an empty library instead
        // of meeting the factories registered before the refusal.
        if (!RegisterStorageFactories())
        {
            TakeDown();
            return nullptr;
        }
    }
    RefPointer<QVDBSImplementation> facade(new QVDBSImplementation());
    if (!facade->Init(data, size, applicationName, versionMajor, versionMinor))
    {
        facade = nullptr;
        if (g_instances == 0)
            TakeDown();
        return nullptr;
    }
    return AddRefFor<QVDBS>(facade.Get());
}

QVDBSImplementation::QVDBSImplementation() = default;

QVDBSImplementation::QVDBSImplementation(BrickDatabase* database_, QVDBSBrickConnect* brickConnect_)
    : database(database_), brickConnect(brickConnect_)
{
}

int32_t QVDBSImplementation::GetInstanceCount()
{
    return g_instances;
}

bool QVDBSImplementation::MountArchive(const void* data, int32_t size, Path& path)
{
    const File::WrapArgs wrap(data, static_cast<uint32_t>(size), 0);
    RefPointer<ObjectFactory> objects = ObjectFactory::Instance();
    RefPointer<Object> made = objects ? objects->Create(typeid(File), wrap) : RefPointer<Object>();
    File* file = CheckedCast<File>(made.Get());
    return file && path.Set(file->GetPath(true));
}

bool QVDBSImplementation::Init(const void* data, int32_t size, const char16_t* applicationName_,
                               int32_t versionMajor, int32_t versionMinor)
{
    if (!data || size < 32)
        return false;
    Path path;
    if (!MountArchive(data, size, path))
        return false;
    RefPointer<Directory> directory = path.OpenDirectory(false);
    if (!directory)
    {
        path.Delete(false);
        return false;
    }
    database = new BRIKBrickDatabase(directory.Get());
    bool made = database->Load(true, true);
    if (made)
    {
        RefPointer<BrickPhysics> physics(GetBrickPhysics());
        if (physics)
        {
            physics->Release(); // the getter's reference is the pointer's own
            brickConnect = new QVDBSBrickConnect(physics.Get());
        }
        made = physics.Get() != nullptr;
    }
    if (made)
    {
        scene = new QVSceneImplementation(this);
        clickStick = new QVClickStickImplementation(this, scene.Get());
        made = scene->Initialize(clickStick.Get()) && clickStick->Initialize();
        if (!made)
        {
            clickStick = nullptr;
            scene = nullptr;
        }
    }
    if (made)
    {
        hingeManipulator = new QVHingeManipulatorImplementation(scene.Get());
        hingeAlignManipulator = new QVHingeAlignManipulatorImplementation(scene.Get());
        matcher = new BrickMatcher(database.Get());
    }
    else
    {
        brickConnect = nullptr;
        database = nullptr;
    }
    // The database dropped its own hold on the archive, so the archive closes with this one; the wrapped
    // entry then goes too, unless a file on it is still open.
    directory = nullptr;
    path.Delete(false);
    if (!made)
        return false;
    applicationName = String(applicationName_ ? applicationName_ : u"");
    applicationVersion = Version(static_cast<uint32_t>(versionMajor), static_cast<uint32_t>(versionMinor));
    m_counted = true;
    ++g_instances;
    return true;
}

QVDBSImplementation::~QVDBSImplementation()
{
    const bool last = m_counted && --g_instances == 0;
    if (last)
        ObjectRegistry::Instance().Clear();
    brickTemplates.clear();
    hingeAlignManipulator = nullptr;
    hingeManipulator = nullptr;
    clickStick = nullptr;
    scene = nullptr;
    brickConnect = nullptr;
    database = nullptr;
    matcher = nullptr;
    if (last)
        LibraryThread().Detach();
}

} // namespace BRIK
