#include "kynruzadezoreru/BBBManager.h"

#include "kyninterface/KYNInterfaceTable.h"

namespace
{
constexpr int32_t kSeparateBuildSpace = 0;
constexpr int32_t kInWorld = 1;
constexpr int32_t kOnProperty = 2;
} // namespace

BBBManager::BBBManager(KYNInterfaceTable& table) : mTable(table) {}

void BBBManager::Activate(BBBMsg2001& message)
{
    if (mActive)
    {
        return;
    }
    if (&message != &mEntry)
    {
        mEntry.rotation = message.rotation;
        mEntry.position = message.position;
        mEntry.placementKind = message.placementKind;
        mEntry.propertyObject = message.propertyObject;
    }
    if (mEntry.placementKind == kOnProperty && mEntry.propertyObject == 0)
    {
        mEntry.placementKind = kInWorld;
    }
    mGridVisible = mEntry.placementKind == kSeparateBuildSpace;
    mBuildingMode = 0;
    mCurrentColorID = kDefaultColorID;
    mActive = true;
    mBudgetDirty = true;
}

void BBBManager::Deactivate(int32_t)
{
    mActive = false;
}

void BBBManager::Frame(uint32_t, float)
{
    if (!mActive)
    {
        return;
    }
    mBudgetDirty = false;
}

void BBBManager::SetPendingItem(KYNOBJID item, int32_t inventoryType)
{
    mPendingItem = item;
    mPendingItemType = inventoryType;
}

// The scene, inventory, saving, loading and conversion below are filled by their own parts of build mode;
// until then the messages that reach them are answered and change nothing.
void BBBManager::putBrickOnClickStick(int32_t) {}

void BBBManager::LoadModelFile(const std::u16string&) {}

std::string BBBManager::generateModelFromQbxml(const std::u16string&)
{
    return {};
}

void BBBManager::useInventoryItem(KYNOBJID, int32_t) {}

void BBBManager::CancelPendingSave() {}

void BBBManager::dumpBrickPhysics() {}

void BBBManager::HandleSaveResponse(const uint8_t*, uint32_t) {}

void BBBManager::HandleAutosaveLoadResponse(const uint8_t*, uint32_t) {}

void BBBManager::HandleItemLoadResponse(const uint8_t*, uint32_t) {}
