// Reading a trigger file of 1,000 triggers into a set, printed as a ratio of TinyXML's bare parse of the same
// file: what building the triggers, their events and commands adds to reading the document.
#include "kynlevel/KYNTriggerSet.h"
#include "kynutil/KynFileSystem.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynXmlFile.h"
#include "kynutil/testing/KynBenchRatios.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kTriggers = 1000;

// A file of kTriggers triggers of two events with two commands each, written once per program run.
class BenchTriggerFile
{
public:
    // Builds the triggers in memory and saves them under a name with the process id, so that
    // parallel runs don't share a file. Trigger 7 gets the arguments "open7", "Group7" and
    // "tick7"; in all the file holds 2,000 events and 4,000 commands.
    BenchTriggerFile()
        : m_path(GetTempFilePath(u"kynlevel_bench_" + StringToWString(std::to_string(::getpid())) +
                                 u".qvtriggers"))
    {
        KYNTriggerSet set;
        for (int i = 0; i < kTriggers; ++i)
        {
            const std::u16string n = StringToWString(std::to_string(i));
            set.AddTrigger(
                KYNTrigger(
                    true,
                    {KYNTriggerEvent(
                         u"OnEnter", {},
                         {KYNTriggerCommand(u"fireEvent", KYN_TRIGGER_TARGET_SELF, u"", u"open" + n),
                          KYNTriggerCommand(u"fireEvent", KYN_TRIGGER_TARGET_OBJ_GROUP, u"Group" + n,
                                            u"sparkle,@self")}),
                     KYNTriggerEvent(
                         u"OnTimerDone", {},
                         {KYNTriggerCommand(u"setTimer", KYN_TRIGGER_TARGET_SELF, u"", u"t,5"),
                          KYNTriggerCommand(u"fireEvent", KYN_TRIGGER_TARGET_ZONE, u"", u"tick" + n)})}),
                false);
        }
        set.SaveTriggerFile(m_path, nullptr);
    }
    // std::remove needs the host's form of the path, hence the conversion.
    ~BenchTriggerFile() { std::remove(KynHostPath::Resolve(m_path).c_str()); }

    const std::u16string& Path() const { return m_path; }

private:
    std::u16string m_path;
};

const BenchTriggerFile& File()
{
    // Built on the first call and destroyed at program exit, which deletes the file. Both
    // benchmarks read this one file.
    static const BenchTriggerFile file;
    return file;
}

void BM_LoadTriggerFile(benchmark::State& state)
{
    // Asking for the path before the loop keeps writing the file out of the measured time.
    const std::u16string& path = File().Path();
    for (auto _ : state)
    {
        KYNTriggerSet set;
        benchmark::DoNotOptimize(set.LoadTriggerFile(path));
        // A failed or partial read would look fast, so the run is marked as an error. The break is
        // needed because SkipWithError doesn't leave the loop by itself.
        if (set.GetTriggers().size() != kTriggers)
        {
            state.SkipWithError("the trigger file did not read back whole");
            break;
        }
    }
}
BENCHMARK(BM_LoadTriggerFile)->Unit(benchmark::kMillisecond);

void BM_BareTinyXmlParse(benchmark::State& state)
{
    // Resolved once up front, so the loop measures reading and parsing alone.
    const std::string host = KynHostPath::Resolve(File().Path());
    for (auto _ : state)
    {
        TiXmlDocument document;
        benchmark::DoNotOptimize(LoadXmlFile(document, host, TIXML_ENCODING_LEGACY));
    }
}
BENCHMARK(BM_BareTinyXmlParse)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // The pair names the measured benchmark first and its baseline second, so both names must
    // match the functions registered above.
    return KynBenchRatios::Main(argc, argv, {{"BM_LoadTriggerFile", "BM_BareTinyXmlParse"}});
}
