// Hostile model files made into bricks of a scene: read as the scene reads them (version 5, then version 4
// after a version or parser error), built into public bricks against the test database and inserted.
#include "FuzzDatabase.h"

#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/QVDBSImplementation.h"
#include "bricklib/StorageModelMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > BrikFuzz::kMaxInput)
        return 0;
    BRIK::Testing::TestQVDBS& dbs = BrikFuzz::Database();
    BRIK::RefPointer<BRIK::StorageScene2> model;
    if (!BRIK::QVDBSImplementation::ReadModel(
            BRIK::AString(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size)), model))
        return 0;
    BRIK::RefPointer<BRIK::QVBrickListImplementation> bricks(new BRIK::QVBrickListImplementation());
    BRIK::RefPointer<BRIK::QVBrickListImplementation> invalid(new BRIK::QVBrickListImplementation());
    BRIK::RefPointer<BRIK::QVBrickListImplementation> rejected(new BRIK::QVBrickListImplementation());
    BRIK::StorageModelMap map;
    dbs.Facade().BuildBricks(*model, *bricks, invalid.Get(), map);
    BRIK::RefPointer<BRIK::Scene> scene = dbs.NewScene();
    dbs.Facade().InsertBricks(*bricks, *scene, rejected.Get(), &map);
    for (const auto& brick : bricks->bricks)
        for (uint32_t part = 0; part < brick->GetNumberOfParts(); ++part)
        {
            brick->SetMaterial(part, 0, 1);
            BRIK::RefPointer<BRIK::QVBrickImplementation> clone = brick->CloneBrick();
        }
    scene->Clear();
    return 0;
}
