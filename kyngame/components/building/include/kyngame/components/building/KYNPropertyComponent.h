#pragma once

#include "kyngame/components/building/GrayBubbleTimeline.h"
#include "kyngame/components/building/PropertyComponentBase.h"

#include "gamemessages/GameIds.h"
#include "gamemessages/PropertyData.h"
#include "platform/engine/NiPointer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FadeoutVolumeGen;
class KYNInterfaceTable;
class KYNTranslator;
class RenderPipeProceduralServices;
class TextureOnTriStrip;

// A rented property as its objects carry it: the property's record as the server sends it, answers about
// the record and about whether a model or a point stands inside the property's boundary, the boundary shown
// with a glowing wall, a grey volume, sound and a fading colour (one property's at a time in the client),
// small markers along the boundary, the owner's reminders in chat before the rent runs out and the notice of
// a visibility change made while the player was away.
class KYNPropertyComponent : public PropertyComponentBase
{
public:
    static constexpr int32_t kComponentType = 36;
    static constexpr ZIM kPlaqueTemplate = 3315;
    static constexpr ZIM kRentedPropertyTemplate = 3188;
    static constexpr ZIM kMarkerTemplate = 3980;
    static constexpr float kMarkerSpacing = 0.25f;
    static constexpr float kStripBelow = 2.0f;
    static constexpr float kStripAbove = 4.0f;
    static constexpr float kVolumeHeight = 200.0f;
    static constexpr int32_t kVolumeRenderMode = 2;
    static constexpr int32_t kVolumeRenderPass = 71;
    static constexpr float kRenewalInterval = 10.0f;
    static constexpr const char* kRenewalTimerName = "RenewWarningTimer";
    static constexpr int32_t kChatChannel = 11;
    // The chat takes at most this many characters of a line.
    static constexpr size_t kChatLength = 254;
    // The boundary texture and the mixer program are shared with the modular build station: its border
    // ribbon takes the texture, and its building runs the same mixer program.
    static constexpr const char16_t* kStripTexture = u"textures/env/env_property_bounds.tga";
    static constexpr const char* kBoundsSound = "{46b09698-bb65-4c21-85ad-e440a9d0ff8b}";
    static constexpr const char* kBoundsMixerProgram = "Modular_Build";

    // Null table and translator: the owner's and the process's.
    explicit KYNPropertyComponent(int32_t componentID, KYNInterfaceTable* table = nullptr,
                                  KYNTranslator* translator = nullptr);
    ~KYNPropertyComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    bool LoadDataFromTemplate(bool reload) override;
    void PrepareConfigData(KynNameValue&) override {}
    bool LoadConfigData(const KynNameValue& configData) override;
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;

    bool msgGetPropertyData(GameMessageBase& message);
    bool msgIsModelWithinPropertyBounds(GameMessageBase& message);
    bool msgCheckWithinBounds(GameMessageBase& message);
    bool msgPropertyModerationStatusUpdate(GameMessageBase& message);
    bool msgDownloadPropertyData(GameMessageBase& message);
    bool msgShowPropertyBounds(GameMessageBase& message);
    bool msgTimerDone(GameMessageBase& message);

    // The renewal warning step for the time left (seconds): the first threshold the time lies below, or -1.
    static int32_t RenewalStep(int64_t timeLeft);
    // The object whose boundary is shown in this client; 0 for none.
    static KYNOBJID GetShownBoundsID();

    const PropertyData& GetData() const { return mData; }
    bool IsDownloaded() const { return mDownloaded; }
    bool IsConfigured() const { return mConfigured; }
    const std::vector<KYNOBJID>& GetMarkers() const { return mMarkers; }
    const TextureOnTriStrip* GetStrip() const { return mStrip; }
    const FadeoutVolumeGen* GetVolume() const { return mVolume; }
    const GrayBubbleTimeline& GetTimeline() const { return mTimeline; }

private:
    void QueryData();
    void PlaceMarkers();
    void DeleteMarkers();
    void BuildStrip();
    void ShowBounds();
    void HideBounds();
    void StartRenewalTimer();
    void SendChat(const std::u16string& text);

    PropertyData mData;
    bool mDownloaded = false;
    bool mConfigured = true;
    std::unique_ptr<RenderPipeProceduralServices> mServices;
    NiPointer<TextureOnTriStrip> mStrip;
    int32_t mLastWarningStep = -1;
    NiPointer<FadeoutVolumeGen> mVolume;
    GrayBubbleTimeline mTimeline;
    std::vector<NiPoint3> mVolumePoints;
    std::vector<KYNOBJID> mMarkers;
};
