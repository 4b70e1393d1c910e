/*
 * Surrounds a control scheme with recording fakes of its neighbours. Constructing the fixture
 * registers them in the process-wide interface table, scripts their answers and starts the clock.
 * A test fills settings and rows, makes a scheme, puts keys or mouse offsets into its poll handler
 * and runs Frame or a single step. What the scheme did is then read from its outputs, the fake
 * component's calls, the shared log and the copies kept by Capture. The destructor drops the
 * scheme first and then unregisters the fakes.
 */
#pragma once

#include "kyngame/KYNControlScheme.h"
#include "kyngame/KYNUserControlServices.h"
#include "kyngame/testing/GameObjTestFakes.h"

#include "client/GetCfgDataMsg.h"
#include "database/TMapMappedObjects.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynutil/KynFrameTimer.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The user-control component as the schemes see it: its flags, and one line per request in calls.
class FakeUserControl : public KYNUserControlServices
{
public:
    void SetCursorVisible(bool visible) override { cursorVisible = visible; }
    bool IsCursorVisible() const override { return cursorVisible; }
    void SetCenterCursor(bool center) override { centerCursor = center; }
    bool IsPlayerForwardLockedToCamera() const override { return forwardLocked; }
    bool IsFreeCameraNoMouse() const override { return noMouse; }
    void RequestSkillCast(bool pickedTarget) override { Call("cast", pickedTarget); }
    void OnSkillKeyReleased() override { calls.push_back("skill released"); }
    void OnFactionKeyPressed(bool flag) override { Call("faction", flag); }
    void OnFactionKeyReleased() override { calls.push_back("faction released"); }
    void RequestInteraction(bool fromMouse, bool withPlayer) override
    {
        Call("interact", fromMouse, withPlayer);
    }
    void OnInteractReleased(bool fromMouse, bool withPlayer) override
    {
        Call("interact released", fromMouse, withPlayer);
    }
    void HandleSkillSelection(uint8_t action) override { selections.push_back(action); }
    void SetupControlScheme(int32_t number, bool switchCamera) override
    {
        calls.push_back("setup " + std::to_string(number) + (switchCamera ? " switch" : ""));
    }
    int32_t GetControlScheme() const override { return scheme; }
    int32_t GetPreviousControlScheme() const override { return previous; }
    void ToggleFreeCamera() override { calls.push_back("free camera"); }

    // Writes each flag as a trailing 1 or 0, so interact 1 0 means from the mouse and not with the
    // player.
    void Call(const std::string& what, bool a) { calls.push_back(what + (a ? " 1" : " 0")); }
    void Call(const std::string& what, bool a, bool b)
    {
        calls.push_back(what + (a ? " 1" : " 0") + (b ? " 1" : " 0"));
    }

    bool cursorVisible = false;
    bool centerCursor = false;
    bool forwardLocked = false;
    bool noMouse = false;
    int32_t scheme = 0;
    int32_t previous = 0;
    std::vector<std::string> calls;
    std::vector<uint8_t> selections;
};

// The controlled object: records every game message handed to it and answers through one script per id.
class FakeControlledObject : public KYNGameObject
{
public:
    FakeControlledObject(KYNOBJID id, KYNInterfaceTable& table)
        : KYNGameObject(id, KynNameValue(), -1, 0, &table)
    {
    }
    int32_t iSendMessage(GameMessageBase& message) override
    {
        // Recorded before the lookup, so Count includes messages no script answered. Those return
        // 0, which the wrapper script in the fixture reports as unhandled.
        received.push_back(message.messageID);
        const auto script = scripts.find(message.messageID);
        return script != scripts.end() ? script->second(message) : 0;
    }
    // One script per message id: a second Answer for the same class replaces the first. The cast
    // below relies on messageID matching Message::kID, and a scripted message counts as handled.
    template <typename Message> void Answer(std::function<void(Message&)> script)
    {
        scripts[Message::kID] = [script = std::move(script)](GameMessageBase& message)
        {
            script(static_cast<Message&>(message));
            return 1;
        };
    }
    size_t Count(int32_t id) const
    {
        size_t count = 0;
        for (int32_t received_id : received)
        {
            count += received_id == id ? 1 : 0;
        }
        return count;
    }

