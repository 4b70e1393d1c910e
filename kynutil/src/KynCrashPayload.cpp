#include "kynutil/KynCrashPayload.h"

#include "kynutil/KynBase64.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWholeFile.h"

std::string KynCrashPayload::Build(const std::u16string& report, const std::u16string& dumpPath)
{
    std::string payload(kMagic);
    payload.push_back('\0');
    payload += WStringToString(report);
    if (dumpPath.empty())
    {
        return payload;
    }
    std::string dump;
    if (!ReadWholeFile(KynHostPath::Resolve(dumpPath), dump))
    {
        return payload;
    }
    const std::string name = WStringToString(StripPath(dumpPath, true, false));
    payload += kSeparator;
    payload.push_back(static_cast<char>(name.size() & 0xFF));
    payload += name;
    payload += dump;
    return payload;
}

std::string KynCrashPayload::FormBody(const std::string& payload)
{
    return "crashlog=" + Base64EncodeString(payload);
}
