#pragma once

#include <string>

// The user's own folder of the client, "Korvane/Tessar/" in the local application-data folder, with the
// "Screenshots" and "Log Files" folders inside it (UTF-8 host paths).
class KYNUserFolder
{
public:
    // Ends with "/"; empty when the system names no application-data folder.
    static std::string GetUserFolder(const std::string& appDataFolder);
    static std::string GetLogFolder(const std::string& appDataFolder);
    // Ends with "/": the screenshots' names are formed by writing them straight after it.
    static std::string GetScreenshotFolder(const std::string& appDataFolder);
    // The first part of the crash reports' names, "KYNCrashLog" in the log folder ("KYNCrashLog" alone, in
    // the working folder, when there is no user folder); the crash handler adds the time and the extension.
    static std::string GetCrashReportBaseName(const std::string& appDataFolder);
    // Creates the user folder with its two subfolders; folders that exist are no error.
    static bool CreateUserFolders(const std::string& appDataFolder);
};
