// The input interface's picking: what lies under the cursor, whether the local player could use it from where
// it stands, the cursor image that says so, and the clicks on it.
#include "kyninput/KYNInputInterface.h"

#include "kyncamera/CameraMsg3088.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynui/UIMouseOn3DUI.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/CursorOff.h"
#include "gamemessages/CursorOn.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetInteractionDistance.h"
#include "gamemessages/GetStunned.h"
#include "gamemessages/InteractionAttemptFromOutOfRange.h"
#include "gamemessages/IsPetUsingAbility.h"
#include "gamemessages/IsValidPVPTarget.h"
#include "gamemessages/RequestDisplayObjectInfo.h"
#include "gamemessages/SetPickingTarget.h"
#include "gamemessages/SetPlayerTarget.h"

#include <array>
#include <limits>

namespace
{
// The pick lists the hover tries, in this order; on equal distances the earlier list wins. Lists 0, 6, 10, 15
// and 20 are never hovered.
constexpr std::array<int32_t, 18> kHoverPickOrder = {1,  8,  4,  3,  9,  5, 2,  11, 12,
                                                     13, 14, 16, 17, 18, 7, 19, 21, 22};
// Sizes the cursor table and bounds the raw pick's loop, so pick types run from 0 to 22. A new
// list needs a row in kPickCursors as well as a larger count.
constexpr int32_t kPickListCount = 23;
constexpr int32_t kGameObjectPick = 3;

constexpr int32_t kPickTypePvP = 5;
constexpr int32_t kPickTypeEnemy = 7;
constexpr int32_t kPickTypePet = 12;

constexpr int32_t kCursorNormal = 0;
constexpr int32_t kCursorEnemy = 13;
// Slack beyond the reach within which an object still takes the grey cursor.
constexpr float kGreyBand = 75.0f;

// The hover's sight line stops at what blocks the view of an object.
constexpr uint32_t kSightRayFilter = 0x04000441;
// The raw pick's ray; without bit 30 it passes through the collidables that carry it.
constexpr uint32_t kRawPickFilter = 0x456E1F67;
constexpr uint32_t kRawPickFilterIgnoringGroup30 = 0x056E1F67;
constexpr float kRawPickLength = 2000.0f;

constexpr uint32_t kOutOfRangeTooltipMs = 5000;

// The image an accepted pick shows, in reach and out of it (or when the player cannot interact).
constexpr int32_t kImageUnchanged = -1;
// Kept apart from kImageUnchanged because the two mean different things in ObjectPicked: -1 takes
// the hover and leaves the cursor image as it is, while -2 refuses the object altogether.
constexpr int32_t kNotAccepted = -2;
struct PickCursor
{
    int32_t inRange;
    int32_t grey;
};
// Indexed by pick type, so the order of the rows is the data. Row 1 gives image 2 in reach and 3
// in the grey band. Row 8 refuses the object at every distance.
constexpr std::array<PickCursor, kPickListCount> kPickCursors = {{
    {kImageUnchanged, kImageUnchanged}, // 0
    {2, 3},                             // 1
    {kImageUnchanged, kImageUnchanged}, // 2
    {11, 12},                           // 3: vendors
    {2, 3},                             // 4
    {15, kImageUnchanged},              // 5: players that may be fought
    {kImageUnchanged, kImageUnchanged}, // 6
    {kImageUnchanged, kImageUnchanged}, // 7
    {kNotAccepted, kNotAccepted},       // 8
    {13, 14},                           // 9: shooting galleries
    {kImageUnchanged, kImageUnchanged}, // 10
    {kImageUnchanged, kImageUnchanged}, // 11
    {2, 3},                             // 12: pets, when the pet rule holds
    {2, 3},                             // 13
    {15, 16},                           // 14
    {kImageUnchanged, kImageUnchanged}, // 15
    {15, 16},                           // 16
    {15, 16},                           // 17
    {15, 16},                           // 18
    {15, 16},                           // 19
    {kImageUnchanged, kImageUnchanged}, // 20
    {15, 16},                           // 21
    {kImageUnchanged, kImageUnchanged}, // 22
}};

// A type outside 0 to 22 gives the unchanged image rather than kNotAccepted, so ObjectPicked can
// still take such an object as the hover if it is near enough.
PickCursor CursorForPickType(int32_t pickType)
{
    if (pickType < 0 || pickType >= kPickListCount)
    {
        return {kImageUnchanged, kImageUnchanged};
    }
    return kPickCursors[static_cast<size_t>(pickType)];
}

// Leaves out the square root because RawObjectPick merely compares two distances from the same
// origin, and squaring keeps their order. A gap of (3, 4, 0) gives 25.
float SquaredDistance(const NiPoint3& from, const NiPoint3& to)
{
    const NiPoint3 gap = to - from;
    return gap.x * gap.x + gap.y * gap.y + gap.z * gap.z;
}
} // namespace

