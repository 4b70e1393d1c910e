#include "kynresmgr2/ResMgrDownloader.h"

#include "kynresmgr2/ChunkedCompression.h"
#include "kynresmgr2/ResMgrFileChecker.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNetHelpers.h"
#include "kynutil/ResourceManifest.h"
#include "platform/http/HttpTransport.h"

#include <strings.h>

ResMgrDownloader::ResMgrDownloader(const ResMgrFileSource& files, const ResourceManifest* manifest,
                                   const ResMgrFileChecker* checker, std::string baseUrl, uint32_t timeoutMs,
                                   size_t maxInflatedBytes)
    : m_files(files), m_manifest(manifest), m_checker(checker), m_baseUrl(std::move(baseUrl)),
      m_timeoutMs(timeoutMs), m_maxInflatedBytes(maxInflatedBytes)
{
    while (!m_baseUrl.empty() && m_baseUrl.back() == '/')
    {
        m_baseUrl.pop_back();
    }
}

bool ResMgrDownloader::Fetch(const std::string& relative) const
{
    if (!IsEnabled())
    {
        return false;
    }
    std::string path = relative;
    UrlEncode(path);
    HttpExchange exchange;
    exchange.url = m_baseUrl + "/" + path;
    exchange.timeoutMs = m_timeoutMs;
    const HttpAnswer answer = HttpTransport::Perform(exchange);
    if (answer.outcome != HttpOutcome::Ok || answer.status != 200)
    {
        GetKynLogger().LogF(3, u"Download of [%S] failed: status %d %S", relative.c_str(), answer.status,
                            answer.error.c_str());
        return false;
    }
    std::vector<uint8_t> bytes(answer.body.begin(), answer.body.end());
    if (!Check(relative, bytes))
    {
        return false;
    }
    if (!m_files.Write(relative, bytes))
    {
        GetKynLogger().LogF(4, u"Downloaded file [%S] could not be stored", relative.c_str());
        return false;
    }
    if (m_checker != nullptr)
    {
        m_checker->Remember(relative, m_files.HostPath(relative), bytes.data(), bytes.size());
    }
    return true;
}

bool ResMgrDownloader::Check(const std::string& relative, std::vector<uint8_t>& bytes) const
{
    const ResourceManifest::Record* record = m_manifest ? m_manifest->Find(relative.c_str()) : nullptr;
    if (ChunkedCompression::HasMagic(bytes.data(), bytes.size()))
    {
        // The listed size when the manifest gives one (more fails it anyway), else the configured cap.
        const size_t expected = record != nullptr && record->number1 > 0
                                    ? static_cast<size_t>(record->number1)
                                    : m_maxInflatedBytes;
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
    if (record == nullptr)
    {
        return true;
    }
    if (record->number1 > 0 && static_cast<size_t>(record->number1) != bytes.size())
    {
        GetKynLogger().LogF(4, u"Downloaded file [%S] has %u bytes, the manifest lists %d; not stored",
                            relative.c_str(), static_cast<uint32_t>(bytes.size()), record->number1);
        return false;
    }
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
