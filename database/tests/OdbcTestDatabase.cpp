/*
 * Gives a test its own database, either a SQLite file or a database on a running PostgreSQL
 * server, and removes it on destruction. Call FindServer first, since it fills in the server and
 * login that Create, Settings and the destructor use, then Create, then Settings. Server-side
 * creation and removal both go through a short administrative session.
 */
#include "OdbcTestDatabase.h"

#include "database/KYNODBCSession.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#ifndef KYN_PG_STATE_FILE
#define KYN_PG_STATE_FILE ""
#endif

namespace
{
// Turns each byte into one UTF-16 unit without decoding, so it suits ASCII text only.
std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}
} // namespace

OdbcTestDatabase::OdbcTestDatabase(Kind kind) : mKind(kind)
{
    dialect = kind == kSqlite ? KYNDBDialect::Sqlite() : KYNDBDialect::Postgres();
}

OdbcTestDatabase::~OdbcTestDatabase()
{
    // Without a successful Create there is nothing of this object's to remove, and a database that
    // already had the name stays.
    if (!mCreated)
        return;
    if (mKind == kSqlite)
        std::filesystem::remove(mFile);
    else
        RunOnServer(u"DROP DATABASE IF EXISTS " + dialect.QuoteIdentifier(database) + u" WITH (FORCE)");
}

// Returns an empty string when the database kind can be used, otherwise the reason to skip.
std::string OdbcTestDatabase::FindServer()
{
    if (mKind == kSqlite)
        return {};
    // Each road to a skip says which it is: the program was built without the state file's name, the run did not
    // start the server (the start test's note says why), or its server has gone.
    if (std::string(KYN_PG_STATE_FILE).empty())
        return "no PostgreSQL test server: this test program was built without its state file (link "
               "database_test_server)";
    std::ifstream state(KYN_PG_STATE_FILE);
    std::string socketFolder;
    if (!state || !std::getline(state, socketFolder) || socketFolder.empty())
        return "no PostgreSQL test server is running (postgres-server.sh did not start one: run the test through "
               "ctest, whose fixture starts it, and see the note of database_postgres_start)";
    // PostgreSQL names its socket file after the port, so this tests for a server on 5432 in that
    // folder.
    if (!std::filesystem::exists(socketFolder + "/.s.PGSQL.5432"))
        return "the PostgreSQL test server in " + socketFolder + " is no longer running";
    server = Widen(socketFolder);
    user = u"kyn";
    // The server trusts its socket; the driver still wants a password to send.
    password = u"unused";
    return {};
}

bool OdbcTestDatabase::Create(const std::string& name)
{
    // The process id keeps test programs running side by side apart; the name separates databases
    // within one program.
    std::string unique = "kyn_" + std::to_string(getpid()) + "_" + name;
    if (mKind == kSqlite)
    {
        mFile = (std::filesystem::temp_directory_path() / (unique + ".db")).string();
        // Clears a leftover from an earlier process with the same id; SQLite makes the file itself
        // when it is first opened.
        std::filesystem::remove(mFile);
        database = Widen(mFile);
        mCreated = true;
        return true;
    }
    // Server names are at most 63 bytes.
    database = Widen(unique.substr(0, 63));
    mCreated = RunOnServer(u"CREATE DATABASE " + dialect.QuoteIdentifier(database));
    return mCreated;
}

bool OdbcTestDatabase::RunOnServer(const std::u16string& statement)
{
    KYNODBCSession admin(dialect);
    // Connects to the "postgres" database because the test's own does not exist yet at creation
    // and cannot be dropped by a session connected to it.
    if (!admin.Connect(server, u"postgres", user, password, 5, 20))
        return false;
    KynNameValue answer;
    bool ran = admin.Execute(statement, {}, answer, KYNDBSession::kStatement) == KYNDBSession::kSuccess;
    admin.Disconnect();
    return ran;
}

KYNDBConnectSettings OdbcTestDatabase::Settings(uint8_t sessionCount) const
{
    KYNDBConnectSettings settings;
    settings.server = server;
    settings.database = database;
    settings.user = user;
    settings.password = password;
    settings.sessionCount = sessionCount;
    return settings;
}

std::u16string OdbcTestDatabase::MissingDatabase() const
{
    // SQLite would create a missing file, but not a missing folder, so the path has to name one
    // for the connection to fail.
    return mKind == kSqlite ? u"/no/such/folder/game.db" : u"kyn_no_such_database";
}
