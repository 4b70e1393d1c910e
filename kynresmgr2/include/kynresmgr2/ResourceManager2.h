#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

// The loaded assets kept for reuse, one cache per kind keyed by the normalised file name, each entry with the
// time of its last use; shared by the loading thread and the main thread.
class ResourceManager2
{
public:
    // In the order a flush looks through them.
    enum Cache
    {
        kPhysicsCache,
        kAnimationModelCache,
        kModelCache,
        kTexturingPropertyCache,
        kTextureCache,
        kSequenceCache,
        kCacheCount,
    };

    // Every "/" becomes "\" and every doubled "\" one.
    static std::string NormaliseName(const std::string& fileName);

    void Add(Cache cache, const std::string& fileName, NiRefObject* asset, uint32_t nowMs);
    // Null when absent; a hit stamps the entry's use time.
    NiPointer<NiRefObject> Find(Cache cache, const std::string& fileName, uint32_t nowMs);
    // Removes the name from the first cache that holds it; false when none does.
    bool FlushCachedAsset(const std::string& fileName);
    // Logs one line per entry, then releases every entry with force, else those nothing else holds; the
    // number released.
    size_t DumpAll(bool force);
    size_t DumpPhysicsResources();
    // Releases every animated model and animation sequence, so that animations are read again; the number
    // released.
    size_t DumpAnimations();
    size_t GetCount(Cache cache) const;

    // A model or animated-model load of a name, from its start to its end: the name is among the loads in
    // progress while the guard lives.
    class LoadInProgress
    {
    public:
        LoadInProgress(ResourceManager2& caches, const std::string& fileName);
        ~LoadInProgress();
        LoadInProgress(const LoadInProgress&) = delete;
        LoadInProgress& operator=(const LoadInProgress&) = delete;

    private:
        ResourceManager2& m_caches;
        std::string m_name;
        bool m_added = false;
    };
    bool IsLoadInProgress(const std::string& fileName) const;
    size_t GetLoadsInProgressCount() const;

private:
    struct Entry
    {
        NiPointer<NiRefObject> asset;
        uint32_t lastUseMs = 0;
    };

    mutable std::mutex m_lock;
    std::map<std::string, Entry> m_caches[kCacheCount];
    std::set<std::string> m_loadsInProgress;
};
