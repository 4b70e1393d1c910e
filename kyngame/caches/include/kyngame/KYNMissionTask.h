#pragma once

#include "kynutil/KynNameValue.h"

#include <cstdint>

// One task of a mission as the mission drives it; the task types fill in what they track.
class KYNMissionTask
{
public:
    virtual ~KYNMissionTask() = default;
    virtual bool IsComplete() const = 0;
    virtual void Start(uint64_t player) = 0;
    // True when the task made progress. An empty update (zero ids and amount) reaches the tasks the mask
    // passes over.
    virtual bool Update(int64_t id, int32_t amount) = 0;
    virtual void OnComplete() {}
    virtual void OnFail() {}
    virtual void OnCancel() {}
    virtual void ResetProgress() {}
    // The mission-uses-object query: whether the task counts that object (reached through rerouteID).
    virtual bool MissionUsesObject(int64_t /*rerouteID*/, int64_t /*objectID*/) const { return false; }
    // The template query: whether the task needs items of that template.
    virtual bool NeedsZIM(int64_t /*rerouteID*/, int32_t /*itemZIM*/) const { return false; }
    virtual void SaveProgress(KynNameValue& /*values*/) const {}
    virtual void LoadProgress(const KynNameValue& /*values*/) {}
    // The task's own progress record.
    virtual void GetProgressEntry(KynNameValue& /*entry*/, bool /*flag*/) const {}
};
