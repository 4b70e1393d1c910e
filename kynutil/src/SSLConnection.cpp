#include "kynutil/SSLConnection.h"

#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/SafeFileWriter.h"
#include "platform/http/HttpTransport.h"

#include <cstdio>
#include <filesystem>

namespace
{
const char* const kVerbs[] = {"GET", "POST", "PUT", "MKCOL"};

void LogMakeRequestError(int32_t level, const char16_t* text, HttpOutcome outcome)
{
    GetKynLogger().LogF(level, u"SSLConnection - MakeRequest - Error (%s) Error Code (%u)", text,
                        static_cast<unsigned>(outcome));
}
} // namespace

SSLConnection::~SSLConnection()
{
    Close();
}

bool SSLConnection::Connect(const std::u16string& server, uint32_t certStoreKind, uint16_t port,
                            const std::u16string& userName, const std::u16string& password, bool secure,
                            uint32_t timeoutRetries)
{
    m_timeoutRetries = timeoutRetries;
    m_certStoreKind = certStoreKind;
    m_secure = secure;
    m_server = WStringToUTF8(server);
    m_userName = WStringToUTF8(userName);
    m_password = WStringToUTF8(password);
    m_port = port;
    m_isLocal = server == u"127.0.0.1";
    // A host name with characters outside a URL's host part could turn the request into one for another
    // address, so such names are refused here.
    m_connected = !m_server.empty() && m_server.find_first_of("/?#@ \\") == std::string::npos;
    return m_connected;
}

bool SSLConnection::Close()
{
    m_connected = false;
    return true;
}

int32_t SSLConnection::SendRequest(std::string& response, uint32_t verb, const std::u16string& url,
                                   const TextMap& parameters, const TextMap& headers, const std::string& body)
{
    if (verb > kMkcol)
    {
        return 0;
    }
    std::u16string objectName = url;
    if ((verb == kGet || verb == kPost) && !parameters.empty())
    {
        objectName += u"?";
        bool first = true;
        for (const auto& [name, value] : parameters)
        {
            objectName += (first ? u"" : u"&") + name + u"=" + value;
            first = false;
        }
    }
    if ((verb == kPut || verb == kMkcol) && m_isLocal)
    {
        return HACK_SendRequest(verb, url, body);
    }
    if (!m_connected)
    {
        GetKynLogger().LogF(4, u"SSLConnection - SendRequest - Error (%s) Error Code (%u)",
                            u"Can't connect to internet", 0u);
        return 0;
    }
    const auto user = parameters.find(u"username");
    if (user != parameters.end())
    {
        GetKynLogger().LogF(1, u"SSLConnection (user %s) requesting URL %s", user->second.c_str(),
                            url.c_str());
    }
    else
    {
        GetKynLogger().LogF(1, u"SSLConnection requesting URL %s", url.c_str());
    }
    std::string headerText;
    for (const auto& [name, value] : headers)
    {
        headerText += WStringToUTF8(name) + ": " + WStringToUTF8(value) + "\r\n";
    }
    const std::string path = WStringToUTF8(objectName);
    int32_t result = MakeRequest(kVerbs[verb], path, headerText, body, response);
    for (uint32_t attempt = 1;
         result == kTimeoutStatus && attempt < m_timeoutRetries && (!keepRetrying || keepRetrying());
         ++attempt)
    {
        result = MakeRequest(kVerbs[verb], path, headerText, body, response);
    }
    return result;
}

int32_t SSLConnection::MakeRequest(const std::string& verb, const std::string& objectName,
                                   const std::string& headerText, const std::string& body,
                                   std::string& response)
{
    HttpExchange exchange;
    exchange.method = verb;
    exchange.url = std::string(m_secure ? "https://" : "http://") + m_server + ":" + std::to_string(m_port) +
                   (objectName.empty() || objectName[0] != '/' ? "/" : "") + objectName;
    size_t start = 0;
    while (start < headerText.size())
    {
        const size_t end = headerText.find("\r\n", start);
        exchange.headers.push_back(headerText.substr(start, end - start));
        start = end == std::string::npos ? headerText.size() : end + 2;
    }
    exchange.body = body;
    exchange.userName = m_userName;
    exchange.password = m_password;
    exchange.userAgent = "Korvane, LTD.";
    exchange.caFile = caFile;
    exchange.timeoutMs = requestTimeoutMs;

    HttpAnswer answer = HttpTransport::Perform(exchange);
    switch (answer.outcome)
    {
    case HttpOutcome::Ok:
        response = std::move(answer.body);
        return answer.status != 0 ? answer.status : 1;
    case HttpOutcome::ShortBody:
        LogMakeRequestError(4, u"Can't read HTTP request response.", answer.outcome);
        return 0;
    case HttpOutcome::Timeout:
        GetKynLogger().LogF(2, u"SSLConnection - MakeRequest - Notification (%s) Error Code (%u)",
                            u"Can't perform HTTP request, timeout.", static_cast<unsigned>(answer.outcome));
        return kTimeoutStatus;
    case HttpOutcome::ResolveFailed:
        LogMakeRequestError(4, u"Can't perform HTTP request, unable to resolve host.", answer.outcome);
        return 0;
    case HttpOutcome::BadUrl:
        LogMakeRequestError(4, u"Can't perform HTTP request, invalid URL.", answer.outcome);
        return 0;
    default:
        LogMakeRequestError(4, u"Can't perform HTTP request.", answer.outcome);
        GetKynLogger().LogNarrow(answer.error, 4);
        return 0;
    }
}

int32_t SSLConnection::HACK_SendRequest(uint32_t verb, const std::u16string& url, const std::string& body)
{
    const std::u16string widePath = localRoot + url;
    const std::filesystem::path path(WStringToUTF8(widePath));
    if (verb == kPut)
    {
        // The body replaces the file whole, so a full disk or a kill leaves the file as it was; a put that
        // could not be written is answered as refused.
        if (!SafeFileWriter::WriteWholeFile(UTF8ToWString(path.string()), body.data(), body.size()))
        {
            GetKynLogger().Log(u"HTTP Put hack:  Failed to save file ", 1);
            return 401;
        }
        GetKynLogger().LogString(u"HTTP Put hack:  Saving directly to the folder " + widePath, 1);
        return 200;
    }
    GetKynLogger().LogString(u"HTTP Put hack:  Creating directory " + widePath, 1);
    std::error_code error;
    std::filesystem::create_directory(path, error);
    if (error && !std::filesystem::exists(path.parent_path().empty() ? "." : path.parent_path()))
    {
        GetKynLogger().Log(
            u"SSLConnection - HACK_SendRequest - Folder could not be created.  Root folder may be wrong", 4);
        return 401;
    }
    return 200;
}
