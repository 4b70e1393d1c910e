#pragma once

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
};
