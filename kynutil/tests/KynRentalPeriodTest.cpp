/*
 * Checks the German wording of rental periods: a count with a singular or plural unit, a fixed
 * text for type 0, and a failure text for an unknown type.
 */
#include "kynutil/KynTimeText.h"
#include "kynutil/LocaleTranslator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
struct RentalCase
{
    uint64_t count;
    int32_t type;
    std::u16string expected;
};

TEST(FormatRentalPeriod, CountAndUnitSingularOnlyForOne)
{
    LocaleTranslator translator;
    ASSERT_TRUE(translator.LoadLocaleFile(u"fixtures/rental/locale.xml", u"de_DE"));
    // Type 0 ignores the count, so 0 and 7 read the same. Zero takes the plural.
    const RentalCase cases[] = {
        {1, 4, u"1 Tag"},
        {2, 4, u"2 Tage"},
        {0, 4, u"0 Tage"},
        {0, 0, u"für immer"},
        {7, 0, u"für immer"},
        {1, 5, u"1 Woche"},
        // A unit without a phrase is shown by its key.
        {3, 7, u"3 years"},
        {1, 1, u"1 second"},
        {1, 8, u"formatRentalPeriod FAILED"},
        {1, -1, u"formatRentalPeriod FAILED"},
    };
    for (const RentalCase& c : cases)
    {
        EXPECT_EQ(c.expected, formatRentalPeriod(translator, c.count, c.type))
            << c.count << " of type " << c.type;
    }
}
} // namespace
