#pragma once

#include <map>
#include <string>

// One locale of the locale table: its phrases and its font names, keyed exactly.
struct LocaleEntry
{
    std::u16string name;
    std::map<std::u16string, std::u16string> phrases;
    std::map<std::u16string, std::u16string> fonts;
};
