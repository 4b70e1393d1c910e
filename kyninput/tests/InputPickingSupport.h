/*
 * Runs the real input interface among scripted neighbours, so that a test can stage what lies
 * under the cursor and read back what the interface did. A test adds objects, stages render and
 * physics hits, runs a frame or sends a message, then compares the cursor, the hover and the
 * recorded traffic. The scripted answers read the fixture's members when they are called, so a
 * change between two frames takes effect at once. A frame empties just the list of asked pick
 * types; the other recordings grow until a test clears them.
 */
#pragma once

#include "InputTestSupport.h"

#include "kyninput/InputMsg6031.h"
#include "kyninput/KYNInputInterface.h"

#include "kyngame/testing/GameObjWorldFixture.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynui/UIMouseOn3DUI.h"

#include "gamemessages/CursorOff.h"
#include "gamemessages/CursorOn.h"
#include "gamemessages/GetGMLevel.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetStunned.h"
#include "gamemessages/InteractionAttemptFromOutOfRange.h"
#include "gamemessages/IsPetUsingAbility.h"
#include "gamemessages/IsValidPVPTarget.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/SetInteractionDistance.h"
#include "gamemessages/SetPickingTarget.h"
#include "gamemessages/SetPlayerTarget.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The game messages the objects of a picking case answer.
namespace picking_prototypes
{
// Enter is given the addresses of these objects. As inline variables at namespace scope they exist
// once in the program and outlive every fixture that points at them.
inline const GetInteraction kInteraction;
inline const GetStunned kStunned;
inline const IsValidPVPTarget kValidPvP;
inline const IsPetUsingAbility kPet;
inline const CursorOn kCursorOn;
inline const CursorOff kCursorOff;
inline const SetPickingTarget kPickingTarget;
inline const SetPlayerTarget kPlayerTarget;
inline const InteractionAttemptFromOutOfRange kOutOfRange;
inline const GetGMLevel kGMLevel;
} // namespace picking_prototypes

// The input interface in a running game-object world whose render, physics, camera and UI neighbours record
// and answer as a case says; objects answer the interaction questions from their Responder.
class InputPickingTest : public GameObjWorldTest
{
protected:
    // Made the local character by the constructor. Its number shows up as text in expected lines,
    // such as "thing InteractionAttemptFromOutOfRange 100 1".
    static constexpr KYNOBJID kPlayer = 100;

    // The defaults describe an ordinary object: it may interact, is no PvP target, has level 0 and
    // is neither wild nor owned. Tests alter the fields through the reference AddObject returns or
    // through responders[id], and the next message is answered with the new values.
    struct Responder
    {
        // Starts each line that the object adds to said, so tests can tell who was told what.
        std::string name;
        float extraRadius = 0.0f;
        bool canInteract = true;
        bool validPvP = false;
        uint8_t gmLevel = 0;
        bool wild = false;
        KYNOBJID owner = 0;
        bool usingAbility = false;
        bool attemptHandled = false;
    };

    // What the render picker finds in one pick list.
    struct RenderHit
    {
        KYNOBJID object = 0;
        // Kept apart from hitPoint because the two may disagree: Hit makes them match, while the
        // raw object pick test sets them against each other.
        float distance = 0.0f;
        NiPoint3 hitPoint;
    };

