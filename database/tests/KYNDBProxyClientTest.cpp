/*
 * Drives the proxy client over loopback against a test proxy that answers from a SQLite file, and
 * checks the bytes sent, the answers accepted and the state each exchange ends in. The fixture
 * opens the database and a session on it; a test that needs the proxy then starts it, with a
 * script where its behaviour must differ, and connects a client. Proxy and test share that one
 * session, so the proxy must be stopped before the session goes. The proxy logs from its own
 * thread, so log checks take a mark first and stop the proxy before reading. Parameter conversion
 * is tested without a network.
 */
#include "database/KYNDBProxyClient.h"

#include "OdbcTestDatabase.h"
#include "TestDBProxy.h"

#include "database/KYNODBCSession.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/testing/KynLogTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
// The proxy is built with this value in StartProxy and a client must present the same one, or its
// Connect fails.
const std::string kPassword = "proxy-link-password";

// Lines logged from the first use on; tests read those after a mark.
using ProxyLogLines = KynLogTexts;

// Takes ints so that numbers and characters such as 'a' can stand in one list; each value keeps
// only its low 8 bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int value : values)
    {
        out.push_back(static_cast<uint8_t>(value));
    }
    return out;
}

// Copies the four bytes in the host's own order. On a little-endian machine 130529 (0x0001FDE1) is
// appended as E1 FD 01 00, which is how the packets carry their numbers.
void Append32(std::vector<uint8_t>& out, uint32_t value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + 4);
}

// The variant type is given apart from the value, so a test can pair a value with a type that does
// not match how it is stored and see which of the two the conversion follows.
KYNDBParam Param(const char16_t* name, int32_t type, const KynTypedValue& value)
{
    return KYNDBParam{name, type, value};
}

// A proxy in front of a fresh SQLite file with one small table.
class KYNDBProxyClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This first use starts the collecting, so it comes before anything here can log; a mark
        // taken later is an index into these lines.
        ProxyLogLines::Lines();
        db = std::make_unique<OdbcTestDatabase>(OdbcTestDatabase::kSqlite);
        const std::string why = db->FindServer();
        // A reason in the string means that the database cannot be used here, and the test is
        // skipped. TearDown still runs after a skip, with no session and no proxy made yet.
        if (!why.empty())
        {
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(db->Create("proxy"));
        session = std::make_unique<KYNODBCSession>(db->dialect);
        ASSERT_TRUE(session->Connect(db->server, db->database, db->user, db->password, 5, 20));
        KynNameValue ignored;
        ASSERT_EQ(session->Execute(u"CREATE TABLE \"Objects\" (id INTEGER, name TEXT)", {}, ignored,
                                   KYNDBSession::kStatement),
                  KYNDBSession::kSuccess);
        ASSERT_EQ(session->Execute(u"INSERT INTO \"Objects\" VALUES (1, 'brick'), (2, 'plate')", {}, ignored,
                                   KYNDBSession::kStatement),
                  KYNDBSession::kSuccess);
    }
    // The proxy goes first because it holds a reference to the session. Both pointers may be null,
    // after a skip or in a test that starts no proxy.
    void TearDown() override
    {
        if (proxy)
        {
            proxy->Stop();
        }
        proxy.reset();
        if (session)
        {
            session->Disconnect();
        }
    }
    // May be called again in one test to run another script. The new proxy is built before the
    // assignment destroys the old one, so tests that loop stop the old proxy at the end of each
    // round.
    bool StartProxy(const TestDBProxy::Script& script = {})
    {
        proxy = std::make_unique<TestDBProxy>(kPassword, *session);
        return proxy->Start(script);
    }
    // The answer of the session itself, for comparison.
    KynNameValue Direct(const std::u16string& text, const KYNDBParamList& params, int32_t kind)
    {
        KynNameValue result;
        // A failure is recorded but does not end the test, so the caller then compares whatever
        // the result holds. The call uses the proxy's own session, and the tests make it only
        // after the client has its answer.
        EXPECT_EQ(session->Execute(text, params, result, kind), KYNDBSession::kSuccess);
        return result;
    }

    // Members are destroyed in reverse order: the proxy before the session it refers to, and the
    // session before the database.
    std::unique_ptr<OdbcTestDatabase> db;
    std::unique_ptr<KYNODBCSession> session;
    std::unique_ptr<TestDBProxy> proxy;
};
} // namespace

