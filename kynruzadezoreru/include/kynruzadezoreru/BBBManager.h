#pragma once

#include "kynruzadezoreru/B3BRIKConnectivity.h"
#include "kynruzadezoreru/B3BrickObject.h"
#include "kynruzadezoreru/B3ModelGenerator.h"
#include "kynruzadezoreru/B3Saver.h"
#include "kynruzadezoreru/B3Tool.h"
#include "kynruzadezoreru/BBBInputHandler.h"
#include "kynruzadezoreru/BBBMsg2001.h"
#include "kynruzadezoreru/BBBVisualGrid.h"

#include "gamemessages/GameIds.h"
#include "gamemessages/InventoryItem.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynutil/KynLifetime.h"
#include "kynutil/UndoStack.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint2.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class GFxValue;
class KYNInterfaceTable;
class ProceduralServices;
class ResMgrFileData;
class ResMgrRequestResourceMsg;

// The controller of build mode: one for the whole process, owned by the build-mode interface, entered and
// left many times. Entering builds the root node, the camera, the grid, the lighting, the input sink and
// the UI's callbacks, and leaving takes them back; the scene, tools, saving, loading and the model
// converter are the members the interface and the UI reach.
class BBBManager : public NiRefObject
{
public:
    static constexpr int32_t kDefaultColorID = 23;
    static constexpr int32_t kEmptyPendingItemType = 12;
    // The camera interface's slot and type of the build camera.
    static constexpr int32_t kBuildCamera = 3;
    // The client state pushed while building, and the state in which the hair item stays on.
    static constexpr int32_t kBuildState = 2;

    // The build area: its outline (corners at y = 0, in the root's space) and its height range.
    struct BuildBounds
    {
        std::vector<NiPoint3> outline;
        float bottom = 0.0f;
        float top = 0.0f;
    };

    // Null grid: the resource manager's generated one.
    explicit BBBManager(KYNInterfaceTable& table, std::unique_ptr<BBBVisualGrid> grid = nullptr);
    ~BBBManager() override;
    BBBManager(const BBBManager&) = delete;
    BBBManager& operator=(const BBBManager&) = delete;

    // The seven tools, made once when the interface starts.
    void CreateTools();
    // Does nothing while build mode is active; the entry parameters are kept for a later re-entry (2002).
    void Activate(BBBMsg2001& message);
    // 0 a normal exit, 1 an exit during a network reset, 2 an exit followed at once by a re-entry.
    void Deactivate(int32_t leaveMode);
    // Each frame while active.
    void Frame(uint32_t milliseconds, float seconds);
    bool PlayerInActivity();
    bool PlayerIsSmashed();

    KYNInterfaceTable& GetTable() { return mTable; }
    bool IsActive() const { return mActive; }
    BBBMsg2001& GetEntryMessage() { return mEntry; }
    int32_t GetBuildingMode() const { return mBuildingMode; }
    void SetBuildingMode(int32_t mode) { mBuildingMode = mode; }
    int32_t GetCurrentColorID() const { return mCurrentColorID; }
    bool IsBudgetDirty() const { return mBudgetDirty; }
    void MarkBudgetDirty() { mBudgetDirty = true; }
    KYNOBJID GetPendingItem() const { return mPendingItem; }
    int32_t GetPendingItemType() const { return mPendingItemType; }
    void SetPendingItem(KYNOBJID item, int32_t inventoryType);
    bool IsGridVisible() const { return mGridVisible; }
    NiNode* GetRootNode() const { return mRootNode; }
    B3Tool* GetTool(int32_t mode) const;
    B3Tool* GetCurrentTool() const { return mCurrentTool; }
    ProceduralServices* GetMarqueeServices() const { return mMarqueeServices.get(); }
    BBBInputHandler& GetInputHandler() { return mInputHandler; }
    // The selected parts and groups, and the group the player entered (none at the model's top).
    std::set<B3BrickObjectPtr>& GetSelection() { return mSelection; }
    B3BrickObject* GetCurrentGroup() const { return mCurrentGroup; }

    // The build camera, created on entry and destroyed on exit; panning and resetting move its target.
    void createBBBCamera();
    void destroyBBBCamera();
    void MoveCamera(float x, float y, float z);
    void ResetCamera();
    // The build space's lighting, and the UI's three light sliders with their directions.
    void InitBBBLighting();
    void B3AmbientLightChange(const GFxValue& args);
    // 0.8 of the size across, 0.96 of it in height, centred on the root.
    static BuildBounds CalcBuildBounds_Default(const NiPoint3& size);
    // The property's border in the root's space and its height range; empty when it does not answer.
    BuildBounds CalcBuildBounds_Property(KYNOBJID property);
    void SetBuildBounds(const BuildBounds& bounds);
    const BuildBounds& GetBuildBounds() const { return mBounds; }

