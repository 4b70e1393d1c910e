#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/RefPointer.h"
#include "bricklib/SyntheticPrimitive.h"

namespace BRIK
{
class BRIKBrickDatabase;
class Directory;
class MemoryStorageFactory;
} // namespace BRIK

namespace BRIK::Testing
{

// A brick database made in code: the primitive files of synthetic primitives written into a folder of the
// memory volume and read by the database's own loading. It registers the memory volume for its lifetime,
// so one exists at a time.
class TestBrickDatabase
{
public:
    TestBrickDatabase();
    ~TestBrickDatabase();
    TestBrickDatabase(const TestBrickDatabase&) = delete;
    TestBrickDatabase& operator=(const TestBrickDatabase&) = delete;

    // The bricks and plates of 1x1, 2x2 and 2x4 knobs and the joint pairs, with their design ids.
    static const BasicArray<SyntheticPrimitive>& StandardPrimitives();
    static constexpr uint32_t kBrick1x1 = 9001, kBrick2x2 = 9002, kBrick2x4 = 9003;
    static constexpr uint32_t kPlate1x1 = 9011, kPlate2x2 = 9012, kPlate2x4 = 9013;
    static constexpr uint32_t kHingeA = 9021, kHingeB = 9022, kBall = 9023, kSocket = 9024;
    static constexpr uint32_t kAxle = 9025, kHole = 9026, kRail = 9027, kRailSlider = 9028;

    // Writes the files and loads them; false when any step fails.
    bool Load(const BasicArray<SyntheticPrimitive>& primitives = StandardPrimitives());

    BRIKBrickDatabase* Get() const { return m_database.Get(); }
    BRIKBrickDatabase* operator->() const { return m_database.Get(); }

private:
    RefPointer<MemoryStorageFactory> m_memory;
    RefPointer<Directory> m_folder;
    RefPointer<BRIKBrickDatabase> m_database;
    bool m_registered = false;
};

} // namespace BRIK::Testing
