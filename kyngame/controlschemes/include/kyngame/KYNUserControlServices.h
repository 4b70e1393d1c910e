#pragma once

#include <cstdint>

// What a control scheme asks of the user-control component that owns it: the cursor and camera flags it
// writes or reads, the skill, faction and interaction requests it makes, and the scheme switches.
class KYNUserControlServices
{
public:
    virtual ~KYNUserControlServices() = default;

    // The component shows the cursor for the frame when a scheme set the flag.
    virtual void SetCursorVisible(bool visible) = 0;
    virtual bool IsCursorVisible() const = 0;
    virtual void SetCenterCursor(bool center) = 0;
    // Scheme D leaves the avatar's heading to the camera while it is set.
    virtual bool IsPlayerForwardLockedToCamera() const = 0;
    // The free camera was started without mouse steering.
    virtual bool IsFreeCameraNoMouse() const = 0;

    virtual void RequestSkillCast(bool pickedTarget) = 0;
    virtual void OnSkillKeyReleased() = 0;
    virtual void OnFactionKeyPressed(bool flag) = 0;
    virtual void OnFactionKeyReleased() = 0;
    virtual void RequestInteraction(bool fromMouse, bool withPlayer) = 0;
    virtual void OnInteractReleased(bool fromMouse, bool withPlayer) = 0;
    virtual void HandleSkillSelection(uint8_t action) = 0;

    // Replaces the scheme: the calling scheme is deleted, so it must return at once.
    virtual void SetupControlScheme(int32_t number, bool switchCamera) = 0;
    virtual int32_t GetControlScheme() const = 0;
    virtual int32_t GetPreviousControlScheme() const = 0;
    // Enters the free camera (unattached mode) from the current scheme, or leaves it.
    virtual void ToggleFreeCamera() = 0;
};