    // The grid's walls and top between the camera and the model are hidden.
    void updateVisualGrid();
    void resizeVisualGrid(int32_t x, int32_t y, int32_t z);
    // The wall that marks the build area in the world.
    void buildAreaBubble();

    // Tools: the current tool changes with the carried bricks put back; the mouse reaches the current tool
    // unless the models of a loaded model are still arriving.
    void switchTool(B3Tool* tool);
    void onLeftMouseDown(const NiPoint2& position, int32_t modifiers);
    void onLeftMouseDrag(const NiPoint2& position, const NiPoint2& previous, int32_t modifiers);
    void onLeftMouseUp(const NiPoint2& position, int32_t modifiers);
    void onMouseMove(const NiPoint2& position, const NiPoint2& previous);
    // Hands an object-kind item to the behaviour tool when it is current.
    void giveBehaviourToolItem(const InventoryItem& item);
    void setCursor(int32_t cursor);
    // Rotates what the click stick carries (picking the selection up first when it carries nothing).
    bool doRotate(int32_t kind);

    // Picking through the render picker: the node, the part it belongs to ("b3part"), the part's selectable
    // at the entered group's level, and the selectables inside a screen rectangle.
    NiNodePtr pickNodeUnderMouse(NiPoint3* point, NiPoint3* normal);
    B3Part* pickPartUnderMouse(NiPoint3* point, NiPoint3* normal);
    B3BrickObjectPtr pickSelectableUnderMouse(NiPoint3* point, NiPoint3* normal);
    B3BrickObject::Set getMarqueeSelection(const NiPoint2& first, const NiPoint2& second);
    static B3Part* getPartOfNode(NiAVObject* node);
    // 0, 1 or 2 for a hinge widget (or a node below one), else 3.
    int32_t getHingeWidgetIndex(NiAVObject* node) const;

    // Hinge widgets.
    void requestHingeWidgetModels();
    static void hingeWidgetModelLoaded(ResMgrRequestResourceMsg* request);
    void showHingeWidgets(bool show);
    void placeHingeWidgets();
    void commitHingeRotation();
    NiNode* GetHingeWidget(int32_t index) const
    {
        return index >= 0 && index < 3 ? mHingeWidgets[index] : nullptr;
    }

    // Selection and hover.
    void setSelection(const B3BrickObject::Set& items, bool toggle);
    void selectOne(B3BrickObject* item, bool toggle);
    void clearSelection();
    void selectAll();
    bool isSelected(B3BrickObject* item) const;
    void refreshHover();
    void setHover(B3BrickObject* item);
    B3BrickObject* GetHover() const { return mHover; }
    // The item directly below the entered group that holds the part (the part itself at that level).
    B3BrickObjectPtr getSelectable(B3Part* part) const;
    static B3BrickObject::Set getSelectionParts(const B3BrickObject::Set& items);
    static B3Brick::Set getBrickObjects(const B3BrickObject::Set& parts);
    static B3BrickObject::Set getPartsOfBricks(const B3Brick::Set& bricks);
    static void highlightItems(const B3BrickObject::Set& items, const NiColorA& colour);
    static void unhighlightItems(const B3BrickObject::Set& items);

    // Scene edits; every one keeps the bags in step with the model.
    void deleteSelection();
    void deleteBricks(const B3Brick::Set& bricks);
    void pickUpSelection(B3Part* part, const NiPoint3& grabPoint);
    void cloneSelection();
    bool getCloneQuantity(int32_t* quantity);
    bool getCloneQuantityFor(B3BrickObject* item, int32_t* quantity);
    void placeClickStickContent();
    void returnClickStickContent();
    void copySelection();
    void cutSelection();
    void pasteClipboard();
    void clearScene(bool refund);
    void clearSceneState();
    // Each part takes the listed colour (in set order), or the current colour without a list.
    void paintBricks(const B3BrickObject::Set& parts, const std::vector<int32_t>* colours);
    bool getModelBounds(BRIK::BoundingBox& bounds);
    const B3Brick::Set& GetPlacedBricks() const { return mPlacedBricks; }
    bool ClickStickCarries();

