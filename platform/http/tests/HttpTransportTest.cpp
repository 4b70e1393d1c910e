#include "platform/http/HttpTransport.h"
#include "platform/http/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
std::string UrlOf(const LocalHttpServer& server, const char* scheme, const char* host, const char* path)
{
    return std::string(scheme) + "://" + host + ":" + std::to_string(server.GetPort()) + path;
}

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

TEST(HttpTransportTest, RefusedSchemeAndUnknownHost)
{
    HttpExchange exchange;
    exchange.url = "file:///etc/passwd";
    EXPECT_EQ(HttpOutcome::BadUrl, HttpTransport::Perform(exchange).outcome);
    exchange.url = "http://no-such-host.invalid/";
    exchange.timeoutMs = 5000;
    EXPECT_EQ(HttpOutcome::ResolveFailed, HttpTransport::Perform(exchange).outcome);
}
