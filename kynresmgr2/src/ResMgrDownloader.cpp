/*
 * Fetches resource files over HTTP or HTTPS and stores them once they pass their checks. The
 * constructor parses the base address, Connect opens a connection to it, and Fetch uses that
 * connection to request a file, have Check unpack and compare it, write it and record its hash.
 * The lookup of the public address shares the parser and the connection helper but needs no
 * downloader object.
 */
#include "kynresmgr2/ResMgrDownloader.h"

#include "kynresmgr2/ChunkedCompression.h"
#include "kynresmgr2/ResMgrFileChecker.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNetHelpers.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/ResourceManifest.h"
#include "kynutil/SSLConnection.h"

#include <cstring>
#include <strings.h>

namespace
{
bool StartsWithCaseless(const std::string& text, const char* prefix)
{
    return strncasecmp(text.c_str(), prefix, strlen(prefix)) == 0;
}
} // namespace

bool ResMgrDownloader::ParseServerUrl(const std::string& text, ServerUrl& out)
{
    ServerUrl parsed;
    std::string rest = text;
    const size_t schemeEnd = rest.find("://");
    if (schemeEnd != std::string::npos)
    {
        if (StartsWithCaseless(rest, "https://"))
        {
            parsed.secure = true;
            parsed.port = 443;
        }
        else if (!StartsWithCaseless(rest, "http://"))
        {
            return false;
        }
        // Skips the three characters of the separator, so that the next slash found is the start
        // of the path.
        rest = rest.substr(schemeEnd + 3);
    }
    const size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    parsed.path = slash == std::string::npos ? "" : rest.substr(slash);
    // Fetch puts its own slash between this path and the file name, so a trailing one would be
    // doubled. A path of just a slash becomes empty.
    while (!parsed.path.empty() && parsed.path.back() == '/')
    {
        parsed.path.pop_back();
    }
    // A bracketed IPv6 literal holds colons of its own.
    const size_t hostEnd = !authority.empty() && authority[0] == '[' ? authority.find(']') : 0;
    // An opening bracket without its closing one.
    if (hostEnd == std::string::npos)
    {
        return false;
    }
    // The search starts at the closing bracket: in [::1]:80 it finds the colon at index 5, and the
    // host keeps its brackets as [::1].
    const size_t colon = authority.find(':', hostEnd);
    parsed.host = authority.substr(0, colon);
    if (colon != std::string::npos)
    {
        const std::string digits = authority.substr(colon + 1);
        // Digits alone, and five at most, mean that stoul cannot throw. A value such as 99999
        // still gets through here and is refused by the range check below.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
        {
            return false;
        }
        const unsigned long port = std::stoul(digits);
        if (port == 0 || port > 65535)
        {
            return false;
        }
        parsed.port = static_cast<uint16_t>(port);
    }
    // Reached with an empty host by an empty text, or by one such as :80 that has a port alone.
    if (parsed.host.empty())
    {
        return false;
    }
    out = std::move(parsed);
    return true;
}

// Returns null, after logging, when Connect refuses the address. The caller owns the connection.
std::unique_ptr<SSLConnection> ResMgrDownloader::ConnectTo(const ServerUrl& server, uint32_t timeoutMs)
{
    auto connection = std::make_unique<SSLConnection>();
    connection->requestTimeoutMs = timeoutMs;
    if (!connection->Connect(UTF8ToWString(server.host), 0, server.port, u"", u"", server.secure,
                             kTimeoutRetries))
    {
        GetKynLogger().LogF(4, u"Resource server [%S] cannot be addressed", server.host.c_str());
        return nullptr;
    }
    return connection;
}

// Takes the first word of the answer, so a line end after the address does no harm. An answer that
// starts with a blank gives an empty word and therefore an empty result.
std::string ResMgrDownloader::PublicAddressFrom(const std::string& answer)
{
    // The length 5 is given so that the NUL counts as one of the separators; without it the string
    // would end before the NUL.
    const std::string word = answer.substr(0, answer.find_first_of(std::string("\r\n \t\0", 5)));
    return IsValidIPv4(word.c_str()) ? word : "";
}

// Every failure comes back as an empty string: an unusable service address, no connection, a
// status other than 200, or an answer that is no IPv4 address.
std::string ResMgrDownloader::AskPublicAddress(const std::string& serviceUrl, uint32_t timeoutMs,
                                               const std::function<bool()>& keepRetrying)
{
    ServerUrl service;
    if (!ParseServerUrl(serviceUrl, service))
    {
        GetKynLogger().LogF(3, u"Public address service [%S] is not a usable address", serviceUrl.c_str());
        return "";
    }
    std::unique_ptr<SSLConnection> connection = ConnectTo(service, timeoutMs);
    if (connection == nullptr)
    {
        return "";
    }
    connection->keepRetrying = keepRetrying;
    std::string answer;
    // The parser strips trailing slashes, so an address that names the root arrives with an empty
    // path; the request then asks for a single slash.
    const int32_t status = connection->SendRequest(
        answer, SSLConnection::kGet, UTF8ToWString(service.path.empty() ? "/" : service.path), {}, {}, "");
    const std::string address = status == 200 ? PublicAddressFrom(answer) : "";
    if (address.empty())
    {
        GetKynLogger().LogF(3, u"Public address service answered status %d without an IPv4 address", status);
        return "";
    }
    return address;
}

