#pragma once

#include "gamemessages/GameIds.h"
#include "kynphysics/PeContactReporter.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/physics/hkVector4.h"

#include <cstdint>
#include <memory>
#include <vector>

class KYNGameObject;
class PeCharacterProxy;
class PeLadderListener;
class PeOwnerOverlapFilter;
class PeWorld;
class hkPackfileData;
class hkReferencedObject;
class hkpPhysicsData;
class hkpCharacterContext;
class hkpCharacterMovementUtil;
class hkpCharacterStateManager;
class hkpCollidable;
class hkpPhysicsSystem;
class hkpShapePhantom;
struct AxisAlignedBox;

// The physics body of a walking game object: a character proxy around a shape phantom, the character's
// state machine and a ladder listener. Once per physics step its component hands it the player's wishes;
// the step checks the support, lets the current state choose the velocity and moves the proxy through the
// world, reporting what the character touches. Main thread only.
class PeCharacterBase : public PeContactReporter
{
public:
    // The kinds of shape: every kind but the cylinder becomes a capsule.
    static constexpr int32_t kCylinder = 2;
    static constexpr int32_t kCapsule = 4;
    // Every velocity set on a character is kept within this length.
    static constexpr float kSpeedLimit = 300.0f;
    // The capsule is always this tall, whatever the player height.
    static constexpr float kCapsuleHeight = 4.4f;
    static constexpr float kDefaultTimestep = 0.016666668f;
    static constexpr float kTurnRate = 8.97554f;
    // Movement state numbers (1 to 9; 10 is none).
    static constexpr int32_t kMovementStateNone = 10;

    PeCharacterBase(PeWorld* world, float speed, float jump, float doubleJump, float airSpeed,
                    float jumpAirSpeed, float playerHeight, float playerRadius, float maxSlope,
                    int32_t shapeKind, uint32_t collisionFilterInfo, KYNOBJID objectId);
    ~PeCharacterBase() override;

    bool createCharacter(KYNOBJID objectId, const NiPoint3& position, bool addToWorld);
    // Only the system's bodies and the position decide the character; false without bodies or a world.
    bool createCharacterFromSystem(hkReferencedObject* physicsAsset, const hkpPhysicsSystem* system,
                                   const NiPoint3& position, const NiQuaternion& rotation, float scale,
                                   bool flag, bool addToWorld);
    void destroyCharacter();
    void createProxy(hkpShapePhantom* phantom);
    void createCharStateMachine();
    void addToWorld();
    void removeFromWorld();

    void setTimestep(float seconds);
    // False without an owner or with no time to step; true (and nothing done) without a proxy.
    bool stepCharacter(KYNGameObject* owner, float yawDelta, float yawPer60, float left, float forward,
                       bool jump, bool endJump, float gravityScale, bool jetPack, bool smoothedRotation,
                       bool hover);

    void getPosition(NiPoint3& out) const;
    void setPosition(const NiPoint3& position);
    void getRotation(NiQuaternion& out) const;
    void setRotation(const NiQuaternion& rotation);
    void getLinearVelocity(NiPoint3& out) const;
    void setLinearVelocity(const NiPoint3& velocity);
    void getAngularVelocity(NiPoint3& out) const;
    void setAngularVelocity(const NiPoint3& velocity);
    float getSpeed() const { return m_speed; }
    float getHeading() const { return m_heading; }
    void setGravityScale(float scale);
    int32_t getMovementState() const;
    void setMovementState(KYNGameObject* owner, int32_t movementState);
    void setReportMovementState(bool report) { m_reportStateChanges = report; }
    void setSupportFromContacts(bool fromContacts) { m_supportFromContacts = fromContacts; }
    void setFrictionOverride(bool useOverride, float friction);
    void setCollisionFilterInfo(uint32_t info, bool update);
    void getBoundingBox(AxisAlignedBox& out) const;
    void getClimbType(int64_t& out) const;
    void getClimbNormal(NiPoint3& out) const;
    const hkpCollidable* getCollidable() const;
    bool ShouldCollideWith(uint32_t collisionInfo, KYNOBJID objectId) override;

    // Set by the component's bounce handling.
    void setMovementDisabled(bool disabled) { m_movementDisabled = disabled; }
    void setStickLanding(bool stick) { m_stickLanding = stick; }
    bool isSupported() const { return m_supported; }
    bool isMovementReleased() const { return m_movementReleased; }

