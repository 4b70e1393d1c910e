#include "kynutil/SmtpMailer.h"

#include "FakeSmtpServer.h"
#include "kynutil/KynBase64.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

// Keeps every text the process-wide logger receives, for checks that a secret never reaches a log.
class JournalReporter : public KynLogger::Reporter
{
public:
    explicit JournalReporter(std::shared_ptr<std::vector<std::string>> journal)
        : Reporter(0), mJournal(std::move(journal))
    {
    }
    bool Log(const char16_t* text, int32_t) override
    {
        mJournal->push_back(WStringToUTF8(text));
        return true;
    }

private:
    std::shared_ptr<std::vector<std::string>> mJournal;
};

void Configure(SmtpMailer& mailer, unsigned short port)
{
    mailer.SetServer("127.0.0.1");
    mailer.SetPort(port);
    mailer.SetTimeouts(2, 5);
    mailer.SetFrom("client@game.test");
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

TEST(SmtpMailerTest, AddressListsAndLineEnds)
{
    const struct
    {
        const char* text;
        std::vector<std::string> list;
    } lists[] = {{"a@x;b@x;", {"a@x", "b@x"}}, {";;", {}}, {" a@x ; b@x", {" a@x ", " b@x"}}, {"", {}}};
    for (const auto& c : lists)
    {
        std::vector<std::string> list;
        SplitAddressList(list, c.text);
        EXPECT_EQ(c.list, list) << c.text;
    }
    std::vector<std::string> none;
    SplitAddressList(none, nullptr);
    EXPECT_TRUE(none.empty());

    const struct
    {
        const char* in;
        const char* out;
    } ends[] = {{"a\nb\r\nc", "a\r\nb\r\nc"}, {"\n\n", "\r\n\r\n"}, {"x\r", "x\r"}, {"x\r\r\n", "x\r\r\r\n"}};
    for (const auto& c : ends)
    {
        std::string text = c.in;
        NormalizeLineEnds(text);
        EXPECT_EQ(c.out, text);
    }
}

TEST(SmtpMailerTest, MessageIsMultipartEvenWithoutAttachments)
{
    SmtpMailer mailer;
    mailer.SetFrom("me@x");
    mailer.SetTo("a@x;b@x");
    mailer.SetCc("c@x");
    mailer.SetBcc("hidden@x");
    mailer.SetSubject("Crash");
    mailer.SetBody("line one\nline two");
    EXPECT_EQ("From: <me@x>\r\nTo: <a@x>\r\nTo: <b@x>\r\nCc: <c@x>\r\nSubject: Crash\r\nMIME-Version: 1.0\r\n"
              "Content-Type: multipart/mixed;\r\n boundary= \"KkK170891tpbkKk__FV_KKKkkkjjwq\"\r\n\r\n"
              "--KkK170891tpbkKk__FV_KKKkkkjjwq\r\nContent-Type: text/plain; charset=US-ASCII\r\n\r\n"
              "line one\r\nline two\r\n"
              "\r\n--KkK170891tpbkKk__FV_KKKkkkjjwq--\r\n",
              mailer.BuildMessage());

    const std::string bytes(100, 'z');
    mailer.AddAttachment("dump.mdmp", bytes.data(), bytes.size(), true);
    mailer.AddAttachment("note.txt", "bm90ZQ==", 8, false);
    const std::string message = mailer.BuildMessage();
    const std::string encoded = Base64Encode(bytes.data(), bytes.size());
    EXPECT_NE(
        std::string::npos,
        message.find("\r\n--KkK170891tpbkKk__FV_KKKkkkjjwq\r\nContent-Type: application/octet-stream\r\n"
                     "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n"
                     " filename=\"dump.mdmp\"\r\n\r\n" +
                     encoded.substr(0, 76) + "\r\n" + encoded.substr(76) + "\r\n"));
    EXPECT_NE(
        std::string::npos,
        message.find(" filename=\"note.txt\"\r\n\r\nbm90ZQ==\r\n\r\n--KkK170891tpbkKk__FV_KKKkkkjjwq--\r\n"));
}

TEST(SmtpMailerTest, RefusesWithoutRecipientSenderOrServer)
{
    FakeSmtpServer server;
    SmtpMailer noRecipient;
    Configure(noRecipient, server.GetPort());
    EXPECT_FALSE(noRecipient.Send());
    SmtpMailer noSender;
    Configure(noSender, server.GetPort());
    noSender.SetTo("a@x");
    noSender.SetFrom("");
    EXPECT_FALSE(noSender.Send());
    SmtpMailer noServer;
    Configure(noServer, server.GetPort());
    noServer.SetTo("a@x");
    noServer.SetServer("");
    EXPECT_FALSE(noServer.Send());
    EXPECT_TRUE(server.Commands().empty()) << "nothing touched the network";
}

TEST(SmtpMailerTest, DeliversToTheFakeServer)
{
    FakeSmtpServer server;
    SmtpMailer mailer;
    Configure(mailer, server.GetPort());
    mailer.SetTo("dev@game.test;qa@game.test;");
    mailer.SetBcc("hidden@game.test");
    mailer.SetSubject("Report");
    mailer.SetBody("first\n.\nlast");
    ASSERT_TRUE(mailer.Send());

    const std::vector<std::string> commands = server.Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ("EHLO 127.0.0.1", commands.front()) << "the client greets with the server's own name";
    EXPECT_TRUE(Has(commands, "MAIL FROM:<client@game.test>"));
    EXPECT_TRUE(Has(commands, "RCPT TO:<dev@game.test>"));
    EXPECT_TRUE(Has(commands, "RCPT TO:<qa@game.test>"));
    EXPECT_TRUE(Has(commands, "RCPT TO:<hidden@game.test>"));
    EXPECT_EQ("QUIT", commands.back());

    const std::string data = server.Data();
    EXPECT_NE(std::string::npos, data.find("\r\nfirst\r\n..\r\nlast\r\n")) << "a lone dot travels doubled";
    EXPECT_EQ(std::string::npos, data.find("hidden")) << "blind copies are named in no header";
    EXPECT_NE(std::string::npos, data.find("To: <qa@game.test>\r\n"));

    // Each Send opens its own connection.
    ASSERT_TRUE(mailer.Send());
    const std::vector<std::string> again = server.Commands();
    EXPECT_EQ(2, std::count(again.begin(), again.end(), "EHLO 127.0.0.1"));
}

TEST(SmtpMailerTest, CredentialsFromSettingsAreUsedButNeverLogged)
{
    auto journal = std::make_shared<std::vector<std::string>>();
    GetKynLogger().AddReporter(std::make_unique<JournalReporter>(journal));
    const std::string password = "s3cret-from-settings";

    FakeSmtpServer server(FakeSmtpServer::Options{true, false, false});
    SmtpMailer mailer;
    Configure(mailer, server.GetPort());
    mailer.SetTo("dev@game.test");
    mailer.SetCredentials("reporter", password);
    ASSERT_TRUE(mailer.Send());
    const std::string plain = Base64EncodeString(std::string("\0reporter\0", 10) + password);
    const std::vector<std::string> commands = server.Commands();
    EXPECT_TRUE(Has(commands, plain) || Has(commands, "AUTH PLAIN " + plain));

    // A failed mail logs why, without the password.
    FakeSmtpServer refusing(FakeSmtpServer::Options{true, true, false});
    SmtpMailer refused;
    Configure(refused, refusing.GetPort());
    refused.SetTo("nobody@game.test");
    refused.SetCredentials("reporter", password);
    EXPECT_FALSE(refused.Send()) << "a refused recipient is not reported as sent";
    ASSERT_FALSE(journal->empty());
    for (const std::string& line : *journal)
    {
        EXPECT_EQ(std::string::npos, line.find(password)) << line;
        EXPECT_EQ(std::string::npos, line.find(plain)) << line;
    }
}

TEST(SmtpMailerTest, ServerThatNeverGreetsFailsWithinTheTimeOut)
{
    FakeSmtpServer server(FakeSmtpServer::Options{false, false, true});
    SmtpMailer mailer;
    Configure(mailer, server.GetPort());
    mailer.SetTimeouts(1, 1);
    mailer.SetTo("dev@game.test");
    EXPECT_FALSE(mailer.Send());
}
