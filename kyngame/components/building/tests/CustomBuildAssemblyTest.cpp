/*
 * Drives a KYNCustomBuildAssemblyComponent through game messages and records what it sends out. A
 * test names the pieces in a list or one message at a time, the component requests an object per
 * piece, and the test then reports those objects ready by hand. When the last awaited report is
 * in, the pieces are chained from the last created back to the first, and the parent, if there is
 * one, hears of the completion. Pieces are known by their place among the creation requests, which
 * keep growing through a test, so the numbering runs on after a reset.
 */
#include "ModelWorld.h"

#include "kyngame/components/building/KYNCustomBuildAssemblyComponent.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kynutil/KynStringConvert.h"

#include "gamemessages/AttachObject.h"
#include "gamemessages/AttachToBuildAssembly.h"
#include "gamemessages/ChildBuildAssemblyComplete.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/ResetBuildAssembly.h"
#include "gamemessages/SetBuildAssembly.h"

#include <gtest/gtest.h>

namespace
{
constexpr KYNOBJID kAssembly = 820;
constexpr KYNOBJID kParent = 821;
constexpr ZIM kAssemblyTemplate = 5900;

class CustomBuildAssemblyTest : public ModelWorld
{
protected:
    CustomBuildAssemblyTest()
    {
        // The recipient is read from the wrapper, which ties each attach or detach to the object
        // it was sent to.
        iface.onGameMessage = [this](GameMsgWrapperBase& wrapper)
        {
            const GameMessageBase& message = wrapper.GetGameMessage();
            if (message.messageID == AttachObject::kID)
            {
                RecordAttach(wrapper.targetID, static_cast<const AttachObject&>(message));
            }
            else if (message.messageID == DetachObject::kID)
            {
                detached.push_back(wrapper.targetID);
            }
        };
        iface.onPost = [this](float priority, const BaseMessage& message)
        {
            if (message.msgID == DeleteObjectMsg::kID)
            {
                deleted.push_back(static_cast<const DeleteObjectMsg&>(message).objectID);
                EXPECT_EQ(priority, 1.0f);
            }
        };
    }
    void RecordAttach(KYNOBJID target, const AttachObject& attach)
    {
        attaches.push_back(Name(target) + " <- " + Name(attach.childID) + " at " +
                           WStringToUTF8(attach.subNodeName));
    }
    // Pieces by their place in the creation order ("P0", ...), the assembly as "assembly".
    std::string Name(KYNOBJID id) const
    {
        // An id that was never requested comes out as "id 99999", so a wrong target shows up
        // readably in a failed comparison.
        if (id == kAssembly)
        {
            return "assembly";
        }
        for (size_t i = 0; i < resourceAnswers.loads.size(); ++i)
        {
            if (resourceAnswers.loads[i].objectID == id)
            {
                return "P" + std::to_string(i);
            }
        }
        return "id " + std::to_string(id);
    }
    KYNCustomBuildAssemblyComponent& Assembly(bool withParent = true)
    {
        static const ChildBuildAssemblyComplete complete;
        if (withParent)
        {
            // The parent is entered first because the assembly is then made as its child. Without
            // a parent nothing raises completions.
            Enter(kParent, "parent", {&complete});
            components[kParent]->onHandle = [this](TestComponent&, GameMessageBase& message)
            {
                const auto& done = static_cast<ChildBuildAssemblyComplete&>(message);
                EXPECT_EQ(done.childID, kAssembly);
                EXPECT_EQ(done.childZIM, kAssemblyTemplate);
                ++completions;
                return true;
            };
        }
        auto object = Make(kAssembly, withParent ? kParent : 0, kAssemblyTemplate);
        auto owned = std::make_unique<KYNCustomBuildAssemblyComponent>(59, &table);
        // The reference is taken before the move, after which the object owns the component. It is
        // valid only while that object lives.
        KYNCustomBuildAssemblyComponent& assembly = *owned;
        object->AddComponent(std::move(owned));
        object->StartComponent(&assembly);
        static const AttachObject attach;
        // Catches the attach that the assembly itself receives. It goes into the same list as the
        // pieces' attaches, so the tests can compare the order of the whole chain.
        TestComponent& listener = AddComponent(*object, "own attach");
        listener.Listen(attach);
        listener.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            RecordAttach(kAssembly, static_cast<AttachObject&>(message));
            return true;
        };
        Enter(std::move(object), withParent ? kParent : 0);
        return assembly;
    }
    void SetList(const std::u16string& list)
    {
        GameMsgWrapper<SetBuildAssembly> set(kAssembly);
        set.msg.tokenizedZIMList = list;
        Send(set);
    }
    void Ready(KYNOBJID child)
    {
        GameMsgWrapper<ChildRenderComponentReady> ready(kAssembly);
        ready.msg.childID = child;
        Send(ready);
    }
    // at() throws when fewer pieces were requested than the test expects, instead of reading past
    // the end.
    KYNOBJID Piece(size_t index) const { return resourceAnswers.loads.at(index).objectID; }

