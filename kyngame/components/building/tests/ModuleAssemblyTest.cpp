/*
 * Builds a modular assembly object in a test world, feeds it part lists and finished model loads
 * by hand, and checks what it logs, joins and hands to the rest of its object. The helper Assembly
 * wires up one object with a listening component, which records the models, actor managers and
 * effect lists the assembly sends out. Loads stay pending until a test completes them, so arrival
 * order is under the test's control. A round that builds another object first deletes the last one
 * and empties the records it checks again. A second fixture reads the shipped game data instead of
 * the test table and checks the sample rocket and its building station.
 */
#include "ModelWorld.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/components/building/KYNModuleAssemblyComponent.h"
#include "kyngame/components/building/KYNModuleComponent.h"
#include "kyngame/components/building/ModularBuildLayout.h"
#include "kyngame/components/building/ModuleAssembly.h"
#include "kyngame/components/physics/KYNSimplePhysComponent.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "platform/engine/NiCamera.h"

#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/ItemEquipped.h"
#include "gamemessages/KFMLoaded.h"
#include "gamemessages/LoadEffects.h"
#include "gamemessages/ModuleAssemblyDBDataForClient.h"
#include "gamemessages/ModuleAssemblyNIFLoaded.h"
#include "gamemessages/ModuleAssemblyPartInfo.h"
#include "gamemessages/ModuleAssemblyQueryData.h"
#include "gamemessages/NIFLoaded.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetCustomBuild.h"
#include "gamemessages/SetLastCustomBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace
{
constexpr KYNOBJID kAssembly = 800;
const char* const kPartPaths[] = {"parts/nose.nif", "parts/body.nif", "parts/tail.nif"};
// Three key:template tokens, filling part 0 with 100, part 1 with 200 and part 2 with 300. The
// closing semicolon adds no fourth part.
const std::u16string kThreeParts = u"1:100;1:200;1:300;";

class ModuleAssemblyTest : public ModelWorld
{
protected:
    // The variations a test can ask of Assembly. In the test table templateID chooses the main
    // model: 900 has none, 901 an animated one, 902 a plain one and 903 an asset of unknown type.
    // componentID chooses the topology, so it decides which part is the root and how the parts
    // connect.
    struct Options
    {
        ZIM templateID = 900;
        int32_t componentID = 50;
        // Part list given in the object's configuration. Left empty, the assembly has no parts at
        // the start and asks the server for them.
        std::u16string configuredBlob;
        // Makes the listener claim GetPosition as well, standing in for another component that
        // already knows where the object is.
        bool answersPosition = false;
        bool inInventory = false;
        bool blobFirst = false;
        std::u16string firstBlob = kThreeParts;
    };

    // The order matters: configuration goes in before the component starts, the listener is
    // attached before the object enters the world so that it hears what is sent on entering, and
    // the inventory state and early blob are sent while the object is still outside the world. The
    // returned reference and owner are valid only until DeleteAllObjects.
    KYNModuleAssemblyComponent& Assembly(const Options& options)
    {
        auto object = Make(kAssembly, 0, options.templateID);
        auto owned = std::make_unique<KYNModuleAssemblyComponent>(options.componentID, &table);
        // Taken before the pointer is moved into the object, which leaves owned null. The object
        // owns the component from then on.
        KYNModuleAssemblyComponent& assembly = *owned;
        KynNameValue config;
        config.SetUInt64(u"subkey", 4242);
        config.SetWString(u"assemblyPartZIMs", options.configuredBlob);
        assembly.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&assembly);
        static const NIFLoaded nif;
        static const KFMLoaded kfm;
        static const LoadEffects effects;
        static const GetPosition position;
        std::vector<const GameMessageBase*> heard = {&nif, &kfm, &effects};
        onHeard = [this](GameMessageBase& message)
        {
            if (message.messageID == NIFLoaded::kID)
            {
                handedNodes.push_back(static_cast<NiAVObject*>(static_cast<NIFLoaded&>(message).objNode));
            }
            else if (message.messageID == KFMLoaded::kID)
            {
                handedActors.push_back(
                    static_cast<NiActorManager*>(static_cast<KFMLoaded&>(message).objNode));
            }
            else if (message.messageID == LoadEffects::kID)
            {
                effectLists.push_back(static_cast<LoadEffects&>(message).effects);
            }
        };
        TestComponent& listener = AddComponent(*object, "listener");
        for (const GameMessageBase* prototype : heard)
        {
            listener.Listen(*prototype);
        }
        if (options.answersPosition)
        {
            listener.Listen(position);
        }
        // Returning true marks a message as handled. For GetPosition that alone is the answer,
        // since onHeard does nothing with that message.
        listener.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            onHeard(message);
            return true;
        };
        if (options.inInventory)
        {
            ChangeObjectWorldState state;
            state.newState = WorldState::WORLDSTATE_INVENTORY;
            object->iSendMessage(state);
        }
        if (options.blobFirst)
        {
            ApplyBlob(*object, options.firstBlob);
        }
        owner = Enter(std::move(object));
        return assembly;
    }
    void ApplyBlob(KYNGameObject& object, const std::u16string& blob)
    {
        ModuleAssemblyDBDataForClient data;
        // The same number as the subkey in the configuration, so the blob names this assembly.
        data.assemblyID = 4242;
        data.blob = blob;
        object.iSendMessage(data);
    }
    // Asks through the message rather than the component, so it shows what other objects would be
    // told. A slot that got no template reads 0.
    std::vector<ZIM> Templates()
    {
        GameMsgWrapper<ModuleAssemblyPartInfo> info(kAssembly);
        Send(info);
        return info.msg.zims;
    }
    // The three part models, part 0 with "joint_a" and part 1 with "joint_b".
    void MakeParts() { parts = {Model("nose", {"joint_a"}), Model("body", {"joint_b"}), Model("tail")}; }
    bool CompletePart(int index) { return CompleteWith(kPartPaths[index], parts[index]); }
    // Checks the chain that topology 50 describes: the body hangs from the nose's joint_a and the
    // tail from the body's joint_b. The parts need those joints, because a missing one is found as
    // null and would equal the null parent of a part that was never attached.
    bool Joined() const
    {
        return parts[1]->GetParent() == parts[0]->GetObjectByName("joint_a") &&
               parts[2]->GetParent() == parts[1]->GetObjectByName("joint_b");
    }
    size_t PhysicsComponents() const
    {
        size_t count = 0;
        for (const auto& component : owner->GetComponents())
        {
            // Counts only bodies with component ID 77, the one the assembly is expected to make; a
            // simple physics component under another ID is left out.
            auto* physics = dynamic_cast<KYNSimplePhysComponent*>(component.get());
            count += physics != nullptr && physics->GetComponentID() == 77 ? 1 : 0;
        }
        return count;
    }

    // Not owned here. It points at the object from the latest Assembly call and must not be used
    // between DeleteAllObjects and the next call.
    KYNGameObject* owner = nullptr;
    std::array<NiNodePtr, 3> parts;
    std::vector<NiAVObject*> handedNodes;
    std::vector<NiActorManager*> handedActors;
    std::vector<std::vector<int32_t>> effectLists;
};

