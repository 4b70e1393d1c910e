// The utility library's constants that callers depend on, each read from where its owner keeps it.
#include "kynutil/Guid.h"
#include "kynutil/KynCrashHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(UtilityValues, TheNullAndDefaultIdsAreAllZeroAndADefaultIdIsNull)
{
    struct Case
    {
        const char* what;
        Guid id;
    };
    const Case cases[] = {
        {"NULL_GUID", Guid::NULL_GUID},
        {"DEFAULT_GUID", Guid::DEFAULT_GUID},
        {"a default id", Guid()},
        {"an id of zero parts", Guid(0, 0, 0, nullptr)},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(c.id.IsNull()) << c.what;
        EXPECT_EQ(c.id, Guid::NULL_GUID) << c.what;
        EXPECT_STREQ(c.id.ToString(), "{00000000-0000-0000-0000-000000000000}") << c.what;
    }
    // One bit anywhere is no longer null.
    const uint8_t tail[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_FALSE(Guid(0, 0, 0, tail).IsNull());
    EXPECT_FALSE(Guid(1, 0, 0, nullptr).IsNull());
}

TEST(UtilityValues, CrashReportNamesBeforeTheClientSetsItsFolder)
{
    const KynCrashHandler::Settings settings;
    const std::pair<std::u16string, std::u16string> cases[] = {
        {settings.reportBaseName, u"CrashLog"},
        {settings.reportExtension, u".log"},
        {settings.uploadPath, u"/dyn/qvcrash.php"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(value, expected);
    EXPECT_EQ(settings.uploadPort, 443);
}

} // namespace