    std::vector<std::string> attaches;
    std::vector<KYNOBJID> detached;
    std::vector<KYNOBJID> deleted;
    int completions = 0;
};

TEST_F(CustomBuildAssemblyTest, FourPiecesChainOnceAllAreReadyInAnyOrder)
{
    Assembly();
    SetList(u"10;11;12;13");
    ASSERT_EQ(resourceAnswers.loads.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(resourceAnswers.loads[i].templateID, static_cast<ZIM>(10 + i));
        EXPECT_EQ(resourceAnswers.loads[i].spawnerID, kAssembly);
    }
    // Three of the four report, out of creation order, and piece 1 stays outstanding, so nothing
    // may be attached yet.
    for (const size_t i : {2u, 0u, 3u})
    {
        Ready(Piece(i));
    }
    Ready(99999);
    EXPECT_TRUE(attaches.empty()) << "a stranger's report counts for nothing";
    EXPECT_EQ(completions, 0);
    Ready(Piece(1));
    // The last piece hangs on the assembly and each earlier piece on the one created after it. The
    // link to the last piece uses CP_A1 and the links further out use CP_B2, whatever order the
    // reports came in.
    EXPECT_EQ(attaches,
              (std::vector<std::string>{"assembly <- P3 at custom_attach_point", "P3 <- P2 at CP_A1",
                                        "P2 <- P1 at CP_B2", "P1 <- P0 at CP_B2"}));
    EXPECT_EQ(completions, 1);
}

TEST_F(CustomBuildAssemblyTest, PiecesAttachedOneByOneAssembleAfterTheExpectedCount)
{
    Assembly();
    // No list is set here: the component learns from expectedTotalPieces how many pieces to wait
    // for, and each message adds one.
    for (const ZIM piece : {20, 21, 22})
    {
        GameMsgWrapper<AttachToBuildAssembly> attach(kAssembly);
        attach.msg.expectedTotalPieces = 3;
        attach.msg.zimID = piece;
        Send(attach);
    }
    Ready(Piece(1));
    Ready(Piece(2));
    EXPECT_EQ(completions, 0);
    Ready(Piece(0));
    EXPECT_EQ(attaches, (std::vector<std::string>{"assembly <- P2 at custom_attach_point",
                                                  "P2 <- P1 at CP_A1", "P1 <- P0 at CP_B2"}));
    EXPECT_EQ(completions, 1);
}

TEST_F(CustomBuildAssemblyTest, AnEmptyListCompletesAtOnceAndNoParentCompletesSilently)
{
    Assembly();
    SetList(u"");
    EXPECT_TRUE(resourceAnswers.loads.empty());
    EXPECT_EQ(completions, 1);
    // Clears the world, since the next Assembly() makes an object with the same id again.
    DeleteAllObjects();

    completions = 0;
    Assembly(false);
    SetList(u"10");
    Ready(Piece(0));
    EXPECT_EQ(attaches, (std::vector<std::string>{"assembly <- P0 at custom_attach_point"}));
    EXPECT_EQ(completions, 0);
}

TEST_F(CustomBuildAssemblyTest, AResetDeletesThePiecesAndTheNextListChainsOnlyItsOwn)
{
    KYNCustomBuildAssemblyComponent& assembly = Assembly();
    SetList(u"10;11");
    GameMsgWrapper<ResetBuildAssembly> reset(kAssembly);
    Send(reset);
    // Neither piece had reported ready, yet both are detached and deleted, in creation order.
    EXPECT_EQ(detached, (std::vector<KYNOBJID>{Piece(0), Piece(1)}));
    EXPECT_EQ(deleted, detached);
    EXPECT_TRUE(assembly.GetPieces().empty());

    SetList(u"12;13");
    // The requests of the first list are still recorded as 0 and 1, so the new pieces are 2 and 3.
    EXPECT_EQ(assembly.GetPieces(), (std::vector<KYNOBJID>{Piece(2), Piece(3)}));
    Ready(Piece(3));
    Ready(Piece(2));
    EXPECT_EQ(attaches,
              (std::vector<std::string>{"assembly <- P3 at custom_attach_point", "P3 <- P2 at CP_A1"}));
    EXPECT_EQ(completions, 1);

    // A new list replaces the old one the same way, and so does the end of the component.
    SetList(u"14");
    EXPECT_EQ(deleted, (std::vector<KYNOBJID>{Piece(0), Piece(1), Piece(2), Piece(3)}));
    DeleteAllObjects();
    // Piece 4 was still in place when its assembly was deleted, so its delete message is the last
    // one posted.
    EXPECT_EQ(deleted.back(), Piece(4));
}
} // namespace