    InputPickingTest()
    {
        table.UnregisterInterface(&input);
        table.RegisterInterface(&inputInterface);
        inputInterface.Startup();
        AddObject(kPlayer, "player");
        GameMsgWrapper<SetActiveLocalCharacterID> local(0);
        local.msg.playerID = kPlayer;
        Send(local);

        render.Answer<RenderRunPickerMsg>(
            [this](RenderRunPickerMsg& pick)
            {
                pickedLists.push_back(pick.pickListType);
                EXPECT_EQ(pick.replyMode, 3);
                EXPECT_TRUE(pick.fill);
                // The origin is filled in even when the list finds nothing; the object fields then
                // stay as the sender left them, and the request still succeeds.
                pick.rayOrigin = rayOrigin;
                const auto hit = renderHits.find(pick.pickListType);
                if (hit != renderHits.end())
                {
                    pick.objectID = hit->second.object;
                    pick.distance = hit->second.distance;
                    pick.hitPoint = hit->second.hitPoint;
                    // The node and the record name the same object, one per pick list, which lets
                    // a test tell from an offer to the UI which list it came from.
                    pick.pickedNode = ListNode(pick.pickListType);
                    pick.pickRecord.m_pkObject = ListNode(pick.pickListType);
                }
                return true;
            });
        physics.Answer<PhysicsRaycastMsg>(
            [this](PhysicsRaycastMsg& ray)
            {
                // Recorded before the answer is written, so the stored copy holds the request as
                // sent, and a ray that hits nothing is counted too.
                rays.push_back(ray);
                if (!physicsHit.has_value())
                {
                    return false;
                }
                ray.hitObject = physicsHit->first;
                ray.hitPoint = physicsHit->second;
                return true;
            });
        ui.Answer<UIMouseOn3DUI>(
            [this](UIMouseOn3DUI& offer)
            {
                uiOffers.push_back(offer.pick != nullptr ? offer.pick->GetAVObject() : nullptr);
                uiNodes.push_back(offer.node);
                // A clearing offer carries no record and is therefore never reported as handled,
                // even while uiHandles is set.
                offer.handled = uiHandles && offer.pick != nullptr;
                return true;
            });
        log.Clear();
        said.clear();
    }
    // The interface is shut down while it is still registered and then taken out of the table,
    // because the table belongs to the base fixture and would otherwise outlive the member it
    // points to.
    ~InputPickingTest() override
    {
        inputInterface.Shutdown();
        table.UnregisterInterface(&inputInterface);
    }

    // An object in the world that answers as its responder says and notes what it is told in said; the object
    // itself keeps its interaction distance.
    Responder& AddObject(KYNOBJID id, const std::string& name, float reach = 10.0f)
    {
        using namespace picking_prototypes;
        // References into a std::map survive later insertions, so a test may keep this one while
        // it adds more objects.
        Responder& responder = responders[id];
        responder.name = name;
        Enter(id, name,
              {&kInteraction, &kStunned, &kValidPvP, &kPet, &kCursorOn, &kCursorOff, &kPickingTarget,
               &kPlayerTarget, &kOutOfRange, &kGMLevel});
        // The handler captures the id and looks the responder up for each message instead of
        // holding a copy, which is why later changes to the responder count.
        components[id]->onHandle = [this, id](TestComponent&, GameMessageBase& message)
        { return Answer(responders[id], message); };
        // This message is not among those handed to Enter for the test component. The default
        // reach of 10 is the base of the distances in the case tables.
        GameMsgWrapper<SetInteractionDistance> distance(id);
        distance.msg.fDistance = reach;
        Send(distance);
        return responder;
    }

    // Replies are written into the message itself, after a cast that is valid because messageID
    // identifies the concrete type. The questions about radius, stun, pet state and level are
    // answered silently; the PvP question and the notifications leave a line in said, so expected
    // lists must include them in order.
    bool Answer(const Responder& responder, GameMessageBase& message)
    {
        const std::string& name = responder.name;
        switch (message.messageID)
        {
        case GetInteraction::kID:
            static_cast<GetInteraction&>(message).additionalInteractionRadius = responder.extraRadius;
            break;
        case GetStunned::kID:
            static_cast<GetStunned&>(message).bCanInteract = responder.canInteract;
            break;
        case IsValidPVPTarget::kID:
        {
            auto& valid = static_cast<IsValidPVPTarget&>(message);
            said.push_back(name + " IsValidPVPTarget " + std::to_string(valid.targetID));
            valid.bValid = responder.validPvP;
            break;
        }
        case IsPetUsingAbility::kID:
        {
            auto& pet = static_cast<IsPetUsingAbility&>(message);
            pet.bIsWild = responder.wild;
            pet.OwnerID = responder.owner;
            pet.bIsUsingAbility = responder.usingAbility;
            break;
        }
        case CursorOn::kID:
            // std::to_string prints a float with six decimals, so a distance of 5 reads "5.000000"
            // in the expected lines.
            said.push_back(name + " CursorOn " + std::to_string(static_cast<CursorOn&>(message).distance));
            break;
        case CursorOff::kID:
            said.push_back(name + " CursorOff");
            break;
        case SetPickingTarget::kID:
        {
            const auto& picking = static_cast<SetPickingTarget&>(message);
            // The cast puts the interaction into the line as a plain number, the last 2 in "player
            // SetPickingTarget 200 2".
            said.push_back(name + " SetPickingTarget " + std::to_string(picking.targetID) + " " +
                           std::to_string(static_cast<int32_t>(picking.mouseInteraction)));
            break;
        }
        case SetPlayerTarget::kID:
            said.push_back(name + " SetPlayerTarget " +
                           std::to_string(static_cast<SetPlayerTarget&>(message).target));
            break;
        case InteractionAttemptFromOutOfRange::kID:
        {
            auto& attempt = static_cast<InteractionAttemptFromOutOfRange&>(message);
            said.push_back(name + " InteractionAttemptFromOutOfRange " + std::to_string(attempt.charID) +
                           " " + std::to_string(attempt.attemptNumber));
            attempt.bHandled = responder.attemptHandled;
            break;
        }
        case GetGMLevel::kID:
            static_cast<GetGMLevel&>(message).ucGMLevel = responder.gmLevel;
            break;
        default:
            break;
        }
        return true;
    }

