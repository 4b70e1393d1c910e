#pragma once

#include <cstdint>
#include <limits>
#include <string>

class GameMessageBase;
class KYNGameObject;
class KYNPathfindingControlComponent;
class PeLookAhead;

// Base of the commands that steer a non-player character along a path: each step a command writes three
// movement inputs here, and the character's movement request is answered with them.
class PathCommand
{
public:
    // The probe belongs to the pathfinding control component that made the command; none for waypoints.
    PathCommand(KYNGameObject* owner, PeLookAhead* probe, bool standby);
    virtual ~PathCommand() = default;

    PathCommand(const PathCommand&) = delete;
    PathCommand& operator=(const PathCommand&) = delete;

    // False drops the command.
    virtual bool Startup(GameMessageBase& message);
    // Answers the movement request; StopMoving resets the command and answers false.
    virtual bool HandleMessage(GameMessageBase& message);
    virtual int32_t Run(uint32_t timeMs, float frameTime) = 0;
    virtual void SetStandby(bool standby) { mStandby = standby; }
    virtual void Reset();
    virtual std::u16string GetCommandName() const = 0;
    virtual void OnStop(KYNPathfindingControlComponent* component);
    virtual void Update(GameMessageBase& message);

    void TracePose(const float position[3], const float rotation[4]);

    KYNGameObject* GetOwner() const { return mOwner; }
    PeLookAhead* GetProbe() const { return mProbe; }
    bool IsStandby() const { return mStandby; }
    bool HasGoal() const { return mHasGoal; }
    float GetSpeedFactor() const { return mSpeedFactor; }
    float GetTimeOut() const { return mTimeOut; }
    float GetTurnInput() const { return mTurnInput; }
    float GetSidewaysInput() const { return mSidewaysInput; }
    float GetForwardInput() const { return mForwardInput; }

protected:
    void SetInputs(float turn, float sideways, float forward);
    void SetSpeedFactor(float speed) { mSpeedFactor = speed; }
    void SetTimeOut(float seconds) { mTimeOut = seconds; }
    void SetHasGoal(bool hasGoal) { mHasGoal = hasGoal; }

    // The concrete commands keep their own state here; the go-to and face-target commands their target point.
    int32_t mCommandState[6];

private:
    int32_t mFirstWord = 0;
    KYNGameObject* mOwner;
    PeLookAhead* mProbe;
    float mSpeedFactor = 1.0f;
    float mTimeOut = std::numeric_limits<float>::infinity();
    float mSidewaysInput = 0.0f;
    float mForwardInput = 0.0f;
    float mTurnInput = 0.0f;
    bool mHasGoal = false;
    bool mStandby;
};
