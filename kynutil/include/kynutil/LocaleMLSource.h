#pragma once

#include <string>
#include <utility>
#include <vector>

// What a LocaleML file is written from: locale names, then phrases and fonts with one text per locale
// (UTF-8).
struct LocaleMLSource
{
    struct Entry
    {
        std::string id;
        std::vector<std::pair<std::string, std::string>> translations;
    };

    std::vector<std::string> locales;
    std::vector<Entry> phrases;
    std::vector<Entry> fonts;
};
