/*
 * Keeps, for each instance name, the registered exhibits and the id of the model each one shows,
 * so that exhibits sharing a name can avoid repeating one another. An exhibit enters with
 * Register, updates its entry through SetDisplayedModel and leaves with Unregister; an update for
 * an unregistered exhibit is dropped. Get hands out one registry for the whole process.
 */
#include "kyngame/components/world/ExhibitRegistry.h"

#include <set>

ExhibitRegistry& ExhibitRegistry::Get()
{
    static ExhibitRegistry registry;
    return registry;
}

void ExhibitRegistry::Register(const std::u16string& instanceName, KYNOBJID exhibitID)
{
    if (instanceName.empty() || exhibitID == 0)
    {
        return;
    }
    // Registering again resets the entry to 0, the value for no model shown.
    mInstances[instanceName][exhibitID] = 0;
}

void ExhibitRegistry::Unregister(const std::u16string& instanceName, KYNOBJID exhibitID)
{
    const auto instance = mInstances.find(instanceName);
    if (instance == mInstances.end())
    {
        return;
    }
    instance->second.erase(exhibitID);
    if (instance->second.empty())
    {
        mInstances.erase(instance);
    }
}

void ExhibitRegistry::SetDisplayedModel(const std::u16string& instanceName, KYNOBJID exhibitID,
                                        KYNOBJID modelID)
{
    const auto instance = mInstances.find(instanceName);
    if (instance == mInstances.end())
    {
        return;
    }
    const auto exhibit = instance->second.find(exhibitID);
    if (exhibit != instance->second.end())
    {
        exhibit->second = modelID;
    }
}

std::vector<KYNOBJID> ExhibitRegistry::GetOtherDisplayedModels(const std::u16string& instanceName,
                                                               KYNOBJID exhibitID) const
{
    const auto instance = mInstances.find(instanceName);
    if (instance == mInstances.end())
    {
        return {};
    }
    const auto own = instance->second.find(exhibitID);
    const bool showsOne = own != instance->second.end();
    std::set<KYNOBJID> others;
    for (const auto& [exhibit, model] : instance->second)
    {
        // An exhibit showing the same model as the caller is left out too: with A showing 7, B 7
        // and C 9, A gets only 9.
        if (exhibit != exhibitID && !(showsOne && model == own->second))
        {
            others.insert(model);
        }
    }
    // The set makes the result sorted and free of duplicates; the binary search in ChooseModel
    // relies on that order.
    return {others.begin(), others.end()};
}

bool ExhibitRegistry::IsRegistered(const std::u16string& instanceName, KYNOBJID exhibitID) const
{
    const auto instance = mInstances.find(instanceName);
    return instance != mInstances.end() && instance->second.count(exhibitID) != 0;
}
