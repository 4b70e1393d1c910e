/*
 * Lets a case drive the creation and face screens through their registered callback records,
 * without the running program. The fixture's constructor puts the fakes in one interface table and
 * installs a services factory; each factory call hands over a new stage, and through it wheels,
 * which the services own while the fixture keeps plain pointers for looking inside. A case sets
 * fields such as settings, draws or focused, calls Start, then moves on with Frame, Input and
 * Command, and reads what the fakes noted. The destructor ends the screens and puts back the
 * process-wide state, so the next case starts from the same place.
 */
#pragma once

// The creation screens against recording fakes of the configuration (0, answering from the case's settings),
// the resource manager (1), the input (2), the game objects (5), the network (10), the UI (14) and the render
// interface (15), a stage with the creation anchors that records its sequences, cursors and movie calls, a
// clock the case sets, a generator the case scripts and wheels of the tests' own whose motion the case sets.
// The avatar preview is the real one, over the sample content's body pieces; its animation runs while the
// case says so and has ended otherwise.
#include "../../kynUIWidgets/tests/MannikData.h"

#include "kynUIScenes/CharacterCreationScene.h"
#include "kynUIScenes/FaceCreateScene.h"
#include "kynUIScenes/UIS_CharacterCreation.h"
#include "kynUIScenes/UIS_FaceCreate.h"
#include "kynUIScenes/UIScenes.h"

#include "kynUISystem/UISceneTables.h"
#include "kynUIWidgets/KynCreateWheel.h"
#include "kynUIWidgets/KynMannik.h"
#include "kynUIWidgets/KynNameRules.h"

#include "kyngame/testing/GameObjTestFakes.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNMainStateMachine.h"
#include "client/SetCfgDataMsg.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetCurrentAnimation.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMannikColors.h"
#include "kyninput/InputMsg6006.h"
#include "kyninput/InputMsg6009.h"
#include "kynnetclient/NetworkMsg8018.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UISceneCommand.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiActorManager.h"
#include "platform/engine/NiNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The movie's scene: every creation and face anchor, the avatar's dummy, and what was asked of it.
class FakeCreationStage final : public CharacterCreationStage
{
public:
    // An anchor's position tells which one it is: x is the part's place in the list below and y
    // its number. cp_cc_dummy_legs_03, for example, stands at (2, 3, 0).
    FakeCreationStage()
    {
        const char* parts[] = {"cp_cc_dummy_head", "cp_cc_dummy_torso",    "cp_cc_dummy_legs",
                               "cp_cc_dummy_hair", "cp_cc_dummy_eyebrows", "cp_cc_dummy_eyes",
                               "cp_cc_dummy_mouth"};
        // The 7 must match the length of parts; a part added to the list needs the bound raised
        // with it.
        for (int part = 0; part < 7; ++part)
        {
            for (int n = 1; n <= 7; ++n)
            {
                char name[64];
                // The zero is a literal, so the names stay two-digit only while n is below 10.
                std::snprintf(name, sizeof(name), "%s_0%d", parts[part], n);
                Add(name, NiPoint3(static_cast<float>(part), static_cast<float>(n), 0.0f));
            }
        }
        Add("cp_cc_dummy", NiPoint3(0.0f, 0.0f, 0.0f));
    }
    // A name added again replaces its node, so a case can move an anchor by adding it at a new
    // place. The map's reference keeps the node alive.
    void Add(const std::string& name, const NiPoint3& at)
    {
        NiNodePtr node = new NiNode();
        NiTransform transform = NiAVObject::IdentityTransform();
        transform.m_Translate = at;
        node->SetWorldTransform(transform);
        nodes[name] = node;
    }
    KVUIScaleformScene* Scene() override { return nullptr; }
    // The pointer is borrowed from the map. A name that was not added gives null.
    NiNode* FindSceneNode(const std::string& name) override
    {
        // Noted before the search, so a lookup that finds nothing is listed too.
        looked.push_back(name);
        const auto found = nodes.find(name);
        return found != nodes.end() ? found->second.data() : nullptr;
    }
    void PlaySceneSequence(const std::string& name, float) override { sequences.push_back(name); }
    void SwitchToNewCursor(int32_t cursor) override { cursors.push_back(cursor); }
    void OverrideGameCursor(bool held) override { overridden = held; }
    bool IsCursorOverridden() override { return overridden; }
    void GetMousePosition(float& x, float& y) override
    {
        x = mouseX;
        y = mouseY;
    }
    bool InvokeFlashString(const char* function, const char* text) override
    {
        // Function and text are joined by a single space; a case compares against the whole line.
        direct.push_back(std::string(function) + " " + text);
        return true;
    }
    // Every message is accepted, but only Flash calls leave a trace; the ID check is what makes
    // the downcast valid.
    bool SendToScene(BaseMessage& message) override
    {
        if (message.msgID == UIInvokeFlash::kID)
        {
            const auto& invoke = static_cast<const UIInvokeFlash&>(message);
            toScene.push_back(std::string(invoke.functionPath) + " " + WStringToUTF8(invoke.argument));
        }
        return true;
    }
    // Matches the whole name, at any point since this stage was made; it tells nothing about order
    // or repeats.
    bool Played(const std::string& name) const
    {
        for (const std::string& sequence : sequences)
            if (sequence == name)
                return true;
        return false;
    }

