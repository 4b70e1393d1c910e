// Reads fuzzed bytes as a scene's trigger file; what loads is saved and must load back to the same triggers.
#include "kynlevel/KYNTriggerSet.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// Widens char by char without decoding, which is enough because the paths built below are plain
// ASCII.
std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Stands in for the default trash function and reports success (0) without touching any file.
int KeepFile(const std::u16string&)
{
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The process id keeps fuzzers running in parallel off each other's files.
    const std::string folder = "/tmp/kyn_trigger_fuzz_" + std::to_string(::getpid());
    const std::string input = folder + ".in.qvtriggers";
    const std::string output = folder + ".out.qvtriggers";
    FILE* file = std::fopen(input.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    KYNTriggerSet set;
    // Saving an empty set also returns true but writes nothing, so the emptiness test must pass
    // before the output is read back.
    if (set.LoadTriggerFile(Widen(input)) && set.SaveTriggerFile(Widen(output), &KeepFile) &&
        !set.GetTriggers().empty())
    {
        KYNTriggerSet again;
        // Aborting makes the fuzzer record the input as a crash.
        if (!again.LoadTriggerFile(Widen(output)) || again.GetTriggers().size() != set.GetTriggers().size() ||
            again.GetNextID() != set.GetNextID())
            std::abort();
    }
    std::remove(input.c_str());
    std::remove(output.c_str());
    return 0;
}
