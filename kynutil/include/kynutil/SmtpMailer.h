#pragma once

#include <memory>
#include <string>
#include <vector>

// Sends one plain-text mail with optional file attachments straight to a mail server, as a MIME multipart
// message; the crash handler's report and bug mails go through it.
class SmtpMailer
{
public:
    // One attached file: its name and its Base64 text.
    struct Attachment
    {
        std::string fileName;
        std::string data;
    };

    SmtpMailer() = default;
    virtual ~SmtpMailer() = default;

    void SetServer(const char* server);
    // The port of the "mail" service from the system's services, else 25, unless set.
    void SetPort(unsigned short port) { mPort = port; }
    // Credentials come from the caller's settings; the password is never logged or kept beyond the mailer.
    void SetCredentials(const std::string& user, const std::string& password);
    void SetTimeouts(long connectSeconds, long totalSeconds);
    void SetFrom(const char* from);
    void SetTo(const char* list);
    void SetCc(const char* list);
    void SetBcc(const char* list);
    void SetSubject(const char* subject);
    void SetBody(const char* body);
    // With encode set the bytes are Base64-encoded here; otherwise they already are Base64 text.
    void AddAttachment(const char* fileName, const void* data, size_t count, bool encode);
    // True once the server has taken the message; a refusal by the server is a failure.
    bool Send();

    // The message text as it goes after DATA (before the transport escapes leading dots).
    std::string BuildMessage() const;
    const std::string& GetBody() const { return mBody; }

private:
    std::string mServer;
    std::string mFrom;
    std::vector<std::string> mTo;
    std::vector<std::string> mCc;
    std::vector<std::string> mBcc;
    std::string mSubject;
    std::string mBody;
    std::vector<std::unique_ptr<Attachment>> mAttachments;
    unsigned short mPort = 0;
    std::string mUser;
    std::string mPassword;
    long mConnectTimeoutSeconds = 30;
    long mTimeoutSeconds = 120;
};

// Every bare line feed becomes CR LF; existing CR LF pairs stay.
void NormalizeLineEnds(std::string& text);
// Appends every non-empty ";"-separated piece (untrimmed); nothing for null.
void SplitAddressList(std::vector<std::string>& list, const char* text);
