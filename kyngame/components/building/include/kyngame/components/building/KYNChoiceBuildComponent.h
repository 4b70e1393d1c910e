#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/components/building/KYNQuickBuildSettingsManager.h"

#include "gamemessages/GameIds.h"
#include "kynutil/KynLifetime.h"

#include <cstdint>
#include <string>
#include <vector>

class GFxValue;
class KYNInterfaceTable;
class KYNTranslator;

// A build spot at which the player picks which of several models to build: it shows the choice window while
// the server holds the activity open, holds the player still, previews the model he points at, tells the
// server his choice and starts the chosen quick build's effect once its model is ready.
class KYNChoiceBuildComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 52;
    // The tooltip's text holds at most this many characters.
    static constexpr size_t kTooltipLength = 1024;

    // Null table: the owner's; null translator: the process's.
    explicit KYNChoiceBuildComponent(int32_t componentID, KYNInterfaceTable* table = nullptr,
                                     KYNTranslator* translator = nullptr);
    ~KYNChoiceBuildComponent() override;

    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream& stream, bool initialUpdate) override;
    void Startup(KYNGameObject* owner) override;
    void OnLeaveScope() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override;

    bool msgGetInteraction(GameMessageBase& message);
    bool msgCheckUseRequirements(GameMessageBase& message);
    bool msgEnableActivity(GameMessageBase& message);
    bool msgChildRenderReady(GameMessageBase& message);
    bool msgTerminateInteraction(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);
    bool msgQMPlaceholderToggle(GameMessageBase& message);
    bool msgQMPlaceholderUpdate(GameMessageBase& message);

    // The window's Flash messages.
    void OnChoiceBuildSelected(const GFxValue& arguments);
    void OnSelectionMade(const GFxValue& arguments);
    void OnActivityExited(const GFxValue& arguments);

    void DisplayChoiceWindow(bool show);
    void SpawnChoiceBuildPreview();
    void RemoveChoiceBuildPreview();

    int32_t GetState() const { return mState; }
    const std::vector<int32_t>& GetSelections() const { return mSelections; }
    KYNOBJID GetUser() const { return mUser; }
    int32_t GetSelectedIndex() const { return mSelectedIndex; }
    int32_t GetImaginationOverride() const { return mImaginationOverride; }
    bool IsWindowShown() const { return mWindowShown; }
    KYNOBJID GetPreviewObject() const { return mPreviewObject; }
    KYNQuickBuildSettingsManager& GetSettings() { return mSettings; }

private:
    KYNInterfaceTable& Table() const;
    KYNTranslator& Translator() const;
    KYNOBJID OwnerID() const;
    KYNOBJID LocalPlayer() const;
    bool ToObject(KYNOBJID objectID, GameMessageBase& message) const;
    void ToOwner(GameMessageBase& message);
    void SetState(int32_t state);
    void RegisterUIMessages(bool add);

    KYNInterfaceTable* mTable;
    KYNTranslator* mTranslator;
    int32_t mState = 0;
    std::vector<int32_t> mSelections;
    KYNOBJID mBuiltObject = 0;
    int32_t mSelectedIndex = -1;
    bool mOverrideFromConfig = false;
    KYNOBJID mUser = 0;
    int32_t mImaginationOverride = -1;
    KYNQuickBuildSettingsManager mSettings;
    bool mWindowShown = false;
    KYNOBJID mPreviewObject = 0;
    bool mPlayerHeld = false;
    KynLifetime mLife;
};
