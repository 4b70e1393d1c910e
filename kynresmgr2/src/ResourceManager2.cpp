/*
 * Holds loaded assets in one map per kind, keyed by normalised file name, together with the set of
 * names being loaded. A single mutex guards both. Each entry keeps a counted pointer, so an asset
 * lives at least until its entry is replaced, flushed or dumped. A LoadInProgress object marks a
 * name for its own lifetime, and IsLoadInProgress reads that mark.
 */
#include "kynresmgr2/ResourceManager2.h"

#include "kynutil/KynLogger.h"

namespace
{
// DumpAll indexes this table by cache number, so its order must follow the Cache enumerators.
const char16_t* const kCacheNames[ResourceManager2::kCacheCount] = {
    u"physics", u"animation model", u"model", u"texturing property", u"texture", u"sequence"};
}

// Makes spellings that differ in their slashes meet at one key: maps//a/b.dds becomes
// maps\a\b.dds. Letter case is kept, so names differing in case are separate entries.
std::string ResourceManager2::NormaliseName(const std::string& fileName)
{
    std::string name;
    name.reserve(fileName.size());
    for (char c : fileName)
    {
        if (c == '/')
        {
            c = '\\';
        }
        if (c == '\\' && !name.empty() && name.back() == '\\')
        {
            continue;
        }
        name.push_back(c);
    }
    return name;
}

// A name already in the cache has its asset replaced, which drops the cache's reference to the old
// one.
void ResourceManager2::Add(Cache cache, const std::string& fileName, NiRefObject* asset, uint32_t nowMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Entry& entry = m_caches[cache][NormaliseName(fileName)];
    entry.asset = asset;
    entry.lastUseMs = nowMs;
}

// The counted pointer is copied while the lock is held, so the caller's asset survives a flush
// from another thread right afterwards. A hit also renews the time of use.
NiPointer<NiRefObject> ResourceManager2::Find(Cache cache, const std::string& fileName, uint32_t nowMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_caches[cache].find(NormaliseName(fileName));
    if (found == m_caches[cache].end())
    {
        return nullptr;
    }
    found->second.lastUseMs = nowMs;
    return found->second.asset;
}

bool ResourceManager2::FlushCachedAsset(const std::string& fileName)
{
    const std::string name = NormaliseName(fileName);
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& cache : m_caches)
    {
        if (cache.erase(name) != 0)
        {
            return true;
        }
    }
    return false;
}

// One reference means that the cache alone holds the asset, so it can go; force drops the rest
// too. Counts are read as the loop reaches an entry, so releasing one asset can bring a later one
// down to 1 within the same call.
size_t ResourceManager2::DumpAll(bool force)
{
    std::lock_guard<std::mutex> guard(m_lock);
    size_t released = 0;
    for (int cache = 0; cache < kCacheCount; ++cache)
    {
        for (auto entry = m_caches[cache].begin(); entry != m_caches[cache].end();)
        {
            // An entry without an asset counts as 0 references and is dropped.
            const unsigned int references = entry->second.asset ? entry->second.asset->GetRefCount() : 0;
            GetKynLogger().LogF(2, u"Resource (%s) [%S]: %u references, last used at %u ms",
                                kCacheNames[cache], entry->first.c_str(), references,
                                entry->second.lastUseMs);
            if (force || references <= 1)
            {
                // Erasing invalidates the iterator, so the loop steps on from the one erase
                // returns.
                entry = m_caches[cache].erase(entry);
                ++released;
            }
            else
            {
                ++entry;
            }
        }
    }
    return released;
}

// Reference counts are not consulted: the entries go, and assets held elsewhere live on with their
// holders.
size_t ResourceManager2::DumpPhysicsResources()
{
    std::lock_guard<std::mutex> guard(m_lock);
    const size_t released = m_caches[kPhysicsCache].size();
    m_caches[kPhysicsCache].clear();
    return released;
}

size_t ResourceManager2::DumpAnimations()
{
    std::lock_guard<std::mutex> guard(m_lock);
    size_t released = 0;
    for (const Cache cache : {kAnimationModelCache, kSequenceCache})
    {
        released += m_caches[cache].size();
        m_caches[cache].clear();
    }
    return released;
}

size_t ResourceManager2::GetCount(Cache cache) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_caches[cache].size();
}

ResourceManager2::LoadInProgress::LoadInProgress(ResourceManager2& caches, const std::string& fileName)
    : m_caches(caches), m_name(NormaliseName(fileName))
{
    std::lock_guard<std::mutex> guard(m_caches.m_lock);
    // A second load of a name already loading leaves the entry to the first, which ends it.
    m_added = m_caches.m_loadsInProgress.insert(m_name).second;
}

ResourceManager2::LoadInProgress::~LoadInProgress()
{
    // With two loads of one name, the second to start has m_added false and leaves the mark alone.
    // The name stays marked exactly as long as the first one lives.
    if (!m_added)
    {
        return;
    }
    std::lock_guard<std::mutex> guard(m_caches.m_lock);
    m_caches.m_loadsInProgress.erase(m_name);
}

// The answer holds for the moment of the call; a load may begin or end as soon as the lock is
// released.
bool ResourceManager2::IsLoadInProgress(const std::string& fileName) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_loadsInProgress.count(NormaliseName(fileName)) != 0;
}

size_t ResourceManager2::GetLoadsInProgressCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_loadsInProgress.size();
}
