/*
 * Times mounting, reading, creating and deleting on a zip archive kept in a memory file, next to
 * bare zlib, memcpy and memmove runs over comparable amounts of data. Each archive benchmark
 * builds its own Archive, which registers a memory storage factory, opens the memory volume and
 * mounts one file of it as a zip. The contents are set up before the timed loop, which then works
 * through the zip's root directory. Input comes from generators with fixed seeds, so one run can
 * be compared with the next.
 */
#include "ArchiveTestSupport.h"

#include "bricklib/CheckedCast.h"
#include "bricklib/MemoryDirectory.h"
#include "bricklib/MemoryFile.h"
#include "bricklib/MemoryStorageFactory.h"
#include "bricklib/ObjectFactory.h"
#include "bricklib/ObjectRegistry.h"
#include "bricklib/RootDirectory.h"
#include "bricklib/ZipStorageDirectory.h"
#include "bricklib/ZipStorageFile.h"
#include "bricklib/ZipStorageVolume.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

using BRIK::Directory;
using BRIK::File;
using BRIK::RefPointer;
using BRIK::String;

// Readers share the file with others, while kEdit shares it with nobody, so an edit handle has to
// be released before the same file is opened again.
const File::OpenMode kRead = File::OpenMode::Make(true, false, true, true);
const File::OpenMode kEdit = File::OpenMode::Make(true, true, false, false);

// Six words drawn at random repeat often enough to deflate well. The fixed seed gives the same
// text on every call, so the archive and plain zlib benchmarks unpack identical bytes.
std::string Text(size_t size)
{
    std::mt19937 random(1);
    std::string out;
    out.reserve(size);
    const char* words[] = {"brick ", "plate ", "stud ", "hinge ", "axle ", "tile "};
    while (out.size() < size)
        out += words[random() % 6];
    // The last word can run up to five bytes past size, as the longest words have six, so the
    // surplus is cut off.
    out.resize(size);
    return out;
}

// Keeps the low byte of each random value, which leaves deflate no repetition to work with.
std::string Noise(size_t size)
{
    std::mt19937 random(2);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(random());
    return out;
}

// The memory volume with one archive file, mounted as a zip volume of its own.
struct Archive
{
    // The registry is shared by the whole process, so it is cleared before anything is opened. The
    // factory must be registered before the memory volume is asked for, and the volume must be
    // open before Remount can reach the archive file in it.
    Archive()
    {
        BRIK::ObjectRegistry::Instance().Clear();
        factory = new BRIK::MemoryStorageFactory();
        BRIK::ObjectFactory::Instance()->Register(typeid(BRIK::MemoryDirectory), factory.Get(),
                                                  typeid(Directory), BRIK::ObjectFactory::kRankMemory);
        memory = BRIK::GetRootDirectory()->OpenDirectory(String(u"memory"), false);
        Remount(true);
    }
    ~Archive()
    {
        // Released from the inside out: the mounted zip, the volume that holds its file, then the
        // factory, and the registry is cleared once the members have let go.
        zip = nullptr;
        memory = nullptr;
        factory = nullptr;
        BRIK::ObjectRegistry::Instance().Clear();
    }
    void Remount(bool create)
    {
        // The old mount has to go first, because the archive file is opened below without sharing.
        zip = nullptr;
        RefPointer<File> file = memory->OpenFile(String(u"bench.zip"), kEdit, true);
        RefPointer<BRIK::ZipStorageVolume> volume(new BRIK::ZipStorageVolume(file.Get()));
        volume->Open(create, String(u"bench.zip"), nullptr);
        // The file and volume references end with this call, so zip is the one reference Archive
        // keeps into the mount. Setting it to null is how the benchmarks unmount.
        zip = volume->GetRootDirectory();
    }
    void Add(const char* name, const std::string& data)
    {
        RefPointer<File> member = zip->OpenChildFile(String(name), kEdit, true, {});
        member->Write(data.size(), data.data());
        // Commit belongs to the zip file class, hence the cast. It is called while the member is
        // still open, so the member is in the archive before Add returns.
        BRIK::CheckedCast<BRIK::ZipStorageFile>(member.Get())->Commit();
    }
    // Opens the member anew on each call, so a timed read includes the lookup, the opening and the
    // allocation of the result as well as the copying or inflating.
    std::string ReadMember(const char* name)
    {
        RefPointer<File> member = zip->OpenChildFile(String(name), kRead, false, {});
        std::string out(static_cast<size_t>(member->GetSize()), '\0');
        member->Read(out.size(), out.data());
        return out;
    }

    RefPointer<BRIK::MemoryStorageFactory> factory;
    RefPointer<Directory> memory;
    RefPointer<Directory> zip;
};

