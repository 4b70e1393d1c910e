/*
 * Checks the folder lookup against environments set up by ScopedEnv, which puts the old values
 * back when its scope ends. The data folder and the user-dirs.dirs parser are checked by tables of
 * cases, the parser on plain text alone. The last test runs the whole desktop lookup over real
 * files in a temporary folder. The environment belongs to the whole process, so these tests must
 * not run beside other threads that read or change it.
 */
#include "platform/system/SystemFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    // Keeps the name as a bare pointer, so it must outlive the object; the old value is copied, as
    // setenv may invalidate what getenv answered.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
        {
            m_old = old;
        }
        // Null clears the variable, while "" sets it to an empty value; the cases below use both.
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
        // The optional tells a variable that was unset from one that was empty, so each is
        // restored as it was.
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
    // An empty and a relative XDG_DATA_HOME both fail the test for a leading slash, and
    // "/home/anna/" must not yield a double slash.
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
    // Skips under the conditions in which the password entry gives no absolute home folder to
    // compare with.
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/')
    {
        GTEST_SKIP() << "no password entry for this user";
    }
    std::string expected = entry->pw_dir;
    if (expected.back() != '/')
    {
        expected += '/';
    }
    // Must be cleared as well: an absolute XDG_DATA_HOME would be answered before the home folder
    // is looked up.
    ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(SystemFolders::GetLocalAppDataFolder(), expected + ".local/share");
}

TEST(SystemFoldersTest, DesktopFolderIsReadFromUserDirs)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // With two assignments the later one wins, so "$HOME/a" then "$HOME/b" gives "/home/anna/b".
    // Relative, unquoted, unterminated and commented values name no folder.
    const Case cases[] = {
        {"# written by "
         "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n",
         "/home/anna/Schreibtisch"},
        {"XDG_DESKTOP_DIR=\"/srv/desk top\"\n", "/srv/desk top"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/anna"},
        {"XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n", "/home/anna/b"},
        {"  XDG_DESKTOP_DIR=\"$HOME/Desk\\\"top\"", "/home/anna/Desk\"top"},
        {"XDG_DESKTOP_DIR=\"relative/desk\"\n", ""},
        {"XDG_DESKTOP_DIR=$HOME/Desktop\n", ""},
        {"XDG_DESKTOP_DIR=\"$HOME/unterminated\n", ""},
        {"#XDG_DESKTOP_DIR=\"/commented\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        // The home folder is passed with a trailing slash, so the "$HOME/..." rows also check that
        // it is not doubled.
        EXPECT_EQ(SystemFolders::ReadDesktopFolder(c.text, "/home/anna/"), c.expected) << c.text;
    }
}

TEST(SystemFoldersTest, DesktopFolderFromTheConfigurationFolderElseHome)
{
    // mkdtemp writes over the six X in place, so this must be a writable array. The blank and the
    // non-ASCII letter carry through to the paths under test.
    char pattern[] = "/tmp/kyn desktop \xc3\xa9XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    {
        ScopedEnv config("XDG_CONFIG_HOME", folder.c_str());
        ScopedEnv home("HOME", "/home/anna");
        EXPECT_EQ(SystemFolders::GetDesktopFolder(), "/home/anna") << "no user-dirs.dirs";
        {
            // The inner scope closes the stream, so the text is on disk before the next lookup
            // reads it.
            std::ofstream file(folder + "/user-dirs.dirs");
            file << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n";
        }
        EXPECT_EQ(SystemFolders::GetDesktopFolder(), "/home/anna/Desktop");
    }
    {
        // A relative configuration folder is ignored: the home folder's own .config is read.
        ScopedEnv config("XDG_CONFIG_HOME", "relative");
        // HOME is now the temporary folder, so the lookup goes to its .config, which does not
        // exist until created below.
        ScopedEnv home("HOME", folder.c_str());
        EXPECT_EQ(SystemFolders::GetDesktopFolder(), folder);
        std::filesystem::create_directory(folder + "/.config");
        {
            std::ofstream file(folder + "/.config/user-dirs.dirs");
            file << "XDG_DESKTOP_DIR=\"/srv/desk\"\n";
        }
        EXPECT_EQ(SystemFolders::GetDesktopFolder(), "/srv/desk");
    }
    std::filesystem::remove_all(folder);
}
