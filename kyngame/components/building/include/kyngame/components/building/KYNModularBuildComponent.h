#pragma once

#include "kyngame/KYNComponent.h"
#include "kyngame/components/building/ModularBuildLayout.h"
#include "kyngame/components/building/PlacementHelper.h"

#include "kyngame/components/building/GrayBubbleTimeline.h"

#include "gamemessages/GameIds.h"
#include "kyninput/InputEvent.h"
#include "kynresmgr2/FadeoutVolumeGen.h"
#include "kynresmgr2/SpinningDropEffect.h"
#include "kynutil/KynLifetime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GFxValue;
class KYNInterfaceTable;
class LevelMsg7141;
class ProceduralServices;
class RenderPipeProceduralServices;

// A modular build station's data: its game-data row (the kind of modules it takes, the template of the
// finished model) and its layout text (the build area's border, the slots and the finished model's
// topology).
class KYNModularBuildComponentCommon : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = ModularBuild::kComponentType;

    // Null table: the owner's.
    explicit KYNModularBuildComponentCommon(int32_t componentID, KYNInterfaceTable* table = nullptr);
    ~KYNModularBuildComponentCommon() override;

    // Reads the station's row and layout; a missing row is logged and leaves build type 3, template 6416
    // and no slots. Always true.
    bool LoadDataFromTemplate(bool reload) override;
    bool LoadConfigData(const KynNameValue&) override { return false; }
    void Unserialize(BitStream&, bool) override {}
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t, float) override {}

    // Takes off what the player wears in the module location "Extra_1", when he wears something there.
    void UnequipModule(KYNOBJID playerID);

    int32_t GetBuildType() const { return mBuildType; }
    ZIM GetCreatedModelTemplate() const { return mCreatedModelTemplate; }
    const ModularBuildLayout& GetLayout() const { return mLayout; }
    PlacementBorder& GetBorder() { return mLayout.border; }
    // One slot per "Module" of the layout, in document order.
    std::vector<PlacementHelper>& GetPlacements() { return mPlacements; }
    const std::vector<PlacementHelper>& GetPlacements() const { return mPlacements; }
    // The border's centroid in the world, worked out when the layout was read.
    const NiPoint3& GetBorderCentroid() const { return mBorderCentroid; }

protected:
    KYNInterfaceTable& Table() const;
    // The owner's own answer to GetPosition and GetRotation (zero and the identity without one).
    NiPoint3 OwnerPosition() const;
    NiQuaternion OwnerRotation() const;
    // Draw the slots' markers, the build's markers and its volume.
    ProceduralServices* Services() const;

private:
    KYNInterfaceTable* mTable;
    // Draw the slots' ground markers; they outlive the slots.
    std::unique_ptr<RenderPipeProceduralServices> mServices;
    std::vector<PlacementHelper> mPlacements;
    int32_t mBuildType = ModularBuild::kDefaultBuildType;
    ZIM mCreatedModelTemplate = ModularBuild::kDefaultCreatedModel;
    ModularBuildLayout mLayout;
    NiPoint3 mBorderCentroid = NiPoint3::ZERO;
};

// The modular build: a model assembled from modules in slots, each slot shown by its ghosts. While the
// server has the build mode on (SetBuildMode) the local player stands at the station with its own controls
// and camera, the area darkens under a fog and a tinted volume, modules move between the inventory, the
// ground and the slots, and every frame a run state advances the animation under way.
class KYNModularBuildComponent : public KYNModularBuildComponentCommon
{
public:
    using RunState = void (KYNModularBuildComponent::*)();

    // An object flying from one place and rotation to another.
    struct Flight
    {
        KYNOBJID id = 0;
        NiPoint3 start = NiPoint3::ZERO;
        NiPoint3 end = NiPoint3::ZERO;
        NiQuaternion startRotation = NiQuaternion::IDENTITY;
        NiQuaternion endRotation = NiQuaternion::IDENTITY;
    };
    // A module object the station made and left at the station.
    struct DroppedModule
    {
        KYNOBJID id = 0;
        KYNOBJID object = 0;
        NiPoint3 position = NiPoint3::ZERO;
        ZIM templateID = -1;
    };

