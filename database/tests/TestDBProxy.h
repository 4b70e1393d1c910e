#pragma once

#include "database/KYNDBSession.h"
#include "platform/network/KynNetBase.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A database proxy for the tests, on 127.0.0.1 in a thread of its own: it answers the version packet and runs
// each query on a database session, as the tests script it, and records every packet it receives.
class TestDBProxy : public KynNetBase
{
public:
    struct Script
    {
        uint32_t version = 130529;
        // Sent instead of the version answer when reason is not negative.
        int64_t disconnectReason = -1;
        uint32_t disconnectVersion = 0;
        // The answer to the first query waits this long; later answers go at once.
        uint32_t firstAnswerDelayMs = 0;
        // Sent instead of an answer when not empty (the bytes after the kind byte).
        std::vector<uint8_t> rawAnswer;
    };

    TestDBProxy(std::string password, KYNDBSession& session);
    ~TestDBProxy() override;

    bool Start(const Script& script);
    void Stop();
    uint16_t GetPort() const { return mPort; }
    // Every packet received so far, the bytes after the kind byte.
    std::vector<std::vector<uint8_t>> GetReceived() const;
    size_t GetAcceptedCount() const { return mAccepted; }

    bool Update() override;
    void OnConnectionAcquired(const PlatformNetwork::NetAddress& address, int32_t connectionId) override;

private:
    struct Pending
    {
        int32_t connectionId;
        uint32_t dueMs;
        std::vector<uint8_t> packet;
    };

    void Answer(const uint8_t* data, uint32_t length, int32_t connectionId);

    KYNDBSession& mSession;
    Script mScript;
    std::thread mThread;
    std::atomic<bool> mRunning{false};
    uint16_t mPort = 0;
    std::atomic<size_t> mAccepted{0};
    size_t mQueries = 0;
    std::vector<Pending> mPending;
    mutable std::mutex mLock;
    std::vector<std::vector<uint8_t>> mReceived;
};
