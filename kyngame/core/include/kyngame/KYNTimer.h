#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KYNTimerCallback;

// The timer manager of the game-object interface: fires each callback once, in due-time order, from the
// interface's frame; an object's named timers can be cancelled and asked for their remaining time.
class KYNTimer
{
public:
    // More pending timers than this are reported every frame.
    static constexpr size_t kTooManyTimers = 1000;
    static constexpr float kShortestTimer = 0.1f;

    KYNTimer() = default;
    ~KYNTimer();
    KYNTimer(const KYNTimer&) = delete;
    KYNTimer& operator=(const KYNTimer&) = delete;

    // The manager owns the callback from here on. A second timer of the same name for one object is refused.
    void AddTimer(float seconds, std::unique_ptr<KYNTimerCallback> callback);
    void CancelTimer(KYNOBJID objectID, const std::string& name);
    void CancelAllTimers(KYNOBJID objectID);
    // Seconds until the named timer is due (negative when overdue); 0 when there is none.
    float GetTimeRemaining(KYNOBJID objectID, const std::string& name) const;
    void ClearAllTimers();
    void Run(uint32_t timeMs);

    size_t GetPendingCount() const { return mQueue.size(); }
    int64_t GetNow() const { return mNow; }

private:
    struct Entry
    {
        int64_t due;
        std::unique_ptr<KYNTimerCallback> callback;
        int32_t deleteCallback = 1;
    };

    static bool DueLater(const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b);
    // Hands the callback back to whoever keeps it when the manager is not to delete it.
    static void Finish(std::unique_ptr<Entry> entry, int32_t deleteCallback);
    void Unlist(const Entry* entry);

    std::vector<std::unique_ptr<Entry>> mQueue;
    std::map<KYNOBJID, std::vector<Entry*>> mNamedTimers;
    int64_t mNow = 0;
    uint32_t mLastRunMs = 0;
    bool mStarted = false;
};
