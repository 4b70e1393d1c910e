/*
 * Checks two debugging outputs of the physics components: the colour a body is drawn in, and the
 * tree of values it reports about itself. The colour cases build an object through Placed, whose
 * body learns its traits from three sources: the template answer installed in the constructor, the
 * object's config and flags, and a probe that answers HasComponentType. Since that answer reads
 * the shared templates map, a case's template has to be filled in before the colour is asked for.
 * The report case goes the other way: a component writes into a GFxValue tree, which is flattened
 * to text lines and compared as a whole.
 */
#include "ControllablePhysWorld.h"
#include "ReportTree.h"

#include "kyngame/KYNMsg5025.h"

#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/SetStunned.h"
#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The prototype handed to Listen, which takes a message object rather than an ID. It holds no
// state of a case, so one constant serves them all.
const HasComponentType kHasComponentType;

// Objects whose templates list the component types a case gives them and whose owners answer
// HasComponentType for the types a case names.
class PhysicsReportTest : public ControllablePhysWorld
{
protected:
    // The answer captures this and looks the template up when asked, so a test can fill templates
    // after the fixture is built. A template without an entry, such as 1, gets an empty set from
    // operator[] and so lists no component types.
    PhysicsReportTest()
    {
        iface.answers[KYNMsg5025::kID] = [this](BaseMessage& message)
        {
            auto& asked = static_cast<KYNMsg5025&>(message);
            for (int32_t type : templates[asked.templateID])
                asked.components[type] = 1;
            return true;
        };
    }

    StandInPhysics& Placed(KYNOBJID id, ZIM templateID, const KynNameValue& config,
                           std::set<int32_t> answered, bool character, bool localPlayer)
    {
        auto object = Make(id, 0, templateID, config);
        object->SetIsCharacter(character);
        object->SetIsLocalPlayer(localPlayer);
        TestComponent& probe = AddComponent(*object, "probe");
        probe.Listen(kHasComponentType);
        // The set is captured by copy because the handler outlives this call and its parameter.
        probe.onHandle = [answered](TestComponent&, GameMessageBase& message)
        {
            auto& has = static_cast<HasComponentType&>(message);
            // The flag is raised for a named type and otherwise left as the sender set it, so the
            // probe does not overwrite a yes that another component gave.
            if (answered.count(has.iComponent) != 0)
                has.bHasComponent = true;
            return true;
        };
        auto owned = std::make_unique<StandInPhysics>(NiPoint3(1.0f, 2.0f, 3.0f), &table);
        // The reference is taken before ownership moves into the object. Moving the unique_ptr
        // does not move the body, so the reference holds for as long as the object lives.
        StandInPhysics& body = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&body);
        Enter(std::move(object));
        return body;
    }

    // Turns the tree into one line per value, in the form "/section/name = value". The prefix
    // passed down is empty, so a path starts with the slash of its top section.
    static std::vector<std::string> Lines(const GFxValue& report)
    {
        std::vector<std::string> lines;
        DumpReport(report, "", lines);
        return lines;
    }

    std::map<ZIM, std::set<int32_t>> templates;
};

