/*
 * Times loading and saving a generated scene of 1,000 bricks as well as float formatting, and sets
 * a plain baseline beside each: a bare expat parse, a raw write to a memory volume and
 * std::to_chars. The scene and its file text are built before the timed loops, so only the work
 * inside them counts. Comparing a pair shows what the library adds to the least the job needs.
 */
#include "bricklib/MemoryProtocolDirectory.h"
#include "bricklib/ModelLoaderQBXML5.h"
#include "bricklib/ModelSaverQBXML5.h"
#include "bricklib/Path.h"
#include "bricklib/Utf8Text.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <charconv>

namespace
{

using BRIK::RefPointer;
using BRIK::StorageScene2;

// A model of 1,000 one-part bricks in one rigid system, one group and one building step.
RefPointer<StorageScene2> ThousandBricks()
{
    RefPointer<StorageScene2> scene(new StorageScene2());
    scene->rigidSystems.emplace_back();
    RefPointer<StorageScene2::Rigid> rigid(new StorageScene2::Rigid());
    // The rigid is stored while still empty; the loop below fills it through the same shared
    // object, as it does for the group and the step.
    scene->rigidSystems[0].rigids.push_back(rigid);
    scene->groupSystems.emplace_back();
    RefPointer<StorageScene2::Group> group(new StorageScene2::Group());
    scene->groupSystems[0].groups.push_back(group);
    RefPointer<StorageScene2::BIStep> step(new StorageScene2::BIStep());
    scene->buildingInstructions.emplace_back();
    scene->buildingInstructions[0].events.push_back(step);
    for (uint32_t i = 0; i < 1000; ++i)
    {
        RefPointer<StorageScene2::Brick> brick(new StorageScene2::Brick(3001 + i % 7));
        RefPointer<StorageScene2::Part> part(new StorageScene2::Part(brick->designID));
        part->materials = {21, 0, 5};
        part->brick = brick.Get();
        RefPointer<StorageScene2::Bone> bone(new StorageScene2::Bone());
        bone->part = part.Get();
        bone->transformation = BRIK::Matrix3D::RotationAxisAngle(BRIK::Vector3(0, 1, 0), 0.1f * i);
        // Must follow the rotation, whose assignment replaces the whole matrix. Rows hold 32
        // bricks: i = 33 lands at x = 0.4, y = 0.32.
        bone->transformation.SetTranslation(BRIK::Vector3(0.4f * (i % 32), 0.32f * (i / 32), 0.8f));
        part->bones.push_back(bone);
        brick->parts.push_back(part);
        scene->bricks.push_back(brick);
        // The same bone and part objects are listed again here, not copied, so the scene reaches
        // each of them by several routes.
        rigid->bones.push_back(bone);
        group->parts.push_back(part);
        StorageScene2::BIPart entry;
        entry.part = part;
        step->parts.push_back(entry);
    }
    return scene;
}

BRIK::AString ThousandBrickFile()
{
    RefPointer<StorageScene2> scene = ThousandBricks();
    RefPointer<BRIK::ModelSaverQBXML5> saver(new BRIK::ModelSaverQBXML5());
    saver->BuildDocument(*scene);
    return BRIK::Utf8Text::Encode(saver->GetOutputText());
}

void LoadThousandBricks(benchmark::State& state)
{
    const BRIK::AString file = ThousandBrickFile();
    RefPointer<BRIK::ModelLoaderQBXML5> loader(new BRIK::ModelLoaderQBXML5());
    for (auto _ : state)
    {
        // A new scene for each pass keeps bricks from an earlier one out of it; creating and
        // freeing it is part of the measured time.
        RefPointer<StorageScene2> model(new StorageScene2());
        benchmark::DoNotOptimize(loader->Load(file, *model, 0));
    }
    // Both parse benchmarks report bytes of the same text, so their rates can be compared
    // directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.GetLength());
}
BENCHMARK(LoadThousandBricks)->Unit(benchmark::kMillisecond);

void CountElement(void* count, const XML_Char*, const XML_Char**)
{
    ++*static_cast<int*>(count);
}

void ExpatBareParseOfTheSameFile(benchmark::State& state)
{
    const BRIK::AString file = ThousandBrickFile();
    for (auto _ : state)
    {
        // An expat parser handles one document unless it is reset, so each pass makes a new one,
        // and its setup is timed too.
        XML_Parser parser = XML_ParserCreate(nullptr);
        int count = 0;
        XML_SetUserData(parser, &count);
        XML_SetElementHandler(parser, &CountElement, nullptr);
        XML_Parse(parser, file.GetBuffer(), static_cast<int>(file.GetLength()), XML_TRUE);
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.GetLength());
}
BENCHMARK(ExpatBareParseOfTheSameFile)->Unit(benchmark::kMillisecond);

void SaveThousandBricks(benchmark::State& state)
{
    RefPointer<StorageScene2> scene = ThousandBricks();
    // Declared before the path, which is given a plain pointer to it, and held here through the
    // loop. Being in memory, it keeps disk speed out of the figures.
    RefPointer<BRIK::MemoryProtocolDirectory> volume(
        new BRIK::MemoryProtocolDirectory(BRIK::String(u"memory"), nullptr));
    const BRIK::Path path(BRIK::String(u"QVSceneImplementationSave"), volume.Get());
    RefPointer<BRIK::ModelSaverQBXML5> saver(new BRIK::ModelSaverQBXML5());
    for (auto _ : state)
        benchmark::DoNotOptimize(saver->Save(path, *scene));
}
BENCHMARK(SaveThousandBricks)->Unit(benchmark::kMillisecond);

void MemoryVolumeRawWriteOfTheSameBytes(benchmark::State& state)
{
    const BRIK::AString file = ThousandBrickFile();
    RefPointer<BRIK::MemoryProtocolDirectory> volume(
        new BRIK::MemoryProtocolDirectory(BRIK::String(u"memory"), nullptr));
    const BRIK::Path path(BRIK::String(u"raw"), volume.Get());
    for (auto _ : state)
    {
        RefPointer<BRIK::File> out =
            path.OpenFile(BRIK::File::OpenMode::Make(false, true, false, false), true);
        benchmark::DoNotOptimize(out->Write(file.GetLength(), file.GetBuffer()) &&
                                 out->SetSize(file.GetLength()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.GetLength());
}
BENCHMARK(MemoryVolumeRawWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

// Mixes signs, fractions and small and large values, since the number of digits affects the cost;
// both float benchmarks use the same set.
const float kFloats[] = {0.100000001f, -2.5f, 3.2f, 0.00005f, 1000000.0f, 0.3333333f, 12.8f, -0.8f};

void FloatAppend(benchmark::State& state)
{
    BRIK::String text;
    for (auto _ : state)
    {
        text.Clear();
        for (float value : kFloats)
            text.AppendNumber(value);
        benchmark::DoNotOptimize(text.GetBuffer());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * std::size(kFloats));
}
BENCHMARK(FloatAppend);

void StdToCharsOfTheSameFloats(benchmark::State& state)
{
    char buffer[64];
    for (auto _ : state)
    {
        for (float value : kFloats)
        {
            // Widening to double is exact, and 30 significant digits with sign, point and exponent
            // stay well within 64 characters. Each result overwrites the last instead of being
            // appended.
            auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value),
                                        std::chars_format::general, 30);
            benchmark::DoNotOptimize(result.ptr);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * std::size(kFloats));
}
BENCHMARK(StdToCharsOfTheSameFloats);

} // namespace
