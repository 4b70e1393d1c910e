#pragma once

#include "kyninput/InputEvent.h"
#include "platform/engine/NiPoint2.h"

#include <cstdint>
#include <set>

class BBBManager;
class FileChooser;
class NiAVObject;

// The build mode's input sink: registered with the input interface while build mode is active, it owns the
// cursor (the current tool's), keeps the modifier keys, turns the left button into the tools' clicks and
// drags, the right button, the wheel and the camera actions into the build camera's moves, and the hot keys
// and build actions into the manager's edits. Hot keys and actions wait while a model load is pending.
class BBBInputHandler : public InputEvent
{
public:
    static constexpr uint8_t kLeftButton = 223;
    static constexpr uint8_t kRightButton = 224;
    static constexpr float kCameraSpeed = 0.6f;
    static constexpr float kMouseTurnFactor = 0.005f;
    static constexpr uint8_t kLoadDialogLevel = 6;

    BBBInputHandler() : InputEvent(false, false, false) { m_controlsCursor = true; }

    void SetManager(BBBManager* manager) { mManager = manager; }
    BBBManager* GetManager() const { return mManager; }
    // The dialogs the save and load keys open; null: the process's chooser.
    void SetFileChooser(FileChooser* chooser) { mChooser = chooser; }

    void KeyPressed(uint8_t scanCode) override;
    void KeyReleased(uint8_t scanCode) override;
    void ButtonPressed(uint8_t button, bool flag) override;
    void ButtonReleased(uint8_t button, bool flag) override;
    void ButtonHeld(uint8_t button, bool flag) override;
    void VirtualActionPressed(uint8_t action, bool flag) override;
    void VirtualActionReleased(uint8_t action, bool flag) override;
    // Each frame while build mode is active, only in the client's build state.
    void Run(float seconds);
    void Frame(float seconds) { Run(seconds); }
    // Build mode has been left: an event the input interface still delivers must not reach the manager. The
    // modifier keys and held actions are kept, since their release may come while build mode is away.
    void Reset() { mManager = nullptr; }

    int32_t Modifiers() const;
    const std::set<int32_t>& GetHeldActions() const { return mHeldActions; }
    void handleQBXMLLoad();
    void handleSceneSave();

private:
    bool HandleKey(uint8_t scanCode);
    FileChooser& Chooser();
    void Consume();
    NiPoint2 MousePosition();

    BBBManager* mManager = nullptr;
    float mCameraSpeed = kCameraSpeed;
    float mMouseTurnFactor = kMouseTurnFactor;
    bool mCtrl = false;
    bool mShift = false;
    bool mAlt = false;
    NiPoint2 mPressPosition{0.0f, 0.0f};
    NiPoint2 mMousePosition{0.0f, 0.0f};
    const NiAVObject* mRightPressNode = nullptr;
    std::set<int32_t> mHeldActions;
    FileChooser* mChooser = nullptr;
};
