#pragma once

#include <string>

// The user's folders that the client writes into (UTF-8 host paths).
class SystemFolders
{
public:
    // The local application-data folder: $XDG_DATA_HOME when it is an absolute path, else
    // $HOME/.local/share (the home folder from the password database when HOME is unset).
    // Empty when no home folder can be found.
    static std::string GetLocalAppDataFolder();
    // The desktop folder: XDG_DESKTOP_DIR of user-dirs.dirs in the XDG configuration folder
    // ($XDG_CONFIG_HOME when absolute, else $HOME/.config), else the home folder. Empty when no home folder
    // can be found.
    static std::string GetDesktopFolder();
    // The desktop folder that a user-dirs.dirs text names: "$HOME/..." (the home folder put in) or an
    // absolute path, in double quotes; empty when the text names none of those. The last assignment counts.
    static std::string ReadDesktopFolder(const std::string& userDirs, const std::string& home);
};
