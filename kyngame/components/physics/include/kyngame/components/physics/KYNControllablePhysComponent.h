#pragma once

#include "kyngame/components/physics/KYNBasePhysComponent.h"

#include "gamemessages/ForceMovement.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

class BubbleHelper;
class GetMovementInputValues;
class PeCharacterBase;
class PePhantomBase;
struct MovementHitInfo;

// The physics of an object that moves like a character: its character controller, stepped from the movement
// input for the local player and the characters this client makes, emulated toward the server's state for the
// rest; the stuns and immunities that gate movement, turning, attacks, equipping and interaction; the throws,
// bounces, deflections, air and forced movement from outside; and the movement animations it chooses.
class KYNControllablePhysComponent : public KYNBasePhysComponent
{
public:
    static constexpr int32_t kComponentType = 1;

    // Template defaults.
    static constexpr float kDefaultSpeed = 10.0f;
    static constexpr float kDefaultRotSpeed = 10.0f;
    static constexpr float kDefaultJump = 8.0f;
    static constexpr float kDefaultDoubleJump = 4.0f;
    static constexpr float kDefaultAirSpeed = 5.0f;
    static constexpr float kDefaultJumpAirSpeed = 25.0f;
    static constexpr float kDefaultPlayerHeight = 4.4f;
    static constexpr float kDefaultPlayerRadius = 1.0f;
    static constexpr int32_t kDefaultShapeType = 2;
    static constexpr int32_t kDefaultCollisionGroup = 10;
    static constexpr float kDefaultMaxSlope = 1.0471976f;
    static constexpr float kSmallestTemplateValue = 0.00001f;
    // A character starts this far above the ground it was placed under; a destroyable respawns this far above
    // the higher of its respawn point and the ground there.
    static constexpr float kAboveGround = 2.1f;
    static constexpr float kDodgeSpeed = 7.69f;
    static constexpr uint32_t kSamePositionRepeatMs = 300;
    static constexpr int32_t kLootBuffCollisionGroup = 14;

    // Movement states of the character controller.
    enum MovementState : int32_t
    {
        STATE_GROUND = 1,
        STATE_JUMP = 2,
        STATE_UNSUPPORTED = 3,
        STATE_DOUBLE_JUMP = 4,
        STATE_FALLING = 5,
        STATE_JET_PACK = 6,
        STATE_LAUNCHED = 7,
        STATE_CLIMBING = 8,
        STATE_AIR_MOVEMENT = 9,
        STATE_NONE = 10
    };

    enum Stun : int32_t
    {
        STUN_MOVE,
        STUN_TURN,
        STUN_ATTACK,
        STUN_EQUIP,
        STUN_INTERACT,
        STUN_COUNT
    };

    enum Immunity : int32_t
    {
        IMMUNE_STUN_MOVE,
        IMMUNE_STUN_TURN,
        IMMUNE_STUN_ATTACK,
        IMMUNE_STUN_EQUIP,
        IMMUNE_STUN_INTERACT,
        IMMUNE_KNOCKBACK,
        IMMUNE_INTERRUPT,
        IMMUNE_SPEED,
        IMMUNE_BASIC_ATTACK,
        IMMUNE_DOT,
        IMMUNE_IMAGINATION_GAIN,
        IMMUNE_IMAGINATION_LOSS,
        IMMUNE_QUICKBUILD_INTERRUPT,
        IMMUNITY_COUNT
    };

    // The controlled animations; kNoAnimation is none.
    static constexpr int32_t kAnimationCount = 41;
    static constexpr int32_t kNoAnimation = 41;
    static const char16_t* const kAnimationNames[kAnimationCount];

    // One registration: the message's id and its handler; a null handler means the switch answers it.
    struct MessageRow
    {
        const GameMessageBase* prototype;
        bool (KYNControllablePhysComponent::*handler)(GameMessageBase& message);
    };
    // The messages Startup registers, in their order.
    static std::span<const MessageRow> MessageTable();

