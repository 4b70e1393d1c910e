/*
 * Works out the user's data and desktop folders from environment variables, the password database
 * and the text of user-dirs.dirs. Both getters fall back on HomeFolder, and GetDesktopFolder hands
 * the home folder to ReadDesktopFolder, which parses text and touches no file. No result is
 * cached, so a call sees the environment as it then stands. The folders are neither created nor
 * checked for existence.
 */
#include "platform/system/SystemFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace
{
// A HOME that is unset, empty or relative falls through to the password entry of the real user id.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
    {
        return home;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when it has no limit to give; 16384 bytes serve then. The entry's strings
    // lie in this buffer, so pw_dir must be copied out before it goes.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
    {
        return found->pw_dir;
    }
    return {};
}
} // namespace

std::string SystemFolders::GetLocalAppDataFolder()
{
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
    {
        return dataHome;
    }
    std::string home = HomeFolder();
    if (home.empty())
    {
        return {};
    }
    if (home.back() != '/')
    {
        home += '/';
    }
    return home + ".local/share";
}

std::string SystemFolders::ReadDesktopFolder(const std::string& userDirs, const std::string& home)
{
    static const std::string kKey = "XDG_DESKTOP_DIR=";
    // The slash after $HOME is kept by substr(5) below, so one at the end of home is dropped:
    // "/home/anna/" with "$HOME/Desk" gives "/home/anna/Desk".
    const std::string base = home.size() > 1 && home.back() == '/' ? home.substr(0, home.size() - 1) : home;
    std::string folder;
    std::istringstream lines(userDirs);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0)
        {
            continue;
        }
        // The value stands in double quotes; nothing in it is escaped but a quote or backslash.
        const size_t open = start + kKey.size();
        if (open >= line.size() || line[open] != '"')
        {
            continue;
        }
        std::string value;
        size_t at = open + 1;
        for (; at < line.size() && line[at] != '"'; ++at)
        {
            // The backslash is dropped and the next character taken as it is, so an escaped quote
            // does not end the value.
            if (line[at] == '\\' && at + 1 < line.size())
            {
                ++at;
            }
            value += line[at];
        }
        // No closing quote: the line is ignored and an earlier assignment stands.
        if (at >= line.size())
        {
            continue;
        }
        if (value.compare(0, 6, "$HOME/") == 0 && !base.empty())
        {
            folder = base + value.substr(5);
        }
        else if (value == "$HOME")
        {
            folder = base;
        }
        else if (!value.empty() && value[0] == '/')
        {
            folder = value;
        }
    }
    return folder;
}

std::string SystemFolders::GetDesktopFolder()
{
    const std::string home = HomeFolder();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string config;
    if (configHome != nullptr && configHome[0] == '/')
    {
        config = configHome;
    }
    else if (!home.empty())
    {
        config = home + (home.back() == '/' ? "" : "/") + ".config";
    }
    if (!config.empty())
    {
        // A file that cannot be opened leaves the text empty, which ends in the home folder below.
        std::ifstream file(config + "/user-dirs.dirs");
        std::ostringstream text;
        text << file.rdbuf();
        const std::string desktop = ReadDesktopFolder(text.str(), home);
        if (!desktop.empty())
        {
            return desktop;
        }
    }
    return home;
}
