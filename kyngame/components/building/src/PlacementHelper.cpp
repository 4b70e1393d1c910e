#include "kyngame/components/building/PlacementHelper.h"

#include "kyngame/components/building/KYNModularBuildComponent.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <memory>

namespace
{
constexpr const char16_t* kMarkerTexture = u"textures/fx/Large_ground_selected.dds";
} // namespace

PlacementHelper::PlacementHelper(KYNInterfaceTable* table, ProceduralServices* services)
    : mTable(table), mServices(services)
{
}

PlacementHelper::PlacementHelper(PlacementHelper&& other) noexcept : PlacementHelper(other)
{
    other.mInitial.id = 0;
    other.mEquip.id = 0;
}

PlacementHelper& PlacementHelper::operator=(PlacementHelper&& other) noexcept
{
    if (this != &other)
    {
        CleanupGhosts();
        *this = static_cast<const PlacementHelper&>(other);
        other.mInitial.id = 0;
        other.mEquip.id = 0;
    }
    return *this;
}

PlacementHelper::~PlacementHelper()
{
    CleanupGhosts();
}

void PlacementHelper::Load(const ModularBuildSlotData& data, KYNOBJID ownerID)
{
    mPartCode = data.partCode;
    mInitialGhostTemplate = data.initialGhostTemplate;
    mEquipGhostTemplate = data.equipGhostTemplate;
    mExamplePartTemplate = data.examplePartTemplate;
    mOwnerID = ownerID;
    mPlacedModule = 0;
    if (mMarker == nullptr && mServices != nullptr)
    {
        mMarker = new SpinningDropEffect(mServices, kMarkerTexture);
        mMarker->m_fSpinSpeed = kMarkerSpin;
        mMarker->m_fRadius = kMarkerRadius;
    }
}

int32_t PlacementHelper::NextState(int32_t state, int32_t event)
{
    const auto from = [state](std::initializer_list<int32_t> states, int32_t to)
    {
        for (const int32_t s : states)
        {
            if (s == state)
            {
                return to;
            }
        }
        return 0;
    };
    int32_t next = 0;
    switch (event)
    {
    case kStartBuild:
        return kEmpty;
    case kEndBuild:
        return kOutsideBuild;
    case kPartEquipped:
    case kPickedUpElsewhere:
        next = from({kEmpty}, kEmptyCarried) | from({kFilled}, kFilledCarried);
        break;
    case kPartUnequipped:
    case kDroppedElsewhere:
        next = from({kEmptyCarried}, kEmpty) | from({kFilledCarried}, kFilled);
        break;
    case kPlayerNear:
        next = from({kEmptyCarried}, kEmptyCarriedNear) | from({kFilledCarried}, kFilledCarriedNear);
        break;
    case kPlayerFar:
        next = from({kEmptyCarriedNear}, kEmptyCarried) | from({kFilledCarriedNear}, kFilledCarried);
        break;
    case kPlaced:
        next = from({kEmpty, kEmptyCarriedNear, kFilledCarriedNear}, kFilled);
        break;
    case kPickedUp:
        next = from({kFilled}, kEmptyCarried);
        break;
    default:
        break;
    }
    return next != 0 ? next : state;
}

void PlacementHelper::HandleEvent(int32_t event)
{
    if (event < kStartBuild || event > kEndBuild)
    {
        return;
    }
    mState = NextState(mState, event);
    if (mState == kEmpty)
    {
        mPlacedModule = 0;
    }
    UpdateVisuals();
}

void PlacementHelper::UpdateVisuals()
{
    const bool ghostVisible =
        mState == kOutsideBuild || mState == kEmpty || mState == kEmptyCarried || mState == kEmptyCarriedNear;
    mMarkerActive = mState >= kEmptyCarried && mState <= kFilledCarriedNear;
    const bool fast = mState == kEmptyCarriedNear || mState == kFilledCarriedNear;
    KYNModularBuildComponent::MakeVisible(mTable, mInitial.id, ghostVisible);
    if (mMarker == nullptr)
    {
        return;
    }
    mMarker->SetIntensity(fast ? kNearIntensity : kCarriedIntensity);
    if (mMarkerActive && !mMarker->IsShown())
    {
        mMarker->DoShow();
    }
    else if (!mMarkerActive && mMarker->IsShown())
    {
        mMarker->DoHide();
    }
}

KYNOBJID PlacementHelper::NewObjectID() const
{
    KYNGetNewObjectIDMsg newID;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &newID, KYN_MSG_SITE);
    return newID.newID;
}

void PlacementHelper::MakeGhost(Ghost& ghost, KYNOBJID id, ZIM templateID, const NiPoint3& position,
                                const NiQuaternion& rotation)
{
    ghost.id = id;
    ghost.partCode = mPartCode;
    ghost.position = position;
    ghost.templateID = templateID;
    ModularBuild::LoadObject(mTable, id, mOwnerID, templateID, position, rotation, false);
}

void PlacementHelper::InitGhosts(const NiPoint3& position, const NiQuaternion& rotation)
{
    const KYNOBJID id = NewObjectID();
    if (mInitial.id != 0)
    {
        HandleEvent(kStartBuild);
        UpdateVisuals();
    }
    else
    {
        MakeGhost(mInitial, id, mInitialGhostTemplate, position, rotation);
    }
    if (mEquip.id == 0)
    {
        MakeGhost(mEquip, NewObjectID(), mEquipGhostTemplate, position, rotation);
    }
}

void PlacementHelper::CleanupGhosts()
{
    for (const KYNOBJID ghost : {mInitial.id, mEquip.id})
    {
        if (ghost == 0)
        {
            continue;
        }
        auto remove = std::make_unique<DeleteObjectMsg>();
        remove->objectID = ghost;
        TableOrProcess(mTable).PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, 1.0f, std::move(remove),
                                                    KYN_MSG_SITE);
    }
}

void PlacementHelper::RunMarker(float frameTime)
{
    if (mMarker != nullptr && mMarkerActive)
    {
        mMarker->Run(frameTime, static_cast<uint64_t>(mInitial.id));
    }
}

namespace ModularBuild
{
void LoadObject(KYNInterfaceTable* table, KYNOBJID objectID, KYNOBJID spawnerID, ZIM templateID,
                const NiPoint3& position, const NiQuaternion& rotation, bool flag)
{
    ResMgrLoadObjectMsg load;
    load.objectID = objectID;
    load.spawnerID = spawnerID;
    load.templateID = templateID;
    load.flag1 = flag ? 1 : 0;
    load.position = position;
    load.rotation[0] = rotation.m_fX;
    load.rotation[1] = rotation.m_fY;
    load.rotation[2] = rotation.m_fZ;
    load.rotation[3] = rotation.m_fW;
    load.configData.SetBool(u"equipImmed", true);
    load.configData.SetInt32(u"objectWorldState", 0);
    load.configData.SetFloat(u"renderLoadFadeTime", 0.0f);
    TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
}
} // namespace ModularBuild
