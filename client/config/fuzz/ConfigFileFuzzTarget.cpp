// The configuration files: the first byte chooses the "key=type:value" text form (boot.cfg, kyn.cfg.default)
// or the XML settings document (kyn.xml), the rest is the file.
#include "FuzzInputFile.h"
#include "client/KYNConfigFile.h"
#include "kynutil/KynNameValue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    static FuzzInputFile file("kyn.cfg");
    const std::string& path = file.Write(data + 1, size - 1);
    KynNameValue set;
    if ((data[0] & 1) == 0)
    {
        KYNConfigFile::ReadTextConfig(path, set);
    }
    else
    {
        KYNConfigFile::ReadXMLConfig(path, set);
    }
    return 0;
}
