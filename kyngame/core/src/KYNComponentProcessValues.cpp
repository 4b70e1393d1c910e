/*
 * Keeps a process-wide list of reset functions and calls them in the order they were added; a null
 * or already listed function is not added.
 */
#include "kyngame/KYNComponentProcessValues.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<KYNComponentProcessValues::Reset>& Resets()
{
    static std::vector<KYNComponentProcessValues::Reset> resets;
    return resets;
}
} // namespace

void KYNComponentProcessValues::AddReset(Reset reset)
{
    std::vector<Reset>& resets = Resets();
    if (reset != nullptr && std::find(resets.begin(), resets.end(), reset) == resets.end())
    {
        resets.push_back(reset);
    }
}

void KYNComponentProcessValues::ResetAll()
{
    for (Reset reset : Resets())
    {
        reset();
    }
}
