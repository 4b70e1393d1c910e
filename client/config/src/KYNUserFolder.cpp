/*
 * Builds the user's settings, log, screenshot and crash report paths under an application data
 * folder, and creates the log and screenshot folders on disk. An empty application data folder
 * gives empty paths, except for the crash report name, which falls back to a bare relative one.
 */
#include "client/KYNUserFolder.h"

#include <filesystem>
#include <system_error>

std::string KYNUserFolder::GetUserFolder(const std::string& appDataFolder)
{
    if (appDataFolder.empty())
    {
        return {};
    }
    return appDataFolder + (appDataFolder.back() == '/' ? "" : "/") + "Korvane/Tessar/";
}

std::string KYNUserFolder::GetLogFolder(const std::string& appDataFolder)
{
    std::string folder = GetUserFolder(appDataFolder);
    return folder.empty() ? folder : folder + "Log Files";
}

std::string KYNUserFolder::GetScreenshotFolder(const std::string& appDataFolder)
{
    std::string folder = GetUserFolder(appDataFolder);
    return folder.empty() ? folder : folder + "Screenshots/";
}

std::string KYNUserFolder::GetCrashReportBaseName(const std::string& appDataFolder)
{
    std::string folder = GetLogFolder(appDataFolder);
    return folder.empty() ? "KYNCrashLog" : folder + "/KYNCrashLog";
}

bool KYNUserFolder::CreateUserFolders(const std::string& appDataFolder)
{
    if (appDataFolder.empty())
    {
        return false;
    }
    std::error_code error;
    bool ok = true;
    for (const std::string& folder : {GetLogFolder(appDataFolder), GetScreenshotFolder(appDataFolder)})
    {
        std::filesystem::create_directories(folder, error);
        // The check asks for the folder itself, because create_directories also returns false for
        // one that already exists.
        ok = ok && std::filesystem::is_directory(folder, error);
    }
    return ok;
}
