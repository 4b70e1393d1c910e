#pragma once

#include "kynutil/CritSection.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class SystemClock;

// Hash, size and write time of every asset file already verified, so that a later run trusts an unchanged
// file without hashing it again. Shared by the resource manager's download thread and its main thread.
class KynQuickCheckTable
{
public:
    // One verified file; the name is the record's key.
    struct Record
    {
        std::string name;
        std::string hash;
        uint32_t size = 0;
        std::string modifiedTime;
    };

    static constexpr uint32_t kSaveIntervalMs = 240000;
    static constexpr const char* kDefaultFolder = "../../versions/";

    // The folder is put in front of every file name given to Load and Save.
    explicit KynQuickCheckTable(const SystemClock& clock, std::string folder = kDefaultFolder);
    KynQuickCheckTable();
    virtual ~KynQuickCheckTable() = default;
    KynQuickCheckTable(const KynQuickCheckTable&) = delete;
    KynQuickCheckTable& operator=(const KynQuickCheckTable&) = delete;

    // The lookup key of a file name: normalised and lower-cased, starting at "client\res\" (which is put in
    // front when the name lacks it).
    static std::string MakeKey(const std::string& fileName);

    // Adds the file's records to the table (keys normalised, without the "client\res\" rule).
    bool Load(const char* fileName);
    bool GetHash(const char* fileName, std::string& hash) const;
    // Without a time text the file's own last-write time is stored. A name, hash or time holding a separator
    // of the saved lines (",", a line end) is refused.
    bool SetRecord(const char* fileName, const char* hash, uint32_t size, const char* modifiedTime);
    bool SetRecordFrom(const Record& record);
    // Replaces the file only once the whole table is written; false (the old file whole, the table still
    // dirty) when any write fails.
    bool Save(const char* fileName);
    bool NeedsSave() const;
    // Something was set since the last save.
    bool IsDirty() const { return mDirty; }
    // The last-write time of a file as the records keep it ("%.6f" seconds since 1970; "0" when unreadable).
    static std::string WriteTimeText(const std::string& fileName);

    size_t GetRecordCount() const;
    // A copy of the record stored under exactly this key; false when none is.
    bool GetRecordByKey(const std::string& key, Record& out) const;

private:
    uint32_t NowTick() const;
    std::string FullPath(const char* fileName) const;

    const SystemClock& mClock;
    std::string mFolder;
    mutable CritSection mLock;
    std::map<std::string, Record> mRecords;
    // Set and cleared under mLock with the records; read without it by NeedsSave on the main thread.
    std::atomic<bool> mDirty = false;
    std::atomic<uint32_t> mLastSaveTick = 0;
    uint32_t mSaveInterval = kSaveIntervalMs;
};
