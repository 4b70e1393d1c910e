/*
 * Gives sound tests a fixture that runs the real sound interface against a fake engine and reads
 * the outcome back. SetUp prepares the process-wide state first: log capture, working folder,
 * mixer file, installed engine and registered recorders. The test then adds projects or cues as it
 * needs and calls MakeSound, which the fixture does not do by itself. Messages go in through Send;
 * results come back as answers, mixer statistics, engine calls, and the chat lines and game
 * message ids the recorders collected. TearDown undoes this in reverse, stopping the sound while
 * its engine and folder are still in place.
 */
#pragma once

#include "kynaudio/KYNSoundInterface.h"

#include "KVAudioCore/CKVAudioCore.h"
#include "KVAudioCore/CKVAudioMusic.h"
#include "KVAudioCore/CKVAudioMusicStats.h"
#include "TempFolder.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/KVAudioCallback.h"
#include "gamemessages/KVAudioPostSetUp.h"
#include "gamemessages/KVAudioPreShutDown.h"
#include "kynaudio/CKVAudioActivateMixerProgramMessage.h"
#include "kynaudio/CKVAudioSetMixerCategoryVolumeFactorMessage.h"
#include "kynaudio/SoundMsg13000.h"
#include "kynaudio/SoundMsg13001.h"
#include "kynaudio/SoundMsg13002.h"
#include "kynaudio/SoundMsg13004.h"
#include "kynaudio/SoundMsg13009.h"
#include "kynaudio/SoundMsg13033.h"
#include "kynaudio/SoundMsg13034.h"
#include "kynaudio/SoundMsg13039.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3028.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/RecordingConfig.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIShutDownAudioEmitters.h"
#include "kynutil/Guid.h"
#include "kynutil/KynLogger.h"
#include "platform/audio/FakeAudioEngine.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sound_rig
{
// Every log line of the process, with its level.
inline std::vector<std::pair<int32_t, std::u16string>>& LoggedLines()
{
    // A static inside an inline function is one object for the whole program, so the reporter and
    // the tests see the same list whichever source file includes this header. It outlives each
    // fixture, which is why SetUp empties it.
    static std::vector<std::pair<int32_t, std::u16string>> lines;
    return lines;
}

// Writes to the shared list and holds no pointer to a fixture, because the logger keeps this
// reporter after the test that added it has ended.
class LineCapture : public KynLogger::Reporter
{
public:
    LineCapture() : Reporter(0) {}
    bool Log(const char16_t* text, int32_t level) override
    {
        LoggedLines().emplace_back(level, text);
        return true;
    }
};

inline std::string Narrow(const std::u16string& text)
{
    // Each 16-bit unit is cut to its low byte, so only ASCII text survives unchanged: 0x0141 would
    // come out as 0x41, "A".
    return std::string(text.begin(), text.end());
}

// The bytes of a mixer data file: four categories under "master" and the programs "Silence" and "Battle".
inline std::string MixerFile()
{
    std::string bytes;
    auto u32 = [&bytes](uint32_t value)
    {
        // Lowest byte first whatever the host's byte order: 2 becomes 02 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(value >> (8 * i)));
    };
    auto name = [&bytes](const std::string& text)
    {
        std::string field = text;
        // Names take a fixed 128 bytes: "master/SFX" is 10 characters followed by 118 zero bytes.
        // A name of 128 characters or more would lose its terminating zero.
        field.resize(128, '\0');
        bytes += field;
    };
    u32(1);
    // The number of category records that follow, as the 2 further down is for programs; a new
    // entry in either list needs its count raised too. A category takes 128 + 3 * 4 = 140 bytes
    // and a program 128 + 5 * 4 = 148, so the file is 8 + 4 * 140 + 4 + 2 * 148 = 868 bytes.
    u32(4);
    for (const char* category : {"master/music", "master/SFX", "master/Dialog", "master/Ambience"})
    {
        name(category);
        u32(1);
        u32(0);
        u32(0);
    }
    u32(2);
    const std::pair<const char*, uint32_t> programs[] = {{"Silence", 2}, {"Battle", 3}};
    for (const auto& program : programs)
    {
        name(program.first);
        u32(program.second);
        u32(program.second);
        // bit_cast keeps the float's bit pattern, so -1.0f is stored as 0xBF800000; converting the
        // value to an unsigned integer would not give that.
        u32(std::bit_cast<uint32_t>(0.0f));
        u32(std::bit_cast<uint32_t>(0.0f));
        u32(std::bit_cast<uint32_t>(-1.0f));
    }
    return bytes;
}

// These nine zones and the 18 files listed in AddAllProjects make up the 27 projects.
inline const char* const kZones[] = {"Harbour",  "Vozed_Ive_Dive",          "Forest", "Glacier",  "Market",
                                     "Dud_Evir", "Zovuri_Vuzizove_Dizidod", "Racing", "Spaceship"};
} // namespace sound_rig

