/*
 * Keeps a process-wide table of materials by name, one for each name. The table holds plain
 * pointers and owns nothing: Register adds a material, its destructor takes it out, and one lock
 * guards each access.
 */
#include "platform/engine/NiMaterial.h"

#include <mutex>
#include <unordered_map>

namespace
{
// The engine's table of live materials by name; entries leave with their material.
struct MaterialTable
{
    std::mutex m_kLock;
    std::unordered_map<std::string, NiMaterial*> m_kByName;
};

MaterialTable& GetTable()
{
    // Never destroyed: materials held by other static objects may outlive any static table.
    static MaterialTable* s_pkTable = new MaterialTable;
    return *s_pkTable;
}
} // namespace

NiMaterial::NiMaterial(std::string kName) : m_kName(std::move(kName)) {}

NiMaterial::~NiMaterial()
{
    if (m_bRegistered)
    {
        MaterialTable& kTable = GetTable();
        std::lock_guard<std::mutex> kGuard(kTable.m_kLock);
        auto it = kTable.m_kByName.find(m_kName);
        // The entry is erased only if it is this very object.
        if (it != kTable.m_kByName.end() && it->second == this)
        {
            kTable.m_kByName.erase(it);
        }
    }
}

NiMaterial* NiMaterial::GetMaterial(const std::string& kName)
{
    MaterialTable& kTable = GetTable();
    std::lock_guard<std::mutex> kGuard(kTable.m_kLock);
    auto it = kTable.m_kByName.find(kName);
    return it == kTable.m_kByName.end() ? nullptr : it->second;
}

unsigned int NiMaterial::GetMaterialCount()
{
    MaterialTable& kTable = GetTable();
    std::lock_guard<std::mutex> kGuard(kTable.m_kLock);
    return static_cast<unsigned int>(kTable.m_kByName.size());
}

// Takes over pkNew. If the name is taken, pkNew is deleted and the earlier material returned, so
// callers must go on with the result only.
NiMaterial* NiMaterial::Register(NiMaterial* pkNew)
{
    MaterialTable& kTable = GetTable();
    std::lock_guard<std::mutex> kGuard(kTable.m_kLock);
    auto [it, bInserted] = kTable.m_kByName.emplace(pkNew->m_kName, pkNew);
    if (!bInserted)
    {
        // Deleting under the lock does not deadlock: the destructor locks only for registered
        // materials.
        delete pkNew;
        return it->second;
    }
    pkNew->m_bRegistered = true;
    return pkNew;
}
