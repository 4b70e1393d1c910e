#include "kynutil/KynQuickCheckTable.h"

#include "kynutil/KynFormat.h"
#include "kynutil/KynHostPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTextHelpers.h"
#include "kynutil/SafeFileWriter.h"
#include "kynutil/ScopedCritSection.h"
#include "platform/system/SystemClock.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace
{

constexpr const char* kResourcePrefix = "client\\res\\";

bool IsEmpty(const char* text)
{
    return text == nullptr || *text == '\0';
}

// A line of the saved table is "name,hash,size,time": a field holding a separator would load as other fields
// or other lines, so such a record is never stored.
bool FitsOneField(const std::string& text)
{
    return text.find_first_of(",\r\n") == std::string::npos;
}

bool FitsTheLineForm(const std::string& name, const std::string& hash, const std::string& time)
{
    if (FitsOneField(name) && FitsOneField(hash) && FitsOneField(time))
        return true;
    GetKynLogger().LogF(3, u"Quick-check table: refusing the record of %S, a field holds a separator",
                        name.c_str());
    return false;
}

std::string FileWriteTimeText(const std::string& fileName)
{
    struct stat info
    {
    };
    // A file that cannot be read has the time 0, written in the same form as any other time.
    double seconds = 0.0;
    if (stat(KynHostPath::ResolveNarrow(fileName).c_str(), &info) == 0)
        seconds = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
    return KynFormatA("%.6f", seconds);
}

} // namespace

KynQuickCheckTable::KynQuickCheckTable(const SystemClock& clock, std::string folder)
    : mClock(clock), mFolder(std::move(folder))
{
}

KynQuickCheckTable::KynQuickCheckTable() : KynQuickCheckTable(SystemClock::Default()) {}

std::string KynQuickCheckTable::WriteTimeText(const std::string& fileName)
{
    return FileWriteTimeText(fileName);
}

std::string KynQuickCheckTable::MakeKey(const std::string& fileName)
{
    const std::string normal = NormalizePath(fileName, true);
    const size_t at = normal.find(kResourcePrefix);
    if (at != std::string::npos)
        return normal.substr(at);
    return kResourcePrefix + normal;
}

uint32_t KynQuickCheckTable::NowTick() const
{
    return static_cast<uint32_t>(mClock.ReadMilliseconds());
}

std::string KynQuickCheckTable::FullPath(const char* fileName) const
{
    return KynHostPath::ResolveNarrow(mFolder + fileName);
}

bool KynQuickCheckTable::Load(const char* fileName)
{
    if (IsEmpty(fileName))
        return false;
    std::ifstream file(FullPath(fileName));
    if (!file)
        return false;
    ScopedCritSection hold(&mLock);
    std::string line;
    std::vector<std::string> pieces;
    while (std::getline(file, line))
    {
        pieces.clear();
        TokenizeString(pieces, line, ",\n\r");
        if (pieces.size() != 4)
            continue;
        Record record;
        record.name = NormalizePath(pieces[0], true);
        record.hash = pieces[1];
        record.size = static_cast<uint32_t>(std::strtoul(pieces[2].c_str(), nullptr, 10));
        record.modifiedTime = pieces[3];
        mRecords[record.name] = record;
    }
    return true;
}

bool KynQuickCheckTable::GetHash(const char* fileName, std::string& hash) const
{
    hash.clear();
    if (IsEmpty(fileName))
        return false;
    ScopedCritSection hold(&mLock);
    const auto found = mRecords.find(MakeKey(fileName));
    if (found == mRecords.end())
        return false;
    hash = found->second.hash;
    return true;
}

bool KynQuickCheckTable::SetRecord(const char* fileName, const char* hash, uint32_t size,
                                   const char* modifiedTime)
{
    if (IsEmpty(fileName) || IsEmpty(hash))
        return false;
    const std::string key = MakeKey(fileName);
    const std::string time =
        modifiedTime != nullptr ? std::string(modifiedTime) : FileWriteTimeText(fileName);
    if (!FitsTheLineForm(key, hash, time))
        return false;
    ScopedCritSection hold(&mLock);
    Record& record = mRecords[key];
    record.name = key;
    record.hash = hash;
    record.size = size;
    record.modifiedTime = time;
    mDirty = true;
    return true;
}

bool KynQuickCheckTable::SetRecordFrom(const Record& record)
{
    if (record.name.empty() || record.modifiedTime.empty() ||
        !FitsTheLineForm(record.name, record.hash, record.modifiedTime))
        return false;
    ScopedCritSection hold(&mLock);
    const auto found = mRecords.find(NormalizePath(record.name, true));
    if (found != mRecords.end())
    {
        found->second.hash = record.hash;
        found->second.size = record.size;
        found->second.modifiedTime = record.modifiedTime;
    }
    else
    {
        mRecords[record.name] = record;
    }
    mDirty = true;
    return true;
}

bool KynQuickCheckTable::Save(const char* fileName)
{
    if (IsEmpty(fileName))
        return false;
    // The lines are taken and the flag cleared in one step, so a record the download thread sets while the
    // file is written marks the table dirty again and goes into the next save.
    std::string lines;
    {
        ScopedCritSection hold(&mLock);
        for (const auto& [key, record] : mRecords)
            lines += KynFormatA("%s,%s,%u,%s\n", record.name.c_str(), record.hash.c_str(), record.size,
                                record.modifiedTime.c_str());
        mDirty = false;
    }
    mLastSaveTick = NowTick();

    // The table is written beside the live file and renamed over it only when complete, so a full disk or
    // an interrupted save leaves the last table whole.
    if (!SafeFileWriter::WriteWholeFile(UTF8ToWString(FullPath(fileName)), lines.data(), lines.size()))
    {
        GetKynLogger().LogF(3, u"Quick-check table: cannot write %S", fileName);
        mDirty = true;
        return false;
    }
    return true;
}

bool KynQuickCheckTable::NeedsSave() const
{
    if (!mDirty)
        return false;
    return static_cast<uint32_t>(NowTick() - mLastSaveTick) > mSaveInterval;
}

size_t KynQuickCheckTable::GetRecordCount() const
{
    ScopedCritSection hold(&mLock);
    return mRecords.size();
}

bool KynQuickCheckTable::GetRecordByKey(const std::string& key, Record& out) const
{
    ScopedCritSection hold(&mLock);
    const auto found = mRecords.find(key);
    if (found == mRecords.end())
        return false;
    out = found->second;
    return true;
}
