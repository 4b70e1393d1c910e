/*
 * Pins the exact spelling of the keys that address a query result's count, row counts and cells,
 * and the length at which an overlong key is cut.
 */
#include "database/KYNDBResultKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(KYNDBResultKeys, FormsTheKeysOfAKeyedResult)
{
    EXPECT_TRUE(std::u16string(KYNDBResultKeys::FormatResultCountKey()) == u"Result.Count");
    EXPECT_TRUE(std::u16string(KYNDBResultKeys::FormatResultRowCountKey(2)) == u"Result[2].RowCount");
    EXPECT_TRUE(std::u16string(KYNDBResultKeys::FormatResultRowKey(0, 11, u"name")) ==
                u"Result[0].Row[11].name");
    // A null column drops the trailing dot too.
    EXPECT_TRUE(std::u16string(KYNDBResultKeys::FormatResultRowKey(3, 4, nullptr)) == u"Result[3].Row[4]");
}

TEST(KYNDBResultKeys, LongColumnNamesAreCutInsideTheBuffer)
{
    const std::u16string column(3000, u'x');
    const std::u16string key = KYNDBResultKeys::FormatResultRowKey(1, 2, column.c_str());
    // The 17 characters of the prefix survive whole; the cut falls in the column name.
    EXPECT_EQ(key.size(), KYNDBResultKeys::kBufferChars - 1);
    EXPECT_TRUE(key.substr(0, 17) == u"Result[1].Row[2].");
}

} // namespace
