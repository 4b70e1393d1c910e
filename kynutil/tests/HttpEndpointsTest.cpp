/*
 * Runs HttpSocket, httpMonitor and httpServer against real loopback connections and checks the
 * bytes that come back. Exchange plays the client and blocks until the server closes, so where a
 * request awaits the owner's reply it runs in std::async. Meanwhile the test thread acts as the
 * owner: it waits for HasGameRequests, fetches with TakeGameRequests and answers with
 * PostGameReply, naming the connection and serial it was given.
 */
#include "kynutil/HttpSocket.h"
#include "kynutil/KynLogger.h"
#include "kynutil/httpMonitor.h"
#include "kynutil/httpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace
{

// A loopback client: sends the request (optionally keeping the connection open without more bytes for a
// while) and reads the answer until the server closes, giving up after five seconds.
std::string Exchange(uint16_t port, const std::string& request, int pauseMs = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // A failed connect, a dropped connection and a time-out without data all give an empty answer,
    // so a test that expects "" has to tell them apart by other means.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof(where)) == 0)
    {
        SendAll(fd, request.data(), request.size());
        if (pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        char chunk[4096];
        // recv gives 0 when the server has closed and -1 on a time-out or error; both end the loop
        // and keep what has arrived.
        for (ssize_t got; (got = ::recv(fd, chunk, sizeof(chunk), 0)) > 0;)
            answer.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return answer;
}

std::string Post(const std::string& uri, const std::string& body, const std::string& extraHeaders = "")
{
    // The blank line follows extraHeaders directly, so header lines passed there must end in CR
    // LF.
    return "POST " + uri +
           " HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
           extraHeaders + "\r\n" + body;
}

template <typename Predicate> bool WaitFor(Predicate predicate)
{
    // The steady clock keeps the limit unaffected by changes of the system time. A predicate that
    // stays false gives false here and no test failure, so callers assert on the result.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!predicate())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class HttpServerTest : public ::testing::Test
{
protected:
    // A free port, two workers, four connection slots and a time-out of 200. A failed assertion in
    // SetUp keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(mServer.Start(0, 2, 4, 200)); }
    httpServer mServer;
};

} // namespace

TEST(HttpSocketTest, ListensOnLoopbackByDefault)
{
    HttpSocket socket;
    ASSERT_TRUE(socket.Listen(HttpSocket::kLoopback, 0, 0, 4, false));
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    ASSERT_EQ(0, ::getsockname(socket.GetFd(), reinterpret_cast<sockaddr*>(&bound), &length));
    EXPECT_EQ(htonl(INADDR_LOOPBACK), bound.sin_addr.s_addr);
    EXPECT_NE(0, socket.GetPort());
    EXPECT_FALSE(HttpSocket().Listen("not an address", 0, 0, 4, false));
}

TEST(HttpMonitorTest, ServesPagesAndRefusesEverythingElse)
{
    // Held open for the whole test so that the monitor finds its first port in use.
    HttpSocket taken;
    ASSERT_TRUE(taken.Listen(HttpSocket::kLoopback, 0, 0, 4, false));
    httpMonitor monitor(taken.GetPort());
    int builds = 0;
    ASSERT_TRUE(monitor.AddPage(
        "status",
        [&](std::vector<std::string>& parts)
        {
            ++builds;
            parts = {"<status>", "ok", "</status>"};
        },
        1, 1000));
    ASSERT_TRUE(monitor.AddPage(
        "zones", [](std::vector<std::string>& parts) { parts = {"<zones/>"}; }, 0, 1000));
    EXPECT_FALSE(monitor.AddPage("never", nullptr, 0, 0));
    ASSERT_TRUE(monitor.IsListening());
    const uint16_t port = monitor.GetPort();
    EXPECT_GT(port, taken.GetPort()) << "a taken port moves the monitor to the next free one";
    EXPECT_LT(port, taken.GetPort() + httpMonitor::kPortsTried);

    // The page is registered but not built yet, so it answers with a placeholder and not with the
    // 410 of an unknown name.
    std::string answer = Exchange(port, "GET /status HTTP/1.1\r\n\r\n");
    EXPECT_NE(std::string::npos, answer.find("<placeholder></placeholder></pageInfo>")) << answer;

    monitor.BuildPages();
    EXPECT_EQ(1, builds);
    answer = Exchange(port, "GET /status HTTP/1.1\r\n\r\n");
    // The header is compared with the length of the body actually received, because the lastUpdate
    // text inside it varies.
    const std::string body = answer.substr(answer.find("\r\n\r\n") + 4);
    EXPECT_EQ(0u, answer.find("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n"))
        << answer;
    EXPECT_EQ(0u, body.find("<pageInfo lastUpdate=\""));
    EXPECT_NE(std::string::npos, body.find("\"><status>ok</status></pageInfo>"));
    // Only one page is built per call: the second due page waited.
    EXPECT_NE(std::string::npos, Exchange(port, "GET /zones HTTP/1.1\r\n\r\n").find("<placeholder>"));

    // Paths containing .. get the same 410 as an unknown page, even when they start with the name
    // of a known one.
    const struct
    {
        const char* request;
        const char* answerStart;
    } refusals[] = {
        {"HEAD /status HTTP/1.1\r\n\r\n", "HTTP/1.1 403 I only do GET\r\n\r\n"},
        {"GET /missing HTTP/1.1\r\n\r\n", "HTTP/1.1 410 "},
        {"GET /../status HTTP/1.1\r\n\r\n", "HTTP/1.1 410 "},
        {"GET /status/../../etc/passwd HTTP/1.1\r\n\r\n", "HTTP/1.1 410 "},
    };
    for (const auto& c : refusals)
    {
        answer = Exchange(port, c.request);
        EXPECT_EQ(0u, answer.find(c.answerStart)) << c.request << " -> " << answer;
    }
    answer = Exchange(port, "GET /missing HTTP/1.1\r\n\r\n");
    EXPECT_EQ(42u, answer.size() - answer.find("\r\n\r\n") - 4);
    // A request that fills the buffer without ending is cut there, never read past it.
    EXPECT_EQ(0u, Exchange(port, "GET /" + std::string(5000, 'x')).find("HTTP/1.1 410 "));
}

namespace
{

// A monitor whose socket thread waits at its start until the test lets it go.
class LateMonitor : public httpMonitor
{
public:
    // Set by the test to release the thread. get_future may be called once per promise, so a
    // LateMonitor can start one socket thread.
    std::promise<void> go;

protected:
    void OnSocketThreadStarted() override { go.get_future().wait(); }
};

struct StartCall
{
    httpMonitor* monitor;
};

void* CallStart(void* call)
{
    static_cast<StartCall*>(call)->monitor->Start(0);
    return nullptr;
}

} // namespace

// Start gives up waiting after a second; a socket thread that only gets going later must not write into the
// stack Start ran on. Start runs on a stack of the test's own, so a late write there shows.
TEST(HttpMonitorTest, ASocketThreadLaterThanTheStartWaitLeavesTheCallersStackAlone)
{
    constexpr size_t kStackBytes = 1 << 20;
    // One page more than the stack, because rounding the start up can skip as many as 4095 bytes.
    // For example 0x1010 + 0xFFF = 0x200F, and clearing the low 12 bits gives 0x2000.
    std::vector<unsigned char> stack(kStackBytes + 4096);
    auto* base = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(stack.data()) + 4095) &
                                                  ~static_cast<uintptr_t>(4095));
    LateMonitor monitor;
    pthread_attr_t attributes;
    ASSERT_EQ(0, pthread_attr_init(&attributes));
    ASSERT_EQ(0, pthread_attr_setstack(&attributes, base, kStackBytes));
    StartCall call{&monitor};
    pthread_t caller;
    ASSERT_EQ(0, pthread_create(&caller, &attributes, &CallStart, &call));
    // After the join Start has returned and its thread no longer uses the memory, which may now be
    // filled.
    pthread_join(caller, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_FALSE(monitor.IsListening());

    // The pattern has to be in place before go is set; filled in later, it would cover the very
    // write the test looks for.
    std::fill(base, base + kStackBytes, 0xA5);
    monitor.go.set_value();
    // Waiting until the monitor listens lets the released thread get through its start before the
    // memory is searched.
    ASSERT_TRUE(WaitFor([&] { return monitor.IsListening(); }));
    EXPECT_EQ(base + kStackBytes,
              std::find_if(base, base + kStackBytes, [](unsigned char b) { return b != 0xA5; }))
        << "the late socket thread wrote into the dead Start frame";
    EXPECT_EQ(0u, Exchange(monitor.GetPort(), "GET /none HTTP/1.1\r\n\r\n").find("HTTP/1.1 410 "));
}

TEST_F(HttpServerTest, QueuesXmlPostsAndSendsTheOwnersReply)
{
    // Exchange returns after the reply, which this thread has yet to send, so the client needs a
    // thread of its own. The word junk before the XML header is missing from the body checked
    // below.
    auto client = std::async(
        std::launch::async,
        [&] { return Exchange(mServer.GetPort(), Post("/login", "junk<?xml version=\"1.0\"?><a/>")); });
    ASSERT_TRUE(WaitFor([&] { return mServer.HasGameRequests(); }));
    std::vector<GameRequest> requests;
    mServer.TakeGameRequests(requests);
    EXPECT_FALSE(mServer.HasGameRequests());
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("/login", requests[0].uri);
    EXPECT_EQ("<?xml version=\"1.0\"?><a/>", requests[0].body);

    // The last field selects the status: 0 sends 200 with text/xml and 1 sends 404 with
    // text/plain. The test of refused requests uses 2, which sends a bare 500.
    mServer.PostGameReply({requests[0].connection, requests[0].serial, "<ok/>", 0});
    EXPECT_EQ(
        "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/xml\r\nContent-Length: 5\r\n\r\n<ok/>",
        client.get());

    client =
        std::async(std::launch::async, [&] { return Exchange(mServer.GetPort(), Post("/x", "<?xml?>")); });
    ASSERT_TRUE(WaitFor([&] { return mServer.HasGameRequests(); }));
    requests.clear();
    mServer.TakeGameRequests(requests);
    // A reply for an earlier client of the slot is not delivered to this one.
    mServer.PostGameReply({requests[0].connection, requests[0].serial - 1, "<stale/>", 0});
    mServer.PostGameReply({requests[0].connection, requests[0].serial, "gone", 1});
    EXPECT_EQ(
        "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n\r\n"
        "gone",
        client.get());
}

TEST_F(HttpServerTest, RefusesBadAndHostileRequests)
{
    const std::string xml = "<?xml?><a/>";
    // The lower-case content-length and the negative length both count as no length. The path rows
    // write the step to a parent directory plainly, percent-encoded and between backslashes, and
    // the answer is the same for all three.
    const struct
    {
        std::string request;
        std::string body;
    } cases[] = {
        {"GET / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "Bad Request, only POST requests allowed"},
        {"POST /x\r\n\r\n", "Bad Request, invalid URI"},
        {"POST /a HTTP/1.1\r\ncontent-length: 11\r\nContent-Type: text/xml\r\n\r\n" + xml,
         "Bad Request, no Content-Length"},
        {"POST /a HTTP/1.1\r\nContent-Length: 11\r\n\r\n" + xml, "Bad Request, no Content-Type"},
        {Post("/a", "<a>no header</a>"), "Bad Entity, no XML header."},
        {"POST /a HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: -5\r\n\r\n" + xml,
         "Bad Request, no Content-Length"},
        {Post("/../../etc/passwd", xml), "Bad Request, invalid URI"},
        {Post("/data/%2e%2e/secret", xml), "Bad Request, invalid URI"},
        {Post("/data\\..\\secret", xml), "Bad Request, invalid URI"},
        {Post("relative", xml), "Bad Request, invalid URI"},
    };
    for (const auto& c : cases)
    {
        const std::string answer = Exchange(mServer.GetPort(), c.request);
        EXPECT_EQ(0u, answer.find("HTTP/1.1 400 ")) << c.request << " -> " << answer;
        EXPECT_EQ(c.body, answer.substr(answer.find("\r\n\r\n") + 4)) << c.request;
    }
    EXPECT_FALSE(mServer.HasGameRequests());

    // 102,401 bytes in all, header included: the connection is dropped without an answer.
    const std::string header = "POST /a HTTP/1.1\r\nContent-Type: text/xml\r\nContent-Length: 102400\r\n\r\n";
    const std::string oversize = header + std::string(httpServer::kMaxRequestBytes + 1 - header.size(), 'x');
    EXPECT_EQ("", Exchange(mServer.GetPort(), oversize));
    EXPECT_FALSE(mServer.HasGameRequests());
    // The pool serves on after every refusal.
    auto client =
        std::async(std::launch::async, [&] { return Exchange(mServer.GetPort(), Post("/a", xml)); });
    ASSERT_TRUE(WaitFor([&] { return mServer.HasGameRequests(); }));
    std::vector<GameRequest> requests;
    mServer.TakeGameRequests(requests);
    mServer.PostGameReply({requests[0].connection, requests[0].serial, "", 2});
    EXPECT_EQ("HTTP/1.1 500 Internal Server Error\r\n\r\n", client.get());
}

TEST_F(HttpServerTest, SilentClientsAreDroppedAfterTheTimeOut)
{
    auto client =
        std::async(std::launch::async,
                   [&] { return Exchange(mServer.GetPort(), "POST /a HTTP/1.1\r\nContent-Length: 10\r\n"); });
    // The loop stands in for the owner: time-outs are found through Update, so without these calls
    // the client would wait out its own limit. The wait_for on the future paces the calls to about
    // 20 ms.
    const auto started = std::chrono::steady_clock::now();
    // Time-outs are checked every two seconds from the owner's loop.
    while (client.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(4))
        mServer.Update();
    ASSERT_EQ(std::future_status::ready, client.wait_for(std::chrono::seconds(0)));
    EXPECT_EQ("", client.get());
    // Four seconds lies below the five-second receive limit in Exchange, so the empty answer comes
    // from the server closing and not from the client giving up.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

namespace
{

// Counts, for the rest of the program, the logged lines that equal a text.
class LineCounter : public KynLogger::Reporter
{
public:
    LineCounter() : Reporter(0) {}
    bool Log(const char16_t* text, int32_t) override
    {
        // Worker threads log while the test thread counts, so both sides take the lock.
        std::lock_guard hold(mLock);
        ++mCounts[text];
        return true;
    }
    size_t Count(const std::u16string& text)
    {
        std::lock_guard hold(mLock);
        return mCounts[text];
    }

private:
    std::mutex mLock;
    std::map<std::u16string, size_t> mCounts;
};

LineCounter& LoggedLines()
{
    static LineCounter* counter = []
    {
        // The logger takes ownership, so the plain pointer is fetched before the move empties
        // owned. The static initialiser runs once, so later calls reuse the counter already
        // registered.
        auto owned = std::make_unique<LineCounter>();
        LineCounter* held = owned.get();
        GetKynLogger().AddReporter(std::move(owned));
        return held;
    }();
    return *counter;
}

} // namespace

TEST(HttpServerStartTest, EachWorkerLogsItsShutdown)
{
    LineCounter& lines = LoggedLines();
    // Servers of earlier tests in the same process can have logged this line too, so the test
    // looks at the increase and not at the total.
    const size_t before = lines.Count(u"Completion status shutdown");
    {
        // The inner block destroys the server before the second count, which must already include
        // all three workers.
        httpServer server;
        ASSERT_TRUE(server.Start(0, 3, 1, 100));
    }
    EXPECT_EQ(before + 3, lines.Count(u"Completion status shutdown"));
}

TEST(HttpServerStartTest, RefusesATakenPortAndAnEmptyPool)
{
    HttpSocket taken;
    ASSERT_TRUE(taken.Listen(HttpSocket::kLoopback, 0, 0, 4, false));
    httpServer server;
    EXPECT_FALSE(server.Start(taken.GetPort(), 1, 1, 100));
    EXPECT_FALSE(server.IsRunning());
    httpServer empty;
    EXPECT_FALSE(empty.Start(0, 1, 0, 100));
}

// With its only slot taken, the pool leaves the next client in the backlog; the owner's reply frees the slot
// while that client is arriving, and the listener must be armed again whichever thread sees which first.
TEST(HttpServerPoolTest, AFullPoolTakesTheWaitingClientOnceASlotIsFreed)
{
    httpServer server;
    ASSERT_TRUE(server.Start(0, 3, 1, 5000));
    const uint16_t port = server.GetPort();
    const std::string request = Post("/a", "<?xml?><a/>");
    // The inner lambda refers to port and request, which are declared before the futures and so
    // outlive them; a future from std::async waits for its thread when destroyed.
    auto connect = [&] { return std::async(std::launch::async, [&] { return Exchange(port, request); }); };
    std::future<std::string> holder = connect();
    std::vector<GameRequest> taken;
    // From here on holder occupies the only slot, as its request is fetched but not answered.
    ASSERT_TRUE(WaitFor([&] { return server.HasGameRequests(); }));
    server.TakeGameRequests(taken);
    for (int round = 0; round < 200; ++round)
    {
        std::future<std::string> waiting = connect();
        // Nothing waits for the new client to arrive first, so reply and connection may overlap
        // differently from round to round; 200 rounds give the race many chances.
        server.PostGameReply({taken.back().connection, taken.back().serial, "<ok/>", 0});
        EXPECT_NE(std::string::npos, holder.get().find("<ok/>")) << round;
        ASSERT_TRUE(WaitFor([&] { return server.HasGameRequests(); }))
            << "the pool stopped accepting, round " << round;
        taken.clear();
        server.TakeGameRequests(taken);
        // The client just taken from the backlog now holds the slot, and its request in taken is
        // answered in the next round.
        holder = std::move(waiting);
    }
    // The loop leaves one client unanswered; this reply lets its Exchange finish.
    server.PostGameReply({taken.back().connection, taken.back().serial, "<ok/>", 0});
    EXPECT_NE(std::string::npos, holder.get().find("<ok/>"));
}
