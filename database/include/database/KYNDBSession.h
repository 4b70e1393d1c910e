#pragma once

#include "database/KYNDBParam.h"
#include "database/TMapMappedObjects.h"
#include "kynutil/KynNameValue.h"

#include <cstdint>

// One connection to the game database, used by one thread at a time; answers in the keyed result form.
class KYNDBSession
{
public:
    enum Result : int32_t
    {
        kSuccess = 0,
        kFailure = 1,
        kConnectionLost = 2,
        kTimedOut = 3,
    };
    enum Kind : int32_t
    {
        kProcedure = 0,
        kTable = 1,
        kStatement = 2,
    };

    virtual ~KYNDBSession() = default;
    virtual bool IsConnected() = 0;
    // The base only keeps the time-outs.
    virtual bool Connect(const std::u16string& server, const std::u16string& database,
                         const std::u16string& user, const std::u16string& password, int32_t loginTimeout,
                         int32_t queryTimeout);
    virtual bool Disconnect() = 0;
    virtual int32_t Execute(const std::u16string& text, const KYNDBParamList& params, KynNameValue& result,
                            int32_t kind) = 0;
    // Runs the statement and files the rows of its answer under table as KYNDBQueryBuilder::AddRows files
    // the keyed answer (rows receives their number; none on a lost connection); answers what Execute answers.
    // Here through the keyed answer; a session that can build the rows without it does.
    virtual int32_t ExecuteRows(const std::u16string& text, const KYNDBParamList& params, int32_t kind,
                                const std::u16string& table, TMapMappedObjects& result, int32_t& rows);
    virtual bool BeginTransaction() = 0;
    virtual bool Commit() = 0;
    virtual bool Rollback() = 0;

protected:
    int32_t mLoginTimeout = 0;
    int32_t mQueryTimeout = 0;
};
