#pragma once

#include "database/KYNDBParam.h"
#include "kynutil/KynNameValue.h"

#include <cstdint>
#include <string>

// The database proxy as the connection managers use it: connected once to the proxy's host and port, then
// asked one query at a time, the answer coming back in the keyed result form of a session.
class KYNDBProxyConnection
{
public:
    static constexpr int32_t kAnswered = 0;
    static constexpr int32_t kFailed = 2;

    virtual ~KYNDBProxyConnection() = default;

    // Waits for the attempt's outcome; true when connected.
    virtual bool Connect(const std::string& host, int32_t port) = 0;
    // kind as a session's Execute takes it. kAnswered with the answer in result, else kFailed.
    virtual int32_t Query(const std::u16string& text, const KYNDBParamList& params, KynNameValue& result,
                          int32_t kind) = 0;
};
