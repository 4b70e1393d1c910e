// A downloaded ".sd0" file, inflated chunk by chunk up to what a caller would expect of one file.
#include "kynresmgr2/ChunkedCompression.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out;
    UncompressChunked(data, size, out, size_t(16) << 20);
    return 0;
}
