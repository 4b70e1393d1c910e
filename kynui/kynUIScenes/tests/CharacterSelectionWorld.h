/*
 * Lets a test case drive the character selection scene from outside and read back what the scene
 * asked of its surroundings. The fixture registers the fakes in one interface table and installs a
 * services factory, through which the scene gets that table, a fresh stage, the clock, the random
 * sources and the colours. A case acts through helpers that call the scene's registered callbacks;
 * the answers come from plain fields the case may set first, and the requests end up in vectors it
 * checks afterwards. Start has to come before anything that touches the stage or the scene, and
 * teardown ends the scene while the fakes still live.
 */
#pragma once

// The character selection screen against recording fakes of the configuration (0), the resource manager
// (1), the input (2), the game objects (5), the camera (6), the network (10), the UI (14) and the render
// interface (15), a stage with the turntable's four dummies whose sequences play until the case finishes
// them, a clock the case sets and seeded generators. The avatars' animations are what the game-object fake
// was last told, until the case ends or changes them.
#include "../../kynUIWidgets/tests/MannikData.h"

#include "kynUIScenes/CharacterSelectionScene.h"
#include "kynUIScenes/UIS_CharacterSelection.h"
#include "kynUIScenes/UIScenes.h"

#include "kynUISystem/UISceneTables.h"
#include "kynUIWidgets/KynMannik.h"

#include "kyngame/testing/GameObjTestFakes.h"

#include "client/KYNCharacterChoice.h"
#include "client/KYNMainStateMachine.h"
#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetCurrentAnimation.h"
#include "gamemessages/GetPosition.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMannikColors.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kynnetclient/KynCharacterRecord.h"
#include "kynnetclient/NetworkMsg8017.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UICharacterList.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UIPickResult.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

// The turntable: four dummies one unit apart, sequences playing until finished.
class FakeStage final : public CharacterSelectionStage
{
public:
    FakeStage()
    {
        // The order matters because the index becomes the x coordinate: dummy 04 stands at x = 0,
        // 01 at 1, 02 at 2 and 03 at 3, all with y = 0 and z = 5. A position read off a dummy thus
        // tells which one it was.
        const char* names[] = {"cp_cs_dummy_04", "cp_cs_dummy_01", "cp_cs_dummy_02", "cp_cs_dummy_03"};
        for (int i = 0; i < 4; ++i)
        {
            NiNodePtr node = new NiNode();
            NiTransform at = NiAVObject::IdentityTransform();
            at.m_Translate = NiPoint3(static_cast<float>(i), 0.0f, 5.0f);
            node->SetWorldTransform(at);
            dummies[names[i]] = node;
        }
    }
    NiNode* FindSceneNode(const std::string& name) override
    {
        // An unknown name gives null. A found node stays owned by the map, so the raw pointer
        // holds only while its entry does.
        const auto found = dummies.find(name);
        return found != dummies.end() ? found->second.data() : nullptr;
    }
    void PlaySceneSequence(const std::string& name, float frequency) override
    {
        played.push_back(name);
        frequencies.push_back(frequency);
        // A set keeps one entry however often a sequence is started, while `played` keeps every
        // start. Nothing here removes the entry with time, so the sequence counts as playing until
        // the case clears it.
        playing.insert(name);
    }
    bool IsSceneSequencePlaying(const std::string& name) override { return playing.count(name) != 0; }
    void SwitchToNewCursor(int32_t cursor) override { cursors.push_back(cursor); }
    void OverrideGameCursor(bool held) override
    {
        // The flag answers IsCursorOverridden with the latest state; the list keeps each call, so
        // a repeated hold or release stays visible.
        overridden = held;
        overrides.push_back(held);
    }
    bool IsCursorOverridden() override { return overridden; }

    std::map<std::string, NiNodePtr> dummies;
    std::set<std::string> playing;
    std::vector<std::string> played;
    std::vector<float> frequencies;
    std::vector<int32_t> cursors;
    std::vector<bool> overrides;
    bool overridden = false;
};

// Google Test builds a new fixture for each case, so the fields below start from their defaults
// every time. What is process-wide (the main state machine, the scene pointer, the services
// factory, the command line choice) is put back or cleared in the destructor instead.
class CharacterSelectionWorld : public ::testing::Test
{
protected:
    static constexpr int32_t kSceneId = 1;
    static constexpr KYNOBJID kFirstCharacter = 501;

