/*
 * Drives a script component through messages sent to its object and checks when its state machine
 * is made, begun, kept and dropped. The fixture serves a small Lua script from a resource double,
 * puts the component on an object and starts it. Each case then sends messages and reads the
 * result back from the component and the captured log. No state machine exists until a message
 * asks for one, and states can be set only after the handlers are registered.
 */
#include "kyngame/testing/GameObjTestFakes.h"

#include "kyngame/KYNScriptComponent.h"

#include "gamemessages/AddState.h"
#include "gamemessages/ReloadScript.h"
#include "gamemessages/SetState.h"
#include "gamemessages/UseStateLogger.h"
#include "gamemessages/UseStateMachine.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/testing/ResMgrFileDouble.h"
#include "kynscript/KYNScript.h"
#include "kynscript/KYNScriptStateMachine.h"
#include "kynscript/KYNScriptSystem.h"

#include <gtest/gtest.h>

namespace
{
// An object with a script component over a loaded script.
class ScriptComponentTest : public ::testing::Test
{
protected:
    ScriptComponentTest()
    {
        // The double has to be in the table, with its file filled in, before GetScript asks for
        // the script.
        table.RegisterInterface(&resources);
        resources.files["scripts/npc.lua"] = "Idle = {}\nfunction Idle.onEnter() end\n";
        script = system.GetScript(u"scripts/npc.lua", false);
        auto owned = std::make_unique<KYNScriptComponent>(1, script, &table);
        // The object takes ownership below, so this raw pointer is good only as long as the object
        // keeps the component.
        component = owned.get();
        object.AddComponent(std::move(owned));
        object.StartComponent(component);
        // Drops whatever the setup logged, so that a case finds only lines of its own.
        LogCapture::Get().Clear();
    }
    ~ScriptComponentTest() override
    {
        // This body runs before the members are destroyed, so the table lets go of the resource
        // double while it still exists.
        table.RemoveInterfaceAt(KYN_INTERFACE_RESMGR);
        system.DeleteAllScripts();
    }

    bool SetIdle()
    {
        SetState set;
        set.stateName = u"Idle";
        return object.iSendMessage(set) > 0;
    }

    // The table comes first because the script system and the object are given its address, and
    // members are destroyed in reverse order.
    KYNInterfaceTable table;
    ResMgrFileDouble resources;
    KYNScriptSystem system{&table};
    KYNScript* script = nullptr;
    KYNGameObject object{5, KynNameValue(), -1, 0, &table};
    KYNScriptComponent* component = nullptr;
};
} // namespace

TEST_F(ScriptComponentTest, OneStateMachinePerComponentAndASecondRequestIsReported)
{
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(component->GetStateMachine(), nullptr);
    UseStateMachine use;
    object.iSendMessage(use);
    KYNScriptStateMachine* first = component->GetStateMachine();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(component->IsMessageRegistered(SetState::kID));
    // The same request again must leave the first machine in place: the pointer is unchanged and
    // only a log line tells of the refusal.
    object.iSendMessage(use);
    EXPECT_EQ(component->GetStateMachine(), first);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Attempted to create multiple state machines.", 3));
}

TEST_F(ScriptComponentTest, AddStateMakesTheRecordAndStatesWaitForTheHandlersToBeRegistered)
{
    ASSERT_NE(script, nullptr);
    AddState add;
    add.stateName = u"Idle";
    add.functionName = u"Idle";
    object.iSendMessage(add);
    ASSERT_NE(component->GetStateMachine(), nullptr) << "made before the state was added";
    EXPECT_FALSE(component->GetStateMachine()->IsBegun());
    // The answer is ignored here; the log line and the change count of 0 show that the state was
    // not entered.
    SetIdle();
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"SetState -- You must call beginStateMachine to set the initial state.", 3));
    EXPECT_EQ(component->GetStateMachine()->GetStateChangeCount(), 0);

    // Called by hand, this begins the machine, after which the same SetState is answered and Idle
    // counts one entry.
    component->OnHandlersRegistered();
    EXPECT_TRUE(component->GetStateMachine()->IsBegun());
    EXPECT_TRUE(SetIdle());
    EXPECT_EQ(component->GetStateMachine()->GetStateEntryCount("Idle"), 1);
}

TEST_F(ScriptComponentTest, UseStateLoggerAlsoMakesTheRecordAndReloadDropsItAtTheNextUpdate)
{
    ASSERT_NE(script, nullptr);
    UseStateLogger logger;
    object.iSendMessage(logger);
    ASSERT_NE(component->GetStateMachine(), nullptr);
    ReloadScript reload;
    object.iSendMessage(reload);
    EXPECT_TRUE(component->IsReloadPending());
    EXPECT_NE(component->GetStateMachine(), nullptr) << "not before the update";
    // ReloadScript only marks the reload as pending; this update carries it out and clears the
    // mark.
    object.Run(0, 0.016f);
    EXPECT_EQ(component->GetStateMachine(), nullptr);
    EXPECT_FALSE(component->IsReloadPending());

    UseStateMachine use;
    object.iSendMessage(use);
    EXPECT_NE(component->GetStateMachine(), nullptr) << "the reloaded script can make one again";
}
