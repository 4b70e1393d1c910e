#include "client/KYNUserFolder.h"

#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

// The crash handler names its files "<base>_<time>.log" and "<base>_<time>_Minidump.mdmp": the base must
// lead into the log folder, not sit beside it with the folder's name glued on.
TEST(KYNUserFolder, CrashReportsGoIntoTheLogFolder)
{
    TempFolder temp;
    const std::string appData = temp.Folder("appdata");
    ASSERT_TRUE(KYNUserFolder::CreateUserFolders(appData));
    const std::filesystem::path base = KYNUserFolder::GetCrashReportBaseName(appData);
    EXPECT_EQ("KYNCrashLog", base.filename());
    EXPECT_TRUE(std::filesystem::equivalent(base.parent_path(), KYNUserFolder::GetLogFolder(appData)));

    // Without an application-data folder the reports go to the working folder.
    EXPECT_EQ("KYNCrashLog", KYNUserFolder::GetCrashReportBaseName(""));
}
