#pragma once

#include "database/KYNDBProxyConnection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class KYNInterfaceTable;

// The process's one link to the database proxy and the count of live connection managers that share it: the
// first manager reads the proxy's port and may make the link, every manager then queries through it, and the
// last one to go destroys it.
class KYNDBProxyLink
{
public:
    // Makes the link with the network's connection password.
    using ConnectionFactory =
        std::function<std::unique_ptr<KYNDBProxyConnection>(const std::string& password)>;

    static constexpr int32_t kDefaultPort = 2100;

    static KYNDBProxyLink& Get();

    // Counts a manager in. The first of the process reads PROXYPORT and the network's connection password
    // (NET_CONNECTION_PASSWORD; the program knows none of its own, so without the setting the link connects
    // with none and says so in the log) from interface 0 of the table; then, when
    // useProxy is set and the process has no link yet, it makes one with the factory and connects it to host
    // at that port, waiting for the outcome. Answers whether this manager made the link (connected or not).
    bool AddManager(KYNInterfaceTable& table, bool useProxy, const std::string& host,
                    const ConnectionFactory& factory);
    // Counts a manager out; the last one destroys the link.
    void RemoveManager();

    bool HasLink();
    // One query at a time through the link; KYNDBProxyConnection::kFailed without a link.
    int32_t Query(const std::u16string& text, const KYNDBParamList& params, KynNameValue& result,
                  int32_t kind);

    int32_t GetPort();
    int32_t GetManagerCount();

private:
    std::mutex mLock;
    // Held for a whole query, so that one answer is never taken by another caller's query.
    std::mutex mQueryLock;
    std::unique_ptr<KYNDBProxyConnection> mConnection;
    int32_t mManagers = 0;
    int32_t mPort = kDefaultPort;
};