    // The rotation arrives x, y, z, w. Null table: the owner's, or the process's before there is an owner.
    KYNControllablePhysComponent(int32_t componentID, const NiPoint3& position, float rotationX,
                                 float rotationY, float rotationZ, float rotationW,
                                 KYNInterfaceTable* table = nullptr);
    ~KYNControllablePhysComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void AddToPhysicsWorld() override;
    void RemoveFromPhysicsWorld() override;
    const NiPoint3& GetPhysicsPosition() const override;
    bool CanBeInPhysicsWorld() const override
    {
        return KYNBasePhysComponent::CanBeInPhysicsWorld() && IsPhysicsActiveValue();
    }

    // Handlers of the message table.
    bool msgForceMovement(GameMessageBase& message);
    bool msgCancelForceMovement(GameMessageBase& message);
    bool msgSetStunned(GameMessageBase& message);
    bool msgGetStunned(GameMessageBase& message);
    bool msgSetStunImmunity(GameMessageBase& message);
    bool msgGetStunImmunity(GameMessageBase& message);
    bool msgKnockback(GameMessageBase& message);
    bool msgSetAirMovement(GameMessageBase& message);
    bool msgCancelAirMovement(GameMessageBase& message);
    bool msgMovementStateChanged(GameMessageBase& message);
    bool msgUpdateCollisionGroup(GameMessageBase& message);
    bool msgSetCollisionGroup(GameMessageBase& message);
    bool msgAllowLocalSpaceUpdate(GameMessageBase& message);
    bool msgBouncePlayer(GameMessageBase& message);
    bool msgDeflect(GameMessageBase& message);
    bool msgSetLaunchedState(GameMessageBase& message);
    bool msgToggleGhostReferenceOverride(GameMessageBase& message);
    bool msgSetGhostReferencePosition(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    // The animations of Run.
    void DoControlledAnimations(float forward, float left, float turn, bool rolling);
    void DoPredictedAnimations();
    int32_t GetGroundMovementAnim(float forward, float left, const NiPoint3& velocity, float turn,
                                  bool rolling, float& scale);

    PeCharacterBase* GetCharacter() const { return mCharacter.get(); }
    BubbleHelper* GetBubble() const { return mBubble.get(); }
    PePhantomBase* GetLootBuffPhantom() const { return mLootBuffPhantom.get(); }
    float GetRotationSpeed() const { return mRotationSpeed; }
    float GetPlayerHeight() const { return mPlayerHeight; }
    float GetPlayerRadius() const { return mPlayerRadius; }
    int32_t GetShapeType() const { return mShapeType; }
    int32_t GetStoredCollisionGroup() const { return mCollisionGroup; }
    int32_t GetRunSpeedModifier() const { return mRunSpeedModifier; }
    int32_t GetStunCounter(Stun stun) const { return mStuns[stun]; }
    bool IsLaunched() const { return mLaunched; }
    bool IsFixedStepOn() const { return mFixedStepOn; }
    float GetFixedStepAccumulator() const { return mFixedStepAccumulator; }
    // Steps made since the component was made (each call of the character's step).
    uint32_t GetStepCount() const { return mStepCount; }
    const NiPoint3& GetLastSetPosition() const { return mLastSetPosition; }
    uint32_t GetLastSetPositionTime() const { return mLastSetPositionTime; }
    int32_t GetAnimationState() const { return mAnimationState; }
    const std::vector<std::u16string>& GetAnimationSetStack() const { return mAnimationSets; }
    bool HasAnimation(int32_t index) const
    {
        return index >= 0 && index < kAnimationCount && mHasAnimation[index];
    }
    float GetLootBuffPadding() const { return mLootBuffPadding; }
    const ForceMovement* GetForcedMovement() const { return mForcedMovement.get(); }

private:
    bool HandleSwitch(GameMessageBase& message);
    void SetPositionMessage(GameMessageBase& message);
    void TeleportMessage(GameMessageBase& message);
    void DieMessage(GameMessageBase& message);
    void AddedtoWorldMessage();
    void CharacterLoadedMessage(GameMessageBase& message);
    void ActivatePhysicsMessage(bool activate);
    void FinishedLoadingSceneMessage();
    void ActivateBubble(const std::u16string& type, bool specialAnims);
    // Creates the bubble of that kind when there is none, then asks it to activate.
    void ActivateBubbleOfKind(int32_t kind, bool specialAnims);
    void SetLootBuffMessage(float paddingRadius);
    void SetAnimationSetMessage(const std::u16string& set, bool push);
    // A rotation refused (zero or not finite) keeps the current one.
    bool ApplyRotation(const NiQuaternion& rotation);
    void OrientAlong(const NiPoint3& direction);
    void PostPhysicsComponentReady();
    void MarkLocalPlayerCharacter();
    bool IsLocalPlayerObject() const;
    // Puts a player-made character above the ground when it was placed below it.
    void LiftAboveGround(bool fromHigh);

    void StepPath(GetMovementInputValues& input, float frameTime);
    void EmulationPath(float frameTime);
    void HandleMovementCollision();
    void TellStatusEffects(int32_t effectType, const MovementHitInfo& hit);
    void CancelForcedMovement();
    bool FindStartPoint(const NiPoint3& other, const NiPoint3& up, NiPoint3& start) const;
    // True on a hit, whose point goes to hit when given.
    bool Ray(const NiPoint3& from, const NiPoint3& to, uint32_t filter, NiPoint3* hit) const;
    uint32_t CollisionFilterOfGroup(int32_t group) const;

    void PlayControlledAnimation(int32_t index, float priority, float scale);
    void PlayAnimationEffect(int32_t index);
    std::u16string AnimationName(int32_t index) const;
    std::u16string NameWithAnimationSet(int32_t index) const;
    int32_t JetPackAnimation(float forward, float left, float turn);
    void PlayGroundAnimation(float forward, float left, float turn, bool rolling);

    float mRotationSpeed = 1.0f;
    std::unique_ptr<PeCharacterBase> mCharacter;
    int32_t mDodgeCounter = 0;
    int32_t mRunSpeedModifier = 0;
    std::deque<uint32_t> mAttackStunStartTimes;
    int32_t mStuns[STUN_COUNT] = {};
    int32_t mImmunities[IMMUNITY_COUNT] = {};
    bool mPossessing = false;
    float mClockArgument = 0.0f;
    float mPlayerHeight = 1.0f;
    float mPlayerRadius = 1.0f;
    int32_t mShapeType = 0;
    NiPoint3 mLastSetPosition;
    NiPoint3 mExternalForce;
    int32_t mAnimationState = STATE_NONE;
    uint32_t mAnimationStateTime = 0;
    uint32_t mLastSetPositionTime = 0;
    bool mLaunched = false;
    int32_t mCollisionGroup = kDefaultCollisionGroup;
    std::unique_ptr<BubbleHelper> mBubble;
    bool mGhostReferenceOverride = false;
    NiPoint3 mGhostReferencePosition;
    std::unique_ptr<ForceMovement> mForcedMovement;
    bool mHasAnimation[kAnimationCount] = {};
    std::u16string mLastAnimationName = u"idle";
    float mLastAnimationPriority = 0.0f;
    std::vector<std::u16string> mAnimationSets;
    bool mJumpedBackwards = false;
    float mLastVerticalVelocity = 0.0f;
    std::unique_ptr<PePhantomBase> mLootBuffPhantom;
    float mLootBuffPadding = 0.0f;
    bool mFixedStepOn = false;
    float mFixedTimeStep = -1.0f;
    float mFixedStepAccumulator = 0.0f;
    uint32_t mStepCount = 0;
};