// Two kinds of outcome are told apart. Text that is empty, malformed, without elements or without
// a topology fails with one line and stops there. Once a topology is found the parse succeeds, and
// each missing piece only adds its own line, in the order count, root, connection.
TEST_F(ModuleAssemblyTest, TopologyTextsLogTheirExactLines)
{
    struct Case
    {
        const char* text;
        bool parsed;
        std::vector<std::u16string> lines;
        // The count starts at -5, so -5 here means the parser left it alone. An element that is
        // present but lacks its value reads as 0 instead, as with the bare numberOfParts.
        int32_t parts;
        size_t connections;
    };
    const std::u16string noCount = u"XML for ModuleAssembly missing 'numberOfParts' ";
    const std::u16string noRoot = u"XML for ModuleAssembly missing 'rootPart' ";
    const std::u16string noJoin = u"XML for ModuleAssembly missing 'connection' ";
    const Case cases[] = {
        {"", false, {u"missing XML data for ModuleAssembly"}, -5, 0},
        {"<a><topology>", false, {u"invalid XML data for ModuleAssembly"}, -5, 0},
        {"<!-- nothing -->", false, {u"XML for ModuleAssembly empty? "}, -5, 0},
        {"<a><other/></a>", false, {u"XML for ModuleAssembly missing 'topology' "}, -5, 0},
        {"<a><topology/></a>", true, {noCount, noRoot, noJoin}, -5, 0},
        {"<a><topology><rootPart value=\"1\"/><connection myPartid=\"0\"/></topology></a>",
         true,
         {noCount},
         -5,
         1},
        {"<a><topology><numberOfParts/><rootPart/></topology></a>", true, {noJoin}, 0, 0},
        {"<a><topology><numberOfParts value=\"3\"/><rootPart "
         "value=\"2\"/><connection/><connection/></topology></a>",
         true,
         {},
         3,
         2},
    };
    for (const Case& c : cases)
    {
        // Lines of earlier cases would otherwise be compared along with this one's.
        KynLogCapture::Get().Clear();
        int32_t count = -5;
        int32_t root = -5;
        std::vector<ModuleAssemblyConnection> joins;
        EXPECT_EQ(ModuleAssembly::ParseAssemblyXML(c.text, count, root, joins), c.parsed) << c.text;
        std::vector<std::u16string> lines;
        for (const auto& [level, line] : KynLogCapture::Get().lines)
        {
            if (level == 4)
            {
                lines.push_back(line);
            }
        }
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(count, c.parts) << c.text;
        EXPECT_EQ(joins.size(), c.connections) << c.text;
    }
}