    std::map<std::string, NiNodePtr> nodes;
    std::vector<std::string> looked;
    std::vector<std::string> sequences;
    std::vector<int32_t> cursors;
    // Calls made through InvokeFlashString land in direct, those sent as a UIInvokeFlash message
    // in toScene, so a case can tell the two routes apart.
    std::vector<std::string> direct;
    std::vector<std::string> toScene;
    bool overridden = false;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
};

// A wheel whose motion the case sets; loading and switching only note what was asked.
class FakeCreationWheel final : public KynCreateWheel
{
public:
    FakeCreationWheel(CharacterCreationServices::WheelKind kind, KYNInterfaceTable* table)
        : KynCreateWheel(CharacterCreationScene::kSlots, table), kind(kind)
    {
        // The face wheels' exits run until their pieces have risen; the others' close at once.
        if (kind >= CharacterCreationServices::kEyebrowsWheel)
        {
            // The comparison rests on the order of WheelKind: every kind from kEyebrowsWheel
            // onward gets a raise sequence name. A new kind has to be placed in the enum with that
            // in mind.
            SequenceNames names;
            names.raise = "raise";
            SetSequenceNames(names);
        }
    }
    // mDisplay is 1 while colours are shown and 0 while styles are; it is set at once, as nothing
    // is really loaded.
    void LoadColorChoices() override
    {
        asked.push_back("colours");
        mDisplay = 1;
    }
    void LoadStyleChoices() override
    {
        asked.push_back("styles");
        mDisplay = 0;
    }
    // Only marks the switch as running. mDisplay keeps its old value until one of the two load
    // methods above is called.
    void SwitchDisplay(int32_t display) override
    {
        asked.push_back("switch " + std::to_string(display));
        mSwitching = true;
    }
    // The base class still does its work here, so the choice really changes; the note for colour 2
    // and style 4 reads "choice 2 4".
    void SetCurrentChoice(int32_t colourIndex, int32_t styleIndex) override
    {
        KynCreateWheel::SetCurrentChoice(colourIndex, styleIndex);
        asked.push_back("choice " + std::to_string(colourIndex) + " " + std::to_string(styleIndex));
    }
    void SpinRandomly(const std::function<uint32_t(uint32_t)>& nextInt) override
    {
        // Noted before the base class runs, so this entry stands ahead of whatever that call adds
        // to the list through the overrides above.
        asked.push_back("spin randomly");
        KynCreateWheel::SpinRandomly(nextInt);
    }

