#pragma once

#include "gamemessages/GameIds.h"

#include <map>
#include <string>
#include <vector>

// The process's exhibits by instance name, with the model each shows (empty when none): the exhibits of one
// name are battle pedestals that avoid showing the same model and name each other's models as a vote's
// losers. A name is present only while it has at least one exhibit.
class ExhibitRegistry
{
public:
    static ExhibitRegistry& Get();

    // Ignored for an empty name or id; the exhibit starts showing nothing.
    void Register(const std::u16string& instanceName, KYNOBJID exhibitID);
    void Unregister(const std::u16string& instanceName, KYNOBJID exhibitID);
    // Only for a registered exhibit.
    void SetDisplayedModel(const std::u16string& instanceName, KYNOBJID exhibitID, KYNOBJID modelID);
    // The distinct models of the instance's other exhibits (the empty id for one showing nothing), without
    // the one this exhibit shows, in ascending order.
    std::vector<KYNOBJID> GetOtherDisplayedModels(const std::u16string& instanceName,
                                                  KYNOBJID exhibitID) const;

    bool IsRegistered(const std::u16string& instanceName, KYNOBJID exhibitID) const;
    void Clear() { mInstances.clear(); }

private:
    std::map<std::u16string, std::map<KYNOBJID, KYNOBJID>> mInstances;
};
