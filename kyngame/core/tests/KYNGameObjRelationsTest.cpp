/*
 * Exercises two kinds of ties between game objects: notification requests, where a component of
 * one object hears the messages another handles, and parent-child links. The objects are driven
 * through direct calls and through messages sent by the interface, and the outcome is read from
 * the shared events list and from the lists the objects keep of their ties. A request is recorded
 * on both sides, so many cases check the requester and the target separately. Cases clear events
 * after their setup, because entering and linking objects can add entries of their own.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNMsg5039.h"
#include "kyngame/KYNMsg5040.h"
#include "kyngame/KYNMsg5041.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/ChildDetached.h"
#include "gamemessages/ChildLoaded.h"
#include "gamemessages/GetChildObjects.h"
#include "gamemessages/ParentEnteredScope.h"
#include "gamemessages/ParentLeftScope.h"
#include "gamemessages/ParentRemoved.h"
#include "gamemessages/RequestServerObjectInfo.h"
#include "gamemessages/SetParentObj.h"

#include <functional>

namespace
{
// A component that follows a game message of another object; what it does on each call is the case's.
class ListeningComponent : public KYNComponent
{
public:
    // Holds the vector by reference, so the list has to outlive the component.
    ListeningComponent(std::string label, std::vector<std::string>& events)
        : mLabel(std::move(label)), mEvents(events)
    {
    }
    // Writes label, handler and message id: "first:2:1000" means that first heard message 1000
    // handled by object 2. The entry is made before onHeard runs, so a callback that cancels the
    // request still leaves a trace of the call.
    bool Heard(KYNOBJID handlerID, GameMessageBase& message)
    {
        mEvents.push_back(mLabel + ":" + std::to_string(handlerID) + ":" + std::to_string(message.messageID));
        if (onHeard)
        {
            onHeard(*this);
        }
        return true;
    }
    // Has the signature of Heard and records nothing; it serves to build a delegate with the same
    // receiver but a different member.
    bool Other(KYNOBJID, GameMessageBase&) { return false; }
    void OnLeaveScope() override { Leaving(); }
    void OnPendingDeletion() override { Leaving(); }
    // Leaving comes before the base Shutdown, so the callback runs before the base class takes the
    // component down.
    void Shutdown() override
    {
        Leaving();
        KYNComponent::Shutdown();
    }
    // Shared by the three ways of leaving, so one departure may run the callback more than once.
    // The test for an empty callback is needed because calling an empty std::function throws.
    void Leaving()
    {
        if (onLeaving)
        {
            onLeaving();
        }
    }
    // Builds a new delegate on each call. Delegates compare by receiver and member, so a fresh one
    // can cancel a request made with an earlier one.
    KYNNotificationDelegate Delegate()
    {
        return KYNNotificationDelegate::Make(this, &ListeningComponent::Heard);
    }

    std::function<void(ListeningComponent&)> onHeard;
    // Runs as the owner leaves scope or goes: in OnLeaveScope, OnPendingDeletion and Shutdown.
    std::function<void()> onLeaving;

private:
    std::string mLabel;
    std::vector<std::string>& mEvents;
};

// Sets up object 2 as the target and object 1 as the requester with two listening components. The
// requester is completed before it enters the world, and the raw pointers kept here don't own
// anything.
class RelationsTest : public GameObjWorldTest
{
protected:
    RelationsTest()
    {
        target = Enter(2, "target");
        auto object = Make(1);
        for (ListeningComponent** listener : {&first, &second})
        {
            // The loop variable points at the members first and second, so comparing it with
            // &first picks the label and writing through it fills the member. The raw pointer has
            // to be taken before the move, which leaves owned null.
            auto owned =
                std::make_unique<ListeningComponent>(listener == &first ? "first" : "second", events);
            *listener = owned.get();
            object->AddComponent(std::move(owned));
            object->StartComponent(*listener);
        }
        requester = Enter(std::move(object));
    }

    // Makes the target handle a game message with this id, which is what passes it on to the
    // followers.
    void TargetHandles(int32_t id)
    {
        TestGameMessage message(0x40, id);
        target->iSendMessage(message);
    }

    KYNGameObject* requester = nullptr;
    KYNGameObject* target = nullptr;
    ListeningComponent* first = nullptr;
    ListeningComponent* second = nullptr;
};

TEST_F(RelationsTest, TwoComponentsFollowingOneMessageAreCalledInRequestOrder)
{
    // second asks before first, the reverse of the order in which they were added to the object,
    // so the expected events can come from request order alone.
    requester->sendNotificationRequest(2, 1000, second->Delegate());
    requester->sendNotificationRequest(2, 1000, first->Delegate());
    requester->sendNotificationRequest(2, 1001, first->Delegate());
    EXPECT_EQ(target->GetNotificationsReceived().count(1000), 2u);
    EXPECT_EQ(requester->GetNotificationRequests().size(), 3u);
    events.clear();

    TargetHandles(1000);
    EXPECT_EQ(events, (std::vector<std::string>{"second:2:1000", "first:2:1000"}));
    TestGameMessage message(0x40, 1000);
    // The result is the number of delegates called: two for 1000, with the request for 1001 left
    // out.
    EXPECT_EQ(target->DispatchToNotificationListeners(message), 2);
}

TEST_F(RelationsTest, ADelegateThatCancelsItselfIsCalledForTheCurrentMessageOnly)
{
    requester->sendNotificationRequest(2, 1000, first->Delegate());
    requester->sendNotificationRequest(2, 1000, second->Delegate());
    // The cancel arrives while the target is still calling its followers. Removing first at that
    // point must not make the target skip second, which is next in line.
    first->onHeard = [this](ListeningComponent& self)
    { requester->sendNotificationCancel(2, 1000, self.Delegate()); };
    events.clear();

    TargetHandles(1000);
    TargetHandles(1000);
    // The first message reaches both components, the second finds second alone: three entries in
    // all.
    EXPECT_EQ(events, (std::vector<std::string>{"first:2:1000", "second:2:1000", "second:2:1000"}));
    EXPECT_EQ(requester->GetNotificationRequests().size(), 1u);
}

TEST_F(RelationsTest, ADuplicateRequestIsRefusedWithAWarningAndRecordedOnce)
{
    requester->sendNotificationRequest(2, 1000, first->Delegate());
    requester->sendNotificationRequest(2, 1000, first->Delegate());
    EXPECT_EQ(target->GetNotificationsReceived().size(), 1u);
    EXPECT_EQ(requester->GetNotificationRequests().size(), 1u);
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Object 2 received duplicate notification request for message 1000 from object 1", 3));

    // Same receiver, another member: a separate delegate.
    requester->sendNotificationRequest(2, 1000,
                                       KYNNotificationDelegate::Make(first, &ListeningComponent::Other));
    // The receiver is the same but the member differs, so this is no duplicate and the target now
    // holds two.
    EXPECT_EQ(target->GetNotificationsReceived().size(), 2u);
}

TEST_F(RelationsTest, RequestsAndCancelsForMissingObjectsAreRefusedWithTheFullMessageId)
{
    // A negative id shows that the message number reaches the log with its sign, and a refused
    // request must leave no record on the requester.
    requester->sendNotificationRequest(77, -5, first->Delegate());
    EXPECT_TRUE(requester->GetNotificationRequests().empty());
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Object 1 tried to make notification request for message -5 from invalid object 77", 4));

    requester->sendNotificationRequest(2, 1000, first->Delegate());
    DeleteObjectMsg remove;
    remove.objectID = 2;
    iface.iSendMessage(&remove);
    // Object 2 has been removed from the world, so the pointer is cleared rather than left to be
    // used by accident.
    target = nullptr;
    requester->sendNotificationCancel(2, 1000, first->Delegate());
    EXPECT_TRUE(requester->GetNotificationRequests().empty());
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Object 1 tried to cancel notification for message 1000 from invalid object 2", 4));
}

// The interface carries the three relation requests to the object they name and answers each with false.
TEST_F(RelationsTest, TheInterfaceAnswersRelationRequestsFalseWhenItCarriedThemOut)
{
    // The messages carry the delegate by address, so it is a named local that outlives the sends
    // below.
    const KYNNotificationDelegate delegate = first->Delegate();
    KYNMsg5039 request;
    request.requesterID = 1;
    request.targetID = 2;
    request.messageID = 1000;
    request.delegate = &delegate;
    // Since false is also the answer on success, the target's count is what proves that the
    // request arrived.
    EXPECT_FALSE(iface.iSendMessage(&request));
    EXPECT_EQ(target->GetNotificationsReceived().count(1000), 1u);

    KYNMsg5040 cancel;
    cancel.requesterID = 1;
    cancel.targetID = 2;
    cancel.messageID = 1000;
    cancel.delegate = &delegate;
    EXPECT_FALSE(iface.iSendMessage(&cancel));
    EXPECT_EQ(target->GetNotificationsReceived().count(1000), 0u);

    requester->sendNotificationRequest(2, 1000, first->Delegate());
    ASSERT_EQ(requester->GetNotificationRequests().size(), 1u);
    // This message is checked on the requester's side: the record made just above has to disappear
    // from its list.
    KYNMsg5041 forget;
    forget.requesterID = 1;
    forget.targetID = 2;
    forget.messageID = 1000;
    forget.delegate = &delegate;
    EXPECT_FALSE(iface.iSendMessage(&forget));
    EXPECT_TRUE(requester->GetNotificationRequests().empty());
}

TEST_F(RelationsTest, LeavingScopeUndoesTheRelationsOnBothSides)
{
    // 1 follows 2, and 3 follows 1.
    auto object = Make(3);
    auto owned = std::make_unique<ListeningComponent>("third", events);
    ListeningComponent* third = owned.get();
    object->AddComponent(std::move(owned));
    object->StartComponent(third);
    KYNGameObject* follower = Enter(std::move(object));
    requester->sendNotificationRequest(2, 1000, first->Delegate());
    follower->sendNotificationRequest(1, 1001, third->Delegate());
    ASSERT_EQ(requester->GetNotificationsReceived().size(), 1u);

    // Object 1 is in the middle, a follower of 2 and followed by 3. Its departure has to clear
    // both ties at both ends, including the records held by 2 and 3, which stay in scope.
    requester->OnLeaveScope();
    EXPECT_TRUE(requester->GetNotificationRequests().empty());
    EXPECT_TRUE(requester->GetNotificationsReceived().empty());
    EXPECT_TRUE(target->GetNotificationsReceived().empty());
    EXPECT_TRUE(follower->GetNotificationRequests().empty());
}

TEST_F(RelationsTest, AnObjectLeavingScopeOrGoingHearsNoMoreOfWhatItFollowed)
{
    struct Case
    {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"leaving scope", [this] { requester->OnLeaveScope(); }},
        {"going", [this] { requester->PrepareForDeletion(); }},
    };
    for (const Case& c : cases)
    {
        // Asked for anew in each round, because the previous departure removed the request.
        requester->sendNotificationRequest(2, 1000, first->Delegate());
        // What the target handles while the requester's components take their leave reaches nobody.
        second->onLeaving = [this] { TargetHandles(1000); };
        events.clear();
        c.leave();
        // Cleared so that a later leave or shutdown of second doesn't send to the target again.
        second->onLeaving = nullptr;
        // Had the request still stood while second was leaving, first would have added
        // "first:2:1000".
        EXPECT_TRUE(events.empty()) << c.what;
        EXPECT_TRUE(target->GetNotificationsReceived().empty()) << c.what;
    }
}

// Gives child 5 the parent 10, with 20 as a second parent to move to. Parents listen for children
// coming and going, the child for what happens to its parent. In the expected events 552 is
// ChildLoaded, 554 ChildDetached, 549 ParentRemoved, 550 ParentLeftScope and 551
// ParentEnteredScope.
class ParentTest : public GameObjWorldTest
{
protected:
    ParentTest()
    {
        for (KYNOBJID id : {10, 20})
        {
            Enter(id, "parent" + std::to_string(id), {&childLoaded, &childDetached});
        }
        child = Enter(5, "child", {&parentRemoved, &parentLeft, &parentEntered}, 10);
    }

    ChildLoaded childLoaded;
    ChildDetached childDetached;
    ParentRemoved parentRemoved;
    ParentLeftScope parentLeft;
    ParentEnteredScope parentEntered;
    KYNGameObject* child = nullptr;
};

TEST_F(ParentTest, SetParentObjMovesTheChildBetweenParents)
{
    struct Case
    {
        const char* what;
        bool toSelf;
        KYNOBJID parent;
        KYNOBJID parentAfter;
        std::vector<std::string> sent;
    };
    // The rows build on each other, so their order matters: the parent goes from 10 to 10, 20, 5,
    // 5 and then 0. Setting the present parent again sends nothing. The last row shows no detach
    // because the parent being left is the child itself, which doesn't listen for that message.
    const std::vector<Case> cases = {
        {"the current parent", false, 10, 10, {}},
        {"another parent", false, 20, 20, {"parent10:got554", "parent20:got552"}},
        {"itself", true, 0, 5, {"parent20:got554"}},
        {"itself again", true, 0, 5, {}},
        {"no parent", false, 0, 0, {}},
    };
    ASSERT_EQ(iface.GetWorldObjects().at(10)->GetChildren(), (std::set<KYNOBJID>{5}));
    for (const Case& c : cases)
    {
        events.clear();
        GameMsgWrapper<SetParentObj> set(5);
        set.msg.bSetToSelf = c.toSelf;
        set.msg.objIDParent = c.parent;
        Send(set);
        EXPECT_EQ(child->GetParentID(), c.parentAfter) << c.what;
        EXPECT_EQ(events, c.sent) << c.what;
    }
    EXPECT_TRUE(iface.GetWorldObjects().at(10)->GetChildren().empty());
    EXPECT_TRUE(iface.GetWorldObjects().at(20)->GetChildren().empty());
}

TEST_F(ParentTest, ADeletedParentTellsEachChildOnce)
{
    KYNGameObject& parent = *iface.GetWorldObjects().at(10);
    Enter(6, "child6", {&parentRemoved}, 10);
    ASSERT_EQ(parent.GetChildren(), (std::set<KYNOBJID>{5, 6}));
    events.clear();

    parent.OnEnterScope();
    parent.OnLeaveScope();
    // child6 listens for ParentRemoved alone, so just the first child records the scope messages.
    // Leaving scope keeps the links, as the 549 entries further down show.
    EXPECT_EQ(events, (std::vector<std::string>{"child:got551", "child:got550"}));
    events.clear();
    parent.PrepareForDeletion();
    parent.PrepareForDeletion();
    // The second call repeats the component callbacks but finds no children left, so each child
    // hears 549 once.
    EXPECT_EQ(events, (std::vector<std::string>{"parent10:pending", "parent10:shutdown", "child:got549",
                                                "child6:got549", "parent10:pending", "parent10:shutdown"}));
    EXPECT_TRUE(parent.GetChildren().empty());
    EXPECT_EQ(child->GetParentID(), 0u);
}

TEST_F(ParentTest, ADeletedParentTellsItsChildrenBeforeItsComponentsGo)
{
    events.clear();
    DeleteObjectMsg remove;
    remove.objectID = 10;
    iface.iSendMessage(&remove);
    // Deletion by message tells the child first, whereas a bare PrepareForDeletion, as in the test
    // above, runs the component callbacks first.
    EXPECT_EQ(events, (std::vector<std::string>{"child:got549", "parent10:pending", "parent10:shutdown"}));
    EXPECT_EQ(child->GetParentID(), 0u);
}

TEST_F(ParentTest, TheObjectsOwnRelationMessagesAnswerByTheirRules)
{
    // Lets the child's own component record SetParentObj as 548. That entry comes after those of
    // both parents, which shows that the link moved before the components were told.
    components[5]->Listen(SetParentObj());
    struct Case
    {
        const char* what;
        std::function<bool()> act;
        bool answer;
        std::vector<std::string> sent;
    };
    // Order matters here too: the first row puts child 5 under 20, where the last row needs it.
    const Case cases[] = {
        {"SetParentObj reaches the components once the link has moved",
         [this]
         {
             GameMsgWrapper<SetParentObj> set(5);
             set.msg.objIDParent = 20;
             return Send(set);
         },
         true,
         {"parent10:got554", "parent20:got552", "child:got548"}},
        {"AddedtoWorld announces to the parent it names",
         [this] { return Enter(Make(7, 10), 20) != nullptr; },
         true,
         {"parent20:got552"}},
        {"RequestServerObjectInfo goes to the server without counting",
         [this]
         {
             GameMsgWrapper<RequestServerObjectInfo> info(5);
             return Send(info);
         },
         false,
         {}},
        {"a child announcing itself again as its parent goes is not kept",
         [this]
         {
             // The child answers the news of its parent's going by announcing itself to that same
             // parent. Parent 20 still hears the 552, but its list must end up empty, or it would
             // keep a child it has already let go.
             components[5]->onHandle = [this](TestComponent&, GameMessageBase& message)
             {
                 if (message.messageID == ParentRemoved::kID)
                 {
                     GameMsgWrapper<ChildLoaded> again(20);
                     again.msg.childID = 5;
                     Send(again);
                 }
                 return true;
             };
             KYNGameObject& parent = *iface.GetWorldObjects().at(20);
             parent.NotifyChildObjectsOfPendingDeletion();
             components[5]->onHandle = nullptr;
             return parent.GetChildren().empty();
         },
         true,
         {"child:got549", "parent20:got552"}},
    };
    for (const Case& c : cases)
    {
        events.clear();
        EXPECT_EQ(c.act(), c.answer) << c.what;
        EXPECT_EQ(events, c.sent) << c.what;
    }
}

TEST_F(ParentTest, AChildAnnouncedBeforeItsParentReachesItLater)
{
    // Names a parent that isn't in the world yet; the announcement must neither create object 30
    // nor get lost.
    Enter(7, "early", {}, 30);
    EXPECT_EQ(iface.GetWorldObjects().count(30), 0u);
    KYNGameObject* parent = Enter(30, "late");
    EXPECT_TRUE(parent->GetChildren().empty());

    // The waiting announcement is delivered as the interface runs, not as 30 enters: the list is
    // empty before this call and holds 7 after it.
    iface.Run(1000, 0.1f);
    EXPECT_EQ(parent->GetChildren(), (std::set<KYNOBJID>{7}));
    GameMsgWrapper<GetChildObjects> children(30);
    // The reply is written into the message that was sent, so it is read from there afterwards.
    Send(children);
    EXPECT_EQ(children.msg.childObjects, (std::set<KYNOBJID>{7}));
}
} // namespace
