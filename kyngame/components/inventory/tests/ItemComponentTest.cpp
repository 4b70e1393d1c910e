/*
 * Drives the inventory's item component through game messages and checks what it sends out in
 * return. Two probes surround the item: one on the wearer, object 1, and one on the item object,
 * 50. Each writes the messages it hears as short text lines into `sent` or `given`, and answers
 * from fixture members that a case may change at any moment. A typical case adds an item, clears
 * the lines that entering the world produced, sends a message and compares the lines in order.
 * Items share one object ID, so each is deleted before the next is added.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/inventory/InventoryComponentCreators.h"
#include "kyngame/components/inventory/ItemEquipTimer.h"
#include "kyngame/components/inventory/KYNItemComponent.h"

#include "client/KYNMainStateMachine.h"
#include "client/KYNTranslator.h"
#include "kynnetclient/KynChatLine.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynruzadezoreru/BBBMsg2017.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AttachItem.h"
#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/CheckBuildType.h"
#include "gamemessages/CheckPrecondition.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/ClearItemsOwner.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/DeleteModelFromClient.h"
#include "gamemessages/DetachItem.h"
#include "gamemessages/EquipItem.h"
#include "gamemessages/GetBuildType.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetItemOwner.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/IsItemEquippable.h"
#include "gamemessages/IsItemEquipped.h"
#include "gamemessages/ModularBuildBegin.h"
#include "gamemessages/ModularBuildEnd.h"
#include "gamemessages/ModulePickedUp.h"
#include "gamemessages/NotifyClientFailedPrecondition.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PostLoadEquip.h"
#include "gamemessages/PropertyEditorBegin.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/ReportItemInfo.h"
#include "gamemessages/RequestPickTypeUpdate.h"
#include "gamemessages/SetColor.h"
#include "gamemessages/SetInteractionDistance.h"
#include "gamemessages/SetLegs.h"
#include "gamemessages/SetTorso.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/UnEquipItem.h"
#include "kyngame/KYNMsg5004.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogCapture.h"

#include <cmath>
#include <set>

namespace
{
constexpr KYNOBJID kOwner = 1;
constexpr KYNOBJID kItem = 50;
constexpr KYNOBJID kExhibit = 60;

// What the item's own render component would answer: a node, none yet, or nothing at all.
enum class Render
{
    // The item object gets no probe at all, so no component of the fixture answers GetNode. The
    // cases expect such an item to count as worn at once, without a retry timer.
    None,
    Loaded,
    // The probe handles GetNode but leaves the node in the message untouched, which is how the
    // item can tell "not ready yet" from "renders nothing".
    NotLoaded,
};

std::string Narrow(const std::u16string& text)
{
    return WStringToUTF8(text);
}

// The wearer (object 1, the local character) records what the item sends it, and the item object's own
// probe component what the item gives it; both answer as a case sets them.
class ItemComponentTest : public GameObjWorldTest
{
protected:
    // Sets up everything an item looks at before any item exists: the game data, the answer to who
    // the local character is, the colour translation, the wearer and a main state machine with no
    // state pushed.
    ItemComponentTest()
    {
        LoadGameData("items.xml");
        // The lambda reads `localCharacter` when the question arrives, not when it is installed,
        // so a case may change the member afterwards.
        iface.answers[KYNMsg5004::kID] = [this](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = localCharacter;
            return true;
        };
        // Adding 1000 makes a translated colour distinguishable from the raw one: game colour
        // 32764 comes back as brick colour 33764, the number the colour case expects.
        bbb.Answer<BBBMsg2017>(
            [](BBBMsg2017& colour)
            {
                colour.brickColorID = colour.gameColorID + 1000;
                return true;
            });
        auto owner = Make(kOwner, 0, 1);
        TestComponent& probe = AddComponent(*owner, "owner");
        // These instances only tell the probe which message types to listen for; the messages that
        // AnswerAsOwner handles are the ones really sent. A type added to its switch has to be
        // listed here too.
        static const PlayFXEffect fx;
        static const AttachItem attach;
        static const DetachItem detach;
        static const SetTorso torso;
        static const SetLegs legs;
        static const PostLoadEquip postLoad;
        static const CheckAllPreconditions all;
        static const CheckPrecondition check;
        static const NotifyClientFailedPrecondition notify;
        static const GetImagination imagination;
        static const GetBuildType buildType;
        static const DeleteModelFromClient deleteModel;
        static const ModulePickedUp picked;
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &fx, &attach, &detach, &torso, &legs, &postLoad, &all, &check, &notify, &imagination,
                 &buildType, &deleteModel, &picked})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message) { return AnswerAsOwner(message); };
        ownerObject = Enter(std::move(owner));
        // Replaces the global machine for the length of the case. Cases that depend on a main
        // state swap it again through SetMainState.
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
    }
    // Undoes the global changes a case can make, so that the next case starts from the same state.
    ~ItemComponentTest() override
    {
        // Goes first because the probes' handlers capture this fixture and write into its members;
        // the objects have to be gone before those members are destroyed.
        DeleteAllObjects();
        GetKYNMainStateMachine() = std::make_unique<StateMachine>();
        // The bounds source is static and would outlive the case that set it, changing the
        // interaction distance measured in later ones.
        KYNItemComponent::SetBoundsSource(nullptr);
    }

    // The state is pushed before the machine is installed, so the global never holds a new machine
    // without its state. The cases call this before AddItem, because an item already consults the
    // state while entering the world.
    static void SetMainState(int32_t state)
    {
        auto machine = std::make_unique<KYNMainStateMachine>();
        machine->PushState(state);
        GetKYNMainStateMachine() = std::move(machine);
    }

    // Turns each message into one line of `sent`, or fills in its answer, choosing the cast by
    // message ID. Queries for imagination and build type are answered without a line, so the
    // expected lists hold only checks and actions. It returns true for everything, so a message
    // the probe hears counts as handled.
    bool AnswerAsOwner(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case PlayFXEffect::kID:
        {
            const auto& fx = static_cast<PlayFXEffect&>(message);
            char priority[16];
            // Two decimals keep float noise out of the text comparison; the usual equip priority
            // reads as 1.07.
            std::snprintf(priority, sizeof priority, "%.2f", fx.priority);
            sent.push_back("fx " + Narrow(fx.effectType) + " " + std::to_string(fx.effectID) + " " + priority);
            break;
        }
        case AttachItem::kID:
        {
            const auto& attach = static_cast<AttachItem&>(message);
            // Compares the node with the fixture's own instead of printing a pointer, whose value
            // would differ from run to run.
            sent.push_back("attach " + Narrow(attach.equiplocation) + " " + std::to_string(attach.itemToAttach) +
                           (attach.rnode == node ? " node" : " other"));
            break;
        }
        case DetachItem::kID:
        {
            const auto& detach = static_cast<DetachItem&>(message);
            sent.push_back("detach " + Narrow(detach.equiplocation) + " " + std::to_string(detach.itemToDetach));
            break;
        }
        case SetTorso::kID:
        {
            const auto& torso = static_cast<SetTorso&>(message);
            sent.push_back("torso " + std::to_string(torso.iTorso) + " " + std::to_string(torso.iTorsoColor) +
                           " " + std::to_string(torso.bEquipped));
            break;
        }
        case SetLegs::kID:
        {
            const auto& legs = static_cast<SetLegs&>(message);
            sent.push_back("legs " + std::to_string(legs.iLegs) + " " + std::to_string(legs.bEquipped));
            break;
        }
        case PostLoadEquip::kID:
        {
            const auto& equip = static_cast<PostLoadEquip&>(message);
            sent.push_back("postload " + std::to_string(equip.itemID) + " " + std::to_string(equip.templateID) +
                           " " + std::to_string(equip.bImmediate));
            break;
        }
        case CheckAllPreconditions::kID:
        {
            auto& all = static_cast<CheckAllPreconditions&>(message);
            sent.push_back("all " + Narrow(all.PreconditionsToCheck));
            all.bPass = allPass;
            // Filled in even when the check passes, so a case can prove that the item hands the
            // reason on only after a failure.
            all.FailedReason = u"not yet";
            break;
        }
        case CheckPrecondition::kID:
        {
            auto& check = static_cast<CheckPrecondition&>(message);
            sent.push_back("check " + std::to_string(check.PreconditionID) + " for " +
                           std::to_string(check.requestingID));
            // A precondition passes only if the case put its ID into `passing`; an empty set fails
            // them all.
            check.bPass = passing.count(check.PreconditionID) != 0;
            if (!check.bPass && !failureText.empty())
            {
                // Appends the ID as a single character, so this works for IDs 0 to 9 only: with
                // the text "no " and precondition 9 the reason becomes "no 9".
                check.FailedReason = failureText + std::u16string(1, u'0' + check.PreconditionID);
            }
            break;
        }
        case NotifyClientFailedPrecondition::kID:
        {
            const auto& notify = static_cast<NotifyClientFailedPrecondition&>(message);
            sent.push_back("told " + std::to_string(notify.PreconditionID) + " " + Narrow(notify.FailedReason));
            break;
        }
        case GetImagination::kID:
            static_cast<GetImagination&>(message).imagination = imagination;
            break;
        case GetBuildType::kID:
            static_cast<GetBuildType&>(message).buildType = buildType;
            break;
        case DeleteModelFromClient::kID:
            sent.push_back("delete model " + std::to_string(static_cast<DeleteModelFromClient&>(message).modelID));
            break;
        case ModulePickedUp::kID:
            sent.push_back("module " + std::to_string(static_cast<ModulePickedUp&>(message).moduleID));
            break;
        default:
            break;
        }
        return true;
    }

    // The item's side of the recording: what the component tells its own object goes into `given`,
    // and GetNode is answered according to `renderMode` at that moment. Switching the mode to
    // Loaded in the middle of a case therefore plays the part of a model that finishes loading.
    bool AnswerAsItem(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetNode::kID:
            // The message is still reported as handled when no node is supplied; only the missing
            // node shows that loading is not done.
            if (renderMode == Render::Loaded)
            {
                static_cast<GetNode&>(message).rnode = node;
            }
            return true;
        case SetVisible::kID:
            given.push_back(std::string("visible ") + (static_cast<SetVisible&>(message).visible ? "1" : "0"));
            return true;
        case SetColor::kID:
            given.push_back("colour " + std::to_string(static_cast<SetColor&>(message).iBRIKColorID));
            return true;
        case ::SetInteractionDistance::kID:
        {
            const auto& distance = static_cast<::SetInteractionDistance&>(message);
            char text[48];
            // The second number tells whether the configured distance applies: "distance 5.50 0"
            // sets an explicit distance, "distance 0.00 1" returns to the configured one.
            std::snprintf(text, sizeof text, "distance %.2f %d", distance.fDistance,
                          distance.bUseConfigValue ? 1 : 0);
            given.push_back(text);
            return true;
        }
        case RequestPickTypeUpdate::kID:
            given.push_back("pick update");
            return true;
        default:
            return true;
        }
    }

    // The item object of a template with the item component (and its own probe unless it renders nothing),
    // in the world.
    KYNItemComponent& AddItem(ZIM templateID, int32_t componentID, KYNOBJID owner = kOwner,
                              Render withRender = Render::Loaded, KYNOBJID parent = 0)
    {
        // Set before the object is built, so that a GetNode sent while the component starts or
        // enters the world already gets the right answer.
        renderMode = withRender;
        auto object = Make(kItem, parent, templateID);
        if (withRender != Render::None)
        {
            TestComponent& probe = AddComponent(*object, "item");
            static const GetNode getNode;
            static const SetVisible visible;
            static const SetColor colour;
            static const ::SetInteractionDistance distance;
            static const RequestPickTypeUpdate pickUpdate;
            for (const GameMessageBase* heard :
                 std::initializer_list<const GameMessageBase*>{&getNode, &visible, &colour, &distance, &pickUpdate})
            {
                probe.Listen(*heard);
            }
            probe.onHandle = [this](TestComponent&, GameMessageBase& message) { return AnswerAsItem(message); };
        }
        // The two false flags mean the item neither equips on load nor does so immediately. A case
        // that needs them set builds the component itself instead of calling this helper.
        auto owned = std::make_unique<KYNItemComponent>(componentID, owner, false, false, &table, &translator);
        // Taken before ownership moves to the object. The reference returned from here is good
        // only until DeleteItem or the end of the case.
        KYNItemComponent& item = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&item);
        itemObject = Enter(std::move(object), parent);
        return item;
    }

    // Sends to the item object and reports whether anything handled the message. It is passed by
    // reference, so the caller reads the answers out of the same message afterwards. It needs a
    // live item: after DeleteItem the pointer is null until the next AddItem.
    template <typename Message> bool Give(Message& message) { return itemObject->iSendMessage(message) > 0; }

    void Equip(bool immediate = false)
    {
        EquipItem equip;
        equip.bImmediate = immediate;
        Give(equip);
    }
    void Unequip(bool immediate = false)
    {
        UnEquipItem unequip;
        unequip.bImmediate = immediate;
        Give(unequip);
    }
    // Returns the first line starting with "fx ", or an empty string if no effect was played.
    // Attach, detach, torso and legs lines are skipped, so a case can look at effects alone.
    std::string FirstEffect() const
    {
        for (const std::string& line : sent)
        {
            if (line.rfind("fx ", 0) == 0)
            {
                return line;
            }
        }
        return "";
    }
    // Removes the item through the client interface's delete message rather than directly. It has
    // to run before another AddItem in the same case, since every item is made as object 50.
    void DeleteItem()
    {
        DeleteObjectMsg remove;
        remove.objectID = kItem;
        iface.iSendMessage(&remove);
        itemObject = nullptr;
    }

    KYNTranslator translator;
    // One node serves all items of a case, so a position or parent given to it by one item is
    // still there for the next.
    NiNodePtr node = new NiNode();
    Render renderMode = Render::Loaded;
    // Not owned: the world holds the object, and this is only the handle that Give sends through.
    KYNGameObject* itemObject = nullptr;
    KYNGameObject* ownerObject = nullptr;
    KYNOBJID localCharacter = kOwner;
    std::vector<std::string> sent;
    std::vector<std::string> given;
    std::set<int32_t> passing;
    // While this is empty, a failed check carries no reason and the item has to report the
    // precondition's ID instead.
    std::u16string failureText;
    bool allPass = true;
    int32_t imagination = 0;
    int32_t buildType = 0;
};

// Takes degrees and turns counter to the sign used by the data: an angle of 90 in the location row
// is matched by -90 here for the x axis.
NiQuaternion AboutAxis(float degrees, const NiPoint3& axis)
{
    NiQuaternion q;
    q.FromAngleAxis(degrees * 3.1415927f / 180.0f, axis);
    return q;
}

// Flips the expected quaternion when the dot product is negative, then compares the four
// components within 1e-5. Without the flip, two equal rotations with opposite signs would be
// reported as different.
void ExpectSameRotation(const NiQuaternion& actual, const NiQuaternion& expected)
{
    // q and -q are the same rotation.
    const float sign = NiQuaternion::Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(actual.m_fW, sign * expected.m_fW, 1e-5f);
    EXPECT_NEAR(actual.m_fX, sign * expected.m_fX, 1e-5f);
    EXPECT_NEAR(actual.m_fY, sign * expected.m_fY, 1e-5f);
    EXPECT_NEAR(actual.m_fZ, sign * expected.m_fZ, 1e-5f);
}

// Walks through five templates, from a complete one to one with no component row at all. Missing
// rows must leave usable defaults behind and a log line, not stop the item from being made.
TEST_F(ItemComponentTest, TheTemplateGivesTheSlotTheOffsetAndThePreconditionAndMissingRowsAreLogged)
{
    LogCapture& captured = LogCapture::Get();
    captured.Clear();
    KYNItemComponent& sword = AddItem(3001, 301);
    EXPECT_EQ(sword.GetEquipLocation(), u"special_r");
    EXPECT_TRUE(sword.IsTwoHanded());
    EXPECT_EQ(sword.GetItemInfo(), 21);
    // A template without a colour gives -1, and the colour case shows that nothing is then applied
    // to the node.
    EXPECT_EQ(sword.GetColour(), -1);
    // Commas separate groups that must all pass, and a bar separates alternatives within a group:
    // "5,7|9" asks for 5 and also for 7 or 9.
    EXPECT_EQ(itemObject->GetPrecondition(), u"5,7|9");
    EXPECT_NEAR(sword.GetOffsetPosition().y, 0.2f, 1e-6f);
    const NiPoint3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // One angle: Rot_X 90 turns about x by -90 degrees.
    ExpectSameRotation(sword.GetOffsetRotation(), AboutAxis(-90.0f, x));
    DeleteItem();

    KYNItemComponent& cap = AddItem(3003, 303);
    // Rot_X 30, Rot_Y 45, Rot_Z 60: Rx(-30) * Ry(60) * Rz(45).
    ExpectSameRotation(cap.GetOffsetRotation(), AboutAxis(-30.0f, x) * AboutAxis(60.0f, y) * AboutAxis(45.0f, z));
    DeleteItem();

    KYNItemComponent& ring = AddItem(3013, 313);
    EXPECT_FLOAT_EQ(ring.GetOffsetPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(ring.GetOffsetPosition().y, 0.0f);
    EXPECT_EQ(ring.GetOffsetRotation(), NiQuaternion::IDENTITY);
    DeleteItem();

    KYNItemComponent& cape = AddItem(3014, 314);
    // The location row 99 is absent, so the rotation falls back to identity and the log names both
    // the template and the row looked for.
    EXPECT_EQ(cape.GetOffsetRotation(), NiQuaternion::IDENTITY);
    EXPECT_TRUE(captured.Contains(u"Object ZIM 3014 couldn't find AccessoryDefaultLoc 99 in database\n", 4));
    DeleteItem();

    KYNItemComponent& unlisted = AddItem(3016, 399);
    // Without its component row the item has type 0 and an empty slot.
    EXPECT_EQ(unlisted.GetItemType(), 0);
    EXPECT_TRUE(unlisted.GetEquipLocation().empty());
    EXPECT_TRUE(captured.Contains(u"Object ZIM 3016 couldn't find ItemComponent 399 in database\n", 4));
}

// First checks how the config keys are read, then runs the registered creator to see that the same
// values reach a real component.
TEST_F(ItemComponentTest, TheLoaderMakesTheItemFromTheOwnerAndEquipKeys)
{
    struct Case
    {
        const char* name;
        std::function<void(KynNameValue&)> fill;
        KYNOBJID owner;
        bool equip, immediate;
    };
    // The owner may be a signed number, an unsigned one or text. Leading blanks in the text are
    // accepted, text that is no number gives 0, and the large values show that the ID is not cut
    // to 32 bits.
    const Case cases[] = {
        {"nothing", [](KynNameValue&) {}, 0, false, false},
        {"not a number", [](KynNameValue& c) { c.SetWString(u"owner", u"x1"); }, 0, false, false},
        {"number", [](KynNameValue& c) { c.SetInt64(u"owner", 1234567890123LL); }, 1234567890123LL, false, false},
        {"text", [](KynNameValue& c) { c.SetWString(u"owner", u" 288230376151711744"); }, 288230376151711744ULL, false, false},
        {"equip", [](KynNameValue& c)
         {
             c.SetUInt64(u"owner", 5);
             c.SetBool(u"equip", true);
             c.SetBool(u"equipImmed", true);
         },
         5, true, true},
        {"immediate without equip", [](KynNameValue& c)
         {
             // The immediate key counts only together with the equip key, so on its own both flags
             // stay false.
             c.SetUInt64(u"owner", 5);
             c.SetBool(u"equipImmed", true);
         },
         5, false, false},
    };
    for (const Case& c : cases)
    {
        KynNameValue config;
        c.fill(config);
        const KYNItemComponent::ConfigValues values = KYNItemComponent::ReadConfigValues(config);
        EXPECT_EQ(values.ownerID, c.owner) << c.name;
        EXPECT_EQ(values.equip, c.equip) << c.name;
        EXPECT_EQ(values.equipImmediately, c.immediate) << c.name;
    }

    ObjectComponentRegistry registry;
    InventoryComponentCreators::Register(registry, &table);
    KynNameValue config;
    config.SetUInt64(u"owner", kOwner);
    config.SetBool(u"equip", true);
    auto object = Make(kItem, 0, 3001, config);
    ResMgrLoadObjectMsg request;
    const ObjectComponentRegistry::Context context{*object, request, 301};
    // An assertion and not an expectation, because the next line dereferences the result.
    ASSERT_NE(registry.Find(KYNItemComponent::kComponentType), nullptr);
    std::unique_ptr<KYNComponent> made = registry.Find(KYNItemComponent::kComponentType)->front()(context);
    auto* item = dynamic_cast<KYNItemComponent*>(made.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetComponentID(), 301);
    EXPECT_EQ(item->GetOwnerID(), kOwner);
    EXPECT_TRUE(item->EquipsOnLoad());
    EXPECT_FALSE(item->EquipsImmediately());
    // An item starts hidden when it is made; being worn is what makes it visible.
    EXPECT_TRUE(item->IsHidden());
}

// The effect name comes from the slot, with "equip-" or "unequip-" before the body part. Three
// rows differ: 3008 plays nothing, 3009 plays the same named effect both ways, and 3010 sends
// effect ID 77 where the others send -1.
TEST_F(ItemComponentTest, EquipAndUnequipPlayTheSlotsEffectOnTheWearer)
{
    struct Case
    {
        ZIM templateID;
        int32_t componentID;
        const char* equip;
        const char* unequip;
    };
    for (const Case& c : {Case{3001, 301, "fx equip-right -1 1.07", "fx unequip-right -1 1.07"},
                          Case{3002, 302, "fx equip-left -1 1.07", "fx unequip-left -1 1.07"},
                          Case{3003, 303, "fx equip-head -1 1.07", "fx unequip-head -1 1.07"},
                          Case{3004, 304, "fx equip-clavicle -1 1.07", "fx unequip-clavicle -1 1.07"},
                          Case{3005, 305, "fx equip-chest -1 1.07", "fx unequip-chest -1 1.07"},
                          Case{3006, 306, "fx equip-legs -1 1.07", "fx unequip-legs -1 1.07"},
                          Case{3008, 308, "", ""},
                          Case{3009, 309, "fx chicken -1 1.07", "fx chicken -1 1.07"},
                          Case{3010, 310, "fx equip 77 1.07", "fx unequip 77 1.07"}})
    {
        KYNItemComponent& item = AddItem(c.templateID, c.componentID);
        sent.clear();
        Equip();
        ASSERT_TRUE(item.IsEquipped()) << c.templateID;
        EXPECT_EQ(FirstEffect(), c.equip) << c.templateID;
        sent.clear();
        Unequip();
        EXPECT_FALSE(item.IsEquipped()) << c.templateID;
        EXPECT_EQ(FirstEffect(), c.unequip) << c.templateID;
        // Immediately: no effect.
        sent.clear();
        Equip(true);
        EXPECT_EQ(FirstEffect(), "") << c.templateID;
        DeleteItem();
    }
}

// With no slot to go to, both equip messages leave the item unworn and nothing reaches the wearer.
TEST_F(ItemComponentTest, AnItemWithoutASlotIgnoresEquippingAndCannotBeWorn)
{
    KYNItemComponent& pebble = AddItem(3012, 312);
    sent.clear();
    Equip();
    Unequip();
    EXPECT_FALSE(pebble.IsEquipped());
    IsItemEquippable equippable;
    equippable.EquippingPlayer = kOwner;
    // Starts as true so that the expectation below proves the item wrote the refusal itself.
    equippable.check = true;
    Give(equippable);
    EXPECT_FALSE(equippable.check);
    EXPECT_TRUE(equippable.FailedReason.empty());
    // Being empty also shows that the player's preconditions were never asked: the missing slot
    // settles the matter first.
    EXPECT_TRUE(sent.empty());
}

TEST_F(ItemComponentTest, WearingAskesThePreconditionsOfTheEquippingPlayer)
{
    AddItem(3001, 301);
    sent.clear();
    for (bool pass : {true, false})
    {
        allPass = pass;
        IsItemEquippable equippable;
        equippable.EquippingPlayer = kOwner;
        Give(equippable);
        EXPECT_EQ(equippable.check, pass);
        EXPECT_EQ(equippable.FailedReason, pass ? u"" : u"not yet");
    }
    // The whole precondition text goes to the player in one message, once per question. The item
    // splits it into groups only for use requirements.
    EXPECT_EQ(sent, (std::vector<std::string>{"all 5,7|9", "all 5,7|9"}));
}

// Fixes the order of a first equip: effect, then attach, with the item made visible. Repeating
// either message plays the effect again but does not attach, detach or change visibility a second
// time.
TEST_F(ItemComponentTest, ASecondEquipOnlyRepeatsTheEffectAndTheNodeIsAttachedAtItsOffset)
{
    KYNItemComponent& sword = AddItem(3001, 301);
    // A parent moved to x 10 makes the world position differ from the local one. With the sword's
    // x offset of 0.1 the node has to end at 10.1, which it reaches only if its world transform is
    // refreshed after the offset is set.
    NiNodePtr wearer = new NiNode();
    wearer->SetTranslate(10.0f, 0.0f, 0.0f);
    wearer->AttachChild(node);
    wearer->Update(0.0f);
    given.clear();
    sent.clear();
    Equip();
    EXPECT_EQ(sent, (std::vector<std::string>{"fx equip-right -1 1.07", "attach special_r 50 node"}));
    EXPECT_EQ(given, (std::vector<std::string>{"visible 1"}));
    EXPECT_FALSE(sword.IsHidden());
    EXPECT_NEAR(node->GetTranslate().z, 0.3f, 1e-6f);
    NiQuaternion local;
    local.FromRotation(node->GetRotate());
    ExpectSameRotation(local, sword.GetOffsetRotation());
    // The world transform is brought up to date from the node's parent.
    EXPECT_NEAR(node->GetWorldTranslate().x, 10.1f, 1e-5f);
    sent.clear();
    given.clear();
    Equip();
    EXPECT_EQ(sent, (std::vector<std::string>{"fx equip-right -1 1.07"}));
    EXPECT_TRUE(given.empty());
    sent.clear();
    Unequip();
    EXPECT_EQ(sent, (std::vector<std::string>{"fx unequip-right -1 1.07", "detach special_r 50"}));
    EXPECT_TRUE(sword.IsHidden());
    sent.clear();
    Unequip();
    EXPECT_EQ(sent, (std::vector<std::string>{"fx unequip-right -1 1.07"}));
}

// Legs and torso act by changing the wearer's own parts instead of attaching a node. Taking them
// off sends the same message with -1 for the part and its colour, and the equipped flag still 1.
// The third template has no node and no such part, so it is worn without any message.
TEST_F(ItemComponentTest, AnItemThatRendersNothingIsWornAtOnceAndTorsoAndLegsChangeTheWearer)
{
    struct Case
    {
        ZIM templateID;
        int32_t componentID;
        std::vector<std::string> equip, unequip;
    };
    for (const Case& c : {Case{3006, 306, {"legs 12 1"}, {"legs -1 1"}},
                          Case{3007, 307, {"torso 40 3 1"}, {"torso -1 -1 1"}}, Case{3004, 304, {}, {}}})
    {
        KYNItemComponent& item = AddItem(c.templateID, c.componentID, kOwner, Render::None);
        sent.clear();
        // Immediate, so that no effect line mixes with the torso and legs lines.
        Equip(true);
        EXPECT_TRUE(item.IsEquipped()) << c.templateID;
        EXPECT_EQ(sent, c.equip) << c.templateID;
        // Other types keep their hidden flag.
        EXPECT_EQ(item.IsHidden(), c.equip.empty()) << c.templateID;
        sent.clear();
        Unequip(true);
        EXPECT_EQ(sent, c.unequip) << c.templateID;
        DeleteItem();
    }
}

// Equipping before the node has loaded leaves the item unworn and starts a timer that tries again.
// The delay differs between the templates: 0.5 seconds for 3001 and 0.1 for 3015.
TEST_F(ItemComponentTest, ANodeNotLoadedYetIsRetriedUntilItLoadsUnlessCancelledOrTheItemWent)
{
    struct Case
    {
        ZIM templateID;
        int32_t componentID;
        float delay;
    };
    for (const Case& c : {Case{3001, 301, 0.5f}, Case{3015, 315, 0.1f}})
    {
        KYNItemComponent& item = AddItem(c.templateID, c.componentID, kOwner, Render::NotLoaded);
        AdvanceTimers(0.0f);
        Equip(true);
        EXPECT_FALSE(item.IsEquipped());
        ASSERT_NE(item.GetPendingEquipTimer(), nullptr);
        // Loading alone changes nothing for the item; it notices the node only when the timer
        // fires.
        renderMode = Render::Loaded;
        // Stops 0.05 short of the delay, and the next step goes 0.05 beyond it. For 3001 the
        // checks fall at 0.45 and 0.55 seconds, on either side of 0.5.
        AdvanceTimers(c.delay - 0.05f);
        EXPECT_FALSE(item.IsEquipped()) << c.templateID;
        AdvanceTimers(0.1f);
        EXPECT_TRUE(item.IsEquipped()) << c.templateID;
        EXPECT_EQ(item.GetPendingEquipTimer(), nullptr);
        DeleteItem();
    }

    // A later call cancels the pending retry.
    KYNItemComponent& item = AddItem(3001, 301, kOwner, Render::NotLoaded);
    AdvanceTimers(0.0f);
    Equip(true);
    ItemEquipTimer* first = item.GetPendingEquipTimer();
    ASSERT_NE(first, nullptr);
    Equip(true);
    EXPECT_NE(item.GetPendingEquipTimer(), nullptr);
    sent.clear();
    renderMode = Render::Loaded;
    AdvanceTimers(0.6f);
    EXPECT_TRUE(item.IsEquipped());
    // The retry keeps the immediate flag of the call that started it, so there is an attach line
    // but no effect line.
    EXPECT_EQ(sent, (std::vector<std::string>{"attach special_r 50 node"}));

    // Once the item is gone the retry does nothing.
    DeleteItem();
    AddItem(3001, 301, kOwner, Render::NotLoaded);
    Equip(true);
    DeleteItem();
    sent.clear();
    // Well past the 0.5 second delay, so a retry still alive after the deletion would have fired
    // and left a line.
    AdvanceTimers(1.0f);
    EXPECT_TRUE(sent.empty());
}

// State 6 is the character creation state here. Items of the hand slots and template 3008 become
// worn but stay hidden, while the head item is shown, so IsEquipped and IsHidden have to be read
// as independent flags.
TEST_F(ItemComponentTest, CharacterCreationKeepsHeldItemsHidden)
{
    SetMainState(6);
    for (auto [templateID, componentID, shown] :
         {std::tuple{3001, 301, false}, std::tuple{3002, 302, false}, std::tuple{3008, 308, false},
          std::tuple{3003, 303, true}})
    {
        KYNItemComponent& item = AddItem(templateID, componentID);
        Equip(true);
        EXPECT_TRUE(item.IsEquipped()) << templateID;
        EXPECT_EQ(item.IsHidden(), !shown) << templateID;
        DeleteItem();
    }
}

// Groups are checked from left to right and the first one that fails ends the check. Within a
// group the alternatives are tried until one passes, and the last one tried is reported as the
// failure. The user is told either the ID with no text, or the text with -1 in place of the ID.
TEST_F(ItemComponentTest, UseRequirementsCheckEachGroupAndTellTheUserWhatFailed)
{
    struct Case
    {
        const char* name;
        ZIM templateID;
        int32_t componentID;
        std::set<int32_t> passing;
        std::u16string failureText;
        std::vector<std::string> sent;
        bool canUse;
        int32_t failedID;
    };
    // For "5,7|9" with only 5 passing: 5 passes, 7 fails, 9 fails, and 9 is reported. With 5 and 9
    // passing, the failure of 7 is forgotten once 9 passes. An empty group between commas fails
    // with ID -1 before 7 is asked, whereas a trailing comma adds no group at all.
    const Case cases[] = {
        {"all pass", 3001, 301, {5, 7}, u"", {"check 5 for 50", "check 7 for 50"}, true, -1},
        {"the alternative passes", 3001, 301, {5, 9}, u"",
         {"check 5 for 50", "check 7 for 50", "check 9 for 50"}, true, -1},
        {"both alternatives fail", 3001, 301, {5}, u"",
         {"check 5 for 50", "check 7 for 50", "check 9 for 50", "told 9 "}, false, 9},
        {"a failure text", 3001, 301, {5}, u"no ",
         {"check 5 for 50", "check 7 for 50", "check 9 for 50", "told -1 no 9"}, false, 9},
        {"the first group fails", 3001, 301, {}, u"", {"check 5 for 50", "told 5 "}, false, 5},
        {"a trailing comma", 3011, 311, {5}, u"", {"check 5 for 50"}, false, -1},
        {"an empty group", 3013, 313, {5, 7}, u"", {"check 5 for 50", "told -1 "}, false, -1},
    };
    for (const Case& c : cases)
    {
        AddItem(c.templateID, c.componentID);
        passing = c.passing;
        failureText = c.failureText;
        imagination = 0;
        sent.clear();
        CheckUseRequirements use;
        use.objIDUser = kOwner;
        // The message counts as handled whether or not the item can be used; the verdict is in its
        // fields.
        EXPECT_TRUE(Give(use));
        EXPECT_EQ(sent, c.sent) << c.name;
        // The trailing comma's item needs imagination, which the user lacks.
        EXPECT_EQ(use.bCanUse, c.canUse) << c.name;
        EXPECT_EQ(use.FailedPreconditionID, c.failedID) << c.name;
        // Response 0 means usable, 1 means too little imagination and 2 means a failed
        // precondition. Lack of imagination sets no failed ID and tells the user nothing, as the
        // row with the trailing comma shows.
        EXPECT_EQ(use.eUseResponse, c.canUse ? 0u : c.componentID == 311 ? 1u : 2u) << c.name;
        DeleteItem();
    }
    // The object used, when named, is the one the checks ask about.
    AddItem(3001, 301);
    passing = {5, 7};
    sent.clear();
    CheckUseRequirements use;
    use.objIDUser = kOwner;
    // Without this the checks name the item itself, 50, as the requesting object.
    use.objIDObjectForUse = 77;
    Give(use);
    EXPECT_EQ(sent.front(), "check 5 for 77");
}

// The only precondition passes in both rounds, so imagination alone decides, and a single point is
// enough.
TEST_F(ItemComponentTest, AnImaginationItemNeedsImagination)
{
    AddItem(3011, 311);
    passing = {5};
    for (int32_t amount : {0, 1})
    {
        imagination = amount;
        CheckUseRequirements use;
        use.objIDUser = kOwner;
        Give(use);
        EXPECT_EQ(use.bCanUse, amount > 0);
        EXPECT_EQ(use.eUseResponse, amount > 0 ? 0u : 1u);
    }
}

// Follows one item through the whole life of the build interaction: on when it enters in a
// building state, off and on again by notices to the local character, and off for good when it
// leaves scope. Each switch sends a new interaction distance and then a pick type update.
TEST_F(ItemComponentTest, BuildInteractionFollowsTheMainStateAndTheBuildNotifications)
{
    KYNItemComponent::SetBoundsSource(
        [](KYNOBJID objectID, NiPoint3& size)
        {
            // Only the item has bounds, so a question about another object would fail and give a
            // different distance.
            if (objectID != kItem)
            {
                return false;
            }
            size = NiPoint3(4.0f, 9.0f, 2.5f);
            return true;
        });
    SetMainState(10);
    given.clear();
    KYNItemComponent& item = AddItem(3013, 313);
    EXPECT_TRUE(item.HasBuildInteraction());
    // Entering the world shows an owned item as it is: hidden.
    EXPECT_EQ(given, (std::vector<std::string>{"distance 5.50 0", "pick update", "visible 0"}));
    EXPECT_FLOAT_EQ(item.GetPickPriority(), 0.77f);
    GetPriorityPickListType pick;
    // Lies below the item's 0.77, so the item takes over the pick type and raises the priority in
    // the message.
    pick.fCurrentPickTypePriority = 0.5f;
    Give(pick);
    EXPECT_EQ(pick.ePickType, 14);
    EXPECT_FLOAT_EQ(pick.fCurrentPickTypePriority, 0.77f);
    GetInteraction interaction;
    Give(interaction);
    EXPECT_EQ(interaction.type, InteractionType::ACTIVITY);

    // The local character's notices switch it off and on.
    KYNGameObject* owner = ownerObject;
    ASSERT_NE(owner, nullptr);
    ModularBuildEnd end;
    // The notice goes out on the owner object, where the item has registered itself as a listener;
    // the item is not sent anything directly.
    owner->DispatchToNotificationListeners(end);
    EXPECT_FALSE(item.HasBuildInteraction());
    EXPECT_FLOAT_EQ(item.GetPickPriority(), 0.0f);
    Give(interaction);
    EXPECT_EQ(interaction.type, InteractionType::EXHIBIT);
    GetPriorityPickListType none;
    Give(none);
    EXPECT_EQ(none.ePickType, -1);
    // With no source to give a size, switching on again uses the distance 16 instead of the 5.5
    // derived from the bounds.
    KYNItemComponent::SetBoundsSource(nullptr);
    given.clear();
    PropertyEditorBegin begin;
    owner->DispatchToNotificationListeners(begin);
    EXPECT_TRUE(item.HasBuildInteraction());
    EXPECT_EQ(given, (std::vector<std::string>{"distance 16.00 0", "pick update"}));

    // Leaving scope switches it off and cancels the four notices.
    given.clear();
    item.OnLeaveScope();
    EXPECT_EQ(given, (std::vector<std::string>{"distance 0.00 1", "pick update"}));
    // An entry left here would keep the owner notifying an item that is no longer in scope.
    EXPECT_TRUE(owner->GetNotificationsReceived().empty());
}

// The player's build type is asked first and then compared with what the template allows. Type 1
// on 3013 ends in a model deletion, type 2 on 3015 in a module pick-up, and 3015 refuses types 0
// and 1.
TEST_F(ItemComponentTest, ABuildClickPicksTheItemUpOnlyForABuildTypeItAllows)
{
    struct Case
    {
        ZIM templateID;
        int32_t componentID;
        int32_t buildType;
        bool result;
        std::vector<std::string> sent;
    };
    // Deleting a model is the server's: the local character passes it on.
    for (const Case& c : {Case{3013, 313, 1, true, {"server"}}, Case{3015, 315, 1, false, {}},
                          Case{3015, 315, 2, true, {"module 50"}}, Case{3013, 313, 33, true, {}},
                          Case{3015, 315, 0, false, {}}})
    {
        SetMainState(11);
        AddItem(c.templateID, c.componentID);
        buildType = c.buildType;
        sent.clear();
        network.sentToServer.clear();
        ClientUse use;
        // A marker value: a click the item takes clears the target to 0, and a refused one leaves
        // 99 in place. The `result` column is not consulted for build type 33, which has its own
        // expectations below.
        use.targetObject = 99;
        const bool result = Give(use);
        std::vector<std::string> expected = c.sent;
        if (c.buildType == 33)
        {
            // Bit 1 of the mask is tested, yet only build type 1 itself deletes a model.
            EXPECT_FALSE(result);
            EXPECT_EQ(use.targetObject, 99);
        }
        else
        {
            EXPECT_EQ(result, c.result) << c.componentID << " " << c.buildType;
            EXPECT_EQ(use.targetObject, c.result ? 0 : 99) << c.componentID << " " << c.buildType;
        }
        // Messages that went to the server never reach the probe, so each is added to `sent` as
        // "server" and one list covers both routes.
        for (KYNOBJID to : network.sentToServer)
        {
            EXPECT_EQ(to, kOwner);
            sent.push_back("server");
        }
        EXPECT_EQ(sent, expected) << c.componentID << " " << c.buildType;
        CheckBuildType check;
        check.buildType = 33;
        EXPECT_EQ(Give(check), c.componentID == 313) << c.componentID;
        DeleteItem();
    }
}

// The item has no owner here, and its parent ID stands for the exhibit. A click puts the parent
// into the target and counts as handled; with no parent the target is 0 and the click is not
// handled. The pick type and priority are the same in both cases.
TEST_F(ItemComponentTest, AnExhibitsItemPassesClicksToTheExhibit)
{
    for (auto [parent, result] : {std::pair<KYNOBJID, bool>{kExhibit, true}, std::pair<KYNOBJID, bool>{0, false}})
    {
        KYNItemComponent& item = AddItem(3012, 312, 0, Render::Loaded, parent);
        KynNameValue config;
        config.SetBool(u"bObjectOnExhibit", true);
        config.SetBool(u"isPickable", true);
        // The exhibit keys are loaded after the item has entered the world, and the clicks below
        // already follow them.
        item.LoadConfigData(config);
        ClientUse use;
        EXPECT_EQ(Give(use), result);
        EXPECT_EQ(use.targetObject, parent);
        GetPriorityPickListType pick;
        Give(pick);
        EXPECT_EQ(pick.ePickType, 16);
        EXPECT_FLOAT_EQ(pick.fCurrentPickTypePriority, 0.4f);
        DeleteItem();
    }
}

TEST_F(ItemComponentTest, ColoursBelowTheCycleRangeAreBrickColoursAndTheRestCycle)
{
    struct Case
    {
        ZIM templateID;
        int32_t componentID;
        std::vector<std::string> given;
        size_t cycles;
    };
    // The three rows stand on the edges of the rule: no colour does nothing, 32764 is still a
    // brick colour and arrives as 33764 after the fixture's translation, and 32765 starts a colour
    // cycle through the renderer instead.
    for (const Case& c : {Case{3001, 301, {}, 0}, Case{3013, 313, {"colour 33764"}, 0}, Case{3014, 314, {}, 1}})
    {
        KYNItemComponent& item = AddItem(c.templateID, c.componentID);
        given.clear();
        // Discards what entering the world may have posted, so that only the answer to
        // RenderComponentReady is counted.
        render.posts.clear();
        RenderComponentReady ready;
        Give(ready);
        EXPECT_EQ(given, c.given) << c.templateID;
        const std::vector<RenderNodeEffectMsg*> cycles = render.Posted<RenderNodeEffectMsg>();
        // Has to stop the case on a mismatch, since `front` is called on the list below.
        ASSERT_EQ(cycles.size(), c.cycles) << c.templateID;
        if (c.cycles == 1)
        {
            EXPECT_EQ(cycles.front()->effectType, 8);
            EXPECT_EQ(cycles.front()->trailOrColorCycleID, 32765);
            EXPECT_EQ(cycles.front()->node, node);
            EXPECT_EQ(render.PostPriorities(), std::vector<float>{0.65f});
        }
        // The node keeps its place until the item is worn.
        EXPECT_EQ(node->GetTranslate(), NiPoint3(0.0f, 0.0f, 0.0f));
        (void)item;
        DeleteItem();
    }
}

// Builds the component by hand because both load flags must be true. The item does not equip
// itself; it asks its owner to, naming the item, its template and whether to do so immediately.
TEST_F(ItemComponentTest, AnItemToWearOnLoadIsAnnouncedToItsOwnerUntilTheOwnerIsCleared)
{
    renderMode = Render::None;
    auto object = Make(kItem, 0, 3001);
    auto owned = std::make_unique<KYNItemComponent>(301, kOwner, true, true, &table, &translator);
    KYNItemComponent& item = *owned;
    object->AddComponent(std::move(owned));
    object->StartComponent(&item);
    itemObject = Enter(std::move(object));
    sent.clear();
    AddedtoWorld added;
    Give(added);
    EXPECT_EQ(sent, (std::vector<std::string>{"postload 50 3001 1"}));
    ClearItemsOwner clear;
    EXPECT_TRUE(Give(clear));
    GetItemOwner owner;
    Give(owner);
    EXPECT_EQ(owner.ownerID, 0);
    sent.clear();
    Equip();
    Give(added);
    // With the owner cleared there is no one to play effects on or announce to, so neither the
    // equip message nor a second AddedtoWorld leaves a line.
    EXPECT_TRUE(sent.empty());
}

// Follows the report from the item to the chat line in the UI. The item's name and slot are filled
// into the locale text, while the marks %n and %d% stay in the line exactly as written.
TEST_F(ItemComponentTest, TheReportLineFillsOnlyTheTwoTextsOfTheLocaleText)
{
    ASSERT_TRUE(translator.LoadLocaleFile(u"fixtures/items_locale.xml", u"en_US"));
    AddItem(3001, 301);
    std::vector<std::string> lines;
    ui.Answer<UISendMessage>(
        [&lines](UISendMessage& send)
        {
            // The channel is cast to an integer because the UI value holds a floating-point
            // number, which would otherwise print with decimals.
            lines.push_back(std::string(send.name.GetString()) + " " +
                            std::to_string(static_cast<int>(send.args.GetMember("chatChannel").GetNumber())) + " " +
                            WStringToUTF8(send.args.GetMember("chatVal").GetStringW()));
            return true;
        });
    ::ReportItemInfo report;
    Give(report);
    EXPECT_EQ(lines, (std::vector<std::string>{"SendChat 3 Objects_3001_name%n in special_r %d%"}));
}
} // namespace
