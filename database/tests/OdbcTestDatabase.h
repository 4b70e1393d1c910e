#pragma once

#include "database/KYNDBDialect.h"
#include "database/KYNDBSourceFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// A database made for one test on a real ODBC driver: a temporary SQLite file, or a fresh database on the
// throw-away PostgreSQL server that the test run starts (postgres-server.sh).
class OdbcTestDatabase
{
public:
    enum Kind
    {
        kSqlite,
        kPostgres,
    };

    // Both drivers, for suites run on each: INSTANTIATE_TEST_SUITE_P(Drivers, Suite,
    // ::testing::ValuesIn(OdbcTestDatabase::kKinds), OdbcTestDatabase::KindName).
    static constexpr Kind kKinds[] = {kSqlite, kPostgres};
    static std::string KindName(const ::testing::TestParamInfo<Kind>& info)
    {
        return info.param == kSqlite ? "Sqlite" : "Postgres";
    }

    explicit OdbcTestDatabase(Kind kind);
    ~OdbcTestDatabase();

    // Finds the server; answers why there is none (the test is then skipped), or empty.
    std::string FindServer();
    // Makes the empty database.
    bool Create(const std::string& name);

    KYNDBConnectSettings Settings(uint8_t sessionCount) const;
    // A database of the same server that does not exist.
    std::u16string MissingDatabase() const;
    // Column types of the driver's SQL for wide text, 64-bit floats, bytes and truth values.
    const char16_t* DoubleType() const { return mKind == kSqlite ? u"DOUBLE" : u"DOUBLE PRECISION"; }
    const char16_t* BlobType() const { return mKind == kSqlite ? u"BLOB" : u"BYTEA"; }
    const char16_t* BoolType() const { return mKind == kSqlite ? u"BIT" : u"BOOLEAN"; }

    KYNDBDialect dialect;
    std::u16string server;
    std::u16string database;
    std::u16string user;
    std::u16string password;

private:
    bool RunOnServer(const std::u16string& statement);

    Kind mKind;
    std::string mFile;
    bool mCreated = false;
};
