// Hostile model files loaded into the public scene over the test database, added to what a first load
// placed and then replacing it, each followed by the scene's saves: whole, centred, and one file per
// connected model.
#include "FuzzDatabase.h"

#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/QVSceneImplementation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

void SaveAll(BRIK::QVSceneImplementation& scene)
{
    const uint8_t* bytes = nullptr;
    uint32_t count = 0;
    scene.Save(bytes, count, false);
    scene.Save(bytes, count, true);
    BRIK::ModelSaveResult* results = nullptr;
    scene.SaveModels(results, count, true);
    scene.FreeSaveResults();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > BrikFuzz::kMaxInput)
        return 0;
    BRIK::Testing::TestQVDBS& dbs = BrikFuzz::Database();
    BRIK::RefPointer<BRIK::QVSceneImplementation> scene(new BRIK::QVSceneImplementation(&dbs.Facade()));
    if (!scene->Initialize(nullptr))
        std::abort();
    BRIK::RefPointer<BRIK::QVBrickListImplementation> invalid(new BRIK::QVBrickListImplementation());
    BRIK::RefPointer<BRIK::QVBrickListImplementation> rejected(new BRIK::QVBrickListImplementation());
    const auto count = static_cast<uint32_t>(size);
    const BRIK::Matrix3D turned = BRIK::Matrix3D::RotationY(0.5f);
    if (scene->LoadEx(data, count, &turned, 5, invalid.Get(), rejected.Get()))
    {
        scene->LoadEx(data, count, nullptr, 5, invalid.Get(), rejected.Get());
        SaveAll(*scene);
    }
    if (scene->Load(data, count, invalid.Get(), rejected.Get()))
        SaveAll(*scene);
    scene->RemoveAllBricks();
    return 0;
}
