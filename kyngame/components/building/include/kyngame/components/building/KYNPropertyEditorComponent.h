#pragma once

#include "kyngame/components/building/PropertyComponentBase.h"

#include "kynresmgr2/AxisAlignedBox.h"
#include "kynresmgr2/ModelFootprint.h"
#include "kynresmgr2/SpinningDropEffect.h"

#include "gamemessages/GameIds.h"
#include "kyninput/InputEvent.h"
#include "platform/engine/NiMatrix3.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class GFxValue;
class ObjectComponentRegistry;
class PePhantomBase;
class RenderPipeProceduralServices;
class ResMgrRequestResourceMsg;

// The local player's side of editing a property: while the server has edit mode on (PropertyEditorBegin to
// PropertyEditorEnd), left clicks and two carry keys become requests about the models on the property, the
// carried model follows the player with a footprint showing where it would land, the player is kept inside
// the property, the camera widens for big models and the budget meter follows what the models cost.
class KYNPropertyEditorComponent : public PropertyComponentBase, public InputEvent
{
public:
    // Edit modes, as the UI sends them as "action" and receives them as "editMode".
    static constexpr int32_t kModeSelect = 0;
    static constexpr int32_t kModeBehaviour = 1;
    static constexpr int32_t kModeEditInBuild = 2;
    static constexpr int32_t kModeRemove = 3;
    static constexpr int32_t kModeNoProperty = 4;
    static constexpr int32_t kModeCarrying = 8;
    // Not a mode: SwitchMode with it returns to the one previous mode.
    static constexpr int32_t kModePrevious = 9;

    static constexpr uint8_t kLeftButton = 223;
    static constexpr uint8_t kYawRight = 124;
    static constexpr uint8_t kYawLeft = 125;
    static constexpr int32_t kBuildType = 1;
    static constexpr int32_t kModelPickFilter = 38609;
    static constexpr int32_t kEditSkill = 187;
    static constexpr int32_t kEditClientState = 10;
    static constexpr float kTimerLength = 1.0f;
    static constexpr const char* kCooldownTimer = "PROPERTYEDIT_BUTTONRELEASE_COOLDOWN";
    static constexpr const char* kUIModeTimer = "PROPERTYEDIT_UIMODE_UPDATE";

    // Carrying.
    static constexpr float kCarryAnchorZ = -1.5f;
    static constexpr float kCarrySnapPitch = 1.6f;
    static constexpr float kCarrySnapEpsilon = 0.01f;
    static constexpr float kGlideTime = 0.25f;
    static constexpr float kGroundGrid = 0.8f;
    static constexpr float kFootprintLift = 0.0078125f;
    static constexpr float kToleratedPenetration = 0.4f;
    static constexpr float kAnimationPriority = 1.07f;
    static constexpr const char* kCarryLocation = "Extra_1";

    // Bounds and camera.
    static constexpr float kMarkerDistanceSquared = 100.0f;
    static constexpr float kGroundClearance = 0.05f;
    static constexpr float kViewShare = 1.0f - 0.4f;
    static constexpr float kMaxZoomFactor = 1.5f;
    static constexpr float kSmallest = 0.0001f;
    static constexpr float kDefaultMaxZoom = 50.0f;

    // Budget: one whole budget in each unit; the shares add up.
    static constexpr float kBudgetTriangles = 150000.0f;
    static constexpr float kBudgetDrawCalls = 150.0f;
    static constexpr float kBudgetBehaviours = 30.0f;

    // Null table and translator: the owner's and the process's.
    explicit KYNPropertyEditorComponent(KYNInterfaceTable* table = nullptr,
                                        KYNTranslator* translator = nullptr);
    ~KYNPropertyEditorComponent() override;

    // Adds the editor to the local player's object and gives the item components the size of a model's
    // bounds as the editor finds them.
    static void Register(ObjectComponentRegistry& registry, KYNInterfaceTable* table);
    // The ids registered while edit mode is on, in the order of registration and of unregistration.
    static std::vector<int32_t> EditMessageIDs();

    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;

    void ButtonReleased(uint8_t button, bool fromMouse) override;
    void VirtualActionReleased(uint8_t action, bool fromMouse) override;

    void SwitchMode(int32_t mode, bool cancelOnOwner);

