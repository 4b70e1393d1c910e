/*
 * Checks how a scene gathers changes and reports them to its observers, and how group and
 * behaviour operations feed those reports. Changes made between BeginUpdate and EndUpdate are
 * collected in lists and handed out when the outermost bracket closes, while a group change
 * outside a bracket is reported at once. A recording observer writes its calls into a log and
 * keeps the last group lists, so the tests can compare order as well as content. The observer only
 * refers to the log, which therefore has to live until the observer is detached.
 */
#include "SceneTestSupport.h"

#include "bricklib/CopyMaps.h"
#include "bricklib/RigidElement.h"
#include "bricklib/TestPhysicsScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace BRIK::SceneTest
{
namespace
{

// An observer that writes every call into a shared log under its name and may run an action in its
// OnSceneChanged call.
struct Recorder : SceneObserver
{
    Recorder(std::string name_, std::vector<std::string>& log_) : name(std::move(name_)), log(log_) {}

    void OnDetach(Scene*) override { log.push_back(name + " detached"); }
    void OnSceneChanged() override
    {
        // The name is logged before the action runs, so an observer that detaches itself shows up
        // as "a", then "a detached".
        log.push_back(name);
        if (action)
            action();
    }
    void OnRigidElementsChanged(const RigidElementList& added, const RigidElementList&,
                                const RigidElementList&) override
    {
        log.push_back(name + " rigid " + std::to_string(added.size()));
    }
    void OnGroupsChanged(const GroupList& added, const GroupList& contents, const GroupList& parent,
                         const GroupList& removed) override
    {
        // The four sizes are joined without separators: "1000" means one group added and the other
        // lists empty. This is readable only while each size is below ten.
        log.push_back(name + " groups " + std::to_string(added.size()) + std::to_string(contents.size()) +
                      std::to_string(parent.size()) + std::to_string(removed.size()));
        // Kept in the order of the parameters, so index 0 is added, 1 contents, 2 parent and 3
        // removed.
        lastGroups = {added, contents, parent, removed};
    }

    std::string name;
    std::vector<std::string>& log;
    std::function<void()> action;
    std::vector<GroupList> lastGroups;
};

struct LoopCase
{
    const char* name;
    // Sets up the observers a, b, c (all attached, in that order) before one notification loop.
    std::function<void(Scene&, std::vector<RefPointer<Recorder>>&)> arrange;
    std::vector<std::string> calls;
    std::vector<std::string> observersAfter;
};

std::vector<std::string> Names(const Scene& scene)
{
    std::vector<std::string> names;
    // The cast holds only because the observers attached in these tests are all Recorders.
    for (SceneObserver* observer : scene.GetObservers())
        names.push_back(static_cast<Recorder*>(observer)->name);
    return names;
}

TEST(SceneNotification, LoopToleratesObserversComingAndGoing)
{
    // The actions capture raw pointers, because a counted pointer to the observer itself would
    // form a cycle and keep it alive. The cases fix three rules for a running loop: a detached
    // observer is not called any more, one attached meanwhile is not called until a later loop,
    // and the remaining ones keep their order.
    const LoopCase cases[] = {
        {"plain", [](Scene&, auto&) {}, {"a", "b", "c"}, {"a", "b", "c"}},
        {"self-detach",
         [](Scene&, auto& o) { o[0]->action = [r = o[0].Get()] { r->SetSubject(nullptr); }; },
         {"a", "a detached", "b", "c"},
         {"b", "c"}},
        {"detach an earlier one",
         [](Scene&, auto& o) { o[1]->action = [a = o[0].Get()] { a->SetSubject(nullptr); }; },
         {"a", "b", "a detached", "c"},
         {"b", "c"}},
        {"detach a later one",
         [](Scene&, auto& o) { o[0]->action = [c = o[2].Get()] { c->SetSubject(nullptr); }; },
         {"a", "c detached", "b"},
         {"a", "b"}},
        {"attach during the loop",
         [](Scene& s, auto& o) { o[0]->action = [&s, d = o[3].Get()] { d->SetSubject(&s); }; },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"detach the first inside the loop keeps the order",
         [](Scene&, auto& o) { o[2]->action = [a = o[0].Get()] { a->SetSubject(nullptr); }; },
         {"a", "b", "c", "a detached"},
         {"b", "c"}},
    };
    for (const LoopCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneFixture f;
        RefPointer<Scene> scene = f.NewScene();
        std::vector<std::string> log;
        std::vector<RefPointer<Recorder>> observers;
        // Four observers are made but only three attached; d is there for the case that attaches
        // during the loop.
        for (const char* name : {"a", "b", "c", "d"})
            observers.emplace_back(new Recorder(name, log));
        for (int i = 0; i < 3; ++i)
            observers[i]->SetSubject(scene.Get());
        c.arrange(*scene, observers);
        // Marks a pending change by hand, so that the flush has something to tell without any real
        // edit.
        scene->changed = true;
        scene->FlushNotifications();
        // Compared before the clean-up below, which adds further "detached" entries to the log.
        EXPECT_EQ(log, c.calls);
        EXPECT_EQ(Names(*scene), c.observersAfter);
        // Locals are destroyed in reverse order, so the log would be gone before the scene.
        // Detaching here keeps the scene from calling observers that write to a dead log.
        for (auto& observer : observers)
            observer->SetSubject(nullptr);
    }
}

TEST(SceneNotification, DetachOutsideALoopLetsTheLastTakeThePlace)
{
    SceneFixture f;
    RefPointer<Scene> scene = f.NewScene();
    std::vector<std::string> log;
    RefPointer<Recorder> a(new Recorder("a", log)), b(new Recorder("b", log)), c(new Recorder("c", log));
    for (Recorder* r : {a.Get(), b.Get(), c.Get()})
        r->SetSubject(scene.Get());
    // Attaching to the current scene again neither adds a second entry nor moves the observer.
    a->SetSubject(scene.Get());
    EXPECT_EQ(Names(*scene), (std::vector<std::string>{"a", "b", "c"}));
    a->SetSubject(nullptr);
    // The last observer fills the gap: removing a from a, b, c moves c to the front and gives c,
    // b. Outside a loop the order of attachment is thus not kept.
    EXPECT_EQ(Names(*scene), (std::vector<std::string>{"c", "b"}));
    b->SetSubject(nullptr);
    c->SetSubject(nullptr);
}

TEST(SceneNotification, FinalReleaseTellsTheLastAttachedFirst)
{
    // The log and the observers are declared outside the block because they have to outlive the
    // scene that reports to them.
    std::vector<std::string> log;
    RefPointer<Recorder> a(new Recorder("a", log)), b(new Recorder("b", log));
    {
        SceneFixture f;
        RefPointer<Scene> scene = f.NewScene();
        a->SetSubject(scene.Get());
        b->SetSubject(scene.Get());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"b detached", "a detached"}));
    // The subject is cleared as well, so the observers hold no pointer to the destroyed scene.
    EXPECT_EQ(a->GetSubject(), nullptr);
    EXPECT_EQ(b->GetSubject(), nullptr);
}

