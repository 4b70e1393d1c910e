#include "bricklib/ReadWholeFile.h"

namespace BRIK
{

bool ReadWholeFile(File& file, AString& out)
{
    const uint64_t size = file.GetSize();
    if (size >= 0xFFFFFFFFull)
        return false;
    AString bytes;
    if (size == 0)
    {
        out = bytes;
        return true;
    }
    bytes.Reserve(static_cast<uint32_t>(size));
    if (!file.Read(size, bytes.GetWritableBuffer()))
        return false;
    bytes.SetLength(static_cast<uint32_t>(size));
    out = bytes;
    return true;
}

} // namespace BRIK
