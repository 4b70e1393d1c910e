#include "bricklib/SystemInformation.h"

#include "bricklib/TextEncoding.h"

#include <sys/utsname.h>

#include <cstring>

namespace BRIK
{

namespace
{

SystemInformation Read()
{
    SystemInformation info;
    utsname names{};
    if (uname(&names) != 0)
        return info;
    // "6.1.0-18-amd64": major, minor, then the patch level as the build.
    const String release(names.release);
    uint32_t cursor = 0;
    uint32_t* parts[] = {&info.majorVersion, &info.minorVersion, &info.buildNumber};
    for (uint32_t* part : parts)
    {
        if (!release.ParseUInt32(*part, cursor) || cursor >= release.GetLength() ||
            release.CharAt(cursor) != u'.')
            break;
        ++cursor;
    }
    FromCodePage(info.servicePack, names.version, static_cast<uint32_t>(std::strlen(names.version)),
                 GetCodePageSetting().codePage);
    return info;
}

} // namespace

const SystemInformation& GetSystemInformation()
{
    static const SystemInformation info = Read();
    return info;
}

} // namespace BRIK
