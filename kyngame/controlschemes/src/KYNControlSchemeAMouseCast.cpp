/*
 * Forwards the skill, interact and faction keys to the user-control component with this scheme's
 * own arguments and leaves the other actions to scheme A. Presses handled here end auto-run; among
 * the releases handled here only interact does. With no component both methods return at once,
 * before even the base-class handling.
 */
#include "kyngame/KYNControlSchemeAMouseCast.h"

#include "kyngame/KYNUserControlServices.h"

KYNControlSchemeAMouseCast::KYNControlSchemeAMouseCast(KYNGameObject* controlledObject,
                                                       KYNUserControlServices* userControl)
    : KYNControlSchemeA(controlledObject, userControl)
{
}

KYNControlSchemeAMouseCast::~KYNControlSchemeAMouseCast() = default;

void KYNControlSchemeAMouseCast::VirtualActionPressed(uint8_t action, bool fromMouse)
{
    using namespace ControlAction;
    if (mUserControl == nullptr)
    {
        return;
    }
    switch (action)
    {
    case CAST_SKILL:
    case CAST_SKILL_MOUSE:
    case PROPERTY_CARRY_PLACE:
        // Scheme A requests a plain CAST_SKILL with false; here the three actions share true,
        // whatever fromMouse says.
        mUserControl->RequestSkillCast(true);
        break;
    case INTERACT:
        mUserControl->RequestInteraction(fromMouse, false);
        break;
    case FACTION_SKILL_KEY:
        mUserControl->OnFactionKeyPressed(false);
        break;
    default:
        KYNControlSchemeA::VirtualActionPressed(action, fromMouse);
        // Returns instead of breaking, so the base class alone decides about auto-run: a jump
        // keeps it going.
        return;
    }
    mAutoRun = false;
}

void KYNControlSchemeAMouseCast::VirtualActionReleased(uint8_t action, bool fromMouse)
{
    using namespace ControlAction;
    if (mUserControl == nullptr)
    {
        return;
    }
    switch (action)
    {
    case CAST_SKILL:
    case CAST_SKILL_MOUSE:
    case PROPERTY_CARRY_PLACE:
        mUserControl->OnSkillKeyReleased();
        break;
    case INTERACT:
        mUserControl->OnInteractReleased(fromMouse, false);
        mAutoRun = false;
        break;
    case FACTION_SKILL_KEY:
        mUserControl->OnFactionKeyReleased();
        break;
    default:
        KYNControlSchemeA::VirtualActionReleased(action, fromMouse);
        break;
    }
}