// Asks the game object interface afresh on each call and stores nothing, so a change of character
// is seen at once. ClearTarget treats an answer of 0 as having no player.
KYNOBJID KYNInputInterface::GetLocalPlayer()
{
    KYNMsg5004 player;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
    return player.localCharacterID;
}

// The answer comes back inside pick, and the result of the send is dropped. Callers must therefore
// test objectID against 0 before they use the distance or the hit point.
void KYNInputInterface::RunPicker(int32_t pickType, RenderRunPickerMsg& pick)
{
    pick.pickListType = pickType;
    pick.replyMode = kGameObjectPick;
    pick.fill = true;
    m_table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &pick, KYN_MSG_SITE);
}

// Finds the nearest object over the hover lists, drops it if something stands in front, and then
// treats it as a player, an enemy or an ordinary object. The steps after the picking also run when
// nothing was picked or picking was stopped, so a stale cursor or hover does not outlive its
// object.
void KYNInputInterface::HoverPick()
{
    bool cursorSet = false;
    bool keepHover = false;
    bool uiAsked = false;
    if (!m_stopRequested)
    {
        // Starting from the largest float lets the first hit of any list win. With hits at 12 in
        // list 1, 9 in list 8 and 9 in list 4, the result is list 8: 9 beats 12, and the second 9
        // is not strictly smaller.
        RenderRunPickerMsg best;
        int32_t bestType = -1;
        float bestDistance = std::numeric_limits<float>::max();
        for (const int32_t pickType : kHoverPickOrder)
        {
            RenderRunPickerMsg pick;
            RunPicker(pickType, pick);
            if (pick.objectID != 0 && pick.distance < bestDistance)
            {
                bestDistance = pick.distance;
                bestType = pickType;
                best.objectID = pick.objectID;
                best.distance = pick.distance;
                best.hitPoint = pick.hitPoint;
                best.rayOrigin = pick.rayOrigin;
                best.pickedNode = pick.pickedNode;
                best.pickRecord = pick.pickRecord;
            }
        }
        bool hidden = false;
        if (bestType >= 0)
        {
            // The ray runs from the pick's origin to the point it hit. The object counts as hidden
            // when the ray reports a hit on something else, including a hit that carries no object
            // id. A ray that reports no hit leaves the object visible.
            PhysicsRaycastMsg sight;
            sight.from = best.rayOrigin;
            sight.to = best.hitPoint;
            sight.collisionInfo = kSightRayFilter;
            hidden = m_table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &sight, KYN_MSG_SITE) &&
                     sight.hitObject != best.objectID;
        }
        if (bestType >= 0 && !hidden)
        {
            const KYNOBJID object = best.objectID;
            // Set for enemies too, before the hover is decided, so this can differ from
            // m_hoverObject. HandleTargetClicking relies on that: over an enemy the player target
            // is the enemy, while the picking target is still the held hover.
            m_objectUnderCursor = object;
            bool enemy = bestType == kPickTypeEnemy;
            if (bestType == kPickTypePvP)
            {
                GameMsgWrapper<IsValidPVPTarget> valid(GetLocalPlayer());
                valid.msg.targetID = object;
                m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &valid, KYN_MSG_SITE);
                enemy = valid.msg.bValid;
                if (!enemy)
                {
                    ObjectPicked(bestType, object, best.distance);
                    cursorSet = m_pickHandled;
                }
            }
            else if (!enemy)
            {
                // A 3D UI surface under the cursor takes the hover before the object does.
                UIMouseOn3DUI offer;
                // The offer points into best, which lives until the end of the enclosing block, so
                // the pointer is good for the length of this send.
                offer.pick = &best.pickRecord;
                offer.node = best.pickedNode;
                m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &offer, KYN_MSG_SITE);
                if (!offer.handled)
                {
                    ObjectPicked(bestType, object, best.distance);
                }
                // Counts as set whenever the pick was accepted, even if its table row leaves the
                // image unchanged. Otherwise the reset further down would put the normal cursor
                // over such an object.
                cursorSet = m_pickHandled;
                uiAsked = true;
            }
            if (enemy)
            {
                // An enemy keeps whatever the hover held: it is neither taken nor forgotten.
                if (m_enemyCursor)
                {
                    SetCursorImage(kCursorEnemy);
                    cursorSet = true;
                }
                keepHover = true;
            }
        }
    }
    if (!cursorSet)
    {
        SetCursorImage(kCursorNormal);
    }
    // Without the keepHover test, moving across an enemy would drop the hover, since that path
    // does not go through ObjectPicked and so does not set m_pickHandled.
    if (!m_pickHandled && !keepHover)
    {
        // Forgotten without a word to the object: it hears CursorOff only when another takes the hover.
        m_hoverObject = 0;
    }
    // Reached for enemies, players, hidden objects and empty space alike, as these paths made no
    // offer. The message goes out with neither pick nor node filled in.
    if (!uiAsked)
    {
        // Lets the UI clear a hover of its own.
        UIMouseOn3DUI clear;
        m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &clear, KYN_MSG_SITE);
    }
}

