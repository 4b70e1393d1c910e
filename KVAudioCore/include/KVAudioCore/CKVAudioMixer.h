/*
 * Keeps the mix as two linked sets of objects: categories, which reach the engine, and programs,
 * which decide what the categories should sound like. The link is the program ID, since each
 * preset inside a category names its program that way. A change in the active programs is passed
 * down to the categories' effects, which choose a preset, and later updates push its values to the
 * engine. Update must therefore keep running after an activation for the new mix to be heard.
 */
#pragma once

#include "KVAudioCore/CKVAudioMixerStats.h"
#include "KVAudioCore/KVAudioMixerPresetData.h"
#include "KVAudioCore/KVAudioMixerProgramData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KVAudio
{
class CKVAudioFile;
class CKVAudioMixerCategory;
class CKVAudioMixerProgram;
struct KVAudioCoreOptions;

// The audio library's mixer: the categories ("master" and those of "KVAudioMixer.dat"), the programs
// (DEFAULT and those of the file) and, through the categories, the DSP effects and presets that say what
// each category does under the ruling program. The core sets it up, updates, flushes and shuts it down, and
// passes on every mixer operation; an audio tool edits it and saves it back.
class CKVAudioMixer
{
public:
    static constexpr uint8_t kFlagSetUp = 0x01;
    static constexpr uint32_t kDataFileVersion = 1;
    // Differs from 0, which a preset returns as its program ID while not set up and which an
    // effect holds before any preset was applied.
    static constexpr uint32_t kDefaultProgramID = 1;
    static constexpr const char* kMasterCategoryName = "master";
    static constexpr const char* kDefaultProgramName = "DEFAULT";
    static constexpr const char* kDataFileName = "KVAudioMixer.dat";

    CKVAudioMixer();
    // Effects keep a plain pointer to their mixer, so a copy would hold effects that still point
    // at the first one.
    CKVAudioMixer(const CKVAudioMixer&) = delete;
    CKVAudioMixer& operator=(const CKVAudioMixer&) = delete;
    // Defined outside the header because the owned categories and programs are incomplete types
    // here, and deleting them needs their full definitions.
    virtual ~CKVAudioMixer();

    virtual bool SetUp(const KVAudioCoreOptions& options);
    virtual void ShutDown();
    virtual bool Update(float deltaTime);
    virtual bool Flush();
    // Muting is a single flag bit on the category, not a count, so it does not record how many
    // callers asked for it.
    virtual bool MuteKVAudioMixerCategory(const std::string& categoryName);
    virtual bool UnmuteKVAudioMixerCategory(const std::string& categoryName);
    virtual bool GetKVAudioMixerCategoryVolumeFactor(const std::string& categoryName, float& factor);
    // The factor multiplies the gain set by the volume effect: at -20 dB the gain is 0.1, and a
    // factor of 0.5 gives 0.05.
    virtual bool SetKVAudioMixerCategoryVolumeFactor(const std::string& categoryName, float factor);
    // Activations are counted per program: after two of them, one unforced deactivation leaves a
    // count of 1 and the program still active.
    virtual bool ActivateKVAudioMixerProgram(const std::string& programName);
    virtual bool ActivateKVAudioMixerProgram(uint32_t programID);
    virtual bool DeactivateKVAudioMixerProgram(const std::string& programName, bool force);
    virtual bool DeactivateKVAudioMixerProgram(uint32_t programID, bool force);
    virtual bool GetKVAudioMixerStats(CKVAudioMixerStats& stats);
    virtual bool GetOrphanedKVAudioMixerCategoryNames(std::vector<std::string>& names);
    // Gives a category whose engine category was not found another name to bind to.
    virtual bool UnorphanKVAudioMixerCategory(const std::string& categoryName, const std::string& newName);
    virtual bool SaveKVAudioMixerDataFile();
    virtual bool AddKVAudioMixerProgram(const KVAudioMixerProgramData& data);
    virtual bool AddKVAudioMixerCategory(const std::string& categoryName);
    virtual bool AddKVAudioMixerDSPEffect(const std::string& categoryName, KVAudioMixerDSPEffectType type);
    virtual bool AddKVAudioMixerPreset(const std::string& categoryName, const KVAudioMixerPresetData& data);
    virtual bool GetKVAudioMixerProgramNames(std::vector<std::string>& names);
    virtual bool GetKVAudioMixerProgramData(const std::string& programName, KVAudioMixerProgramData& data);
    virtual bool SetKVAudioMixerProgramData(const std::string& programName,
                                            const KVAudioMixerProgramData& data);
    virtual bool GetKVAudioMixerProgramIsActive(const std::string& programName, bool& active);
    virtual bool GetKVAudioMixerCategoryNames(std::vector<std::string>& names);
    virtual bool GetKVAudioMixerCategoryOwnedKVAudioMixerDSPEffectTypes(const std::string& categoryName,
                                                                        uint32_t& typeMask);
    virtual bool GetKVAudioMixerDSPEffectSubscribedKVAudioMixerProgramNames(const std::string& categoryName,
                                                                            KVAudioMixerDSPEffectType type,
                                                                            std::vector<std::string>& names);
    virtual bool GetKVAudioMixerPresetData(const std::string& categoryName, KVAudioMixerDSPEffectType type,
                                           const std::string& programName, KVAudioMixerPresetData& data);
    virtual bool SetKVAudioMixerPresetData(const std::string& categoryName, KVAudioMixerDSPEffectType type,
                                           const std::string& programName,
                                           const KVAudioMixerPresetData& data);

    bool GetIsSetUp() const { return (m_flags & kFlagSetUp) != 0; }
    // Look-ups for the mixer's own classes (the effects find programs by ID) and for tests; null when none.
    virtual CKVAudioMixerCategory* GetKVAudioMixerCategory(const std::string& categoryName);
    // The returned program stays owned by the mixer, so the pointer must not be deleted or kept
    // past shutdown.
    virtual CKVAudioMixerProgram* GetKVAudioMixerProgram(const std::string& programName);
    virtual CKVAudioMixerProgram* GetKVAudioMixerProgram(uint32_t programID);

protected:
    // Returns a plain pointer that goes back through DestroyKVAudioFile, so an override of one has
    // to match the other.
    virtual CKVAudioFile* CreateKVAudioFile();
    virtual CKVAudioMixerCategory* CreateKVAudioMixerCategory();
    virtual CKVAudioMixerProgram* CreateKVAudioMixerProgram();
    virtual void DestroyKVAudioFile(CKVAudioFile* file);
    virtual void RegisterKVAudioMixerCategory(std::unique_ptr<CKVAudioMixerCategory> category);
    virtual bool SetUpAndRegisterKVAudioMixerCategories(CKVAudioFile& file, uint32_t version);
    virtual void ShutDownKVAudioMixerCategories();
    virtual bool UpdateKVAudioMixerCategories(float deltaTime);
    virtual bool RegisterKVAudioMixerProgram(CKVAudioMixerProgram* program);
    virtual bool SetUpAndRegisterKVAudioMixerPrograms(CKVAudioFile& file, uint32_t version);
    virtual void ShutDownKVAudioMixerPrograms();
    virtual bool UpdateKVAudioMixerPrograms(float deltaTime);
    // Each effect decides for itself. With programs of priority 2 and 7 active, a category that
    // has a preset only for the first and for DEFAULT does not follow the second.
    virtual void NotifyKVAudioMixerProgramActivityChange();

    bool SetUpAndRegisterKVAudioMixerCategory(const std::string& name);
    bool SetUpAndRegisterKVAudioMixerProgram(const KVAudioMixerProgramData& data);
    bool ActivateDefaultKVAudioMixerProgram();
    // Takes a reference, so the caller must have looked the program up and ruled out null first.
    bool ActivateKVAudioMixerProgramInternal(CKVAudioMixerProgram& program);
    bool DeactivateKVAudioMixerProgramInternal(CKVAudioMixerProgram& program, bool force);
    bool LoadKVAudioMixerDataFile(CKVAudioFile& file);
    bool SaveKVAudioMixerDataFileKVAudioMixerCategories(CKVAudioFile& file);
    bool SaveKVAudioMixerDataFileKVAudioMixerPrograms(CKVAudioFile& file);

    std::vector<std::unique_ptr<CKVAudioMixerCategory>> m_categories;
    // Owns the programs, while the map by name only points at them. An entry must leave both maps
    // together, or the name would lead to a deleted program.
    std::map<uint32_t, std::unique_ptr<CKVAudioMixerProgram>> m_programsByID;
    std::map<std::string, CKVAudioMixerProgram*> m_programsByName;
    uint8_t m_flags = 0;
    std::string m_mediaPath;
};
} // namespace KVAudio