// Connecting sends one version packet and each query one more. Whole packets are compared, so a
// change in a field, in the padding or in the total length shows here.
TEST_F(KYNDBProxyClientTest, PacketsAreSentByteForByte)
{
    ASSERT_TRUE(StartProxy());
    KYNDBProxyClient client(kPassword);
    ASSERT_TRUE(client.Connect("127.0.0.1", proxy->GetPort()));
    EXPECT_EQ(client.GetState(), KYNDBProxyClient::kConnected);

    KynNameValue result;
    ASSERT_EQ(client.Query(u"Objects", {}, result, KYNDBSession::kTable), KYNDBProxyClient::kAnswered);
    KynTypedValue id;
    id.SetInt32(2);
    KynTypedValue name;
    // The percent signs here and in the statement text would come out changed if the client passed
    // its text through a formatting function.
    name.SetWString(u"pl%te");
    const KYNDBParamList params = {Param(u"@id", KYNDBParam::VT_INT, id),
                                   Param(u"@name", KYNDBParam::VT_BSTR, name)};
    // The outcome is not checked, as only the bytes that reached the proxy matter for this query.
    client.Query(u"SELECT 100%", params, result, KYNDBSession::kStatement);

    const auto received = proxy->GetReceived();
    ASSERT_EQ(received.size(), 3u);
    // Version: header 0/0, our version, two zero words, our own port, 33 zero bytes.
    std::vector<uint8_t> version = Bytes({0, 0, 0, 0, 0, 0, 0});
    Append32(version, 130529);
    Append32(version, 0);
    Append32(version, 0);
    const uint16_t port = client.GetOwnPort();
    // The port goes low byte first: 0x1234 becomes 34 12.
    version.push_back(static_cast<uint8_t>(port & 0xFF));
    version.push_back(static_cast<uint8_t>(port >> 8));
    // The fields so far take 7 + 3 * 4 + 2 = 21 bytes, so this adds the 33 zero bytes.
    version.resize(54, 0);
    EXPECT_EQ(received[0], version);

    // Whole-table query without parameters: 143 bytes, kind 1, L 0, the name in the 64-unit field.
    std::vector<uint8_t> table = Bytes({14, 0, 0, 0, 0, 0, 0});
    Append32(table, 1);
    Append32(table, 0);
    // Each UTF-16 unit is written low byte first; the high byte is 0 because these are all plain
    // ASCII letters.
    for (char16_t unit : std::u16string(u"Objects"))
    {
        table.push_back(static_cast<uint8_t>(unit));
        table.push_back(0);
    }
    // The name field starts at byte 15 and holds 64 units of 2 bytes, so the packet ends at 15 +
    // 128 = 143. "Objects" fills 14 of those bytes and the rest must be zero, with nothing left
    // over from other text.
    table.resize(143, 0);
    EXPECT_EQ(received[1], table);

    // A statement with parameters: the text as it is (the % too) and the plain binary form of the parameters.
    std::unique_ptr<uint8_t[]> block;
    uint32_t blockLength = 0;
    // The expected block comes from the client's own conversion, so this test covers how the block
    // is framed and placed. What the conversion yields for each type is checked in
    // ConvertedByVariantType.
    KYNDBProxyClient::ConvertParamsToNameValue(params).SerializeBinary(block, blockLength, false);
    ASSERT_GT(blockLength, 0u);
    ASSERT_EQ(received[2].size(), 143u + blockLength);
    uint32_t kind, length;
    // Copied out because offsets 7 and 11 are not aligned for a 32-bit read.
    std::memcpy(&kind, received[2].data() + 7, 4);
    std::memcpy(&length, received[2].data() + 11, 4);
    EXPECT_EQ(kind, 2u);
    EXPECT_EQ(length, blockLength);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(received[2].data() + 15), 11), u"SELECT 100%");
    // The eleven characters take 22 bytes, so byte 37 belongs to the unit after the text and must
    // be zero to end it.
    EXPECT_EQ(received[2][15 + 22], 0);
    EXPECT_EQ(std::vector<uint8_t>(received[2].begin() + 143, received[2].end()),
              std::vector<uint8_t>(block.get(), block.get() + blockLength));
    EXPECT_EQ(block[0], 0); // uncompressed
}

