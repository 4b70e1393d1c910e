/*
 * Keeps the timeouts given on connecting and turns the answer of Execute into rows filed under a
 * table name.
 */
#include "database/KYNDBSession.h"

#include "database/KYNDBQueryBuilder.h"

bool KYNDBSession::Connect(const std::u16string&, const std::u16string&, const std::u16string&,
                           const std::u16string&, int32_t loginTimeout, int32_t queryTimeout)
{
    mLoginTimeout = loginTimeout;
    mQueryTimeout = queryTimeout;
    return true;
}

int32_t KYNDBSession::ExecuteRows(const std::u16string& text, const KYNDBParamList& params, int32_t kind,
                                  const std::u16string& table, TMapMappedObjects& result, int32_t& rows)
{
    KynNameValue answer;
    const int32_t code = Execute(text, params, answer, kind);
    // A lost connection files nothing; after other codes, failures included, the rows found in the
    // answer are still added.
    rows = code == kConnectionLost ? 0 : KYNDBQueryBuilder::AddRows(answer, table, result);
    return code;
}
