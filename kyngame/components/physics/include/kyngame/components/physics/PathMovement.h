#pragma once

#include "platform/engine/NiPoint3.h"

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// The vocabulary of a non-player character's path data, in its order: the combat AI's two radius settings,
// then the eighteen waypoint commands a path's waypoint may carry (with their data). The client compares no
// text with them: the combat AI reads its radii through its configuration keys, and the path editor keeps a
// waypoint's commands as the data gives them.
inline constexpr std::u16string_view kPathDataWords[] = {
    u"aggroRadius", u"tetherRadius", u"bounce",     u"stop",     u"groupemote", u"setvar",   u"castskill",
    u"eqInvent",    u"unInvent",     u"delay",      u"femote",   u"emote",      u"teleport", u"pathspeed",
    u"removeNPC",   u"changeWP",     u"DeleteSelf", u"killself", u"removeself", u"spawnOBJ",
};

class BaseMessage;
class GameMessageBase;
class GameMsgWrapperBase;
class KYNGameObject;
class KYNInterfaceTable;
class KYNPathfindingControlComponent;
class PeLookAhead;

// Base of the commands that steer a non-player character along a path: each step a command writes three
// movement inputs here, and the character's movement request is answered with them. A command never moves
// the character itself, apart from the snaps onto a reached goal.
class PathMovement
{
public:
    // What Run answers, and so what the pathfinding control component does next.
    enum Result : int32_t
    {
        kArrived = 0,         // finished: Arrived is sent
        kFailed = 1,          // the character or the target is dead or gone: Cancelled is sent
        kRunning = 2,         // nothing to do
        kRunningTethered = 3, // running; the component checks the tether
        kNotMoving = 4,       // should move but does not: PathStuck after 2 s of it
        kFinishedQuietly = 5, // finished without notice
        kStoppedEvading = 6,  // StoppedEvading is sent
    };

    // The probe belongs to the pathfinding control component that made the command; none for waypoints.
    PathMovement(KYNGameObject* owner, PeLookAhead* probe, bool instant);
    virtual ~PathMovement() = default;

    PathMovement(const PathMovement&) = delete;
    PathMovement& operator=(const PathMovement&) = delete;

    // False drops the command.
    virtual bool Startup(GameMessageBase& message);
    // Answers the movement request; StopMoving resets the command and answers false.
    virtual bool HandleMessage(GameMessageBase& message);
    virtual int32_t Run(uint32_t timeMs, float frameTime) = 0;
    // The instant flag: only the rotate command turns in one step while it is set.
    virtual void SetInstant(bool instant) { mInstant = instant; }
    virtual void Reset();
    virtual std::u16string GetTypeName() const = 0;
    // Called just before the component deletes a running command, however it ends.
    virtual void SaveResumeState(KYNPathfindingControlComponent* component);
    // A further GoTo for a running command named "GoTo"; false when the go-to found no way there.
    virtual bool Retarget(GameMessageBase& message);

    void TracePose(const float position[3], const float rotation[4]);

    KYNGameObject* GetOwner() const { return mOwner; }
    PeLookAhead* GetProbe() const { return mProbe; }
    bool IsInstant() const { return mInstant; }
    bool HasGoal() const { return mHasGoal; }
    float GetSpeedFactor() const { return mSpeedFactor; }
    float GetTimeOut() const { return mTimeOut; }
    float GetTurnInput() const { return mTurnInput; }
    float GetSidewaysInput() const { return mSidewaysInput; }
    float GetForwardInput() const { return mForwardInput; }
    // The point the command is heading for.
    NiPoint3 GetGoal() const;

    // A character's facing: its rotation (w, x, y, z) applied to (0, 0, 1).
    static NiPoint3 FacingOf(float w, float x, float y, float z);
    // The signed angle from the facing to the direction, negative when side . facing < 0; all three are
    // normalised first.
    static float SignedYaw(NiPoint3 facing, NiPoint3 direction, NiPoint3 side);
    // The side vector D x (0, 1, 0) of the face command.
    static NiPoint3 CrossUp(const NiPoint3& direction);
    // The side vector of the walking commands: D turned a quarter turn about the vertical axis, clockwise
    // seen from above, which is the face command's side too, so all commands turn the same way.
    static NiPoint3 QuarterTurn(const NiPoint3& direction);

protected:
    void SetInputs(float turn, float sideways, float forward);
    void SetSpeedFactor(float speed) { mSpeedFactor = speed; }
    void SetTimeOut(float seconds) { mTimeOut = seconds; }
    void SetHasGoal(bool hasGoal) { mHasGoal = hasGoal; }
    void SetGoal(const NiPoint3& goal);

    // The character's own queries go to it directly; false when nobody answers.
    bool AskOwner(GameMessageBase& message) const;
    bool OwnerPosition(NiPoint3& position) const;
    // False when the rotation is not answered; the facing is (0, 0, 1) then.
    bool OwnerFacing(NiPoint3& facing) const;
    float OwnerRotationSpeed() const;
    bool OwnerIsDead() const;
    // Other objects are reached through the game-object interface, interfaces through the table.
    bool SendToObject(GameMsgWrapperBase& wrapper) const;
    bool SendToInterface(int32_t interfaceID, BaseMessage& message) const;
    // Whether a ray of the physics world between the points hits an object (collision info 0x04000009).
    bool RayHitsObject(const NiPoint3& from, const NiPoint3& to) const;
    // The owner's table, or the process's without an owner.
    KYNInterfaceTable& Table() const;

    // The concrete commands keep their own state here; the go-to and face-target commands their goal.
    int32_t mCommandState[6] = {};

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
    bool mInstant;
};