TEST_F(KYNDBProxyClientTest, AnswersComeFromTheDatabaseBehindTheProxy)
{
    ASSERT_TRUE(StartProxy());
    KYNDBProxyClient client(kPassword);
    ASSERT_TRUE(client.Connect("127.0.0.1", proxy->GetPort()));
    KynNameValue table;
    ASSERT_EQ(client.Query(u"Objects", {}, table, KYNDBSession::kTable), KYNDBProxyClient::kAnswered);
    EXPECT_EQ(table.WriteText(), Direct(u"Objects", {}, KYNDBSession::kTable).WriteText());
    // Two empty answers would also compare equal; finding a stored name proves that rows came
    // through.
    EXPECT_NE(table.WriteText().find(u"plate"), std::u16string::npos);

    KynTypedValue id;
    id.SetInt32(1);
    const KYNDBParamList params = {Param(u"@id", KYNDBParam::VT_INT, id)};
    const std::u16string statement = u"SELECT name FROM \"Objects\" WHERE id = ?";
    KynNameValue row;
    ASSERT_EQ(client.Query(statement, params, row, KYNDBSession::kStatement), KYNDBProxyClient::kAnswered);
    EXPECT_EQ(row.WriteText(), Direct(statement, params, KYNDBSession::kStatement).WriteText());
    EXPECT_NE(row.WriteText().find(u"brick"), std::u16string::npos);
    // Only the row with id 1 may come back, which shows that the parameter reached the statement
    // along with its text.
    EXPECT_EQ(row.WriteText().find(u"plate"), std::u16string::npos);

    // A failed statement on the proxy's side answers with the success flag clear.
    KynNameValue failed;
    EXPECT_EQ(client.Query(u"SELECT * FROM \"Missing\"", {}, failed, KYNDBSession::kStatement),
              KYNDBProxyClient::kNoAnswer);
    // Text that does not fit the request is refused before anything is sent.
    const size_t before = proxy->GetReceived().size();
    // 64 characters would fill the 64-unit name field and leave no room for a closing zero, so
    // this length is already too long.
    EXPECT_EQ(client.Query(std::u16string(64, u'x'), {}, failed, KYNDBSession::kStatement),
              KYNDBProxyClient::kNoAnswer);
    EXPECT_EQ(proxy->GetReceived().size(), before);
}

TEST_F(KYNDBProxyClientTest, WrongPasswordOrVersionEndsTheLink)
{
    {
        SCOPED_TRACE("connection password");
        ASSERT_TRUE(StartProxy());
        KYNDBProxyClient client("not-the-password");
        // A wrong password fails before the proxy counts a connection as accepted, which is why no
        // version exchange takes place here.
        EXPECT_FALSE(client.Connect("127.0.0.1", proxy->GetPort()));
        EXPECT_EQ(client.GetState(), KYNDBProxyClient::kDisconnected);
        EXPECT_EQ(proxy->GetAcceptedCount(), 0u);
        proxy->Stop();
    }
    {
        SCOPED_TRACE("proxy version");
        TestDBProxy::Script script;
        // One below the 130529 that the client sends, so even the nearest version is no match.
        script.version = 130528;
        ASSERT_TRUE(StartProxy(script));
        const size_t mark = ProxyLogLines::Lines().size();
        KYNDBProxyClient client(kPassword);
        EXPECT_FALSE(client.Connect("127.0.0.1", proxy->GetPort()));
        EXPECT_EQ(client.GetState(), KYNDBProxyClient::kDisconnected);
        // After a version mismatch the client must also let go of its connection, not just report
        // failure.
        EXPECT_EQ(client.GetProxyConnectionId(), KynNetBase::kNoConnection);
        // The proxy's thread logs too; it is stopped before the lines are read.
        proxy->Stop();
        EXPECT_TRUE(ProxyLogLines::LoggedSince(mark, u"Received Wrong Game Version Disconnect From DB Proxy: "
                                                     u"(NetID 0, TheirVersion 130528, OurVersion "
                                                     u"130529)"));
        // A second Connect on a link that is not idle is refused.
        EXPECT_FALSE(client.Connect("127.0.0.1", 1));
    }
}