// Several traits can apply to one object, and the order of the rules decides between them. The
// local player is a character too, yet gets red (255, 0, 0) and not the green of other characters.
// A trigger with P40 keeps the trigger's colour 0, 210, 255 and takes over just the alpha of 75.
TEST_F(PhysicsReportTest, TheDebuggerColourComesFromTheFirstMatchingRow)
{
    templates[10] = {16, 3};
    templates[11] = {26};
    templates[12] = {55};
    templates[13] = {40};
    templates[14] = {5};
    templates[176] = {};
    KynNameValue trigger;
    trigger.SetInt32(u"trigger_id", 3);
    KynNameValue script;
    script.SetWString(u"custom_script_client", u"a.lua");
    // In the expected colours, 7 and 99 are the values the loop puts in beforehand, so they mean
    // "not written". Template 16 sets white but leaves alpha at 99, while a trigger of template
    // 176 matches nothing, returns false and leaves all four as they were.
    const struct
    {
        const char* what;
        ZIM templateID;
        KynNameValue config;
        std::set<int32_t> answered;
        bool character, localPlayer, fallback;
        bool found;
        int32_t red, green, blue, alpha;
    } cases[] = {
        {"the local player", 1, {}, {}, true, true, false, true, 255, 0, 0, 200},
        {"another character", 1, {}, {}, true, false, false, true, 0, 255, 0, 200},
        {"answers 73 without P3", 1, {}, {73}, false, false, false, true, 255, 255, 255, 175},
        {"template 16 with P3 keeps the alpha", 10, {}, {}, false, false, false, true, 255, 255, 255, 99},
        {"template 26", 11, {}, {}, false, false, false, true, 219, 189, 255, 175},
        {"template 55", 12, {}, {}, false, false, false, true, 255, 126, 0, 123},
        {"a trigger", 1, trigger, {}, false, false, false, true, 0, 210, 255, 99},
        {"a trigger of P40", 13, trigger, {}, false, false, false, true, 0, 210, 255, 75},
        {"a trigger of template 176", 176, trigger, {}, false, false, false, false, 7, 7, 7, 99},
        {"a script, P40 answered", 1, script, {40}, false, false, false, true, 255, 0, 255, 75},
        {"template 5", 14, {}, {}, false, false, false, true, 255, 0, 255, 99},
        {"plain, no fallback", 1, {}, {}, false, false, false, false, 7, 7, 7, 99},
        {"plain P40 with fallback", 13, {}, {}, false, false, true, true, 255, 255, 0, 123},
        {"plain with fallback", 1, {}, {}, false, false, true, true, 172, 172, 172, 255},
    };
    // The objects of earlier cases stay in the world during the loop, so the id counts up: the
    // fourteen cases take 600 to 613.
    KYNOBJID id = 600;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        StandInPhysics& body = Placed(id++, c.templateID, c.config, c.answered, c.character, c.localPlayer);
        // The seeds differ from what the matching rows write. With 0 or 255 as a seed, an
        // untouched channel could pass for one that was set.
        int32_t red = 7, green = 7, blue = 7, alpha = 99;
        EXPECT_EQ(body.GetDesiredDebuggerColor(red, green, blue, alpha, c.fallback), c.found);
        EXPECT_EQ(red, c.red);
        EXPECT_EQ(green, c.green);
        EXPECT_EQ(blue, c.blue);
        EXPECT_EQ(alpha, c.alpha);
    }
}