// Decides whether an object takes the hover and with which cursor, from its distance, its own
// reach and whether the player can interact. On acceptance it records the hover state that the
// click handlers read later, then tells the old and new objects about the change.
void KYNInputInterface::ObjectPicked(int32_t pickType, KYNOBJID object, float distance)
{
    // The first accepted object keeps the hover while the flag stands; a refused one leaves the
    // flag clear, so another may still be tried.
    if (m_pickHandled)
    {
        return;
    }
    GameMsgWrapper<GetInteractionDistance> interaction(object);
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &interaction, KYN_MSG_SITE);
    float reach = interaction.msg.fDistance;
    if (object != 0)
    {
        GameMsgWrapper<GetInteraction> radius(object);
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &radius, KYN_MSG_SITE);
        reach += radius.msg.additionalInteractionRadius;
    }
    const KYNOBJID player = GetLocalPlayer();
    GameMsgWrapper<GetStunned> stunned(player);
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &stunned, KYN_MSG_SITE);
    const bool canInteract = stunned.msg.bCanInteract;

    // Must be read before m_hoverObject is overwritten below, as HandleCursorOverObject needs both
    // the old and the new object.
    const KYNOBJID previous = m_hoverObject;
    m_hoverOutOfRange = false;
    const PickCursor cursor = CursorForPickType(pickType);
    // In reach is strict and the grey band is inclusive. With an interaction distance of 8 and an
    // extra radius of 2, reach is 10: 9.9 is in reach, 10 and 85 are grey, and 86 is refused. A
    // player who cannot interact gets grey even at 1. Type 5 ignores distance here.
    const bool inReach = canInteract && (distance < reach || pickType == kPickTypePvP);
    int32_t image = kNotAccepted;
    if (inReach)
    {
        image = cursor.inRange;
    }
    else if (distance <= reach + kGreyBand)
    {
        image = cursor.grey;
    }
    // Asked after the distance test so that a pet already out of range costs no message.
    if (image != kNotAccepted && pickType == kPickTypePet)
    {
        // A pet is for anyone while it is wild, and for its owner while it uses an ability.
        GameMsgWrapper<IsPetUsingAbility> pet(object);
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &pet, KYN_MSG_SITE);
        if (!pet.msg.bIsWild && !(pet.msg.OwnerID == player && pet.msg.bIsUsingAbility))
        {
            image = kNotAccepted;
        }
    }
    if (image != kNotAccepted)
    {
        if (image != kImageUnchanged)
        {
            SetCursorImage(image);
        }
        // Means accepted but not usable, which is what HandleOutOfRangeClicking looks for. It was
        // cleared above, so a refused object leaves it false.
        m_hoverOutOfRange = !inReach;
        m_hoverObject = object;
        m_hoverDistance = distance;
        m_hoverPickType = pickType;
        m_hoverInRange = inReach;
        m_pickHandled = true;
    }
    // Called for refused objects too. The hover is then still the previous one, and the call
    // returns without sending anything.
    HandleCursorOverObject(previous);
}

// Sends CursorOff to the old object before CursorOn to the new one, and nothing when they are the
// same, so resting on one object does not repeat the messages each time it is picked.
void KYNInputInterface::HandleCursorOverObject(KYNOBJID previous)
{
    if (m_hoverObject == previous)
    {
        return;
    }
    if (previous != 0)
    {
        GameMsgWrapper<CursorOff> off(previous);
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &off, KYN_MSG_SITE);
    }
    if (m_hoverObject != 0)
    {
        GameMsgWrapper<CursorOn> on(m_hoverObject);
        on.msg.distance = m_hoverDistance;
        m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &on, KYN_MSG_SITE);
    }
}

// Sends the player two separate targets: the hovered object as what to interact with, and the
// object last seen under the cursor as the one to target. Either id may be 0, and both are sent
// regardless.
void KYNInputInterface::HandleTargetClicking()
{
    const KYNOBJID player = GetLocalPlayer();
    GameMsgWrapper<SetPickingTarget> picking(player);
    picking.msg.targetID = m_hoverObject;
    picking.msg.mouseInteraction = MouseInteraction::MOUSE_INTERACT_OTHER;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &picking, KYN_MSG_SITE);
    GameMsgWrapper<SetPlayerTarget> target(player);
    target.msg.target = m_objectUnderCursor;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &target, KYN_MSG_SITE);
}

