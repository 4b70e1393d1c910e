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
};
