#pragma once

#include <cstdint>
#include <map>
#include <string>

// The list of resource files a version of the game ships, read from the manifest file and the hotfix file
// whose lines replace the manifest's; asked whether a local file is current.
class ResourceManifest
{
public:
    // One shipped file: its normalised path and the five columns that follow it in the file.
    struct Record
    {
        std::string key;
        int32_t number1 = 0;
        std::string text1;
        int32_t number2 = 0;
        std::string text2;
        std::string text3;
    };

    ResourceManifest() = default;
    virtual ~ResourceManifest() = default;

    // Reads folder + fileName (no separator added); false when the file does not open or its header line is
    // invalid, else every record is merged in, replacing records of the same key.
    bool LoadFile(const char* fileName, const char* folder);
    // The hotfix file is read only when the manifest loaded; its own result does not count.
    bool Load(const char* manifestName, const char* hotfixName, const char* folder);
    // Looks the path up by the quick-check table's key; null for an absent or empty path.
    const Record* Find(const char* path) const;

    int32_t GetVersion() const { return mVersion; }
    const std::string& GetVersionText() const { return mVersionText; }
    const std::string& GetVersionText2() const { return mVersionText2; }
    size_t GetRecordCount() const { return mRecords.size(); }

private:
    std::map<std::string, Record> mRecords;
    int32_t mVersion = 0;
    std::string mVersionText;
    std::string mVersionText2;
};
