// Hostile model files through the converter and the preparation over the brick library's fixture archive
// (BRICKDB_FIXTURES) and the build's part meshes (PART_MESHES): every answer is a code of the tables, and a
// conversion that succeeds gives a physics file and a render model of its parts that the preparation takes.
// The same bytes then go to the preparation as physics data beside a good scene, where only a physics file of
// ours may pass.
#include "platform/modelconv/BrickModelConverter.h"
#include "platform/modelconv/MQCScene.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
struct Harness
{
    Harness()
    {
        folder = std::filesystem::temp_directory_path() / ("modelconv-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "mqcdb");
        std::ofstream(folder / "mqcdb" / "settings.txt")
            << "archive = " << BRICKDB_FIXTURES << "/brickdb.zip\nmeshes = " << PART_MESHES << "\n";
    }
    ~Harness() { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

const Harness& GetHarness()
{
    static const Harness harness;
    return harness;
}

const std::string kGoodModel =
    "<QBXML versionMajor=\"5\" versionMinor=\"0\"><Bricks><Brick refID=\"0\" designID=\"11\"><Part "
    "refID=\"0\" "
    "designID=\"11\" materials=\"21\"><Bone refID=\"0\" transformation=\"1,0,0,0,1,0,0,0,1,0,0,0\"/></Part>"
    "</Brick></Bricks></QBXML>";

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Prep
{
    QVModelPrep* prep;
    ~Prep() { prep->Release(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A converter per input, so nothing one input leaves behind reaches the next; the brick library comes
    // and goes with it.
    BrickModelConverter converter;
    Check(converter.SetupMQC((GetHarness().folder / "mqcdb").string().c_str(), true) == 0);
    Check(converter.QVModelPrep_Startup() == 0);
    const char* bytes = reinterpret_cast<const char*>(data);
    const int count = static_cast<int>(size);

    std::unique_ptr<BRIK::MQCScene> scene(converter.CreateMQCScene());
    const char* physics = nullptr;
    unsigned int physicsCount = 0;
    const unsigned int code = converter.ConvertModel(size > 0 ? bytes : "", static_cast<unsigned int>(size),
                                                     scene.get(), physics, physicsCount, true, true, true);
    Check(code == 0 || code == 2 || code == 8 || code == 9 || code == 10 || code == 11);
    if (code == 0)
    {
        Check(physicsCount > 0 && !scene->parts.empty() &&
              scene->parts.size() <= ModelConverterLimits::kMaxParts);
        const Prep prep{converter.QVModelPrep_Construct()};
        const int prepared =
            prep.prep->Process(bytes, count, physics, static_cast<int>(physicsCount), scene.get());
        // The converter refuses what the preparation would (a bone that flattens its part, a model beyond the
        // physics file's reach): a model it converted is prepared, or too large to be.
        Check(prepared == 0 || prepared == 2);
        int renderCount = 0;
        int physicsOut = 0;
        Check((prep.prep->GetRenderData(renderCount) != nullptr) == (prepared == 0));
        Check((prep.prep->GetPhysicsData(physicsOut) != nullptr) == (prepared == 0));
    }

    // The bytes as physics data beside a good scene.
    std::unique_ptr<BRIK::MQCScene> good(converter.CreateMQCScene());
    Check(converter.ConvertModel(kGoodModel.data(), static_cast<unsigned int>(kGoodModel.size()), good.get(),
                                 physics, physicsCount, true, true, true) == 0);
    const Prep prep{converter.QVModelPrep_Construct()};
    const int prepared =
        prep.prep->Process(kGoodModel.data(), static_cast<int>(kGoodModel.size()), bytes, count, good.get());
    Check(prepared == 0 || prepared == 2 || prepared == 6);
    return 0;
}
