// The resource manifest (and a hotfix file of the same form), as a download of the version files gives it.
#include "FuzzInputFile.h"
#include "kynutil/ResourceManifest.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzInputFile file("trunk.txt");
    file.Write(data, size);
    ResourceManifest manifest;
    if (manifest.LoadFile(file.GetName().c_str(), file.GetFolder().c_str()))
    {
        manifest.Find("client\\res\\a.txt");
    }
    return 0;
}
