/*
 * Caches assets by file name with a last-use time that Add and Find refresh. Names go through
 * MakeKey, so lookups and Flush ignore case and slash style.
 */
#include "kynresmgr2/ResMgrAssetCache.h"

#include "kynutil/KynLogger.h"

#include <cctype>

std::string ResMgrAssetCache::MakeKey(const std::string& fileName)
{
    std::string key = fileName;
    for (char& c : key)
    {
        // tolower needs a value in unsigned char range, hence the inner cast. "Mesh\Tree.NIF"
        // becomes "mesh/tree.nif".
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

void ResMgrAssetCache::Add(const std::string& fileName, NiRefObject* asset, uint32_t nowMs)
{
    Entry& entry = m_entries[MakeKey(fileName)];
    entry.asset = asset;
    entry.lastUseMs = nowMs;
}

NiRefObject* ResMgrAssetCache::Find(const std::string& fileName, uint32_t nowMs)
{
    const auto found = m_entries.find(MakeKey(fileName));
    if (found == m_entries.end())
    {
        return nullptr;
    }
    found->second.lastUseMs = nowMs;
    return found->second.asset;
}

bool ResMgrAssetCache::Flush(const std::string& fileName)
{
    return m_entries.erase(MakeKey(fileName)) != 0;
}

size_t ResMgrAssetCache::DumpAll(bool force)
{
    size_t released = 0;
    for (auto entry = m_entries.begin(); entry != m_entries.end();)
    {
        const unsigned int references = entry->second.asset ? entry->second.asset->GetRefCount() : 0;
        GetKynLogger().LogF(2, u"Resource [%S]: %u references, last used at %u ms", entry->first.c_str(),
                            references, entry->second.lastUseMs);
        // Without force, an asset with two or more references stays; an entry with a null asset
        // counts as 0 and goes. erase returns the next iterator, so the loop must not advance
        // again after it.
        if (force || references <= 1)
        {
            entry = m_entries.erase(entry);
            ++released;
        }
        else
        {
            ++entry;
        }
    }
    return released;
}
