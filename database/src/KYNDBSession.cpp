#include "database/KYNDBSession.h"

bool KYNDBSession::Connect(const std::u16string&, const std::u16string&, const std::u16string&,
                           const std::u16string&, int32_t loginTimeout, int32_t queryTimeout)
{
    mLoginTimeout = loginTimeout;
    mQueryTimeout = queryTimeout;
    return true;
}
