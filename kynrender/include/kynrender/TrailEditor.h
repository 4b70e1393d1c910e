#pragma once

#include "kynrender/TrailTemplate.h"

#include <cstdint>
#include <map>
#include <set>

class EffectTrail;
class RenderUpdateTrailMsg;

// The process's keeper of the loaded "TrailEffects" rows: the rows by trail id, loaded once and kept for the
// process, and the live trails of each id. The in-game trail editor reads a row through RenderUpdateTrailMsg
// and changes it; trails made afterwards use the changed row, live ones keep theirs.
class TrailEditor
{
public:
    static TrailEditor& GetState();
    // A query (or an id not loaded yet) loads the row and answers the UI with its values ("SetVars"); else
    // the message's values replace the row's.
    static void UpdateTrail(TrailEditor& editor, const RenderUpdateTrailMsg& message);

    const TrailTemplate* FindTemplate(int32_t iTrailID) const;
    void CacheTemplate(int32_t iTrailID, const TrailTemplate& kTemplate);
    void AddLiveTrail(int32_t iTrailID, EffectTrail* pkTrail);
    void RemoveLiveTrail(int32_t iTrailID, EffectTrail* pkTrail);
    size_t GetLiveTrailCount(int32_t iTrailID) const;
    // Forgets every row (not the live trails), so that the next trail of each id loads its row again.
    void ClearTemplates() { m_kTemplates.clear(); }

private:
    std::map<int32_t, std::set<EffectTrail*>> m_kLive;
    std::map<int32_t, TrailTemplate> m_kTemplates;
};
