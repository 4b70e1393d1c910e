/*
 * Serves a table fixed at compile time: both lookups scan the rows in order and stop at the first
 * match, and row pointers stay valid for the whole run.
 */
#include "bricklib/BrickCatalogue.h"

#include <cstring>
#include <iterator>

namespace BRIK
{

namespace
{

constexpr BrickCatalogue::Row kRows[] = {
#include "BrickCatalogueRows.inc"
};

} // namespace

const BrickCatalogue::Row* BrickCatalogue::Rows(uint32_t& count)
{
    count = static_cast<uint32_t>(std::size(kRows));
    return kRows;
}

const BrickCatalogue::Row* BrickCatalogue::Find(uint32_t designID)
{
    for (const Row& row : kRows)
        if (row.designID == designID)
            return &row;
    return nullptr;
}

std::optional<uint32_t> BrickCatalogue::DesignWithCorrection(const char* role)
{
    // strcmp needs a real string, so role must not be null.
    for (const Row& row : kRows)
        if (std::strcmp(row.correction, role) == 0)
            return row.designID;
    return std::nullopt;
}

} // namespace BRIK
