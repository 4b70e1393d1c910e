/*
 * Times a started KYNResMgr2Interface from request to completion callback, reads the same small
 * files plainly as a baseline, and finds the longest single Run over a deep backlog. Rig sends
 * requests through its own interface table, the manager loads them, and Run makes the completion
 * calls, where Count adds to the int the requester passed. The 64 files are written by SmallFiles
 * on first use.
 */
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrLoader.h"
#include "kynresmgr2/ResMgrMsg11036.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynutil/KynLogger.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr int kFileCount = 64;

// A folder of small files, written once for the whole run.
const std::string& SmallFiles()
{
    // A function-local static, so the first caller fills the folder and later ones reuse it. The
    // process id keeps simultaneous runs apart, and each stream closes at the end of its
    // statement, so the files are complete on return.
    static const std::string folder = []
    {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("kynresmgr2-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "small");
        for (int i = 0; i < kFileCount; ++i)
        {
            std::ofstream(root / "small" / ("f" + std::to_string(i) + ".txt"))
                << std::string(512, 'a' + i % 26);
        }
        return root.string();
    }();
    return folder;
}

std::string FileName(int i)
{
    return "small/f" + std::to_string(i) + ".txt";
}

// The main-thread step of a loader that costs a fixed stretch of real time.
class SpinningLoader : public ResMgrLoader
{
public:
    static constexpr int32_t kKind = 98;
    void Load(ResMgrRequestResourceMsg& request, const NiPointer<ResMgrFileData>& file) override
    {
        request.fileData = file;
    }
    void Complete(ResMgrRequestResourceMsg&) override
    {
        // Spins instead of sleeping, because a sleep may last far longer than 20 us and blur the
        // cost of a completion.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
        while (std::chrono::steady_clock::now() < until)
        {
        }
    }
};

void Count(ResMgrRequestResourceMsg* request)
{
    // A plain int will do, as Run makes these calls on the thread that reads the count. The int
    // must outlive the request.
    ++*static_cast<int*>(request->completionContext);
}

// A started resource manager over the small files, on a table of its own.
struct Rig
{
    Rig()
    {
        KYNResMgr2Interface::Setup setup;
        setup.table = &table;
        setup.resourceFolder = SmallFiles();
        resmgr = std::make_unique<KYNResMgr2Interface>(std::move(setup));
        resmgr->RegisterLoader(SpinningLoader::kKind, std::make_unique<SpinningLoader>());
        table.RegisterInterface(resmgr.get());
        resmgr->Startup();
    }
    ~Rig() { resmgr->Shutdown(); }
    void Request(int i, int32_t kind, int* completed)
    {
        ResMgrRequestResourceMsg request;
        // Numbers wrap at 64, so 5000 requests go round the same files about 78 times.
        request.fileName = FileName(i % kFileCount);
        request.resourceKind = kind;
        request.completion = Count;
        request.completionContext = completed;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    }
    void LoadingScreen(bool up)
    {
        ResMgrMsg11036 screen;
        screen.loadingScreenUp = up;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &screen, KYN_MSG_SITE);
    }
    uint32_t Callbacks()
    {
        ResMgrGetPendingCountMsg count;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &count, KYN_MSG_SITE);
        return count.callbackCount;
    }

    // Declared before the manager, which is given a pointer to it, so the table is destroyed last.
    KYNInterfaceTable table;
    std::unique_ptr<KYNResMgr2Interface> resmgr;
};
} // namespace

// Every small file requested, loaded on the loading thread and handed back by Run (loading screen up).
static void BM_RequestToCompletion(benchmark::State& state)
{
    Rig rig;
    rig.LoadingScreen(true);
    for (auto _ : state)
    {
        int completed = 0;
        for (int i = 0; i < kFileCount; ++i)
        {
            rig.Request(i, ResMgrRequestResourceMsg::kKindRawFile, &completed);
        }
        // One Run need not hand back everything, so this goes on until all 64 have counted.
        // Leaving sooner would let later callbacks write to a completed that is gone.
        while (completed < kFileCount)
        {
            rig.resmgr->WaitUntilIdle(1000);
            rig.resmgr->Run(0, 0.0f);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(BM_RequestToCompletion);

// The same files read whole on the calling thread.
static void BM_PlainReads(benchmark::State& state)
{
    // Called ahead of the loop so that writing the files is not timed.
    const std::string folder = SmallFiles();
    for (auto _ : state)
    {
        for (int i = 0; i < kFileCount; ++i)
        {
            std::ifstream file(folder + "/" + FileName(i), std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(BM_PlainReads);

// One frame's Run with thousands of completions waiting, each costing 20 us on the main thread: the time
// must stay within half the frame budget plus one completion.
static void BM_RunWithDeepQueue(benchmark::State& state)
{
    Rig rig;
    int completed = 0;
    double worst = 0.0;
    for (auto _ : state)
    {
        // 500 completions of 20 us are 10 ms of work, so a timed Run starts with at least about
        // that much waiting. The refill and the wait for its loads happen with timing paused.
        if (rig.Callbacks() < 500)
        {
            state.PauseTiming();
            for (int i = 0; i < 5000; ++i)
            {
                rig.Request(i, SpinningLoader::kKind, &completed);
            }
            rig.resmgr->WaitUntilIdle(10000);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        rig.resmgr->Run(0, 0.0f);
        // Keeps the longest Run, as an average would hide a single one over the limit.
        worst =
            std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["budget_ms"] = rig.resmgr->GetFrameBudget() / 2 * 1000.0;
    state.counters["worst_ms"] = worst * 1000.0;
}
BENCHMARK(BM_RunWithDeepQueue)->Unit(benchmark::kMillisecond);
