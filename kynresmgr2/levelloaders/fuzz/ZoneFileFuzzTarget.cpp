// Reads fuzzed bytes as a zone file; a file that is read must hold no more than its bytes can carry.
#include "kynlevelloaders/ZoneLoader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZoneLoader::Contents contents;
    if (!ZoneLoader::ReadZoneFile(data, size, contents))
    {
        if (!contents.scenes.empty() || !contents.transitions.empty() || !contents.pathData.empty())
            std::abort();
        return 0;
    }
    if (contents.version > ZoneLoader::kNewestVersion || contents.pathData.size() > size ||
        contents.scenes.size() > size || contents.transitions.size() > size)
        std::abort();
    return 0;
}
