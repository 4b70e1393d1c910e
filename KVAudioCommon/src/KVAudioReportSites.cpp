/*
 * Builds a constant table of report sites from the rows of KVAudioReportSites.def and sends
 * reports through it. The preprocessor joins each row's source, names, line and body into one
 * finished format string, so nothing is assembled at run time. A KVAudioSite value is the index of
 * its row, which ties the enumeration to the row order. ReportSite fetches the row and passes its
 * level, format and the caller's arguments to the reporter singleton, which decides whether the
 * text is delivered.
 */
#include "KVAudioCommon/KVAudioReportSites.h"

#include "KVAudioCommon/KVAudioReporter.h"

#include <cstdarg>

namespace KVAudio
{
namespace
{
#define KVAUDIO_U(text) u##text
// A row's line of 128 is first turned into "128" and then into u"128", so the number becomes part
// of the literal and takes no format argument.
#define KVAUDIO_LINE_TEXT(line) KVAUDIO_U(#line)
#define KVAUDIO_PREFIX(source, className, operation, line)                                                   \
    source u"|KVAudio::" className operation u"(" KVAUDIO_LINE_TEXT(line) u"):  "

#define KVAUDIO_LEVEL_INFO 0
#define KVAUDIO_LEVEL_WARNING 1
#define KVAUDIO_LEVEL_ERROR 2
#define KVAUDIO_LEVEL_CRITICAL 3

// Information rows are the bare body, without prefix or line break. The unused parameters stay so
// that every level's macro can be called with the same argument list.
#define KVAUDIO_FORMAT_INFO(source, className, operation, line, body) body
#define KVAUDIO_FORMAT_WARNING(source, className, operation, line, body)                                     \
    KVAUDIO_PREFIX(source, className, operation, line) u"Warning!  " body u"\n"
#define KVAUDIO_FORMAT_ERROR(source, className, operation, line, body)                                       \
    KVAUDIO_PREFIX(source, className, operation, line) u"ERROR!  " body u"\n"
#define KVAUDIO_FORMAT_CRITICAL(source, className, operation, line, body)                                    \
    KVAUDIO_PREFIX(source, className, operation, line)                                                       \
    u"******************** CRITICAL! ******************** " body u"\n"

// The level word is pasted into two macro names: ERROR picks both KVAUDIO_LEVEL_ERROR and
// KVAUDIO_FORMAT_ERROR, so number and text form cannot disagree.
const KVAudioSiteInfo kSites[] = {
#define KVAUDIO_SITE(id, level, source, className, operation, line, body)                                    \
    {KVAUDIO_LEVEL_##level,                                                                                  \
     KVAUDIO_FORMAT_##level(source, className, operation, line, body),                                       \
     source,                                                                                                 \
     className,                                                                                              \
     operation,                                                                                              \
     line,                                                                                                   \
     body},
#include "KVAudioCommon/KVAudioReportSites.def"
#undef KVAUDIO_SITE
};
// Stops the build when the number of rows differs from Count; it does not check their order.
static_assert(sizeof kSites / sizeof kSites[0] == size_t(KVAudioSite::Count));
} // namespace

const KVAudioSiteInfo& GetKVAudioSiteInfo(KVAudioSite site)
{
    // There is no range check, so the site must be below Count.
    return kSites[size_t(site)];
}

// The arguments must match the conversions in the row's body in number and type, since nothing
// checks them at compile time. A float arrives as a double. The result is false when the reporter
// drops the report.
bool ReportSite(KVAudioSite site, ...)
{
    const KVAudioSiteInfo& info = GetKVAudioSiteInfo(site);
    va_list args;
    va_start(args, site);
    bool reported = CKVAudioReporter::GetInstance()->ReportV(info.level, info.format, args);
    va_end(args);
    return reported;
}
} // namespace KVAudio
