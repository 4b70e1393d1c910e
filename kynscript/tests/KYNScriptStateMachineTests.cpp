/*
 * Drives a script's state machine with the game messages that add and set states and sub-states,
 * and reads back what the script's handlers did. The script writes to a global log table, the
 * owner records handler names, and the script system keeps the last error, so a test can check the
 * order of handlers as well as refusals. States are added first, then the machine is marked as
 * begun, and only then can a state be set. Messages go to the current sub-state's handlers, then
 * to the state's, then to a global handler.
 */
#include "FakeGameObjects.h"
#include "kynresmgr2/testing/ResMgrFileDouble.h"

#include "gamemessages/AddState.h"
#include "gamemessages/AddSubState.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/SetState.h"
#include "gamemessages/SetSubState.h"
#include "gamemessages/TimerDone.h"
#include "gamemessages/UseStateLogger.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynscript/KYNScript.h"
#include "kynscript/KYNScriptStateMachine.h"
#include "kynscript/KYNScriptStateOwner.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynutil/LuaToString.h"

#include <functional>
#include <gtest/gtest.h>
#include <lua.hpp>

namespace
{
// Plays the object that owns the machine: it has the fixed ID 5, is never over budget and records
// the handler names it is told, oldest first.
class TestOwner : public KYNScriptStateOwner
{
public:
    KYNOBJID GetOwnerID() const override { return 5; }
    KynNameValue* GetScriptVars() override { return &vars; }
    void SetCurrentHandlerName(const std::string& name) override { handlers.push_back(name); }
    bool IsOverBudget(uint32_t) override { return false; }
    std::string GetBudgetReport() override { return {}; }

    KynNameValue vars;
    std::vector<std::string> handlers;
};

// The machine refers to the script, the owner and the table, so these are declared before it and
// outlive it.
struct StateMachineFixture : ::testing::Test
{
    KYNInterfaceTable table;
    FakeGameObjects world;
    ResMgrFileDouble resources;
    KYNScriptSystem system{&table};
    TestOwner owner;
    KYNScript* script = nullptr;
    std::unique_ptr<KYNScriptStateMachine> machine;

    StateMachineFixture()
    {
        table.RegisterInterface(&world);
        table.RegisterInterface(&resources);
        LogLines::Get().Clear();
        world.Add(5);
        script = system.GetScript(u"scripts/states.lua", false);
        // If the script does not load, the machine stays null, which is why the tests assert on it
        // before they use it.
        if (script != nullptr)
        {
            KYNGameObjProxy::RegisterType(script->GetState());
            machine = std::make_unique<KYNScriptStateMachine>(*script, owner, &table);
        }
        // The object's script component hands the machine every game message sent to the object.
        world.onMessage = [this](GameMsgWrapperBase& wrapper)
        { return wrapper.targetID == 5 && machine->HandleMessage(wrapper.GetGameMessage()); };
    }
    ~StateMachineFixture() override
    {
        // The machine holds a reference to the script, so it goes before the scripts are deleted.
        machine.reset();
        system.DeleteAllScripts();
    }

    void Add(const char16_t* state, const char16_t* handlers)
    {
        AddState add;
        add.stateName = state;
        add.functionName = handlers;
        EXPECT_TRUE(machine->HandleMessage(add));
    }
    void AddSub(const char16_t* subState, const char16_t* handlers)
    {
        AddSubState add;
        add.subStateName = subState;
        add.functionName = handlers;
        EXPECT_TRUE(machine->HandleMessage(add));
    }
    bool Set(const char16_t* state)
    {
        SetState set;
        set.stateName = state;
        return machine->HandleMessage(set);
    }
    bool SetSub(const char16_t* subState)
    {
        SetSubState set;
        set.subStateName = subState;
        return machine->HandleMessage(set);
    }
    bool Timer(const char16_t* name)
    {
        TimerDone done;
        done.name = name;
        return machine->HandleMessage(done);
    }
    // The script's log since the last call, comma separated.
    std::string Log()
    {
        lua_State* L = script->GetState();
        // The log is emptied in the same chunk that reads it, so the next call sees just what
        // happened in between.
        EXPECT_EQ(luaL_dostring(L, "local text = table.concat(log, ',') log = {} return text"), 0);
        std::string text = LuaToString(L, -1);
        lua_pop(L, 1);
        return text;
    }
};
} // namespace

