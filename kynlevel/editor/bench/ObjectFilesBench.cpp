// The object editor's files: the COLLADA export of 1,000,000 vertices against printing the same floats with
// std::to_chars into one buffer, and loading 500 vignette files against TinyXML's bare parse of the same
// files.
#include "kynlevel/editor/QMColladaExport.h"
#include "kynlevel/editor/QMVignetteManager.h"
#include "kynutil/testing/KynBenchRatios.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Times two kinds of file work against a plain equivalent. The COLLADA side builds one exporter
// with its geometry on first use and then writes the document repeatedly, while its baseline
// formats comparable floats into a string. The vignette side writes a temporary folder of files on
// first use, which the manager loads and TinyXML parses. Building the geometry and the files
// happens before the timed loops, and main deletes the folder after the benchmarks have run.
constexpr int kVerticesPerShape = 50000;
constexpr int kShapes = 20;
constexpr int kVignetteFiles = 500;

// Twenty shapes of 50,000 vertices, each with positions and normals and a triangle per three vertices.
QMColladaExport& TheExport()
{
    // The lambda runs once, at the first call; later calls return the same filled exporter.
    static QMColladaExport exporter = []
    {
        QMColladaExport made;
        NiNodePtr root = new NiNode();
        root->SetName("field");
        std::vector<NiPoint3> positions, normals;
        for (int i = 0; i < kVerticesPerShape; ++i)
        {
            positions.emplace_back(static_cast<float>(i) * 0.37f, static_cast<float>(i % 97) * 1.5f, -0.25f * i);
            normals.emplace_back(0.0f, 1.0f, 0.0f);
        }
        std::vector<unsigned short> triangles;
        // Indices are unsigned short, hence the second bound. With 50,000 vertices the first bound
        // ends the loop: the last i is 49,995, which makes 16,666 triangles and leaves the last
        // two vertices unused.
        for (int i = 0; i + 2 < kVerticesPerShape && i + 2 < 65535; i += 3)
            triangles.insert(triangles.end(), {static_cast<unsigned short>(i), static_cast<unsigned short>(i + 1),
                                               static_cast<unsigned short>(i + 2)});
        for (int s = 0; s < kShapes; ++s)
            root->AttachChild(new NiTriShape(new NiTriShapeData(
                kVerticesPerShape, positions.data(), normals.data(), nullptr, nullptr, 0,
                static_cast<unsigned short>(triangles.size() / 3), triangles.data())));
        made.AddModel(root, 300, 1, NiPoint3(), NiQuaternion::IDENTITY, 1.0f);
        return made;
    }();
    return exporter;
}

void BM_ColladaExportMillionVertices(benchmark::State& state)
{
    QMColladaExport& exporter = TheExport();
    for (auto _ : state)
    {
        std::string document = exporter.WriteDocument();
        benchmark::DoNotOptimize(document.data());
    }
    // Items are vertices: 20 x 50,000 = 1,000,000 per iteration, the same count as in the
    // baseline, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kShapes * kVerticesPerShape);
}
BENCHMARK(BM_ColladaExportMillionVertices)->Unit(benchmark::kMillisecond);

// The floats alone: six per vertex (position and normal), each with its blank, into one buffer.
void BM_ToCharsMillionVertices(benchmark::State& state)
{
    std::vector<float> values;
    // Repeats the position formulas and the fixed normal of the exported shapes for a single
    // shape, 300,000 floats. The timed loop goes over them 20 times, printing 6,000,000 numbers.
    for (int i = 0; i < kVerticesPerShape; ++i)
        values.insert(values.end(), {static_cast<float>(i) * 0.37f, static_cast<float>(i % 97) * 1.5f,
                                     -0.25f * i, 0.0f, 1.0f, 0.0f});
    for (auto _ : state)
    {
        std::string buffer;
        char number[64];
        for (int s = 0; s < kShapes; ++s)
            for (const float value : values)
            {
                // Fixed notation with six decimals. The longest values, such as -12499.750000,
                // take 13 characters, so 64 always suffice and the error code needs no test. No
                // terminator is written, so the append has to stop at end.ptr.
                const auto end = std::to_chars(number, number + sizeof number, static_cast<double>(value),
                                               std::chars_format::fixed, 6);
                buffer.append(number, end.ptr);
                buffer.push_back(' ');
            }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * kShapes * kVerticesPerShape);
}
BENCHMARK(BM_ToCharsMillionVertices)->Unit(benchmark::kMillisecond);

