#pragma once

#include "kyninput/InputEvent.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>

// The controller of the editor's free camera (camera 6 of the camera interface): an input sink of its own
// that watches the mouse buttons and a few keys, and each frame turns the mouse movement into camera
// messages by its mode. The camera itself, and how each message moves it, belongs to the camera interface.
class QMCamera : public InputEvent
{
public:
    enum Mode : int32_t
    {
        kArtist = 0,
        kFPS = 1,
        kLD = 2,
        kMudbox = 3,
    };
    static constexpr int32_t kEditorCamera = 6;
    static constexpr uint8_t kLeftButton = 223;
    static constexpr uint8_t kRightButton = 224;
    static constexpr uint8_t kMiddleButton = 225;
    static constexpr float kMinSpeed = 0.1f;
    static constexpr float kMinFOV = 5.0f;
    static constexpr float kMaxFOV = 170.0f;
    static constexpr float kEagleEyeRise = 150.0f;
    static constexpr float kKeySpeed = 200.0f;

    // Reads the four settings of the camera.
    QMCamera();

    void Startup();
    void Run(float frameSeconds);
    void SetupCameraForNewZone();
    void UpdateCameraModeUI();
    void Shutdown();

    void KeyPressed(uint8_t key) override;
    void KeyReleased(uint8_t key) override;
    void ButtonPressed(uint8_t button, bool) override;
    void ButtonReleased(uint8_t button, bool) override;
    void ButtonHeld(uint8_t button, bool) override;
    void InputInterrupted() override { ClearInputState(); }
    // The held buttons and keys are dropped; the eagle eye stays.
    void ClearInputState();

    // Each sends one message to camera 6 with the amount times its speed factor.
    void CameraWalk(float amount);
    void CameraStrafe(float amount);
    void CameraGlide(float amount);
    void CameraRise(float amount);
    void CameraJump(float amount);
    void CameraYaw(float amount);
    void CameraPitch(float amount);
    void CameraRoll(float amount);
    void CameraCircleRight(float amount);
    void CameraCircleUp(float amount);
    // Skipped when the camera does not tell its field of view; the result stays within 5 to 170 degrees.
    void CameraAdjustFOV(float amount);

    void StoreCamera();
    void SetToEagleEye();
    void ReturnFromEagleEye();

    int32_t GetMode() const { return m_mode; }
    static const char16_t* GetModeText(int32_t mode);
    float GetMoveSpeed() const { return m_moveSpeed; }
    float GetRotateSpeed() const { return m_rotateSpeed; }
    float GetZoomSpeed() const { return m_zoomSpeed; }
    float GetStoredFOV() const { return m_fieldOfView; }
    bool IsEagleEye() const { return m_eagleEye; }

private:
    void ProcessInputs();
    void ProcessInputsFPS(float frameSeconds);
    void ProcessInputsMudbox();
    void Grab();
    // The held flag of a movement key; null for other keys.
    bool* HeldFlag(uint8_t key);
    template <typename Message> void Move(float amount, float factor);

    NiPoint3 m_storedPosition;
    NiPoint3 m_storedForward;
    NiPoint3 m_storedRight;
    NiPoint3 m_storedUp;
    int32_t m_mode = kArtist;
    bool m_eagleEye = false;
    bool m_rightHeld = false;
    bool m_middleHeld = false;
    bool m_rightArrow = false;
    bool m_leftArrow = false;
    bool m_upArrow = false;
    bool m_downArrow = false;
    bool m_pageUp = false;
    bool m_pageDown = false;
    float m_fieldOfView = 45.0f;
    float m_moveSpeed = 1.0f;
    float m_rotateSpeed = 1.0f;
    float m_zoomSpeed = 1.0f;
};
