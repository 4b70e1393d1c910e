#pragma once

#include <string>
#include <vector>

// The techniques the effect library provides, expanded from "effects/techniques.def": the same list the
// build turns into the effect source "Techniques.FX".
class NiTechniqueTable
{
public:
    struct Entry
    {
        const char* m_pcName;
        const char* m_pcFragment;
        // The pass options of the technique's state ("" for plain opaque drawing).
        const char* m_pcPassOptions;
        const char* m_pcVertex = "StandardVS";
    };

    static const std::vector<Entry>& GetEntries();
    // Null for a name that is not in the list (names match exactly).
    static const Entry* Find(const std::string& kName);
};
