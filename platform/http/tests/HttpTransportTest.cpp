/*
 * Checks HttpTransport against a real server thread in the same process, over loopback sockets,
 * plain and with TLS. A LocalHttpServer gets a handler that returns raw answer bytes, an
 * HttpExchange is pointed at its port, and the HttpAnswer or the recorded requests are compared.
 * The server records a request before it answers, so after a completed exchange the tests can read
 * GetRequests without waiting.
 */
#include "platform/http/HttpTransport.h"
#include "platform/http/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
// The port is known only once the server has started, so the URL is built after that; path must
// begin with a slash.
std::string UrlOf(const LocalHttpServer& server, const char* scheme, const char* host, const char* path)
{
    return std::string(scheme) + "://" + host + ":" + std::to_string(server.GetPort()) + path;
}

// Joined directly to file names below, so the macro's value has to end with a path separator.
const std::string kCertDir = KYN_TEST_CERT_DIR;
} // namespace

// How the wire's answer becomes the transport's answer: a body is read to its length or to the end of the
// stream, a short one fails, and the status is the server's own.
TEST(HttpTransportTest, AnswersAreReadWholeWithTheirRealStatus)
{
    struct Case
    {
        const char* name;
        std::string wire;
        HttpOutcome outcome;
        int32_t status;
        std::string body;
    };
    // Ok speaks of the transfer and not of the status, so the 404 row expects Ok. The last row
    // promises ten bytes and sends three: the outcome is ShortBody, while the status and those
    // bytes are kept.
    const Case cases[] = {
        {"with length", LocalHttpServer::Answer(200, "hello"), HttpOutcome::Ok, 200, "hello"},
        {"no length, read to the end", "HTTP/1.0 200 OK\r\n\r\nto the end", HttpOutcome::Ok, 200,
         "to the end"},
        {"no length keeps a 404", "HTTP/1.0 404 Not Found\r\n\r\ngone", HttpOutcome::Ok, 404, "gone"},
        {"short body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nabc",
         HttpOutcome::ShortBody, 200, "abc"},
    };
    for (const Case& c : cases)
    {
        // The handler reads c by reference on the server's thread. That works because the server
        // is destroyed, and its thread joined, before the loop moves on to the next row.
        LocalHttpServer server([&](const LocalHttpServer::Request&, size_t) { return c.wire; });
        ASSERT_TRUE(server.IsListening());
        HttpExchange exchange;
        exchange.url = UrlOf(server, "http", "127.0.0.1", "/x");
        const HttpAnswer answer = HttpTransport::Perform(exchange);
        EXPECT_EQ(c.outcome, answer.outcome) << c.name;
        EXPECT_EQ(c.status, answer.status) << c.name;
        EXPECT_EQ(c.body, answer.body) << c.name;
    }
}

TEST(HttpTransportTest, PostCarriesMethodHeadersAndBody)
{
    LocalHttpServer server([](const LocalHttpServer::Request&, size_t)
                           { return LocalHttpServer::Answer(201, ""); });
    HttpExchange exchange;
    exchange.method = "POST";
    exchange.url = UrlOf(server, "http", "127.0.0.1", "/dyn/up?a=1");
    exchange.headers = {"Content-Type: application/x-www-form-urlencoded"};
    // The length is given because construction from the bare literal would stop at the zero byte.
    // All three bytes must arrive, which shows the body is sent by size.
    exchange.body = std::string("a\0b", 3);
    const HttpAnswer answer = HttpTransport::Perform(exchange);
    EXPECT_EQ(HttpOutcome::Ok, answer.outcome);
    EXPECT_EQ(201, answer.status);
    const auto requests = server.GetRequests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ("/dyn/up?a=1", requests[0].target);
    EXPECT_EQ("application/x-www-form-urlencoded", requests[0].Header("Content-Type"));
    EXPECT_EQ(std::string("a\0b", 3), requests[0].body);
}

// The server's certificate must chain to the given trust anchor and name the host that was asked for.
TEST(HttpTransportTest, TlsChecksCertificateAndHostName)
{
    struct Case
    {
        const char* name;
        std::string cert;
        std::string key;
        const char* host;
        std::string caFile;
        HttpOutcome outcome;
    };
    // In the first two rows local.pem is both the served certificate and the trust anchor. The
    // third trusts a different certificate, so the chain check fails; in the fourth the anchor
    // matches, which leaves the host name check to fail.
    const Case cases[] = {
        {"trusted and named", kCertDir + "local.pem", kCertDir + "local.key", "127.0.0.1",
         kCertDir + "local.pem", HttpOutcome::Ok},
        {"trusted by name", kCertDir + "local.pem", kCertDir + "local.key", "localhost",
         kCertDir + "local.pem", HttpOutcome::Ok},
        {"not trusted", kCertDir + "local.pem", kCertDir + "local.key", "127.0.0.1",
         kCertDir + "otherhost.pem", HttpOutcome::TlsFailed},
        {"another host's certificate", kCertDir + "otherhost.pem", kCertDir + "otherhost.key", "127.0.0.1",
         kCertDir + "otherhost.pem", HttpOutcome::TlsFailed},
    };
    for (const Case& c : cases)
    {
        LocalHttpServer server([](const LocalHttpServer::Request&, size_t)
                               { return LocalHttpServer::Answer(200, "ok"); },
                               c.cert, c.key);
        ASSERT_TRUE(server.IsListening()) << c.name;
        HttpExchange exchange;
        exchange.url = UrlOf(server, "https", c.host, "/");
        exchange.caFile = c.caFile;
        exchange.timeoutMs = 5000;
        const HttpAnswer answer = HttpTransport::Perform(exchange);
        EXPECT_EQ(c.outcome, answer.outcome) << c.name << ": " << answer.error;
        if (c.outcome == HttpOutcome::Ok)
        {
            EXPECT_EQ("ok", answer.body) << c.name;
        }
    }
}

