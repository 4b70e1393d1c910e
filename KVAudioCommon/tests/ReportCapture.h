#pragma once

#include "KVAudioCommon/KVAudioReporter.h"

#include <string>
#include <utility>
#include <vector>

// Sets the library's reporter up with a callback that keeps every report, and tears it down again.
class ReportCapture
{
public:
    ReportCapture()
    {
        Reports().clear();
        KVAudio::CKVAudioReporter::GetInstance()->SetUp(&Keep);
    }
    ~ReportCapture() { KVAudio::CKVAudioReporter::DestroyInstance(); }

    static std::vector<std::pair<int, std::u16string>>& Reports()
    {
        static std::vector<std::pair<int, std::u16string>> reports;
        return reports;
    }

    // The bodies only: each report's text after its level mark, without the line break.
    static std::vector<std::string> Bodies()
    {
        std::vector<std::string> bodies;
        for (const auto& [level, text] : Reports())
        {
            std::string narrow(text.begin(), text.end());
            for (const char* mark :
                 {"Warning!  ", "ERROR!  ", "******************** CRITICAL! ******************** "})
            {
                size_t at = narrow.find(mark);
                if (at != std::string::npos)
                {
                    narrow = narrow.substr(at + std::char_traits<char>::length(mark));
                    break;
                }
            }
            if (!narrow.empty() && narrow.back() == '\n')
                narrow.pop_back();
            bodies.push_back(narrow);
        }
        return bodies;
    }

private:
    static int32_t Keep(int32_t level, const char16_t* text)
    {
        Reports().emplace_back(level, text);
        return 0;
    }
};