TEST_F(StateMachineFixture, StatesAreEnteredAndLeftInOrder)
{
    ASSERT_NE(machine, nullptr);
    Add(u"Idle", u"IdleHandlers");
    Add(u"Walk", u"WalkHandlers");
    AddSub(u"Fast", u"FastHandlers");
    EXPECT_EQ(Log(), "");
    // Without this, the machine refuses to set a state, as the misuse test shows.
    machine->SetBegun(true);

    // The first state entered leaves none, although adding made the last state current.
    EXPECT_TRUE(Set(u"Idle"));
    EXPECT_EQ(Log(), "Idle.enter");
    // Setting the current state again is a full change: it is left and then entered.
    EXPECT_TRUE(Set(u"Idle"));
    EXPECT_EQ(Log(), "Idle.exit,Idle.enter");
    EXPECT_TRUE(Set(u"Walk"));
    EXPECT_EQ(Log(), "Idle.exit,Walk.enter");
    EXPECT_EQ(owner.handlers.back(), "Walk.onEnter");

    EXPECT_TRUE(SetSub(u"Fast"));
    EXPECT_TRUE(Timer(u"t1"));
    EXPECT_EQ(Log(), "Fast.enter,FastHandlers:t1");
    // On entry the owner was told the state's own name, "Walk.onEnter"; for a message it is told
    // the handler table's name, "FastHandlers.onTimerDone".
    EXPECT_EQ(owner.handlers.back(), "FastHandlers.onTimerDone");
    // Entering a state forgets its sub-state without leaving it.
    EXPECT_TRUE(Set(u"Walk"));
    // With the sub-state forgotten, the timer that would have gone to FastHandlers now goes to
    // WalkHandlers.
    EXPECT_TRUE(Timer(u"t2"));
    EXPECT_EQ(Log(), "Walk.exit,Walk.enter,WalkHandlers:t2");

    // Neither table handles it: the global handler gets it, with the object's proxy.
    GetZIM zim;
    EXPECT_TRUE(machine->HandleMessage(zim));
    EXPECT_EQ(Log(), "global:GetZIM:5");

    UseStateLogger logger;
    EXPECT_TRUE(machine->HandleMessage(logger));
    EXPECT_TRUE(Set(u"Idle"));
    EXPECT_TRUE(LogLines::Get().Contains(u"******Begin Logging state machine", 1));
    EXPECT_TRUE(LogLines::Get().Contains(u"***Set State to Idle ***", 1));
}

TEST_F(StateMachineFixture, AMessageNoHandlerTakesAnswersFalse)
{
    ASSERT_NE(machine, nullptr);
    // The state can be entered although its handler table does not exist, and its enter handler
    // still runs. The timer then finds no handler in any place and is answered with false.
    Add(u"Walk", u"NoSuchTable");
    machine->SetBegun(true);
    EXPECT_TRUE(Set(u"Walk"));
    EXPECT_FALSE(Timer(u"t"));
    EXPECT_EQ(Log(), "Walk.enter");
}

