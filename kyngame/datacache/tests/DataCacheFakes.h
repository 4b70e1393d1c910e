#pragma once

#include "database/KYNDBSource.h"
#include "database/KYNDBSourceFactory.h"
#include "kyngame/testing/RecordingConfig.h"
#include "kynutil/KynLogger.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// One row of a table that a fake back end serves.
struct FakeRow
{
    std::u16string table;
    int32_t id;
    std::u16string name;
};

// What every fake database back end made by one factory shares.
struct FakeDatabase
{
    std::vector<FakeRow> rows;
    bool ready = true;
    // Made ready only from this attempt on (counting from 1); 0: from the first.
    int readyFromAttempt = 0;
    // Joins its rows to the rows already in the result one by one, dropping those whose row already holds the
    // table, as a database back end files the passes of one query.
    bool mergeByPosition = false;
    int attempts = 0;
    std::vector<KYNDBConnectSettings> settings;
    std::vector<std::u16string> asked;
};

// A database back end over a FakeDatabase.
class FakeSource : public KYNDBSource
{
public:
    FakeSource(std::shared_ptr<FakeDatabase> data, bool ready) : mData(std::move(data)), mReady(ready) {}

    int32_t Query(TMapMappedObjects& result, const KYNDBTableList& tables, const std::vector<KynNamedValue>&,
                  const char16_t*, int64_t) override
    {
        const std::u16string table = tables.empty() ? std::u16string() : tables.begin()->first;
        mData->asked.push_back(table);
        int32_t count = 0;
        auto cursor = result.begin();
        for (const FakeRow& row : mData->rows)
        {
            if (row.table != table)
            {
                continue;
            }
            THashColumnValues columns;
            columns[u"id"].SetInt32(row.id);
            columns[u"name"].SetWString(row.name);
            ++count;
            if (mData->mergeByPosition && cursor != result.end())
            {
                cursor->second->emplace(table, std::move(columns));
                ++cursor;
                continue;
            }
            auto mapped = std::make_shared<TMapTableColumns>();
            mapped->emplace(table, std::move(columns));
            result.emplace(KynNamedValue(u"id", row.id), std::move(mapped));
        }
        return count;
    }
    bool IsReady() override { return mReady; }

private:
    std::shared_ptr<FakeDatabase> mData;
    bool mReady;
};

inline KYNDBSourceFactory FactoryOver(std::shared_ptr<FakeDatabase> data)
{
    return [data](const KYNDBConnectSettings& settings) -> std::unique_ptr<KYNDBSource>
    {
        ++data->attempts;
        data->settings.push_back(settings);
        const bool ready = data->ready && data->attempts >= data->readyFromAttempt;
        return std::make_unique<FakeSource>(data, ready);
    };
}

// What the process-wide logger delivers at level 1 and above; the logger cannot drop a reporter, so one is
// installed for the whole test program.
inline std::vector<std::pair<int32_t, std::u16string>>& LoggedLines()
{
    static std::vector<std::pair<int32_t, std::u16string>> lines;
    class Capture : public KynLogger::Reporter
    {
    public:
        Capture() : Reporter(1) {}
        bool Log(const char16_t* text, int32_t level) override
        {
            lines.emplace_back(level, text);
            return true;
        }
    };
    static const bool installed = []
    {
        GetKynLogger().AddReporter(std::make_unique<Capture>());
        return true;
    }();
    (void)installed;
    return lines;
}
