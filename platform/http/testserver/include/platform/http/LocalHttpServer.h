#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A test server on 127.0.0.1 (an ephemeral port): records every request and answers each with the raw bytes
// a handler returns, then closes the connection. With a certificate and key it speaks TLS.
class LocalHttpServer
{
public:
    struct Request
    {
        std::string method;
        // Path with its query, as sent.
        std::string target;
        // "HTTP/1.0", "HTTP/1.1", as on the request line.
        std::string version;
        std::vector<std::string> headerLines;
        std::string body;

        std::string Header(const std::string& name) const;
    };
    // Raw answer bytes: status line, headers and body, exactly as they go on the wire.
    using Handler = std::function<std::string(const Request&, size_t index)>;

    // Plain HTTP when certFile is empty.
    LocalHttpServer(Handler handler, const std::string& certFile = "", const std::string& keyFile = "");
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool IsListening() const { return m_listenSocket >= 0; }
    uint16_t GetPort() const { return m_port; }
    std::vector<Request> GetRequests() const;
    // Blocks until at least count requests arrived or the time ran out.
    bool WaitForRequests(size_t count, uint32_t timeoutMs) const;

    // An answer with the given status, a Content-Length and the body.
    static std::string Answer(int status, const std::string& body);

private:
    void Serve();
    void HandleConnection(int socket);

    Handler m_handler;
    void* m_sslContext = nullptr;
    int m_listenSocket = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::vector<Request> m_requests;
    std::thread m_thread;
};