    // What the footprint and the camera rule are made of; public so that they are checked on their own.
    // The carry offset that puts a model's studs on its holder's grid.
    static NiPoint3 GetCarrySnapOffset(const AxisAlignedBox& box);
    // Yaw to quarter turns (after lifting a negative yaw by whole turns), x and z to the ground grid.
    static void SnapFootprintTransform(NiPoint3& point, NiMatrix3& rotation);
    // The smallest box holding p + R min and p + R max.
    static AxisAlignedBox TransformBoxToWorld(const AxisAlignedBox& box, const NiPoint3& position,
                                              const NiQuaternion& rotation);
    // The camera distance at which the box fills the share of the view, for a field of view in degrees and
    // an aspect ratio.
    static float CameraZoomFor(const AxisAlignedBox& box, float fieldOfView, float aspectRatio);
    struct BudgetCounts
    {
        uint32_t triangles = 0;
        uint32_t drawCalls = 0;
        uint32_t behaviours = 0;
    };
    static float BudgetShare(const BudgetCounts& counts);

    // A model's box from its blueprint metadata, else from its bounding info, moved to the position and
    // rotation; false (and the box unchanged) when the model answers neither.
    static bool FetchBestWorldBounds(KYNInterfaceTable& table, KYNOBJID modelID, AxisAlignedBox& box,
                                     const NiPoint3& position, const NiQuaternion& rotation);

    // State, for the UI and the tests.
    KYNOBJID GetPropertyID() const { return mPropertyID; }
    KYNOBJID GetCarriedModel() const { return mCarriedModel; }
    KYNOBJID GetBehaviourModel() const { return mBehaviourModel; }
    int32_t GetEditMode() const { return mEditMode; }
    bool IsPickUpArmed() const { return mPickUpArmed; }
    bool AreClicksAllowed() const { return mClicksAllowed; }
    bool IsWithinBudget() const { return mWithinBudget; }
    bool IsPlacementPending() const { return mPlacementPending; }
    int32_t GetFootprintState() const { return mFootprintState; }
    const std::set<KYNOBJID>& GetPropertyModels() const { return mPropertyModels; }
    const NiQuaternion& GetTargetCarryRotation() const { return mTargetCarryRotation; }
    const NiQuaternion& GetCurrentCarryRotation() const { return mCurrentCarryRotation; }
    const AxisAlignedBox& GetCarriedModelBox() const { return mCarriedModelBox; }
    const NiPoint3& GetLastValidPosition() const { return mLastValidPosition; }
    bool IsPlayerMarkerShown() const { return mPlayerMarkerShown; }
    bool IsModelMarkerShown() const { return mModelMarkerShown; }
    KYNOBJID GetNearestModel() const { return mNearestModel; }
    ModelFootprint* GetFootprint() const { return mFootprint; }
    SpinningDropEffect* GetModelMarker() const { return mModelMarker; }
    // How deep the carried model's phantom sits in its nearest contact (negative: inside it); the phantom's
    // closest contact distance unless a source is given in its place.
    void SetContactDistanceSource(std::function<float()> source) { mContactDistance = std::move(source); }

    // The handlers of the component's message and UI tables.
    bool onPropertyEditorBegin(GameMessageBase& message);
    bool onPropertyEditorEnd(GameMessageBase& message);
    bool onGetBuildType(GameMessageBase& message);
    bool onTimerDone(GameMessageBase& message);
    bool onB3InterfaceAction(GameMessageBase& message);
    bool onGetModelsOnProperty(GameMessageBase& message);
    bool onAttachItem(GameMessageBase& message);
    bool onDetachItem(GameMessageBase& message);
    bool onPlacePropertyModel(GameMessageBase& message);
    bool onPlaceModelResponse(GameMessageBase& message);
    bool onHandlePreCreate(GameMessageBase& message);
    bool onHandlePostDelete(GameMessageBase& message);
    bool onCollisionPhantom(GameMessageBase& message);
    bool onOffCollisionPhantom(GameMessageBase& message);
    bool notifyAnimationComplete(KYNOBJID senderID, GameMessageBase& message);
    bool onModelHKXLoaded(KYNOBJID senderID, GameMessageBase& message);

