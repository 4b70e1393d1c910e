#pragma once

#include "database/KYNDBProxyClient.h"
#include "database/KYNDBProxyConnection.h"

#include <string>

// The database proxy over the network: the connection managers' proxy link as the network client of the
// proxy.
class KYNDBProxyClientConnection : public KYNDBProxyConnection
{
public:
    explicit KYNDBProxyClientConnection(const std::string& connectionPassword) : mClient(connectionPassword)
    {
    }

    bool Connect(const std::string& host, int32_t port) override;
    int32_t Query(const std::u16string& text, const KYNDBParamList& params, KynNameValue& result,
                  int32_t kind) override;

    KYNDBProxyClient& GetClient() { return mClient; }

private:
    KYNDBProxyClient mClient;
};
