#include "kynutil/SmtpMailer.h"

#include "kynutil/KynBase64.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynTextHelpers.h"
#include "platform/http/SmtpSession.h"

#include <netdb.h>
#include <netinet/in.h>

namespace
{

constexpr const char* kBoundary = "KkK170891tpbkKk__FV_KKKkkkjjwq";
constexpr size_t kBase64LineChars = 76;

std::string TextOf(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

unsigned short MailServicePort()
{
    if (const servent* service = ::getservbyname("mail", "tcp"))
        return ntohs(static_cast<unsigned short>(service->s_port));
    return 25;
}

} // namespace

void NormalizeLineEnds(std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n')
        {
            text.insert(i, 1, '\r');
            ++i;
        }
        else if (text[i] == '\r')
        {
            ++i;
        }
    }
}

void SplitAddressList(std::vector<std::string>& list, const char* text)
{
    if (text == nullptr)
        return;
    std::vector<std::string> pieces;
    TokenizeString(pieces, text, ";");
    for (std::string& piece : pieces)
        if (!piece.empty())
            list.push_back(std::move(piece));
}

void SmtpMailer::SetServer(const char* server)
{
    mServer = TextOf(server);
}

void SmtpMailer::SetCredentials(const std::string& user, const std::string& password)
{
    mUser = user;
    mPassword = password;
}

void SmtpMailer::SetTimeouts(long connectSeconds, long totalSeconds)
{
    mConnectTimeoutSeconds = connectSeconds;
    mTimeoutSeconds = totalSeconds;
}

void SmtpMailer::SetFrom(const char* from)
{
    mFrom = TextOf(from);
}

void SmtpMailer::SetTo(const char* list)
{
    mTo.clear();
    SplitAddressList(mTo, list);
}

void SmtpMailer::SetCc(const char* list)
{
    mCc.clear();
    SplitAddressList(mCc, list);
}

void SmtpMailer::SetBcc(const char* list)
{
    mBcc.clear();
    SplitAddressList(mBcc, list);
}

void SmtpMailer::SetSubject(const char* subject)
{
    mSubject = TextOf(subject);
    NormalizeLineEnds(mSubject);
}

void SmtpMailer::SetBody(const char* body)
{
    mBody = TextOf(body);
    NormalizeLineEnds(mBody);
}

void SmtpMailer::AddAttachment(const char* fileName, const void* data, size_t count, bool encode)
{
    auto attachment = std::make_unique<Attachment>();
    attachment->fileName = TextOf(fileName);
    if (data != nullptr)
        attachment->data =
            encode ? Base64Encode(data, count) : std::string(static_cast<const char*>(data), count);
    mAttachments.push_back(std::move(attachment));
}

std::string SmtpMailer::BuildMessage() const
{
    const std::string boundary = kBoundary;
    std::string text = "From: <" + mFrom + ">\r\n";
    for (const std::string& address : mTo)
        text += "To: <" + address + ">\r\n";
    for (const std::string& address : mCc)
        text += "Cc: <" + address + ">\r\n";
    text += "Subject: " + mSubject + "\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: multipart/mixed;\r\n boundary= \"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\nContent-Type: text/plain; charset=US-ASCII\r\n\r\n" + mBody + "\r\n";
    for (const auto& attachment : mAttachments)
    {
        text += "\r\n--" + boundary + "\r\n";
        text += "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n";
        text += "Content-Disposition: attachment;\r\n filename=\"" + attachment->fileName + "\"\r\n\r\n";
        for (size_t at = 0; at < attachment->data.size(); at += kBase64LineChars)
            text += attachment->data.substr(at, kBase64LineChars) + "\r\n";
    }
    text += "\r\n--" + boundary + "--\r\n";
    return text;
}

bool SmtpMailer::Send()
{
    if ((mTo.empty() && mCc.empty() && mBcc.empty()) || mFrom.empty() || mServer.empty())
        return false;
    std::vector<std::string> recipients = mTo;
    recipients.insert(recipients.end(), mCc.begin(), mCc.end());
    recipients.insert(recipients.end(), mBcc.begin(), mBcc.end());

    SmtpSession::Settings settings;
    settings.host = mServer;
    settings.port = mPort != 0 ? mPort : MailServicePort();
    settings.heloName = mServer;
    settings.username = mUser;
    settings.password = mPassword;
    settings.connectTimeoutSeconds = mConnectTimeoutSeconds;
    settings.timeoutSeconds = mTimeoutSeconds;
    std::string error;
    if (!SmtpSession::Send(settings, mFrom, recipients, BuildMessage(), error))
    {
        GetKynLogger().LogF(3, u"SmtpMailer: mail to %S not sent: %S", mServer.c_str(), error.c_str());
        return false;
    }
    return true;
}
