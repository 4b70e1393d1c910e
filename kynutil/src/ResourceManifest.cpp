#include "kynutil/ResourceManifest.h"

#include "kynutil/KynHostPath.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynQuickCheckTable.h"
#include "kynutil/KynTextHelpers.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace
{

constexpr const char* kSeparators = ",\r\n";

int32_t ReadNumber(const std::string& text)
{
    return static_cast<int32_t>(std::atoi(text.c_str()));
}

// The line keeps its line feed: it is one of the separators, so a last field left empty before it still
// counts.
bool ReadLine(std::istream& file, std::string& line)
{
    if (!std::getline(file, line))
        return false;
    if (!file.eof())
        line += '\n';
    return true;
}

} // namespace

bool ResourceManifest::LoadFile(const char* fileName, const char* folder)
{
    if (fileName == nullptr)
        return false;
    const std::string path = std::string(folder != nullptr ? folder : "") + fileName;
    std::ifstream file(KynHostPath::ResolveNarrow(path), std::ios::binary);
    if (!file)
        return false;

    std::string line;
    std::vector<std::string> fields;
    if (!ReadLine(file, line) || !ReadLine(file, line))
        return false;
    TokenizeString(fields, line, kSeparators);
    if (fields.size() < 2)
        return false;
    mVersion = ReadNumber(fields[0]);
    mVersionText = fields[1];
    if (fields.size() > 2)
        mVersionText2 = fields[2];
    ReadLine(file, line);

    while (ReadLine(file, line))
    {
        fields.clear();
        TokenizeString(fields, line, kSeparators);
        if (fields.size() <= 5)
            continue;
        Record record;
        record.key = NormalizePath(fields[0], true);
        record.number1 = ReadNumber(fields[1]);
        record.text1 = fields[2];
        record.number2 = ReadNumber(fields[3]);
        record.text2 = fields[4];
        record.text3 = fields[5];
        mRecords[record.key] = std::move(record);
    }
    return true;
}

bool ResourceManifest::Load(const char* manifestName, const char* hotfixName, const char* folder)
{
    if (!LoadFile(manifestName, folder))
        return false;
    LoadFile(hotfixName, folder);
    return true;
}

const ResourceManifest::Record* ResourceManifest::Find(const char* path) const
{
    if (path == nullptr || *path == '\0')
        return nullptr;
    const auto found = mRecords.find(KynQuickCheckTable::MakeKey(path));
    return found != mRecords.end() ? &found->second : nullptr;
}