// Mounting an archive of many small members and letting it go, as the brick database's start does: the
// central directory read into the member tree, and the tree freed. The argument is the member count.
void MountManyMembers(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<ArchiveTest::ZipMember> members;
    for (int i = 1; i <= count; ++i)
        members.push_back(
            {"Primitives/" + std::to_string(i) + ".xml", "<p id=\"" + std::to_string(i) + "\"/>", 8});
    const std::string bytes = ArchiveTest::BuildZip(members);
    Archive archive;
    // The constructor has already mounted an empty archive; it is unmounted so that the file can
    // be opened exclusively and overwritten.
    archive.zip = nullptr;
    {
        // The inner block closes this handle before the first Remount needs the file. Cutting the
        // file to zero first keeps bytes of the empty archive from trailing the new ones.
        RefPointer<File> file = archive.memory->OpenFile(String(u"bench.zip"), kEdit, true);
        file->SetSize(0);
        file->Write(bytes.size(), bytes.data());
    }
    for (auto _ : state)
    {
        archive.Remount(false);
        benchmark::DoNotOptimize(archive.zip.Get());
        // Unmounting inside the loop puts the freeing of the tree into the measured time and
        // leaves the next Remount nothing to release.
        archive.zip = nullptr;
    }
    // Counts members rather than mounts: 10 iterations over 3000 members are reported as 30000
    // items.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(MountManyMembers)->Arg(3000)->Unit(benchmark::kMillisecond);

constexpr size_t kMemberSize = 4u << 20;
constexpr size_t kArchiveSize = 10u << 20;

void ReadDeflatedMember(benchmark::State& state)
{
    Archive archive;
    archive.Add("text.txt", Text(kMemberSize));
    for (auto _ : state)
        benchmark::DoNotOptimize(archive.ReadMember("text.txt"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMemberSize));
}
BENCHMARK(ReadDeflatedMember)->Unit(benchmark::kMillisecond);

// zlib's own one-call inflate of the same text, for scale.
void ZlibUncompress(benchmark::State& state)
{
    const std::string text = Text(kMemberSize);
    // compressBound gives the worst-case size. packedSize goes into compress2 as the room
    // available and comes back as the length really used, which is what uncompress must be given.
    std::vector<Bytef> packed(compressBound(text.size()));
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
    std::string out(kMemberSize, '\0');
    for (auto _ : state)
    {
        // Set again on each pass, because uncompress takes it as the room in the buffer and
        // overwrites it with the number of bytes produced.
        uLongf outSize = out.size();
        uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize, packed.data(), packedSize);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMemberSize));
}
BENCHMARK(ZlibUncompress)->Unit(benchmark::kMillisecond);

void ReadStoredMember(benchmark::State& state)
{
    Archive archive;
    archive.Add("noise.bin", Noise(kMemberSize)); // does not deflate, so it is stored
    for (auto _ : state)
        benchmark::DoNotOptimize(archive.ReadMember("noise.bin"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMemberSize));
}
BENCHMARK(ReadStoredMember)->Unit(benchmark::kMillisecond);

// A plain copy of the same bytes, for scale.
void MemcpyMember(benchmark::State& state)
{
    const std::string noise = Noise(kMemberSize);
    std::string out(kMemberSize, '\0');
    for (auto _ : state)
    {
        std::memcpy(out.data(), noise.data(), kMemberSize);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMemberSize));
}
BENCHMARK(MemcpyMember)->Unit(benchmark::kMillisecond);

// A small member in front of 10 MB of archive: deleting it moves everything behind it back, creating one
// moves the central directory forward.
void DeleteAndCreateFrontMember(benchmark::State& state)
{
    Archive archive;
    // Created before the big member so that its record lies in front of it.
    archive.zip->CreateChildDirectory(String(u"front"));
    archive.Add("big.bin", Noise(kArchiveSize));
    for (auto _ : state)
    {
        // This delete is the timed step; the rebuilding below runs with the clock stopped.
        archive.zip->DeleteChild(String(u"front"), true);
        state.PauseTiming();
        // Put the front record back in front: a fresh archive of the same layout.
        archive.zip->DeleteChild(String(u"big.bin"), true);
        // The big member had to be deleted first: with it still there, the new record would land
        // behind it and the next delete would have almost nothing to move.
        archive.zip->CreateChildDirectory(String(u"front"));
        archive.Add("big.bin", Noise(kArchiveSize));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kArchiveSize));
}
// The count is fixed because the library would otherwise choose it from the timed part alone, and
// each pass also rebuilds 10 MB off the clock.
BENCHMARK(DeleteAndCreateFrontMember)->Unit(benchmark::kMillisecond)->Iterations(10);

void CreateMemberBehindTenMegabytes(benchmark::State& state)
{
    Archive archive;
    archive.Add("big.bin", Noise(kArchiveSize));
    for (auto _ : state)
    {
        archive.zip->CreateChildDirectory(String(u"new"));
        state.PauseTiming();
        // Frees the name for the next pass and brings the archive back to its former length, so
        // each creation meets the same layout.
        archive.zip->DeleteChild(String(u"new"), true);
        state.ResumeTiming();
    }
}
BENCHMARK(CreateMemberBehindTenMegabytes)->Unit(benchmark::kMicrosecond);

// Moving the 10 MB behind the front record by hand, for scale.
void MemmoveTenMegabytes(benchmark::State& state)
{
    // The extra 64 bytes keep the source range, which starts at offset 64, inside the buffer.
    // Source and target overlap, so this has to be memmove and not memcpy.
    std::string bytes = Noise(kArchiveSize + 64);
    for (auto _ : state)
    {
        std::memmove(bytes.data(), bytes.data() + 64, kArchiveSize);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kArchiveSize));
}
BENCHMARK(MemmoveTenMegabytes)->Unit(benchmark::kMillisecond);

} // namespace