    CharacterSelectionWorld()
        : data("../../kynUIWidgets/tests/fixtures/mannik.xml"), colours(data.reader), config(0, &events),
          resources(1), input(2), gameObjects(5, &events), camera(6), network(10, &events), ui(14, &events),
          render(15)
    {
        for (RecordingInterface* fake :
             {&config, &resources, &input, &gameObjects, &camera, &network, &ui, &render})
            table.RegisterInterface(fake);
        input.Answer<InputMsg6006>(
            [this](InputMsg6006& focus)
            {
                focus.hasFocus = focused;
                return true;
            });
        input.Answer<InputMsg6009>(
            [this](InputMsg6009& mouse)
            {
                // Reading the wheel uses it up: with `wheel` set to 1, the first query gets 1 and
                // the next gets 0, so one turn is not seen again on later frames.
                mouse.wheel = wheel;
                wheel = 0;
                return true;
            });
        input.Answer<InputMsg6010>(
            [this](InputMsg6010& mouse)
            {
                mouse.x = mouseX;
                mouse.y = mouseY;
                return true;
            });
        camera.Answer<CameraWorldToScreenMsg>(
            [this](CameraWorldToScreenMsg& project)
            {
                // The point is recorded before the result is decided, so failed projections are
                // listed too. Success needs both `projects` and camera index -1; a request for
                // another camera fails even though x and y have been filled in.
                projectedPoints.push_back(project.point);
                project.x = headX;
                project.y = headY;
                return projects && project.cameraIndex == -1;
            });
        render.Answer<RenderGetScreenSizeMsg>(
            [](RenderGetScreenSizeMsg& size)
            {
                size.width = 1000;
                size.height = 1000;
                return true;
            });
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                loads.push_back(load.objectID);
                return true;
            });
        gameObjects.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& id)
            {
                // Ids run 9000, 9001 and so on, well away from the listed characters' 501 onwards,
                // so the two kinds can be told apart in the recordings.
                id.newID = nextId++;
                return true;
            });
        gameObjects.Answer<DeleteObjectMsg>(
            [this](DeleteObjectMsg& remove)
            {
                deleted.push_back(remove.objectID);
                return true;
            });
        // Messages to game objects arrive wrapped, so one handler on the wrapper's id receives
        // them all and sorts them by the inner message.
        gameObjects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        { return AnswerGameMessage(static_cast<GameMsgWrapperBase&>(message)); };
        network.Answer<NetworkMsg8017>(
            [this](NetworkMsg8017& check)
            {
                typedPasswords.push_back(check.text);
                // The comparison goes into `matches`; the return value stays true for a wrong
                // password as well, since it only says that the message was answered.
                check.matches = check.text == password;
                return true;
            });
        ui.Answer<UIInvokeFlash>(
            [this](UIInvokeFlash& invoke)
            {
                // The path and the argument are joined by one space, which stays even when the
                // argument is empty. Flashed compares against this exact form.
                flash.push_back(std::string(invoke.functionPath) + " " + WStringToUTF8(invoke.argument));
                return true;
            });
        ui.Answer<UISendMessage>(
            [this](UISendMessage& send)
            {
                sends.push_back(send);
                return true;
            });
        // The machine is process-wide, so the current one is parked in the fixture and the case
        // runs on a new one; the destructor moves the old one back.
        savedMachine = std::move(GetKYNMainStateMachine());
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
        RegisterUIScenes();
        SetCharacterSelectionServicesFactory(
            [this](KVUIManager*, KVUISceneBase*)
            {
                CharacterSelectionServices services;
                services.table = &table;
                auto fake = std::make_unique<FakeStage>();
                // The services own the stage, and `stage` merely observes it. Each run of the
                // factory makes a new one and redirects the pointer, so recordings of an earlier
                // stage are no longer reachable through it.
                stage = fake.get();
                services.stage = std::move(fake);
                services.nowMs = [this] { return now; };
                services.nextInt = [this](uint32_t max)
                {
                    // The upper bound is included: a request with max 3 can draw 0, 1, 2 or 3.
                    // Bound and result are stored as a pair so that a case can check both.
                    const uint32_t drawn = std::uniform_int_distribution<uint32_t>(0, max)(generator);
                    draws.push_back({max, drawn});
                    return drawn;
                };
                services.rand = [this]
                { return scriptedRand.empty() ? static_cast<int>(generator() >> 1) : NextRand(); };
                services.openURL = [this](const std::string& url)
                {
                    opened.push_back(url);
                    return true;
                };
                services.colours = &colours;
                return services;
            });
    }
    ~CharacterSelectionWorld() override
    {
        // The scene is ended only if it still exists, so a case may end it itself. This has to
        // come first, while the table, the fakes and the case's state machine are still in place
        // for whatever the scene does on its way out.
        const UISceneCallbacks* record = GetUISceneCallbackRecord(kSceneId);
        if (record != nullptr && CharacterSelectionScene::Get() != nullptr)
            record->SceneEnd(nullptr, nullptr);
        CharacterSelectionScene::Set(nullptr);
        // The installed factory captures `this`, so it must not outlive the fixture.
        SetCharacterSelectionServicesFactory(nullptr);
        SetCommandLineCharacterChoice(nullptr);
        GetKYNMainStateMachine() = std::move(savedMachine);
    }

    int NextRand()
    {
        // The list must not be empty here; the `rand` service checks that before calling.
        const int value = scriptedRand.front();
        scriptedRand.erase(scriptedRand.begin());
        return value;
    }

    bool AnswerGameMessage(GameMsgWrapperBase& wrapper)
    {
        // The return value is the answer the sender sees. For AreGfxLoaded it is the whole answer,
        // for GetPosition false means no position was set for that object, and the other cases
        // return true.
        GameMessageBase& message = wrapper.GetGameMessage();
        switch (message.messageID)
        {
        case BlendPrimaryAnimation::kID:
        {
            const auto& blend = static_cast<BlendPrimaryAnimation&>(message);
            // The blended animation becomes the current one at once and stays so. After a blend on
            // 501, GetCurrentAnimation for 501 reports that id until another blend or
            // SettleAnimations replaces it.
            animations[wrapper.targetID] = blend.animationID;
            played.push_back({wrapper.targetID, WStringToUTF8(blend.animationID)});
            priorities.push_back(blend.fPriority);
            return true;
        }
        case GetCurrentAnimation::kID:
            // Indexing the map adds an empty entry for an object never animated, so merely asking
            // brings that object under SettleAnimations.
            static_cast<GetCurrentAnimation&>(message).primaryAnimationID = animations[wrapper.targetID];
            return true;
        case AreGfxLoaded::kID:
            return gfxLoaded;
        case GetPosition::kID:
        {
            const auto found = positions.find(wrapper.targetID);
            if (found == positions.end())
                return false;
            static_cast<GetPosition&>(message).pos = found->second;
            return true;
        }
        default:
        {
            // A message without a case of its own is kept as text, the target id, a space and the
            // message's own description, so that a case can still check it.
            std::u16string text;
            message.toString(text);
            told.push_back(std::to_string(wrapper.targetID) + " " + WStringToUTF8(text));
            return true;
        }
        }
    }

    const UISceneCallbacks& Callbacks()
    {
        const UISceneCallbacks* record = GetUISceneCallbackRecord(kSceneId);
        // EXPECT_NE records the failure but lets the function go on, so an empty static record
        // gives the returned reference something to bind to.
        EXPECT_NE(record, nullptr);
        static const UISceneCallbacks none;
        return record != nullptr ? *record : none;
    }
    // There is no null check, so this may be used only while a scene exists.
    CharacterSelectionScene& Scene() { return *CharacterSelectionScene::Get(); }

    void Start() { EXPECT_TRUE(Callbacks().SceneStart(nullptr, nullptr)); }
    // The same two numbers are passed on each call and `now` is left alone; a case that waits for
    // time to pass must move `now` itself.
    void Frame() { Callbacks().SceneUpdate(nullptr, nullptr, 0.0f, 0.016f); }
    bool Send(BaseMessage& message) { return Callbacks().iSendMessage(nullptr, nullptr, &message); }
    void Command(const char* command, const char* argument = "")
    {
        UISceneCommand message;
        message.SetCommand(command);
        message.SetArguments(argument);
        Send(message);
    }
    int32_t Input(int32_t kind, uint8_t key)
    {
        KVUIInputRecord record;
        record.kind = kind;
        record.code = key;
        return Callbacks().InputHandler(nullptr, nullptr, record, 0, 0);
    }
    void Pick(NiAVObject* node)
    {
        UIPickResult pick;
        pick.picked = node;
        // A null node stands for a click that hit nothing: the pick is still sent, with `hit`
        // false.
        pick.hit = node != nullptr;
        Send(pick);
    }

    struct Character
    {
        std::u16string name;
        std::u16string rejected;
        bool renameRequired = false;
    };
    static KynCharacterRecord Record(KYNOBJID id, const Character& character)
    {
        KynCharacterRecord record;
        record.objectID = id;
        record.SetName(character.name.c_str());
        // The loop stops one short of the array size, so the last element keeps what the record's
        // constructor gave it however long the text is.
        for (size_t i = 0; i < character.rejected.size() && i + 1 < KynCharacterRecord::kNameChars; ++i)
            record.rejectedName[i] = character.rejected[i];
        record.renameRequired = character.renameRequired ? 1 : 0;
        return record;
    }
    // The characters get the ids 501, 502, ... in list order.
    void List(const std::vector<Character>& characters, uint8_t front = 0)
    {
        UICharacterList list;
        list.count = static_cast<uint8_t>(characters.size());
        list.selectedSlot = front;
        // No more than four records are filled, whatever the size of the list.
        for (size_t i = 0; i < characters.size() && i < 4; ++i)
            list.records[i] = Record(kFirstCharacter + i, characters[i]);
        Send(list);
    }
    // Started, listed, graphics in and the intro over: the player may act.
    void Ready(const std::vector<Character>& characters, uint8_t front = 0)
    {
        Start();
        List(characters, front);
        // This frame runs after the list and before the command, so the scene can ask for the
        // graphics first. It relies on `gfxLoaded` being true, which is the default; a case that
        // sets it to false gets that answer here instead.
        Frame();
        Command("K");
        Frame();
    }
    // What the fake was told to play on an object, in order.
    std::vector<std::string> PlayedOn(KYNOBJID id) const
    {
        std::vector<std::string> names;
        for (const auto& [target, name] : played)
            if (target == id)
                names.push_back(name);
        return names;
    }
    bool Flashed(const std::string& call) const
    {
        // The whole line must match, path and argument together; part of a call is not enough.
        for (const std::string& line : flash)
            if (line == call)
                return true;
        return false;
    }
    // Every turntable sequence ends.
    void FinishSequences() { stage->playing.clear(); }
    // Every avatar is back at its default animation.
    void SettleAnimations()
    {
        // Only objects already in the map are reset, meaning those that were blended or asked
        // about before.
        for (auto& [id, animation] : animations)
            animation = u"idle";
    }

    // Members are built in the order declared here: `data` has to precede `colours`, which is
    // built from its reader, and `events` comes before the four fakes that are given its address.
    MannikData data;
    KYNMannikColors colours;
    std::vector<std::string> events;
    KYNInterfaceTable table;
    RecordingInterface config;
    RecordingInterface resources;
    RecordingInterface input;
    RecordingInterface gameObjects;
    RecordingInterface camera;
    RecordingInterface network;
    RecordingInterface ui;
    RecordingInterface render;
    std::unique_ptr<StateMachine> savedMachine;
    FakeStage* stage = nullptr;

    // The handlers read these fields at the moment a message arrives, so a change in the middle of
    // a case shows in the very next answer.
    bool focused = true;
    int32_t wheel = 0;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    float headX = 0.5f;
    float headY = 0.5f;
    bool projects = true;
    std::vector<NiPoint3> projectedPoints;
    bool gfxLoaded = true;
    uint32_t now = 100000;
    // The fixed seed repeats the same engine output in each run. `nextInt` and `rand` share this
    // generator, so one more draw by either shifts what the other gets next.
    std::mt19937 generator{1234};
    std::vector<int> scriptedRand;
    std::vector<std::pair<uint32_t, uint32_t>> draws;
    KYNOBJID nextId = 9000;
    std::u16string password = u"secret";

    // From here on the fields are mostly recordings, which nothing in the fixture clears; a case
    // interested only in later calls has to clear them or remember their size.
    std::vector<KYNOBJID> loads;
    std::vector<KYNOBJID> deleted;
    std::map<KYNOBJID, std::u16string> animations;
    // Filled by the case alone: an object without an entry has its GetPosition refused.
    std::map<KYNOBJID, NiPoint3> positions;
    std::vector<std::pair<KYNOBJID, std::string>> played;
    // Grows in step with `played`, so the entry at one index belongs to the blend at the same
    // index there.
    std::vector<float> priorities;
    std::vector<std::string> told;
    std::vector<std::u16string> typedPasswords;
    std::vector<std::string> flash;
    std::vector<UISendMessage> sends;
    std::vector<std::string> opened;
};
