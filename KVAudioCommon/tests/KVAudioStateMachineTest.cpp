/*
 * Checks the order in which the state machine calls its handlers. A small machine with two states
 * notes each call with its time step and can be switched to request changes from Enter or Update.
 * The tests set a request, call Update and compare the notes, covering chained changes, the limit
 * on passes, cancelled requests and re-entry into the current state.
 */
#include "KVAudioCommon/KVAudioStateMachine.h"
#include "ReportCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KVAudio;

namespace
{
// A machine with states A and B whose handlers record what they were called with, and can be told to ask for
// another state.
class TwoStateMachine : public CKVAudioStateMachine
{
public:
    TwoStateMachine()
    {
        a.Build("A", this, &TwoStateMachine::EnterA, &TwoStateMachine::UpdateA, &TwoStateMachine::ExitA);
        // The long name is there to test the cut to fifteen characters.
        b.Build("StateNamedLongerThanFifteen", this, &TwoStateMachine::EnterB, &TwoStateMachine::UpdateB,
                &TwoStateMachine::ExitB);
    }

    // The base constructor registers its own handlers for INITIAL, and these overrides are reached
    // because a call through a pointer to a virtual member is dispatched virtually.
    void UpdateInitialState(float dt) override { Note("update INITIAL", dt); }
    void ExitInitialState(float dt) override { Note("exit INITIAL", dt); }

    void EnterA(float dt)
    {
        Note("enter A", dt);
        if (enterAGoesToB)
            SetNextState(&b);
    }
    void UpdateA(float dt)
    {
        Note("update A", dt);
        if (pingPong)
            SetNextState(&b);
    }
    void ExitA(float dt) { Note("exit A", dt); }
    void EnterB(float dt) { Note("enter B", dt); }
    void UpdateB(float dt)
    {
        Note("update B", dt);
        if (pingPong)
            SetNextState(&a);
    }
    void ExitB(float dt) { Note("exit B", dt); }

    // std::to_string writes six decimals, so a step of 0.25 is noted as "0.250000".
    void Note(const char* what, float dt) { calls.push_back(std::string(what) + " " + std::to_string(dt)); }

    CKVAudioState<TwoStateMachine> a;
    CKVAudioState<TwoStateMachine> b;
    bool enterAGoesToB = false;
    bool pingPong = false;
    std::vector<std::string> calls;
};
} // namespace

TEST(KVAudioStateMachine, TransitionsChainWithinOneUpdateExitBeforeEnter)
{
    ReportCapture capture;
    TwoStateMachine machine;
    EXPECT_STREQ("INITIAL", machine.GetCurrentState()->GetName());
    EXPECT_STREQ("StateNamedLong", std::string(machine.b.GetName()).substr(0, 14).c_str());
    EXPECT_EQ(15u, std::string(machine.b.GetName()).size());
    EXPECT_STREQ("UNNAMED", CKVAudioState<TwoStateMachine>().GetName());

    EXPECT_TRUE(machine.Update(0.25f));
    // With no request pending, one pass updates the current state and the call is done.
    EXPECT_EQ((std::vector<std::string>{"update INITIAL 0.250000"}), machine.calls);

    machine.calls.clear();
    machine.enterAGoesToB = true;
    // Only stores the request. No handler runs until Update.
    machine.SetNextState(&machine.a);
    EXPECT_TRUE(machine.Update(0.5f));
    // Three passes: INITIAL to A, where Enter asks for B; A to B; then the update of B. A is never
    // updated, and every handler gets the same full time step.
    EXPECT_EQ((std::vector<std::string>{"exit INITIAL 0.500000", "enter A 0.500000", "exit A 0.500000",
                                        "enter B 0.500000", "update B 0.500000"}),
              machine.calls);
    EXPECT_EQ(&machine.b, machine.GetCurrentState());

    machine.calls.clear();
    EXPECT_FALSE(machine.Update(-0.5f));
    // The negative step is refused before any handler is called, so the machine stays as it was.
    EXPECT_TRUE(machine.calls.empty());
    EXPECT_EQ((std::vector<std::string>{"Negative time delta (-0.500000)!"}), ReportCapture::Bodies());
}

TEST(KVAudioStateMachine, StatesAskingForEachOtherStopAfterTheSafetyLimitAndGoOnNextTime)
{
    ReportCapture capture;
    TwoStateMachine machine;
    machine.pingPong = true;
    machine.SetNextState(&machine.a);
    EXPECT_TRUE(machine.Update(0.1f));
    // 128 passes: 64 changes of state (an exit and an enter each) and 64 updates that ask for the other
    // state.
    size_t updates = 0;
    // rfind with position 0 matches only at the start of the text, and the comparison adds 1 or 0
    // to the count.
    for (const std::string& call : machine.calls)
        updates += call.rfind("update", 0) == 0;
    EXPECT_EQ(64u, updates);
    EXPECT_EQ(192u, machine.calls.size());
    ASSERT_EQ(1u, ReportCapture::Reports().size());
    EXPECT_EQ(3, ReportCapture::Reports()[0].first);
    EXPECT_EQ("Aborted due to safety loop counter!", ReportCapture::Bodies()[0]);
    ASSERT_NE(nullptr, machine.GetPendingState()) << "the request stays for the next call";
    // The odd-numbered changes lead to A and the even ones to B, so the 64th ends in B, whose
    // update asks for A. That is the request left pending.
    CKVAudioStateBase* pending = machine.GetPendingState();
    machine.calls.clear();
    machine.pingPong = false;
    EXPECT_TRUE(machine.Update(0.1f));
    EXPECT_EQ(pending, machine.GetCurrentState());
    // The count is still 1: with the requests switched off, the second call finishes without
    // hitting the limit.
    EXPECT_EQ(1u, ReportCapture::Reports().size());
}

TEST(KVAudioStateMachine, ACancelledRequestAndARequestForTheCurrentState)
{
    TwoStateMachine machine;
    machine.SetNextState(&machine.a);
    // A null request replaces the earlier one, so no change happens.
    machine.SetNextState(nullptr);
    machine.Update(0.0f);
    EXPECT_EQ((std::vector<std::string>{"update INITIAL 0.000000"}), machine.calls);
    machine.SetNextState(&machine.a);
    // Brings the machine into A; the notes of that step are then cleared to leave only the
    // re-entry.
    machine.Update(0.0f);
    machine.calls.clear();
    // A request for the current state is not ignored: the state is left and entered again before
    // it is updated.
    machine.SetNextState(&machine.a);
    machine.Update(0.0f);
    EXPECT_EQ((std::vector<std::string>{"exit A 0.000000", "enter A 0.000000", "update A 0.000000"}),
              machine.calls);
}
