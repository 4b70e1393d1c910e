/*
 * Holds text keys sorted by time and parses them from lines of a number followed by text.
 * ParseLines returns keys in line order; it is SetKeys that sorts them.
 */
#include "platform/engine/NiTextKeyExtraData.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

void NiTextKeyExtraData::SetKeys(std::vector<TextKey> kKeys)
{
    // The stable sort keeps keys of equal time in the order they were given.
    std::stable_sort(kKeys.begin(), kKeys.end(),
                     [](const TextKey& a, const TextKey& b) { return a.m_fTime < b.m_fTime; });
    m_kKeys = std::move(kKeys);
}

bool NiTextKeyExtraData::FindKey(const std::string& kText, float& fTime) const
{
    for (const TextKey& k : m_kKeys)
    {
        if (k.m_kText == kText)
        {
            // Since the keys are sorted, this is the earliest key with that text. fTime is left
            // alone when none matches.
            fTime = k.m_fTime;
            return true;
        }
    }
    return false;
}

std::vector<NiTextKeyExtraData::TextKey> NiTextKeyExtraData::ParseLines(const std::string& kLines)
{
    std::vector<TextKey> kKeys;
    std::istringstream kStream(kLines);
    std::string kLine;
    while (std::getline(kStream, kLine))
    {
        const char* pcStart = kLine.c_str();
        char* pcEnd = nullptr;
        float fTime = std::strtof(pcStart, &pcEnd);
        // Nothing was consumed, so the line does not start with a number and is skipped.
        if (pcEnd == pcStart)
        {
            continue;
        }
        while (*pcEnd == ' ' || *pcEnd == '\t')
        {
            ++pcEnd;
        }
        std::string kText(pcEnd);
        // Drops the '\r' of Windows line ends: "0.5 start\r" gives time 0.5 and text "start". A
        // number with no text after it yields no key.
        while (!kText.empty() && (kText.back() == '\r' || kText.back() == ' '))
        {
            kText.pop_back();
        }
        if (!kText.empty())
        {
            kKeys.push_back(TextKey{fTime, kText});
        }
    }
    return kKeys;
}