using namespace sound_rig;

// The sound interface over the fake audio engine, in a working folder holding the media of all 27 projects,
// the zone list and the mixer file; the configuration, game-object, camera and UI interfaces record what
// reaches them.
class SoundInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The logger belongs to the process, so the reporter is added once; adding it per test
        // would record each line twice in the second test and three times in the third.
        static std::once_flag once;
        std::call_once(once, [] { GetKynLogger().AddReporter(std::make_unique<LineCapture>()); });
        LoggedLines().clear();
        m_previousFolder = std::filesystem::current_path();
        // The relative paths below, and those used later in the test, resolve against this folder,
        // so the switch comes before any file is made. The working folder is process-wide, so two
        // of these tests cannot share a process at the same time.
        std::filesystem::current_path(m_folder.Path(""));
        std::filesystem::create_directories("audio/KVAudio");
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before a sound interface can read it.
        std::ofstream("audio/KVAudio/KVAudioMixer.dat", std::ios::binary) << MixerFile();
        // The same names as in MixerFile without the "master/" prefix; the two lists have to
        // change together.
        for (const char* category : {"music", "SFX", "Dialog", "Ambience"})
            engine.MasterCategory().AddCategory(category);
        engine.Music().AddCue(1, "Silence");
        engine.Music().AddCue(2, "Battle");
        AudioEngine::Install(&engine);

        table.RegisterInterface(&config);
        table.RegisterInterface(&gameObjects);
        table.RegisterInterface(&camera);
        table.RegisterInterface(&ui);
        ui.onMessage = [this](BaseMessage& message)
        {
            // The id is tested first because static_cast does not check the type.
            if (message.msgID == UISendMessage::kID)
            {
                auto& send = static_cast<UISendMessage&>(message);
                const GFxValue* text = send.args.FindMember("chatVal");
                // A message without text still adds a "?", so the number of chat entries matches
                // the number of messages.
                chat.push_back(text != nullptr && text->GetStringW() ? Narrow(text->GetStringW()) : "?");
            }
        };
        gameObjects.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == GameMsgWrapperBase::kMessageID)
                gameMessages.push_back(static_cast<GameMsgWrapperBase&>(message).GetGameMessage().messageID);
        };
    }
    void TearDown() override
    {
        DestroySound();
        AudioEngine::Install(nullptr);
        std::filesystem::current_path(m_previousFolder);
    }

    // A sound made earlier must go through DestroySound first, since assigning over it would skip
    // its Shutdown and leave its pointer in the table.
    void MakeSound(bool focused = true)
    {
        sound = std::make_unique<KYNSoundInterface>(table, [focused] { return focused; });
        table.RegisterInterface(sound.get());
        sound->Startup();
    }
    // The table holds a plain pointer, so the interface is unregistered before it is freed.
    // Without a sound this does nothing, so a test may call it and TearDown can call it again.
    void DestroySound()
    {
        if (!sound)
            return;
        sound->Shutdown();
        table.UnregisterInterface(sound.get());
        sound.reset();
    }
    FakeAudioEngine::FakeProject& ProjectFromFolder(const std::string& fileName)
    {
        // "Music\\Music_Global\\Music_Global.fev" gives "Music_Global.fev" and then, less its
        // four-character extension, the project name "Music_Global". Without a backslash rfind
        // gives npos, and npos + 1 is 0, so the whole name is taken.
        const std::string project = fileName.substr(fileName.rfind('\\') + 1);
        return engine.AddProject(fileName, project.substr(0, project.size() - 4));
    }
    void AddAllProjects()
    {
        for (const char* file :
             {"Emotes\\Emotes.fev", "Min_Install\\Min_Install.fev",
              "Music\\Music_Front_End\\Music_Front_End.fev", "UI\\UI.fev", "Ambience\\Ambience.fev",
              "Cinematics\\Cinematics.fev", "Creatures\\Creatures_Mechanical\\Creatures_Mechanical.fev",
              "Creatures\\Creatures_Organic\\Creatures_Organic.fev",
              "Creatures\\Creatures_Pets\\Creatures_Pets.fev", "Destructibles\\Destructibles.fev",
              "Foley\\Foley.fev", "Footsteps\\Footsteps.fev", "Interacts\\Interacts.fev",
              "Missions\\Missions.fev", "Weapons\\Weapons.fev", "Vehicles\\Vehicles.fev",
              "Dialog\\Dialog.fev", "Music\\Music_Global\\Music_Global.fev"})
        {
            FakeAudioEngine::FakeProject& project = ProjectFromFolder(file);
            // The pointer is kept while more projects are added, so it relies on the engine not
            // moving the ones it has.
            if (project.Name() == "UI")
                uiProject = &project;
        }
        for (const char* zone : kZones)
            ProjectFromFolder(std::string("Ambience\\Ambience_") + zone + "\\Ambience_" + zone + ".fev");
    }
    size_t Loads() const
    {
        size_t count = 0;
        // rfind with position 0 compares only the start of the record, so a call that mentions the
        // text further on is not counted.
        for (const std::string& call : engine.calls)
            count += call.rfind("EventSystem::load", 0) == 0 ? 1 : 0;
        return count;
    }
    KVAudio::CKVAudioMixerStats MixerStats() const
    {
        KVAudio::CKVAudioMixerStats stats;
        EXPECT_TRUE(KVAudio::CKVAudioCore::GetInstance()->GetKVAudioMixerStats(stats));
        return stats;
    }
    // The result points into the caller's stats, so keep those in a variable; passing MixerStats()
    // directly would leave the pointer dangling after the statement. Null means there is no such
    // category.
    static const KVAudio::CKVAudioMixerCategoryStats* Category(const KVAudio::CKVAudioMixerStats& stats,
                                                               const std::string& name)
    {
        for (const auto& category : stats.categories)
            if (category.name == name)
                return &category;
        return nullptr;
    }
    // A program missing from the active list counts as 0.
    static uint32_t Activations(const KVAudio::CKVAudioMixerStats& stats, const std::string& name)
    {
        for (const auto& program : stats.activePrograms)
            if (program.name == name)
                return program.activationCount;
        return 0;
    }
    size_t CountGameMessages(int32_t id) const
    {
        return size_t(std::count(gameMessages.begin(), gameMessages.end(), id));
    }
    // Works on a copy and returns it, so the caller reads the answer from the result and not from
    // the message it passed. It goes straight to the sound interface, not through the table, and
    // needs MakeSound first.
    template <typename Msg> Msg Send(Msg message)
    {
        EXPECT_TRUE(sound->iSendMessage(&message));
        return message;
    }
    // Send already expects the message to be handled; the result here is the separate answer, so a
    // test can check for a refusal.
    bool Activate(const char* program)
    {
        CKVAudioActivateMixerProgramMessage activate;
        activate.programName = program;
        return Send(activate).answer;
    }
    // Every text the process wrote down: log lines, chat lines, the engine's records other than project loads
    // and the diagnostic trace.
    std::string AllTexts() const
    {
        std::string all;
        for (const auto& line : LoggedLines())
            all += Narrow(line.second) + "\n";
        for (const std::string& line : chat)
            all += line + "\n";
        all += m_folder.Contents("FMODDiagnosticLog.bin");
        return all;
    }

    // Members are destroyed in reverse order, so the sound declared further down goes before the
    // table, recorders and engine it uses, and the folder goes last.
    TempFolder m_folder;
    std::filesystem::path m_previousFolder;
    FakeAudioEngine engine;
    KYNInterfaceTable table;
    RecordingConfig config;
    RecordingInterface gameObjects{KYN_INTERFACE_GAMEOBJ};
    RecordingInterface camera{KYN_INTERFACE_CAMERA};
    RecordingInterface ui{KYN_INTERFACE_UI};
    std::vector<std::string> chat;
    std::vector<int32_t> gameMessages;
    std::unique_ptr<KYNSoundInterface> sound;
    // The base project "UI" once AddAllProjects made it, for a case to give events.
    FakeAudioEngine::FakeProject* uiProject = nullptr;
};
