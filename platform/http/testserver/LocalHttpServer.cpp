/*
 * Runs a small HTTP server on one background thread, so that tests can see what a client sent and
 * choose the raw bytes it gets back. The constructor opens the socket and starts Serve, which
 * takes one connection at a time; HandleConnection reads one request, records it, calls the
 * handler and writes its answer. The request list is shared with the test's thread and guarded by
 * m_lock, while m_stop ends the loop. The handler runs on the server's thread, so state it shares
 * with a test needs its own synchronisation.
 */
#include "platform/http/LocalHttpServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <strings.h>

namespace
{
// Reads through TLS when a session is given, else from the socket.
struct Stream
{
    int socket;
    SSL* ssl;

    long Read(char* buffer, size_t size) const
    {
        return ssl != nullptr ? SSL_read(ssl, buffer, static_cast<int>(size))
                              : ::recv(socket, buffer, size, 0);
    }
    // A send may take only part of the bytes, so the loop goes on from where the last one stopped.
    // On an error the rest is dropped without a report.
    void Write(const std::string& bytes) const
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            const long n = ssl != nullptr
                               ? SSL_write(ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                               : ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
            {
                return;
            }
            sent += static_cast<size_t>(n);
        }
    }
};

// Expects the head without its closing blank line. "GET /x HTTP/1.0" has spaces at 3 and 6, so the
// target is the 2 characters from position 4. With no space at all, npos + 1 wraps to 0 and the
// second search fails as well.
bool ParseRequest(const std::string& head, LocalHttpServer::Request& request)
{
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t space1 = first.find(' ');
    const size_t space2 = first.find(' ', space1 + 1);
    if (space1 == std::string::npos || space2 == std::string::npos)
    {
        return false;
    }
    request.method = first.substr(0, space1);
    request.target = first.substr(space1 + 1, space2 - space1 - 1);
    request.version = first.substr(space2 + 1);
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size())
    {
        const size_t next = head.find("\r\n", lineEnd + 2);
        // For the last line next is npos; substr cuts the oversized length at the end of the head,
        // and the loop then stops.
        request.headerLines.push_back(head.substr(lineEnd + 2, next - lineEnd - 2));
        lineEnd = next;
    }
    return true;
}
} // namespace

// Ignores case and matches only when the colon comes right after a name of equal length. The first
// match wins, and a missing header gives an empty string, just as an empty value does.
std::string LocalHttpServer::Request::Header(const std::string& name) const
{
    for (const std::string& line : headerLines)
    {
        const size_t colon = line.find(':');
        if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0)
        {
            size_t start = colon + 1;
            while (start < line.size() && line[start] == ' ')
            {
                ++start;
            }
            return line.substr(start);
        }
    }
    return {};
}

LocalHttpServer::LocalHttpServer(Handler handler, const std::string& certFile, const std::string& keyFile)
    : m_handler(std::move(handler))
{
    // A client that gives up mid-answer must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    if (!certFile.empty())
    {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        if (context == nullptr ||
            SSL_CTX_use_certificate_file(context, certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        {
            // m_listenSocket is still -1 and no thread has started, so IsListening reports the
            // failure. SSL_CTX_free accepts null.
            SSL_CTX_free(context);
            return;
        }
        m_sslContext = context;
    }
    m_listenSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // sin_port is still 0, so bind lets the system pick a free port, and getsockname writes the
    // choice back into address.
    if (m_listenSocket < 0 ||
        ::bind(m_listenSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listenSocket, 16) != 0 ||
        ::getsockname(m_listenSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        if (m_listenSocket >= 0)
        {
            ::close(m_listenSocket);
        }
        m_listenSocket = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    // The constructor returns only once the serving thread runs its loop: a test that forks right away (a
    // death test) must not copy the allocator in the middle of that thread's start-up, whose locks the child
    // would then wait on for ever.
    std::promise<void> started;
    std::future<void> running = started.get_future();
    m_thread = std::thread(
        [this, started = std::move(started)]() mutable
        {
            started.set_value();
            Serve();
        });
    running.wait();
}

LocalHttpServer::~LocalHttpServer()
{
    // The thread uses the listening socket and the TLS context, so it must be joined before either
    // is released. An idle thread sees m_stop within about 50 ms, a busy one after its current
    // connection.
    m_stop = true;
    if (m_thread.joinable())
    {
        m_thread.join();
    }
    if (m_listenSocket >= 0)
    {
        ::close(m_listenSocket);
    }
    SSL_CTX_free(static_cast<SSL_CTX*>(m_sslContext));
}

void LocalHttpServer::Serve()
{
    while (!m_stop)
    {
        pollfd waiting{m_listenSocket, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
        {
            continue;
        }
        const int socket = ::accept4(m_listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket >= 0)
        {
            HandleConnection(socket);
            ::close(socket);
        }
    }
}

void LocalHttpServer::HandleConnection(int socket)
{
    // Each receive waits at most five seconds, so a silent client cannot hold the thread, and with
    // it the destructor, for ever.
    timeval limit{5, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    SSL* ssl = nullptr;
    if (m_sslContext != nullptr)
    {
        ssl = SSL_new(static_cast<SSL_CTX*>(m_sslContext));
        SSL_set_fd(ssl, socket);
        if (SSL_accept(ssl) != 1)
        {
            SSL_free(ssl);
            return;
        }
    }
    const Stream stream{socket, ssl};
    std::string data;
    char buffer[16384];
    size_t headEnd = std::string::npos;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos)
    {
        const long n = stream.Read(buffer, sizeof(buffer));
        if (n <= 0)
        {
            SSL_free(ssl);
            return;
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    Request request;
    if (ParseRequest(data.substr(0, headEnd), request))
    {
        const size_t wanted = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
        // The reads for the head may already have brought in part of the body. Without a
        // Content-Length, wanted is 0 and no more is read.
        request.body = data.substr(headEnd + 4);
        while (request.body.size() < wanted)
        {
            const long n = stream.Read(buffer, sizeof(buffer));
            if (n <= 0)
            {
                break;
            }
            request.body.append(buffer, static_cast<size_t>(n));
        }
        size_t index = 0;
        {
            // Recorded before the answer is written, so a client that has its answer finds the
            // request in the list. The lock is released before the handler runs, so a slow handler
            // does not block GetRequests.
            std::lock_guard<std::mutex> guard(m_lock);
            index = m_requests.size();
            m_requests.push_back(request);
        }
        stream.Write(m_handler(request, index));
    }
    if (ssl != nullptr)
    {
        // Sends the TLS closing notice, by which a client reading to the end of the stream can
        // tell a finished answer from a cut one.
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
}

std::vector<LocalHttpServer::Request> LocalHttpServer::GetRequests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

bool LocalHttpServer::WaitForRequests(size_t count, uint32_t timeoutMs) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_requests.size() >= count)
            {
                return true;
            }
        }
        // The lock is not held during the sleep, or the server's thread could not record anything
        // meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string LocalHttpServer::Answer(int status, const std::string& body)
{
    return "HTTP/1.1 " + std::to_string(status) +
           " Status\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}
