#include "kynutil/KynDebugReporter.h"

#include "kynutil/KynFormat.h"
#include "kynutil/KynStringConvert.h"

bool KynLogger::DebugReporter::Log(const char16_t* text, int32_t level)
{
    char16_t line[kMaxMessageChars + 1];
    const int length = KynSnprintf(line, kMaxMessageChars, u"%d:%s\n", level, text);
    const size_t units = length < 0 ? kMaxMessageChars : static_cast<size_t>(length);
    if (mOutput != nullptr)
    {
        const std::string utf8 = WStringToUTF8(std::u16string_view(line, units));
        std::fwrite(utf8.data(), 1, utf8.size(), mOutput);
    }
    return true;
}
