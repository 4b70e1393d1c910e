#pragma once

#include "kynUISystem/KVUIHeadUpDisplay.h"

#include "gamemessages/GameIds.h"
#include "kynutil/GFxValue.h"

#include <cstdint>
#include <map>
#include <memory>

class KynChatBox;
class UIMsg14123;

// The game's head-up display: the HUD movie with the program's side of its trail editing, audio mix, pet
// naming, profile, map and minimap, mission states, animation names, avatar images and help entries; it
// turns Escape, Enter and Delete into the movie's services, reports the first use of the movement keys and
// keeps the last minimap information of every object that reports to the minimap. While the world editor
// has taken the zone's objects away, the character's chat box with them, the HUD keeps a chat box of its own
// for the chat window, so that lines (and "/qmedit off") typed there still reach the slash commands.
class InGameHUD : public KVUIHeadUpDisplay
{
public:
    // Where a minimap position stands when the terrain has no extent along an axis.
    static constexpr double kMiddleOfTheMap = 0.5;
    static constexpr const char* kUnknownIcon = "textures/ui/inventory/unknown.tga";
    static constexpr int32_t kFAQEntryCount = 6;

    explicit InGameHUD(KVUISupervisor& supervisor);
    ~InGameHUD() override;

    bool iSendMessage(BaseMessage* message) override;
    int Run(float time, float frameTime) override;
    bool HandleInput(const KVUIInputRecord& record, bool fromMouse) override;
    // Not while the world editor is on: its bar and panel lie over the HUD's.
    bool TakesPointer() const override;

    // Movie listeners.
    void ModifyTrails(const GFxValue& arguments);
    void GetTemplateTrail(const GFxValue& arguments);
    void HandleSetAudioMix(const GFxValue& arguments);
    void HandleNamePet(const GFxValue& arguments);
    void HandleCreateUIImage(const GFxValue& arguments);
    void HandleUpdateUIImage(const GFxValue& arguments);
    void HandleDeleteUIImage(const GFxValue& arguments);
    // Movie services.
    void HandleGetProfile(const GFxValue& arguments, GFxValue& reply);
    void HandleGetMapData(const GFxValue& arguments, GFxValue& reply);
    void HandleGetMissionsTypeStates(const GFxValue& arguments, GFxValue& reply);
    void HandleGetAnimationNames(const GFxValue& arguments, GFxValue& reply);
    void HandleInfoFAQRequest(const GFxValue& arguments, GFxValue& reply);

    void msgUIObjectUpdateForMinimap(const UIMsg14123& update);
    const std::map<KYNOBJID, GFxValue>& GetMinimapRegistry() const { return minimapRegistry; }

    // The heading about the vertical axis of a rotation (w, x, y, z), from the first row of its matrix: 0
    // where that row stands on the vertical, and for a rotation that is not a number.
    static double Heading(float w, float x, float y, float z);
    // Where a coordinate stands across the terrain's extent, 0 to 1; the middle for no extent or a value that
    // is not a number.
    static double AcrossTheMap(float value, float minimum, float maximum);

private:
    struct Entry;
    // The twelve registrations in their order, added or removed.
    void RegisterEntries(bool add);
    bool CallKeyService(const char* service);
    // Whether the world editor is on (the level interface's answer).
    bool EditorOn() const;
    // Starts the editor's chat box once the editor is on and the character gone, and ends it before the
    // character's own can come back.
    void KeepEditorChat();
    void SendToMovie(const char* name, const GFxValue* arguments = nullptr);
    KYNOBJID LocalPlayer() const;

    std::map<KYNOBJID, GFxValue> minimapRegistry;
    std::unique_ptr<KynChatBox> editorChat;
};
