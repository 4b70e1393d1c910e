#pragma once

#include "gamemessages/GameIds.h"
#include "kynscript/KYNScriptObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KYNInterfaceTable;
class KYNTimerCallback;

// The timer manager of the game-object interface: fires each callback once, in due-time order, from the
// interface's frame; an object's named timers can be cancelled and asked for their remaining time. Scripts
// reach it as one "KYNTimer" userdata shared by every state.
class KYNTimer : public KYNScriptObject
{
public:
    static constexpr const char kTypeName[] = "KYNTimer";

    // More pending timers than this are reported every frame.
    static constexpr size_t kTooManyTimers = 1000;
    static constexpr float kShortestTimer = 0.1f;

    // Null table: the process's table, through which script timers reach their objects.
    explicit KYNTimer(KYNInterfaceTable* table = nullptr);
    ~KYNTimer() override;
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

    const char* GetTypeName() const override { return kTypeName; }
    const luaL_Reg* GetMethodTable() const override { return GetScriptMethods(); }
    // AddTimerWithCancel, AddTimerWithDelay, GetTime, CancelTimer and CancelAllTimers.
    static const luaL_Reg* GetScriptMethods();
    // Shared: the program keeps the manager whatever the flag says.
    void PushToLua(lua_State* L, bool owned) override;

    size_t GetPendingCount() const { return mQueue.size(); }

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
    KYNInterfaceTable& Table() const;

    static int l2cAddTimerWithCancel(lua_State* L);
    static int l2cAddTimerWithDelay(lua_State* L);
    static int l2cGetTime(lua_State* L);
    static int l2cCancelTimer(lua_State* L);
    static int l2cCancelAllTimers(lua_State* L);

    KYNInterfaceTable* mTable;
    std::vector<std::unique_ptr<Entry>> mQueue;
    std::map<KYNOBJID, std::vector<Entry*>> mNamedTimers;
    // Counts ClearAllTimers, so that a cancellation whose callback dropped every timer touches no entry
    // after.
    uint64_t mClears = 0;
    int64_t mNow = 0;
    uint32_t mLastRunMs = 0;
    bool mStarted = false;
};
