/*
 * Checks the three ModelNames lookups as plain input and output, with no game world: the folder
 * path of a user model from its id, and the names of a model category and of a build kind.
 * Negative and too large numbers are covered too, since both name lookups must fall back to a
 * default name.
 */
#include "kyngame/components/building/ModelNames.h"

#include <gtest/gtest.h>

namespace
{
TEST(ModelNamesTest, UserModelsLiveInAFolderOfTheirLastThreeDigits)
{
    // The folder is the id modulo 1000, padded to three digits, and the last part is the whole id
    // padded to 20 digits, the length of the largest 64-bit value. So 5 gives 005.
    EXPECT_EQ(ModelNames::GetUserModelBasePath(1234567), u"BrickModels\\UserMade\\567\\00000000000001234567");
    EXPECT_EQ(ModelNames::GetUserModelBasePath(5), u"BrickModels\\UserMade\\005\\00000000000000000005");
    EXPECT_EQ(ModelNames::GetUserModelBasePath(18446744073709551615ull),
              u"BrickModels\\UserMade\\615\\18446744073709551615");
}

TEST(ModelNamesTest, CategoriesAndBuildKindsHaveTheirNames)
{
    const std::u16string categories[] = {u"misc",     u"sculpture", u"machine", u"vehicle",
                                         u"creature", u"ambient",   u"misc"};
    // The category is also the index into the expected names, so the upper bound must grow with
    // the array.
    for (int32_t category = 0; category <= 6; ++category)
    {
        EXPECT_EQ(ModelNames::GetModelCategoryName(category), categories[category]) << category;
    }
    EXPECT_EQ(ModelNames::GetModelCategoryName(-1), u"misc");

    // Kinds index the list directly: 0 and the kinds past its end have no name.
    const std::u16string kinds[] = {u"unknown build", u"pet build",         u"rocket build",
                                    u"car build",     u"exoskeleton build", u"unknown build",
                                    u"unknown build", u"unknown build"};
    for (int32_t kind = 0; kind <= 7; ++kind)
    {
        EXPECT_EQ(ModelNames::GetBuildKindName(kind), kinds[kind]) << kind;
    }
    EXPECT_EQ(ModelNames::GetBuildKindName(-3), u"unknown build");
    EXPECT_EQ(ModelNames::GetBuildKindName(1000), u"unknown build");
}
} // namespace
