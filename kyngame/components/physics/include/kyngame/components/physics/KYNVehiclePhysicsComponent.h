#pragma once

#include "kyngame/components/physics/KYNBasePhysComponent.h"

#include "kynphysics/VehicleMotionParams.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CameraGhostUpdater;
class InputPollHandler;
class PeVehicleBase;

// The player's input of one driving step of a character-style vehicle.
struct VehicleInput
{
    // +1 left, -1 right.
    float firstAxis = 0.0f;
    // The flying vehicle's forward input: -1 forward, +1 backward.
    float secondAxis = 0.0f;
    // Ground vehicles' forward input (-1 forward, +1 backward); the flying vehicle's mouse buttons.
    float thirdAxis = 0.0f;
    bool jump = false;
    bool skill = false;
};

// A vehicle that the local player possesses and drives like a character: a vehicle controller of the physics
// layer moves it from the player's movement actions, and the base's replicated state and move packets carry
// it to the server and the other clients.
class KYNVehiclePhysicsComponent : public KYNBasePhysComponent
{
public:
    static constexpr int32_t kComponentType = 46;
    static constexpr int32_t kFlyingTemplate = VehicleMotionParams::kFlyingTemplate;
    static constexpr int32_t kCollisionGroup = 10;
    static constexpr int32_t kControlScheme = 6;
    // Teleports and objects this client made start this far above the ground.
    static constexpr float kLift = 8.0f;
    static constexpr uint8_t kMouseLeft = 223;
    static constexpr uint8_t kMouseRight = 224;
    // The actions the sink watches, in the order it registers them.
    static constexpr std::array<uint8_t, 15> kWatchedActions = {0,  1,  6,  17, 7, 8, 9, 10,
                                                                12, 13, 14, 2,  3, 4, 5};
    // The rotation arrives x, y, z, w. Null table: the owner's, or the process's before there is an owner.
    KYNVehiclePhysicsComponent(int32_t componentID, const NiPoint3& position, float rotationX,
                               float rotationY, float rotationZ, float rotationW,
                               KYNInterfaceTable* table = nullptr);
    ~KYNVehiclePhysicsComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void AddToPhysicsWorld() override;
    void RemoveFromPhysicsWorld() override;
    const NiPoint3& GetPhysicsPosition() const override;

    void WatchInputs();
    void StepVehicle(float frameTime);
    void HandleInput(VehicleInput& input);

    // The controller's record for an owner's template.
    static VehicleMotionParams MotionParamsFor(int32_t templateID)
    {
        return VehicleMotionParams::ForTemplate(templateID);
    }
    // The ids of the messages Startup registers, in its order.
    static std::vector<int32_t> RegistrationOrder();

    PeVehicleBase* GetController() const { return mController.get(); }
    InputPollHandler& GetInputSink() const { return *mInputSink; }
    const CameraGhostUpdater& GetCameraGhost() const { return *mCameraGhost; }
    KYNOBJID GetPossessor() const { return mPossessor; }
    bool IsUnpossessed() const { return mUnpossessed; }

private:
    struct Registrations;

    bool HandleTransform(GameMessageBase& message);
    void Teleport(GameMessageBase& message);
    void PlaceController(const NiPoint3& position);
    void ChangePossession(KYNOBJID owner);
    void TakeController(PeVehicleBase* controller);
    bool msgUpdateCollisionGroup(GameMessageBase& message);
    bool msgSetCollisionGroup(GameMessageBase& message);
    bool msgAllowLocalSpaceUpdate(GameMessageBase& message);
    bool msgToggleGhostReferenceOverride(GameMessageBase& message);
    bool msgSetGhostReferencePosition(GameMessageBase& message);
    bool msgItemEquipped(GameMessageBase& message);
    bool msgAnsweredOnly(GameMessageBase& message);

    std::unique_ptr<CameraGhostUpdater> mCameraGhost;
    std::unique_ptr<PeVehicleBase> mController;
    NiPoint3 mGhostReferencePosition;
    KYNOBJID mPossessor = 0;
    int32_t mCollisionGroup = kCollisionGroup;
    bool mGhostOverride = false;
    bool mUnpossessed = false;
    bool mCreatePhysics = true;
    std::unique_ptr<InputPollHandler> mInputSink;
    bool mSpecialTemplate = false;
};
