#include "platform/system/SystemFolders.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace
{
// Sets or clears one environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
        {
            m_old = old;
        }
        if (value != nullptr)
        {
            setenv(name, value, 1);
        }
        else
        {
            unsetenv(name);
        }
    }
    ~ScopedEnv()
    {
        if (m_old)
        {
            setenv(m_name, m_old->c_str(), 1);
        }
        else
        {
            unsetenv(m_name);
        }
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};
} // namespace

TEST(SystemFoldersTest, LocalAppDataFollowsXdgRules)
{
    struct Case
    {
        const char* dataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/home/anna", "/data/xdg"},
        {nullptr, "/home/anna", "/home/anna/.local/share"},
        {"", "/home/anna/", "/home/anna/.local/share"},
        {"relative/xdg", "/home/anna", "/home/anna/.local/share"},
        {nullptr, "/home/Jos\xc3\xa9", "/home/Jos\xc3\xa9/.local/share"},
    };
    for (const Case& c : cases)
    {
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(SystemFolders::GetLocalAppDataFolder(), c.expected)
            << (c.dataHome ? c.dataHome : "(unset)");
    }
}

TEST(SystemFoldersTest, WithoutHomeVariableUsesPasswordDatabase)
{
    passwd* entry = getpwuid(getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/')
    {
        GTEST_SKIP() << "no password entry for this user";
    }
    std::string expected = entry->pw_dir;
    if (expected.back() != '/')
    {
        expected += '/';
    }
    ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(SystemFolders::GetLocalAppDataFolder(), expected + ".local/share");
}
