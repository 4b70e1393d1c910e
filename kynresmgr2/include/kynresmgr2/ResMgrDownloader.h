#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ResMgrFileChecker;
class ResMgrFileSource;
class ResourceManifest;
class SSLConnection;

// Fetches a file that is missing from the resource folder from the download address over HTTP, checks it
// and only then stores it: a file the manifest lists must have the listed size and hash.
class ResMgrDownloader
{
public:
    // The default of the setting RESOURCEDOWNLOADMAXBYTES.
    static constexpr size_t kDefaultMaxInflatedBytes = size_t{256} << 20;
    // Attempts of a request that keeps timing out (or answering 408) before the file is given up.
    static constexpr uint32_t kTimeoutRetries = 1000;

    // A server address setting: "http://host[:port][/path]", "https://...", or "host[:port][/path]" for http.
    // Port 80 (443 for https) when none is given.
    struct ServerUrl
    {
        bool secure = false;
        std::string host;
        uint16_t port = 80;
        // Without a trailing "/"; empty for the server's root.
        std::string path;
    };
    // False (and out untouched) for an empty text, another scheme, an empty host or a port outside 1-65535.
    static bool ParseServerUrl(const std::string& text, ServerUrl& out);
    // A connection to the server, connected for GET requests with the resource manager's attempts, or null
    // when the address cannot be used.
    static std::unique_ptr<SSLConnection> ConnectTo(const ServerUrl& server, uint32_t timeoutMs);

    // Asks the address service for this machine's public IPv4 address with one GET request; the address text
    // (its first line), or empty when the service did not answer 200 with a valid address.
    // The address in the service's answer: its first word when that is an IPv4 address, else empty.
    static std::string PublicAddressFrom(const std::string& answer);
    static std::string AskPublicAddress(const std::string& serviceUrl, uint32_t timeoutMs,
                                        const std::function<bool()>& keepRetrying);

    // The manifest may be null (nothing listed, nothing but the transfer to check); the checker, when given,
    // remembers every stored file. A chunked compressed file the manifest does not size may inflate to at
    // most maxInflatedBytes.
    ResMgrDownloader(const ResMgrFileSource& files, const ResourceManifest* manifest,
                     const ResMgrFileChecker* checker, std::string baseUrl, uint32_t timeoutMs = 30000,
                     size_t maxInflatedBytes = kDefaultMaxInflatedBytes);

    bool IsEnabled() const { return m_enabled; }
    // The download thread's connection to the download server; null when downloads are off.
    std::unique_ptr<SSLConnection> Connect() const;
    // The relative path as the file source normalised it, fetched over the connection of Connect; true once
    // the checked file is stored.
    bool Fetch(SSLConnection& connection, const std::string& relative) const;
    // A chunked compressed answer is stored inflated; false when the bytes fail the manifest's record.
    bool Check(const std::string& relative, std::vector<uint8_t>& bytes) const;

private:
    const ResMgrFileSource& m_files;
    const ResourceManifest* m_manifest;
    const ResMgrFileChecker* m_checker;
    ServerUrl m_server;
    bool m_enabled = false;
    uint32_t m_timeoutMs;
    size_t m_maxInflatedBytes;
};
