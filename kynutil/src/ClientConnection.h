#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// One slot of the HTTP server's connection pool and the state of the client it serves.
class ClientConnection
{
public:
    enum State : int32_t
    {
        kAccepting = 0,
        kReading = 1,
        kSending = 2,
        kDisconnecting = 3,
        kWaitingForOwner = 4,
    };

    explicit ClientConnection(int32_t slot) : index(slot) {}

    std::mutex lock;
    int32_t index;
    uint32_t serial = 0;
    int32_t state = kAccepting;
    int fd = -1;
    std::string request;
    std::string response;
    size_t responseSent = 0;
    int32_t resultCode = 0;
    // Tick at which the pending read or send began; 0 while nothing is outstanding.
    std::atomic<uint32_t> activity = 0;
};
