// Reads fuzzed bytes as the paths chunk of a zone file: either every path is read or the manager is empty.
#include "kynlevel/LevelPathManager.h"
#include "kynutil/BoundedReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LevelPathManager manager;
    BoundedReader reader(data, size);
    const bool ok = manager.FromBuffer(reader);
    if (!ok && manager.GetPathCount() != 0)
        std::abort();
    return 0;
}
