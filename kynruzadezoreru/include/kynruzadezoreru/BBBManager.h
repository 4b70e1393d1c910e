#pragma once

#include "kynruzadezoreru/BBBMsg2001.h"

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <string>
#include <vector>

class GFxValue;
class KYNInterfaceTable;

// The controller of build mode: one for the whole process, owned by the build-mode interface, entered and
// left many times. Entering and leaving keep the entry parameters and the state the interface answers from;
// the scene, tools, saving, loading and the model converter are the operations the interface forwards to.
class BBBManager : public NiRefObject
{
public:
    static constexpr int32_t kDefaultColorID = 23;
    static constexpr int32_t kEmptyPendingItemType = 12;
    // The camera interface's slot and type of the build camera.
    static constexpr int32_t kBuildCamera = 3;

    // The build area: its outline (corners at y = 0, in the root's space) and its height range.
    struct BuildBounds
    {
        std::vector<NiPoint3> outline;
        float bottom = 0.0f;
        float top = 0.0f;
    };

    explicit BBBManager(KYNInterfaceTable& table);

    // Does nothing while build mode is active; the entry parameters are kept for a later re-entry (2002).
    void Activate(BBBMsg2001& message);
    // 0 a normal exit, 1 an exit during a network reset, 2 an exit followed at once by a re-entry.
    void Deactivate(int32_t leaveMode);
    // Each frame while active.
    void Frame(uint32_t milliseconds, float seconds);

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
    void SetBuildBounds(const BuildBounds& bounds);
    const BuildBounds& GetBuildBounds() const { return mBounds; }

    // Operations of the scene, the inventory bricks, the saver, the loads and the model converter that the
    // interface's messages reach.
    void putBrickOnClickStick(int32_t designID);
    void LoadModelFile(const std::u16string& path);
    std::string generateModelFromQbxml(const std::u16string& path);
    void useInventoryItem(KYNOBJID item, int32_t inventoryType);
    void CancelPendingSave();
    void dumpBrickPhysics();
    void HandleSaveResponse(const uint8_t* packet, uint32_t length);
    void HandleAutosaveLoadResponse(const uint8_t* packet, uint32_t length);
    void HandleItemLoadResponse(const uint8_t* packet, uint32_t length);

private:
    KYNInterfaceTable& mTable;
    BuildBounds mBounds;
    BBBMsg2001 mEntry;
    bool mActive = false;
    bool mGridVisible = true;
    int32_t mCurrentColorID = kDefaultColorID;
    int32_t mBuildingMode = 0;
    KYNOBJID mPendingItem = 0;
    int32_t mPendingItemType = kEmptyPendingItemType;
    bool mBudgetDirty = false;
};

using BBBManagerPtr = NiPointer<BBBManager>;
