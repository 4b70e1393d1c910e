/*
 * Walks the compiled-in rows to check that ids and correction roles are unique, and that the
 * lookups agree with the walk.
 */
#include "bricklib/BrickCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{

using BRIK::BrickCatalogue;

// The model readers correct designs by these roles, so each must name exactly one row.
TEST(BrickCatalogueTest, EveryCorrectionRoleNamesOneDesign)
{
    uint32_t count = 0;
    const BrickCatalogue::Row* rows = BrickCatalogue::Rows(count);
    ASSERT_GT(count, 0u);
    std::set<uint32_t> designs;
    for (uint32_t i = 0; i < count; ++i)
    {
        EXPECT_TRUE(designs.insert(rows[i].designID).second) << rows[i].designID;
        // Compares addresses, so a repeated id fails here too: Find would return the earlier row.
        EXPECT_EQ(&rows[i], BrickCatalogue::Find(rows[i].designID));
    }
    for (const char* role : {"R", "S", "D1", "D2", "D3", "D4", "F1", "F2"})
    {
        // Counted by hand because DesignWithCorrection stops at the first match and would hide a
        // second row with the role.
        int named = 0;
        for (uint32_t i = 0; i < count; ++i)
            named += std::strcmp(rows[i].correction, role) == 0;
        EXPECT_EQ(1, named) << role;
        EXPECT_TRUE(BrickCatalogue::DesignWithCorrection(role).has_value()) << role;
    }
    EXPECT_FALSE(BrickCatalogue::DesignWithCorrection("X").has_value());
    EXPECT_EQ(nullptr, BrickCatalogue::Find(0));
}

} // namespace
