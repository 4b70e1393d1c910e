/*
 * Accepts HTTP POST requests carrying XML on a fixed set of connection slots, queues them for an
 * owner to collect, and sends the owner's replies back. Worker threads share one epoll set whose
 * keys tell the listener, the wake-up eventfd and the clients apart. A request passes from
 * AcceptClients through ReadRequest and HandleRequest into mRequests; the reply returns as a
 * control that a worker turns into SendResponse and ContinueSend, after which Reset frees the
 * slot. Each slot is worked on under its own lock, and its serial, raised by Reset, exposes events
 * and replies meant for an earlier client. Start must succeed before Update posts timeouts.
 */
#include "kynutil/httpServer.h"

#include "ClientConnection.h"
#include "kynutil/KynLogger.h"
#include "platform/system/SystemClock.h"

#include "kynutil/KynFormat.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Keys stored with the epoll registrations. Connection keys carry the slot index plus 2 in their
// low half, so slot 0 cannot be mistaken for the listener or the wake-up.
constexpr uint64_t kListenKey = 0;
constexpr uint64_t kWakeKey = 1;
constexpr uint64_t kFirstConnectionKey = 2;
constexpr size_t kReadChunk = 1024;
constexpr size_t kHeaderDumpBytes = 8191;

// The clock is cut to 32 bits and wraps after about 49.7 days, so ticks are compared by unsigned
// subtraction: from 0xFFFFFFF0 to 0x10 gives 32 ms.
uint32_t NowTick()
{
    // 0 marks "nothing outstanding", so a tick of 0 is taken as 1.
    const uint32_t tick = static_cast<uint32_t>(SystemClock::Default().ReadMilliseconds());
    return tick != 0 ? tick : 1;
}

// The format is UTF-16, while request and reply texts are narrow strings; callers print those with
// %S.
void Log(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    GetKynLogger().LogString(KynFormatV(format, args), 2);
    va_end(args);
}

// The serial fills the high 32 bits: serial 3 and index 5 give 0x0000000300000007. WorkerThread
// takes the two halves apart again, so both places must change together.
uint64_t KeyOf(const ClientConnection& connection)
{
    return (uint64_t(connection.serial) << 32) | (uint64_t(connection.index) + kFirstConnectionKey);
}

// The value of a header field: after the name, any ":" and spaces, up to the line end; searched in the whole
// request with the name's exact case.
bool FindField(const std::string& request, const char* name, std::string& value)
{
    const size_t at = request.find(name);
    if (at == std::string::npos)
        return false;
    // For "Content-Length: 12" the search name already ends in the colon, so the skip passes just
    // the space and the value is "12".
    size_t start = at + std::char_traits<char>::length(name);
    while (start < request.size() && (request[start] == ':' || request[start] == ' '))
        ++start;
    const size_t end = request.find("\r\n", start);
    // A field without a line end takes the rest of the request. A value of 256 bytes or more
    // counts as not found, although it has been written to the output.
    value = request.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return value.size() < 256;
}

