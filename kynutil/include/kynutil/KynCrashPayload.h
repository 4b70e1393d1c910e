#pragma once

#include <string>

// The bytes the crash report server takes: "QVCF", a zero byte and the report (one byte per character); when
// the dump could be read, a separator, the dump's file name with its length byte, and the dump's bytes.
class KynCrashPayload
{
public:
    static constexpr const char* kMagic = "QVCF";
    static constexpr const char* kSeparator = "KkK170891tpbkKk__FV_KKKkkkjjwq";

    // dumpPath may be empty or unreadable: the payload then ends with the report.
    static std::string Build(const std::u16string& report, const std::u16string& dumpPath);
    // The form body of the upload: "crashlog=" and the payload in Base64.
    static std::string FormBody(const std::string& payload);
};