    static constexpr int32_t kBuildAreaTemplate = 7242;
    static constexpr int32_t kModularBuildState = 11;
    static constexpr int32_t kBuildSkill = 187;
    static constexpr int32_t kModuleComponentType = 28;
    static constexpr int32_t kStarterComponentType = 13;
    static constexpr int32_t kBuildControlScheme = 8;
    static constexpr int32_t kFirstModuleFlag = 54;
    static constexpr int32_t kConfirmAction = 122;
    static constexpr int32_t kCancelAction = 123;
    static constexpr int32_t kCinematicCamera = 10;
    static constexpr float kReach = 10.0f;
    static constexpr float kBusySeconds = 2.0f;
    static constexpr float kEffectPriority = 1.07f;
    static constexpr float kHopHeight = 3.0f;
    static constexpr float kHopPower = 2.5f;
    static constexpr float kDropAhead = 4.5f;
    static constexpr float kDropLift = 3.0f;
    static constexpr float kStuckPush = 4.0f;
    static constexpr float kShortFlight = 0.42f;
    static constexpr float kModelGain = 0.35f;
    static constexpr float kModelTurn = 0.35f;
    static constexpr int32_t kTooltipMs = 5000;
    static constexpr const char* kLoopSound = "{46b09698-bb65-4c21-85ad-e440a9d0ff8b}";
    static constexpr const char* kEquipSound = "{a63084ee-87d0-4f4b-a6a7-f894b98ed77a}";
    static constexpr const char* kSlotSound = "{01a37592-71b7-42f3-b53c-45121ff3def7}";
    static constexpr const char* kGroundSound = "{a4112308-40e8-44e3-a7a7-cb886636944b}";
    static constexpr const char* kReadyPlayerSound = "{b598faa1-9f61-48bb-a3f6-eab8ba5ce883}";
    static constexpr const char* kReadyStationSound = "{19762853-f69b-4025-85b9-b94269ac19f3}";
    static constexpr const char* kConfirmSound = "{f4b818fa-23e3-4c96-bf1e-f029a82ec1b2}";
    static constexpr const char* kResetTimer = "ModBuildResetFlags";
    static constexpr const char* kIdleEffectTimer = "ModBuildIdleFX";
    // The notifications asked of the local player while the mode is on, in the order asked and cancelled;
    // 990 has no message class in the client.
    static constexpr int32_t kNotifications[] = {961, 962, 963, 202, 990, 1020, 209};

