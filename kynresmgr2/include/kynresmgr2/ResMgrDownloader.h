#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ResMgrFileChecker;
class ResMgrFileSource;
class ResourceManifest;

// Fetches a file that is missing from the resource folder from the download address over HTTP, checks it
// and only then stores it: a file the manifest lists must have the listed size and hash.
class ResMgrDownloader
{
public:
    // The default of the setting RESOURCEDOWNLOADMAXBYTES.
    static constexpr size_t kDefaultMaxInflatedBytes = size_t{256} << 20;

    // The manifest may be null (nothing listed, nothing but the transfer to check); the checker, when given,
    // remembers every stored file. A chunked compressed file the manifest does not size may inflate to at
    // most maxInflatedBytes.
    ResMgrDownloader(const ResMgrFileSource& files, const ResourceManifest* manifest,
                     const ResMgrFileChecker* checker, std::string baseUrl, uint32_t timeoutMs = 30000,
                     size_t maxInflatedBytes = kDefaultMaxInflatedBytes);

    bool IsEnabled() const { return !m_baseUrl.empty(); }
    // The relative path as the file source normalised it; true once the checked file is stored.
    bool Fetch(const std::string& relative) const;
    // A chunked compressed answer is stored inflated; false when the bytes fail the manifest's record.
    bool Check(const std::string& relative, std::vector<uint8_t>& bytes) const;

private:
    const ResMgrFileSource& m_files;
    const ResourceManifest* m_manifest;
    const ResMgrFileChecker* m_checker;
    std::string m_baseUrl;
    uint32_t m_timeoutMs;
    size_t m_maxInflatedBytes;
};
