#pragma once

#include "platform/engine/NiPoint3.h"

class KYNInterfaceTable;

// Makes a camera's position the local player's ghost reference position, so that the world around a camera
// away from the player stays loaded: re-sent at most once a second and only after a move of 10 units.
class CameraGhostUpdater
{
public:
    explicit CameraGhostUpdater(KYNInterfaceTable& table) : table(table) {}

    void Start(const NiPoint3& position);
    void Update(const NiPoint3& position);
    void Stop();

    bool IsActive() const { return active; }

private:
    void ToggleOverride(bool on);
    void UpdateGhost(const NiPoint3& position);

    KYNInterfaceTable& table;
    bool active = false;
    NiPoint3 lastPosition;
    float lastTime = 0.0f;
};
