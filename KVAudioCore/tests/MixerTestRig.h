#pragma once

#include "CoreTestRig.h"
#include "KVAudioCore/CKVAudioMixer.h"
#include "KVAudioCore/CKVAudioMixerCategory.h"
#include "KVAudioCore/CKVAudioMixerProgram.h"

#include <bit>
#include <cmath>
#include <fstream>

// The bytes of a "KVAudioMixer.dat", written field by field.
class MixerFileBytes
{
public:
    MixerFileBytes& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(char(value >> (8 * i)));
        return *this;
    }
    MixerFileBytes& F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }
    // The name in its 128-byte field; a name of 128 characters has no zero byte.
    MixerFileBytes& Name(const std::string& name)
    {
        std::string field = name.substr(0, 128);
        field.resize(128, '\0');
        m_bytes += field;
        return *this;
    }
    MixerFileBytes& Program(const std::string& name, uint32_t id, uint32_t priority, float fadeIn = 0.0f,
                            float fadeOut = 0.0f, float duration = -1.0f)
    {
        return Name(name).U32(id).U32(priority).F32(fadeIn).F32(fadeOut).F32(duration);
    }
    // A category with one volume effect and its presets (program ID, decibels).
    MixerFileBytes& VolumeCategory(const std::string& name, std::vector<std::pair<uint32_t, float>> presets)
    {
        Name(name).U32(1).U32(0).U32(uint32_t(presets.size()));
        for (const auto& [id, volume] : presets)
            U32(id).F32(volume);
        return *this;
    }
    const std::string& Bytes() const { return m_bytes; }
    std::string Cut(size_t size) const { return m_bytes.substr(0, size); }

private:
    std::string m_bytes;
};

// The core set up over the fake engine with the event categories "master/sfx" and "master/music", the
// mixer's file in the working folder.
class MixerTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        sfx = &engine.MasterCategory().AddCategory("sfx");
        music = &engine.MasterCategory().AddCategory("music");
    }

    void WriteFile(const std::string& bytes) const
    {
        std::ofstream(m_folder.Path("KVAudioMixer.dat"), std::ios::binary) << bytes;
    }
    std::string FileBytes() const { return m_folder.Contents("KVAudioMixer.dat"); }

    // Sets the core up and forgets what that called and reported.
    void SetUpCore()
    {
        ASSERT_TRUE(core->SetUp(LoggedOptions())) << Joined();
        mixer = core->GetKVAudioMixer();
        engine.calls.clear();
        ReportCapture::Reports().clear();
    }
    static std::string Joined()
    {
        std::string all;
        for (const std::string& body : ReportCapture::Bodies())
            all += body + "\n";
        return all;
    }
    KVAudio::CKVAudioMixerCategory* Category(const std::string& name)
    {
        return mixer->GetKVAudioMixerCategory(name);
    }
    // A category "master/sfx" with a volume effect, and program A (priority 10, fade-in 2 s, fade-out 4 s)
    // with a preset of -20 dB in it.
    void AddSfxWithProgramA()
    {
        ASSERT_TRUE(mixer->AddKVAudioMixerCategory("master/sfx"));
        ASSERT_TRUE(mixer->AddKVAudioMixerDSPEffect("master/sfx", KVAudio::kKVAudioMixerDSPEffectTypeVolume));
        ASSERT_TRUE(mixer->AddKVAudioMixerProgram(KVAudio::KVAudioMixerProgramData("A", 7, 10, 2.0f, 4.0f)));
        ASSERT_TRUE(
            mixer->AddKVAudioMixerPreset("master/sfx", KVAudio::KVAudioMixerPresetDataVolume(7, -20.0f)));
        ASSERT_TRUE(mixer->Update(0.0f));
    }
    // The decibels the sfx channel group was last set to.
    float SfxDecibels() const { return 20.0f * std::log10(sfx->ChannelGroup().volume); }

    FakeAudioEngine::FakeCategory* sfx = nullptr;
    FakeAudioEngine::FakeCategory* music = nullptr;
    KVAudio::CKVAudioMixer* mixer = nullptr;
};
