/*
 * Registers the factories that open chunk archives, zip archives and in-memory storage with the
 * shared object factory, each under the type it produces and the interface it is asked for.
 */
#include "bricklib/StorageFactories.h"

#include "bricklib/KiffStorageDirectory.h"
#include "bricklib/KiffStorageFactory.h"
#include "bricklib/MemoryDirectory.h"
#include "bricklib/MemoryFile.h"
#include "bricklib/MemoryStorageFactory.h"
#include "bricklib/ObjectFactory.h"
#include "bricklib/ZipStorageDirectory.h"
#include "bricklib/ZipStorageFactory.h"

namespace BRIK
{

bool RegisterStorageFactories()
{
    RefPointer<ObjectFactory> objects = ObjectFactory::Instance();
    if (!objects)
        return false;
    const RefPointer<KiffStorageFactory> kiff(new KiffStorageFactory());
    const RefPointer<ZipStorageFactory> zip(new ZipStorageFactory());
    const RefPointer<MemoryStorageFactory> memory(new MemoryStorageFactory());
    // The chain stops at the first registration that fails; those before it are not taken back.
    // The memory factory is entered twice, as it serves both directories and files.
    return objects->Register(typeid(KiffStorageDirectory), kiff.Get(), typeid(Directory),
                             ObjectFactory::kRankChunkedArchive) &&
           objects->Register(typeid(ZipStorageDirectory), zip.Get(), typeid(Directory),
                             ObjectFactory::kRankZip) &&
           objects->Register(typeid(MemoryDirectory), memory.Get(), typeid(Directory),
                             ObjectFactory::kRankMemory) &&
           objects->Register(typeid(MemoryFile), memory.Get(), typeid(File), ObjectFactory::kRankMemory);
}

} // namespace BRIK
