#pragma once

#include "kyngame/KYNComponent.h"

#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <memory>
#include <string>

class KYNInterfaceTable;
class PathMovement;
class PeLookAhead;

// Gives a non-player character scripted movement: it owns at most one path command at a time, made for each
// command message (go to, follow, face, rotate, waypoints, evade), runs it every frame within the tether and
// turns its result into the notices scripts wait for (Arrived, Cancelled, PathStuck, LeftTetherRadius,
// StoppedEvading). It keeps where a waypoint walk stopped, so that the next walk can go on from there.
class KYNPathfindingControlComponent : public KYNComponent
{
public:
    // No saved index or direction.
    static constexpr int32_t kNoStartPoint = -1;
    static constexpr int32_t kNoStartMode = -2;
    // The mode of a walk on a path the command names.
    static constexpr int32_t kNewPathMode = 1;
    // A tether radius of this or less is none.
    static constexpr float kNoTether = 2.0f;
    // Seconds of being stuck before PathStuck.
    static constexpr float kStuckTime = 2.0f;

    // Null table: the owner's.
    explicit KYNPathfindingControlComponent(int32_t componentID = -1, KYNInterfaceTable* table = nullptr);
    ~KYNPathfindingControlComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    virtual void EnterStandby();
    virtual void LeaveStandby();

    int32_t GetFollowStartPoint() const { return followStartPoint; }
    int32_t GetFollowStartMode() const { return followStartMode; }
    void SetFollowStart(int32_t point, int32_t mode)
    {
        followStartPoint = point;
        followStartMode = mode;
    }

    // Takes over a command made elsewhere as the running one, the old one stopped first.
    void StartCommand(std::unique_ptr<PathMovement> command);

    PathMovement* GetCurrentPath() const { return mCurrentPath.get(); }
    const NiPoint3& GetTetherPoint() const { return mTetherPoint; }
    float GetTetherRadius() const { return mTetherRadius; }
    bool IsStandby() const { return mStandby; }
    float GetStuckTime() const { return mStuckTime; }
    bool WithinTether() const;

private:
    KYNInterfaceTable& Table() const;
    void StopCurrentPath();
    // A command whose Startup failed never ran: it has nothing to hand on and is dropped unsaved.
    void SendCancelled(bool ran = true);
    void SendArrived();
    // Every running command is deleted here, after it saved where it stopped.
    void DeleteCurrentPath();
    // The command made for the message and started; on failure the error text and Cancelled.
    bool Start(std::unique_ptr<PathMovement> command, GameMessageBase& message, const char* error,
               bool cancelFirst);
    void ReportScriptError(const char* text) const;

    KYNInterfaceTable* mTable;
    // Lent to the commands that probe ahead.
    std::unique_ptr<PeLookAhead> mLookAhead;
    std::unique_ptr<PathMovement> mCurrentPath;
    NiPoint3 mTetherPoint;
    float mTetherRadius = 0.0f;
    bool mStandby = false;
    float mStuckTime = 0.0f;
    int32_t followStartPoint = kNoStartPoint;
    int32_t followStartMode = kNoStartMode;
};