// 500 vignette files of four objects each in a folder of the program's own.
const std::filesystem::path& VignetteFolder()
{
    // The files are written at the first call, and later calls just return the path. The process
    // id in the name keeps parallel runs apart.
    static const std::filesystem::path folder = []
    {
        const std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("kyn vignette bench " + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        for (int i = 0; i < kVignetteFiles; ++i)
        {
            QMVignette vignette;
            // Two letters make the names distinct: file 0 is "vignette Aa", file 26 is "vignette
            // Ab" and file 499 is "vignette Ft". The scheme has room for 26 x 26 = 676 names.
            vignette.name = u"vignette " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                            std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
            for (int o = 0; o < 4; ++o)
            {
                QMVignetteObject object;
                object.templateID = 300 + o;
                object.position = NiPoint3(static_cast<float>(o), 0.5f, -1.25f);
                object.configData.SetInt32(u"a", o);
                object.configData.SetWString(u"name", u"rock");
                vignette.objects.push_back(object);
            }
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before anything reads it.
            std::ofstream(made / ("v" + std::to_string(i) + ".qmv"), std::ios::binary)
                << QMVignetteManager::ToXmlText(vignette);
        }
        return made;
    }();
    return folder;
}

std::u16string WideFolder()
{
    // Widens the path byte by byte, which gives the right text for an ASCII path.
    const std::string narrow = VignetteFolder().string();
    return std::u16string(narrow.begin(), narrow.end());
}

void BM_Load500VignetteFiles(benchmark::State& state)
{
    // Fetched before the loop, so creating the files is not timed even when this benchmark is the
    // first to need them.
    const std::u16string folder = WideFolder();
    for (auto _ : state)
    {
        QMVignetteManager manager;
        manager.LoadVignettes(folder);
        std::vector<std::u16string> names;
        manager.GetVignetteNames(names);
        // The load is checked inside the timed part, but it costs just a list of 500 names.
        if (names.size() != kVignetteFiles)
            state.SkipWithError("not every vignette loaded");
    }
    state.SetItemsProcessed(state.iterations() * kVignetteFiles);
}
BENCHMARK(BM_Load500VignetteFiles)->Unit(benchmark::kMillisecond);

void BM_TinyXmlParse500VignetteFiles(benchmark::State& state)
{
    std::vector<std::string> paths;
    // The paths are listed once before the loop, so the baseline times opening and parsing but not
    // the directory walk.
    for (const auto& entry : std::filesystem::directory_iterator(VignetteFolder()))
        paths.push_back(entry.path().string());
    for (auto _ : state)
    {
        for (const std::string& path : paths)
        {
            TiXmlDocument document;
            benchmark::DoNotOptimize(document.LoadFile(path.c_str()));
        }
    }
    state.SetItemsProcessed(state.iterations() * kVignetteFiles);
}
BENCHMARK(BM_TinyXmlParse500VignetteFiles)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    const int result = KynBenchRatios::Main(argc, argv,
                                            {{"BM_ColladaExportMillionVertices", "BM_ToCharsMillionVertices"},
                                             {"BM_Load500VignetteFiles", "BM_TinyXmlParse500VignetteFiles"}});
    // Runs after the benchmarks are done, with their result kept for the exit code. If no vignette
    // benchmark was selected, this call first creates the folder and then removes it.
    std::filesystem::remove_all(VignetteFolder());
    return result;
}
