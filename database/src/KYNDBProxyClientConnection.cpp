#include "database/KYNDBProxyClientConnection.h"

bool KYNDBProxyClientConnection::Connect(const std::string& host, int32_t port)
{
    // The setting is a 32-bit number; the network takes its low 16 bits as the port.
    return mClient.Connect(host, static_cast<uint16_t>(port));
}

int32_t KYNDBProxyClientConnection::Query(const std::u16string& text, const KYNDBParamList& params,
                                          KynNameValue& result, int32_t kind)
{
    return mClient.Query(text, params, result, kind) == KYNDBProxyClient::kAnswered ? kAnswered : kFailed;
}
