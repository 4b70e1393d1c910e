#include "kynruzadezoreru/B3BRIKConnectivity.h"

#include "kyncamera/CameraMsg3088.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsGetHeightFieldSystemMsg.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiTransform.h"
#include "platform/physics/hkpPhysicsSystem.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>

namespace
{
// The bridges alive now: an archive that arrives after its bridge has gone is dropped.
std::unordered_set<B3BRIKConnectivity*>& LiveBridges()
{
    static std::unordered_set<B3BRIKConnectivity*> live;
    return live;
}
} // namespace

B3BRIKConnectivity::B3BRIKConnectivity(KYNInterfaceTable& table) : mTable(table), mOpenDatabase(&BRIK::CreateQVDBS)
{
    LiveBridges().insert(this);
    requestQVAPIBrickDB();
}

B3BRIKConnectivity::~B3BRIKConnectivity()
{
    LiveBridges().erase(this);
    releaseLibraryObjects();
    mScratchBrickList.reset();
    mDatabase.reset();
    mRootNode = nullptr;
}

void B3BRIKConnectivity::requestQVAPIBrickDB()
{
    std::error_code failed;
    ResMgrRequestResourceMsg request;
    request.fileName = std::filesystem::current_path(failed).string() + kBrickArchiveName;
    request.resourceKind = ResMgrRequestResourceMsg::kKindRawFile;
    request.completion = &B3BRIKConnectivity::brickDBLoaded;
    request.completionContext = this;
    mTable.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
}

void B3BRIKConnectivity::brickDBLoaded(ResMgrRequestResourceMsg* request)
{
    if (request == nullptr || request->fileData == nullptr)
    {
        return;
    }
    auto* bridge = static_cast<B3BRIKConnectivity*>(request->completionContext);
    if (!LiveBridges().contains(bridge) || bridge->mDatabase || !bridge->mOpenDatabase)
    {
        return;
    }
    const ResMgrFileData& file = *request->fileData;
    if (file.GetData() == nullptr || file.GetSize() <= 0)
    {
        return;
    }
    bridge->mDatabase.reset(bridge->mOpenDatabase(file.GetData(), file.GetSize(), u"Tessar", 0, 0));
}

void B3BRIKConnectivity::initialize(NiNode* root)
{
    NiNodePtr node = root;
    if (mInitialized)
    {
        return;
    }
    mInitialized = true;
    if (!mDatabase)
    {
        return;
    }
    mScene.reset(mDatabase->GetScene());
    if (mScene)
    {
        mScene->SetListener(this);
    }
    mClickStick.reset(mDatabase->GetClickStick());
    if (mClickStick)
    {
        mClickStick->SetGridHeight(0.0f);
        mClickStick->SetRepeat(false);
    }
    mScratchBrickList.reset(mDatabase->CreateBrickList());
    mHingeManipulator.reset(mDatabase->GetHingeManipulator());
    setRootTransformNode(node);
}

void B3BRIKConnectivity::setRootTransformNode(NiNode* root)
{
    mRootNode = root;
    if (!mScene)
    {
        return;
    }
    PhysicsGetHeightFieldSystemMsg request;
    request.worldIndex = 0;
    request.flags = 1;
    NiTransform transform;
    if (mRootNode != nullptr)
    {
        transform = mRootNode->GetWorldTransform();
        request.transform = &transform;
    }
    if (mTable.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &request, KYN_MSG_SITE) && request.system != nullptr)
    {
        // The scene keeps its own reference; ours, the sender's, goes.
        mScene->SetAttachedSystem(request.system);
        request.system->removeReference();
        return;
    }
    mScene->SetAttachedSystem(nullptr);
}

void B3BRIKConnectivity::releaseLibraryObjects()
{
    if (!mInitialized)
    {
        return;
    }
    mHingeManipulator.reset();
    mClickStick.reset();
    if (mScene)
    {
        mScene->SetAttachedSystem(nullptr);
        mScene->SetListener(nullptr);
    }
    mScene.reset();
    mInitialized = false;
}

void B3BRIKConnectivity::detach(NiNode* root)
{
    if (root == nullptr || root == mRootNode)
    {
        mRootNode = nullptr;
    }
}

BRIK::Vector3 B3BRIKConnectivity::ToLibraryPoint(const NiPoint3& world) const
{
    if (mRootNode == nullptr)
    {
        return {world.x, world.y, world.z};
    }
    const NiTransform& root = mRootNode->GetWorldTransform();
    const NiPoint3 local = root.m_Rotate.Transpose() * (world - root.m_Translate);
    const float scale = root.m_fScale;
    return {local.x / scale, local.y / scale, local.z / scale};
}

BRIK::Vector3 B3BRIKConnectivity::ToLibraryDirection(const NiPoint3& world) const
{
    if (mRootNode == nullptr)
    {
        return {world.x, world.y, world.z};
    }
    const NiPoint3 local = mRootNode->GetWorldTransform().m_Rotate.Transpose() * world;
    return {local.x, local.y, local.z};
}

bool B3BRIKConnectivity::convertToQVRay(int32_t x, int32_t y, BRIK::Vector3& origin, BRIK::Vector3& direction)
{
    CameraMsg3088 ray;
    ray.cameraIndex = kBuildCamera;
    ray.x = x;
    ray.y = y;
    if (!mTable.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &ray, KYN_MSG_SITE))
    {
        return false;
    }
    const BRIK::Vector3 localOrigin = ToLibraryPoint(ray.origin);
    const BRIK::Vector3 localDirection = ToLibraryDirection(ray.direction);
    const float originLength = BRIK::Length(localOrigin);
    const float directionLength = BRIK::Length(localDirection);
    // A degenerate root (scale 0) gives infinities or NaN, which no comparison lets through.
    if (!(originLength <= kMaxRayLength) || !(directionLength <= kMaxRayLength) || directionLength == 0.0f)
    {
        return false;
    }
    origin = localOrigin;
    direction = {localDirection.x / directionLength, localDirection.y / directionLength,
                 localDirection.z / directionLength};
    return true;
}
