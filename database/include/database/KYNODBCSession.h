#pragma once

#include "database/KYNDBDialect.h"
#include "database/KYNDBSession.h"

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
    bool BeginTransaction() override;
    bool Commit() override;
    bool Rollback() override;

    // The statement text a request runs as, or empty (with a log line) when a name is not safe to send.
    std::u16string BuildStatementText(const std::u16string& text, size_t paramCount, int32_t kind) const;
    // Logs every diagnostic record of the handle; 2 when one says the connection is lost, 3 timed out,
    // else 1 (the last record with such a state decides).
    static int32_t ReportODBCDiagnostics(int16_t handleType, void* handle);
    // The result a diagnostic record's SQLSTATE stands for: kConnectionLost, kTimedOut or kFailure.
    static int32_t ClassifySQLState(const std::u16string& state);

private:
    struct BoundValue;

    bool BindParameters(void* statement, const KYNDBParamList& params, std::vector<BoundValue>& bound);
    bool SendDataAtExecution(void* statement, int16_t& code);
    // kSuccess with the set's keys (counted false when the statement made no result set), else the failure's
    // result code; the keys of a set cut short are left for the caller to drop.
    int32_t FetchResultSet(void* statement, KynNameValue& result, int32_t n, bool& counted);
    static int32_t DropResultSets(KynNameValue& result, int32_t readCount, int32_t errorClass);
    bool EndTransaction(int16_t completion);

    KYNDBDialect mDialect;
    std::unique_ptr<OdbcHandle> mEnvironment;
    std::unique_ptr<OdbcHandle> mConnection;
};
