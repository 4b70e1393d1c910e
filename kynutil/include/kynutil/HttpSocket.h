#pragma once

#include <cstdint>
#include <string>

// A listening TCP socket of the embedded HTTP endpoints; binds to the loopback address unless the owner names
// another, so a status page or request port is never reachable from outside by accident.
class HttpSocket
{
public:
    static constexpr const char* kLoopback = "127.0.0.1";

    HttpSocket() = default;
    ~HttpSocket();
    HttpSocket(const HttpSocket&) = delete;
    HttpSocket& operator=(const HttpSocket&) = delete;

    // Binds and listens on the first free port of port .. port + extraPorts; false (logged) when none.
    bool Listen(const std::string& address, uint16_t port, int extraPorts, int backlog, bool nonBlocking);
    void Close();
    // Whether the last Listen bound a port but could not listen on it.
    bool ListenFailed() const { return mListenFailed; }
    int GetFd() const { return mFd; }
    uint16_t GetPort() const { return mPort; }

private:
    int mFd = -1;
    uint16_t mPort = 0;
    bool mListenFailed = false;
};

// Sends every byte unless the peer goes away; false then.
bool SendAll(int fd, const char* bytes, size_t count);
