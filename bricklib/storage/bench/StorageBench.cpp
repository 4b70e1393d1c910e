/*
 * Times two operations of the memory volume, a path lookup and a run of small writes, and pairs
 * each with a plain standard-library loop doing comparable work as a yardstick. The volume
 * benchmarks each mount a fresh volume through a local object whose lifetime spans the timed loop,
 * so mounting and unmounting stay out of the figures. The baselines touch no library state.
 */
#include "bricklib/MemoryDirectory.h"
#include "bricklib/MemoryFile.h"
#include "bricklib/MemoryStorageFactory.h"
#include "bricklib/ObjectFactory.h"
#include "bricklib/ObjectRegistry.h"
#include "bricklib/RootDirectory.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using BRIK::RefPointer;
using BRIK::String;

// The library's start: the memory volume mounted under the root.
struct MountedVolume
{
    MountedVolume()
    {
        // Registration mounts the volume and fails when the root already has a live "memory"
        // directory, so leftovers in the process-wide registry must go first.
        BRIK::ObjectRegistry::Instance().Clear();
        factory = new BRIK::MemoryStorageFactory();
        BRIK::ObjectFactory::Instance()->Register(typeid(BRIK::MemoryDirectory), factory.Get(),
                                                  typeid(BRIK::Directory), BRIK::ObjectFactory::kRankMemory);
        memory = BRIK::GetRootDirectory()->OpenDirectory(String(u"memory"), false);
    }
    ~MountedVolume()
    {
        // Members are destroyed only after this body ends, so both references are dropped by hand
        // to keep them from outliving the registry's objects.
        memory = nullptr;
        factory = nullptr;
        BRIK::ObjectRegistry::Instance().Clear();
    }
    RefPointer<BRIK::MemoryStorageFactory> factory;
    RefPointer<BRIK::Directory> memory;
};

void ResolveFourComponents(benchmark::State& state)
{
    MountedVolume volume;
    // The returned handle is a temporary that closes at the end of this statement, before timing
    // starts.
    volume.memory->OpenFile(String(u"Primitives/Bricks/Set/3001.xml"),
                            BRIK::File::OpenMode::Make(true, true, false, false), true);
    const String path(u"Primitives/Bricks/Set/3001.xml");
    for (auto _ : state)
        benchmark::DoNotOptimize(volume.memory->FileExists(path));
}
BENCHMARK(ResolveFourComponents);

// The same four lookups in plain nested maps, for scale.
struct PlainNode
{
    std::map<std::u16string, std::unique_ptr<PlainNode>> children;
};

void PlainMapLookups(benchmark::State& state)
{
    PlainNode root;
    PlainNode* node = &root;
    // Each new node is owned by its parent's map, and node steps down to it, giving a chain four
    // levels deep.
    for (const char16_t* name : {u"primitives", u"bricks", u"set", u"3001.xml"})
        node = (node->children[name] = std::make_unique<PlainNode>()).get();
    const std::u16string names[] = {u"primitives", u"bricks", u"set", u"3001.xml"};
    for (auto _ : state)
    {
        const PlainNode* at = &root;
        for (const std::u16string& name : names)
        {
            auto it = at->children.find(name);
            at = it == at->children.end() ? nullptr : it->second.get();
            if (!at)
                break;
        }
        benchmark::DoNotOptimize(at);
    }
}
BENCHMARK(PlainMapLookups);

constexpr size_t kMegabyte = 1 << 20;
constexpr size_t kPiece = 64;

void WriteMegabyteInSmallPieces(benchmark::State& state)
{
    MountedVolume volume;
    const std::vector<char> piece(kPiece, 'b');
    for (auto _ : state)
    {
        RefPointer<BRIK::File> file = volume.memory->OpenFile(
            String(u"scratch"), BRIK::File::OpenMode::Make(true, true, false, false), true, 0);
        // 1048576 / 64 gives 16384 calls per iteration, each taking the file-system lock; opening,
        // buffer growth and deletion are timed too.
        for (size_t written = 0; written < kMegabyte; written += kPiece)
            file->Write(kPiece, piece.data());
        // Deletion is refused while a handle is open, so the file is closed first.
        file = nullptr;
        volume.memory->Delete(String(u"scratch"), false);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMegabyte));
}
BENCHMARK(WriteMegabyteInSmallPieces);

void MemcpyMegabyteInSmallPieces(benchmark::State& state)
{
    const std::vector<char> piece(kPiece, 'b');
    // Allocated once outside the loop, so unlike the volume's file it never grows while timed.
    std::vector<char> target(kMegabyte);
    for (auto _ : state)
    {
        for (size_t written = 0; written < kMegabyte; written += kPiece)
            std::memcpy(target.data() + written, piece.data(), kPiece);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMegabyte));
}
BENCHMARK(MemcpyMegabyteInSmallPieces);

} // namespace
