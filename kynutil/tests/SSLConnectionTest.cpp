#include "kynutil/SSLConnection.h"
#include "TempFolder.h"
#include "kynutil/KynNetHelpers.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/SoapClient.h"
#include "kynutil/SoapRequest.h"
#include "platform/http/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace
{
const std::string kCertDir = KYN_TEST_CERT_DIR;

struct Exchange
{
    int32_t status;
    std::string response;
};

Exchange Send(LocalHttpServer& server, uint32_t verb, const std::u16string& url,
              const SSLConnection::TextMap& parameters, uint32_t retries = 0, bool secure = false,
              const std::u16string& host = u"127.0.0.1")
{
    SSLConnection connection;
    connection.caFile = kCertDir + "local.pem";
    EXPECT_TRUE(connection.Connect(host, 0, server.GetPort(), u"", u"", secure, retries));
    Exchange result{0, "untouched"};
    result.status = connection.SendRequest(result.response, verb, url, parameters, {}, "");
    return result;
}
} // namespace

TEST(SSLConnectionTest, QueryIsBuiltInNameOrderForGetAndPostOnly)
{
    LocalHttpServer server([](const LocalHttpServer::Request&, size_t)
                           { return LocalHttpServer::Answer(200, "ok"); });
    const SSLConnection::TextMap parameters{{u"b", u"2"}, {u"a", u"1"}};
    EXPECT_EQ(200, Send(server, SSLConnection::kGet, u"/x", parameters).status);
    EXPECT_EQ(200, Send(server, SSLConnection::kGet, u"/x", {}).status);
    EXPECT_EQ(200, Send(server, SSLConnection::kPost, u"/p", parameters).status);
    // Not the loopback address by number, so the PUT goes to the server rather than to a local folder.
    EXPECT_EQ(200, Send(server, SSLConnection::kPut, u"/up", parameters, 0, false, u"localhost").status);
    const auto requests = server.GetRequests();
    ASSERT_EQ(4u, requests.size());
    EXPECT_EQ("/x?a=1&b=2", requests[0].target);
    EXPECT_EQ("/x", requests[1].target);
    EXPECT_EQ("/p?a=1&b=2", requests[2].target);
    EXPECT_EQ("PUT", requests[3].method);
    EXPECT_EQ("/up", requests[3].target);
}

// A 408 is tried again up to the number of attempts; 0 and 1 both mean one attempt.
TEST(SSLConnectionTest, TimeoutStatusIsRetried)
{
    const struct
    {
        uint32_t retries;
        size_t attempts;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}};
    for (const auto& c : cases)
    {
        LocalHttpServer server([](const LocalHttpServer::Request&, size_t)
                               { return LocalHttpServer::Answer(408, "slow"); });
        EXPECT_EQ(408, Send(server, SSLConnection::kGet, u"/t", {}, c.retries).status);
        EXPECT_EQ(c.attempts, server.GetRequests().size()) << c.retries;
    }
    // A timeout that clears on the second attempt gives the later answer.
    LocalHttpServer recovering(
        [](const LocalHttpServer::Request&, size_t index)
        { return index == 0 ? LocalHttpServer::Answer(408, "") : LocalHttpServer::Answer(200, "second"); });
    const Exchange result = Send(recovering, SSLConnection::kGet, u"/t", {}, 3);
    EXPECT_EQ(200, result.status);
    EXPECT_EQ("second", result.response);
}

// The owner can end a long run of attempts (its thread is stopping): no attempt is made past its word.
TEST(SSLConnectionTest, TimeoutRetriesEndWhenTheOwnerSaysSo)
{
    LocalHttpServer server([](const LocalHttpServer::Request&, size_t)
                           { return LocalHttpServer::Answer(408, ""); });
    SSLConnection connection;
    ASSERT_TRUE(connection.Connect(u"127.0.0.1", 0, server.GetPort(), u"", u"", false, 1000));
    int asked = 0;
    connection.keepRetrying = [&] { return ++asked < 3; };
    std::string response;
    EXPECT_EQ(408, connection.SendRequest(response, SSLConnection::kGet, u"/t", {}, {}, ""));
    EXPECT_EQ(3, asked);
    EXPECT_EQ(3u, server.GetRequests().size());
}

// Short bodies fail and leave the response alone; an answer without Content-Length keeps its status and body.
TEST(SSLConnectionTest, BodiesAreWholeOrTheRequestFails)
{
    const struct
    {
        const char* name;
        std::string wire;
        int32_t status;
        std::string response;
    } cases[] = {
        {"whole", LocalHttpServer::Answer(200, "body"), 200, "body"},
        {"short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly this", 0,
         "untouched"},
        {"no length", "HTTP/1.0 200 OK\r\n\r\nstreamed", 200, "streamed"},
        {"no length, not found", "HTTP/1.0 404 Not Found\r\n\r\nmissing", 404, "missing"},
    };
    for (const auto& c : cases)
    {
        LocalHttpServer server([&](const LocalHttpServer::Request&, size_t) { return c.wire; });
        const Exchange result = Send(server, SSLConnection::kGet, u"/b", {});
        EXPECT_EQ(c.status, result.status) << c.name;
        EXPECT_EQ(c.response, result.response) << c.name;
    }
}

