#pragma once

#include "kynutil/HttpSocket.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ClientConnection;

// One XML request taken from a client, waiting for the owner's reply.
struct GameRequest
{
    uint32_t connection = 0;
    // Tells a reply for this request from one for a later client of the same connection slot.
    uint32_t serial = 0;
    // From "<?xml" to the end of the body.
    std::string body;
    std::string uri;
};

// The owner's answer to a GameRequest. Result codes: 0 OK (text/xml), 1 not found, 2 internal error, 3 bad
// gateway (text/plain).
struct GameReply
{
    uint32_t connection = 0;
    uint32_t serial = 0;
    std::string text;
    int32_t resultCode = 0;
};

// Takes XML requests from other processes: a fixed pool of connections accepts POST requests with an XML
// body, queues each for the owner and sends the owner's reply back. Worker threads share one epoll set; a
// connection is armed one event at a time, so only the thread that took its event touches it.
class httpServer
{
public:
    static constexpr size_t kMaxRequestBytes = 102400;
    static constexpr uint32_t kTimeoutCheckMs = 2000;

    httpServer();
    ~httpServer();
    httpServer(const httpServer&) = delete;
    httpServer& operator=(const httpServer&) = delete;

    // Port 0 takes any free port (see GetPort).
    bool Start(uint16_t port, uint32_t threadCount, uint32_t connectionCount, uint32_t timeoutMs);
    // Drops connections whose read or send has been outstanding longer than the time-out.
    void Update();
    bool HasGameRequests() const;
    void TakeGameRequests(std::vector<GameRequest>& out);
    void PostGameReply(const GameReply& reply);

    bool IsRunning() const { return mRunning; }
    uint16_t GetPort() const { return mSocket.GetPort(); }

private:
    enum ControlKind
    {
        kControlReply,
        kControlTimeout,
    };
    struct Control
    {
        ControlKind kind;
        GameReply reply;
    };

    void WorkerThread();
    void LogFailedOperation(const ClientConnection& connection, int error);
    void AcceptClients();
    ClientConnection* FindFreeSlot();
    void ArmListener();
    void HandleControls();
    void Arm(ClientConnection& connection, bool forWriting);
    void Reset(ClientConnection& connection);
    void Serve(ClientConnection& connection);
    void ReadRequest(ClientConnection& connection);
    void HandleRequest(ClientConnection& connection);
    void SendResponse(ClientConnection& connection, int32_t status, const char* reason, const char* type,
                      const std::string& body);
    void ContinueSend(ClientConnection& connection);
    void PushControl(Control control);
    void Shutdown();

    HttpSocket mSocket;
    std::string mBindAddress = HttpSocket::kLoopback;
    int mEpoll = -1;
    int mWake = -1;
    std::atomic<bool> mRunning = false;
    std::atomic<bool> mStopping = false;
    uint32_t mTimeoutMs = 0;
    uint32_t mLastTimeoutCheck = 0;
    std::vector<std::thread> mThreads;
    std::vector<std::unique_ptr<ClientConnection>> mConnections;

    std::mutex mAcceptLock;
    // Set while every slot is busy and the listener is left unarmed.
    std::atomic<bool> mAcceptPaused = false;

    mutable std::mutex mQueueLock;
    std::vector<GameRequest> mRequests;
    std::mutex mControlLock;
    std::vector<Control> mControls;
};
