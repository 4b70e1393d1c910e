/*
 * Runs the script component on small Lua scripts and checks what a script hears, what the
 * component answers itself, and how scripts are stopped, reloaded and reported. Most tests make an
 * object with Scripted, send it messages, and then read the script's global trace text with Trace
 * or the script system's last error. Objects that name the same script share one Lua state, so
 * their calls mix in one trace and a failure in one stops the script for the others. Tests that
 * need the component's own answer call iSendMessage on it directly instead of going through the
 * world.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kyngame/components/world/KYNScriptComponent.h"
#include "kyngame/components/world/KYNScriptComponentCreators.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/testing/ResMgrFileDouble.h"
#include "kynscript/KYNScript.h"
#include "kynscript/KYNScriptStateMachine.h"
#include "kynscript/KYNScriptSystem.h"
#include "kynscript/ScriptMsg12004.h"

#include "gamemessages/AddMessage.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/CreatePositionString.h"
#include "gamemessages/FireEvent.h"
#include "gamemessages/GetGameObjectPointer.h"
#include "gamemessages/GetInstructionCount.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetParallelPosition.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetScriptVarsPtr.h"
#include "gamemessages/NotifyObject.h"
#include "gamemessages/NotifyScriptVarsInitialized.h"
#include "gamemessages/ProximityUpdate.h"
#include "gamemessages/ReloadScript.h"
#include "gamemessages/ScriptNetworkVarUpdate.h"
#include "gamemessages/SendLuaNotificationRequest.h"
#include "gamemessages/SetState.h"
#include "gamemessages/TimerDone.h"
#include "gamemessages/UseStateMachine.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynStringConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <lua.hpp>
#include <string>
#include <vector>

namespace
{
// Objects with script components over the fixture scripts (tests/fixtures/scripts/) and the kit's script
// rows; the script system is the one the script interface answers with.
class ScriptComponentTest : public GameObjWorldTest
{
protected:
    ScriptComponentTest()
    {
        LoadGameData("scripts.xml");
        // File requests go to the file double, so scripts are read from the fixtures folder.
        resources.Answer<ResMgrOpenFileMsg>([this](ResMgrOpenFileMsg& open)
                                            { return files.iSendMessage(&open); });
        script.Answer<ScriptMsg12004>(
            [this](ScriptMsg12004& ask)
            {
                // Components get the same system the tests hold, which is why their errors can be
                // read from system.GetLastError().
                ask.system = &system;
                return true;
            });
        KYNScriptComponentCreators::Register(registry, &table);
        // Cleared last, so that lines logged during the setup cannot satisfy a test that searches
        // the log.
        LogCapture::Get().Clear();
    }
    ~ScriptComponentTest() override
    {
        // Objects go before scripts, so that components are not left holding scripts that have
        // been deleted.
        DeleteAllObjects();
        system.DeleteAllScripts();
    }

    // An object in the world whose script component runs the named script (none: the row's of the id).
    KYNScriptComponent* Scripted(KYNOBJID id, const char16_t* scriptName, int32_t componentID = 0,
                                 const KynNameValue& configData = KynNameValue())
    {
        auto object = Make(id, 0, 700, configData);
        // The component is made by hand, so the caller chooses its row through componentID instead
        // of the loader taking it from the template.
        auto owned = std::make_unique<KYNScriptComponent>(componentID, nullptr, &table);
        KYNScriptComponent* component = owned.get();
        component->LoadConfigData(configData);
        if (scriptName != nullptr)
        {
            component->LoadDataFromTemplate(std::u16string(scriptName), false);
        }
        else
        {
            component->LoadDataFromTemplate(std::nullopt, false);
        }
        object->AddComponent(std::move(owned));
        // Data and script are loaded before the component starts and the object enters, so by the
        // time the caller gets the component back, onStartup has run.
        object->StartComponent(component);
        Enter(std::move(object));
        // The object owns the component; the pointer is good only until the object is deleted.
        return component;
    }

    // Needs a component whose script is still there, as the result of GetScript is used unchecked.
    // A trace that is not text reads as empty.
    std::string Trace(const KYNScriptComponent* component)
    {
        lua_State* L = component->GetScript()->GetState();
        lua_getglobal(L, "trace");
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        // Puts the stack back as it was found. The text was copied first, since Lua owns the
        // characters lua_tostring points to.
        lua_pop(L, 1);
        return text;
    }

    void Fire(KYNOBJID id, const char16_t* args)
    {
        GameMsgWrapper<FireEvent> fire(id);
        fire.msg.args = args;
        Send(fire);
    }

    // The text of a member of the report's script section; "(none)" without that member.
    static std::string Member(const GFxValue& info, const char* name)
    {
        const GFxValue* section = info.FindMember("Script");
        const GFxValue* member = section != nullptr ? section->FindMember(name) : nullptr;
        if (member == nullptr)
        {
            return "(none)";
        }
        if (member->GetStringW() != nullptr)
        {
            return WStringToString(member->GetStringW());
        }
        // Numbers come out with the six decimals of std::to_string: 5 reads "5.000000".
        return member->GetString() != nullptr ? member->GetString() : std::to_string(member->GetNumber());
    }

    // Returns the object's own result, which Send does not show here; -1 means that no such object
    // is in the world.
    template <typename Message> int32_t Deliver(KYNOBJID id, Message& message)
    {
        KYNGameObject* object = FindObject(id);
        return object != nullptr ? object->iSendMessage(message) : -1;
    }

    ResMgrFileDouble files{"fixtures/"};
    KYNScriptSystem system{&table};
    ObjectComponentRegistry registry;
    // Declared after registry because it is built from it, and members are initialised in the
    // order of their declaration.
    ObjectLoader2 loader{table, registry};
};

// Apart from the fixed messages, one is registered when it has a form in Lua and the script has a
// function named "on" plus its name. The two messages expected to be absent each fail one of these
// conditions.
TEST_F(ScriptComponentTest, OnlyTheLuaCompatibleMessagesTheScriptHandlesAreRegisteredAndReachIt)
{
    KYNScriptComponent* greeter = Scripted(20, u"scripts/greeter.lua");
    ASSERT_NE(greeter->GetScript(), nullptr);
    EXPECT_EQ(Trace(greeter), "onStartup;") << "started when the object entered the world";
    EXPECT_TRUE(greeter->IsMessageRegistered(FireEvent::kID));
    EXPECT_TRUE(greeter->IsMessageRegistered(TimerDone::kID));
    EXPECT_TRUE(greeter->IsMessageRegistered(ScriptNetworkVarUpdate::kID));
    EXPECT_FALSE(greeter->IsMessageRegistered(NotifyScriptVarsInitialized::kID)) << "not Lua compatible";
    EXPECT_FALSE(greeter->IsMessageRegistered(ProximityUpdate::kID)) << "no onProximityUpdate";

    Fire(20, u"bell");
    GameMsgWrapper<TimerDone> timer(20);
    timer.msg.name = u"tick";
    Send(timer);
    EXPECT_EQ(Trace(greeter), "onStartup;onFireEvent:bell;onTimerDone:tick;");
    // A message the script has no function for is answered false, the fixed ones as the component does.
    NotifyObject notify;
    EXPECT_FALSE(greeter->iSendMessage(notify));

    // Deletion is only prepared, so the component still exists when Trace reads the shutdown call.
    FindObject(20)->PrepareForDeletion();
    EXPECT_EQ(Trace(greeter), "onStartup;onFireEvent:bell;onTimerDone:tick;onShutdown;");
}

TEST_F(ScriptComponentTest, TheHandledSetIsFoundOncePerScriptUntilAReload)
{
    KYNScriptComponent* first = Scripted(20, u"scripts/greeter.lua");
    // The script gains a handler after its list was made: a second object of the same script does not hear
    // it, until the object's script is reloaded.
    lua_State* L = first->GetScript()->GetState();
    ASSERT_EQ(luaL_dostring(L, "function onProximityUpdate(self, msg) trace = trace .. 'near;' end"), 0);
    KYNScriptComponent* second = Scripted(21, u"scripts/greeter.lua");
    // Same name, same script object: the handler defined above is therefore in the second object's
    // script too, and only the list of handled messages is old.
    EXPECT_EQ(second->GetScript(), first->GetScript());
    EXPECT_FALSE(second->IsMessageRegistered(ProximityUpdate::kID));

    ReloadScript reload;
    EXPECT_EQ(Deliver(21, reload), 1);
    EXPECT_TRUE(second->IsReloadPending());
    FireEvent between;
    between.args = u"between";
    // Called on the component itself to see the refusal; the same event is then sent through the
    // world, where it must leave no mark in the trace.
    EXPECT_FALSE(second->iSendMessage(between)) << "every message is refused until the update";
    EXPECT_FALSE(second->iSendMessage(reload)) << "a second reload as well";
    Fire(21, u"between");
    // The reload is carried out by the frame's update, not when the message is taken, so it stays
    // pending up to here.
    RunFrame(0.016f);
    EXPECT_EQ(Trace(second).find("between"), std::string::npos) << "messages before the update are refused";
    EXPECT_FALSE(second->IsReloadPending());
    EXPECT_TRUE(second->IsMessageRegistered(ProximityUpdate::kID));
    EXPECT_TRUE(second->IsMessageRegistered(FireEvent::kID));
    // One entry each from object 20 and object 21, and a third from object 21 after its reload.
    // The trace is shared and keeps its text through the reload.
    EXPECT_EQ(Trace(second), "onStartup;onStartup;onStartup;") << "started again after the reload";
}

TEST_F(ScriptComponentTest, AReloadTakesEveryOwnerRegistrationOfTheComponent)
{
    KYNScriptComponent* greeter = Scripted(20, u"scripts/greeter.lua");
    KYNGameObject* owner = FindObject(20);
    // A listener entry the owner holds for the component with no handler of its own: the old script's
    // registrations go with it, whichever road made them.
    owner->RegisterComponentForMessage(&MessagePrototype<NotifyObject>(), greeter, true);
    // The owner lists the component while the component itself knows nothing of the message. A
    // reload that walked only the component's own list would leave this entry behind.
    ASSERT_EQ(greeter->CountOwnerListeners(NotifyObject::kID), 1);
    ASSERT_FALSE(greeter->IsMessageRegistered(NotifyObject::kID));

    ReloadScript reload;
    EXPECT_EQ(Deliver(20, reload), 1);
    RunFrame(0.016f);
    EXPECT_FALSE(greeter->IsReloadPending());
    EXPECT_EQ(greeter->CountOwnerListeners(NotifyObject::kID), 0);
    // Exactly one matters: old registrations that stayed would make it two, and the script would
    // hear each event twice.
    EXPECT_EQ(greeter->CountOwnerListeners(FireEvent::kID), 1) << "the script's own come back once";
    EXPECT_EQ(greeter->CountOwnerListeners(ReloadScript::kID), 1) << "and so do the fixed ones";
}

TEST_F(ScriptComponentTest, AddMessageRegistersEachNameOnceAndReportsUnknownNames)
{
    KYNScriptComponent* greeter = Scripted(20, u"scripts/greeter.lua");
    AddMessage add;
    // Names are separated by colons and carry the "on" of the Lua function. The repeated name must
    // still give a single listener.
    add.messageName = u"onProximityUpdate:onProximityUpdate";
    EXPECT_TRUE(greeter->iSendMessage(add));
    EXPECT_TRUE(greeter->IsMessageRegistered(ProximityUpdate::kID));
    EXPECT_EQ(greeter->CountOwnerListeners(ProximityUpdate::kID), 1);
    EXPECT_EQ(system.GetLastError(), "");

    // A name the registry knows but that has no form in Lua is left out without a word.
    const int32_t addedListeners = greeter->CountOwnerListeners(AddedtoWorld::kID);
    add.messageName = u"onAddedtoWorld";
    EXPECT_TRUE(greeter->iSendMessage(add));
    EXPECT_EQ(greeter->CountOwnerListeners(AddedtoWorld::kID), addedListeners);
    EXPECT_EQ(system.GetLastError(), "");

    // An unknown name is reported but does not make the message fail. The error has the name
    // without its "on", directly behind the sentence with no space. The second name was registered
    // at startup, so its count stays at one.
    add.messageName = u"onNoSuchThing:onFireEvent";
    EXPECT_TRUE(greeter->iSendMessage(add));
    EXPECT_NE(
        system.GetLastError().find(
            "Attempting to register non-existent message or message that is not Lua compatibleNoSuchThing"),
        std::string::npos)
        << system.GetLastError();
    EXPECT_EQ(greeter->CountOwnerListeners(FireEvent::kID), 1);
}

TEST_F(ScriptComponentTest, AStateMachineBegunInOnStartupTakesTheMessages)
{
    KYNScriptComponent* machine = Scripted(20, u"scripts/machine.lua");
    ASSERT_NE(machine->GetStateMachine(), nullptr);
    EXPECT_TRUE(machine->GetStateMachine()->IsBegun());
    Fire(20, u"door");
    // With a machine begun, the event goes to the current state's function, Idle.onFireEvent,
    // rather than to a global one.
    EXPECT_EQ(Trace(machine), "Idle.onEnter;Idle.onFireEvent:door;");

    UseStateMachine again;
    // A second machine is refused through the error text alone; the message itself still answers
    // true.
    EXPECT_TRUE(machine->iSendMessage(again));
    EXPECT_NE(system.GetLastError().find("Attempted to create multiple state machines."), std::string::npos);
}

TEST_F(ScriptComponentTest, AStateMachineNeverBegunIsResetAfterOnStartupWithAnError)
{
    KYNScriptComponent* unbegun = Scripted(20, u"scripts/unbegun.lua");
    // The machine object stays in place; what the component does after onStartup is call its reset
    // function and report the error.
    ASSERT_NE(unbegun->GetStateMachine(), nullptr);
    EXPECT_EQ(Trace(unbegun), "onStartup;resetStateMachineFromError;");
    EXPECT_NE(
        system.GetLastError().find("Make sure you call beginStateMachine in the script inside onStartup."),
        std::string::npos);
}

// The limit itself is still allowed: 100000 passes and 100001 does not. Calls add up within a
// frame, so 50000 and then 50001 makes 100001 and the second call is over.
TEST_F(ScriptComponentTest, TheFrameBudgetAllowsExactlyTheLimitAndCountsOverCalls)
{
    struct Case
    {
        std::vector<uint32_t> calls;
        std::vector<bool> over;
    };
    const Case cases[] = {
        {{100000}, {false}},
        {{100001}, {true}},
        {{50000, 50000}, {false, false}},
        {{50000, 50001}, {false, true}},
    };
    // No owner or script is needed, since the counting uses the component's own fields.
    KYNScriptComponent component(0, nullptr, &table);
    for (const Case& c : cases)
    {
        // Begins a new frame and so clears the count; without it each case would start from the
        // sum of the ones before.
        component.Run(0, 0.016f);
        for (size_t i = 0; i < c.calls.size(); ++i)
        {
            EXPECT_EQ(component.IsOverBudget(c.calls[i]), c.over[i]) << c.calls[0] << " call " << i;
        }
    }
    component.SetCurrentHandlerName("Idle.onEnter");
    component.SetCurrentHandlerName("onFireEvent");
    // The count is the 100001 of the last case. Handler names are listed newest first, the reverse
    // of the order in which they were set.
    EXPECT_EQ(component.GetBudgetReport(),
              "Too many script calls were made for one object in a frame. 100001 instructions were called. "
              "100000 is the max allowed per frame. \nLast 5 functions called:\nonFireEvent\nIdle.onEnter\n");
}

TEST_F(ScriptComponentTest, ManyHandlerCallsInOneFrameStopTheScriptWithTheLastFiveNames)
{
    KYNScriptComponent* busy = Scripted(20, u"scripts/busy.lua");
    KYNScriptComponent* other = Scripted(21, u"scripts/busy.lua");
    // A fresh frame, so that the instructions spent in onStartup do not count towards the calls
    // below.
    RunFrame(0.016f);
    // Forty calls on each object stay within each object's own budget.
    const char* names[] = {"onFireEvent", "onTimerDone", "onNotifyObject"};
    auto call = [this](KYNOBJID id, int index)
    {
        if (index % 3 == 0)
        {
            Fire(id, u"x");
        }
        else if (index % 3 == 1)
        {
            GameMsgWrapper<TimerDone> timer(id);
            Send(timer);
        }
        else
        {
            GameMsgWrapper<NotifyObject> notify(id);
            Send(notify);
        }
    };
    for (int i = 0; i < 40; ++i)
    {
        call(20, i);
        call(21, i);
    }
    ASSERT_TRUE(busy->GetScript()->IsValid()) << system.GetLastError();
    // Forty calls cost more than 40000 instructions but at most 100000, so one call averages
    // between 1000 and 2500. Enough is left below the limit for this part, and the loop below is
    // sure to pass it.
    EXPECT_GT(busy->GetFrameInstructionCount(), 40u * 1000u);
    EXPECT_LE(busy->GetFrameInstructionCount(), KYNScriptComponent::kFrameInstructionLimit);
    RunFrame(0.016f);
    // The next frame gives the object its whole budget back.
    EXPECT_EQ(busy->GetFrameInstructionCount(), 0u);

    int stoppedAt = -1;
    // At more than 1000 instructions a call on average, the limit is passed within about 100
    // calls, so 200 is a generous bound that keeps a failing test from looping on.
    for (int i = 0; i < 200 && stoppedAt < 0; ++i)
    {
        call(20, i);
        if (!busy->GetScript()->IsValid())
        {
            stoppedAt = i;
        }
    }
    // The five names are read backwards from the stopping call, so there must be enough calls
    // before it to keep the index from going negative.
    ASSERT_GE(stoppedAt, 5);
    EXPECT_FALSE(other->GetScript()->IsValid()) << "the shared script stops for every object";
    // Starts behind the instruction count, which depends on the script and is not known here.
    std::string expected =
        " instructions were called. 100000 is the max allowed per frame. \nLast 5 functions called:\n";
    // Newest first: stopped at call 50, the indexes 50 to 46 give onNotifyObject, onTimerDone,
    // onFireEvent, onNotifyObject, onTimerDone.
    for (int i = stoppedAt; i > stoppedAt - 5; --i)
    {
        expected += std::string(names[i % 3]) + "\n";
    }
    const std::string& error = system.GetLastError();
    EXPECT_NE(error.find("Too many script calls were made for one object in a frame. "), std::string::npos);
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    FireEvent late;
    EXPECT_FALSE(busy->iSendMessage(late)) << "nothing more reaches a stopped script";
}

TEST_F(ScriptComponentTest, ReplicatedVariablesNeedTheFlagALengthAndWholeText)
{
    KYNScriptComponent* greeter = Scripted(20, u"scripts/greeter.lua");
    // Writes a flag, a count of UTF-16 units and then the units, with no terminator. The count is
    // passed separately so that a case can make it disagree with the text.
    auto stream = [](BitStream& out, bool flag, uint16_t length, const std::u16string& text)
    {
        out.Write(flag);
        out.Write(length);
        for (char16_t unit : text)
        {
            out.Write(static_cast<uint16_t>(unit));
        }
    };
    struct Case
    {
        const char* what;
        bool flag;
        uint16_t length;
        std::u16string text;
        bool taken;
    };
    // Each entry is name=type:value, with a comma and a line break between entries. The checks
    // after the loop read door back as text and level as the number 3.
    const std::u16string vars = u"door=0:open,\nlevel=1:3";
    // The cases share one component and the refused ones expect no variables at all, so the
    // accepted one has to come last.
    const Case cases[] = {
        {"no flag", false, static_cast<uint16_t>(vars.size()), vars, false},
        {"length 0", true, 0, vars, false},
        {"count past the data", true, static_cast<uint16_t>(vars.size() + 1), vars, false},
        {"whole", true, static_cast<uint16_t>(vars.size()), vars, true},
    };
    for (const Case& c : cases)
    {
        const std::string before = Trace(greeter);
        BitStream data;
        stream(data, c.flag, c.length, c.text);
        greeter->Unserialize(data, true);
        // Accepted variables are passed on to the script, which adds to its trace; refused data
        // must leave both the trace and the variables untouched.
        EXPECT_EQ(Trace(greeter) != before, c.taken) << c.what;
        EXPECT_EQ(greeter->GetNetworkVars().Size(), c.taken ? 2u : 0u) << c.what;
    }
    EXPECT_EQ(greeter->GetNetworkVars().GetWString(u"door"), u"open");
    EXPECT_EQ(greeter->GetNetworkVars().GetInt32(u"level"), 3);

    // One message serves both sets of variables, and its flag picks which one the pointer refers
    // to.
    GetScriptVarsPtr ask;
    ask.getNetworkVars = true;
    EXPECT_TRUE(greeter->iSendMessage(ask));
    EXPECT_EQ(ask.varPtr, &greeter->GetNetworkVars());
    ask.getNetworkVars = false;
    greeter->iSendMessage(ask);
    EXPECT_EQ(ask.varPtr, greeter->GetScriptVars());
}

TEST_F(ScriptComponentTest, UtilityMessagesForScripts)
{
    KYNScriptComponent* greeter = Scripted(20, u"scripts/greeter.lua");
    CreatePositionString text;
    text.x = 1.5f;
    text.y = -2.0f;
    text.z = 12345678.0f;
    // The answer is false even though the text is filled in; the result travels in the message's
    // field.
    EXPECT_FALSE(greeter->iSendMessage(text));
    // Parts are joined by the character 0x1F, and numbers have six significant digits, so 12345678
    // becomes 1.23457e+07. The literal is split because a hex escape takes in every hex digit that
    // follows: "\x1f1" would be read as a single character.
    EXPECT_EQ(text.string, std::u16string(u"1.5\x1f-2\x1f") + u"1.23457e+07");

    GetParallelPosition alone;
    alone.offset = NiPoint3(1.0f, 2.0f, 3.0f);
    // Set to something other than zero, so the check shows that the component really writes the
    // zero position when there is no reference object.
    alone.newPosition = NiPoint3(9.0f, 9.0f, 9.0f);
    EXPECT_FALSE(greeter->iSendMessage(alone));
    EXPECT_EQ(alone.newPosition, NiPoint3(0.0f, 0.0f, 0.0f));

    // A reference at (10, 0, 0) turned a quarter about y: the offset along x comes out along -z.
    auto reference = Make(30);
    TestComponent& answers = AddComponent(*reference, "reference");
    answers.Listen(GetPosition());
    answers.Listen(GetRotation());
    answers.onHandle = [](TestComponent&, GameMessageBase& message)
    {
        if (message.messageID == GetPosition::kID)
        {
            static_cast<GetPosition&>(message).pos = NiPoint3(10.0f, 0.0f, 0.0f);
        }
        else
        {
            auto& rotation = static_cast<GetRotation&>(message);
            // w and y are the cosine and sine of 45 degrees, half the angle, which makes a turn of
            // 90 degrees about y. It carries (2, 0, 0) to (0, 0, -2), and adding the reference's
            // position gives (10, 0, -2).
            rotation.w = std::sqrt(0.5f);
            rotation.y = std::sqrt(0.5f);
        }
        return true;
    };
    Enter(std::move(reference));
    GetParallelPosition turned;
    turned.referenceObject = 30;
    turned.offset = NiPoint3(2.0f, 0.0f, 0.0f);
    greeter->iSendMessage(turned);
    EXPECT_NEAR(turned.newPosition.x, 10.0f, 1e-5f);
    EXPECT_NEAR(turned.newPosition.z, -2.0f, 1e-5f);

    GetInstructionCount count;
    EXPECT_FALSE(greeter->iSendMessage(count));
    // The frame's total includes the current count, so it can be equal but not smaller.
    EXPECT_GE(count.frameCount, count.count);
}

TEST_F(ScriptComponentTest, NotificationsCallTheNotifyFunctionOrReportItMissing)
{
    // The top bit is set, so the id is negative as a signed 64-bit number: 5 - 2^60 =
    // -1152921504606846971. The error texts below print it in that form.
    constexpr KYNOBJID kListener = static_cast<KYNOBJID>(0xF000000000000005ull);
    KYNScriptComponent* greeter = Scripted(kListener, u"scripts/greeter.lua");
    // A bare object that exists only to receive the events the listener asks about.
    Enter(40, "bell", {});
    SendLuaNotificationRequest request;
    request.requestTarget = 40;
    request.messageName = "NoSuchMessage";
    EXPECT_FALSE(greeter->iSendMessage(request));
    request.messageName = "FireEvent";
    EXPECT_TRUE(greeter->iSendMessage(request));
    // Accepted although the script has no notifyTimerDone. The request checks the message's name;
    // the missing function comes to light when the message arrives.
    request.messageName = "TimerDone";
    EXPECT_TRUE(greeter->iSendMessage(request));

    Fire(40, u"ring");
    EXPECT_EQ(Trace(greeter), "onStartup;notify:40:ring;");
    GameMsgWrapper<TimerDone> timer(40);
    Send(timer);
    EXPECT_NE(system.GetLastError().find("Couldn't call notifyTimerDone on object -1152921504606846971"),
              std::string::npos)
        << system.GetLastError();

    // Once the script has failed no notify function is called, and each notification is reported.
    ASSERT_EQ(luaL_dostring(greeter->GetScript()->GetState(), "function onTimerDone() error('x') end"), 0);
    // The handler just redefined raises an error, and that failure makes the script invalid.
    GameMsgWrapper<TimerDone> own(kListener);
    Send(own);
    ASSERT_FALSE(greeter->GetScript()->IsValid());
    // The last error must now be the script's own, so that a "Couldn't call" found further down
    // can only come from the next notification.
    ASSERT_EQ(system.GetLastError().find("Couldn't call"), std::string::npos) << system.GetLastError();
    Fire(40, u"again");
    EXPECT_EQ(Trace(greeter), "onStartup;notify:40:ring;");
    EXPECT_NE(system.GetLastError().find("Couldn't call notifyFireEvent on object -1152921504606846971"),
              std::string::npos)
        << system.GetLastError();
}

TEST_F(ScriptComponentTest, TheReportNamesTheScriptAndItsState)
{
    struct Case
    {
        const char* what;
        int32_t componentID;
        const char16_t* scriptName;
        const char16_t* customName;
        bool fail;
        std::vector<std::pair<const char*, std::string>> members;
    };
    const char* warning = "<font color='#FF0000'>WARNING</font>";
    // "row" and "failed" both run the script of row 10. Scripts are shared and a failed one stops
    // for every object, so the case that needs it working comes first.
    const Case cases[] = {
        {"row", 10, nullptr, nullptr, false, {{"Client Script Name", "scripts/greeter.lua"}}},
        {"configured",
         0,
         u"scripts/busy.lua",
         u"scripts/busy.lua",
         false,
         {{"Template ID of zero means scripts are attached through config data", ""},
          {"Client Script Name", "scripts/busy.lua"}}},
        {"failed",
         10,
         nullptr,
         nullptr,
         true,
         {{warning, "Script did not load properly, possible script error."}}},
        {"no row",
         77,
         nullptr,
         nullptr,
         false,
         {{warning, "Script did not initialize."}, {"No client-side script found", ""}}},
        {"empty row", 12, nullptr, nullptr, false, {{"No client-side script found", ""}}},
    };
    KYNOBJID id = 50;
    for (const Case& c : cases)
    {
        KynNameValue configData;
        if (c.customName != nullptr)
        {
            configData.SetWString(u"custom_script_client", c.customName);
        }
        KYNScriptComponent* component = Scripted(id, c.scriptName, c.componentID, configData);
        // Breaks the script after a good start: its timer handler is replaced by one that raises
        // an error, and then a timer is sent.
        if (c.fail)
        {
            ASSERT_EQ(
                luaL_dostring(component->GetScript()->GetState(), "function onTimerDone() error('x') end"),
                0);
            GameMsgWrapper<TimerDone> timer(id);
            Send(timer);
            ASSERT_FALSE(component->GetScript()->IsValid());
        }
        GFxValue info;
        GetObjectReportInfo report;
        report.info = &info;
        EXPECT_TRUE(component->iSendMessage(report)) << c.what;
        // The same in every case, since it does not depend on the row; the row's id is the member
        // checked next.
        EXPECT_EQ(Member(info, "Component ID"), "5.000000") << c.what;
        EXPECT_EQ(Member(info, "ScriptComponent DB Table Template ID"), std::to_string(double(c.componentID)))
            << c.what;
        for (const auto& [member, value] : c.members)
        {
            EXPECT_EQ(Member(info, member), value) << c.what << ": " << member;
        }
        ++id;
    }
}

TEST_F(ScriptComponentTest, TheLoaderFollowsTheConfigurationAndTheZoneControlKeepsOnlyAFoundScript)
{
    // Goes through the real loader, unlike Scripted, so the choice of row and script is part of
    // what is tested.
    auto load = [this](KYNOBJID id, ZIM templateID, const KynNameValue& configData)
    {
        ResMgrLoadObjectMsg request;
        request.objectID = id;
        request.templateID = templateID;
        request.configData = configData;
        return loader.LoadObject(request);
    };
    ASSERT_TRUE(load(60, 700, {}));
    const KYNScriptComponent* fromRow = FindComponent<KYNScriptComponent>(60);
    ASSERT_NE(fromRow, nullptr);
    // Template 700 leads to row 10, and that row names the script.
    EXPECT_EQ(fromRow->GetComponentID(), 10);
    ASSERT_NE(fromRow->GetScript(), nullptr);

    KynNameValue custom;
    custom.SetWString(u"custom_script_client", u"scripts/busy.lua");
    ASSERT_TRUE(load(61, 700, custom));
    const KYNScriptComponent* configured = FindComponent<KYNScriptComponent>(61);
    ASSERT_NE(configured, nullptr);
    // A script named in the configuration takes the place of the row, which shows as component id
    // 0.
    EXPECT_EQ(configured->GetComponentID(), 0);
    EXPECT_EQ(configured->GetScript(), system.GetScript(u"scripts/busy.lua", false));

    KynNameValue off;
    // Only the script is switched off: the component is still made and can be found on the object.
    off.SetBool(u"create_client_script", false);
    LogCapture::Get().Clear();
    ASSERT_TRUE(load(62, 700, off));
    const KYNScriptComponent* none = FindComponent<KYNScriptComponent>(62);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetScript(), nullptr) << "even though row 10 names a script";

    // Template 701 points to row 77, which is not in the data. The load still succeeds, with a
    // component that has no script and a line in the log.
    ASSERT_TRUE(load(63, 701, {}));
    EXPECT_EQ(FindComponent<KYNScriptComponent>(63)->GetScript(), nullptr);
    EXPECT_TRUE(
        LogCapture::Get().Contains(u"Object ZIM -1 couldn't find ScriptComponent 77 in database\n", 4));

    uint16_t map = 1100;
    level.Answer<LevelGetZoneIDsMsg>(
        [&map](LevelGetZoneIDsMsg& asked)
        {
            asked.zoneID.mapID = map;
            return true;
        });
    ASSERT_TRUE(load(KYNGameObjInterface::kZoneControlID, -1, {}));
    const KYNScriptComponent* zone = FindComponent<KYNScriptComponent>(KYNGameObjInterface::kZoneControlID);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetComponentID(), 11);
    EXPECT_EQ(zone->GetScript(), system.GetScript(u"scripts/busy.lua", false));
    // The zone control has one fixed id, so the first object is removed before the same id is
    // loaded for another map.
    DeleteAllObjects();
    map = 1200;
    ASSERT_TRUE(load(KYNGameObjInterface::kZoneControlID, -1, {}));
    // The load itself succeeds, but with no script found for this map the object is left without a
    // script component.
    EXPECT_EQ(FindComponent<KYNScriptComponent>(KYNGameObjInterface::kZoneControlID), nullptr);
}

TEST_F(ScriptComponentTest, AComponentOutlivingItsScriptTreatsItAsGone)
{
    KYNScriptComponent* greeter = Scripted(20, u"scripts/greeter.lua");
    // The opposite of the fixture's own order: the scripts go first while the component lives on.
    system.DeleteAllScripts();
    EXPECT_EQ(greeter->GetScript(), nullptr);
    FireEvent fire;
    EXPECT_FALSE(greeter->iSendMessage(fire));
    GFxValue info;
    GetObjectReportInfo report;
    report.info = &info;
    EXPECT_TRUE(greeter->iSendMessage(report));
    EXPECT_EQ(Member(info, "<font color='#FF0000'>WARNING</font>"), "Script did not initialize.");
    // The component must get through its shutdown with no script left to call onShutdown on.
    FindObject(20)->PrepareForDeletion();
}
} // namespace
