#pragma once

#include "database/KYNDBParam.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// How statements and connection strings are written for one ODBC driver: the server's own driver (brackets,
// {call} procedures, named parameters), the embedded SQLite driver or the PostgreSQL driver.
struct KYNDBDialect
{
    // Driver name or driver library path, as DRIVER= takes it.
    std::u16string driver;
    char16_t quoteOpen = u'[';
    char16_t quoteClose = u']';
    // Procedures run as "{call name( ?, ?)}"; without, a procedure request runs its named statement or is
    // refused.
    bool callProcedures = true;
    // Procedures are functions called by parameter name, 'SELECT * FROM "name"("a" => ?, "b" => ?)': a
    // parameter the caller leaves out takes the function's default and moves none of the others.
    bool namedCallParameters = false;
    // Sets each parameter's "@name" in the parameter descriptor (drivers that do not know names refuse it).
    bool nameParameters = true;
    // Text columns the driver describes as narrow come back as wide text (drivers whose narrow text is
    // UTF-8).
    bool narrowTextAsWide = false;
    // Connects through the driver manager's narrow entry with the connection string in UTF-8: a narrow driver
    // reached through the wide entry gets the string converted to the process's locale characters, which in
    // the "C" locale cannot carry a file path with a letter outside ASCII.
    bool narrowConnect = false;
    // Criteria compare as text on both sides ("CAST(id AS TEXT) LIKE CAST(? AS TEXT)"), for servers whose
    // LIKE takes text only.
    bool likeAsText = false;
    // Keys of the connection string; an empty server key leaves the server out.
    std::u16string serverKey = u"SERVER";
    std::u16string databaseKey = u"DATABASE";
    // Appended after the keys, e.g. ";CharSet=utf8".
    std::u16string attributes = u";CharSet=utf8";
    // The connection key of a driver that waits for another connection's lock for so many milliseconds
    // rather than for a statement's query timeout; the session gives it that timeout.
    std::u16string lockWaitKey;
    // The driver reads {braced} values; a driver that does not gets values as they are, and a value that
    // could end itself (';', '{', '}') is refused.
    bool bracedValues = true;
    // Without user or password, log in as the process's own account (Trusted_Connection=yes).
    bool trustedConnection = true;

    // A statement that stands in for a stored procedure on a driver without procedures: fixed text whose '?'
    // marks take the procedure's parameters, which must come by these names and in this order.
    struct NamedStatement
    {
        std::u16string text;
        std::vector<std::u16string> parameters;
    };
    // By procedure name (exact).
    std::map<std::u16string, NamedStatement> namedStatements;

    // A procedure of several statements on a driver without procedures (an insert, then the new id): the
    // procedure's parameters by name in call order, and each step's statement with the names its '?' marks
    // take, in their order. The steps run in order on one connection and answer their result sets in turn.
    struct NamedProcedure
    {
        struct Step
        {
            std::u16string text;
            std::vector<std::u16string> parameters;
        };
        std::vector<std::u16string> parameters;
        std::vector<Step> steps;
    };
    std::map<std::u16string, NamedProcedure> namedProcedures;
    // One step's statement text and the parameters bound to it.
    using BoundStep = std::pair<std::u16string, KYNDBParamList>;

    static KYNDBDialect SqlServer();
    // The embedded default; database is the file path.
    static KYNDBDialect Sqlite(const std::u16string& driver = u"SQLite3");
    static KYNDBDialect Postgres(const std::u16string& driver = u"PostgreSQL Unicode");

    // Letters, digits and '_', not starting with a digit, 1 to 128 characters: the only names (tables,
    // columns) that may enter statement text.
    static bool IsSafeIdentifier(const std::u16string& name);
    // A procedure name: one or two safe identifiers joined by '.'.
    static bool IsSafeProcedureName(const std::u16string& name);
    std::u16string QuoteIdentifier(const std::u16string& name) const;
    void AddNamedStatement(const std::u16string& procedure, const std::u16string& text,
                           const std::vector<std::u16string>& parameters);
    // The named statement's text for a procedure request, or empty (logged) when the procedure has none or
    // the parameters are not its own ("@name" each, in its order).
    std::u16string NamedStatementText(const std::u16string& procedure, const KYNDBParamList& params) const;
    void AddNamedProcedure(const std::u16string& procedure, const std::vector<std::u16string>& parameters,
                           const std::vector<NamedProcedure::Step>& steps);
    bool HasNamedProcedure(const std::u16string& procedure) const;
    // The steps of a named procedure with their parameters bound by name, a parameter left out bound as
    // null; empty (logged) when the procedure has none, the parameters are not its own ("@name" each, at most
    // once) or a step names one the procedure lacks.
    std::vector<BoundStep> NamedProcedureSteps(const std::u16string& procedure,
                                               const KYNDBParamList& params) const;
    // One connection-string value in braces with '}' doubled, so that ';' or '}' in a value cannot add keys.
    static std::u16string QuoteConnectionValue(const std::u16string& value);
    // Without user or password the trusted form (server driver only: Trusted_Connection=yes).
    std::u16string BuildConnectionString(const std::u16string& server, const std::u16string& database,
                                         const std::u16string& user, const std::u16string& password) const;
};
