#include "kynutil/httpMonitor.h"

#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/PerfProfiler.h"
#include "kynutil/ScopedCritSection.h"
#include "platform/system/SystemClock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr size_t kRequestBytes = 999;
constexpr size_t kMaxPageName = 251;
constexpr int kSilenceWaitMs = 2000;
// A peer that keeps silent this many waits in a row is dropped, so no client can hold the monitor.
constexpr int kSilentWaitsAllowed = 5;
constexpr uint32_t kLaterPageDelayMs = 40;

const char* const kCharsets[] = {"US_ASCII", "UTF-8", "UTF-16", "ISO-8859-1"};

uint32_t NowTick()
{
    return static_cast<uint32_t>(SystemClock::Default().ReadMilliseconds());
}

bool IsDue(uint32_t now, uint32_t when)
{
    return static_cast<int32_t>(now - when) >= 0;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t n = std::char_traits<char>::length(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// Bytes the client sent beyond what was read would make the close reset the connection and lose the answer in
// flight; they are read off (briefly, and never more than a little) before the socket closes.
void CloseGracefully(int fd)
{
    ::shutdown(fd, SHUT_WR);
    char discard[4096];
    for (int rounds = 0; rounds < 16; ++rounds)
    {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0 || ::recv(fd, discard, sizeof(discard), 0) <= 0)
            break;
    }
    ::close(fd);
}

} // namespace

MonitorPage::MonitorPage(Builder pageBuilder, int32_t pageCharset, uint32_t interval, uint32_t now)
    : builder(std::move(pageBuilder)), charset(pageCharset), intervalMs(interval), nextUpdate(now)
{
}

httpMonitor::httpMonitor(uint16_t port) : mPort(port != 0 ? port : kDefaultPort) {}

httpMonitor::~httpMonitor()
{
    mStopping = true;
    if (mThread.joinable())
        mThread.join();
}

void httpMonitor::Start(uint16_t port)
{
    if (mStarted)
        return;
    mStarted = true;
    if (port != 0)
        mPort = port;
    const auto ready = std::make_shared<StartSignal>();
    mThread = std::thread(&httpMonitor::SocketThread, this, ready);
    std::unique_lock hold(ready->lock);
    ready->changed.wait_for(hold, std::chrono::milliseconds(1000), [&ready] { return ready->set; });
}

bool httpMonitor::AddPage(const std::string& name, MonitorPage::Builder builder, int32_t charset,
                          uint32_t intervalMs)
{
    if (intervalMs == 0)
        return false;
    if (charset < 0 || charset > 3)
        charset = 0;
    {
        ScopedCritSection hold(&mPagesLock);
        mPages.insert_or_assign(name, MonitorPage(std::move(builder), charset, intervalMs, NowTick()));
    }
    Start(0);
    return true;
}

void httpMonitor::BuildPages()
{
    GetPerfProfiler().PushScope("httpMonitor::BuildPages()");
    {
        ScopedCritSection hold(&mPagesLock);
        const uint32_t now = NowTick();
        bool built = false;
        for (auto& [name, page] : mPages)
        {
            if (!IsDue(now, page.nextUpdate))
                continue;
            if (built)
            {
                // One page per call keeps the owner's frame short; the others wait a little.
                page.nextUpdate += kLaterPageDelayMs;
                continue;
            }
            built = true;
            page.lastUpdate = now;
            page.nextUpdate = now + page.intervalMs;
            std::vector<std::string> parts;
            if (page.builder)
                page.builder(parts);
            page.content.clear();
            for (const std::string& part : parts)
                page.content += part;
        }
    }
    GetPerfProfiler().PopScope();
}

void httpMonitor::SocketThread(std::shared_ptr<StartSignal> ready)
{
    OnSocketThreadStarted();
    const bool listening = mSocket.Listen(mBindAddress, mPort, kPortsTried - 1, SOMAXCONN, false);
    mListening = listening;
    {
        std::lock_guard hold(ready->lock);
        ready->set = true;
    }
    ready->changed.notify_all();
    if (!listening)
    {
        GetKynLogger().LogF(2, u"httpMonitor: no free port from %d", int(mPort));
        return;
    }
    while (!mStopping)
    {
        pollfd waiting{mSocket.GetFd(), POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int fd = ::accept4(mSocket.GetFd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        Answer(fd);
        CloseGracefully(fd);
    }
    mListening = false;
}

void httpMonitor::Answer(int fd)
{
    std::string request;
    int silentWaits = 0;
    char chunk[kRequestBytes];
    while (request.size() < kRequestBytes && !mStopping)
    {
        if (StartsWith(request, "GET ") && EndsWith(request, "\r\n\r\n"))
            break;
        // Anything but a GET is refused whatever follows, so there is no need to wait for the rest.
        if (request.size() >= 5 && !StartsWith(request, "GET "))
            break;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, kSilenceWaitMs);
        if (ready < 0)
        {
            // The debugger channel of this host is the standard error stream.
            std::fprintf(stderr, "socket error %d\n", errno);
            break;
        }
        if (ready == 0)
        {
            if (++silentWaits >= kSilentWaitsAllowed)
                break;
            continue;
        }
        const ssize_t got = ::recv(fd, chunk, kRequestBytes - request.size(), 0);
        if (got <= 0)
            break;
        request.append(chunk, static_cast<size_t>(got));
    }
    if (request.empty())
        return;
    if (!StartsWith(request, "GET "))
    {
        if (request.size() >= 5)
        {
            static const char kRefusal[] = "HTTP/1.1 403 I only do GET\r\n\r\n";
            SendAll(fd, kRefusal, sizeof(kRefusal) - 1);
        }
        return;
    }
    std::string name = StartsWith(request, "GET /") ? request.substr(5) : std::string();
    const size_t end = name.find_first_of(" \r\n");
    if (end != std::string::npos)
        name.resize(end);
    if (name.size() > kMaxPageName)
        name.resize(kMaxPageName);

    ScopedCritSection hold(&mPagesLock);
    const auto found = mPages.find(name);
    if (found == mPages.end())
    {
        // 21 UTF-16 units: the 42 bytes the header announces.
        static const char16_t kText[] = u"Page is not monitored";
        static_assert(sizeof(kText) - sizeof(char16_t) == 42);
        static const char kHeader[] = "HTTP/1.1 410 Gone\r\nContent-Type: text/plain; charset=utf-16\r\n"
                                      "Content-Length: 42\r\n\r\n";
        std::string reply(kHeader, sizeof(kHeader) - 1);
        for (size_t i = 0; i < 21; ++i)
        {
            reply.push_back(static_cast<char>(kText[i] & 0xFF));
            reply.push_back(static_cast<char>(kText[i] >> 8));
        }
        SendAll(fd, reply.data(), reply.size());
        return;
    }
    const MonitorPage& page = found->second;
    const std::string open = KynFormatA("<pageInfo lastUpdate=\"%d\">", int32_t(NowTick() - page.lastUpdate));
    const std::string body = open + page.content + "</pageInfo>";
    const std::string reply = std::string("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=") +
                              kCharsets[page.charset] + "\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\nConnection: close\r\n\r\n" + body;
    SendAll(fd, reply.data(), reply.size());
}