    // Groups.
    void groupSelection();
    void ungroupSelection();
    void enterGroup();
    void leaveGroup();
    void updateGroupBounds();

    // Undo: with carried bricks, undo and redo only put them back.
    void undo();
    void redo();
    UndoStack& GetUndoStack() { return mUndo; }
    // What the undo entries do when they run.
    void restoreDeletion(const std::vector<std::pair<B3BrickPtr, B3BrickGroupPtr>>& bricks,
                         const std::vector<std::pair<B3BrickGroupPtr, B3BrickGroupPtr>>& groups);
    void restoreLibraryState(BRIK::QVSnapShot* state);
    void undoGroup(const B3BrickGroupPtr& group);
    void undoUngroup(const B3BrickGroupPtr& group, const B3BrickObject::Set& childGroups,
                     const B3Brick::Set& bricks);

    // Brick accounting between the bricks bag (2) and the build bag (9), by template of the brick-id table.
    using BrickInvoice = std::map<int32_t, int32_t>;
    static constexpr int32_t kBricksBag = 2;
    static constexpr int32_t kBuildBag = 9;
    static constexpr size_t kModelBrickLimit = 500;
    static constexpr uint8_t kBrickOverrideLevel = 6;
    int32_t BrickTemplate(BRIK::QVBrick* brick);
    BrickInvoice convertBrickSetToInvoice(const B3Brick::Set& bricks);
    BrickInvoice convertBrickListToInvoice(BRIK::QVBrickList* bricks);
    bool canChargeBricks(const BrickInvoice& invoice);
    int32_t calcMaximumBrickChargeQty(const BrickInvoice& invoice);
    bool chargeBricks(const BrickInvoice& invoice);
    bool refundBricks(const BrickInvoice& invoice);
    bool checkBrickCount(bool asError);
    void useInventoryBrick(const InventoryItem& item, int32_t inventoryType, int32_t designID);
    void SetCurrentColor(int32_t colourID) { mCurrentColorID = colourID; }
    int32_t GetModelLoaded() const { return mModelLoaded; }
    void SetModelLoaded(int32_t loaded) { mModelLoaded = loaded; }
    int32_t GetPendingLoads() const { return mPendingLoads; }
    void SetPendingLoads(int32_t loads) { mPendingLoads = loads; }
    void LoadAutosave();
    void updateLoadMessage();

    // The UI callbacks: registered while active, removed by posts on exit.
    void ActivateUICommunications();
    void DeactivateUICommunications();
    void OnActionBarButtonClick(const GFxValue& args);
    void OnGroupsBarButtonClick(const GFxValue& args);
    void OnSetBuildingMode(const GFxValue& args);
    void OnClose(const GFxValue& args);
    void OnSaveMetaData(const GFxValue& args);
    void OnToggleGridVisible(const GFxValue& args);
    void OnAmbientLightChange(const GFxValue& args);
    void OnGridSizeChange(const GFxValue& args);
    void OnColorPicked(const GFxValue& args);
    void OnGetRGBForBRIKColorID(const GFxValue& args, GFxValue& answer);
    void OnGetCurrentColorID(const GFxValue& args, GFxValue& answer);
    // The loading of an offered model item, confirmed or cancelled in its dialog.
    void OnConfirmLoadItem(const GFxValue& args);
    void OnCancelLoadItem(const GFxValue& args);

    // Operations of the scene, the inventory bricks, the saver, the loads and the model converter that the
    // interface's messages reach.
    void putBrickOnClickStick(int32_t designID);
    void LoadModelFile(const std::u16string& path);
    void LoadModelBytes(const uint8_t* bytes, uint32_t size, bool intoScene);
    void saveSceneAsModel(const std::u16string& path);
    std::string generateModelFromQbxml(const std::u16string& path);
    void useInventoryItem(KYNOBJID item, int32_t inventoryType);
    // Loads the model of a model item into build mode (the loading of inventory models fills it).
    void loadItem(KYNOBJID item, const std::u16string& fileName);
    void CancelPendingSave();
    void dumpBrickPhysics();
    void HandleSaveResponse(const uint8_t* packet, uint32_t length);
    void HandleAutosaveLoadResponse(const uint8_t* packet, uint32_t length);
    void HandleItemLoadResponse(const uint8_t* packet, uint32_t length);
    // Blueprints: the UI's save of the model, the autosave timer (milliseconds since start) and the autosave
    // taken now; no autosave goes out until the stored one was put back or reported absent.
    void saveBlueprint(const GFxValue& args);
    void checkAutosave(uint32_t now);
    void takeAutosave();
    B3Saver& GetSaver() { return mSaver; }
    bool IsAutosaveSettled() const { return mAutosaveSettled; }
    // A model item's file requested, and its arrival (onto the click stick).
    void loadQBXML(const std::string& name);
    static void loadBlueprintCallback(ResMgrRequestResourceMsg* request);

