// Hostile model files made into bricks of a scene: read as the scene reads them (version 5, then version 4
// after a version or parser error), built into public bricks against the test database and inserted.
#include "bricklib/ModelLoaderQBXML4.h"
#include "bricklib/ModelLoaderQBXML5.h"
#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/StorageModelMap.h"
#include "bricklib/TestQVDBS.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

bool ReadModel(const BRIK::AString& bytes, BRIK::StorageScene2& model)
{
    BRIK::RefPointer<BRIK::ModelLoaderQBXML5> loader5(new BRIK::ModelLoaderQBXML5());
    if (loader5->Load(bytes, model, 0))
        return true;
    if ((loader5->errorMask & (BRIK::ModelLoader::kVersionError | BRIK::ModelLoader::kParserError)) == 0)
        return false;
    model.Clear();
    BRIK::RefPointer<BRIK::ModelLoaderQBXML4> loader4(new BRIK::ModelLoaderQBXML4());
    return loader4->Load(bytes, model, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return 0;
    // One database for the whole run: loading it is the slow part.
    static BRIK::Testing::TestQVDBS dbs;
    if (!dbs.IsLoaded())
        std::abort();
    BRIK::RefPointer<BRIK::StorageScene2> model(new BRIK::StorageScene2());
    if (!ReadModel(BRIK::AString(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size)), *model))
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