TEST(SceneNotification, AThrowingObserverLeavesNoRunningLoop)
{
    SceneFixture f;
    RefPointer<Scene> scene = f.NewScene();
    std::vector<std::string> log;
    RefPointer<Recorder> a(new Recorder("a", log)), b(new Recorder("b", log));
    a->SetSubject(scene.Get());
    b->SetSubject(scene.Get());
    a->action = [] { throw std::runtime_error("observer failed"); };
    scene->changed = true;
    // The exception passes through the flush to the caller, and the scene has to go on accepting
    // detaches afterwards.
    EXPECT_THROW(scene->FlushNotifications(), std::runtime_error);
    // No loop is registered any more: a detach outside a loop moves the last observer forward.
    a->SetSubject(nullptr);
    EXPECT_EQ(Names(*scene), std::vector<std::string>{"b"});
    b->SetSubject(nullptr);
}

struct GroupScene
{
    GroupScene() : scene(f.NewScene()), observer(new Recorder("o", log))
    {
        plate = SyntheticPrimitive::Plate(1, 1, 1).Build();
        observer->SetSubject(scene.Get());
    }
    // The log is destroyed before the scene, as members go in reverse order, so the observer must
    // leave while both still exist.
    ~GroupScene() { observer->SetSubject(nullptr); }

    RefPointer<Part> NewPart() { return f.NewPart(plate.Get()); }

    // The order of these members matters: f creates the scene and so comes before it, and log
    // comes before the observer that stores a reference to it.
    SceneFixture f;
    RefPointer<Scene> scene;
    std::vector<std::string> log;
    RefPointer<Recorder> observer;
    RefPointer<Primitive> plate;
};

