// Reading a whole table through an ODBC session with row assembly against the sqlite3 C API stepping over
// the same table, in rows per second.
#include "database/KYNDBConnectionManager.h"
#include "database/KYNODBCSession.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace
{
constexpr int kRows = 20000;

const std::string& DataFile()
{
    static const std::string path = []
    {
        const std::string file = (std::filesystem::temp_directory_path() / "kyn_odbc_bench.db").string();
        std::filesystem::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE Objects (id INTEGER, name TEXT, scale REAL, created BIGINT)", nullptr,
                     nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Objects VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i)
        {
            std::string name = "Object " + std::to_string(i);
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, (i % 7) * 0.25);
            sqlite3_bind_int64(insert, 4, 1000000000LL + i);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return file;
    }();
    return path;
}

void OdbcFetchWithRowAssembly(benchmark::State& state)
{
    KYNDBConnectSettings settings;
    settings.database = std::u16string(DataFile().begin(), DataFile().end());
    KYNDBConnectionManager manager(settings, KYNDBDialect::Sqlite());
    for (auto _ : state)
    {
        TMapMappedObjects rows;
        benchmark::DoNotOptimize(
            manager.Query(rows, {{u"Objects", 0}}, {}, nullptr, KYNDBSource::kNoTransaction));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(OdbcFetchWithRowAssembly)->Unit(benchmark::kMillisecond);

void Sqlite3Step(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(DataFile().c_str(), &db);
    for (auto _ : state)
    {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM Objects", -1, &select, nullptr);
        int64_t sum = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
        {
            sum += sqlite3_column_int(select, 0) + sqlite3_column_int64(select, 3);
            benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
            benchmark::DoNotOptimize(sqlite3_column_double(select, 2));
        }
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(Sqlite3Step)->Unit(benchmark::kMillisecond);
} // namespace