// The handler answers after 400 ms, but the exchange gives up at 100 ms. The server's destructor
// joins its thread, so the test still lasts until the handler has returned.
TEST(HttpTransportTest, SlowServerTimesOut)
{
    LocalHttpServer server(
        [](const LocalHttpServer::Request&, size_t)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            return LocalHttpServer::Answer(200, "late");
        });
    HttpExchange exchange;
    exchange.url = UrlOf(server, "http", "127.0.0.1", "/");
    exchange.timeoutMs = 100;
    EXPECT_EQ(HttpOutcome::Timeout, HttpTransport::Perform(exchange).outcome);
}

// Neither case needs a server. The file scheme is outside the allowed protocols, which OutcomeOf
// maps to BadUrl, and names under .invalid are reserved so that they do not resolve.
TEST(HttpTransportTest, RefusedSchemeAndUnknownHost)
{
    HttpExchange exchange;
    exchange.url = "file:///etc/passwd";
    EXPECT_EQ(HttpOutcome::BadUrl, HttpTransport::Perform(exchange).outcome);
    exchange.url = "http://no-such-host.invalid/";
    exchange.timeoutMs = 5000;
    EXPECT_EQ(HttpOutcome::ResolveFailed, HttpTransport::Perform(exchange).outcome);
}

// http10 is left at its default of true. GET and POST set up the request through different
// options, so the version is checked for both.
TEST(HttpTransportTest, RequestLineSaysHttp10)
{
    LocalHttpServer server([](const LocalHttpServer::Request&, size_t)
                           { return LocalHttpServer::Answer(200, "ok"); });
    for (const char* method : {"GET", "POST"})
    {
        HttpExchange exchange;
        exchange.method = method;
        exchange.url = UrlOf(server, "http", "127.0.0.1", "/v");
        EXPECT_EQ(HttpOutcome::Ok, HttpTransport::Perform(exchange).outcome) << method;
    }
    const auto requests = server.GetRequests();
    ASSERT_EQ(2u, requests.size());
    for (const auto& request : requests)
    {
        EXPECT_EQ("HTTP/1.0", request.version) << request.method;
    }
}

// A redirect is followed to the answer it points at, but not for ever, and never from TLS to the clear.
TEST(HttpTransportTest, RedirectsAreFollowedWithinBounds)
{
    // Answers /final with the body, sends /loop back to itself and any other path on to /final.
    // The blocks below share this server, so their request counts add up.
    LocalHttpServer plain(
        [](const LocalHttpServer::Request& request, size_t)
        {
            if (request.target == "/final")
                return LocalHttpServer::Answer(200, "there");
            return std::string("HTTP/1.0 302 Found\r\nLocation: ") +
                   (request.target == "/loop" ? "/loop" : "/final") + "\r\nContent-Length: 0\r\n\r\n";
        });
    {
        HttpExchange exchange;
        exchange.url = UrlOf(plain, "http", "127.0.0.1", "/moved");
        const HttpAnswer answer = HttpTransport::Perform(exchange);
        EXPECT_EQ(HttpOutcome::Ok, answer.outcome) << answer.error;
        EXPECT_EQ(200, answer.status);
        EXPECT_EQ("there", answer.body);
        const auto requests = plain.GetRequests();
        ASSERT_EQ(2u, requests.size());
        EXPECT_EQ("/final", requests[1].target);
    }
    {
        HttpExchange exchange;
        exchange.url = UrlOf(plain, "http", "127.0.0.1", "/loop");
        exchange.maxRedirects = 3;
        EXPECT_EQ(HttpOutcome::TooManyRedirects, HttpTransport::Perform(exchange).outcome);
        // Two requests from the block above, then the first /loop and the three redirects allowed;
        // the next redirect is refused without a request.
        EXPECT_EQ(2u + 4u, plain.GetRequests().size());
    }
    const std::string clearUrl = UrlOf(plain, "http", "127.0.0.1", "/final");
    LocalHttpServer secure(
        [&](const LocalHttpServer::Request&, size_t)
        { return "HTTP/1.0 302 Found\r\nLocation: " + clearUrl + "\r\nContent-Length: 0\r\n\r\n"; },
        kCertDir + "local.pem", kCertDir + "local.key");
    HttpExchange exchange;
    exchange.url = UrlOf(secure, "https", "127.0.0.1", "/");
    exchange.caFile = kCertDir + "local.pem";
    exchange.timeoutMs = 5000;
    EXPECT_NE(HttpOutcome::Ok, HttpTransport::Perform(exchange).outcome);
    EXPECT_EQ(1u, secure.GetRequests().size());
    // Still the six from before: the plain server was not contacted, so the redirect was refused
    // before anything went out in the clear.
    EXPECT_EQ(6u, plain.GetRequests().size());
}
