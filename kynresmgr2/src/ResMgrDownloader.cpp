#include "kynresmgr2/ResMgrDownloader.h"

#include "kynresmgr2/ChunkedCompression.h"
#include "kynresmgr2/ResMgrFileSource.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNetHelpers.h"
#include "kynutil/Md5.h"
#include "kynutil/ResourceManifest.h"
#include "platform/http/HttpTransport.h"

#include <strings.h>

#include <algorithm>

ResMgrDownloader::ResMgrDownloader(const ResMgrFileSource& files, const ResourceManifest* manifest,
                                   std::string baseUrl, uint32_t timeoutMs)
    : m_files(files), m_manifest(manifest), m_baseUrl(std::move(baseUrl)), m_timeoutMs(timeoutMs)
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
    return true;
}

bool ResMgrDownloader::Check(const std::string& relative, std::vector<uint8_t>& bytes) const
{
    if (ChunkedCompression::HasMagic(bytes.data(), bytes.size()))
    {
        std::vector<uint8_t> inflated;
        if (!UncompressChunked(bytes.data(), bytes.size(), inflated))
        {
            GetKynLogger().LogF(4, u"Downloaded file [%S] is corrupt and was not stored", relative.c_str());
            return false;
        }
        bytes.swap(inflated);
    }
    const ResourceManifest::Record* record = m_manifest ? m_manifest->Find(relative.c_str()) : nullptr;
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
        Md5Context context;
        Md5Init(context);
        // The digest is taken in steps that fit its signed length.
        for (size_t offset = 0; offset < bytes.size(); offset += 1u << 30)
        {
            const size_t step = std::min<size_t>(bytes.size() - offset, 1u << 30);
            Md5Update(context, bytes.data() + offset, static_cast<int32_t>(step));
        }
        uint8_t digest[16];
        Md5Final(context, digest);
        char hex[33] = {};
        Md5ToHex(digest, hex);
        if (strcasecmp(hex, record->text1.c_str()) != 0)
        {
            GetKynLogger().LogF(4, u"Downloaded file [%S] does not match its manifest hash; not stored",
                                relative.c_str());
            return false;
        }
    }
    return true;
}
