/*
 * Times loading a brick database from an archive built in memory, for several worker counts,
 * beside two single-threaded floors that only inflate or only parse the same primitive texts. The
 * three benchmarks draw on one SyntheticArchive, so their times refer to the same data. The main
 * function then passes pairs of run names to KynBenchRatios, and those names depend on the
 * arguments that WorkerCounts registers.
 */
#include "ArchiveTestSupport.h"
#include "BrickDatabaseStart.h"

#include "bricklib/OperationManager.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int kPrimitives = 3000;

// One primitive file of the size and shape of a real part: bounds, collision boxes, a stud field.
std::string PrimitiveText(int id)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BRIKPrimitive versionMajor=\"1\" "
                       "versionMinor=\"0\">\n  <Bounding><AABB minX=\"0\" minY=\"0\" minZ=\"0\" maxX=\"" +
                       std::to_string(id % 7 + 1) +
                       "\" maxY=\"1.2\" maxZ=\"0.8\"/></Bounding>\n  <Collision>";
    for (int box = 0; box < 4; ++box)
        text += "<Box sX=\"0.4\" sY=\"0.6\" sZ=\"0.4\" tx=\"" + std::to_string(box) + ".4\" ty=\"0.6\"/>";
    text += "</Collision>\n  <Connectivity><Simple2DField type=\"3\" width=\"4\" height=\"2\" ty=\"1.2\"/>"
            "</Connectivity>\n  <Decoration faces=\"1\"/>\n</BRIKPrimitive>\n";
    return text;
}

// Holds the same primitives in three forms: inside the whole archive, as plain texts and as
// separately deflated texts. Entries of texts and packed at one index belong to the same
// primitive.
struct SyntheticArchive
{
    SyntheticArchive()
    {
        std::vector<ArchiveTest::ZipMember> members;
        members.push_back({"info.xml", "<BrickDatabase><Bricks version=\"2.5.1.7\"/></BrickDatabase>", 8});
        for (int id = 1; id <= kPrimitives; ++id)
        {
            members.push_back({"Primitives/" + std::to_string(id) + ".xml", PrimitiveText(id), 8});
            texts.push_back(members.back().data);
            packed.push_back(ArchiveTest::RawDeflate(members.back().data));
        }
        zip = ArchiveTest::BuildZip(members);
    }
    std::string zip;
    std::vector<std::string> texts;
    std::vector<std::string> packed;
};

// Built on the first call and shared from then on; the benchmarks fetch it before their timed
// loop, so its construction is not measured.
const SyntheticArchive& Archive()
{
    static const SyntheticArchive archive;
    return archive;
}

uint32_t Processors()
{
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

// From the wrap of the archive bytes to a loaded database; the argument is the worker count.
void BM_DatabaseStart(benchmark::State& state)
{
    const SyntheticArchive& archive = Archive();
    BRIK::OperationManager manager(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state)
    {
        // Created and destroyed inside the loop, so each iteration loads from scratch and the
        // teardown is timed too.
        BrickDatabaseTest::BrickDatabaseStart start;
        if (!start.Start(archive.zip, nullptr, &manager, BRIK::AlignmentTable()) ||
            start.database->GetPrimitiveIds().size() != kPrimitives)
        {
            state.SkipWithError("the synthetic database did not load");
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
    state.counters["primitives"] = kPrimitives;
    state.counters["ideal speed-up"] = static_cast<double>(Processors());
}
// One worker, one fewer than the processors (the default) and 14.
void WorkerCounts(benchmark::internal::Benchmark* benchmark)
{
    // With 8 processors the runs are 1, 7 and 14; with 15 this is already 14, and the check below
    // keeps that run from being registered twice.
    const uint32_t many = std::max(1u, Processors() - 1);
    benchmark->Arg(1)->Arg(many);
    if (many != 14)
        benchmark->Arg(14);
}
BENCHMARK(BM_DatabaseStart)->Apply(WorkerCounts)->Unit(benchmark::kMillisecond);

// The floor of the start: inflating every member once on one thread.
void BM_BareInflate(benchmark::State& state)
{
    const SyntheticArchive& archive = Archive();
    std::vector<char> out(1 << 16);
    for (auto _ : state)
    {
        for (const std::string& packed : archive.packed)
        {
            z_stream stream{};
            // Negative window bits select raw deflate data without a zlib header, the form
            // RawDeflate stored.
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
            stream.avail_in = static_cast<uInt>(packed.size());
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            // A single Z_FINISH call completes only if the whole output fits in the 65536 bytes of
            // out, so much larger primitive texts would need a bigger buffer.
            inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_BareInflate)->Unit(benchmark::kMillisecond);

// The other floor: expat parsing every primitive text with no handlers, on one thread.
void BM_BareExpat(benchmark::State& state)
{
    const SyntheticArchive& archive = Archive();
    for (auto _ : state)
    {
        for (const std::string& text : archive.texts)
        {
            // A parser that has taken its final chunk cannot start another document without a
            // reset, so each text gets its own.
            XML_Parser parser = XML_ParserCreate(nullptr);
            benchmark::DoNotOptimize(XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1));
            XML_ParserFree(parser);
        }
    }
}
BENCHMARK(BM_BareExpat)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The start with many workers against one: no slower (at most 1), faster where the parses overlap.
    std::vector<std::pair<std::string, std::string>> pairs{{"BM_DatabaseStart/14", "BM_DatabaseStart/1"}};
    // Must use the same formula as WorkerCounts, or the name built here matches no run.
    const uint32_t many = std::max(1u, Processors() - 1);
    if (many != 14)
        pairs.emplace_back("BM_DatabaseStart/" + std::to_string(many), "BM_DatabaseStart/1");
    return KynBenchRatios::Main(argc, argv, pairs);
}
