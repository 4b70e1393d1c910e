#pragma once

#include "database/KYNDBSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// What a database back end is opened with.
struct KYNDBConnectSettings
{
    std::u16string server;
    std::u16string database;
    std::u16string user;
    // Never logged.
    std::u16string password;
    uint8_t sessionCount = 1;
    // Send every query through the process's database proxy link.
    bool throughProxy = false;
};

// Makes a database back end (the connection manager) for the game-data cache from the settings it read: the
// main back end with the direct connection, the property back end through the proxy. The answer may be null
// or not ready; the cache then makes a new one, up to ten times, and deletes every one it does not keep.
using KYNDBSourceFactory = std::function<std::unique_ptr<KYNDBSource>(const KYNDBConnectSettings&)>;
