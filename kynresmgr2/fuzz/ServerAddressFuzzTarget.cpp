// A download address setting, and an address service's answer, as the download thread reads them.
#include "kynresmgr2/ResMgrDownloader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ResMgrDownloader::ServerUrl server;
    const bool usable = ResMgrDownloader::ParseServerUrl(text, server);
    const std::string address = ResMgrDownloader::PublicAddressFrom(text);
    return usable && !address.empty() ? 1 : 0;
}