    // The ground under the model, placement feedback while bricks are carried, the staff's debug drawing of
    // the brick scene and the brick library's self-test.
    // The grid's floor and the click stick's placing height follow the model's lowest point below 0.
    void updateGroundLevel();
    // The carried bricks turn red where they cannot go, else the bricks they would join are outlined.
    void moveClickStick(int32_t x, int32_t y);
    void showConnectingBricks();
    void clearConnectingBricks();
    // Staff only: draws the brick scene's debug points, lines and triangles, replacing an earlier drawing;
    // the answer is that of the last message sent.
    bool snapshotDebugInfo();
    NiNode* GetDebugNode() const { return mDebugNode; }
    NiRefObject* GetBuildAreaBubble() const { return mBuildAreaBubble; }
    B3BRIKConnectivity& GetConnectivity() { return mConnectivity; }
    // Runs the brick library's self-test and reports what failed in the chat.
    static void TestQV_PXM(KYNInterfaceTable& table);

private:
    KYNOBJID LocalCharacter();
    void modelBoundsOrZero(NiPoint3& minimum, NiPoint3& maximum);
    void modelFileArrived(const ResMgrFileData* file);
    void TellCharacter(int32_t action);
    void PauseCharacterControls(bool paused);
    void SendChatLine(const char16_t* key);
    void TakeLevelLighting();
    // The two handlers of the model item loading dialog, added or removed.
    template <typename Message> void SendUIHandlers();
    void InitialCameraOrbit();

    KYNInterfaceTable& mTable;
    // The marquees' way into the render pipe; the tools' marquees go before it.
    std::unique_ptr<ProceduralServices> mMarqueeServices;
    NiNodePtr mDebugNode;
    BuildBounds mBounds;
    BBBInputHandler mInputHandler;
    B3BRIKConnectivity mConnectivity;
    BBBMsg2001 mEntry;
    std::array<B3ToolPtr, B3Tool::kModeCount> mTools;
    B3ToolPtr mCurrentTool;
    NiNodePtr mRootNode;
    std::unique_ptr<BBBVisualGrid> mVisualGrid;
    NiPointer<NiRefObject> mBuildAreaBubble;
    NiNodePtr mWidgetNode;
    std::array<NiNodePtr, 3> mHingeWidgets;
    bool mActive = false;
    bool mGridVisible = true;
    B3BrickObjectPtr mCurrentGroup;
    std::set<B3BrickObjectPtr> mSelection;
    B3Brick::Set mPlacedBricks;
    B3BrickObjectPtr mHover;
    int32_t mHingeWidgetRequest = -1;
    B3Saver mSaver;
    std::set<int32_t> mModelFileRequests;
    B3ModelGenerator mModelGenerator;
    int32_t mPendingLoads = 0;
    // The autosave requests among the pending loads (of this entry and earlier ones), whether this entry's
    // request still waits, and whether the stored autosave was put back or reported absent.
    int32_t mAutosaveLoads = 0;
    bool mAutosaveOpen = false;
    bool mAutosaveSettled = false;
    bool mAutosaveDueNow = false;
    uint32_t mNextAutosaveTime = 0;
    int32_t mModelLoaded = 0;
    int32_t mCurrentColorID = kDefaultColorID;
    int32_t mBuildingMode = 0;
    UndoStack mUndo;
    LevelSetLightEnvDataMsg mStoredLight;
    std::map<KYNOBJID, std::string> mModelFileNames;
    KYNOBJID mPendingItem = 0;
    int32_t mPendingItemType = kEmptyPendingItemType;
    bool mBudgetDirty = false;
    // The UI's delegates to the manager go quiet once it is gone.
    KynLifetime mLife;
    // Set once a leave has posted the callbacks' removals, which may still wait in the UI's queue.
    bool mUIRemovalsPosted = false;
    // The bubble's way into the render pipe; the scene bricks the carried bricks would join.
    std::unique_ptr<ProceduralServices> mBubbleServices;
    QVHandle<BRIK::QVBrickList> mConnectingBricks;
};

using BBBManagerPtr = NiPointer<BBBManager>;
