// Reading a whole table as game-data rows through an ODBC session, against a bare ODBC fetch of the same
// rows with bound columns and a row array and against the sqlite3 C API stepping over them: all three in
// each round, with the ratios as counters. The keyed road (the answer procedures still take, then its rows)
// is timed beside them.
#include "database/KYNDBConnectionManager.h"
#include "database/KYNDBQueryBuilder.h"
#include "database/KYNODBCSession.h"
#include "platform/odbc/OdbcHandle.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace
{
// One benchmark reads the same SQLite table in four ways per iteration: through the connection
// manager's Query, through a KYNODBCSession answer turned into rows, through a plain ODBC block
// fetch and through the sqlite3 C API. DataFile builds the database once per process, and the
// session and both bare connections are opened before the loop. The seconds of each way are summed
// separately, then reported as average milliseconds and as ratios.
constexpr int kRows = 100000;

const std::string& DataFile()
{
    static const std::string path = []
    {
        const std::string file = (std::filesystem::temp_directory_path() / "kyn_odbc_bench.db").string();
        // With a file left by an earlier run, CREATE TABLE would fail and the inserts would add
        // another 100000 rows to the old table.
        std::filesystem::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE Objects (id INTEGER, name TEXT, scale REAL, created BIGINT)", nullptr,
                     nullptr, nullptr);
        // A single transaction spans all the inserts; without it SQLite would commit each row on
        // its own, which is far slower.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Objects VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < kRows; ++i)
        {
            std::string name = "Object " + std::to_string(i);
            sqlite3_bind_int(insert, 1, i);
            // SQLITE_TRANSIENT makes SQLite take its own copy, because name is destroyed at the
            // end of each pass.
            sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, (i % 7) * 0.25);
            sqlite3_bind_int64(insert, 4, 1000000000LL + i);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        // The statement has to be finalized before the close, since sqlite3_close refuses a
        // connection that still has one.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return file;
    }();
    return path;
}

template <typename Work> double Seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The table fetched with every column bound and 256 rows a call, reading each value once.
int64_t BareOdbcFetch(SQLHDBC connection)
{
    constexpr SQLULEN kBlock = 256;
    SQLHSTMT statement = SQL_NULL_HANDLE;
    SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
    SQLULEN fetched = 0;
    // This attribute takes the number itself in the pointer argument, not the address of a
    // variable.
    SQLSetStmtAttrW(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlock), 0);
    // Each SQLFetch stores its row count here. 100000 rows make 390 full blocks and a last one of
    // 160, so the loop below must stop at fetched, not at kBlock.
    SQLSetStmtAttrW(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    SQLExecDirectW(statement, OdbcHandle::Wide(u"SELECT * from \"Objects\""), SQL_NTS);
    // Static storage keeps the large arrays off the stack (names alone has 256 * 256 characters),
    // but all calls share them, so two threads must not run this function at once.
    static int64_t ids[kBlock], created[kBlock];
    static double scales[kBlock];
    static SQLWCHAR names[kBlock][256];
    static SQLLEN indicators[4][kBlock];
    SQLBindCol(statement, 1, SQL_C_SBIGINT, ids, sizeof(ids[0]), indicators[0]);
    // The length of one element is also the driver's step from one row's name to the next, so it
    // must be the size of names[0], not of the whole array.
    SQLBindCol(statement, 2, SQL_C_WCHAR, names, sizeof(names[0]), indicators[1]);
    SQLBindCol(statement, 3, SQL_C_DOUBLE, scales, sizeof(scales[0]), indicators[2]);
    SQLBindCol(statement, 4, SQL_C_SBIGINT, created, sizeof(created[0]), indicators[3]);
    int64_t sum = 0;
    while (OdbcHandle::Succeeded(SQLFetch(statement)))
    {
        for (SQLULEN i = 0; i < fetched; ++i)
            sum += ids[i] + created[i] + names[i][0] + static_cast<int64_t>(scales[i]);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return sum;
}

int64_t Sqlite3Step(sqlite3* db)
{
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Objects", -1, &select, nullptr);
    int64_t sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW)
    {
        sum += sqlite3_column_int(select, 0) + sqlite3_column_int64(select, 3);
        // Name and scale do not enter the sum, so DoNotOptimize keeps their reads from being
        // dropped.
        benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
        benchmark::DoNotOptimize(sqlite3_column_double(select, 2));
    }
    sqlite3_finalize(select);
    return sum;
}

void OdbcFetchWithRowAssembly(benchmark::State& state)
{
    KYNDBConnectSettings settings;
    settings.database = std::u16string(DataFile().begin(), DataFile().end());
    KYNDBConnectionManager manager(settings, KYNDBDialect::Sqlite());
    KYNODBCSession keyedSession(KYNDBDialect::Sqlite());
    keyedSession.Connect(u"", settings.database, u"", u"", 5, 20);

    SQLHENV environment = SQL_NULL_HANDLE;
    SQLHDBC connection = SQL_NULL_HANDLE;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    // The ODBC version must be set before a connection handle is allocated from the environment.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    const std::u16string connect =
        KYNDBDialect::Sqlite().BuildConnectionString(u"", settings.database, u"", u"");
    SQLDriverConnectW(connection, nullptr, OdbcHandle::Wide(connect), SQL_NTS, nullptr, 0, nullptr,
                      SQL_DRIVER_NOPROMPT);
    sqlite3* db = nullptr;
    sqlite3_open(DataFile().c_str(), &db);

    double road = 0, keyed = 0, odbc = 0, direct = 0;
    for (auto _ : state)
    {
        road += Seconds(
            [&]
            {
                // Declared inside the timed lambda, so building and freeing the rows both count
                // towards this road.
                TMapMappedObjects rows;
                benchmark::DoNotOptimize(
                    manager.Query(rows, {{u"Objects", 0}}, {}, nullptr, KYNDBSource::kNoTransaction));
            });
        keyed += Seconds(
            [&]
            {
                KynNameValue answer;
                keyedSession.Execute(u"Objects", {}, answer, KYNDBSession::kTable);
                TMapMappedObjects rows;
                benchmark::DoNotOptimize(KYNDBQueryBuilder::AddRows(answer, u"Objects", rows));
            });
        odbc += Seconds([&] { benchmark::DoNotOptimize(BareOdbcFetch(connection)); });
        direct += Seconds([&] { benchmark::DoNotOptimize(Sqlite3Step(db)); });
    }
    sqlite3_close(db);
    // Handles are released in reverse order: disconnect, then the connection, then its
    // environment.
    SQLDisconnect(connection);
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    const double n = double(state.iterations());
    // The sums cover all iterations: 2 seconds over 5 iterations give 400 ms. The ratios below
    // need no division by n, as it would cancel out.
    state.counters["road_ms"] = 1000.0 * road / n;
    state.counters["keyed_ms"] = 1000.0 * keyed / n;
    state.counters["odbc_ms"] = 1000.0 * odbc / n;
    state.counters["sqlite3_ms"] = 1000.0 * direct / n;
    state.counters["road_to_odbc"] = road / odbc;
    state.counters["keyed_to_odbc"] = keyed / odbc;
    state.counters["road_to_sqlite3"] = road / direct;
    // Counts the table once per iteration although four ways read it, so the item rate describes
    // no single way; the counters do.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(OdbcFetchWithRowAssembly)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
