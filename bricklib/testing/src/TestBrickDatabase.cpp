/*
 * Runs the real brick database on files that exist only in memory. The constructor registers the
 * memory directory and file types with the object factory, and Load then writes an info file and
 * one XML file per primitive into a folder and opens a BRIKBrickDatabase on it. The object
 * registry is shared by the whole process and is cleared at both ends of this object's life, so
 * two of these must not overlap.
 */
#include "bricklib/TestBrickDatabase.h"

#include "bricklib/BRIKBrickDatabase.h"
#include "bricklib/Directory.h"
#include "bricklib/MemoryDirectory.h"
#include "bricklib/MemoryFile.h"
#include "bricklib/MemoryStorageFactory.h"
#include "bricklib/ObjectFactory.h"
#include "bricklib/ObjectRegistry.h"
#include "bricklib/RootDirectory.h"

#include <string>

namespace BRIK::Testing
{

TestBrickDatabase::TestBrickDatabase()
{
    ObjectRegistry::Instance().Clear();
    m_memory = new MemoryStorageFactory();
    RefPointer<ObjectFactory> objects = ObjectFactory::Instance();
    // The second type is registered only if the first succeeded. The result is kept because a
    // constructor can't return it; Load checks it before touching any directory.
    m_registered =
        objects->Register(typeid(MemoryDirectory), m_memory.Get(), typeid(Directory),
                          ObjectFactory::kRankMemory) &&
        objects->Register(typeid(MemoryFile), m_memory.Get(), typeid(File), ObjectFactory::kRankMemory);
}

// The database goes first, then the folder it was opened on, then the storage factory, so nothing
// is dropped here before its user. The registry is cleared last.
TestBrickDatabase::~TestBrickDatabase()
{
    m_database = nullptr;
    m_folder = nullptr;
    m_memory = nullptr;
    ObjectRegistry::Instance().Clear();
}

// The list is built on the first call and shared by all later ones, so the returned reference
// stays valid between calls.
const BasicArray<SyntheticPrimitive>& TestBrickDatabase::StandardPrimitives()
{
    using S = SyntheticPrimitive;
    static const BasicArray<SyntheticPrimitive> primitives = {
        S::Brick(kBrick1x1, 1, 1),
        S::Brick(kBrick2x2, 2, 2),
        S::Brick(kBrick2x4, 2, 4),
        S::Plate(kPlate1x1, 1, 1),
        S::Plate(kPlate2x2, 2, 2),
        S::Plate(kPlate2x4, 2, 4),
        S::HingeSide(kHingeA, false),
        S::HingeSide(kHingeB, true),
        S::Ball(kBall),
        S::Socket(kSocket),
        S::Axle(kAxle),
        S::Hole(kHole),
        S::Rail(kRail),
        S::RailSlider(kRailSlider),
    };
    return primitives;
}

// Stops at the first step that fails and leaves what was already written in place. The database
// receives the folder and not the primitives, so what it knows of them comes from their XML text.
bool TestBrickDatabase::Load(const BasicArray<SyntheticPrimitive>& primitives)
{
    if (!m_registered)
        return false;
    RefPointer<Directory> memory = GetRootDirectory()->OpenDirectory(String(u"memory"), false);
    if (!memory || !memory->CreateChildDirectory(String(u"testdb")))
        return false;
    m_folder = memory->OpenDirectory(String(u"testdb"), false);
    if (!m_folder || !m_folder->CreateChildDirectory(String(u"Primitives")))
        return false;
    const File::OpenMode write = File::OpenMode::Make(true, true, false, false);
    const std::string info = "<BrickDatabase><Bricks version=\"1.0.0.0\"/></BrickDatabase>";
    RefPointer<File> infoFile = m_folder->OpenFile(String(u"info.xml"), write, true);
    if (!infoFile || !infoFile->Write(info.size(), info.data()))
        return false;
    for (const SyntheticPrimitive& primitive : primitives)
    {
        // The file is named after the design, so 9101 goes to Primitives/9101.xml and each
        // primitive in the list needs a designID of its own.
        const std::string name = "Primitives/" + std::to_string(primitive.designID) + ".xml";
        const std::string text = primitive.ToXML();
        RefPointer<File> file = m_folder->OpenFile(String(name.c_str()), write, true);
        if (!file || !file->Write(text.size(), text.data()))
            return false;
    }
    // The database is stored before it loads, so m_database is set even when this returns false.
    m_database = new BRIKBrickDatabase(m_folder.Get(), nullptr, nullptr, AlignmentTable());
    return m_database->Load(false, false);
}

} // namespace BRIK::Testing
