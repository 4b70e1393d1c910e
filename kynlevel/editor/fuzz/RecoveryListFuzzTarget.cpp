// Reads fuzzed bytes as a recovery copy's list of files: whatever the text, an accepted list holds one to
// 4,096 files, each with a digest of 32 hexadecimal digits and a path.
#include "kynlevel/editor/QMRecoveryList.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<QMRecoveryList::Entry> entries;
    if (!QMRecoveryList::Parse(text, entries))
        return 0;
    if (entries.empty() || entries.size() > 4096)
        std::abort();
    for (const QMRecoveryList::Entry& entry : entries)
        if (entry.digest.size() != 32 || entry.path.empty())
            std::abort();
    return 0;
}