// A URI the owner may map onto its own data: one absolute path without "..", backslashes or encoded dots, so
// that no request can name anything outside the root it serves.
bool IsSafeUri(const std::string& uri)
{
    if (uri.empty() || uri[0] != '/' || uri.find('\\') != std::string::npos)
        return false;
    if (uri.find("%2e") != std::string::npos || uri.find("%2E") != std::string::npos ||
        uri.find("%5c") != std::string::npos || uri.find("%5C") != std::string::npos)
        return false;
    // Walks the segments between slashes: "/a/../b" yields an empty one, "a" and then "..", which
    // is refused. After the last segment, start becomes size + 1 and ends the loop.
    size_t start = 0;
    while (start <= uri.size())
    {
        size_t end = uri.find('/', start);
        if (end == std::string::npos)
            end = uri.size();
        const std::string segment = uri.substr(start, end - start);
        // The query is cut off before the comparison, so "..?x" is refused too. The walk stops at
        // the first "?", so in "/a?p=/../b" the dots belong to the query and are accepted.
        const size_t query = segment.find('?');
        if (segment.substr(0, query) == "..")
            return false;
        if (query != std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

} // namespace

httpServer::httpServer() = default;

httpServer::~httpServer()
{
    Shutdown();
}

bool httpServer::Start(uint16_t port, uint32_t threadCount, uint32_t connectionCount, uint32_t timeoutMs)
{
    // A second Start while running is refused before it can overwrite the descriptors and
    // connections in use.
    if (mRunning || threadCount == 0 || connectionCount == 0)
        return false;
    mTimeoutMs = timeoutMs;
    mLastTimeoutCheck = NowTick();
    mEpoll = ::epoll_create1(EPOLL_CLOEXEC);
    mWake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (mEpoll < 0 || mWake < 0)
    {
        Log(u"httpServer::httpServer() CreateIoCompletionPort FAILED error: %d", errno);
        // Shutdown also undoes a partial start: it skips descriptors that are still negative and
        // finds the thread and connection lists empty.
        Shutdown();
        return false;
    }
    if (!mSocket.Listen(mBindAddress, port, 0, 8, true))
    {
        if (mSocket.ListenFailed())
            Log(u"httpServer::httpServer() LISTEN FAILED");
        else
            Log(u"httpServer::httpServer() BIND FAILED Port:%d", int(port));
        Shutdown();
        return false;
    }
    Log(u"httpServer::httpServer() listening on port %d", int(mSocket.GetPort()));

    // The slots exist before the first worker starts and the list keeps its size until the workers
    // are joined, which is why workers index it without a lock.
    for (uint32_t i = 0; i < connectionCount; ++i)
        mConnections.push_back(std::make_unique<ClientConnection>(static_cast<int32_t>(i)));
    epoll_event wake{};
    // The wake-up has no EPOLLONESHOT: it keeps reporting until its counter is read. The listener
    // below is one-shot, so after an event it stays silent until ArmListener.
    wake.events = EPOLLIN;
    wake.data.u64 = kWakeKey;
    epoll_event listen{};
    listen.events = EPOLLIN | EPOLLONESHOT;
    listen.data.u64 = kListenKey;
    if (::epoll_ctl(mEpoll, EPOLL_CTL_ADD, mWake, &wake) != 0 ||
        ::epoll_ctl(mEpoll, EPOLL_CTL_ADD, mSocket.GetFd(), &listen) != 0)
    {
        Log(u"httpServer::httpServer() CreateIoCompletionPort FAILED error: %d", errno);
        Shutdown();
        return false;
    }
    mRunning = true;
    for (uint32_t i = 0; i < threadCount; ++i)
    {
        Log(u"httpServer::httpServer() Creating Client Thread %d", int(i));
        mThreads.emplace_back(&httpServer::WorkerThread, this);
    }
    return true;
}

// Must not run on a worker thread, which would then join itself. It is also the clean-up for a
// failed Start and for the destructor.
void httpServer::Shutdown()
{
    mRunning = false;
    // The flag is set before the eventfd is written, so that a worker woken by the write finds it
    // and leaves its loop.
    mStopping = true;
    if (mWake >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(mWake, &one, sizeof(one));
    }
    // Workers use the sockets, the slots and the epoll descriptor, so they are joined before those
    // are closed and cleared.
    for (std::thread& thread : mThreads)
        if (thread.joinable())
            thread.join();
    mThreads.clear();
    for (auto& connection : mConnections)
        if (connection->fd >= 0)
        {
            ::shutdown(connection->fd, SHUT_RDWR);
            ::close(connection->fd);
        }
    mConnections.clear();
    mSocket.Close();
    if (mEpoll >= 0)
        ::close(mEpoll);
    if (mWake >= 0)
        ::close(mWake);
    // Marks both descriptors as closed, so that a later Shutdown, for instance from the
    // destructor, does not close numbers that may by then belong to something else.
    mEpoll = mWake = -1;
}

// Logs only; the caller still has to reset the connection. The error comes in as an argument
// because logging may change errno.
void httpServer::LogFailedOperation(const ClientConnection& connection, int error)
{
    Log(u"GetQueuedCompletionStatus error: %d", error);
    if (error == ECONNABORTED)
        Log(u"ClientConnection::ConnectionAborted %d", connection.index);
}

void httpServer::WorkerThread()
{
    epoll_event event{};
    while (!mStopping)
    {
        // Takes one event at a time and waits without a limit, so stopping a blocked worker
        // depends on the write to mWake. An interrupted wait simply starts over.
        const int count = ::epoll_wait(mEpoll, &event, 1, -1);
        if (mStopping)
            break;
        if (count < 0 && errno != EINTR)
            Log(u"GetQueuedCompletionStatus error: %d", errno);
        if (count <= 0)
            continue;
        const uint64_t key = event.data.u64;
        if (key == kListenKey)
        {
            AcceptClients();
            continue;
        }
        if (key == kWakeKey)
        {
            HandleControls();
            continue;
        }
        // Undoes KeyOf. A low half below 2 would wrap to a huge index and fail the range check
        // below.
        const uint32_t index = static_cast<uint32_t>(key & 0xFFFFFFFFu) - kFirstConnectionKey;
        if (index >= mConnections.size())
        {
            Log(u"GetQueuedCompletionStatus returned a NULL pointer");
            continue;
        }
        ClientConnection& connection = *mConnections[index];
        // Held for the whole of Serve, so the functions called from there work on the connection
        // without locking it again.
        std::lock_guard hold(connection.lock);
        // An event of a client that has since been dropped finds another serial and is ignored.
        if (connection.serial != static_cast<uint32_t>(key >> 32) || connection.fd < 0)
            continue;
        // Nothing is outstanding while a worker serves the client; Arm stamps the time again if
        // the connection has to wait for the socket.
        connection.activity = 0;
        Serve(connection);
    }
    Log(u"Completion status shutdown");
}

// The slot's lock is released on return, so the result stays free only because AcceptClients, the
// one place that fills slots, holds mAcceptLock around both steps.
ClientConnection* httpServer::FindFreeSlot()
{
    for (auto& connection : mConnections)
    {
        std::lock_guard holdConnection(connection->lock);
        if (connection->state == ClientConnection::kAccepting && connection->fd < 0)
            return connection.get();
    }
    return nullptr;
}

void httpServer::AcceptClients()
{
    // Taken before a connection's lock. Reset runs with a connection locked and rearms the
    // listener without taking this lock, which keeps the two from waiting on each other.
    std::lock_guard hold(mAcceptLock);
    for (;;)
    {
        ClientConnection* free = FindFreeSlot();
        if (free == nullptr)
        {
            // Every slot is busy: clients wait in the backlog until one is reset. A slot freed since the look
            // above is found by the second look, or its Reset finds the pause and arms the listener itself;
            // whoever takes the pause back owns the listener.
            mAcceptPaused = true;
            free = FindFreeSlot();
            if (free == nullptr || !mAcceptPaused.exchange(false))
                return;
        }
        const int fd = ::accept4(mSocket.GetFd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // A failed accept, such as one on an empty backlog, is the way out of the loop while slots
        // remain; the listener is then armed again.
        if (fd < 0)
            break;
        // Held until the socket is registered, so a worker that receives the first event at once
        // waits here and finds the slot filled in.
        std::lock_guard holdConnection(free->lock);
        Log(u"ClientConnection::FinishAccept Connection Accepted %d", free->index);
        free->fd = fd;
        free->request.clear();
        free->request.reserve(kReadChunk);
        free->state = ClientConnection::kReading;
        Log(u"Start Read");
        epoll_event event{};
        event.events = EPOLLIN | EPOLLONESHOT;
        event.data.u64 = KeyOf(*free);
        free->activity = NowTick();
        ::epoll_ctl(mEpoll, EPOLL_CTL_ADD, fd, &event);
    }
    ArmListener();
}

void httpServer::ArmListener()
{
    epoll_event listen{};
    listen.events = EPOLLIN | EPOLLONESHOT;
    listen.data.u64 = kListenKey;
    ::epoll_ctl(mEpoll, EPOLL_CTL_MOD, mSocket.GetFd(), &listen);
}

// A one-shot event leaves the socket registered but silent, hence EPOLL_CTL_MOD. Data that arrived
// in the meantime is reported as soon as it is armed, so no wake-up is lost between the last read
// and this call.
void httpServer::Arm(ClientConnection& connection, bool forWriting)
{
    epoll_event event{};
    event.events = (forWriting ? EPOLLOUT : EPOLLIN) | EPOLLONESHOT;
    event.data.u64 = KeyOf(connection);
    connection.activity = NowTick();
    ::epoll_ctl(mEpoll, EPOLL_CTL_MOD, connection.fd, &event);
}

// The caller must hold the connection's lock and must not go on with the exchange afterwards,
// since buffers and socket are gone. ENOTCONN means the peer left first and counts as a success.
void httpServer::Reset(ClientConnection& connection)
{
    if (connection.fd >= 0)
    {
        if (::shutdown(connection.fd, SHUT_RDWR) == 0 || errno == ENOTCONN)
            Log(u"Disconnect Success!");
        else
            Log(u"Disconnect returned false");
        ::close(connection.fd);
    }
    connection.fd = -1;
    connection.state = ClientConnection::kAccepting;
    connection.request.clear();
    connection.response.clear();
    connection.responseSent = 0;
    connection.activity = 0;
    // From here on, events, replies and timeouts that carry the old serial no longer match this
    // slot, even when a new client takes it.
    ++connection.serial;
    Log(u"ClientConnection::FinishReset %d", connection.index);
    // A client may be waiting in the backlog for this slot.
    if (mAcceptPaused.exchange(false))
        ArmListener();
}

void httpServer::Serve(ClientConnection& connection)
{
    switch (connection.state)
    {
    case ClientConnection::kReading:
        ReadRequest(connection);
        break;
    case ClientConnection::kSending:
        ContinueSend(connection);
        break;
    default:
        break;
    }
}

// Reads until the socket has no more to give, then looks for the end of the headers. The text
// stays in connection.request between events, so a request may arrive in many pieces.
void httpServer::ReadRequest(ClientConnection& connection)
{
    char chunk[kReadChunk];
    for (;;)
    {
        const ssize_t got = ::recv(connection.fd, chunk, sizeof(chunk), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got <= 0)
        {
            if (got < 0)
                LogFailedOperation(connection, errno);
            Reset(connection);
            return;
        }
        connection.request.append(chunk, static_cast<size_t>(got));
        // Checked after each chunk, so the buffer passes the limit by at most one chunk before the
        // client is dropped; a request of exactly the limit is still accepted.
        if (connection.request.size() > kMaxRequestBytes)
        {
            Log(u"Max data size hit: %d. Dropping connection!", int(connection.request.size()));
            Reset(connection);
            return;
        }
    }
    if (connection.request.find("\r\n\r\n") == std::string::npos)
    {
        Arm(connection, false);
        return;
    }
    HandleRequest(connection);
}

// Runs again from the start each time more of the body arrives, because a partial request leaves
// the state at kReading. Each refusal is an answer with status 400, and the connection ends once
// it is sent.
void httpServer::HandleRequest(ClientConnection& connection)
{
    const std::string& request = connection.request;
    Log(u"HeaderDump:%S", request.substr(0, kHeaderDumpBytes).c_str());
    auto refuse = [&](const char* reason, const char* body)
    { SendResponse(connection, 400, reason, "text/plain", body); };
    if (request.compare(0, 5, "POST ") != 0)
        return refuse("Bad Request", "Bad Request, only POST requests allowed");
    const size_t uriEnd = request.find(' ', 5);
    if (uriEnd == std::string::npos)
        return refuse("Bad Request", "Bad Request, invalid URI");
    // For "POST /a HTTP/1.1" the second space is at 7, so the URI is the two characters from 5 on,
    // "/a".
    const std::string uri = request.substr(5, uriEnd - 5);
    if (!IsSafeUri(uri))
    {
        GetKynLogger().LogF(3, u"httpServer: refused the URI %S", uri.substr(0, 255).c_str());
        return refuse("Bad Request", "Bad Request, invalid URI");
    }
    std::string value;
    if (!FindField(request, "Content-Length:", value))
        return refuse("Bad Request", "Bad Request, no Content-Length");
    // Text that is no number reads as 0, which leaves an empty body that fails the XML check
    // below. A number too large for long becomes LONG_MAX and is refused by the range check.
    const long length = std::strtol(value.c_str(), nullptr, 10);
    // A length below zero or beyond what a request may hold can never be met.
    if (length < 0 || static_cast<size_t>(length) > kMaxRequestBytes)
        return refuse("Bad Request", "Bad Request, no Content-Length");
    if (!FindField(request, "Content-Type:", value))
        return refuse("Bad Request", "Bad Request, no Content-Type");

    // The blank line is sure to be there, as ReadRequest looks for it before calling. With a
    // length of 12 and 10 bytes after it, the request waits for 2 more.
    const size_t bodyStart = request.find("\r\n\r\n") + 4;
    const size_t have = request.size() - bodyStart;
    if (have < static_cast<size_t>(length))
    {
        Log(u"We don't have the full entity yet. current size: %d", int(have));
        Arm(connection, false);
        return;
    }
    // Bytes beyond the stated length are ignored, and whatever precedes the XML header is cut from
    // the queued body.
    const std::string body = request.substr(bodyStart, static_cast<size_t>(length));
    const size_t xml = body.find("<?xml");
    if (xml == std::string::npos)
        return SendResponse(connection, 400, "Bad Entity", "text/plain", "Bad Entity, no XML header.");

    Log(u"AddDataToGameQueue URI:%S", uri.c_str());
    // The socket is not armed and the stamp is cleared, so neither epoll nor the timeout touches
    // the connection while the owner works. The index and serial queued here must come back in the
    // reply.
    connection.state = ClientConnection::kWaitingForOwner;
    connection.activity = 0;
    GameRequest queued;
    queued.connection = static_cast<uint32_t>(connection.index);
    queued.serial = connection.serial;
    queued.body = body.substr(xml);
    queued.uri = uri;
    std::lock_guard hold(mQueueLock);
    mRequests.push_back(std::move(queued));
}

void httpServer::SendResponse(ClientConnection& connection, int32_t status, const char* reason,
                              const char* type, const std::string& body)
{
    if (reason == nullptr || *reason == '\0' || type == nullptr || *type == '\0')
    {
        GetKynLogger().LogF(3, u"No reason or mime type. %d", status);
        Reset(connection);
        return;
    }
    // With an empty body the response has no type or length header, and its end is marked by the
    // connection closing.
    std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason;
    if (!body.empty())
        text += std::string("\r\nConnection: close\r\nContent-Type: ") + type +
                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    else
        text += "\r\n\r\n";
    Log(u"Response:%S", text.c_str());
    connection.state = ClientConnection::kSending;
    connection.response = std::move(text);
    connection.responseSent = 0;
    ContinueSend(connection);
}

// Sends what the socket takes. If 3000 of 5000 bytes fit, responseSent stays at 3000 and the next
// writable event resumes there through Serve.
void httpServer::ContinueSend(ClientConnection& connection)
{
    while (connection.responseSent < connection.response.size())
    {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; without it, SIGPIPE would by
        // default end the process.
        const ssize_t sent = ::send(connection.fd, connection.response.data() + connection.responseSent,
                                    connection.response.size() - connection.responseSent, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            Arm(connection, true);
            return;
        }
        if (sent <= 0)
        {
            if (sent < 0)
                LogFailedOperation(connection, errno);
            break;
        }
        connection.responseSent += static_cast<size_t>(sent);
    }
    // Reached after a full send as well as after a failed one, so a connection carries a single
    // exchange.
    connection.state = ClientConnection::kDisconnecting;
    Reset(connection);
}

bool httpServer::HasGameRequests() const
{
    std::lock_guard hold(mQueueLock);
    return !mRequests.empty();
}

// Appends to the caller's list without clearing it, and empties the queue under the same lock, so
// a request is handed out once.
void httpServer::TakeGameRequests(std::vector<GameRequest>& out)
{
    std::lock_guard hold(mQueueLock);
    for (GameRequest& request : mRequests)
        out.push_back(std::move(request));
    mRequests.clear();
}

// The calling thread does not touch the connection; a worker checks the serial and sends the
// response.
void httpServer::PostGameReply(const GameReply& reply)
{
    PushControl(Control{kControlReply, reply});
}

void httpServer::PushControl(Control control)
{
    {
        std::lock_guard hold(mControlLock);
        // The control is stored before the eventfd is written. The other way round, a worker could
        // use up the wake-up, find the list empty and leave the control lying until the next one.
        mControls.push_back(std::move(control));
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(mWake, &one, sizeof(one));
}

void httpServer::HandleControls()
{
    uint64_t drained = 0;
    // Resets the counter before the list is taken: a control pushed after this read raises a new
    // wake-up. Several pushes may share one wake-up, as the swap takes the whole list.
    [[maybe_unused]] const ssize_t n = ::read(mWake, &drained, sizeof(drained));
    std::vector<Control> controls;
    {
        std::lock_guard hold(mControlLock);
        // Swapping lets the controls be handled without mControlLock, so posting is not held up by
        // connection locks or sends.
        controls.swap(mControls);
    }
    for (const Control& control : controls)
    {
        if (control.reply.connection >= mConnections.size())
            continue;
        ClientConnection& connection = *mConnections[control.reply.connection];
        std::lock_guard hold(connection.lock);
        if (connection.serial != control.reply.serial || connection.fd < 0)
            continue;
        if (control.kind == kControlTimeout)
        {
            // Update posted this some time ago, so age and state are looked at again under the
            // lock before the client is dropped.
            const uint32_t stamp = connection.activity;
            if (stamp != 0 && NowTick() - stamp > mTimeoutMs &&
                connection.state != ClientConnection::kAccepting &&
                connection.state != ClientConnection::kWaitingForOwner)
            {
                Log(u"ClientConnection::HandleTimeout Shutting down socket %d %d", connection.index,
                    int(NowTick() - stamp));
                Reset(connection);
            }
            connection.activity = 0;
            continue;
        }
        // A second reply to the same request stops here or at the serial check, because the first
        // one has moved the state on or reset the slot.
        if (connection.state != ClientConnection::kWaitingForOwner)
            continue;
        const GameReply& reply = control.reply;
        Log(u"FinishGameRequest: %d", reply.resultCode);
        if (!reply.text.empty())
            Log(u"XMLREPLY:%S", reply.text.c_str());
        switch (reply.resultCode)
        {
        case 0:
            SendResponse(connection, 200, "OK", "text/xml", reply.text);
            break;
        case 1:
            SendResponse(connection, 404, "Not Found", "text/plain", reply.text);
            break;
        case 2:
            SendResponse(connection, 500, "Internal Server Error", "text/plain", reply.text);
            break;
        case 3:
            SendResponse(connection, 502, "Bad Gateway", "text/plain", reply.text);
            break;
        default:
            SendResponse(connection, 500, "", "", reply.text);
            break;
        }
    }
    // The wake-up is level-triggered; another worker may still find it set and return here to an empty list.
}

void httpServer::Update()
{
    if (!mRunning)
        return;
    const uint32_t now = NowTick();
    // Limits the scan to one per kTimeoutCheckMs, however often Update is called.
    if (now - mLastTimeoutCheck <= kTimeoutCheckMs)
        return;
    mLastTimeoutCheck = now;
    for (auto& connection : mConnections)
    {
        const uint32_t stamp = connection->activity;
        // With a timeout of 1000 and a stamp of 5000, a tick of 6000 is still in time and 6001
        // posts a timeout.
        if (stamp == 0 || now - stamp <= mTimeoutMs)
            continue;
        // Carries just the slot and serial; HandleControls decides on a worker thread whether to
        // drop the client. The lock is released before the control is pushed.
        GameReply target;
        {
            std::lock_guard hold(connection->lock);
            target.connection = static_cast<uint32_t>(connection->index);
            target.serial = connection->serial;
        }
        Log(u"httpServer::Update Posting timeout for connection number: %d %d", connection->index,
            int(now - stamp));
        PushControl(Control{kControlTimeout, target});
    }
}
