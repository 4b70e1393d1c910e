// The converter on a 500-brick model (conversion and preparation) against the brick library's plain read of
// the same bytes, and the glTF writer's speed against a plain copy of the bytes it writes, over the library's
// fixture archive (BRICKDB_FIXTURES) with every part drawn as its box.
#include "platform/modelconv/BrickModelConverter.h"
#include "platform/modelconv/GlbWriter.h"
#include "platform/modelconv/MQCScene.h"

#include "bricklib/QVDBS.h"
#include "bricklib/QVModule.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
// Sizes both the XML wall and the GlbWriter wall as well as the item counts, so these stay in step
// when it changes.
constexpr int kBricks = 500;

// A wall of the fixture's two designs, 25 to a row, in four colours.
std::string Wall()
{
    static const int kMaterials[] = {1, 21, 23, 40};
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<QBXML versionMajor=\"5\" versionMinor=\"0\" name=\"Wall\">\n<Bricks>\n";
    // Brick i stands in column i % 25 and row i / 25, so 500 bricks fill 20 rows. Brick 27 is
    // design 11 in material 40, at x = 2 * 1.6 = 3.2 and y = 1 * 1.2 = 1.2.
    for (int i = 0; i < kBricks; ++i)
    {
        const std::string id = std::to_string(i);
        const std::string design = i % 2 == 0 ? "10" : "11";
        text += "<Brick refID=\"" + id + "\" designID=\"" + design + "\"><Part refID=\"" + id +
                "\" designID=\"" + design + "\" materials=\"" + std::to_string(kMaterials[i % 4]) +
                "\"><Bone refID=\"" + id + "\" transformation=\"1,0,0,0,1,0,0,0,1," +
                std::to_string(1.6f * static_cast<float>(i % 25)) + "," +
                std::to_string(1.2f * static_cast<float>(i / 25)) + ",0\"/></Part></Brick>\n";
    }
    return text + "</Bricks>\n</QBXML>\n";
}