    explicit KYNModularBuildComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);
    ~KYNModularBuildComponent() override;

    // The camera path played when the model is finished and its lead-in, each read only when present.
    bool LoadConfigData(const KynNameValue& configData) override;
    // In the world editor the station only answers the editor (its cinematic rows) and does not run.
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    // The border's ribbon and the build-area volume follow the station.
    bool msgSetPosition(GameMessageBase& message);
    bool msgSetRotation(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);
    bool msgSetBuildMode(GameMessageBase& message);
    bool msgTimerDone(GameMessageBase& message);
    bool msgClientUse(GameMessageBase& message);
    bool msgClientUseModuleOn(GameMessageBase& message);
    bool onUseItemOnClient(GameMessageBase& message);

    // The notifications of the local player.
    bool onModuleEquipped(KYNOBJID sender, GameMessageBase& message);
    bool onModuleDropped(KYNOBJID sender, GameMessageBase& message);
    bool onModulePickedUp(KYNOBJID sender, GameMessageBase& message);
    bool onInventoryChanged(KYNOBJID sender, GameMessageBase& message);
    bool onGetBuildType(KYNOBJID sender, GameMessageBase& message);
    bool onAttachItem(KYNOBJID sender, GameMessageBase& message);

    // The world place of every slot, from the station's current position and rotation.
    std::vector<ModulePlacement> ComputeModulePlacements() const;
    // Lays the slots out and makes their ghosts there (an existing ghost is only reset).
    void InitSlotGhosts();

    // Entering and leaving the mode.
    void EnterModBuild(const NiPoint3& startPosition);
    void ExitModBuild();
    void SetBuildState(bool on);
    void ToggleFog(bool on);
    void SuppressCameraEffects(bool on);
    void EnablePositionUpdates();
    void DisablePositionUpdates();
    void ResetPlayerPosition();
    // Moves the object along the straight line at t (with the hop arc above it) and turns it by the
    // interpolation of the rotations (the identity when the physics interface does not answer).
    void FlyModule(KYNOBJID objectID, const NiPoint3& start, const NiPoint3& end, const NiQuaternion& from,
                   const NiQuaternion& to, float t, bool hop);
    void FlyModule(const Flight& flight, float t, bool hop);
    void SetTimer(float seconds, const char* name);
    // Whether nothing is in the way of a module thrown from above the point to the destination.
    bool IsDropDestinationOK(const NiPoint3& point, const NiPoint3& destination);
    void PreventPlayerFromGettingStuck();

    // Module handling.
    virtual void CleanupDroppedParts(KYNOBJID playerID);
    void AddDroppedPart(KYNOBJID id, ZIM templateID, const NiPoint3& position, const NiQuaternion& rotation,
                        bool flag);
    void UpdatePlacements(int32_t partCode);
    void CheckIfDroppedModulesInRange();
    void CheckIfEquippedModuleInRange();
    bool IsModuleTypeValid(ZIM templateID);
    bool IsPartToDropReallyEquipped(KYNOBJID objectID);
    int32_t FindPlacementForObject(KYNOBJID objectID) const;
    bool IsCreatedZIM(ZIM templateID) const { return templateID == GetCreatedModelTemplate(); }

    // The confirm panel and the completion.
    void openUI();
    // The removal of the panel's handler waits for the UI's next run, except from the destructor.
    void closeUI(bool fromDestructor = false);
    void onModBuildConfirmed(const GFxValue& args);
    void ConfirmModBuild();
    void CancelModBuild();
    bool UpdateEnableCheck();
    bool isRoomInInventory();
    void UIEnableCheck(bool enable, const std::u16string& tooltip);
    void UpdateButtonState(bool enabled);
    void VirtualActionReleased(uint8_t action);
    void BuildCompleteModel();
    void DisplayFirstModuleArrow(KYNOBJID playerID);

    // The run states.
    void InitRS();
    void Init2RS();
    void IdleRS();
    void BuildingRS();
    void Building2RS();
    void Building3RS();
    void Building4RS();
    void Building5RS();
    void SnappingModuleRS();
    void SnappingModule2RS();
    void DroppingModuleRS();
    void DroppingModule2RS();
    void DroppingModelRS();
    void DroppingModel2RS();
    void DroppingModel3RS();

    const std::u16string& GetCinematic() const { return mCinematic; }
    float GetCinematicLeadIn() const { return mCinematicLeadIn; }
    RunState GetRunState() const { return mRunState; }
    bool GetBuildState() const { return mBuildState; }
    bool IsInBuildMode() const { return mInBuildMode; }
    bool IsBusy() const { return mBusy; }
    bool GetButtonState() const { return mButtonState; }
    bool IsModelBuilt() const { return mModelBuilt; }
    int32_t GetCarriedPartCode() const { return mCarriedPartCode; }
    int32_t GetTargetSlot() const { return mTargetSlot; }
    KYNOBJID GetCurrentModule() const { return mCurrentModule; }
    KYNOBJID GetPickUpCandidate() const { return mPickUpCandidate; }
    KYNOBJID GetBuildAreaID() const { return mBuildAreaID; }
    const std::vector<DroppedModule>& GetDroppedModules() const { return mDroppedModules; }
    const Flight& GetModelFlight() const { return mModelFlight; }
    const std::vector<Flight>& GetModelPartFlights() const { return mModelPartFlights; }
    const GrayBubbleTimeline& GetGrayBubble() const { return mGrayBubble; }
    FadeoutVolumeGen* GetBuildAreaVolume() const { return mVolume; }
    bool IsPlayerMarkerShown() const { return mPlayerMarkerShown; }
    bool IsDropMarkerShown() const { return mDropMarkerShown; }

    // Shows or hides the object at once (SetVisible with no fade), as the build and the property editor do
    // with ghosts and carried models; an empty id sends nothing. Null table: the process's.
    static void MakeVisible(KYNInterfaceTable* table, KYNOBJID objectID, bool visible);

