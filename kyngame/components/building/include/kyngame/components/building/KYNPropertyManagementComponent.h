#pragma once

#include "kyngame/components/building/PropertyComponentBase.h"

#include <cstdint>
#include <string>

struct PropertyData;

// The plaque of a property: it opens the property management window (one in the client) with the
// property's picture, name, address, owner, rent, reputation, votes and moderation state; from the window the
// player renames and redescribes the property, asks for moderation or withdraws the request, and a game
// master approves, rejects or reads the moderation log; the server's answers come back as chat lines. It
// also starts and ends the local player's property editing when the server says so.
class KYNPropertyManagementComponent : public PropertyComponentBase
{
public:
    static constexpr int32_t kComponentType = 45;
    static constexpr float kPickPriority = 0.9f;
    static constexpr int32_t kVisiblePlaquePickType = 19;
    static constexpr float kVisiblePlaquePriority = 0.25f;
    static constexpr uint32_t kRetryMs = 3000;
    static constexpr int32_t kChatChannel = 11;
    static constexpr int32_t kCompletedMission = 8;

    // Null table and translator: the owner's and the process's.
    explicit KYNPropertyManagementComponent(int32_t componentID, KYNInterfaceTable* table = nullptr,
                                            KYNTranslator* translator = nullptr);
    ~KYNPropertyManagementComponent() override;

    bool LoadDataFromTemplate(bool) override { return false; }
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    float GetBaseFloat() override { return kPickPriority; }

    bool msgGetConfigData(GameMessageBase& message);
    bool msgOpenPropertyManagement(GameMessageBase& message);
    bool msgPropertyModerationActionResponse(GameMessageBase& message);
    bool msgPropertyModerationLogResponse(GameMessageBase& message);
    bool msgGetInteraction(GameMessageBase& message);
    bool msgGetPriorityPickListType(GameMessageBase& message);
    bool msgSetBuildMode(GameMessageBase& message);
    bool msgSendPropertyPopulationToClient(GameMessageBase& message);
    bool msgSendPropertyPlaqueVisUpdate(GameMessageBase& message);

    // The window's actions, called by the UI.
    void onPropertyManagementSelected(const GFxValue& args);
    void onUpdateLocalPropertyValues(const GFxValue& args);
    void HandleModLogRequestFromUI(const GFxValue& args);
    void HandleGMModResponse(const GFxValue& args);
    void HandleModRequest(const GFxValue& args);
    void SetUnmoderated(const GFxValue& args);

    // The plaque whose window is open in this client; 0 for none.
    static KYNOBJID GetWindowOwner();
    // The localisation key of a moderation result (a result outside 0 to 14 is a failure).
    static const char16_t* ModerationResultKey(int32_t result);

    bool IsRetryPending() const { return mRetryPending; }

private:
    void OpenUI();
    void CloseUI(bool fromSelection);
    bool PropertyDataOf(KYNOBJID objectID, PropertyData& data) const;
    void AddPropertyArgs(GFxValue& args, const PropertyData& data, KYNOBJID player) const;
    void SendModeration(int32_t action, const std::u16string& info) const;
    void SendChat(const std::u16string& text) const;

    std::u16string mPropertyName;
    uint16_t mMapID = 0;
    uint32_t mCloneID = 0;
    uint32_t mRetryTime = 0;
    bool mRetryPending = false;
    bool mPlaqueVisible = false;
};
