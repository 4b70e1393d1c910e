#include "bricklib/OpenFileByName.h"

#include "bricklib/TextEncoding.h"

namespace BRIK
{

std::FILE* OpenFileByName(const String& path, const char* mode)
{
    if (path.IsEmpty())
        return nullptr;
    AString hostPath;
    EncodeText(hostPath, kTextEncodingUtf8, path, 0, String::kToEnd);
    return std::fopen(hostPath.GetBuffer(), mode);
}

} // namespace BRIK
