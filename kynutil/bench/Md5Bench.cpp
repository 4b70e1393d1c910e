// MD5 throughput of our digest against the system's md5sum on the same 256 MiB file (bytes/second in each
// row, and the ratio of the two times at the end).
#include "kynutil/Md5.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr size_t kFileBytes = 256u << 20;

// One file shared by every row, written once. Its name is removed as soon as it is written and the rows
// read it through the open descriptor (/proc/<pid>/fd/<n>, md5sum too), so nothing is left in the temporary
// folder however the run ends, cut short included. A bench's scratch file of random bytes: no need for the
// safe writer's replace-on-success.
const std::string& BenchFile()
{
    static const std::string path = []
    {
        const char* folder = std::getenv("TMPDIR");
        std::string name =
            std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/kynutil-md5-bench-XXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
        {
            return std::string();
        }
        ::unlink(name.c_str());
        std::vector<char> bytes(kFileBytes);
        uint32_t x = 12345;
        for (char& b : bytes)
        {
            x = x * 1103515245u + 12345u;
            b = static_cast<char>(x >> 24);
        }
        size_t written = 0;
        while (written < bytes.size())
        {
            const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n <= 0)
            {
                ::close(fd);
                return std::string();
            }
            written += static_cast<size_t>(n);
        }
        return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
    }();
    return path;
}

// Reads in blocks of 64 KiB with plain reads: the digest's own speed, not the stream library's copies. A block
// stays in the processor's cache between the read's copy and the digest (a block of 1 MiB did not, and its copy
// took a fifth of the time).
std::string Md5OfFile(const std::string& path)
{
    std::vector<uint8_t> chunk(64 << 10);
    Md5Context context;
    Md5Init(context);
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return {};
    ssize_t n;
    while ((n = ::read(fd, chunk.data(), chunk.size())) > 0)
        Md5Update(context, chunk.data(), static_cast<int32_t>(n));
    ::close(fd);
    uint8_t digest[16];
    Md5Final(context, digest);
    char hex[33] = {};
    Md5ToHex(digest, hex);
    return hex;
}

std::string Md5sumOfFile(const std::string& path)
{
    FILE* pipe = ::popen(("md5sum " + path).c_str(), "r");
    if (pipe == nullptr)
        return {};
    char hex[33] = {};
    const size_t n = std::fread(hex, 1, 32, pipe);
    ::pclose(pipe);
    return std::string(hex, n);
}

void BM_Md5OwnDigest(benchmark::State& state)
{
    const std::string& path = BenchFile();
    if (path.empty())
    {
        state.SkipWithError("the temporary file could not be written");
        return;
    }
    const std::string expected = Md5sumOfFile(path);
    for (auto _ : state)
    {
        const std::string hex = Md5OfFile(path);
        if (hex != expected)
        {
            state.SkipWithError("digest differs from md5sum");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_Md5OwnDigest)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5SystemMd5sum(benchmark::State& state)
{
    const std::string& path = BenchFile();
    if (path.empty())
    {
        state.SkipWithError("the temporary file could not be written");
        return;
    }
    for (auto _ : state)
    {
        if (Md5sumOfFile(path).size() != 32)
        {
            state.SkipWithError("md5sum did not run");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
// Wall time: the work happens in the child process.
BENCHMARK(BM_Md5SystemMd5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

// Small buffers, as the pack store hashes its entries one by one.
void BM_Md5Buffer4K(benchmark::State& state)
{
    std::vector<uint8_t> bytes(4096, 0x5a);
    uint8_t digest[16];
    for (auto _ : state)
    {
        Md5Context context;
        Md5Init(context);
        Md5Update(context, bytes.data(), static_cast<int32_t>(bytes.size()));
        Md5Final(context, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Md5Buffer4K);

} // namespace

int main(int argc, char** argv)
{
    return KynBenchRatios::Main(argc, argv, {{"BM_Md5OwnDigest", "BM_Md5SystemMd5sum"}});
}
