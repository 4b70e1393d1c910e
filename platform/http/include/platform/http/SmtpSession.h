#pragma once

#include <string>
#include <vector>

// One mail handed to a mail server over SMTP (libcurl): the envelope, the finished message text, and the
// connection settings. TLS is taken up whenever the server offers it; credentials are used only when given.
class SmtpSession
{
public:
    struct Settings
    {
        std::string host;
        unsigned short port = 25;
        // The name the client greets the server with.
        std::string heloName;
        std::string username;
        // Held only for the call; never written anywhere.
        std::string password;
        long connectTimeoutSeconds = 30;
        long timeoutSeconds = 120;
    };

    // The message must use CR LF line ends; lines starting with "." are escaped on the way.
    static bool Send(const Settings& settings, const std::string& from,
                     const std::vector<std::string>& recipients, const std::string& message,
                     std::string& error);
};