    // What the owning component reads and sets of the character beyond the step itself.
    struct CollisionReport
    {
        // A step began touching something; the component clears it after reading.
        bool pending = false;
        // The contacts that began in the step, and everything the step touched.
        int32_t contactCount = 0;
        int32_t otherContactCount = 0;
        // An object that the step began touching; 0 when only the world's geometry was touched.
        KYNOBJID hitObjectId = 0;
    };
    float getJumpHeight() const { return m_jump; }
    float getPlayerHeight() const { return m_playerHeight; }
    float getPlayerRadius() const { return m_playerRadius; }
    bool isInWorld() const;
    int32_t getCollisionCount() const { return GetLastContactCount(); }
    // The normals of the points the proxy's manifold holds (none without a proxy).
    void getContactNormals(std::vector<NiPoint3>& out) const;
    const CollisionReport& getCollisionReport() const { return m_collisionReport; }
    void clearCollisionReport() { m_collisionReport = CollisionReport(); }
    void setCollisionReport(const CollisionReport& report) { m_collisionReport = report; }
    void setIsPlayer(bool player) { m_isPlayer = player; }
    bool isPlayer() const { return m_isPlayer; }
    void setAllowLocalSpaceUpdate(bool allow) { m_allowLocalSpaceUpdate = allow; }

    PeCharacterProxy* getProxy() const { return m_proxy; }
    hkpCharacterStateManager* getStateManager() const { return m_stateManager; }
    hkReferencedObject* getPhysicsAsset() const { return m_physicsAsset; }
    int32_t getShapeKind() const { return m_shapeKind; }
    // Tests hand the states another movement utility (null: the kit's own).
    void setMovementUtil(const hkpCharacterMovementUtil* utility);

    static int32_t MovementStateOfKitState(int32_t kitState);
    // -1 for a number outside 1 to 9.
    static int32_t KitStateOfMovementState(int32_t movementState);

private:
    void FinishCreation(hkpShapePhantom* phantom, bool addToWorld);
    // The carried velocity of the owner's platform: its velocity less the local-space one, flat.
    bool CarriedVelocity(KYNGameObject& owner, hkVector4& out) const;
    float GroundFriction(const std::vector<const hkpCollidable*>& supportBodies) const;
    hkpShapePhantom* GetPhantom() const;

    PeLadderListener* m_ladderListener = nullptr;
    PeWorld* m_world;
    PeCharacterProxy* m_proxy = nullptr;
    hkpCharacterContext* m_context = nullptr;
    hkpCharacterStateManager* m_stateManager = nullptr;
    float m_heading = 0.0f;
    float m_yawRate = 0.0f;
    float m_speed;
    float m_jump;
    float m_doubleJump;
    float m_airSpeed;
    float m_jumpAirSpeed;
    float m_timestep = kDefaultTimestep;
    float m_playerHeight;
    float m_playerRadius;
    int32_t m_shapeKind;
    uint32_t m_collisionFilterInfo;
    float m_maxSlope;
    KYNOBJID m_objectId;
    hkReferencedObject* m_physicsAsset = nullptr;
    std::unique_ptr<PeOwnerOverlapFilter> m_overlapFilter;
    bool m_carriedVelocityValid = false;
    std::unique_ptr<hkVector4> m_carriedVelocity;
    bool m_supported = false;
    bool m_movementDisabled = false;
    bool m_reportStateChanges = false;
    float m_previousForward = 0.0f;
    float m_previousLeft = 0.0f;
    bool m_movementReleased = false;
    bool m_supportFromContacts = false;
    bool m_frictionOverride = false;
    float m_overrideFriction = 1.5f;
    bool m_stickLanding = false;
    const hkpCharacterMovementUtil* m_movementUtil = nullptr;
    CollisionReport m_collisionReport;
    bool m_isPlayer = false;
    bool m_allowLocalSpaceUpdate = false;
};

// False when the data is null or does not hold exactly one system; otherwise whether the character was made
// from that system.
bool CreateCharacterFromPhysicsData(hkPackfileData* data, const hkpPhysicsData* physics,
                                    PeCharacterBase& character, const NiPoint3& position,
                                    const NiQuaternion& rotation, float scale, bool fixed, bool addToWorld);
