#pragma once

#include <cstdint>

namespace KVAudio
{
// The report sites of KVAudioReportSites.def, by id.
enum class KVAudioSite : int32_t
{
#define KVAUDIO_SITE(id, level, source, className, operation, line, body) id,
#include "KVAudioCommon/KVAudioReportSites.def"
#undef KVAUDIO_SITE
    Count
};

// One row of the site table and the whole format its reports use.
struct KVAudioSiteInfo
{
    int32_t level;
    const char16_t* format;
    const char16_t* source;
    const char16_t* className;
    const char16_t* operation;
    int32_t line;
    const char16_t* body;
};

const KVAudioSiteInfo& GetKVAudioSiteInfo(KVAudioSite site);

// Reports the site's text with the given arguments through the reporter; false when the report was dropped.
bool ReportSite(KVAudioSite site, ...);

// Reports the site, whose text takes no arguments, and answers false: how a failed operation ends.
inline bool FailAtSite(KVAudioSite site)
{
    ReportSite(site);
    return false;
}
} // namespace KVAudio
