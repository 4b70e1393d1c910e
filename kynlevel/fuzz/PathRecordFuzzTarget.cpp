// Reads fuzzed bytes as path records of a zone file, one after the other, until one is refused; a record that
// is read is written again and must read back to the same path.
#include "kynlevel/LevelPath.h"
#include "kynutil/BoundedReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
std::vector<uint8_t> WriteRecord(LevelPath& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::tmpfile();
    if (file == nullptr)
        return bytes;
    if (path.ToFile(file) && std::fflush(file) == 0)
    {
        bytes.resize(static_cast<size_t>(std::ftell(file)));
        std::rewind(file);
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
            bytes.clear();
    }
    std::fclose(file);
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BoundedReader reader(data, size);
    for (int records = 0; records < 8 && reader.Remaining() > 0; ++records)
    {
        LevelPath path;
        if (!path.FromBuffer(reader))
            break;
        const std::vector<uint8_t> again = WriteRecord(path);
        BoundedReader second(again.data(), again.size());
        LevelPath copy;
        if (!copy.FromBuffer(second) || second.Remaining() != 0 || copy.GetName() != path.GetName() ||
            copy.GetWaypointCount() != path.GetWaypointCount())
            std::abort();
    }
    return 0;
}