// Connections accumulate in document order, while a module's placement is overwritten by a later
// one. The starting values of 9 show which numbers were written and which were left.
TEST_F(ModuleAssemblyTest, ConnectionsKeepTheirOrderAndTheLastPlacementWins)
{
    int32_t count = 0;
    int32_t root = 0;
    std::vector<ModuleAssemblyConnection> joins;
    ASSERT_TRUE(ModuleAssembly::ParseAssemblyXML(
        "<a><topology><numberOfParts value=\"3\"/><rootPart value=\"1\"/>"
        "<connection myPartid=\"1\" myLocation=\"left\" connectingPart=\"0\"/>"
        "<connection myPartid=\"0\" myLocation=\"right\" connectingPart=\"2\"/></topology></a>",
        count, root, joins));
    EXPECT_EQ(root, 1);
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[0].attachNode, "left");
    EXPECT_EQ(joins[1].partIndex, 0);
    EXPECT_EQ(joins[1].connectingPart, 2);

    NiPoint3 translation(9, 9, 9);
    NiQuaternion rotation(9, 9, 9, 9);
    ModuleAssembly::ParseModuleXML(
        "<m><connection><translation x=\"1\" y=\"2\" z=\"3\"/><rotation w=\"0.5\"/>"
        "</connection><connection><translation x=\"4\"/></connection></m>",
        translation, rotation);
    // The second translation has only x=4, so y and z become 0 and do not keep the 2 and 3 of the
    // first. The second connection has no rotation, so the first one's w=0.5 stands, with its
    // absent x, y and z read as 0.
    EXPECT_EQ(translation, NiPoint3(4, 0, 0));
    EXPECT_EQ(rotation, NiQuaternion(0.5f, 0, 0, 0));
    ModuleAssembly::ParseModuleXML("", translation, rotation);
    EXPECT_EQ(translation, NiPoint3(4, 0, 0)) << "an empty text changes nothing";
}

// The outputs follow different rules. Asset paths are replaced, effects are appended to what the
// caller passed in, and a placement is written only when the module has one. Callers that reuse
// their variables for several modules depend on this.
TEST_F(ModuleAssemblyTest, ModuleDataTakesTheLastRowOfEachKind)
{
    NiPoint3 translation(9, 9, 9);
    NiQuaternion rotation(9, 9, 9, 9);
    std::string render = "stale";
    std::string physics = "stale";
    std::vector<int32_t> effects = {1};
    ModuleAssembly::GetModuleData(&table, 100, translation, rotation, render, physics, effects);
    EXPECT_EQ(render, "parts/nose.nif");
    EXPECT_EQ(physics, "parts/nose.hkx");
    // The 1 was in the list before the call; 5 and 7 were added behind it.
    EXPECT_EQ(effects, (std::vector<int32_t>{1, 5, 7}));
    EXPECT_EQ(translation, NiPoint3(4, 5, 0));
    EXPECT_EQ(rotation, NiQuaternion(0, 0, 1, 0));

    translation = NiPoint3(9, 9, 9);
    ModuleAssembly::GetModuleData(&table, 300, translation, rotation, render, physics, effects);
    EXPECT_EQ(render, "parts/tail.nif");
    // The variable still held the nose's path from the call above, so the missing row must clear
    // it.
    EXPECT_EQ(physics, "") << "no physics row";
    EXPECT_EQ(translation, NiPoint3(9, 9, 9)) << "no placement text";
}

