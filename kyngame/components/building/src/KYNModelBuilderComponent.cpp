/*
 * Shows a model growing brick by brick in step with a progress amount. Setting a model requests
 * its brick list, the loaded list is sorted and aimed at the owner's place, and each progress
 * message then sends off the bricks still owed, which Run moves every frame. The order matters,
 * because bricks are addressed by their index in the sorted list. mLoader holds the bricks, their
 * spawned flags and the visualization for all of these steps. With the level editor active the
 * component registers no messages.
 */
#include "kyngame/components/building/KYNModelBuilderComponent.h"

#include "ModelComponentMessages.h"
#include "kyngame/components/building/BrickVisualizationArc.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynutil/KynLogger.h"

#include "gamemessages/BricksLoaded.h"
#include "gamemessages/GetModelZIM.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/SetModelToBuild.h"
#include "gamemessages/SpawnModelBricks.h"

#include <algorithm>
#include <cmath>

namespace
{
using C = KYNModelBuilderComponent;
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<SetModelToBuild>, &C::onSetModelToBuild},
    {&MessagePrototype<SpawnModelBricks>, &C::onSpawnModelBricks},
    {&MessagePrototype<BricksLoaded>, &C::onBricksLoaded},
    {&MessagePrototype<GetModelZIM>, &C::onGetModelZIM},
};
} // namespace

KYNModelBuilderComponent::KYNModelBuilderComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mLoader(table)
{
    // Startup makes the same test, so in the editor the component is neither activated nor given
    // messages.
    if (!KYNLevel::IsQMActive())
    {
        Activate();
    }
}

void KYNModelBuilderComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    if (KYNLevel::IsQMActive())
    {
        return;
    }
    RegisterMessages(*this, kMessages);
    mLoader.SetOwnerObject(ModelComponentMessages::OwnerID(owner),
                           ModelComponentMessages::OwnerTemplate(owner));
    mLoader.SetVisualizationStyle(KynQBXMLHelper::kStyleArc);
}

void KYNModelBuilderComponent::Run(uint32_t, float frameTime)
{
    if (BrickVisualization* visualization = mLoader.GetVisualization())
    {
        visualization->DoBrickVisualization(frameTime);
    }
}

// The former model's bricks go before the new list is requested. Template -1 means no model, so it
// only clears.
bool KYNModelBuilderComponent::onSetModelToBuild(GameMessageBase& message)
{
    mLoader.Despawn(true);
    mModelTemplate = static_cast<SetModelToBuild&>(message).templateID;
    if (mModelTemplate != -1)
    {
        mLoader.RequestBrickList(mModelTemplate);
    }
    return true;
}

bool KYNModelBuilderComponent::onBricksLoaded(GameMessageBase& message)
{
    // Another helper of the same object (a destroyable's, a visualisation's) tells of its own bricks.
    if (static_cast<BricksLoaded&>(message).pLoader == &mLoader)
    {
        PrepareBuild();
    }
    return true;
}

void KYNModelBuilderComponent::PrepareBuild()
{
    GetPosition position;
    GetRotation rotation;
    ModelComponentMessages::ToOwner(GetOwner(), position);
    ModelComponentMessages::ToOwner(GetOwner(), rotation);
    // Spawning goes by index, so this sort decides the order in which the bricks appear and must
    // come before the first one is sent.
    mLoader.SortBricksByHeight();
    // CountSpawnedBricks has to start from 0, or the first progress message would skip bricks.
    mLoader.ClearSpawnedFlags();
    if (BrickVisualization* visualization = mLoader.GetVisualization())
    {
        visualization->ClearBrickInfo();
        visualization->SetVisualizationState(1);
        // The quaternion takes w first, unlike the message's x, y, z, w naming.
        visualization->SetTarget(position.pos, NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z));
    }
    mProgress = 0.0f;
}

bool KYNModelBuilderComponent::onSpawnModelBricks(GameMessageBase& message)
{
    const auto& spawn = static_cast<SpawnModelBricks&>(message);
    // The amount comes from the server: one that is not a number would pass the clamp and leave a progress no
    // brick count can be taken from.
    if (!std::isfinite(spawn.amount))
    {
        GetKynLogger().LogF(3, u"Model build progress refused: the amount is not a number");
        return true;
    }
    mProgress = std::clamp(spawn.amount, 0.0f, 1.0f);
    const int32_t already = mLoader.CountSpawnedBricks();
    const auto total = static_cast<int32_t>(mLoader.GetBrickCount());
    // Progress is a total, not a step, so bricks already sent are subtracted: 40 bricks at 0.5
    // make 20, and with 12 sent, 8 more follow with indexes 12 to 19. The fraction is cut off, so
    // at 0.99 a model of 10 bricks shows 9. A lower amount than before gives a count below 1 and
    // takes nothing back.
    const int32_t count = static_cast<int32_t>(static_cast<float>(total) * mProgress) - already;
    // Null when there is no visualization or when it is of another style.
    auto* arc = dynamic_cast<BrickVisualizationArc*>(mLoader.GetVisualization());
    if (count < 1 || arc == nullptr)
    {
        return true;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        // The delay grows with i, so the bricks of one batch leave one after another, the first
        // without waiting.
        arc->SpawnArcBrick(static_cast<uint32_t>(already + i), spawn.pos, static_cast<float>(i) * kStagger,
                           kFlightTime);
    }
    return true;
}

bool KYNModelBuilderComponent::onGetModelZIM(GameMessageBase& message)
{
    static_cast<GetModelZIM&>(message).modelZIM = mModelTemplate;
    return true;
}
