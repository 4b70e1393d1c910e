/*
 * Turns names into their places in fixed tables and places back into names, with a set fallback
 * for whatever a table does not hold.
 */
#include "kynUIScenes/Quillmark/QuillmarkPathTables.h"

#include <algorithm>

namespace
{
// The index of the name in the table, or the value given for a name it does not hold.
template <typename Table, typename Name> int32_t IndexOf(const Table& table, Name name, int32_t unknown)
{
    const auto found = std::find(table.begin(), table.end(), name);
    return found == table.end() ? unknown : static_cast<int32_t>(found - table.begin());
}

template <typename Table> std::u16string_view NameAt(const Table& table, int32_t index)
{
    // A negative or too large index gives the first name, so a table must hold at least one.
    return index >= 0 && index < static_cast<int32_t>(table.size()) ? table[index] : table[0];
}
} // namespace

namespace Quillmark
{
int32_t PathTypeFromName(std::u16string_view name)
{
    return IndexOf(kPathTypeNames, name, -1);
}

int32_t WaypointModeFromName(std::string_view name)
{
    // Modes count from 1, so an unknown name gives -1 + 1 = 0, which WaypointMode takes as no
    // mode.
    return IndexOf(kWaypointModeNames, name, -1) + 1;
}

int32_t PathBehaviorFromName(std::u16string_view name)
{
    return IndexOf(kPathBehaviorNames, name, -1);
}

int32_t RentalTimeUnitFromName(std::u16string_view name)
{
    // An unknown unit becomes 0, the first one, and cannot be told from it.
    return IndexOf(kRentalTimeUnitNames, name, 0);
}

int32_t BuilderRankFromName(std::u16string_view name)
{
    return IndexOf(kBuilderRankNames, name, 0);
}

std::u16string_view RentalTimeUnitName(int32_t index)
{
    return NameAt(kRentalTimeUnitNames, index);
}

std::u16string_view BuilderRankName(int32_t index)
{
    return NameAt(kBuilderRankNames, index);
}
} // namespace Quillmark
