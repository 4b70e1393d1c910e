#pragma once

#include "kyncamera/KYNGameplayCamera.h"
#include "kynphysics/VehicleCameraRig.h"

#include <memory>
#include <set>

// The camera used while the player drives: the physics layer's rig places it from the vehicle's transform and
// velocities with three blended camera sets read from the camera's Camera row; on top of the rig the camera
// adds the zoom distance, object and terrain collision with fading, and a manual mode for frames with input.
class KYNCameraGameVehicle : public KYNGameplayCamera
{
public:
    static constexpr uint32_t kSetCount = 3;

    // Without a rig (the factory makes none) the camera exists and follows nothing.
    KYNCameraGameVehicle(KYNInterfaceTable& table, std::u16string name,
                         std::unique_ptr<VehicleCameraRig> rig = VehicleCameraRig::Create());
    ~KYNCameraGameVehicle() override = default;

    void Reset() override;
    void Shutdown() override;
    void Run(float frameTime) override;
    bool iSendMessage(BaseMessage* message) override;
    void ResetFieldOfView() override;
    void LoadDataFromDB(bool reload) override;
    void _readDefaults() override;
    void LookAt(const NiPoint3& eye, const NiPoint3& target) override;
    void SetYawFromDirection(const NiPoint3&) override { yaw = 0.0f; }

    bool HasRig() const { return rig != nullptr; }
    const std::set<KYNOBJID>& GetFadeList() const { return fadeList; }
    float GetGlidedDistance() const { return glidedDistance; }

private:
    void ReadRigSets(const TMapTableColumns* row);
    void ZoomGlide(float dt);
    void ProcessObjectViewCollisions(NiPoint3& cameraPosition, uint32_t filter, float dt);
    bool ProcessTerrainCollision(NiPoint3& point, float dt);
    // A rig message without a rig: one warning, and the message changes nothing.
    bool NoRig(const char16_t* warning);

    std::set<KYNOBJID> fadeList;
    float glidedDistance = 0.0f;
    float terrainLift = 0.0f;
    bool manualThisFrame = false;
    std::unique_ptr<VehicleCameraRig> rig;
};
