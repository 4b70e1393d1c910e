/*
 * Carries a camera view as plain data; the physics interface copies its fields to the debugger of
 * each world that has one, whatever slot is named.
 */
#pragma once

#include "kynphysics/PhysicsMsgBase.h"
#include "platform/engine/NiPoint3.h"
#include <string>

// Hands the visual debugger the camera to show.
class PhysicsUpdateDebugCameraMsg final : public PhysicsMsgBase
{
public:
    static constexpr uint32_t kID = 9035;
    PhysicsUpdateDebugCameraMsg() : PhysicsMsgBase(kID) {}

    NiPoint3 from;
    NiPoint3 to;
    NiPoint3 up = NiPoint3(0.0f, 1.0f, 0.0f);
    float nearPlane = 0.5f;
    float farPlane = 1000.0f;
    float fieldOfView = 1.047f;
    std::string name = "defaultUserCam";
};