TEST(SceneNotification, BracketsFlushOnceInTheFixedOrder)
{
    GroupScene g;
    RefPointer<RigidElement> rigid(new RigidElement());
    g.scene->BeginUpdate();
    g.scene->BeginStructuralChange();
    g.scene->OnRigidElementAdded(rigid.Get());
    g.scene->CreateBrickGroup(nullptr, {});
    // Closing the inner bracket reports nothing, because the update bracket around it is still
    // open.
    g.scene->EndStructuralChange();
    EXPECT_TRUE(g.log.empty());
    g.scene->EndUpdate();
    // The order is fixed: the general change first, then rigid elements, then groups. The group
    // was created before the flush but is still told last.
    EXPECT_EQ(g.log, (std::vector<std::string>{"o", "o rigid 1", "o groups 1000"}));
    // Both nested brackets together lead to a single modify bracket on the physics scene.
    EXPECT_EQ(static_cast<Testing::TestPhysicsScene*>(g.scene->physicsScene.Get())->modifyBrackets, 1);

    // Without observers the lists must still end up empty, or an observer attached later would be
    // told of old changes.
    g.observer->SetSubject(nullptr);
    g.scene->BeginUpdate();
    g.scene->OnRigidElementAdded(rigid.Get());
    g.scene->CreateBrickGroup(nullptr, {});
    g.scene->EndUpdate();
    EXPECT_TRUE(g.scene->rigidElementsAdded.empty());
    EXPECT_TRUE(g.scene->groupsAdded.empty());
}

TEST(SceneNotification, RigidElementRecording)
{
    GroupScene g;
    RefPointer<RigidElement> made(new RigidElement()), kept(new RigidElement());
    // The open bracket holds back the flush, so the pending lists can be read between the calls.
    g.scene->BeginUpdate();
    g.scene->OnRigidElementAdded(made.Get());
    g.scene->OnRigidElementChanged(made.Get());
    g.scene->OnRigidElementChanged(kept.Get());
    g.scene->OnRigidElementChanged(kept.Get());
    // The element made in this bracket stays in the added list only, and the two changes of kept
    // are recorded once.
    EXPECT_TRUE(g.scene->rigidElementsChanged == SceneObserver::RigidElementList{kept.Get()});
    g.scene->OnRigidElementRemoved(made.Get());
    g.scene->OnRigidElementRemoved(kept.Get());
    // Adding and removing made within one bracket cancel out, so nothing is reported for it. The
    // element kept existed before, so it moves from the changed list to the removed one.
    EXPECT_TRUE(g.scene->rigidElementsAdded.empty());
    EXPECT_TRUE(g.scene->rigidElementsChanged.empty());
    EXPECT_TRUE(g.scene->rigidElementsRemoved == SceneObserver::RigidElementList{kept.Get()});
    g.scene->EndUpdate();
}

struct GroupCase
{
    const char* name;
    // Runs inside one bracket; the groups' names tell them apart in the expectation.
    std::function<void(GroupScene&)> act;
    // added, contents changed, parent changed, removed: the names of each list.
    std::vector<std::vector<std::string>> reported;
};

// Returns the group so that naming can wrap the creating call inside a larger expression.
BrickGroup* Named(BrickGroup* group, const char* name)
{
    group->name = String(name);
    return group;
}

TEST(SceneNotification, GroupReports)
{
    // An added group is reported with its state at the end of the bracket, so outer is not listed
    // again for its contents, nor inner for its parent. Unlike a rigid element, a group created
    // and deleted in one bracket does not vanish from the report but is listed as removed.
    const GroupCase cases[] = {
        {"created and parented in one bracket is added only",
         [](GroupScene& g)
         {
             BrickGroup* outer = Named(g.scene->CreateBrickGroup(nullptr, {}), "outer");
             Named(g.scene->CreateBrickGroup(outer, {}), "inner");
         },
         {{"outer", "inner"}, {}, {}, {}}},
        {"added and deleted is removed only",
         [](GroupScene& g)
         { g.scene->DeleteBrickGroup(Named(g.scene->CreateBrickGroup(nullptr, {}), "gone")); },
         {{}, {}, {}, {"gone"}}},
    };
    for (const GroupCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        GroupScene g;
        g.scene->BeginUpdate();
        c.act(g);
        g.scene->EndUpdate();
        // The lists stay empty until the observer has been told of groups, so this guards the
        // indexing below.
        ASSERT_EQ(g.observer->lastGroups.size(), 4u);
        for (size_t list = 0; list < 4; ++list)
        {
            std::vector<std::string> names;
            // The reported lists hold counted references, which is why the name of a deleted group
            // can still be read after the bracket.
            for (const RefPointer<BrickGroup>& group : g.observer->lastGroups[list])
                names.push_back(
                    std::string(group->name.GetBuffer(), group->name.GetBuffer() + group->name.GetLength()));
            EXPECT_EQ(names, c.reported[list]) << list;
        }
    }
}

