#pragma once

#include "kyncamera/CameraGhostUpdater.h"
#include "kyncamera/KYNCamera.h"

// A camera with no behaviour of its own, moved and turned by camera messages (the free camera, the front end,
// the world editor, the shooting gallery); the free camera keeps the world around it loaded through its ghost
// updater.
class KYNCameraFreeLook : public KYNCamera
{
public:
    KYNCameraFreeLook(KYNInterfaceTable& table, std::u16string name, bool ghostEnabled);
    ~KYNCameraFreeLook() override = default;

    void Reset() override;
    void Run(float frameTime) override;
    void StartRendering() override;
    void StopRendering() override;

    const CameraGhostUpdater& GetGhostUpdater() const { return ghostUpdater; }

private:
    bool ghostEnabled;
    CameraGhostUpdater ghostUpdater;
};