// Clears the picking target alone; the target given through SetPlayerTarget is left as it was.
void KYNInputInterface::ClearTarget()
{
    const KYNOBJID player = GetLocalPlayer();
    if (player == 0)
    {
        return;
    }
    GameMsgWrapper<SetPickingTarget> picking(player);
    picking.msg.targetID = 0;
    picking.msg.mouseInteraction = MouseInteraction::MOUSE_INTERACT_NONE;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &picking, KYN_MSG_SITE);
}

// Counts clicks on a hovered object that is too far away and, once there are enough, reports the
// attempt to that object. The tooltip is the fallback when the object does not deal with the
// report itself.
void KYNInputInterface::HandleOutOfRangeClicking(KYNOBJID player)
{
    if (m_hoverObject == 0 || !m_hoverOutOfRange)
    {
        return;
    }
    if (m_hoverObject == m_outOfRangeTarget)
    {
        ++m_outOfRangeClicks;
    }
    else
    {
        m_outOfRangeTarget = m_hoverObject;
    }
    // With a threshold of 1 and no clicks counted, the first click on an object just records it,
    // as 1 is greater than 0. The second raises the count to 1 and gets through, reporting attempt
    // number 2. The count then returns to 0 and the threshold becomes 2.
    if (m_outOfRangeThreshold > m_outOfRangeClicks)
    {
        return;
    }
    // The threshold grows with every report and never comes back down.
    GameMsgWrapper<InteractionAttemptFromOutOfRange> attempt(m_hoverObject);
    attempt.msg.charID = player;
    attempt.msg.attemptNumber = m_outOfRangeThreshold + 1;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &attempt, KYN_MSG_SITE);
    m_outOfRangeClicks = 0;
    ++m_outOfRangeThreshold;
    if (attempt.msg.bHandled)
    {
        return;
    }
    UISendMessage tooltip;
    tooltip.name.SetString("ToggleTooltip");
    tooltip.args.GetOrCreateMember("strDialogText")
        .SetString("You'll need to get closer to interact with that.");
    tooltip.args.GetOrCreateMember("iTime").SetNumber(kOutOfRangeTooltipMs);
    tooltip.args.GetOrCreateMember("bShow").SetBoolean(true);
    m_table.SendInterfaceMessage(KYN_INTERFACE_UI, &tooltip, KYN_MSG_SITE);
}

// Finds the nearest object under the cursor from both physics and all 23 render lists, with no
// regard to reach, hover order or pet rules. It changes no hover state and returns 0 when nothing
// is hit.
KYNOBJID KYNInputInterface::RawObjectPick(bool ignoreGroup30)
{
    CameraMsg3088 ray;
    ray.cameraIndex = BaseCameraMessage::kActiveCamera;
    ray.x = m_device.GetCursorX();
    ray.y = m_device.GetCursorY();
    // Both the physics ray and the distance comparison start from the camera's answer, so without
    // it there is nothing to measure from.
    if (!m_table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &ray, KYN_MSG_SITE))
    {
        return 0;
    }
    const NiPoint3 origin = ray.origin;

    PhysicsRaycastMsg physics;
    physics.from = origin;
    physics.to = origin + ray.direction * kRawPickLength;
    physics.collisionInfo = ignoreGroup30 ? kRawPickFilterIgnoringGroup30 : kRawPickFilter;
    // A hit on something without an object id counts as no hit, so it cannot hide an object found
    // by the render lists.
    const bool physicsHit =
        m_table.SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &physics, KYN_MSG_SITE) && physics.hitObject != 0;

    KYNOBJID renderObject = 0;
    NiPoint3 renderHit;
    float renderDistance = std::numeric_limits<float>::max();
    for (int32_t pickType = 0; pickType < kPickListCount; ++pickType)
    {
        RenderRunPickerMsg pick;
        RunPicker(pickType, pick);
        if (pick.objectID != 0 && pick.distance < renderDistance)
        {
            renderDistance = pick.distance;
            renderObject = pick.objectID;
            renderHit = pick.hitPoint;
        }
    }

    // The render hit wins only if strictly nearer; on a tie physics is taken. Both distances are
    // measured again from the camera origin, so the two hits are compared on one scale.
    if (renderObject != 0 &&
        (!physicsHit || SquaredDistance(origin, renderHit) < SquaredDistance(origin, physics.hitPoint)))
    {
        return renderObject;
    }
    return physicsHit ? physics.hitObject : 0;
}

// Asks the object under the cursor, if there is one, to show information about itself. The picked
// object receives the request, not the player.
void KYNInputInterface::HandleObjectInfoRequest(bool ignoreGroup30, bool skipServerInfoRequest)
{
    const KYNOBJID object = RawObjectPick(ignoreGroup30);
    if (object == 0)
    {
        return;
    }
    GameMsgWrapper<RequestDisplayObjectInfo> request(object);
    request.msg.skipServerInfoRequest = skipServerInfoRequest;
    m_table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &request, KYN_MSG_SITE);
}