TEST(BrickGroupOperations, MoveToTheTopReportsParentAndOldParentContents)
{
    GroupScene g;
    g.scene->BeginUpdate();
    BrickGroup* outer = g.scene->CreateBrickGroup(nullptr, {});
    BrickGroup* inner = g.scene->CreateBrickGroup(outer, {});
    // Closing the bracket here reports the two creations first, so the next report holds the move
    // alone.
    g.scene->EndUpdate();
    inner->SetParent(nullptr); // outside a bracket: reported at once
    ASSERT_EQ(g.observer->lastGroups.size(), 4u);
    // The old parent lost a child and is listed under contents, while the moved group is listed
    // under parent.
    EXPECT_TRUE(g.observer->lastGroups[1] == SceneObserver::GroupList{RefPointer<BrickGroup>(outer)});
    EXPECT_TRUE(g.observer->lastGroups[2] == SceneObserver::GroupList{RefPointer<BrickGroup>(inner)});
    // The list holds top-level groups only; inner counted through outer before and now stands
    // beside it.
    EXPECT_EQ(g.scene->GetGroups().size(), 2u);
}

TEST(BrickGroupOperations, RemovePartsOfAChildGroupGoToTheOuterGroupsParent)
{
    GroupScene g;
    RefPointer<Part> part = g.NewPart();
    g.scene->BeginUpdate();
    BrickGroup* top = g.scene->CreateBrickGroup(nullptr, {});
    BrickGroup* outer = g.scene->CreateBrickGroup(top, {});
    BrickGroup* child = g.scene->CreateBrickGroup(outer, {part.Get()});
    BasicArray<Part*> removed;
    BasicArray<BrickGroup*> previous;
    // The part sits in child, one level below outer, and is still found. It goes to the parent of
    // the group the call was made on, which is top, and not to outer, the parent of the group that
    // held it.
    outer->RemoveParts({part.Get()}, &removed, &previous);
    g.scene->EndUpdate();
    EXPECT_EQ(part->group, top);
    EXPECT_TRUE(removed == BasicArray<Part*>{part.Get()});
    // The second output names the group that held the part directly, not the one the call was made
    // on.
    EXPECT_TRUE(previous == BasicArray<BrickGroup*>{child});
}

TEST(BrickGroupOperations, DeletingATopLevelGroupFreesItsPartsAndLiftsItsChildren)
{
    GroupScene g;
    RefPointer<Part> part = g.NewPart();
    g.scene->BeginUpdate();
    BrickGroup* top = g.scene->CreateBrickGroup(nullptr, {part.Get()});
    BrickGroup* child = g.scene->CreateBrickGroup(top, {});
    g.scene->DeleteBrickGroup(top);
    g.scene->EndUpdate();
    // With no parent to take them over, the parts of a deleted top-level group end up in no group.
    EXPECT_EQ(part->group, nullptr);
    EXPECT_EQ(child->parent, nullptr);
    // Once top is gone, the scene's own list is what keeps child alive, so the raw pointer stays
    // usable.
    EXPECT_TRUE(g.scene->GetGroups() == BasicArray<RefPointer<BrickGroup>>{RefPointer<BrickGroup>(child)});
}

TEST(BrickGroupOperations, CopyGroupsChainsParentsAndReusesCopies)
{
    GroupScene g;
    RefPointer<Part> first = g.NewPart(), second = g.NewPart();
    RefPointer<Part> firstCopy = g.NewPart(), secondCopy = g.NewPart();
    g.scene->BeginUpdate();
    BrickGroup* grandparent = Named(g.scene->CreateBrickGroup(nullptr, {}), "grandparent");
    BrickGroup* parent = Named(g.scene->CreateBrickGroup(grandparent, {}), "parent");
    BrickGroup* group = Named(g.scene->CreateBrickGroup(parent, {first.Get(), second.Get()}), "group");
    group->vector.Set(1, 2, 3);
    // The caller fills in which part is the copy of which; CopyGroups reads these pairs and adds
    // the groups it makes to the same maps.
    CopyMaps maps;
    maps.parts[first.Get()] = firstCopy.Get();
    maps.parts[second.Get()] = secondCopy.Get();
    g.scene->CopyGroups(maps);
    g.scene->EndUpdate();
    ASSERT_TRUE(firstCopy->group);
    // Both originals share one group. The copy made for one part has to be found again in the maps
    // for the other, or the two copies would end up in separate groups.
    EXPECT_EQ(firstCopy->group, secondCopy->group);
    BrickGroup* copy = firstCopy->group;
    EXPECT_NE(copy, group);
    EXPECT_EQ(copy->name, group->name);
    EXPECT_EQ(copy->vector, group->vector);
    ASSERT_TRUE(copy->parent && copy->parent->parent);
    EXPECT_EQ(copy->parent->name, String("parent"));
    EXPECT_EQ(copy->parent->parent->name, String("grandparent"));
    EXPECT_EQ(copy->parent->parent->parent, nullptr);
    // One entry each for group, parent and grandparent: the whole chain is copied although the
    // parts sit only in the innermost group.
    EXPECT_EQ(maps.groups.size(), 3u);
    // Top-level groups only: the original grandparent and its copy.
    EXPECT_EQ(g.scene->GetGroups().size(), 2u);
}