    // Gives each slot an actor over an empty node, so code that needs a piece model finds one
    // without any file being read.
    void LoadPieces()
    {
        for (int32_t i = 0; i < mSlotCount; ++i)
        {
            NiNodePtr root = new NiNode();
            mPieceModels[i] = NiActorManager::Create(root.data());
        }
    }
    void SetSpinning(bool on) { mSpinning = on; }
    void SetAutoRotating(bool on) { mAutoRotating = on; }
    // The wheel comes in until the case says it is in.
    void SetEntering(bool on)
    {
        // mEntering is the state the base class works with; holdEntering remembers the case's
        // wish, so that ReturnPieceToRest cannot end the entrance early.
        mEntering = on;
        holdEntering = on;
    }
    // The slot is ignored: with holdEntering true the wheel goes on entering, otherwise any
    // piece's return ends the entrance.
    void ReturnPieceToRest(int32_t) override { mEntering = holdEntering; }
    // An exit that runs, its choice still to be applied.
    void StartExit()
    {
        mExiting = true;
        mChoiceToApply = true;
    }
    bool Asked(const std::string& what) const
    {
        for (const std::string& line : asked)
            if (line == what)
                return true;
        return false;
    }

    // Kept so that a case holding only the wheel can still tell which one it is.
    CharacterCreationServices::WheelKind kind;
    std::vector<std::string> asked;
    bool holdEntering = false;
};

class CharacterCreationWorld : public ::testing::Test
{
protected:
    // The numbers under which the two screens' callback records are looked up.
    static constexpr int32_t kSceneId = 2;
    static constexpr int32_t kFaceSceneId = 16;

