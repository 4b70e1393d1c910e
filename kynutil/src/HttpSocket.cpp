/*
 * Opens a listening IPv4 TCP socket, trying a run of ports, and sends whole buffers over a
 * descriptor. mFd is -1 while nothing is open, and Listen closes an earlier socket first.
 */
#include "kynutil/HttpSocket.h"

#include "kynutil/KynLogger.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

HttpSocket::~HttpSocket()
{
    Close();
}

bool HttpSocket::Listen(const std::string& address, uint16_t port, int extraPorts, int backlog,
                        bool nonBlocking)
{
    Close();
    mListenFailed = false;
    sockaddr_in where{};
    where.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1)
    {
        GetKynLogger().LogF(3, u"HTTP endpoint: bad bind address %S", address.c_str());
        return false;
    }
    // With port 8080 and extraPorts 2, ports 8080 to 8082 are tried in turn, with a new socket for
    // each. A failed bind moves on; a failed listen ends the search.
    for (int i = 0; i <= extraPorts; ++i)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
        if (fd < 0)
            return false;
        const uint16_t candidate = static_cast<uint16_t>(port + i);
        where.sin_port = htons(candidate);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof(where)) == 0)
        {
            if (::listen(fd, backlog) != 0)
            {
                mListenFailed = true;
                ::close(fd);
                return false;
            }
            // Asking the socket for its port gives the real number when port 0 let the system
            // choose.
            sockaddr_in bound{};
            socklen_t length = sizeof(bound);
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
            mFd = fd;
            mPort = ntohs(bound.sin_port);
            return true;
        }
        ::close(fd);
    }
    return false;
}

void HttpSocket::Close()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    mPort = 0;
}

bool SendAll(int fd, const char* bytes, size_t count)
{
    while (count > 0)
    {
        // A closed peer gives an error here instead of SIGPIPE. A send may take part of the bytes,
        // so the loop goes on from there.
        const ssize_t sent = ::send(fd, bytes, count, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        count -= static_cast<size_t>(sent);
    }
    return true;
}