private:
    // Hands the build's actions to the station; registered at the front of the input interface's list.
    class Listener : public InputEvent
    {
    public:
        explicit Listener(KYNModularBuildComponent& station) : InputEvent(false, false, true), mStation(station)
        {
        }
        void VirtualActionReleased(uint8_t action, bool) override { mStation.VirtualActionReleased(action); }
        void SetRegistered(bool registered) { m_registered = registered; }

    private:
        KYNModularBuildComponent& mStation;
    };

    void ReadCinematic(const KynNameValue& values);
    float Now() const { return mNow(); }
    KYNOBJID OwnID() const;
    KYNOBJID LocalPlayer() const;
    KYNOBJID NewObjectID() const;
    bool ToObject(KYNOBJID objectID, GameMessageBase& message) const;
    bool PositionOf(KYNOBJID objectID, NiPoint3& position) const;
    NiQuaternion RotationOf(KYNOBJID objectID) const;
    void PostDelete(KYNOBJID objectID) const;
    void Help(KYNOBJID playerID, int32_t helpID) const;
    void SendUI(const char* name, GFxValue&& args) const;
    void Tooltip(const char16_t* key) const;
    std::u16string Translate(const char16_t* key) const;
    void Notify(bool request);
    void RegisterListener(bool on);
    void InitPlacementGhosts();
    void MakeMarkers();
    void ShowPlayerMarker(bool show);
    void ShowDropMarker(bool show);
    void TakeModuleFromPlayer(KYNOBJID playerID, KYNOBJID item, ZIM templateID);
    void GiveBackModule(KYNOBJID playerID, KYNOBJID module);
    // Puts the module into the slot (its sound, event 4 when near, event 7, the slot's placed module); the
    // module it replaced, 0 for none.
    KYNOBJID PlaceIntoSlot(KYNOBJID playerID, int32_t slot, KYNOBJID module, bool near = false);
    bool ModuleRow(ZIM templateID, int32_t& buildType, int32_t& partCode);
    ZIM TemplateOf(KYNOBJID objectID) const;
    bool TemplateHasComponent(ZIM templateID, int32_t componentType) const;
    bool ModuleInfoOf(KYNOBJID objectID, NiQuaternion& placement, int32_t* partCode = nullptr) const;
    NiQuaternion SlotRotation(const NiQuaternion& placement) const;
    void ShowMissionHint(KYNOBJID user);
    float Progress(float duration) const;
    const NiPoint3* SlotPosition(size_t slot) const;
    bool HasSecondSlot() const { return GetPlacements().size() > 1; }
    NiNode* StandaloneVolumeNode() const;
    // A part code, not -1, that no slot has: what a module just picked up counts as until it is equipped.
    int32_t PartCodeOfNoSlot(KYNOBJID moduleID) const;

    std::u16string mCinematic;
    float mCinematicLeadIn = 0.0f;
    Listener mListener;
    RunState mRunState = &KYNModularBuildComponent::InitRS;
    std::function<float()> mNow;
    float mFlightDuration = 0.0f;
    float mFlightStart = 0.0f;
    KYNOBJID mModelID = 0;
    bool mSnapPending = false;
    NiQuaternion mModulePlacementRotation = NiQuaternion::IDENTITY;
    Flight mSnapFlight;
    Flight mDropFlight;
    Flight mModelFlight;
    std::vector<Flight> mModelPartFlights;
    std::vector<ModulePlacement> mSlotLayout;
    NiPointer<FadeoutVolumeGen> mVolume;
    bool mVolumeOnRibbon = false;
    GrayBubbleTimeline mGrayBubble;
    bool mButtonState = false;
    bool mBuildState = false;
    bool mInBuildMode = false;
    bool mEnableState = false;
    std::u16string mEnableTooltip;
    KYNOBJID mCurrentModule = 0;
    int32_t mTargetSlot = -1;
    bool mBusy = false;
    int32_t mCarriedPartCode = -1;
    KYNOBJID mPickUpCandidate = 0;
    bool mInReach = false;
    bool mIdleEffectOn = false;
    float mLastUse = 0.0f;
    Flight mPlayerRecord;
    std::unique_ptr<LevelMsg7141> mSavedEnvironment;
    std::vector<NiPoint3> mOutlinePoints;
    KYNOBJID mBuildAreaID = 0;
    bool mModelBuilt = false;
    NiPoint3 mStuckReference = NiPoint3::ZERO;
    int32_t mSavedControlScheme = 0;
    NiPointer<SpinningDropEffect> mPlayerMarker;
    NiPointer<SpinningDropEffect> mDropMarker;
    bool mPlayerMarkerShown = false;
    bool mDropMarkerShown = false;
    KYNOBJID mNearestDropped = 0;
    std::vector<DroppedModule> mDroppedModules;
    // Tells a confirmation that arrives after the station is gone that nobody listens.
    KynLifetime mLife;
};

namespace ModularBuild
{
// The build's sound and effect messages, each one message to one object.
void PlaySoundMB(KYNInterfaceTable& table, KYNOBJID object, const char* guid);
void StopSoundMB(KYNInterfaceTable& table, KYNOBJID object, const char* guid);
void PlayEffect(KYNInterfaceTable& table, KYNOBJID object, const char16_t* type, const char* name, int32_t id);
void StopEffect(KYNInterfaceTable& table, KYNOBJID object, const char* name);
// The item key of the headgear the player wears in the build mode, a setting of the configuration.
std::u16string HeadgearItemKey(KYNInterfaceTable& table);
// A tooltip shown for the milliseconds.
void DisplayModularBuildTooltip(KYNInterfaceTable& table, int32_t milliseconds, const std::u16string& text);
} // namespace ModularBuild