    // The fixture path is worked out from the starting folder before that folder is changed. It
    // climbs two levels, so the tests have to start in a folder such as kynUIScenes/tests.
    CharacterCreationWorld()
        : previousFolder(std::filesystem::current_path()),
          data((previousFolder / "../../kynUIWidgets/tests/fixtures/mannik.xml").string()),
          colours(data.reader), config(0), resources(1), input(2), gameObjects(5), network(10), ui(14),
          render(15)
    {
        // The avatar's body pieces are read from the resource folder, as the program reads them.
        std::filesystem::current_path(KYN_SAMPLE_RESOURCE_DIR);
        for (RecordingInterface* fake : {&config, &resources, &input, &gameObjects, &network, &ui, &render})
            table.RegisterInterface(fake);
        config.Answer<GetCfgDataMsg>(
            [this](GetCfgDataMsg& read)
            {
                // Only names the case or an earlier write has set are filled in; the others go
                // back as they came, leaving the reader its own default.
                for (const auto& entry : read.cfgData.GetEntries())
                {
                    const auto found = settings.find(WStringToUTF8(entry.first));
                    if (found != settings.end())
                        read.cfgData.SetBool(entry.first, found->second);
                }
                return true;
            });
        config.Answer<SetCfgDataMsg>(
            [this](SetCfgDataMsg& store)
            {
                for (const auto& entry : store.cfgData.GetEntries())
                {
                    // Stored as well as logged, so a later read sees what the screen wrote. The
                    // log adds " (character)" to the name of a character-specific setting; the
                    // stored key does not carry it.
                    settings[WStringToUTF8(entry.first)] = store.cfgData.GetBool(entry.first);
                    writes.push_back(WStringToUTF8(entry.first) +
                                     (store.characterSpecific ? " (character)" : ""));
                }
                return true;
            });
        input.Answer<InputMsg6006>(
            [this](InputMsg6006& focus)
            {
                focus.hasFocus = focused;
                return true;
            });
        input.Answer<InputMsg6009>(
            [this](InputMsg6009& mouse)
            {
                // Only the sideways movement is scripted; the message's other fields stay
                // untouched.
                mouse.dx = moveX;
                return true;
            });
        render.Answer<RenderGetScreenSizeMsg>(
            [this](RenderGetScreenSizeMsg& size)
            {
                // The height follows from the width at 4:3, so 1280 gives 960.
                size.width = screenWidth;
                size.height = screenWidth * 3 / 4;
                return true;
            });
        gameObjects.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& id)
            {
                // Object IDs count up from 9000, which lets a case foresee the ID of each object
                // it causes to be made.
                id.newID = nextId++;
                return true;
            });
        gameObjects.Answer<DeleteObjectMsg>(
            [this](DeleteObjectMsg& remove)
            {
                deleted.push_back(remove.objectID);
                return true;
            });
        // Game messages arrive inside a wrapper with one shared message ID, so a single handler
        // unwraps them and sorts them by their inner ID.
        gameObjects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        { return AnswerGameMessage(static_cast<GameMsgWrapperBase&>(message)); };
        network.Answer<NetworkMsg8018>(
            [this](NetworkMsg8018& login)
            {
                login.loginName = loginName;
                return true;
            });
        ui.Answer<UIInvokeFlash>(
            [this](UIInvokeFlash& invoke)
            {
                flash.push_back(std::string(invoke.functionPath) + " " + WStringToUTF8(invoke.argument));
                return true;
            });
        // The UI hands the randomise button's squish back to the screen.
        ui.scripted[14082] = [this](BaseMessage& message)
        {
            // Counted first, then passed to the creation screen's own message handler, whose
            // answer becomes the UI's answer.
            squishes++;
            return Send(message);
        };
        // The main state machine is shared by the whole process. It is set aside here and put back
        // by the destructor, so a case works on a fresh one.
        savedMachine = std::move(GetKYNMainStateMachine());
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
        RegisterUIScenes();
        // Runs anew for each set of services. The stage pointer and the entries in wheels then
        // refer to the latest objects made, and hold only as long as the services that own them.
        SetCharacterCreationServicesFactory(
            [this](KVUIManager*, KVUISceneBase*)
            {
                CharacterCreationServices services;
                services.table = &table;
                auto fake = std::make_unique<FakeCreationStage>();
                stage = fake.get();
                services.stage = std::move(fake);
                // Both clocks read the fixture's now when called, so they agree and stand still
                // between frames: 100000 ms is 100.0 s.
                services.nowMs = [this] { return now; };
                services.nowSeconds = [this] { return static_cast<float>(now) / 1000.0f; };
                services.nextInt = [this](uint32_t max)
                {
                    // An empty script draws 0, and a scripted value above max is cut to max, which
                    // can itself be drawn: 9 with a max of 4 gives 4. drawn_ keeps the value after
                    // the cut.
                    uint32_t drawn = 0;
                    if (!draws.empty())
                    {
                        drawn = draws.front();
                        draws.pop_front();
                    }
                    drawn = drawn > max ? max : drawn;
                    drawn_.push_back(drawn);
                    return drawn;
                };
                services.colours = &colours;
                services.nameRules = &rules;
                if (fakeWheels)
                {
                    // fakeWheels is read when the factory runs, so a case that wants makeWheel
                    // left unset must clear it before Start.
                    services.makeWheel = [this](CharacterCreationServices::WheelKind kind, int32_t)
                    {
                        auto wheel = std::make_unique<FakeCreationWheel>(kind, &table);
                        wheels[kind] = wheel.get();
                        return std::unique_ptr<KynCreateWheel>(std::move(wheel));
                    };
                }
                return services;
            });
        // Of the capitals only A and Z are letters here, and y is not a vowel. A case needing
        // other characters calls UseNameLetters itself.
        UseNameLetters("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\nu\nv\nw\nx\ny\nz\nA\nZ\n",
                       "a\ne\ni\no\nu\n");
    }
    ~CharacterCreationWorld() override
    {
        // The face screen ends before the creation screen. SceneEnd is called whether or not the
        // case started the screen or already ended it.
        for (int32_t id : {kFaceSceneId, kSceneId})
        {
            const UISceneCallbacks* record = GetUISceneCallbackRecord(id);
            if (record != nullptr)
                record->SceneEnd(nullptr, nullptr);
        }
        // These are static and would outlive the fixture. They are cleared while the table, the
        // fakes and the colours still exist, since the members are destroyed only after this body.
        CharacterCreationScene::Set(nullptr);
        CharacterCreationScene::SetFaceCreateActive(false);
        CharacterCreationScene::ReleaseSharedMannik();
        SetCharacterCreationServicesFactory(nullptr);
        GetKYNMainStateMachine() = std::move(savedMachine);
        std::filesystem::current_path(previousFolder);
    }

    // The name rules over letters and vowels files of these contents (one character a line).
    void UseNameLetters(const char* letters, const char* vowels)
    {
        std::istringstream letterFile(letters);
        std::istringstream vowelFile(vowels);
        KynNameCharacterList letterList;
        KynNameCharacterList vowelList;
        letterList.Read(letterFile);
        vowelList.Read(vowelFile);
        // Assigned in place: the services hold a pointer to this object, so the new rules also
        // reach a screen that is already running.
        rules = KynNameRules(letterList, vowelList);
    }

    // Plays the avatar's game object. Animation messages are acted out through the fields below,
    // anything else is only written down, and each message is answered with true.
    bool AnswerGameMessage(GameMsgWrapperBase& wrapper)
    {
        GameMessageBase& message = wrapper.GetGameMessage();
        switch (message.messageID)
        {
        case BlendPrimaryAnimation::kID:
            animation = static_cast<BlendPrimaryAnimation&>(message).animationID;
            // Makes the new animation count as running until the next Frame clears the flag, even
            // when animating is false.
            startedThisFrame = true;
            played.push_back(WStringToUTF8(animation));
            return true;
        case GetCurrentAnimation::kID:
            // An animation runs through the frame it started in, and on while the case says so; then the
            // object reports none. "idle" loops.
            static_cast<GetCurrentAnimation&>(message).primaryAnimationID =
                animating || startedThisFrame || animation == u"idle" ? animation : u"";
            return true;
        default:
        {
            std::u16string text;
            message.toString(text);
            // The line is the target's ID, a space and the message's own text, so a case can check
            // which object was told what.
            told.push_back(std::to_string(wrapper.targetID) + " " + WStringToUTF8(text));
            return true;
        }
        }
    }

    const UISceneCallbacks& Callbacks(int32_t id = kSceneId)
    {
        const UISceneCallbacks* record = GetUISceneCallbackRecord(id);
        EXPECT_NE(record, nullptr);
        // The expectation above only records the failure and goes on, so an empty record stands in
        // to keep the returned reference valid.
        static const UISceneCallbacks none;
        return record != nullptr ? *record : none;
    }
    // Scene and Mannik dereference shared pointers, so they need a started screen; Wheel throws if
    // no wheel of that kind has been made.
    CharacterCreationScene& Scene() { return *CharacterCreationScene::Get(); }
    KynMannik& Mannik() { return *CharacterCreationScene::GetSharedMannik(); }
    FakeCreationWheel& Wheel(CharacterCreationServices::WheelKind kind) { return *wheels.at(kind); }

    void Start() { EXPECT_TRUE(Callbacks().SceneStart(nullptr, nullptr)); }
    void End() { Callbacks().SceneEnd(nullptr, nullptr); }
    // The clock moves 16 ms whatever frameTime is; a longer frameTime alone does not make
    // time-based waits pass.
    void Frame(float frameTime = 0.016f)
    {
        now += 16;
        // Cleared before the update, so an animation begun in the last frame can be seen to end in
        // this one, while one begun during this update lasts until the next.
        startedThisFrame = false;
        Callbacks().SceneUpdate(nullptr, nullptr, static_cast<float>(now) / 1000.0f, frameTime);
    }
    bool Send(BaseMessage& message) { return Callbacks().iSendMessage(nullptr, nullptr, &message); }
    bool Command(const char* command, const char* argument = "")
    {
        UISceneCommand message;
        message.SetCommand(command);
        message.SetArguments(argument);
        return Send(message);
    }
    bool Input(int32_t kind, uint8_t code)
    {
        KVUIInputRecord record;
        record.kind = kind;
        record.code = code;
        return Callbacks().InputHandler(nullptr, nullptr, record, 0, 0) != 0;
    }
    // Needs the stage, which is null until the factory has run.
    void PointAt(float x, float y)
    {
        stage->mouseX = x;
        stage->mouseY = y;
    }
    // A press at the point, a frame, the release, a frame.
    void Click(float x, float y)
    {
        // The frame before the press lets the screen see the pointer at its new place first. A
        // click takes three frames, 48 ms on the clock.
        PointAt(x, y);
        Frame();
        Input(4, 223);
        Frame();
        Input(5, 223);
        Frame();
    }
    // Started with the first run's animations over and the spin help seen: the overview waits for the player.
    void Ready()
    {
        // The setting's name ends in the login name, as in TOOLTIP_CHARACTER_CREATE_SPIN_player,
        // so a case that changes loginName must do so before calling this.
        settings["TOOLTIP_CHARACTER_CREATE_SPIN_" + WStringToUTF8(loginName)] = true;
        Start();
        // At most eight frames are allowed for the showcase to reach step 0, so a screen that
        // never settles fails the case instead of hanging it.
        for (int i = 0; i < 8 && Scene().GetShowcaseStep() != 0; ++i)
            Frame();
        ASSERT_EQ(Scene().GetShowcaseStep(), 0);
    }
    // Ready, the part highlighted and clicked: its wheel is open.
    void OpenByClick(float x, float y)
    {
        // A failed assertion inside Ready leaves only Ready; the steps here still run.
        Ready();
        PointAt(x, y);
        Frame();
        Frame();
        Click(x, y);
    }
    bool Flashed(const std::string& call) const
    {
        for (const std::string& line : flash)
            if (line == call)
                return true;
        return false;
    }
    // Counts whole-line matches, for cases where something must happen exactly once or not at all.
    int Count(const std::vector<std::string>& lines, const std::string& line) const
    {
        int count = 0;
        for (const std::string& each : lines)
            count += each == line ? 1 : 0;
        return count;
    }

    // Declaration order matters from here: data is built from previousFolder, and colours from
    // data's reader.
    std::filesystem::path previousFolder;
    MannikData data;
    KYNMannikColors colours;
    KynNameRules rules{KynNameCharacterList(), KynNameCharacterList()};
    KYNInterfaceTable table;
    RecordingInterface config;
    RecordingInterface resources;
    RecordingInterface input;
    RecordingInterface gameObjects;
    RecordingInterface network;
    RecordingInterface ui;
    RecordingInterface render;
    std::unique_ptr<StateMachine> savedMachine;
    // Owned by the services, not by the fixture; do not use it after they are gone.
    FakeCreationStage* stage = nullptr;
    bool fakeWheels = true;
    std::map<CharacterCreationServices::WheelKind, FakeCreationWheel*> wheels;

    std::map<std::string, bool> settings;
    std::vector<std::string> writes;
    std::u16string loginName = u"player";
    bool focused = true;
    int32_t moveX = 0;
    int32_t screenWidth = 1280;
    // Starts well above zero and is moved by Frame; a case may also set it directly to jump over a
    // wait.
    uint32_t now = 100000;
    std::deque<uint32_t> draws;
    std::vector<uint32_t> drawn_;
    KYNOBJID nextId = 9000;
    bool animating = false;
    bool startedThisFrame = false;
    std::u16string animation;
    int squishes = 0;

    // The notes below are never cleared by the fixture. A case interested only in later events
    // clears them itself or compares counts.
    std::vector<KYNOBJID> deleted;
    std::vector<std::string> played;
    std::vector<std::string> told;
    std::vector<std::string> flash;
};