TEST_F(StateMachineFixture, MisuseIsReportedAndChangesNothing)
{
    ASSERT_NE(machine, nullptr);
    // The cases build on one another, so their order matters: Fast is refused until Idle has been
    // added, and the last two need the machine begun. Before that, setting a state is answered
    // with false; afterwards an unknown name is reported but still answered with true.
    const struct
    {
        std::function<bool()> step;
        bool answer;
        const char* error;
    } cases[] = {
        {[this] { return Timer(u"early"); }, false,
         "Call SetState to set the initial state before sending any other messages to the state machine."},
        {[this]
         {
             AddSub(u"Fast", u"FastHandlers");
             return true;
         },
         true, "SCRIPT ERROR -- attempting to add a sub-state without adding a state first"},
        {[this] { return Set(u"Idle"); }, false,
         "SetState -- You must call beginStateMachine to set the initial state."},
        {[this] { return SetSub(u"Fast"); }, false,
         "SetSubState -- You must call beginStateMachine to set the initial state."},
        {[this]
         {
             Add(u"Idle", u"IdleHandlers");
             Add(u"Idle", u"IdleHandlers");
             return true;
         },
         true, "Adding state Idle more than once"},
        {[this]
         {
             AddSub(u"Fast", u"FastHandlers");
             AddSub(u"Fast", u"FastHandlers");
             return true;
         },
         true, "SCRIPT ERROR -- attempting to add sub-state Fast to state Idle more than once."},
        {[this]
         {
             machine->SetBegun(true);
             return Set(u"Run");
         },
         true, "Attempting to set state to non-existent state named Run"},
        {[this] { return SetSub(u"Slow"); }, true,
         "Attempting to set SUB-state to non-existent SUB-state named Slow"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.step(), c.answer) << c.error;
        // The system keeps the latest error, so where a step adds the same name twice, this checks
        // the report of the second attempt.
        EXPECT_NE(system.GetLastError().find(c.error), std::string::npos) << system.GetLastError();
    }
    EXPECT_EQ(Log(), "");
    // Reported, not disabled.
    EXPECT_TRUE(script->IsValid());
}

TEST_F(StateMachineFixture, AStateThatEntersItselfStopsAtTheCallDepthLimit)
{
    ASSERT_NE(machine, nullptr);
    Add(u"Loop", u"LoopHandlers");
    machine->SetBegun(true);
    // The outer message counts as handled even though a nested call was refused. Unlike the misuse
    // above, reaching the limit disables the script.
    EXPECT_TRUE(Set(u"Loop"));
    EXPECT_NE(system.GetLastError().find("Max call depth is 10"), std::string::npos) << system.GetLastError();
    EXPECT_FALSE(script->IsValid());
}

TEST_F(StateMachineFixture, EachEnteredStateAndSubStateKeepsTheChangeCountOfItsEntry)
{
    ASSERT_NE(machine, nullptr);
    Add(u"Idle", u"IdleHandlers");
    Add(u"Walk", u"WalkHandlers");
    AddSub(u"Fast", u"FastHandlers");
    machine->SetBegun(true);
    EXPECT_EQ(machine->GetStateEntryCount("Idle"), 0);
    EXPECT_TRUE(Set(u"Idle"));
    EXPECT_TRUE(Set(u"Walk"));
    EXPECT_TRUE(Set(u"Idle"));
    // The changes are numbered Idle 1, Walk 2, Idle 3. Idle's second entry overwrites its 1 with
    // 3, while Walk keeps 2.
    EXPECT_EQ(machine->GetStateChangeCount(), 3);
    EXPECT_EQ(machine->GetStateEntryCount("Idle"), 3);
    EXPECT_EQ(machine->GetStateEntryCount("Walk"), 2);
    EXPECT_TRUE(Set(u"Walk"));
    EXPECT_TRUE(SetSub(u"Fast"));
    // Setting the same sub-state again counts as another change, so both the count and the entry
    // of Fast move from 1 to 2.
    EXPECT_TRUE(SetSub(u"Fast"));
    EXPECT_EQ(machine->GetSubStateChangeCount(), 2);
    EXPECT_EQ(machine->GetSubStateEntryCount("Fast"), 2);
    // An unknown name gives 0, the same as a state that has not been entered yet.
    EXPECT_EQ(machine->GetStateEntryCount("Nowhere"), 0);
    EXPECT_TRUE(machine->GetPending().empty());
}