// Tokens are placed by their position in the blob, and a token that yields no template still uses
// up its slot. In 7:100;1:300 the first token leaves part 0 at 0 and 300 lands in part 1. Bare
// numbers split by a comma are accepted too, and slots beyond the last token stay 0 and request no
// file.
TEST_F(ModuleAssemblyTest, BlobTokensFillThePartsInOrder)
{
    struct Case
    {
        std::u16string blob;
        std::vector<ZIM> templates;
        std::vector<std::string> requested;
        const char16_t* logged;
    };
    const Case cases[] = {
        {kThreeParts, {100, 200, 300}, {kPartPaths[0], kPartPaths[1], kPartPaths[2]}, nullptr},
        {u"100,200", {100, 200, 0}, {kPartPaths[0], kPartPaths[1]}, nullptr},
        {u"9:123;1:200", {0, 200, 0}, {kPartPaths[1]}, u"ModuleAssembly blob has KYNOBJIDs too soon"},
        {u"1:100;1:200;1:300;1:100",
         {100, 200, 300},
         {kPartPaths[0], kPartPaths[1], kPartPaths[2]},
         u"HKX Parts is too small"},
        {u"7:100;1:300", {0, 300, 0}, {kPartPaths[2]}, nullptr},
    };
    for (const Case& c : cases)
    {
        Options options;
        options.configuredBlob = c.blob;
        KynLogCapture::Get().Clear();
        resourceAnswers.paths.clear();
        Assembly(options);
        const std::u16string label = c.blob;
        EXPECT_EQ(Templates(), c.templates) << WStringToUTF8(label);
        EXPECT_EQ(resourceAnswers.paths, c.requested) << WStringToUTF8(label);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(Logged(c.logged, 3)) << WStringToUTF8(label);
        }
        DeleteAllObjects();
        // The requests of this round belong to a deleted object, and the next round asks for some
        // of the same paths.
        resourceAnswers.pending.clear();
    }
}

// With no configured blob the assembly sends exactly one query to its own object. Until a blob
// arrives, part info is answered as not ready and empty.
TEST_F(ModuleAssemblyTest, PartInfoWaitsForABlobAndTheServerIsAskedForOne)
{
    Options options;
    options.componentID = 50;
    Assembly(options);
    const std::vector<uint32_t> toAssembly = SentTo(kAssembly);
    EXPECT_EQ(std::count(toAssembly.begin(), toAssembly.end(), ModuleAssemblyQueryData::kID), 1);
    GameMsgWrapper<ModuleAssemblyPartInfo> info(kAssembly);
    // Preset to true so that the false below must have been written by the assembly.
    info.msg.dataReady = true;
    Send(info);
    EXPECT_FALSE(info.msg.dataReady);
    EXPECT_TRUE(info.msg.zims.empty());
    EXPECT_TRUE(info.msg.blob.empty());

    ApplyBlob(*owner, kThreeParts);
    GameMsgWrapper<ModuleAssemblyPartInfo> ready(kAssembly);
    Send(ready);
    EXPECT_TRUE(ready.msg.dataReady);
    EXPECT_EQ(ready.msg.blob, kThreeParts);
    EXPECT_EQ(ready.msg.zims, (std::vector<ZIM>{100, 200, 300}));
    // The positions and rotations are neutral, one per part, even though module 100 has a
    // placement of its own in the table.
    EXPECT_EQ(ready.msg.poss, std::vector<NiPoint3>(3, NiPoint3::ZERO));
    EXPECT_EQ(ready.msg.rots, std::vector<NiQuaternion>(3, NiQuaternion::IDENTITY));
}

