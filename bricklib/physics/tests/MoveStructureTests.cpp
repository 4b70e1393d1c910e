#include "PhysicsTestKit.h"

#include "bricklib/BaseBrickPhysicsConnectionHelper.h"
#include "bricklib/HavokPhysicsHingeConnection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace BRIK;
using namespace BRIK::PhysicsTesting;

namespace
{

// Rigid elements without bricks (so without kit bodies) joined by hinges named by their two elements, "01"
// joining element 0 (side A) to element 1: the scene's structure walk is pure bookkeeping over them.
struct JointGraph
{
    explicit JointGraph(int elementCount, const std::vector<std::string>& joints)
    {
        for (int i = 0; i < elementCount; ++i)
        {
            world.elements.emplace_back(
                static_cast<HavokPhysicsRigidElement*>(world.factory->CreateRigidElement()));
            world.scene->AddRigidElement(world.elements.back().get(),
                                         Matrix3D::Translation(Vector3(i, 0, 0)));
        }
        for (const std::string& name : joints)
        {
            HavokPhysicsRigidElement* a = Element(name[0] - '0');
            HavokPhysicsRigidElement* b = Element(name[1] - '0');
            hinges.emplace_back(
                world.factory->CreateHingeConnection(a, &kZ, &kX, &kOrigin, b, &kZ, &kX, &kOrigin));
            names[Helper(hinges.back().get())] = name;
        }
    }
    HavokPhysicsRigidElement* Element(int index) { return world.elements[static_cast<size_t>(index)].get(); }
    static BaseBrickPhysicsConnectionHelper* Helper(PhysicsConnection* connection)
    {
        return dynamic_cast<BaseBrickPhysicsConnectionHelper*>(connection);
    }
    BaseBrickPhysicsConnectionHelper* Joint(const std::string& name)
    {
        for (const auto& [helper, known] : names)
            if (known == name)
                return helper;
        return nullptr;
    }
    int IndexOf(const BaseBrickPhysicsRigidElement* element) const
    {
        for (size_t i = 0; i < world.elements.size(); ++i)
            if (world.elements[i].get() == element)
                return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> Names(const BasicArray<BaseBrickPhysicsConnectionHelper*>& helpers)
    {
        std::vector<std::string> out;
        for (BaseBrickPhysicsConnectionHelper* helper : helpers)
            out.push_back(names[helper]);
        return out;
    }
    // Each record as "element:carried...".
    std::vector<std::string> Records(const BasicArray<ActiveRigidElement>& records) const
    {
        std::vector<std::string> out;
        for (const ActiveRigidElement& record : records)
        {
            std::string text = std::to_string(IndexOf(record.rigidElement)) + ":";
            for (const TransformedElement& carried : record.carriedElements)
                text += std::to_string(IndexOf(carried.rigidElement));
            out.push_back(text);
        }
        return out;
    }

    BrickWorld world;
    std::vector<Held<PhysicsHingeConnection>> hinges;
    std::map<BaseBrickPhysicsConnectionHelper*, std::string> names;
};
} // namespace

TEST(MovingStructure, JointsOnLoopsThroughTheTurnedJointMoveAndTheRestIsCarried)
{
    const struct
    {
        const char* what;
        int elements;
        std::vector<std::string> joints;
        std::string turned;
        bool startOnB;
        std::vector<std::string> helpers;
        std::vector<std::string> records;
    } cases[] = {
        // A chain: only the turned joint; everything beyond the moving side hangs on it.
        {"chain", 4, {"01", "12", "23"}, "01", true, {"01"}, {"0:", "1:23"}},
        // One loop with a tail: the loop's joints move, the tail is carried by the element it hangs on.
        {"loop", 4, {"01", "12", "20", "23"}, "01", true, {"01", "12", "20"}, {"0:", "1:", "2:3"}},
        // A second loop sharing a joint with the first joins through that joint.
        {"two loops",
         4,
         {"01", "12", "20", "23", "31"},
         "01",
         true,
         {"01", "12", "20", "23", "31"},
         {"0:", "1:", "2:", "3:"}},
        // A loop elsewhere in the model does not reach the turned joint.
        {"distant loop", 5, {"01", "12", "23", "34", "42"}, "01", true, {"01"}, {"0:", "1:234"}},
        // Carried elements on both sides: the staying side's go with its record.
        {"carried both sides", 4, {"01", "02", "13"}, "01", true, {"01"}, {"0:2", "1:3"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        JointGraph graph(c.elements, c.joints);
        BaseBrickPhysicsConnectionHelper* turned = graph.Joint(c.turned);
        BasicArray<BaseBrickPhysicsConnectionHelper*> helpers;
        BasicArray<ActiveRigidElement> records;
        graph.world.scene->CollectMovingStructure(turned, turned->GetSide(!c.startOnB), helpers, records);
        EXPECT_EQ(graph.Names(helpers), c.helpers);
        std::vector<std::string> expected = c.records;
        EXPECT_EQ(graph.Records(records), expected);
        // Every record keeps its element's transform at the set-up.
        for (const ActiveRigidElement& record : records)
            EXPECT_EQ(record.transform, record.rigidElement->GetStoredTransform());
    }
}

TEST(MovingStructure, MergeLoopsCutsALoopOutOfAnotherThatContainsIt)
{
    BaseBrickPhysicsConnectionHelper* h[6];
    std::vector<std::unique_ptr<char>> storage;
    for (auto& helper : h)
    {
        storage.emplace_back(new char);
        helper = reinterpret_cast<BaseBrickPhysicsConnectionHelper*>(storage.back().get());
    }
    using Loop = BasicArray<BaseBrickPhysicsConnectionHelper*>;
    const struct
    {
        const char* what;
        std::vector<Loop> loops;
        std::vector<Loop> merged;
    } cases[] = {
        {"contained run", {{h[1], h[2]}, {h[0], h[1], h[2], h[3]}}, {{h[1], h[2]}, {h[0], h[3]}}},
        {"not contiguous", {{h[1], h[2]}, {h[1], h[0], h[2]}}, {{h[1], h[2]}, {h[1], h[0], h[2]}}},
        {"disjoint", {{h[0], h[1]}, {h[2], h[3]}}, {{h[0], h[1]}, {h[2], h[3]}}},
        // Cut in order: the innermost from both, then the next from the outermost.
        {"nested twice",
         {{h[2]}, {h[1], h[2], h[3]}, {h[0], h[1], h[2], h[3], h[4]}},
         {{h[2]}, {h[1], h[3]}, {h[0], h[4]}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BasicArray<Loop> loops(c.loops.begin(), c.loops.end());
        BaseBrickPhysicsScene::MergeLoops(loops);
        EXPECT_EQ(std::vector<Loop>(loops.begin(), loops.end()), c.merged);
    }
}

TEST(MovingStructure, APreparedRotationLeavesTheStayingSideAndMarksTheTurnedJointExtra)
{
    JointGraph graph(4, {"01", "12", "20", "23"});
    BaseBrickPhysicsConnectionHelper* turned = graph.Joint("01");
    graph.world.scene->PrepareSimulatedRotation(turned, false);
    EXPECT_EQ(graph.world.scene->GetMoveMode(), BaseBrickPhysicsScene::kMoveTogether);
    EXPECT_EQ(graph.world.scene->GetCurrentConnection(), turned);
    // Element 0 stays: its record goes, the others move with the loop and the tail.
    EXPECT_EQ(graph.Records(graph.world.scene->GetActiveRigidElements()),
              (std::vector<std::string>{"1:", "2:3"}));
    // The tail's joint joins the move's joints; springs are made for the loop's hinges.
    EXPECT_EQ(graph.Names(graph.world.scene->GetActiveConnectionHelpers()),
              (std::vector<std::string>{"01", "12", "20", "23"}));
    EXPECT_EQ(graph.world.scene->GetSprings().size(), 4u);
    // Set up again for the same joint and side, nothing changes; any structural call ends it.
    graph.world.scene->PrepareSimulatedRotation(turned, false);
    EXPECT_EQ(graph.world.scene->GetSprings().size(), 4u);
    graph.world.scene->BeginModify();
    graph.world.scene->EndModify();
    EXPECT_EQ(graph.world.scene->GetMoveMode(), BaseBrickPhysicsScene::kIdle);
    EXPECT_TRUE(graph.world.scene->GetActiveRigidElements().empty());
    EXPECT_TRUE(graph.world.scene->GetSprings().empty());
    EXPECT_EQ(graph.world.scene->GetMoveSnapshot(), nullptr);
}