TEST(BrickGroupOperations, AttachGroupsTakesAWholeTreeOverFromAnotherScene)
{
    GroupScene g;
    RefPointer<Scene> other = g.f.NewScene();
    other->BeginUpdate();
    BrickGroup* top = other->CreateBrickGroup(nullptr, {});
    BrickGroup* child = other->CreateBrickGroup(top, {});
    other->EndUpdate();
    // Holds the tree while the other scene drops its list in the next step; without this reference
    // the groups could be freed before they are attached.
    const RefPointer<BrickGroup> tree(top);
    other->groups.clear();
    g.scene->BeginUpdate();
    g.scene->AttachGroups({tree});
    g.scene->EndUpdate();
    EXPECT_EQ(top->scene, g.scene.Get());
    // Only the top group is passed in, so the new scene has to be set down through the children as
    // well.
    EXPECT_EQ(child->scene, g.scene.Get());
    EXPECT_TRUE(g.scene->GetGroups() == BasicArray<RefPointer<BrickGroup>>{tree});
    // Both groups are reported as added, although only top appears in the scene's own list.
    EXPECT_EQ(g.observer->lastGroups[0].size(), 2u);
    // The scene the groups came from reports them removed at its next flush.
    EXPECT_EQ(other->groupsRemoved.size(), 2u);
}

TEST(Behaviors, ASecondOwnerTakesTheBehaviour)
{
    GroupScene g;
    g.scene->BeginUpdate();
    BrickGroup* a = g.scene->CreateBrickGroup(nullptr, {});
    BrickGroup* b = g.scene->CreateBrickGroup(nullptr, {});
    g.scene->EndUpdate();
    RefPointer<Behavior> behavior(new Behavior(String("spin")));
    behavior->SetOwner(a);
    // A behaviour has one owner at a time, so setting b also takes it off the list of a, and the
    // scene still counts it once.
    behavior->SetOwner(b);
    EXPECT_TRUE(a->behaviors.empty());
    EXPECT_EQ(b->behaviors.size(), 1u);
    EXPECT_EQ(behavior->owner, b);
    EXPECT_EQ(g.scene->GetBehaviorCount(), 1u);
    // The local pointer keeps the behaviour alive without an owner, so it can be given to another
    // group below.
    behavior->Detach();
    EXPECT_EQ(g.scene->GetBehaviorCount(), 0u);
    RefPointer<BrickGroup> loose(new BrickGroup(nullptr));
    behavior->SetOwner(loose.Get());
    // A group outside a scene adds nothing to the count; the behaviour is counted once its group
    // has been added.
    EXPECT_EQ(g.scene->GetBehaviorCount(), 0u);
    g.scene->BeginUpdate();
    g.scene->AddBrickGroup(loose.Get(), nullptr, {}, {});
    g.scene->EndUpdate();
    EXPECT_EQ(g.scene->GetBehaviorCount(), 1u);

    BasicArray<RefPointer<Behavior>> made;
    StorageScene2::Behavior stored;
    stored.name = String("light");
    // The same name twice shows which value wins: the later one, blue, replaces red.
    stored.attributes = {{String("colour"), String("red")}, {String("colour"), String("blue")}};
    Scene::CreateBehaviorsFromModel(made, {stored});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetAttribute(String("colour")), String("blue"));
    // An unknown attribute gives an empty string, so a caller cannot tell it from one stored as
    // empty.
    EXPECT_TRUE(made[0]->GetAttribute(String("size")).IsEmpty());
}

} // namespace
} // namespace BRIK::SceneTest
