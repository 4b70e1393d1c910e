#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One HTTP request as the transport sends it, with the TLS checks that apply to it.
struct HttpExchange
{
    // "GET", "POST", "PUT", "MKCOL", ...
    std::string method = "GET";
    // Full URL with scheme, host, port, path and query.
    std::string url;
    // Lines of "Name: value", sent in this order.
    std::vector<std::string> headers;
    std::string body;
    std::string userName;
    std::string password;
    std::string userAgent;
    // PEM bundle the server certificate must chain to; empty: the system's trust store. The peer's
    // certificate and host name are always checked for https URLs.
    std::string caFile;
    // Whole exchange, connecting included; 0: no limit.
    uint32_t timeoutMs = 0;
    // The request line says "HTTP/1.0" (the servers this client talks to expect it); false: "HTTP/1.1".
    bool http10 = true;
    // Redirects followed before the answer is taken as it stands; past the bound the exchange fails. An
    // https exchange is never redirected to plain http. 0: a redirect is itself the answer.
    uint32_t maxRedirects = kDefaultMaxRedirects;

    static constexpr uint32_t kDefaultMaxRedirects = 10;
};

// How an exchange ended. A body cut short of its Content-Length is an error, never a success.
enum class HttpOutcome
{
    Ok,
    Timeout,
    ResolveFailed,
    BadUrl,
    ConnectFailed,
    TlsFailed,
    ShortBody,
    TooManyRedirects,
    Failed,
};

// The answer of one exchange: the server's real status line and the whole body it sent.
struct HttpAnswer
{
    HttpOutcome outcome = HttpOutcome::Failed;
    // 0 when no status line arrived.
    int32_t status = 0;
    std::string body;
    // The transport's own text of what went wrong; empty on success.
    std::string error;
};
