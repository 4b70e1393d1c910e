/*
 * Ties the rotation of an editor object to the level's light, so that turning the object turns the
 * light. Startup reads the light once and rotates the object to match; from then on each rotation
 * message is turned back into a light direction and sent to the level, and the UI is told. Both
 * directions agree that the object's z axis is the light's direction.
 */
#include "kyngame/components/rendering/KYNQMLightDirectionGadgetComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/LevelSetLightEnvDataMsg.h"
#include "kynui/UILightDirectionChanged.h"

#include "gamemessages/SetRotation.h"
#include "platform/engine/NiQuaternion.h"

namespace
{
constexpr float kNoLength = 1e-6f;

// The unit vector, or nothing for one too short to have a direction.
NiPoint3 Unit(const NiPoint3& vector)
{
    const float length = vector.Length();
    return length > kNoLength ? vector / length : NiPoint3(0.0f, 0.0f, 0.0f);
}
} // namespace

KYNQMLightDirectionGadgetComponent::KYNQMLightDirectionGadgetComponent(int32_t componentID,
                                                                       KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
}

KYNInterfaceTable& KYNQMLightDirectionGadgetComponent::Table() const
{
    return TableOrProcess(mTable);
}

// Expects a unit vector or zero; zero gives the identity. The direction becomes the third axis.
// For (1, 0, 0) the first axis is (0, 0, -1) and the second (0, 1, 0); for (0, 1, 0) the fallback
// makes the first (-1, 0, 0).
NiMatrix3 KYNQMLightDirectionGadgetComponent::RotationAlong(const NiPoint3& direction)
{
    if (direction.Length() <= kNoLength)
    {
        return NiMatrix3::IDENTITY;
    }
    // Up x d has the length of the sine between them: unit only for a level light, and nothing for one
    // straight up or down, which takes its first axis from the z axis instead.
    NiPoint3 first = Unit(NiPoint3(0.0f, 1.0f, 0.0f).Cross(direction));
    if (first.Length() <= kNoLength)
    {
        first = Unit(NiPoint3(0.0f, 0.0f, 1.0f).Cross(direction));
    }
    return NiMatrix3(first, direction.Cross(first), direction);
}

void KYNQMLightDirectionGadgetComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    if (!KYNLevel::IsQMActive() || owner == nullptr)
    {
        return;
    }
    LevelMsg7141 light;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &light, KYN_MSG_SITE);
    NiQuaternion rotation;
    rotation.FromRotation(RotationAlong(Unit(light.lightPosition)));
    SetRotation turn;
    turn.w = rotation.GetW();
    turn.x = rotation.GetX();
    turn.y = rotation.GetY();
    turn.z = rotation.GetZ();
    owner->iSendMessage(turn);
    // Registered only after the first rotation was sent, so that the light is not written back
    // from the value just read.
    static const SetRotation prototype;
    RegisterMessage(prototype, &KYNQMLightDirectionGadgetComponent::OnSetRotation);
}

bool KYNQMLightDirectionGadgetComponent::OnSetRotation(GameMessageBase& message)
{
    const auto& turned = static_cast<SetRotation&>(message);
    NiMatrix3 rotation;
    NiQuaternion(turned.w, turned.x, turned.y, turned.z).ToRotation(rotation);
    LevelSetLightEnvDataMsg light;
    light.hasLightPosition = true;
    // Rotating the z axis picks out the third axis, the one RotationAlong filled with the
    // direction. The UI message follows the level's, so the new light is already sent.
    light.lightPosition = rotation * NiPoint3(0.0f, 0.0f, 1.0f);
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &light, KYN_MSG_SITE);
    UILightDirectionChanged changed;
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &changed, KYN_MSG_SITE);
    return true;
}
