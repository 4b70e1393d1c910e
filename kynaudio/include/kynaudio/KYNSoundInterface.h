#pragma once

#include "KVAudioCore/CKVAudioMixerStats.h"
#include "KVAudioCore/KVAudioCoreOptions.h"
#include "gamemessages/GameIds.h"
#include "kyninterface/KYNMainInterface.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BaseMessage;
class CKYNSoundUIMessageListener;
class GameMsgWrapperBase;
class Guid;
class KYNInterfaceTable;

// Interface 7: owns the audio library's core and music, sets them up from the configuration and shuts them
// down, moves the listener with the camera or the controlled object, updates them every frame, turns the
// library's reports into log and chat lines and its event callbacks into game messages for their targets.
// The rest of the client reaches audio through the sound messages of the 13000 block.
class KYNSoundInterface : public KYNMainInterface
{
public:
    // Whether the main window holds the keyboard focus; without one the window counts as focused.
    using FocusQuery = std::function<bool()>;

    static constexpr int32_t kInterfaceID = 7;
    static constexpr uint32_t kMemoryPoolSize = 50331648;
    static constexpr int32_t kSampleRate = 48000;
    static constexpr float kDistanceFactor = 100.0f;

    // Creates the audio core and the music (neither set up). Messages go through the table (not owned).
    explicit KYNSoundInterface(KYNInterfaceTable& table, FocusQuery hasFocus = {});
    KYNSoundInterface(const KYNSoundInterface&) = delete;
    KYNSoundInterface& operator=(const KYNSoundInterface&) = delete;
    // Destroys the UI listener, then the music, then the core (each shut down first).
    ~KYNSoundInterface() override;

    bool iSendMessage(BaseMessage* message) override;
    void Startup() override;
    void PostStartup() override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;
    int32_t GetInterfaceID() override { return kInterfaceID; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    bool GetIsKVAudioSetUp() const;
    bool GetIsKVAudioMinimal() const { return m_minimal; }

    virtual bool GetMainWindowHasFocus();
    virtual bool GetUseKVAudioConfigFlag();
    virtual bool GetMuteKVAudioConfigFlag();
    virtual float GetKVAudioCategoryVolumeMusicConfigValue();
    virtual float GetKVAudioCategoryVolumeSFXConfigValue();
    virtual float GetKVAudioCategoryVolumeDialogConfigValue();
    virtual float GetKVAudioCategoryVolumeAmbienceConfigValue();
    virtual void CreateUIMessageListener();
    virtual void DestroyUIMessageListener();
    virtual void GetKVAudioCoreOptions(bool minimal, KVAudio::KVAudioCoreOptions& options);
    virtual bool SetUpKVAudio(bool minimal);
    virtual void ShutDownKVAudio();
    virtual void GetPersistentKVAudioMusicCueNames(std::vector<std::string>& names);
    virtual void GetPersistentKVAudioMixerProgramNames(std::vector<std::string>& names);
    virtual bool ActivatePersistentKVAudioMusicCues();
    virtual NiPoint3 GetCameraPosition();
    virtual KYNOBJID GetControlledObjectID();
    virtual void PrintTextToScreen(const std::u16string& text);

    void PrintText(const std::string& text);
    void OnKVAudioPostSetUp();
    void ApplyKVAudioConfigSettings();
    bool FlushKVAudio();
    void UpdateKVAudioListener();
    void UpdateKVAudio(float frameTime);
    int32_t GetKVAudioDebugLogLevelConfigValue();
    // The decryption key of the event projects (0: not encrypted). Read, never reported.
    int32_t GetKVAudioProjectKeyConfigValue();

    // The library's report callback: level 0 goes to the chat and the log, the others to the log.
    static int32_t ReportKVAudioText(int32_t level, const char16_t* text);
    // The event-instance callback of play requests that name a target: game message 755 to the target.
    static int32_t KVAudioCallback(int32_t kind, const Guid& eventGuid, uint32_t emitterID, uint64_t target,
                                   int64_t data);

private:
    void HandleSoundMessage(BaseMessage* message);
    void SendToGameObjects(GameMsgWrapperBase& wrapper);
    void Report(int32_t level, const char16_t* operation, int32_t line, const char16_t* format, ...);

    std::unique_ptr<CKYNSoundUIMessageListener> m_uiMessageListener;
    bool m_minimal = false;
    KVAudio::CKVAudioMixerStats m_keptMixerState;
    int32_t m_debugLogLevel = 3;
    KYNInterfaceTable& m_table;
    FocusQuery m_hasFocus;
};
