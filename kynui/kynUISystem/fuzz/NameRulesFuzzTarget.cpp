// The character name rules' letter files: the input is the letters, then after the first zero byte the
// vowels, then after the next one a proposed name, all as the files hold them (UTF-8 of any quality).
#include "kynUISystem/CharacterNameRules.h"

#include "kynutil/KynStringConvert.h"

#include <cstddef>
#include <cstdint>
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
    CharacterNameRules rules;
    rules.SetLetters(parts[0]);
    rules.SetVowels(parts[1]);
    rules.IsValid(UTF8ToWString(parts[2]));
    return 0;
}
