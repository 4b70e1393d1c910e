#pragma once

#include "kyninput/InputBindings.h"
#include "kyninput/InputD8.h"
#include "kyninput/InputEventType.h"
#include "kyninterface/KYNMainInterface.h"

#include "gamemessages/GameIds.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class InputEvent;
class KYNInterfaceTable;
class RenderRunPickerMsg;

// The input interface (2): keeps the input sinks and hands them every event with its bound actions, keeps the
// key bindings, the window focus and the cursor, and answers the messages of the 6000 block.
class KYNInputInterface : public KYNMainInterface
{
public:
    // devices may be null (no mouse, no pads, no system cursor); they also carry the Alt+F4 quit request.
    KYNInputInterface(KYNInterfaceTable& table, std::unique_ptr<InputDevices> devices);
    ~KYNInputInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    void Startup() override;
    void PostStartup() override {}
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    int32_t GetInterfaceID() override { return 2; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    void SetWindowHasFocus(bool focus);
    void InterruptAllInput();
    void ShowCursor(bool show);
    void CenterCursor();
    void SetCursorPosition(int32_t x, int32_t y);
    void UpdateCursorLock(bool lock);
    // -1 re-applies the current image, 0 to 23 show that one, anything else shows none.
    void SetCursorImage(int32_t number);
    // Where Startup looks for the cursor files ("" the working directory).
    void SetCursorFolder(std::string folder) { m_cursorFolder = std::move(folder); }

    // The per-frame pick of what lies under the cursor and the cursor image that says whether it is in reach.
    void HoverPick();
    // The interaction check and cursor choice for a picked object (once a frame: nothing once a pick was
    // taken).
    void ObjectPicked(int32_t pickType, KYNOBJID object, float distance);
    // Targets the hovered object for the local player.
    void HandleTargetClicking();
    void ClearTarget();
    // A click on an object out of reach: the object hears of it at the 1st, 2nd, 4th, 7th ... such click.
    void HandleOutOfRangeClicking(KYNOBJID player);
    // The object under the cursor by the render and the physics picks, 0 for none.
    KYNOBJID RawObjectPick(bool ignoreGroup30);
    void HandleObjectInfoRequest(bool ignoreGroup30, bool skipServerInfoRequest);

    // The message ids the interface answers with an effect, in id order; every other id is answered true.
    static std::vector<uint32_t> GetAnsweredMessageIds();

    const InputBindings& GetBindings() const { return m_bindings; }
    InputD8& GetDevice() { return m_device; }
    bool IsCursorShown() const { return m_cursorShown; }
    // The live sinks, front to back.
    std::vector<InputEvent*> GetSinks() const;

private:
    struct AnsweredMessage
    {
        uint32_t id;
        bool (*handle)(KYNInputInterface& input, BaseMessage& message);
    };
    static const AnsweredMessage kAnsweredMessages[];

    void HandleCursorOverObject(KYNOBJID previous);
    KYNOBJID GetLocalPlayer();
    // Sends the picker request for one pick list, to be answered in the message.
    void RunPicker(int32_t pickType, RenderRunPickerMsg& pick);
    void RegisterSink(InputEvent* sink);
    void UnregisterSink(InputEvent* sink);
    void DistributeEvent(InputEventType type, uint8_t code, bool fromMouse, bool isRepeat);
    static void Deliver(InputEvent& sink, InputEventType type, uint8_t code, bool fromMouse);

    KYNInterfaceTable& m_table;
    std::unique_ptr<InputDevices> m_devices;
    InputBindings m_bindings;
    InputD8 m_device;

    std::string m_cursorFolder;
    bool m_hasFocus = true;
    bool m_cursorShown = true;
    bool m_windowed = true;
    bool m_stopRequested = false;
    bool m_mouseBlocked = false;
    bool m_enemyCursor = true;
    InputDevices::Rect m_savedClipRect;
    bool m_haveClipRect = false;
    uint16_t m_lastCharScanCode = 0xFFFF;
    // The text of the character being typed, for the sinks that take whole texts (the movies' fields).
    std::u16string m_lastCharText;
    bool m_hoverInRange = false;
    bool m_pickHandled = false;
    bool m_cursorOverridden = false;
    int32_t m_hoverPickType = 0;
    float m_hoverDistance = 0.0f;
    KYNOBJID m_hoverObject = 0;
    KYNOBJID m_objectUnderCursor = 0;
    bool m_hoverOutOfRange = false;
    KYNOBJID m_outOfRangeTarget = 0;
    uint32_t m_outOfRangeClicks = 0;
    uint32_t m_outOfRangeThreshold = 0;
    // A null entry is a sink unregistered during a distribution, removed once it ends.
    std::list<InputEvent*> m_sinks;
    bool m_inputSuspended = false;
    bool m_altDown = false;
    // Per key code, held down: the sink that consumed its press. The key's repeated presses go to that sink
    // alone (to none once it unregistered) until the key is released, so a key that ended a screen does not
    // go on into the screen after it.
    struct TakenKey
    {
        bool taken = false;
        InputEvent* sink = nullptr;
    };
    std::array<TakenKey, 256> m_takenKeys{};
    // Reused by every event, so a distribution allocates nothing once it has grown.
    std::vector<int32_t> m_eventActions;
    int32_t m_distributionDepth = 0;
};