    std::vector<int32_t> received;
    std::map<int32_t, std::function<int32_t(GameMessageBase&)>> scripts;
};

// The neighbours of a scheme in the process's interface table (configuration 0, input 2, physics 4, game
// objects 5, camera 6, UI 14), recorded into one log; the game-object interface hands wrapped game messages
// to the fake objects by id and answers the game-data rows and the player ids.
class ControlSchemeTest : public ::testing::Test
{
public:
    // Needs more than 32 bits, so an id cut short on its way would not find the player in world.
    static constexpr KYNOBJID kPlayer = 0x1000000001ULL;

    ControlSchemeTest()
        : config(KYN_INTERFACE_CONFIG, nullptr, &log), input(KYN_INTERFACE_INPUT, nullptr, &log),
          physics(KYN_INTERFACE_PHYSICS, nullptr, &log), objects(KYN_INTERFACE_GAMEOBJ, nullptr, &log),
          camera(KYN_INTERFACE_CAMERA, nullptr, &log), ui(KYN_INTERFACE_UI, nullptr, &log), timer(1, clock)
    {
        // The table outlives the fixture, so each pointer registered here has to be taken out
        // again in the destructor.
        for (RecordingInterface* neighbour : {&config, &input, &physics, &objects, &camera, &ui})
        {
            GetKYNInterfaceTable().RegisterInterface(neighbour);
        }
        // Input answers every message of its block unless a case says otherwise.
        input.answer = true;
        camera.answer = true;
        config.Answer<GetCfgDataMsg>(
            [this](GetCfgDataMsg& asked)
            {
                // Just the settings a test named are written; the rest of the data stays as the
                // scheme sent it.
                for (const auto& [key, value] : settingsFloat)
                {
                    asked.cfgData.SetFloat(key, value);
                }
                for (const auto& [key, value] : settingsBool)
                {
                    asked.cfgData.SetBool(key, value);
                }
                return true;
            });
        objects.Answer<KYNMsg5001>(
            [this](KYNMsg5001& asked)
            {
                // Null unless a known table holds the row, so a scheme can meet missing data by
                // default. The pointer leads into the fixture's own map, whose entries do not move
                // when others are added.
                asked.row = nullptr;
                if (asked.tableName == u"ControlSchemes" && rows.count(asked.key) != 0)
                {
                    asked.row = &rows[asked.key];
                }
                if (asked.tableName == u"WorldConfig" && !worldConfig.empty())
                {
                    asked.row = &worldConfig;
                }
                return true;
            });
        objects.Answer<KYNMsg5004>(
            [](KYNMsg5004& asked)
            {
                asked.localCharacterID = kPlayer;
                return true;
            });
        objects.Answer<KYNMsg5006>(
            [this](KYNMsg5006& asked)
            {
                asked.controlledID = controlledID;
                return true;
            });
        // Wrapped game messages share one id at this level, so a single script takes them out,
        // notes the id and target, and forwards to the object of that target. An unknown target or
        // a result of 0 comes back as not handled.
        objects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            GameMessageBase& game = wrapper.GetGameMessage();
            wrapped.push_back(std::to_string(game.messageID) + " to " + std::to_string(wrapper.targetID));
            const auto found = world.find(wrapper.targetID);
            return found != world.end() && found->second->iSendMessage(game) > 0;
        };
        world[kPlayer] = &player;
        CameraFacing(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.0f, 0.0f));
        // Moved on before the first update, so schemes start 100 seconds in and not at time zero.
        clock.AdvanceSeconds(100.0);
        timer.UpdateTime();
    }
    ~ControlSchemeTest() override
    {
        // The scheme goes while its neighbours are still registered, as it may reach for them when
        // it is destroyed.
        scheme.reset();
        for (RecordingInterface* neighbour : {&config, &input, &physics, &objects, &camera, &ui})
        {
            GetKYNInterfaceTable().UnregisterInterface(neighbour);
        }
    }

    // Returns the concrete type for calls the base lacks. The fixture owns the scheme, so the
    // reference ends at the next Make.
    template <typename Scheme> Scheme& Make()
    {
        auto made = std::make_unique<Scheme>(&player, &services);
        Scheme& result = *made;
        Adopt(std::move(made));
        return result;
    }
    void Adopt(std::unique_ptr<KYNControlScheme> made)
    {
        scheme = std::move(made);
        scheme->SetFrameTimer(&timer);
        // Hides messages sent during construction from the log. captured keeps them, so a test
        // that counts copies has to clear it as well.
        log.Clear();
    }

    void CameraFacing(const NiPoint3& forward, const NiPoint3& right)
    {
        // The vectors are captured by value because callers pass temporaries.
        camera.Answer<CameraMsg3025>(
            [forward, right](CameraMsg3025& asked)
            {
                asked.forward = forward;
                asked.right = right;
                return true;
            });
    }

    // The poll handler's states, as the input interface would leave them.
    void Press(uint8_t action) { scheme->GetPollHandler().VirtualActionPressed(action, false); }
    void Release(uint8_t action) { scheme->GetPollHandler().VirtualActionReleased(action, false); }
    void Hold(uint8_t action) { scheme->GetPollHandler().VirtualActionHeld(action, false); }
    void PressKey(uint8_t key) { scheme->GetPollHandler().KeyPressed(key); }
    void ReleaseKey(uint8_t key) { scheme->GetPollHandler().KeyReleased(key); }
    void MouseMoves(float dx, float dy, float wheel = 0.0f)
    {
        // The offsets stay in place over later steps unless the scheme or the test changes them;
        // Frame does not reset them.
        MouseMoveHandler& mouse = scheme->GetPollHandler().m_mouse;
        mouse.x = dx;
        mouse.y = dy;
        mouse.wheel = wheel;
    }
    // One frame as the user-control component runs it, on the timer's clock.
    void Frame(float dt)
    {
        // Clock and dt move together, so time stamps and step length agree.
        clock.AdvanceSeconds(dt);
        timer.UpdateTime();
        // The component clears its cursor flags before each step.
        services.cursorVisible = false;
        services.centerCursor = false;
        scheme->ClearOutputs();
        scheme->ProcessControlScheme(dt);
    }

    // The messages of one id that reached an interface, in order.
    template <typename Message> std::vector<Message> Sent(RecordingInterface& to)
    {
        std::vector<Message> found;
        for (const auto& message : captured[&to])
        {
            if (message.first == Message::kID)
            {
                // The cast holds because Capture stores a Message under that same id. Copies are
                // returned, so they outlast clearing captured.
                found.push_back(*static_cast<const Message*>(message.second.get()));
            }
        }
        return found;
    }
    // Keeps copies of every message of the class that reaches the interface.
    template <typename Message> void Capture(RecordingInterface& at)
    {
        // Keeps the hook already installed and calls it first, so several classes can be captured
        // at one interface. Capturing the same class twice would store each message twice.
        auto previous = at.onMessage;
        at.onMessage = [this, &at, previous](BaseMessage& message)
        {
            if (previous)
            {
                previous(message);
            }
            if (message.msgID == Message::kID)
            {
                // A copy, since the original belongs to the sender and may be gone after the call.
                captured[&at].emplace_back(Message::kID,
                                           std::make_shared<Message>(static_cast<Message&>(message)));
            }
        };
    }

    // Declared before the interfaces that hold its address, and so destroyed after them.
    InterfaceLog log;
    RecordingInterface config, input, physics, objects, camera, ui;
    ManualClock clock;
    KynFrameTimer timer;
    FakeUserControl services;
    FakeControlledObject player{kPlayer, GetKYNInterfaceTable()};
    std::map<KYNOBJID, KYNGameObject*> world;
    KYNOBJID controlledID = kPlayer;
    std::map<std::u16string, float> settingsFloat;
    std::map<std::u16string, bool> settingsBool;
    std::map<int32_t, TMapTableColumns> rows;
    TMapTableColumns worldConfig;
    std::vector<std::string> wrapped;
    std::map<RecordingInterface*, std::vector<std::pair<uint32_t, std::shared_ptr<const BaseMessage>>>>
        captured;
    std::unique_ptr<KYNControlScheme> scheme;
};