TEST_F(KYNDBProxyClientTest, DisconnectNoticesAreLoggedByReason)
{
    struct Case
    {
        uint32_t reason;
        uint32_t version;
        const char16_t* line;
    };
    // Reasons 0 and 3 share one line, while 1 and 2 each log their own with the version the notice
    // carries. For reason 9 the null line means that the unknown-disconnect line must not appear.
    const Case cases[] = {
        {0, 0, u"Received Unknown Disconnect From DB Proxy: (NetID 0)"},
        {3, 0, u"Received Unknown Disconnect From DB Proxy: (NetID 0)"},
        {1, 130600,
         u"Received Wrong Game Version Disconnect From DB Proxy: (NetID 0, TheirVersion 130600, OurVersion "
         u"130529)"},
        {2, 7, u"Received Wrong Server Version Disconnect From DB Proxy: (NetID 0, Version 7)"},
        {9, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reason);
        TestDBProxy::Script script;
        script.disconnectReason = c.reason;
        script.disconnectVersion = c.version;
        ASSERT_TRUE(StartProxy(script));
        const size_t mark = ProxyLogLines::Lines().size();
        KYNDBProxyClient client(kPassword);
        EXPECT_FALSE(client.Connect("127.0.0.1", proxy->GetPort()));
        // A notice from the proxy leaves the client idle, unlike a version mismatch that the
        // client finds itself, which leaves it disconnected.
        EXPECT_EQ(client.GetState(), KYNDBProxyClient::kIdle);
        // The drop of the link the client closed itself arrives later and leaves it idle.
        const uint32_t start = PlatformNetwork::NetPeer::GetTimeMs();
        // Update is called for 300 ms so that the late drop is really handled. The unsigned
        // difference stays right even if the millisecond counter wraps between the two readings.
        while (PlatformNetwork::NetPeer::GetTimeMs() - start < 300)
        {
            client.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(client.GetState(), KYNDBProxyClient::kIdle);
        // The proxy's thread must have ended before the log lines are read.
        proxy->Stop();
        if (c.line != nullptr)
        {
            EXPECT_TRUE(ProxyLogLines::LoggedSince(mark, c.line));
        }
        else
        {
            EXPECT_FALSE(
                ProxyLogLines::LoggedSince(mark, u"Received Unknown Disconnect From DB Proxy: (NetID 0)"));
        }
        proxy->Stop();
    }
}

TEST_F(KYNDBProxyClientTest, AnswersThatDoNotFitThePacketAreRefused)
{
    // Seven header bytes, a 4-byte length and the success flag make 12 bytes before the block. The
    // declared length is passed apart from the block so that a case can make the two disagree.
    auto answer = [](uint32_t declared, uint8_t success, std::vector<uint8_t> block)
    {
        std::vector<uint8_t> out = Bytes({5, 0, 60, 0, 0, 0, 0});
        Append32(out, declared);
        out.push_back(success);
        out.insert(out.end(), block.begin(), block.end());
        return out;
    };
    // A plain form of one int32 entry "a" = 5.
    const std::vector<uint8_t> good = Bytes({0, 1, 0, 0, 0, 2, 'a', 0, 1, 5, 0, 0, 0});
    struct Case
    {
        const char* name;
        std::vector<uint8_t> raw;
        bool answered;
    };
    // The first case is the control: it shows that the layout is accepted, so the others fail for
    // their own fault alone. Eleven bytes stop just short of the success flag. The good block has
    // 13 bytes and one case declares 14. The last two declare their true lengths, 5 and 10, and it
    // is a count inside the block that runs past its end.
    const Case cases[] = {
        {"well formed", answer(static_cast<uint32_t>(good.size()), 1, good), true},
        {"eleven bytes", Bytes({5, 0, 60, 0, 0, 0, 0, 1, 0, 0, 0}), false},
        // 0xFFFFFFF8 + 12 wraps to 4, which the packet's length passes.
        {"declared length wraps", answer(0xFFFFFFF8u, 1, good), false},
        {"declared longer than present", answer(static_cast<uint32_t>(good.size()) + 1, 1, good), false},
        {"success flag clear", answer(static_cast<uint32_t>(good.size()), 0, good), false},
        {"entry count beyond the bytes", answer(5, 1, Bytes({0, 0xFF, 0xFF, 0xFF, 0xFF})), false},
        {"string count beyond the bytes", answer(10, 1, Bytes({0, 1, 0, 0, 0, 2, 'a', 0, 0, 0xFF})), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestDBProxy::Script script;
        script.rawAnswer = c.raw;
        ASSERT_TRUE(StartProxy(script));
        KYNDBProxyClient client(kPassword);
        ASSERT_TRUE(client.Connect("127.0.0.1", proxy->GetPort()));
        KynNameValue result;
        // Put in before the query, so that a refused answer can be seen to leave the caller's
        // result as it was.
        result.SetInt32(u"kept", 1);
        const int32_t outcome = client.Query(u"Objects", {}, result, KYNDBSession::kTable);
        EXPECT_EQ(outcome, c.answered ? KYNDBProxyClient::kAnswered : KYNDBProxyClient::kNoAnswer);
        if (c.answered)
        {
            EXPECT_EQ(result.GetInt32(u"a"), 5);
        }
        else
        {
            EXPECT_EQ(result.GetInt32(u"kept"), 1);
            // A malformed answer costs only its own query; the link stays up.
            EXPECT_EQ(client.GetState(), KYNDBProxyClient::kConnected);
        }
        proxy->Stop();
    }
}

TEST_F(KYNDBProxyClientTest, LateAnswerIsNeverTakenForTheNextQuery)
{
    TestDBProxy::Script script;
    script.firstAnswerDelayMs = 600;
    ASSERT_TRUE(StartProxy(script));
    // The client waits 200 ms and the proxy's first answer takes 600 ms, so the first query must
    // run out of time.
    KYNDBProxyClient client(kPassword, 200);
    ASSERT_TRUE(client.Connect("127.0.0.1", proxy->GetPort()));
    KynNameValue first;
    EXPECT_EQ(client.Query(u"SELECT 'first' AS word", {}, first, KYNDBSession::kStatement),
              KYNDBProxyClient::kNoAnswer);
    // Giving up also drops the connection. The late answer then belongs to a link that no longer
    // exists and cannot be matched to a later query.
    EXPECT_EQ(client.GetProxyConnectionId(), KynNetBase::kNoConnection);
    // The next query connects again and gets its own answer, though the late one is due meanwhile.
    KynNameValue second;
    ASSERT_EQ(client.Query(u"SELECT 'second' AS word", {}, second, KYNDBSession::kStatement),
              KYNDBProxyClient::kAnswered);
    EXPECT_NE(second.WriteText().find(u"second"), std::u16string::npos);
    EXPECT_EQ(second.WriteText().find(u"first"), std::u16string::npos);
    // One link for the first query and one for the second, which connected again without a call to
    // Connect here.
    EXPECT_EQ(proxy->GetAcceptedCount(), 2u);
    KynNameValue third;
    ASSERT_EQ(client.Query(u"SELECT 'third' AS word", {}, third, KYNDBSession::kStatement),
              KYNDBProxyClient::kAnswered);
    EXPECT_NE(third.WriteText().find(u"third"), std::u16string::npos);
}

TEST_F(KYNDBProxyClientTest, UnreachableProxyAnswersNoRows)
{
    KYNDBProxyClient client(kPassword, 300);
    // A port that nobody answers on.
    PlatformNetwork::NetPeer silent;
    // Starting on port 0 lets the system pick a free port. Its number is read and the peer shut
    // down again, which leaves a port with no listener.
    ASSERT_TRUE(silent.Startup(1, 0, "127.0.0.1"));
    const uint16_t port = silent.GetLocalAddress().port;
    silent.Shutdown(0);
    EXPECT_FALSE(client.Connect("127.0.0.1", port));
    EXPECT_EQ(client.GetState(), KYNDBProxyClient::kDisconnected);
    KynNameValue result;
    EXPECT_EQ(client.Query(u"Objects", {}, result, KYNDBSession::kTable), KYNDBProxyClient::kNoAnswer);
    KYNDBProxyClient noHost(kPassword, 300);
    // An empty host fails as well, and a query after a failed Connect reports no answer instead of
    // rows.
    EXPECT_FALSE(noHost.Connect("", port));
    EXPECT_EQ(noHost.Query(u"Objects", {}, result, KYNDBSession::kTable), KYNDBProxyClient::kNoAnswer);
}

TEST(KYNDBProxyClientParams, ConvertedByVariantType)
{
    KynTypedValue small, whole, real, text, wide, blob, empty;
    small.SetInt32(-2);
    whole.SetInt32(300);
    real.SetDouble(0.5);
    text.SetWString(u"x");
    // All 64 bits are set, so the same value reads as -1 when signed and as the highest number
    // when unsigned.
    wide.SetUInt64(0xFFFFFFFFFFFFFFFFull);
    blob.SetBlob(std::vector<uint8_t>{1, 2, 3});
    empty.SetBlob(std::vector<uint8_t>{});
    const KYNDBParamList params = {
        Param(u"@n", KYNDBParam::VT_NULL, KynTypedValue()),
        Param(u"@i2", KYNDBParam::VT_I2, small),
        Param(u"@b", KYNDBParam::VT_BOOL, small),
        Param(u"@i4", KYNDBParam::VT_I4, whole),
        Param(u"@r4", KYNDBParam::VT_R4, real),
        Param(u"@r8", KYNDBParam::VT_R8, real),
        Param(u"@s", KYNDBParam::VT_BSTR, text),
        Param(u"@u1", KYNDBParam::VT_UI1, whole),
        Param(u"@i1", KYNDBParam::VT_I1, small),
        Param(u"@u2", KYNDBParam::VT_UI2, small),
        Param(u"@u4", KYNDBParam::VT_UI4, small),
        Param(u"@i8", KYNDBParam::VT_I8, wide),
        Param(u"@u8", KYNDBParam::VT_UI8, wide),
        Param(u"@bytes", KYNDBParam::VT_ARRAY_UI1, blob),
        Param(u"@none", KYNDBParam::VT_BLOB, empty),
        Param(u"@@twice", KYNDBParam::VT_INT, whole),
        Param(u"@odd", 99, whole),
    };
    const KynNameValue set = KYNDBProxyClient::ConvertParamsToNameValue(params);
    // A null parameter is kept as an entry with a type of its own, not dropped.
    EXPECT_EQ(set.GetType(u"n"), 11);
    EXPECT_EQ(set.GetInt32(u"i2"), -2);
    // A bool keeps its number; -2 is not turned into 1.
    EXPECT_EQ(set.GetInt32(u"b"), -2);
    EXPECT_EQ(set.GetInt32(u"i4"), 300);
    EXPECT_EQ(set.GetType(u"r4"), 3);
    // 0.5 has an exact form in both float and double, so it can be compared for equality.
    EXPECT_EQ(set.GetFloat(u"r4"), 0.5f);
    EXPECT_EQ(set.GetType(u"r8"), 4);
    EXPECT_EQ(set.GetWString(u"s"), u"x");
    // One-byte and two-byte types keep only their low bits: 300 becomes 44 here, and below -2
    // becomes 254 and 65534. VT_I1 is cut the same way, without its sign.
    EXPECT_EQ(set.GetInt32(u"u1"), 300 & 0xFF);
    EXPECT_EQ(set.GetInt32(u"i1"), 0xFE);
    EXPECT_EQ(set.GetInt32(u"u2"), 0xFFFE);
    EXPECT_EQ(set.GetType(u"u4"), 5);
    EXPECT_EQ(set.GetUInt32(u"u4"), 0xFFFFFFFEu);
    EXPECT_EQ(set.GetType(u"i8"), 8);
    EXPECT_EQ(set.GetInt64(u"i8"), -1);
    EXPECT_EQ(set.GetType(u"u8"), 9);
    EXPECT_EQ(set.GetUInt64(u"u8"), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(set.GetBlob(u"bytes"), (std::vector<uint8_t>{1, 2, 3}));
    // Only the first @ is taken off a name, so @@twice keeps one.
    EXPECT_EQ(set.GetInt32(u"@twice"), 300);
    // 17 parameters give 15 entries: the empty blob and the unknown type 99 add none.
    EXPECT_EQ(set.Size(), 15u);
}
