#pragma once

#include "database/KYNDBDialect.h"
#include "database/KYNDBSession.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class OdbcHandle;

// A game-database session over ODBC, writing its statements and connection string in its driver's dialect.
class KYNODBCSession : public KYNDBSession
{
public:
    explicit KYNODBCSession(KYNDBDialect dialect);
    ~KYNODBCSession() override;

    bool IsConnected() override;
    bool Connect(const std::u16string& server, const std::u16string& database, const std::u16string& user,
                 const std::u16string& password, int32_t loginTimeout, int32_t queryTimeout) override;
    bool Disconnect() override;
    int32_t Execute(const std::u16string& text, const KYNDBParamList& params, KynNameValue& result,
                    int32_t kind) override;
    // Table and select statements build their rows straight from bound columns, fetched in blocks of rows
    // where the driver allows; procedures go through the keyed answer.
    int32_t ExecuteRows(const std::u16string& text, const KYNDBParamList& params, int32_t kind,
                        const std::u16string& table, TMapMappedObjects& result, int32_t& rows) override;
    bool BeginTransaction() override;
    bool Commit() override;
    bool Rollback() override;
    // A connection text in UTF-8 for a driver reached through the narrow entry: text decoded from UTF-8 is
    // encoded again, text whose characters are bytes of UTF-8 widened one by one is taken back byte for byte.
    static std::string NarrowConnectionText(const std::u16string& text);

    // The statement text a request runs as, or empty (with a log line) when a name is not safe to send.
    std::u16string BuildStatementText(const std::u16string& text, size_t paramCount, int32_t kind) const;
    // The same for a request with its parameters: a dialect that calls procedures by parameter name writes
    // each parameter's name ("@" left off) beside its mark, and refuses a name that is not safe to send.
    std::u16string BuildStatementText(const std::u16string& text, const KYNDBParamList& params,
                                      int32_t kind) const;
    // Logs every diagnostic record of the handle; 2 when one says the connection is lost, 3 timed out (also
    // the embedded database's wait for another connection's lock), else 1 (the last record with such a
    // state decides).
    int32_t ReportODBCDiagnostics(int16_t handleType, void* handle) const;
    // The result a diagnostic record's SQLSTATE stands for: kConnectionLost, kTimedOut or kFailure.
    static int32_t ClassifySQLState(const std::u16string& state);
    struct DiagnosticRecord
    {
        std::u16string state;
        int32_t native = 0;
    };
    // The result the records of one failure stand for, in their order: a later record that says more than a
    // plain failure overrides an earlier one. With lockWaitCodes, the embedded database's native busy and
    // locked codes count as a time-out.
    static int32_t ClassifyDiagnostics(const std::vector<DiagnosticRecord>& records, bool lockWaitCodes);

private:
    struct BoundValue;
    struct Column;
    // The rows of a result set, in the order they were fetched, with the key value of each.
    struct RowSet
    {
        struct Row
        {
            KynTypedValue key;
            THashColumnValues columns;
        };
        bool counted = false;
        std::u16string keyName;
        // False where no column of the rows carries the key's name: every row then has the key 0.
        bool keyInRows = false;
        // False where every column is of a type rows cannot hold (or has a name no row files).
        bool anyColumn = false;
        std::vector<Row> rows;
    };

    // Rows asked for in one block where the driver fills blocks; text wider than this is bound at this width
    // and a longer value asked for whole.
    static constexpr size_t kBlockRows = 64;
    static constexpr size_t kBoundTextChars = 255;

    // kSuccess once the statement ran, else its result code; the statement and bound values stay for the
    // fetch. answer, when given, is marked as not (yet) answered once the statement exists.
    int32_t Start(const std::u16string& text, const KYNDBParamList& params, int32_t kind,
                  OdbcHandle& statement, std::vector<BoundValue>& bound, KynNameValue* answer);
    bool BindParameters(void* statement, const KYNDBParamList& params, std::vector<BoundValue>& bound);
    bool SendDataAtExecution(void* statement, int16_t& code);
    std::vector<Column> DescribeColumns(void* statement, int16_t count) const;
    static void LogUnsupported(const Column& column, const std::u16string& key);
    // A value read in pieces into value (a fixed-size one stays in piece); false when the driver fails.
    static bool ReadWhole(void* statement, const Column& column, uint8_t* piece, std::vector<uint8_t>& value,
                          bool& isNull);
    // A value fetched as the column's C type, as the keyed answer keeps it.
    static void StoreCell(KynTypedValue& out, Column& column, const uint8_t* data, size_t size);
    int32_t FailedFetch(void* statement, uint32_t rowsRead, int32_t n) const;
    // kSuccess with the set's keys (counted false when the statement made no result set), else the failure's
    // result code; the keys of a set cut short are left for the caller to drop.
    int32_t FetchResultSet(void* statement, KynNameValue& result, int32_t n, bool& counted);
    // kSuccess with the rows of the first result set, else the failure's result code.
    int32_t FetchRows(void* statement, RowSet& set);
    // Runs one statement and adds its result sets to result from number n on (n counts them); on failure the
    // sets of the statement are dropped and n is left where they began.
    int32_t RunResultSets(const std::u16string& text, const KYNDBParamList& params, int32_t kind,
                          KynNameValue& result, int32_t& n);
    // The steps of a named procedure inside a savepoint, so that a failing step takes the earlier steps'
    // writes with it whether or not a transaction is open.
    int32_t ExecuteNamedProcedure(const std::u16string& procedure, const KYNDBParamList& params,
                                  KynNameValue& result);
    bool EndTransaction(int16_t completion);

    KYNDBDialect mDialect;
    std::unique_ptr<OdbcHandle> mEnvironment;
    std::unique_ptr<OdbcHandle> mConnection;
};
