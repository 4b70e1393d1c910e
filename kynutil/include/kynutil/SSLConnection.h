#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// The program's HTTP client: one server, any number of requests (GET, POST, PUT, MKCOL) with query
// parameters, headers and a body; a request that times out is tried again. Requests to "127.0.0.1" with PUT
// or MKCOL act on a local folder instead.
class SSLConnection
{
public:
    enum Verb : uint32_t
    {
        kGet = 0,
        kPost = 1,
        kPut = 2,
        kMkcol = 3,
    };
    using TextMap = std::map<std::u16string, std::u16string>;

    // The status a timed-out request reports.
    static constexpr int32_t kTimeoutStatus = 408;
    // Used only by this program's requests, so a stalled server cannot hold a thread for ever.
    static constexpr uint32_t kDefaultRequestTimeoutMs = 30000;

    SSLConnection() = default;
    ~SSLConnection();
    SSLConnection(const SSLConnection&) = delete;
    SSLConnection& operator=(const SSLConnection&) = delete;

    // True when the server can be addressed. timeoutRetries is the number of attempts in all for a request
    // that keeps timing out (0 and 1 both mean one).
    bool Connect(const std::u16string& server, uint32_t certStoreKind, uint16_t port,
                 const std::u16string& userName, const std::u16string& password, bool secure,
                 uint32_t timeoutRetries);
    // The server's status code, 408 after the last timeout, or 0 when nothing (or only part of a body) could
    // be read; the response is replaced only by a whole answer.
    int32_t SendRequest(std::string& response, uint32_t verb, const std::u16string& url,
                        const TextMap& parameters, const TextMap& headers, const std::string& body);
    bool Close();

    bool IsLocal() const { return m_isLocal; }

    // Issuer unit of a client certificate to present; kept for callers, no store is searched on this system.
    std::u16string certIssuerUnit;
    // The folder that stands for the server's root in local mode.
    std::u16string localRoot;
    // PEM bundle that the server's certificate must chain to; empty: the system's trust store.
    std::string caFile;
    uint32_t requestTimeoutMs = kDefaultRequestTimeoutMs;
    // Asked before each further attempt of a timed-out request; false ends the attempts (the owning thread is
    // being stopped, and a thousand attempts of 30 s would hold it for hours). Unset: every attempt is made.
    std::function<bool()> keepRetrying;

private:
    int32_t MakeRequest(const std::string& verb, const std::string& objectName, const std::string& headerText,
                        const std::string& body, std::string& response);
    int32_t HACK_SendRequest(uint32_t verb, const std::u16string& url, const std::string& body);

    std::string m_server;
    std::string m_userName;
    std::string m_password;
    uint16_t m_port = 0;
    uint32_t m_certStoreKind = 0;
    uint32_t m_timeoutRetries = 0;
    bool m_secure = true;
    bool m_isLocal = false;
    bool m_connected = false;
};
