#pragma once

#include "KVAudioCommon/KVAudioFile.h"
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The fields of the core's data files ("KVAudioMixer.dat", "KVAudioMetaEvents.dat"): little-endian u32 and
// f32, and names in 128-byte fields.
namespace KVAudio::MixerFile
{
constexpr uint32_t kNameFieldSize = 128;

inline bool ReadU32(CKVAudioFile& file, uint32_t& value)
{
    uint8_t bytes[4];
    if (!file.Read(bytes, sizeof bytes))
        return false;
    value =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

inline bool ReadF32(CKVAudioFile& file, float& value)
{
    uint32_t bits = 0;
    if (!ReadU32(file, bits))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

inline bool WriteU32(CKVAudioFile& file, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)};
    return file.Write(bytes, sizeof bytes);
}

inline bool WriteF32(CKVAudioFile& file, float value)
{
    return WriteU32(file, std::bit_cast<uint32_t>(value));
}

// The characters before the first zero byte, all 128 when there is none.
inline bool ReadName(CKVAudioFile& file, std::string& name)
{
    char field[kNameFieldSize] = {};
    if (!file.Read(field, sizeof field))
        return false;
    name.assign(field, strnlen(field, sizeof field));
    return true;
}

// At most 127 characters, then zero bytes up to 128.
inline bool WriteName(CKVAudioFile& file, const std::string& name)
{
    char field[kNameFieldSize] = {};
    std::memcpy(field, name.data(), name.size() < kNameFieldSize - 1 ? name.size() : kNameFieldSize - 1);
    return file.Write(field, sizeof field);
}

// Finds two names that a name field would write alike (their first 127 bytes agree), which the next set-up
// would refuse as duplicates; true with the pair when there are such names.
inline bool FindNameFieldCollision(const std::vector<std::string>& names, std::string& first,
                                   std::string& second)
{
    std::map<std::string, std::string> written;
    for (const std::string& name : names)
    {
        const auto [at, added] = written.emplace(name.substr(0, kNameFieldSize - 1), name);
        if (!added)
        {
            first = at->second;
            second = name;
            return true;
        }
    }
    return false;
}

// Writes a whole data file on the given file object (null when none could be made): the path opened for
// writing (else the site's report with the path), then the content, then the commit that puts the complete
// file in the old one's place; true only once it is there. A save that fails part-way is discarded, so it
// never takes the place of the file the next set-up reads. The caller destroys the file object.
inline bool WriteDataFile(CKVAudioFile* file, const std::string& path, KVAudioSite setUpFailed,
                          const std::function<bool(CKVAudioFile&)>& writeContent)
{
    bool saved = false;
    if (!file || !file->SetUp(path, true))
        ReportSite(setUpFailed, ToWide(path).c_str());
    else
        saved = writeContent(*file) && file->Commit();
    if (file && !saved)
        file->Discard();
    return saved;
}
} // namespace KVAudio::MixerFile