    // The render picker finds the object in that list at that distance, straight ahead of the ray origin.
    void Hit(int32_t pickType, KYNOBJID object, float distance)
    {
        // A list holds one hit, and a second call for the same list replaces it. With the origin
        // at (1, 2, 3), a distance of 4 puts the hit point at (1, 2, 7).
        renderHits[pickType] = {object, distance, rayOrigin + NiPoint3(0.0f, 0.0f, distance)};
    }

    // One frame of the interface.
    void Frame()
    {
        // Cleared first, so that afterwards the list shows what this frame asked and nothing from
        // earlier ones.
        pickedLists.clear();
        inputInterface.Run(0, 0.016f);
    }

    // Goes through the interface table as another interface would. The message is passed by
    // address, so the caller can read reply fields from it afterwards.
    bool SendInputMessage(BaseMessage& message)
    {
        return table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &message, KYN_MSG_SITE);
    }

    int32_t Cursor() const { return inputInterface.GetBindings().m_currentCursor; }

    // Asks by message instead of reading the interface's state. Object 0 means that nothing is
    // hovered.
    std::pair<KYNOBJID, bool> Hover()
    {
        InputMsg6031 hover;
        SendInputMessage(hover);
        return {hover.object, hover.inRange};
    }

    // Has to be declared before inputInterface, whose initialiser wraps this pointer in a
    // unique_ptr. Ownership goes with it, so the fixture must not delete it.
    FakeInputDevices* devices = new FakeInputDevices;
    KYNInputInterface inputInterface{table, std::unique_ptr<InputDevices>(devices)};
    std::map<KYNOBJID, Responder> responders;
    std::map<int32_t, RenderHit> renderHits;
    // Points given by hand in the tests are world positions: (1, 2, 5) lies two units ahead of
    // this origin.
    NiPoint3 rayOrigin{1.0f, 2.0f, 3.0f};
    // Empty means that the ray meets nothing and the request fails. A value with object 0 is
    // different: something was hit, but it carries no object.
    std::optional<std::pair<KYNOBJID, NiPoint3>> physicsHit;
    bool uiHandles = false;
    std::vector<int32_t> pickedLists;
    std::vector<PhysicsRaycastMsg> rays;
    // What each offer's pick record names (none for a clearing offer), and the node it carries.
    std::vector<const NiAVObject*> uiOffers;
    // Each offer adds one entry here and one to uiOffers, so indexes match only while neither list
    // is cleared alone.
    std::vector<NiNodePtr> uiNodes;
    // The scene node each pick list answers with, and its record names.
    NiNode* ListNode(int32_t pickType)
    {
        // Created at first use and kept for the fixture's life, so comparing node pointers holds
        // across frames.
        NiNodePtr& node = listNodes[pickType];
        if (node == nullptr)
        {
            node = new NiNode;
        }
        return node;
    }
    std::map<int32_t, NiNodePtr> listNodes;
    // What the objects were told, in order: "vendor CursorOn 9.900000".
    std::vector<std::string> said;
};
