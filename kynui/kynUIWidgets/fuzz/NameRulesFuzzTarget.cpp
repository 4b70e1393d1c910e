// The name rules' letter files: the input is the letters file, then after the first zero byte the vowels
// file, then after the next one a proposed name as UTF-8 of any quality, judged by both rules.
#include "kynUIWidgets/KynNameChecker.h"
#include "kynUIWidgets/KynNameRules.h"

#include "kynutil/KynStringConvert.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    for (std::string_view& part : parts)
    {
        const size_t zero = rest.find('\0');
        part = rest.substr(0, zero);
        rest = zero == std::string_view::npos ? std::string_view() : rest.substr(zero + 1);
    }
    KynNameCharacterList lists[2];
    for (int i = 0; i < 2; ++i)
    {
        std::istringstream in{std::string(parts[i])};
        lists[i].Read(in);
    }
    const std::u16string name = UTF8ToWString(parts[2]);
    const KynNameRules rules(lists[0], lists[1]);
    KynNameChecker checker(lists[0], lists[1]);
    rules.IsValidName(name.c_str());
    checker.SetName(name.c_str());
    checker.Check();
    return 0;
}