// Runs the 24 orders of four completions twice, with and without an attach point in the main
// model. The actor manager must be handed over once, on the fourth completion, whichever event
// that is; the root part is never handed over by itself here.
TEST_F(ModuleAssemblyTest, PartsJoinInEveryArrivalOrderWithTheAnimatedModel)
{
    // Events 0 to 2: the parts; 3: the animated main model.
    for (const bool attachPoint : {true, false})
    {
        // Has to start sorted: next_permutation goes through the orders upwards and returns false
        // after the last, so a later start would skip some.
        std::array<int, 4> order = {0, 1, 2, 3};
        do
        {
            Options options;
            options.templateID = 901;
            options.configuredBlob = kThreeParts;
            Assembly(options);
            ASSERT_TRUE(options.configuredBlob.size() > 0);
            MakeParts();
            NiNodePtr actorRoot = attachPoint ? Model("rocket", {"custom_attach_point"}) : Model("rocket");
            NiActorManagerPtr actor = NiActorManager::Create(actorRoot);
            std::string trace;
            for (int event : order)
            {
                trace += std::to_string(event);
                ASSERT_TRUE(event == 3 ? CompleteWith("models/rocket.kfm", nullptr, actor)
                                       : CompletePart(event))
                    << trace;
                // The trace gains one digit per event, so its length is the number of completions
                // so far. At 4 the handover must already have happened.
                EXPECT_EQ(handedActors.size(), trace.size() == 4 ? 1u : 0u) << trace;
            }
            EXPECT_TRUE(Joined()) << trace;
            ASSERT_EQ(handedActors.size(), 1u) << trace;
            EXPECT_EQ(handedActors[0], actor.data()) << trace;
            EXPECT_TRUE(handedNodes.empty()) << trace;
            const NiAVObject* hook = actorRoot->GetObjectByName("custom_attach_point");
            // Without an attach point the root part keeps no parent, yet the parts are still
            // joined to each other and the actor is still handed over.
            EXPECT_EQ(parts[0]->GetParent(), attachPoint ? hook : nullptr) << trace;
            DeleteAllObjects();
            // The size checks expect a single actor per round, so one left from the last round
            // would break them.
            handedActors.clear();
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// Parts arrive as tail, nose, body, so the body that links the other two comes last. Nothing may
// be handed over after two parts, and then the root goes out once with the others already below
// it.
TEST_F(ModuleAssemblyTest, WithoutAMainModelTheRootPartIsHandedOverAfterTheLastPart)
{
    Options options;
    options.configuredBlob = kThreeParts;
    Assembly(options);
    // The effects of the parts go out as one list, in part order, before any model has finished
    // loading.
    EXPECT_EQ(effectLists, (std::vector<std::vector<int32_t>>{{5, 7, 9}}));
    MakeParts();
    CompletePart(2);
    CompletePart(0);
    EXPECT_TRUE(handedNodes.empty());
    CompletePart(1);
    EXPECT_TRUE(Joined());
    EXPECT_EQ(handedNodes, (std::vector<NiAVObject*>{parts[0].data()}));
}

// The three templates differ only in their main asset: animated, of unknown type, and plain. An
// unknown type counts as no main model, so the assembly must not wait for one.
TEST_F(ModuleAssemblyTest, TheMainModelsEffectsComeFirstAndOddAssetsAreRefused)
{
    Options options;
    options.templateID = 901;
    options.configuredBlob = kThreeParts;
    Assembly(options);
    // The main model's own effect 11 is put before those of the parts.
    EXPECT_EQ(effectLists, (std::vector<std::vector<int32_t>>{{11, 5, 7, 9}}));
    DeleteAllObjects();

    options.templateID = 903;
    Assembly(options);
    EXPECT_TRUE(Logged(u"Render Asset Requested of unknown type", 3));
    MakeParts();
    for (int i = 0; i < 3; ++i)
    {
        CompletePart(i);
    }
    EXPECT_EQ(handedNodes.size(), 1u) << "an unknown main asset leaves the parts to be handed over alone";
    DeleteAllObjects();
    handedNodes.clear();

    options.templateID = 902;
    Assembly(options);
    MakeParts();
    for (int i = 0; i < 3; ++i)
    {
        CompletePart(i);
    }
    ASSERT_TRUE(CompleteWith("models/rocket.nif", Model("rocket")));
    EXPECT_TRUE(Joined());
    EXPECT_TRUE(handedNodes.empty() && handedActors.empty())
        << "a plain main model is held, nothing handed over";
}

// The parts themselves load well here; only the topology behind component 51 is at fault. The
// failure therefore shows when the parts are assembled, not when they are loaded.
TEST_F(ModuleAssemblyTest, BadTopologyLogsAndHandsNothingOver)
{
    Options options;
    options.templateID = 904;
    options.componentID = 51;
    options.configuredBlob = kThreeParts;
    Assembly(options);
    MakeParts();
    for (int i = 0; i < 3; ++i)
    {
        CompletePart(i);
    }
    EXPECT_TRUE(Logged(u"Badness encountered within ModuleAssembly::AssembleNIF; check the db etc", 3));
    EXPECT_TRUE(handedNodes.empty());
}

// A root part the topology names outside the parts, or whose model is not a scene node, leaves nothing to
// hand over: the line is logged and the render component gets nothing.
TEST_F(ModuleAssemblyTest, ARootPartThatIsNoSceneNodeHandsNothingOver)
{
    const struct
    {
        int32_t componentID;
        bool rootIsLeaf; // the root is the tail, completed as a camera rather than a node
        const char* what;
    } cases[] = {
        {53, false, "root part 7 of 3"},
        {54, true, "root part 2 is no node"},
    };
    for (const auto& c : cases)
    {
        Options options;
        options.componentID = c.componentID;
        options.configuredBlob = kThreeParts;
        Assembly(options);
        MakeParts();
        // A camera is a scene object but not a node, so nothing can be attached below it. The cast
        // to a node has to fail and be handled.
        NiAVObjectPtr camera = new NiCamera;
        CompletePart(0);
        CompletePart(1);
        ASSERT_TRUE(c.rootIsLeaf ? CompleteWith(kPartPaths[2], camera) : CompletePart(2)) << c.what;
        EXPECT_TRUE(Logged(u"Badness encountered within ModuleAssembly::AssembleNIF; check the db etc", 3))
            << c.what;
        EXPECT_TRUE(handedNodes.empty()) << c.what;
        EXPECT_TRUE(handedActors.empty()) << c.what;
        DeleteAllObjects();
        // Without this the line logged by the first case would satisfy the check in the second.
        KynLogCapture::Get().Clear();
    }
}

// An animated main model that comes without its actor manager is no model to hang the parts on: the line
// is logged and the joined parts are handed over by themselves, whether it came before or after them.
TEST_F(ModuleAssemblyTest, AnAnimatedMainModelWithoutAnActorLeavesThePartsAlone)
{
    for (const bool mainFirst : {true, false})
    {
        Options options;
        options.templateID = 901;
        options.configuredBlob = kThreeParts;
        Assembly(options);
        MakeParts();
        if (mainFirst)
        {
            // The load completes, but brings neither a model nor an actor manager.
            ASSERT_TRUE(CompleteWith("models/rocket.kfm", nullptr, nullptr));
        }
        for (int i = 0; i < 3; ++i)
        {
            CompletePart(i);
        }
        if (!mainFirst)
        {
            EXPECT_TRUE(handedNodes.empty()) << "still waiting for the main model";
            ASSERT_TRUE(CompleteWith("models/rocket.kfm", nullptr, nullptr));
        }
        EXPECT_TRUE(Joined()) << mainFirst;
        EXPECT_EQ(handedNodes, (std::vector<NiAVObject*>{parts[0].data()})) << mainFirst;
        EXPECT_TRUE(handedActors.empty()) << mainFirst;
        EXPECT_TRUE(Logged(u"ModuleAssembly main animated model came without an actor manager; the parts are "
                           u"handed over alone",
                           3))
            << mainFirst;
        DeleteAllObjects();
        handedNodes.clear();
    }
}

// A body is made in one of the three combinations: the object is in the world and nothing else on
// it answers for its position.
TEST_F(ModuleAssemblyTest, PhysicsIsMadeOnlyInTheWorldAndOnlyWithoutAPositionSource)
{
    struct Case
    {
        bool answersPosition;
        bool inInventory;
        size_t made;
    };
    for (const Case& c : {Case{false, false, 1}, Case{true, false, 0}, Case{false, true, 0}})
    {
        Options options;
        options.answersPosition = c.answersPosition;
        options.inInventory = c.inInventory;
        Assembly(options);
        EXPECT_EQ(PhysicsComponents(), c.made) << c.answersPosition << c.inInventory;
        DeleteAllObjects();
    }
}

// A new blob throws away the slots and the count of the old one. Loads still under way for the old
// blob must not fill the new slots when they finish, even though both blobs ask for the same
// files.
TEST_F(ModuleAssemblyTest, ABlobBeforeTheWorldAndASecondBlobStartTheSlotsOver)
{
    Options options;
    options.blobFirst = true;
    KYNModuleAssemblyComponent& assembly = Assembly(options);
    EXPECT_EQ(assembly.GetPartSlotCount(), 3u);
    MakeParts();
    NiNodePtr stale = Model("stale");
    EXPECT_EQ(resourceAnswers.pending.size(), 3u) << "the blob is loaded once";
    // This uses up the first blob's request for the nose. Its body and tail requests are still
    // open when the second blob arrives.
    ASSERT_TRUE(CompleteWith(kPartPaths[0], stale));
    EXPECT_EQ(assembly.GetLoadedPartCount(), 1);

    resourceAnswers.paths.clear();
    ApplyBlob(*owner, u"1:300;1:200;1:100");
    EXPECT_EQ(assembly.GetLoadedPartCount(), 0) << "a new blob counts afresh";
    // Both blobs asked for the same files: complete the earlier requests first, which count for nothing.
    CompleteWith(kPartPaths[1], parts[1]);
    CompleteWith(kPartPaths[2], parts[2]);
    EXPECT_EQ(assembly.GetLoadedPartCount(), 0);
    EXPECT_TRUE(handedNodes.empty());

    // The second blob's own parts: 300 is part 0 here, 100 part 2.
    parts = {Model("tail", {"joint_a"}), Model("body", {"joint_b"}), Model("nose")};
    ASSERT_TRUE(CompleteWith(kPartPaths[2], parts[0]));
    ASSERT_TRUE(CompleteWith(kPartPaths[1], parts[1]));
    ASSERT_TRUE(CompleteWith(kPartPaths[0], parts[2]));
    EXPECT_TRUE(Joined());
    EXPECT_EQ(handedNodes, (std::vector<NiAVObject*>{parts[0].data()}));
}

TEST_F(ModuleAssemblyTest, ACompletionOutsideThePartsIsDroppedWithALine)
{
    Options options;
    options.configuredBlob = kThreeParts;
    KYNModuleAssemblyComponent& assembly = Assembly(options);
    // A copy of a real request, so the pending one stays as it was. Only the part index carried in
    // callerValue is changed, to 7, which is past the last index of 2.
    ResMgrRequestResourceMsg request = resourceAnswers.pending.begin()->second;
    request.callerValue = 7;
    NiNodePtr stray = Model("stray");
    request.model = static_cast<NiNode*>(stray);
    ModuleAssemblyNIFLoaded loaded;
    loaded.resource = &request;
    owner->iSendMessage(loaded);
    EXPECT_EQ(assembly.GetLoadedPartCount(), 0);
    EXPECT_TRUE(Logged(u"ModuleAssembly part 7 loaded outside its 3 parts; dropped", 3));
}

// Picking up pushes the carry set before its animation plays, and setting down plays the animation
// before the set is popped, so both animations play while the set is in place.
TEST_F(ModuleAssemblyTest, CarryingAndTheLastCustomBuildReachThePlayer)
{
    static const SetAnimationSet set;
    static const PlayAnimation play;
    static const SetLastCustomBuild last;
    std::vector<std::string> heard;
    Enter(kPlayer, "player", {&set, &play, &last});
    components[kPlayer]->onHandle = [&](TestComponent&, GameMessageBase& message)
    {
        if (message.messageID == SetAnimationSet::kID)
        {
            const auto& m = static_cast<SetAnimationSet&>(message);
            heard.push_back("set '" + WStringToUTF8(m.strSet) + (m.bPush ? "' push" : "' pop"));
        }
        else if (message.messageID == PlayAnimation::kID)
        {
            heard.push_back("play " + WStringToUTF8(static_cast<PlayAnimation&>(message).animationID));
        }
        else
        {
            heard.push_back("last " +
                            WStringToUTF8(static_cast<SetLastCustomBuild&>(message).tokenizedZIMList));
        }
        return true;
    };
    Options options;
    options.configuredBlob = u"100,200";
    Assembly(options);
    GameMsgWrapper<ItemEquipped> equip(kAssembly);
    equip.msg.playerID = kPlayer;
    equip.msg.bIsEquipped = true;
    Send(equip);
    equip.msg.bIsEquipped = false;
    Send(equip);
    GameMsgWrapper<SetCustomBuild> custom(kAssembly);
    Send(custom);
    // The two-part list 100,200 comes back in the key:template form, with 1:0 for the empty third
    // slot.
    EXPECT_EQ(heard, (std::vector<std::string>{"set 'carry' push", "play pickup-carry", "play setdown-carry",
                                               "set '' pop", "last 1:100;1:200;1:0;"}));
}

// Both flags are set by the component alone, before it belongs to any object.
TEST_F(ModuleAssemblyTest, TheObjectLoaderBuildsNoModelOrBodyOfItsOwn)
{
    KYNModuleAssemblyComponent assembly(50, &table);
    KynNameValue config;
    assembly.PrepareConfigData(config);
    EXPECT_TRUE(config.GetBool(u"CreateNULLRender"));
    EXPECT_TRUE(config.GetBool(u"CreateNULLPhysics"));
}
} // namespace

namespace
{
// The game data shipped in res/: its rocket of three modules reads as one three-part assembly.
class ShippedRocketTest : public GameObjWorldTest
{
protected:
    // The settings must be in place before CreateDataCache reads them. The exit callback is
    // replaced so that a failed load is reported as a test failure and does not end the whole test
    // process.
    ShippedRocketTest()
    {
        settings.SetBool(u"USEDB", false);
        settings.SetWString(u"DBFILE", u"../../../../res/zorvtest.xml");
        settings.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        environment.exitProcess = [](int) { ADD_FAILURE() << "the shipped game data did not load"; };
        GetKYNDataCacheService().CreateDataCache(environment);
    }
};

TEST_F(ShippedRocketTest, TheSampleRocketIsAThreePartAssemblyOfItsModules)
{
    KYNModuleAssemblyComponent assembly(7010, &table);
    EXPECT_TRUE(assembly.LoadDataFromTemplate(false));
    EXPECT_EQ(assembly.GetPartCount(), 3);
    // Three parts in one tree need two connections.
    EXPECT_EQ(assembly.GetConnections().size(), 2u);
    EXPECT_EQ(assembly.GetCreatedPhysicsID(), 7010);
    for (const int32_t module : {7001, 7002, 7003})
    {
        KYNModuleComponent part(module, &table);
        EXPECT_TRUE(part.LoadDataFromTemplate(false)) << module;
        EXPECT_EQ(part.GetPartCode(), module - 7000);
        EXPECT_EQ(part.GetBuildType(), 1);
        // Starts away from zero, so that even module 7001, whose expected translation is all 0,
        // proves that its placement was read.
        NiPoint3 translation(9, 9, 9);
        NiQuaternion rotation;
        std::string render;
        std::string physics;
        std::vector<int32_t> effects;
        ModuleAssembly::GetModuleData(&table, module, translation, rotation, render, physics, effects);
        const std::map<int32_t, float> drop = {{7001, 0.0f}, {7002, -1.75f}, {7003, -1.25f}};
        EXPECT_EQ(translation, NiPoint3(0, drop.at(module), 0)) << module;
    }
}

// The sample station's slots stand one over the other from the ground up, the engine lowest and the nose on
// top, apart by more than the module below is high: each module put in its slot shows, none inside
// another's box or under the ground.
TEST_F(ShippedRocketTest, TheSampleStationsSlotsStackTheRocketAboveTheGround)
{
    const TMapTableColumns* row = GameDataRow(&table, u"ModularBuildComponent", 7020);
    ASSERT_NE(row, nullptr);
    std::u16string text;
    ASSERT_TRUE(GetDBValueWString(row, u"ModularBuildComponent", u"xml", text));
    // Copies the text one character at a time into narrow characters, which keeps it intact only
    // while it is plain ASCII.
    const ModularBuildLayout layout = ModularBuild::ParseLayout(std::string(text.begin(), text.end()));
    ASSERT_EQ(layout.slots.size(), 3u);
    const NiPoint3 station(20.0f, 0.0f, 40.0f);
    const std::vector<ModulePlacement> slots =
        ModularBuild::ComputeModulePlacements(&table, station, NiQuaternion::IDENTITY, layout);
    ASSERT_EQ(slots.size(), 3u);
    // The modules' boxes (tools/samplecontent/quickbuild.json) stand on their origins: nose, cockpit,
    // engine.
    const float heights[] = {1.0f, 1.5f, 1.0f};
    EXPECT_GE(slots[2].position.y, station.y) << "the engine's slot lies under the ground";
    EXPECT_GE(slots[1].position.y, slots[2].position.y + heights[2])
        << "the cockpit's slot overlaps the engine's";
    EXPECT_GE(slots[0].position.y, slots[1].position.y + heights[1])
        << "the nose's slot overlaps the cockpit's";
}
} // namespace
