/*
 * Builds the technique table by including one definition list twice with different macros. The
 * first pass turns the state lines into named constants, and the second turns the technique lines
 * into entries that refer to those constants by name.
 */
#include "platform/engine/NiTechniqueTable.h"

namespace
{
namespace States
{
// The technique macros expand to nothing here, so a state must be defined in the list for a
// technique naming it to compile.
#define NI_TECHNIQUE_STATE(state, options) constexpr const char* state = options;
#define NI_TECHNIQUE(name, fragment, state)
#define NI_TECHNIQUE_VS(name, vertex, fragment, state)
#include "effects/techniques.def"
#undef NI_TECHNIQUE_VS
#undef NI_TECHNIQUE
#undef NI_TECHNIQUE_STATE
} // namespace States
} // namespace

const std::vector<NiTechniqueTable::Entry>& NiTechniqueTable::GetEntries()
{
    static const std::vector<Entry> s_kEntries = {
#define NI_TECHNIQUE_STATE(state, options)
#define NI_TECHNIQUE(name, fragment, state) {#name, #fragment, States::state},
#define NI_TECHNIQUE_VS(name, vertex, fragment, state) {#name, #fragment, States::state, #vertex},
#include "effects/techniques.def"
#undef NI_TECHNIQUE_VS
#undef NI_TECHNIQUE
#undef NI_TECHNIQUE_STATE
    };
    return s_kEntries;
}

// Exact, case-sensitive search; the first match wins. The pointer stays valid because the table is
// a static that is never changed.
const NiTechniqueTable::Entry* NiTechniqueTable::Find(const std::string& kName)
{
    for (const Entry& k : GetEntries())
    {
        if (kName == k.m_pcName)
        {
            return &k;
        }
    }
    return nullptr;
}