// The whole list is compared, so a line that is added, dropped, renamed or moved in the report
// fails the test, down to the padding in "Y (Yaw)   ".
TEST_F(PhysicsReportTest, TheReportListsTheBaseAndTheCharacterSections)
{
    KYNControllablePhysComponent& physics = Character(650, 4, NiPoint3(1.0f, 2.0f, 3.0f));
    // The stun forbids turning and nothing else. In the report that shows as "Can Turn = false"
    // while moving, attacking, equipping and interacting stay true, which proves that the status
    // lines are read separately.
    SetStunned stun;
    stun.StateChangeType = StateChangeType::PUSH;
    stun.bCantTurn = true;
    physics.msgSetStunned(stun);
    GFxValue tree;
    // The tree is made an object first, so that the report can hang its named sections on it. The
    // message carries a plain pointer, so the tree must outlive the call.
    tree.SetObject();
    GetObjectReportInfo report;
    report.info = &tree;
    EXPECT_TRUE(physics.msgGetObjectReportInfo(report));
    // The character is unrotated: the quaternion is 1, 0, 0, 0, forward is +Z and right is -X.
    // Backward, Down and Right show -0 where negating a zero component leaves a negative zero, and
    // the text keeps that sign. Replacing the negation by another calculation can change these
    // lines although the directions stay equal.
    const std::vector<std::string> expected = {
        "/Base Physics/PhysicsComponent DB Table Template ID = 4",
        "/Base Physics/Does NOT use an .hkx file = \"\"",
        "/Base Physics/Collision Group Info/Group ID = -1",
        "/Base Physics/Collision Group Info/Name = \"Other\"",
        "/Base Physics/Can Collide with Human Players = false",
        "/Base Physics/Physics disabled by config data = false",
        "/Base Physics/Position/X = 1",
        "/Base Physics/Position/Y = 2",
        "/Base Physics/Position/Z = 3",
        "/Base Physics/Rotation (Quaternion)/W = 1",
        "/Base Physics/Rotation (Quaternion)/X = 0",
        "/Base Physics/Rotation (Quaternion)/Y = 0",
        "/Base Physics/Rotation (Quaternion)/Z = 0",
        "/Base Physics/Rotation (Euler Angles)/X (Pitch) = 0",
        "/Base Physics/Rotation (Euler Angles)/Y (Yaw)   = -0",
        "/Base Physics/Rotation (Euler Angles)/Z (Roll)  = 0",
        "/Base Physics/Heading Info/Forward/X = 0",
        "/Base Physics/Heading Info/Forward/Y = 0",
        "/Base Physics/Heading Info/Forward/Z = 1",
        "/Base Physics/Heading Info/Backward/X = -0",
        "/Base Physics/Heading Info/Backward/Y = -0",
        "/Base Physics/Heading Info/Backward/Z = -1",
        "/Base Physics/Heading Info/Up/X = 0",
        "/Base Physics/Heading Info/Up/Y = 1",
        "/Base Physics/Heading Info/Up/Z = 0",
        "/Base Physics/Heading Info/Down/X = -0",
        "/Base Physics/Heading Info/Down/Y = -1",
        "/Base Physics/Heading Info/Down/Z = -0",
        "/Base Physics/Heading Info/Right/X = -1",
        "/Base Physics/Heading Info/Right/Y = -0",
        "/Base Physics/Heading Info/Right/Z = -0",
        "/Base Physics/Heading Info/Left/X = 1",
        "/Base Physics/Heading Info/Left/Y = 0",
        "/Base Physics/Heading Info/Left/Z = 0",
        "/Base Physics/Linear Velocity/X = 0",
        "/Base Physics/Linear Velocity/Y = 0",
        "/Base Physics/Linear Velocity/Z = 0",
        "/Base Physics/Linear Velocity/Magnitude = 0",
        "/Base Physics/Angular Velocity/X = 0",
        "/Base Physics/Angular Velocity/Y = 0",
        "/Base Physics/Angular Velocity/Z = 0",
        "/Base Physics/Angular Velocity/Magnitude = 0",
        "/Base Physics/Is Supported = true",
        "/Base Physics/In Local Space = false",
        "/Controllable Physics/Component ID = 1",
        "/Controllable Physics/Shape information/Shape Type = 4",
        "/Controllable Physics/Shape information/Capsule/Height = 3",
        "/Controllable Physics/Shape information/Capsule/Radius = 0.8",
        "/Controllable Physics/Movement Information/Max Rotation speed (radians per second) = 1.5708",
        "/Controllable Physics/Movement Information/Ground movement speed = 0",
        "/Controllable Physics/Movement Information/Jump height = 9",
        "/Controllable Physics/Movement Information/Double Jump height = 5",
        "/Controllable Physics/Movement Information/Air movement speed = 6",
        "/Controllable Physics/Movement Information/Air movement speed while jumping = 20",
        "/Controllable Physics/Movement Information/Recently bounced = false",
        "/Controllable Physics/Movement Information/Has a movement bubble = false",
        "/Controllable Physics/Status Effects/Can Move = true",
        "/Controllable Physics/Status Effects/Can Turn = false",
        "/Controllable Physics/Status Effects/Can Attack = true",
        "/Controllable Physics/Status Effects/Can Equip = true",
        "/Controllable Physics/Status Effects/Can Interact = true",
        "/Controllable Physics/Immunity Effects/Immune to Stun Move = false",
        "/Controllable Physics/Immunity Effects/Immune to Stun Turn = false",
        "/Controllable Physics/Immunity Effects/Immune to Stun Attack = false",
        "/Controllable Physics/Immunity Effects/Immune to Stun Equip = false",
        "/Controllable Physics/Immunity Effects/Immune to Stun Interact = false",
        "/Controllable Physics/Animation info/Last animation group = \"idle\"",
        "/Controllable Physics/Animation info/Last animation priority = 0",
        "/Controllable Physics/Has Loot Buff = false",
    };
    const std::vector<std::string> lines = Lines(tree);
    EXPECT_EQ(lines, expected);
    int32_t red = 0, green = 0, blue = 0, alpha = 0;
    // This call takes no fallback flag and its result is not looked at; the component is expected
    // to give its own colour, 222, 0, 255 with alpha 200.
    physics.GetDebuggerColor(red, green, blue, alpha);
    EXPECT_EQ(red, 222);
    EXPECT_EQ(green, 0);
    EXPECT_EQ(blue, 255);
    EXPECT_EQ(alpha, 200);
}
} // namespace
