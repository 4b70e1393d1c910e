#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A scratch folder under /tmp for tests that write files; removed with the object.
class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/kynutil-test-XXXXXX";
        if (::mkdtemp(pattern) != nullptr)
            mPath = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(mPath); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with a trailing "/", ready to have a file name appended.
    std::string Prefix() const { return mPath + "/"; }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Prefix() + name, std::ios::binary) << bytes;
        return Prefix() + name;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream file(Prefix() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    std::string mPath;
};