// An empty base address returns early without a log line, while one that does not parse is logged
// and turns downloads off.
ResMgrDownloader::ResMgrDownloader(const ResMgrFileSource& files, const ResourceManifest* manifest,
                                   const ResMgrFileChecker* checker, std::string baseUrl, uint32_t timeoutMs,
                                   size_t maxInflatedBytes)
    : m_files(files), m_manifest(manifest), m_checker(checker), m_timeoutMs(timeoutMs),
      m_maxInflatedBytes(maxInflatedBytes)
{
    if (baseUrl.empty())
    {
        return;
    }
    m_enabled = ParseServerUrl(baseUrl, m_server);
    if (!m_enabled)
    {
        GetKynLogger().LogF(4, u"Resource download address [%S] is not usable; downloads are off",
                            baseUrl.c_str());
    }
}

// Each call opens a new connection. The result can be null, and Fetch takes a reference, so the
// caller has to test it first.
std::unique_ptr<SSLConnection> ResMgrDownloader::Connect() const
{
    return m_enabled ? ConnectTo(m_server, m_timeoutMs) : nullptr;
}

// True means that the file passed Check and was written. The connection belongs to the caller and
// can serve several calls.
bool ResMgrDownloader::Fetch(SSLConnection& connection, const std::string& relative) const
{
    if (!IsEnabled())
    {
        return false;
    }
    // Only this copy is encoded for the URL. The plain name is still needed for the manifest
    // lookup, the host path and the log.
    std::string path = relative;
    UrlEncode(path);
    std::string body;
    const int32_t status = connection.SendRequest(body, SSLConnection::kGet,
                                                  UTF8ToWString(m_server.path + "/" + path), {}, {}, "");
    if (status != 200)
    {
        GetKynLogger().LogF(3, u"Download of [%S] failed: status %d", relative.c_str(), status);
        return false;
    }
    std::vector<uint8_t> bytes(body.begin(), body.end());
    // Check may replace the bytes with their inflated form, so what is written and hashed below is
    // the unpacked file.
    if (!Check(relative, bytes))
    {
        return false;
    }
    if (!m_files.Write(relative, bytes))
    {
        GetKynLogger().LogF(4, u"Downloaded file [%S] could not be stored", relative.c_str());
        return false;
    }
    // This must follow the write, because the record includes the write time of the file on disk.
    if (m_checker != nullptr)
    {
        m_checker->Remember(relative, m_files.HostPath(relative), bytes.data(), bytes.size());
    }
    return true;
}

// Unpacks the bytes in place if they are compressed, then holds them against the manifest record.
// The order matters: the listed size and hash are compared with the unpacked content.
bool ResMgrDownloader::Check(const std::string& relative, std::vector<uint8_t>& bytes) const
{
    const ResourceManifest::Record* record = m_manifest ? m_manifest->Find(relative.c_str()) : nullptr;
    // Compression is recognised by the content, not by the file name.
    if (ChunkedCompression::HasMagic(bytes.data(), bytes.size()))
    {
        // The listed size when the manifest gives one (more fails it anyway), else the configured cap.
        const size_t expected = record != nullptr && record->number1 > 0
                                    ? static_cast<size_t>(record->number1)
                                    : m_maxInflatedBytes;
        // Inflation goes to a separate buffer, since the compressed bytes are its input; they are
        // swapped only after it succeeds.
        std::vector<uint8_t> inflated;
        bool tooLarge = false;
        if (!UncompressChunked(bytes.data(), bytes.size(), inflated, expected, &tooLarge))
        {
            if (tooLarge)
            {
                GetKynLogger().LogF(4,
                                    u"Downloaded file [%S] inflates past the %u bytes expected; not stored",
                                    relative.c_str(), static_cast<uint32_t>(expected));
            }
            else
            {
                GetKynLogger().LogF(4, u"Downloaded file [%S] is corrupt and was not stored",
                                    relative.c_str());
            }
            return false;
        }
        bytes.swap(inflated);
    }
    // With no manifest, or no record for this name, there is nothing to compare, so the file is
    // accepted.
    if (record == nullptr)
    {
        return true;
    }
    // A listed size of zero or less skips this test. With 1000 listed, a file of 990 bytes is
    // refused here, before the cost of hashing it.
    if (record->number1 > 0 && static_cast<size_t>(record->number1) != bytes.size())
    {
        GetKynLogger().LogF(4, u"Downloaded file [%S] has %u bytes, the manifest lists %d; not stored",
                            relative.c_str(), static_cast<uint32_t>(bytes.size()), record->number1);
        return false;
    }
    // An empty listed hash skips the comparison. Case is ignored because hex digits may be written
    // in either case.
    if (!record->text1.empty())
    {
        const std::string hex = ResMgrFileChecker::HashText(bytes.data(), bytes.size());
        if (strcasecmp(hex.c_str(), record->text1.c_str()) != 0)
        {
            GetKynLogger().LogF(4, u"Downloaded file [%S] does not match its manifest hash; not stored",
                                relative.c_str());
            return false;
        }
    }
    return true;
}
