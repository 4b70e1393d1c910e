#include "platform/movie/GFxDiskFileOpener.h"

#include "kynutil/KynWholeFile.h"
#include "platform/movie/GMemoryFile.h"

#include <vector>

namespace
{
// The bytes of one file read whole, kept alive by the files over them.
class FileBytes : public NiRefObject
{
public:
    std::vector<uint8_t> bytes;
};
} // namespace

GFilePtr GFxDiskFileOpener::OpenFile(const char* url, int32_t, int32_t)
{
    if (url == nullptr)
        return nullptr;
    NiPointer<FileBytes> data = new FileBytes;
    if (!ReadWholeFile(url, data->bytes))
        return nullptr;
    const int32_t length = static_cast<int32_t>(std::min<size_t>(data->bytes.size(), INT32_MAX));
    return GFilePtr(new GMemoryFile(url, data->bytes.data(), length, NiPointer<NiRefObject>(data.data())));
}