TEST(SSLConnectionTest, SecureRequestsCheckTheServer)
{
    LocalHttpServer server([](const LocalHttpServer::Request&, size_t)
                           { return LocalHttpServer::Answer(200, "tls"); },
                           kCertDir + "local.pem", kCertDir + "local.key");
    EXPECT_EQ(200, Send(server, SSLConnection::kGet, u"/", {}, 0, true, u"localhost").status);
    LocalHttpServer impostor([](const LocalHttpServer::Request&, size_t)
                             { return LocalHttpServer::Answer(200, "tls"); },
                             kCertDir + "otherhost.pem", kCertDir + "otherhost.key");
    EXPECT_EQ(0, Send(impostor, SSLConnection::kGet, u"/", {}, 0, true, u"localhost").status);
    EXPECT_TRUE(impostor.GetRequests().empty());
}

TEST(SSLConnectionTest, RequestsWithoutAServerAreRefused)
{
    SSLConnection connection;
    std::string response = "kept";
    EXPECT_EQ(0, connection.SendRequest(response, SSLConnection::kGet, u"/", {}, {}, ""));
    EXPECT_FALSE(connection.Connect(u"evil.example/path?", 0, 80, u"", u"", false, 0));
    EXPECT_EQ(0, connection.SendRequest(response, SSLConnection::kGet, u"/", {}, {}, ""));
    EXPECT_EQ("kept", response);
}

TEST(SSLConnectionTest, LocalPutAndMkcolActOnTheFolder)
{
    TempFolder temp;
    SSLConnection connection;
    ASSERT_TRUE(connection.Connect(u"127.0.0.1", 0, 1, u"", u"", false, 0));
    connection.localRoot = UTF8ToWString(temp.Prefix());
    std::string response = "kept";
    EXPECT_EQ(200, connection.SendRequest(response, SSLConnection::kMkcol, u"made", {}, {}, ""));
    EXPECT_EQ(200, connection.SendRequest(response, SSLConnection::kMkcol, u"made", {}, {}, ""));
    EXPECT_EQ(200, connection.SendRequest(response, SSLConnection::kPut, u"made/out.txt", {}, {}, "data"));
    EXPECT_EQ("data", temp.Read("made/out.txt"));
    EXPECT_EQ(401, connection.SendRequest(response, SSLConnection::kMkcol, u"no/such/folder", {}, {}, ""));
    EXPECT_EQ(401, connection.SendRequest(response, SSLConnection::kPut, u"no/such/out.txt", {}, {}, "x"));
    EXPECT_EQ("kept", response);
}

TEST(SSLConnectionTest, SoapEnvelopeAndHeaders)
{
    LocalHttpServer server([](const LocalHttpServer::Request&, size_t)
                           { return LocalHttpServer::Answer(200, "<r/>"); });
    SoapClient client;
    ASSERT_TRUE(client.Connect(u"127.0.0.1", u"/svc", 0, server.GetPort(), u"", u"", false));
    SoapRequest request;
    request.SetMethod("N", "M");
    request.SetParam("b", std::u16string(u"\u00e9"));
    request.SetParam("a", "1");
    std::string response;
    EXPECT_EQ(200, client.SendSOAPRequest(response, request));
    EXPECT_EQ("<r/>", response);
    const auto requests = server.GetRequests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("/svc", requests[0].target);
    EXPECT_EQ("\"NM\"", requests[0].Header("SOAPAction"));
    EXPECT_EQ("text/xml; charset=utf-8", requests[0].Header("Content-Type"));
    EXPECT_NE(std::string::npos,
              requests[0].body.find(
                  "    <M xmlns=\"N\">\r\n      <a>1</a>\r\n      <b>\xC3\xA9</b>\r\n    </M>\r\n"));
    EXPECT_EQ(std::to_string(requests[0].body.size()), requests[0].Header("Content-Length"));

    client.soapVersion = 1;
    SSLConnection::TextMap headers;
    const std::string body = client.BuildEnvelope(request, headers);
    EXPECT_EQ(0u, headers.count(u"SOAPAction"));
    EXPECT_NE(std::string::npos, body.find("<soap12:Body>"));
}

TEST(KynNetHelpersTest, EncodingAndAddressChecks)
{
    std::string text = "a b/c.d";
    EXPECT_EQ(2u, UrlEncode(text));
    EXPECT_EQ("a%20b/c%2Ed", text);
    std::u16string wide = u"x\u0101";
    EXPECT_EQ(1u, UrlEncodeWide(wide));
    EXPECT_EQ(u"x%101", wide);
    for (const char* good : {"10.0.0.255", "1.2.3.4x", "0.0.0.0"})
    {
        EXPECT_TRUE(IsValidIPv4(good)) << good;
    }
    for (const char* bad : {"10.0.0.256", "10.0.0", "-1.0.0.0", ""})
    {
        EXPECT_FALSE(IsValidIPv4(bad)) << bad;
    }
    EXPECT_FALSE(IsValidIPv4(nullptr));
    EXPECT_EQ(0xFFFFFFFFu, ResolveHostAddress(nullptr));
    EXPECT_EQ(0x0100007Fu, ResolveHostAddress("127.0.0.1"));
    EXPECT_EQ(0x0100007Fu, ResolveHostAddress("localhost"));
    EXPECT_EQ(u"lo", GetAdapterNameForAddress(u"127.0.0.1"));
    EXPECT_EQ(u"", GetAdapterNameForAddress(u"203.0.113.77"));
}
