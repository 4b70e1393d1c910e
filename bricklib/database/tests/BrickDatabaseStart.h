/*
 * Takes archive bytes from a fixture to a loaded database on behalf of the tests. The constructor
 * fills the shared object registry, Start builds the database through it, and the destructor gives
 * up the database and factories before emptying the registry again. Because the registry is
 * shared, constructing a second instance clears what the first one registered, so call Start on
 * one instance before building the next.
 */
#pragma once

#include "bricklib/BRIKBrickDatabase.h"
#include "bricklib/CheckedCast.h"
#include "bricklib/KiffStorageDirectory.h"
#include "bricklib/KiffStorageFactory.h"
#include "bricklib/MemoryDirectory.h"
#include "bricklib/MemoryFile.h"
#include "bricklib/MemoryStorageFactory.h"
#include "bricklib/ObjectFactory.h"
#include "bricklib/ObjectRegistry.h"
#include "bricklib/Path.h"
#include "bricklib/RootDirectory.h"
#include "bricklib/ZipStorageDirectory.h"
#include "bricklib/ZipStorageFactory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace BrickDatabaseTest
{

// The library's start path over a brick archive held in memory: the factories registered in the start
// order, the bytes wrapped as a file of the memory volume and its handle released, its full path opened as a
// directory, the database constructed and loaded, and the wrapped path deleted without force (refused while
// the archive stays mounted).
class BrickDatabaseStart
{
public:
    BrickDatabaseStart()
    {
        BRIK::ObjectRegistry::Instance().Clear();
        BRIK::RefPointer<BRIK::ObjectFactory> objects = BRIK::ObjectFactory::Instance();
        m_kiff = new BRIK::KiffStorageFactory();
        m_zip = new BRIK::ZipStorageFactory();
        m_memory = new BRIK::MemoryStorageFactory();
        // The chain stops at the first refused registration; m_registered is then false and Start
        // fails at once.
        m_registered = objects->Register(typeid(BRIK::KiffStorageDirectory), m_kiff.Get(),
                                         typeid(BRIK::Directory), BRIK::ObjectFactory::kRankChunkedArchive) &&
                       objects->Register(typeid(BRIK::ZipStorageDirectory), m_zip.Get(),
                                         typeid(BRIK::Directory), BRIK::ObjectFactory::kRankZip) &&
                       objects->Register(typeid(BRIK::MemoryDirectory), m_memory.Get(),
                                         typeid(BRIK::Directory), BRIK::ObjectFactory::kRankMemory) &&
                       objects->Register(typeid(BRIK::MemoryFile), m_memory.Get(), typeid(BRIK::File),
                                         BRIK::ObjectFactory::kRankMemory);
    }

    ~BrickDatabaseStart()
    {
        // Left to themselves, members are destroyed in reverse order of declaration, which would
        // put the database last, after the bytes and the factories. Releasing it here lets it go
        // while they still exist.
        database = nullptr;
        m_kiff = nullptr;
        m_zip = nullptr;
        m_memory = nullptr;
        BRIK::ObjectRegistry::Instance().Clear();
    }

    // A fixture that cannot be opened gives an empty string, which Start then refuses by its size
    // check.
    static std::string ReadFixture(const std::string& name)
    {
        std::ifstream in(std::string(BRICKDB_FIXTURES) + "/" + name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The whole start; false when any step fails (Load's result included).
    bool Start(const std::string& archive, BRIK::TraceHook* trace = nullptr,
               BRIK::OperationManager* manager = nullptr,
               BRIK::AlignmentTable alignment = BRIK::AlignmentTable::FromCatalogue())
    {
        // The wrap below is given a pointer into this copy, so the bytes must stay unchanged in
        // the member while the database may still read them.
        m_bytes = archive;
        if (!m_registered || m_bytes.size() <= 31)
            return false;
        BRIK::Path path;
        {
            const BRIK::File::WrapArgs wrap(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()), 0);
            BRIK::RefPointer<BRIK::Object> made =
                BRIK::ObjectFactory::Instance()->Create(typeid(BRIK::File), wrap);
            BRIK::File* file = BRIK::CheckedCast<BRIK::File>(made.Get());
            // Only the path leaves this block: the wrapped file's reference ends with it, before
            // the same path is opened as a directory.
            if (!file || !path.Set(file->GetPath(true)))
                return false;
        }
        BRIK::RefPointer<BRIK::Directory> directory = path.OpenDirectory(false);
        if (!directory)
            return false;
        // Stored before Load runs, so a test can still inspect the database after a failed load.
        database = new BRIK::BRIKBrickDatabase(directory.Get(), trace, manager, std::move(alignment));
        const bool loaded = database->Load(true, true);
        deletedWhileMounted = path.Delete(false);
        directory = nullptr;
        return loaded;
    }

    BRIK::RefPointer<BRIK::BRIKBrickDatabase> database;
    // Also false when Start returned before reaching Load, so it tells something only after a
    // start that got that far.
    bool deletedWhileMounted = false;

private:
    std::string m_bytes;
    bool m_registered = false;
    BRIK::RefPointer<BRIK::KiffStorageFactory> m_kiff;
    BRIK::RefPointer<BRIK::ZipStorageFactory> m_zip;
    BRIK::RefPointer<BRIK::MemoryStorageFactory> m_memory;
};

} // namespace BrickDatabaseTest