    void onPropEditActionFromUI(const GFxValue& args);
    void onPropertyEditorExitFromUI(const GFxValue& args);

private:
    void ResetEditState();
    void RestartTimer(const char* name, KYNOBJID cancelTarget);
    void RestartActionBarTimer(bool cancelOnOwner);
    void SetCursor(int32_t cursor);
    void ToggleBehaviourEdit(bool visible);
    void ShowTooltip(const std::u16string& text);
    void RequestDeleteModel(KYNOBJID modelID);
    void HandlePlaceResponse(int32_t response, KYNOBJID plaqueID);
    void EnterBuildInWorld();
    void PlayCarryAnimation(const char16_t* animation);
    void SetAnimationSet(const char16_t* set, bool push);
    using Notified = bool (KYNPropertyEditorComponent::*)(KYNOBJID, GameMessageBase&);
    void RequestNotification(KYNOBJID objectID, int32_t messageID, Notified callback);
    void CancelNotification(KYNOBJID objectID, int32_t messageID, Notified callback);
    bool PositionOf(KYNOBJID objectID, NiPoint3& position);
    KYNOBJID EquippedCarryItem();

    // Carrying (the model the server equipped at the carry location).
    KYNOBJID BlueprintUnderMouse();
    void RequestHKX();
    static void ModelHKXCallback(ResMgrRequestResourceMsg* request);
    void MakeCarriedModelPhantom(const std::string& physicsFile);
    void CarryUpdate(float frameTime);
    void SetCarryTransform(const NiPoint3& translation, const NiQuaternion& rotation, bool apply);
    void DoUpdateModel(const NiPoint3& position, const NiQuaternion& rotation);
    void GlideCarriedModel(float frameTime);
    void RebuildFootprint(NiAVObject* node);
    void ReleaseFootprint();
    void UpdateModelFootprint();
    void UpdateCollisionState();
    void DestroyPhantom();

    // Bounds, markers and camera.
    bool KeepPlayerInBounds();
    void CheckForNearestModel();
    void RunMarkers(float frameTime);
    void CreateGroundMarkers();
    void ShowMarkers(bool show);
    void AdjustCameraForAttachedModel();
    float DetermineCameraZoom(const AxisAlignedBox& box);

    // UI and budget.
    void StartTheUI();
    void StopTheUI(bool fromDestructor);
    bool ObjectReadyForBudget(KYNOBJID objectID);
    bool AllObjectsReadyForBudgetUpdate();
    BudgetCounts BudgetOf(KYNOBJID objectID);
    void UpdateBudgetMeter();
    bool GetPointScreenLoc(const NiPoint3& point, float& x, float& y);
    void UpdateBehaviorUIPosition(bool force);

    KYNOBJID mPropertyID = 0;
    std::set<KYNOBJID> mPropertyModels;
    KYNOBJID mCarriedModel = 0;
    KYNOBJID mBehaviourModel = 0;
    NiPoint3 mLastValidPosition;
    int32_t mEditMode = 0;
    int32_t mPreviousMode = 0;
    KYNOBJID mActionBarCancelTarget = 0;
    int32_t mRenderPipeFrames = 0;
    bool mAwaitingHKX = false;
    float mSavedZoom = 0.0f;
    float mSavedMaxZoom = 0.0f;
    bool mPlayerMarkerShown = false;
    bool mModelMarkerShown = false;
    KYNOBJID mNearestModel = 0;
    bool mPickUpArmed = false;
    bool mBudgetUpdatePending = false;
    float mLastBehaviourX = 0.0f;
    float mLastBehaviourY = 0.0f;
    int32_t mFootprintState = 0;
    bool mWithinBudget = true;
    bool mCarryAnimationPending = false;
    bool mPlacementPending = false;
    bool mClicksAllowed = true;
    bool mUIStarted = false;
    AxisAlignedBox mCarriedModelBox;
    std::unique_ptr<PePhantomBase> mPhantom;
    NiNodePtr mFootprintNode;
    NiPoint3 mCurrentCarryPosition;
    NiPoint3 mTargetCarryPosition;
    NiQuaternion mCurrentCarryRotation;
    NiQuaternion mTargetCarryRotation;
    std::map<KYNOBJID, int32_t> mCollisionEntries;
    std::function<float()> mContactDistance;
    // Tells a physics file that arrives after the component is gone that nobody waits for it.
    KynLifetime mCarryLife;
    // The services go after the geometry that hands its nodes to them.
    std::unique_ptr<RenderPipeProceduralServices> mServices;
    ModelFootprintPtr mFootprint;
    SpinningDropEffectPtr mPlayerMarker;
    SpinningDropEffectPtr mModelMarker;
};
