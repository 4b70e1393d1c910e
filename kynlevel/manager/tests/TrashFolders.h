#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A resource folder with its "maps" folder under a temporary root, and the desktop's trash moved beside it
// for as long as the object lives.
class TrashFolders
{
public:
    explicit TrashFolders(const std::string& name, const std::filesystem::path& mapsFolder)
        : root(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "res" / "maps" / mapsFolder);
        std::filesystem::create_directories(root / "data");
        const char* old = std::getenv("XDG_DATA_HOME");
        m_hadDataHome = old != nullptr;
        m_oldDataHome = m_hadDataHome ? old : "";
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    }
    ~TrashFolders()
    {
        if (m_hadDataHome)
        {
            setenv("XDG_DATA_HOME", m_oldDataHome.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_DATA_HOME");
        }
        std::filesystem::remove_all(root);
    }
    TrashFolders(const TrashFolders&) = delete;
    TrashFolders& operator=(const TrashFolders&) = delete;

    std::filesystem::path Resources() const { return root / "res"; }
    // A small file at the path inside the resource folder.
    std::filesystem::path Write(const std::filesystem::path& relative) const
    {
        const std::filesystem::path path = Resources() / relative;
        std::ofstream(path) << "level file";
        return path;
    }

    const std::filesystem::path root;

private:
    std::string m_oldDataHome;
    bool m_hadDataHome = false;
};