// A throwaway database folder: settings.txt names the fixture archive and a mesh folder that is
// left empty. The process id in the name keeps concurrent runs apart, and the destructor deletes
// the whole tree.
class Database
{
public:
    Database()
        : folder(std::filesystem::temp_directory_path() / ("modelconv-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder / "mqcdb");
        std::filesystem::create_directories(folder / "nomeshes");
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before a converter is given Path().
        std::ofstream(folder / "mqcdb" / "settings.txt")
            << "archive = " << BRICKDB_FIXTURES << "/brickdb.zip\nmeshes = " << (folder / "nomeshes").string()
            << "\n";
    }
    ~Database() { std::filesystem::remove_all(folder); }
    std::string Path() const { return (folder / "mqcdb").string(); }

    std::filesystem::path folder;
};

// One whole conversion: the scene and physics data, then the render and physics models.
bool ConvertOnce(BrickModelConverter& converter, const std::string& model,
                 std::vector<char>* render = nullptr)
{
    // The scene is handed to ConvertModel and then to Process, so it is destroyed only at the end,
    // on success and failure alike.
    BRIK::MQCScene* scene = converter.CreateMQCScene();
    const char* physics = nullptr;
    unsigned int count = 0;
    // Both steps signal success with 0. Process takes the physics data and count that ConvertModel
    // puts out, so it runs only after a successful conversion.
    bool done = converter.ConvertModel(model.data(), static_cast<unsigned int>(model.size()), scene, physics,
                                       count, true, true, true) == 0;
    if (done)
    {
        QVModelPrep* prep = converter.QVModelPrep_Construct();
        done = prep->Process(model.data(), static_cast<int>(model.size()), physics, static_cast<int>(count),
                             scene) == 0;
        int bytes = 0;
        const char* data = prep->GetRenderData(bytes);
        if (done && render != nullptr)
            render->assign(data, data + bytes);
        benchmark::DoNotOptimize(data);
        prep->Release();
    }
    converter.DestroyMQCScene(scene);
    return done;
}

void BM_ConvertModel(benchmark::State& state)
{
    // Declared before the converter and so destroyed after it: the folder exists for as long as
    // the converter does.
    const Database database;
    BrickModelConverter converter;
    const std::string model = Wall();
    // A trial conversion runs before the timing, so a wall that does not convert is reported as an
    // error instead of being timed.
    if (converter.SetupMQC(database.Path().c_str(), true) != 0 || converter.QVModelPrep_Startup() != 0 ||
        !ConvertOnce(converter, model))
    {
        state.SkipWithError("the fixture database did not convert the wall");
        return;
    }
    for (auto _ : state)
        ConvertOnce(converter, model);
    state.SetItemsProcessed(state.iterations() * kBricks);
}
BENCHMARK(BM_ConvertModel)->Unit(benchmark::kMillisecond);

// The baseline for BM_ConvertModel: it loads the same wall text and also counts bricks, so the two
// rates compare directly. Reading and opening the archive happens before the timing starts.
void BM_LibraryLoadModule(benchmark::State& state)
{
    std::ifstream in(std::string(BRICKDB_FIXTURES) + "/brickdb.zip", std::ios::binary);
    const std::string archive((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BRIK::QVDBS* database =
        BRIK::CreateQVDBS(archive.data(), static_cast<int32_t>(archive.size()), u"MQC", 1, 0);
    if (database == nullptr)
    {
        state.SkipWithError("the fixture archive did not open");
        return;
    }
    const std::string model = Wall();
    for (auto _ : state)
    {
        BRIK::QVModule* module = database->LoadModule(model.data(), static_cast<uint32_t>(model.size()));
        benchmark::DoNotOptimize(module);
        // Releasing the module is part of the measured time, as the releases in ConvertOnce are.
        if (module != nullptr)
            module->Release();
    }
    state.SetItemsProcessed(state.iterations() * kBricks);
    database->Release();
}
BENCHMARK(BM_LibraryLoadModule)->Unit(benchmark::kMillisecond);

// The writer's model of the wall: a node and a box mesh of its own per brick.
GlbWriter WallWriter()
{
    GlbWriter writer;
    writer.materials.resize(4);
    for (int i = 0; i < kBricks; ++i)
    {
        GlbWriter::Primitive box;
        const float w = i % 2 == 0 ? 0.8f : 1.6f;
        // Bits 0, 1 and 2 of corner choose x, y and z, and the higher bits are ignored, so the 8
        // points come up three times each. Corner 5 is binary 101 and gives (w, 0, 0.8).
        for (int corner = 0; corner < 24; ++corner)
        {
            box.positions.insert(box.positions.end(),
                                 {corner & 1 ? w : 0.0f, corner & 2 ? 1.2f : 0.0f, corner & 4 ? 0.8f : 0.0f});
            box.normals.insert(box.normals.end(), {0.0f, 1.0f, 0.0f});
        }
        // Twelve triangles make 36 indices. The modulo wraps the last one, t = 11, to 22, 23, 0,
        // so no index goes past the 24 vertices.
        for (uint32_t t = 0; t < 12; ++t)
            box.indices.insert(box.indices.end(), {(2 * t) % 24, (2 * t + 1) % 24, (2 * t + 2) % 24});
        box.material = static_cast<uint32_t>(i % 4);
        GlbWriter::Mesh mesh;
        mesh.primitives.push_back(std::move(box));
        writer.meshes.push_back(std::move(mesh));
        GlbWriter::Node node;
        node.name = "part" + std::to_string(i);
        // Elements 12 and 13 are the x and y shift in glTF's column-major matrix. The grid is that
        // of Wall(): node 27 lands at 3.2, 1.2.
        node.matrix[12] = 1.6f * static_cast<float>(i % 25);
        node.matrix[13] = 1.2f * static_cast<float>(i / 25);
        // Each round adds one mesh and one node, so node i's mesh is at index i.
        node.mesh = i;
        writer.nodes.push_back(std::move(node));
    }
    return writer;
}

// The model is built before the timing. The rate uses the size left by the last round, which
// stands for the others because every round writes the same model with the same limit.
void BM_GlbWrite(benchmark::State& state)
{
    const GlbWriter writer = WallWriter();
    std::vector<char> out;
    for (auto _ : state)
    {
        out.clear();
        writer.Write(out, ModelConverterLimits::kMaxRenderBytes);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}
BENCHMARK(BM_GlbWrite);

// The baseline for BM_GlbWrite: it copies a finished output of the same wall, clearing and
// refilling one vector in the same way, so the difference is the work of producing the bytes.
void BM_CopyGlbBytes(benchmark::State& state)
{
    std::vector<char> bytes;
    WallWriter().Write(bytes, ModelConverterLimits::kMaxRenderBytes);
    std::vector<char> out;
    for (auto _ : state)
    {
        out.clear();
        out.insert(out.end(), bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CopyGlbBytes);
} // namespace

int main(int argc, char** argv)
{
    // Each pair names a benchmark and then its baseline. The strings are the function names
    // registered above, so a rename has to be made here too.
    return KynBenchRatios::Main(
        argc, argv, {{"BM_ConvertModel", "BM_LibraryLoadModule"}, {"BM_GlbWrite", "BM_CopyGlbBytes"}});
}
