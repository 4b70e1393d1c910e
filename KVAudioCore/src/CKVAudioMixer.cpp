/*
 * Owns the mixer's categories and programs, loads and saves them through one data file, and passes
 * calls made by name or ID on to the object concerned. SetUp registers a built-in master category
 * and default program before the file's records, and later code relies on both being there. When a
 * program's activity changes, or an edit may affect the outcome, all categories are notified so
 * that they can react. Categories sit in a vector in registration order; programs are owned by the
 * ID map and indexed a second time by name. Public calls other than SetUp and ShutDown fail with a
 * report until set-up has succeeded.
 */
#include "KVAudioCore/CKVAudioMixer.h"

#include "KVAudioCommon/KVAudioFile.h"
#include "KVAudioCommon/KVAudioHelpers.h"
#include "KVAudioCommon/KVAudioReportSites.h"
#include "KVAudioCore/CKVAudioMixerCategory.h"
#include "KVAudioCore/CKVAudioMixerProgram.h"
#include "KVAudioCore/KVAudioCoreOptions.h"
#include "KVAudioMixerFileFields.h"

#include <new>

namespace KVAudio
{
namespace
{
// Reports the site together with the offending name and returns false, so a caller can report and
// fail in one return statement.
bool FailNamed(KVAudioSite site, const std::string& name)
{
    ReportSite(site, ToWide(name).c_str());
    return false;
}
} // namespace

CKVAudioMixer::CKVAudioMixer() = default;

// Reports a mixer that is still set up but does not shut it down; the owner has to call ShutDown
// first.
CKVAudioMixer::~CKVAudioMixer()
{
    if (GetIsSetUp())
        ReportSite(KVAudioSite::Mixer_Destructor_SetUp);
}

// ---- set-up, shut-down and the frame ----

bool CKVAudioMixer::SetUp(const KVAudioCoreOptions& options)
{
    if (GetIsSetUp())
        return true;
    CKVAudioFile* file = nullptr;
    // The master category must be the first one registered: saving leaves out index 0 on the
    // assumption that it is the master.
    if (!SetUpAndRegisterKVAudioMixerCategory(kMasterCategoryName))
        ReportSite(KVAudioSite::Mixer_SetUp_Master);
    else if (!SetUpAndRegisterKVAudioMixerProgram(
                 KVAudioMixerProgramData(kDefaultProgramName, kDefaultProgramID, 1, 0.0f, 0.0f, -1.0f)))
        ReportSite(KVAudioSite::Mixer_SetUp_Default);
    else
    {
        file = CreateKVAudioFile();
        // An absent file leaves the built-in category and program alone.
        const bool loaded = !file || !file->SetUp(options.mediaPath + kDataFileName, false) ||
                            LoadKVAudioMixerDataFile(*file);
        if (loaded)
        {
            // Runs after the load so that the notification it sends also reaches the categories
            // that came from the file.
            if (!ActivateDefaultKVAudioMixerProgram())
                ReportSite(KVAudioSite::Mixer_SetUp_ActivateDefault);
            else
            {
                // Kept because SaveKVAudioMixerDataFile builds its path from it and so writes to
                // the place this set-up read from.
                m_mediaPath = options.mediaPath;
                m_flags |= kFlagSetUp;
            }
        }
    }
    // Reached on every path; file is still null when a built-in object failed, and the destroy
    // call accepts that.
    DestroyKVAudioFile(file);
    if (!GetIsSetUp())
        ShutDown();
    return GetIsSetUp();
}

// The order of version, categories, programs must match the order written by
// SaveKVAudioMixerDataFile. Records registered before a failure stay until SetUp calls ShutDown.
bool CKVAudioMixer::LoadKVAudioMixerDataFile(CKVAudioFile& file)
{
    uint32_t version = 0;
    if (!MixerFile::ReadU32(file, version))
        return FailAtSite(KVAudioSite::Mixer_SetUp_Version);
    if (!SetUpAndRegisterKVAudioMixerCategories(file, version))
        return FailAtSite(KVAudioSite::Mixer_SetUp_Categories);
    if (!SetUpAndRegisterKVAudioMixerPrograms(file, version))
        return FailAtSite(KVAudioSite::Mixer_SetUp_Programs);
    return true;
}

// Does not test the flag, because SetUp also uses it to clear a half-built mixer. A second call
// finds empty containers and does nothing further.
void CKVAudioMixer::ShutDown()
{
    ShutDownKVAudioMixerPrograms();
    ShutDownKVAudioMixerCategories();
    m_flags &= uint8_t(~kFlagSetUp);
}

// Advances the categories first, then the programs. A program that changes activity in this call
// notifies the categories at once, but their own Update sees the effect only on the next call. A
// delta of zero is accepted; a negative one is refused before anything moves.
bool CKVAudioMixer::Update(float deltaTime)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_Update_NotSetUp);
    if (deltaTime < 0.0f)
    {
        ReportSite(KVAudioSite::Mixer_Update_NegativeDelta, double(deltaTime));
        return false;
    }
    if (!UpdateKVAudioMixerCategories(deltaTime))
        return FailAtSite(KVAudioSite::Mixer_Update_Categories);
    if (!UpdateKVAudioMixerPrograms(deltaTime))
        return FailAtSite(KVAudioSite::Mixer_Update_Programs);
    return true;
}

// Forces every program except the default one to deactivate. Individual results are ignored, so
// one program that fails does not keep the others from being tried.
bool CKVAudioMixer::Flush()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_Flush_NotSetUp);
    for (const auto& [id, program] : m_programsByID)
    {
        // The internal call treats deactivating the default program as an error, so without this
        // test each flush would report one.
        if (id != kDefaultProgramID)
            DeactivateKVAudioMixerProgramInternal(*program, true);
    }
    return true;
}

// ---- categories ----

bool CKVAudioMixer::MuteKVAudioMixerCategory(const std::string& categoryName)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_Mute_NotSetUp);
    CKVAudioMixerCategory* category = GetKVAudioMixerCategory(categoryName);
    if (!category)
        return FailNamed(KVAudioSite::Mixer_Mute_NoCategory, categoryName);
    return category->Mute();
}

bool CKVAudioMixer::UnmuteKVAudioMixerCategory(const std::string& categoryName)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_Unmute_NotSetUp);
    CKVAudioMixerCategory* category = GetKVAudioMixerCategory(categoryName);
    if (!category)
        return FailNamed(KVAudioSite::Mixer_Unmute_NoCategory, categoryName);
    return category->Unmute();
}

// The factor comes from the category itself; when the mixer is not set up or the name is unknown,
// the caller's variable is not touched.
bool CKVAudioMixer::GetKVAudioMixerCategoryVolumeFactor(const std::string& categoryName, float& factor)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_GetVolumeFactor_NotSetUp);
    CKVAudioMixerCategory* category = GetKVAudioMixerCategory(categoryName);
    if (!category)
        return FailNamed(KVAudioSite::Mixer_GetVolumeFactor_NoCategory, categoryName);
    return category->GetVolumeFactor(factor);
}

bool CKVAudioMixer::SetKVAudioMixerCategoryVolumeFactor(const std::string& categoryName, float factor)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_SetVolumeFactor_NotSetUp);
    CKVAudioMixerCategory* category = GetKVAudioMixerCategory(categoryName);
    if (!category)
        return FailNamed(KVAudioSite::Mixer_SetVolumeFactor_NoCategory, categoryName);
    return category->SetVolumeFactor(factor);
}

// ---- programs ----

bool CKVAudioMixer::ActivateKVAudioMixerProgram(const std::string& programName)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_ActivateName_NotSetUp);
    CKVAudioMixerProgram* program = GetKVAudioMixerProgram(programName);
    if (!program)
        return FailNamed(KVAudioSite::Mixer_ActivateName_NoProgram, programName);
    return ActivateKVAudioMixerProgramInternal(*program);
}

bool CKVAudioMixer::ActivateKVAudioMixerProgram(uint32_t programID)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_ActivateID_NotSetUp);
    CKVAudioMixerProgram* program = GetKVAudioMixerProgram(programID);
    if (!program)
    {
        ReportSite(KVAudioSite::Mixer_ActivateID_NoProgram, int32_t(programID));
        return false;
    }
    return ActivateKVAudioMixerProgramInternal(*program);
}

bool CKVAudioMixer::DeactivateKVAudioMixerProgram(const std::string& programName, bool force)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_DeactivateName_NotSetUp);
    CKVAudioMixerProgram* program = GetKVAudioMixerProgram(programName);
    if (!program)
        return FailNamed(KVAudioSite::Mixer_DeactivateName_NoProgram, programName);
    return DeactivateKVAudioMixerProgramInternal(*program, force);
}

bool CKVAudioMixer::DeactivateKVAudioMixerProgram(uint32_t programID, bool force)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_DeactivateID_NotSetUp);
    CKVAudioMixerProgram* program = GetKVAudioMixerProgram(programID);
    if (!program)
    {
        ReportSite(KVAudioSite::Mixer_DeactivateID_NoProgram, int32_t(programID));
        return false;
    }
    return DeactivateKVAudioMixerProgramInternal(*program, force);
}

// Activating the default program succeeds without doing anything, since SetUp has already
// activated it. For other programs the categories hear only of a change from inactive to active:
// activating the same program twice calls Activate twice but notifies once.
bool CKVAudioMixer::ActivateKVAudioMixerProgramInternal(CKVAudioMixerProgram& program)
{
    if (program.GetData().id == kDefaultProgramID)
        return true;
    // Sampled before Activate, which may change the answer.
    const bool wasActive = program.GetIsActive();
    if (!program.Activate())
        return FailNamed(KVAudioSite::Mixer_ActivateInternal_Failed, program.GetData().name);
    if (!wasActive)
        NotifyKVAudioMixerProgramActivityChange();
    return true;
}

// Refuses the default program, which stays active for as long as the mixer is set up. The force
// flag is handed to the program unchanged.
bool CKVAudioMixer::DeactivateKVAudioMixerProgramInternal(CKVAudioMixerProgram& program, bool force)
{
    if (program.GetData().id == kDefaultProgramID)
        return FailAtSite(KVAudioSite::Mixer_DeactivateInternal_Default);
    const bool wasActive = program.GetIsActive();
    if (!program.Deactivate(force))
        return FailNamed(KVAudioSite::Mixer_DeactivateInternal_Failed, program.GetData().name);
    // Deactivate can succeed and still leave the program active, so the state is compared instead
    // of assumed. If the program goes inactive later, during its Update,
    // UpdateKVAudioMixerPrograms sends the notification.
    if (wasActive != program.GetIsActive())
        NotifyKVAudioMixerProgramActivityChange();
    return true;
}

// Calls Activate on the program directly, because ActivateKVAudioMixerProgramInternal returns
// early for the default ID and would never activate it.
bool CKVAudioMixer::ActivateDefaultKVAudioMixerProgram()
{
    CKVAudioMixerProgram* program = GetKVAudioMixerProgram(kDefaultProgramID);
    if (!program)
        return FailAtSite(KVAudioSite::Mixer_ActivateDefault_Get);
    if (!program->Activate())
        return FailAtSite(KVAudioSite::Mixer_ActivateDefault_Activate);
    // Every effect takes its first preset here, whether or not the activity changed.
    NotifyKVAudioMixerProgramActivityChange();
    return true;
}

// ---- statistics and orphans ----

bool CKVAudioMixer::GetKVAudioMixerStats(CKVAudioMixerStats& stats)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_GetStats_NotSetUp);
    stats.categories.clear();
    stats.activePrograms.clear();
    stats.numCategories = uint32_t(m_categories.size());
    stats.numPrograms = uint32_t(m_programsByID.size());
    for (const std::unique_ptr<CKVAudioMixerCategory>& category : m_categories)
    {
        float factor = 1.0f;
        // A category that cannot give its factor is still listed, with 1.0 in its place, so one
        // failure does not spoil the snapshot.
        if (!category->GetVolumeFactor(factor))
            factor = 1.0f;
        stats.categories.emplace_back(category->GetName(), category->GetIsMuted(), factor);
    }
    // Runs parallel to stats.activePrograms: the entry at an index is the priority of the program
    // at that index. Both lists must receive their insertions at the same position.
    std::vector<uint32_t> priorities;
    for (const auto& [id, program] : m_programsByID)
    {
        if (!program->GetIsActive())
            continue;
        const uint32_t priority = program->GetData().priority;
        size_t at = 0;
        // Finds the slot before the first larger priority, which keeps the list ascending and puts
        // equal priorities in the order they were met. Priorities met as 5, 2, 9 give [5], then
        // [2, 5] with at = 0, then [2, 5, 9] with at = 2.
        while (at < priorities.size() && !(priorities[at] > priority))
            ++at;
        priorities.insert(priorities.begin() + std::ptrdiff_t(at), priority);
        stats.activePrograms.insert(
            stats.activePrograms.begin() + std::ptrdiff_t(at),
            CKVAudioMixerProgramStats(program->GetData().name, program->GetActivationCount()));
    }
    return true;
}

bool CKVAudioMixer::GetOrphanedKVAudioMixerCategoryNames(std::vector<std::string>& names)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_GetOrphaned_NotSetUp);
    names.clear();
    for (const std::unique_ptr<CKVAudioMixerCategory>& category : m_categories)
    {
        if (category->GetIsOrphaned())
            names.push_back(category->GetName());
    }
    return true;
}

// Looks the category up by its present name and leaves the renaming rules to the category; the new
// name is not compared with other categories here.
bool CKVAudioMixer::UnorphanKVAudioMixerCategory(const std::string& categoryName, const std::string& newName)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_Unorphan_NotSetUp);
    CKVAudioMixerCategory* category = GetKVAudioMixerCategory(categoryName);
    if (!category)
        return FailNamed(KVAudioSite::Mixer_Unorphan_NoCategory, categoryName);
    return category->Unorphan(newName);
}

// ---- the data file ----

bool CKVAudioMixer::SaveKVAudioMixerDataFile()
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_Save_NotSetUp);
    // Two programs whose names the file would write alike would fail the next set-up as duplicates: the
    // save refuses them and leaves the old file as it is.
    std::vector<std::string> names;
    // The default program's name is included although its record is never written: SetUp registers
    // it before the file's programs, so a saved program with the same name would be refused on
    // load.
    for (const auto& [id, program] : m_programsByID)
        names.push_back(program->GetData().name);
    std::string first;
    std::string second;
    if (MixerFile::FindNameFieldCollision(names, first, second))
    {
        ReportSite(KVAudioSite::Mixer_Save_SameProgramName, ToWide(first).c_str(), ToWide(second).c_str());
        return false;
    }
    const std::string path = m_mediaPath + kDataFileName;
    CKVAudioFile* file = CreateKVAudioFile();
    const bool saved =
        MixerFile::WriteDataFile(file, path, KVAudioSite::Mixer_Save_SetUp,
                                 [this](CKVAudioFile& written)
                                 {
                                     if (!MixerFile::WriteU32(written, kDataFileVersion))
                                         return FailAtSite(KVAudioSite::Mixer_Save_Version);
                                     if (!SaveKVAudioMixerDataFileKVAudioMixerCategories(written))
                                         return FailAtSite(KVAudioSite::Mixer_Save_Categories);
                                     if (!SaveKVAudioMixerDataFileKVAudioMixerPrograms(written))
                                         return FailAtSite(KVAudioSite::Mixer_Save_Programs);
                                     return true;
                                 });
    DestroyKVAudioFile(file);
    return saved;
}

bool CKVAudioMixer::SaveKVAudioMixerDataFileKVAudioMixerCategories(CKVAudioFile& file)
{
    // Only the built-in master, the first registered, stays out of the file. A category of the file's own (or
    // one unorphaned) that is also named "master" is written like any other: skipping it by name would leave
    // the file one record short of its count, and the next set-up would fail on it.
    std::vector<CKVAudioMixerCategory*> saved;
    // Starts at 1 to pass over the master. With the master and two other categories registered,
    // the count written is 2 and two records follow.
    for (size_t i = 1; i < m_categories.size(); ++i)
        saved.push_back(m_categories[i].get());
    if (!MixerFile::WriteU32(file, uint32_t(saved.size())))
        return FailAtSite(KVAudioSite::Mixer_SaveCategories_Count);
    for (CKVAudioMixerCategory* category : saved)
    {
        if (!category->SaveKVAudioMixerDataFile(file))
            return FailNamed(KVAudioSite::Mixer_SaveCategories_Category, category->GetName());
    }
    return true;
}

bool CKVAudioMixer::SaveKVAudioMixerDataFileKVAudioMixerPrograms(CKVAudioFile& file)
{
    // One less than the map holds, because the loop skips the default program; four registered
    // programs give a count of 3. The subtraction needs the default to be registered, which a
    // successful SetUp ensures.
    if (!MixerFile::WriteU32(file, uint32_t(m_programsByID.size() - 1)))
        return FailAtSite(KVAudioSite::Mixer_SavePrograms_Count);
    for (const auto& [id, program] : m_programsByID)
    {
        // SetUp creates this program itself before loading, so a record with the same ID would be
        // rejected as a duplicate and fail the load.
        if (id == kDefaultProgramID)
            continue;
        if (!program->SaveKVAudioMixerDataFile(file))
            return FailNamed(KVAudioSite::Mixer_SavePrograms_Program, program->GetData().name);
    }
    return true;
}

// ---- editing ----

bool CKVAudioMixer::AddKVAudioMixerProgram(const KVAudioMixerProgramData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_AddProgram_NotSetUp);
    for (const auto& [id, program] : m_programsByID)
    {
        const KVAudioMixerProgramData& existing = program->GetData();
        if (existing.name == data.name)
            return FailNamed(KVAudioSite::Mixer_AddProgram_Name, data.name);
        if (existing.id == data.id)
        {
            ReportSite(KVAudioSite::Mixer_AddProgram_ID, int32_t(data.id));
            return false;
        }
        if (existing.priority == data.priority)
        {
            ReportSite(KVAudioSite::Mixer_AddProgram_Priority, int32_t(data.priority));
            return false;
        }
    }
    if (!SetUpAndRegisterKVAudioMixerProgram(data))
        return FailNamed(KVAudioSite::Mixer_AddProgram_SetUp, data.name);
    // The set of programs has changed, so the categories are told even though no activation took
    // place here.
    NotifyKVAudioMixerProgramActivityChange();
    return true;
}

// The duplicate check has to be made here, because registration simply appends to the vector.
// Appending also keeps the master at index 0.
bool CKVAudioMixer::AddKVAudioMixerCategory(const std::string& categoryName)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_AddCategory_NotSetUp);
    if (GetKVAudioMixerCategory(categoryName))
        return FailNamed(KVAudioSite::Mixer_AddCategory_Exists, categoryName);
    if (!SetUpAndRegisterKVAudioMixerCategory(categoryName))
        return FailNamed(KVAudioSite::Mixer_AddCategory_SetUp, categoryName);
    NotifyKVAudioMixerProgramActivityChange();
    return true;
}

bool CKVAudioMixer::AddKVAudioMixerDSPEffect(const std::string& categoryName, KVAudioMixerDSPEffectType type)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_AddEffect_NotSetUp);
    CKVAudioMixerCategory* category = GetKVAudioMixerCategory(categoryName);
    if (!category)
        return FailNamed(KVAudioSite::Mixer_AddEffect_NoCategory, categoryName);
    // The category receives the mixer itself along with the type, and decides whether the effect
    // can be added.
    if (!category->AddKVAudioMixerDSPEffect(*this, type))
    {
        ReportSite(KVAudioSite::Mixer_AddEffect_Failed, int32_t(type), ToWide(categoryName).c_str());
        return false;
    }
    // Lets the new effect respond to the programs that are active now instead of waiting for the
    // next activity change.
    NotifyKVAudioMixerProgramActivityChange();
    return true;
}

bool CKVAudioMixer::AddKVAudioMixerPreset(const std::string& categoryName, const KVAudioMixerPresetData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_AddPreset_NotSetUp);
    CKVAudioMixerCategory* category = GetKVAudioMixerCategory(categoryName);
    if (!category)
        return FailNamed(KVAudioSite::Mixer_AddPreset_NoCategory, categoryName);
    if (!category->AddKVAudioMixerPreset(data))
        return FailNamed(KVAudioSite::Mixer_AddPreset_Failed, categoryName);
    // The new preset may belong to a program that is already active, so the categories are asked
    // to look again.
    NotifyKVAudioMixerProgramActivityChange();
    return true;
}

// Lists every registered program, active or not, with the default among them.
bool CKVAudioMixer::GetKVAudioMixerProgramNames(std::vector<std::string>& names)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_GetProgramNames_NotSetUp);
    names.clear();
    for (const auto& [id, program] : m_programsByID)
        names.push_back(program->GetData().name);
    return true;
}

bool CKVAudioMixer::GetKVAudioMixerProgramData(const std::string& programName, KVAudioMixerProgramData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_GetProgramData_NotSetUp);
    CKVAudioMixerProgram* program = GetKVAudioMixerProgram(programName);
    if (!program)
        return FailNamed(KVAudioSite::Mixer_GetProgramData_NoProgram, programName);
    return program->GetKVAudioMixerProgramData(data);
}

// Replaces the data of any program but the default. Only a changed priority notifies the
// categories; other edits pass without a notification from here.
bool CKVAudioMixer::SetKVAudioMixerProgramData(const std::string& programName,
                                               const KVAudioMixerProgramData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_SetProgramData_NotSetUp);
    CKVAudioMixerProgram* program = GetKVAudioMixerProgram(programName);
    if (!program)
        return FailNamed(KVAudioSite::Mixer_SetProgramData_NoProgram, programName);
    if (program->GetData().id == kDefaultProgramID)
        return FailAtSite(KVAudioSite::Mixer_SetProgramData_Default);
    // Must be worked out before the set call below, which may overwrite the old priority.
    const bool priorityChanged = program->GetData().priority != data.priority;
    if (!program->SetKVAudioMixerProgramData(data))
        return FailNamed(KVAudioSite::Mixer_SetProgramData_Failed, programName);
    if (priorityChanged)
        NotifyKVAudioMixerProgramActivityChange();
    return true;
}

// Succeeds for inactive programs too: the return value says whether the program was found, and the
// answer itself is in active.
bool CKVAudioMixer::GetKVAudioMixerProgramIsActive(const std::string& programName, bool& active)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_GetProgramIsActive_NotSetUp);
    CKVAudioMixerProgram* program = GetKVAudioMixerProgram(programName);
    if (!program)
        return FailNamed(KVAudioSite::Mixer_GetProgramIsActive_NoProgram, programName);
    active = program->GetIsActive();
    return true;
}

bool CKVAudioMixer::GetKVAudioMixerCategoryNames(std::vector<std::string>& names)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_GetCategoryNames_NotSetUp);
    names.clear();
    for (const std::unique_ptr<CKVAudioMixerCategory>& category : m_categories)
        names.push_back(category->GetName());
    return true;
}

// The result is a bit mask of effect types, filled in by the category.
bool CKVAudioMixer::GetKVAudioMixerCategoryOwnedKVAudioMixerDSPEffectTypes(const std::string& categoryName,
                                                                           uint32_t& typeMask)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_GetOwnedTypes_NotSetUp);
    CKVAudioMixerCategory* category = GetKVAudioMixerCategory(categoryName);
    if (!category)
        return FailNamed(KVAudioSite::Mixer_GetOwnedTypes_NoCategory, categoryName);
    return category->GetOwnedKVAudioMixerDSPEffectTypes(typeMask);
}

// The category knows its subscribers only by program ID, so each ID is turned into a name through
// the program map. An ID with no registered program fails the whole call instead of being skipped.
bool CKVAudioMixer::GetKVAudioMixerDSPEffectSubscribedKVAudioMixerProgramNames(
    const std::string& categoryName, KVAudioMixerDSPEffectType type, std::vector<std::string>& names)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_GetSubscribed_NotSetUp);
    CKVAudioMixerCategory* category = GetKVAudioMixerCategory(categoryName);
    if (!category)
        return FailNamed(KVAudioSite::Mixer_GetSubscribed_NoCategory, categoryName);
    std::vector<uint32_t> ids;
    if (!category->GetKVAudioMixerDSPEffectSubscribedKVAudioMixerProgramIDs(type, ids))
    {
        ReportSite(KVAudioSite::Mixer_GetSubscribed_IDs, ToWide(categoryName).c_str(), int32_t(type));
        return false;
    }
    for (uint32_t id : ids)
    {
        CKVAudioMixerProgram* program = GetKVAudioMixerProgram(id);
        if (!program)
        {
            ReportSite(KVAudioSite::Mixer_GetSubscribed_NoProgram, int32_t(id));
            return false;
        }
        names.push_back(program->GetData().name);
    }
    return true;
}

// Both names must resolve first. The category is then asked by effect type and program ID, so the
// program's name is used only to find that ID.
bool CKVAudioMixer::GetKVAudioMixerPresetData(const std::string& categoryName, KVAudioMixerDSPEffectType type,
                                              const std::string& programName, KVAudioMixerPresetData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_GetPresetData_NotSetUp);
    CKVAudioMixerCategory* category = GetKVAudioMixerCategory(categoryName);
    if (!category)
        return FailNamed(KVAudioSite::Mixer_GetPresetData_NoCategory, categoryName);
    CKVAudioMixerProgram* program = GetKVAudioMixerProgram(programName);
    if (!program)
        return FailNamed(KVAudioSite::Mixer_GetPresetData_NoProgram, programName);
    return category->GetKVAudioMixerPresetData(type, program->GetData().id, data);
}

// Takes the same route as the getter: the target preset is picked by the type and the named
// program's ID, which are passed separately from the data.
bool CKVAudioMixer::SetKVAudioMixerPresetData(const std::string& categoryName, KVAudioMixerDSPEffectType type,
                                              const std::string& programName,
                                              const KVAudioMixerPresetData& data)
{
    if (!GetIsSetUp())
        return FailAtSite(KVAudioSite::Mixer_SetPresetData_NotSetUp);
    CKVAudioMixerCategory* category = GetKVAudioMixerCategory(categoryName);
    if (!category)
        return FailNamed(KVAudioSite::Mixer_SetPresetData_NoCategory, categoryName);
    CKVAudioMixerProgram* program = GetKVAudioMixerProgram(programName);
    if (!program)
        return FailNamed(KVAudioSite::Mixer_SetPresetData_NoProgram, programName);
    return category->SetKVAudioMixerPresetData(type, program->GetData().id, data);
}

// ---- factories, registries and the passes over them ----

CKVAudioFile* CKVAudioMixer::CreateKVAudioFile()
{
    return new (std::nothrow) CKVAudioFile();
}

CKVAudioMixerCategory* CKVAudioMixer::CreateKVAudioMixerCategory()
{
    return new (std::nothrow) CKVAudioMixerCategory();
}

CKVAudioMixerProgram* CKVAudioMixer::CreateKVAudioMixerProgram()
{
    return new (std::nothrow) CKVAudioMixerProgram();
}

// Accepts null, so callers can pass on whatever the factory gave them. The file is shut down
// before it is deleted.
void CKVAudioMixer::DestroyKVAudioFile(CKVAudioFile* file)
{
    if (!file)
        return;
    file->ShutDown();
    delete file;
}

// Takes ownership and appends without checking for duplicates. The position matters: index 0 is
// treated as the built-in master when saving.
void CKVAudioMixer::RegisterKVAudioMixerCategory(std::unique_ptr<CKVAudioMixerCategory> category)
{
    m_categories.push_back(std::move(category));
}

bool CKVAudioMixer::SetUpAndRegisterKVAudioMixerCategory(const std::string& name)
{
    std::unique_ptr<CKVAudioMixerCategory> category(CreateKVAudioMixerCategory());
    // On failure the unique_ptr deletes the unregistered category, so the vector never holds one
    // whose SetUp failed.
    if (!category || !category->SetUp(name))
        return FailNamed(KVAudioSite::Mixer_SetUpCategory_Failed, name);
    RegisterKVAudioMixerCategory(std::move(category));
    return true;
}

// Appends the file's categories after those already registered. A bad record stops the loop and
// leaves the earlier ones in the vector for the caller to clean up through ShutDown.
bool CKVAudioMixer::SetUpAndRegisterKVAudioMixerCategories(CKVAudioFile& file, uint32_t version)
{
    uint32_t count = 0;
    if (!MixerFile::ReadU32(file, count))
        return FailAtSite(KVAudioSite::Mixer_SetUpCategories_Count);
    // Nothing is sized from the count: one the file cannot hold ends at the first record that is not there.
    for (uint32_t i = 0; i < count; ++i)
    {
        std::unique_ptr<CKVAudioMixerCategory> category(CreateKVAudioMixerCategory());
        if (!category || !category->SetUp(*this, file, version))
        {
            ReportSite(KVAudioSite::Mixer_SetUpCategories_Category, int32_t(i));
            return false;
        }
        RegisterKVAudioMixerCategory(std::move(category));
    }
    return true;
}

// Each category is shut down explicitly before clear() destroys it.
void CKVAudioMixer::ShutDownKVAudioMixerCategories()
{
    for (const std::unique_ptr<CKVAudioMixerCategory>& category : m_categories)
        category->ShutDown();
    m_categories.clear();
}

// Stops at the first category that fails, so the ones after it are not advanced in this call.
bool CKVAudioMixer::UpdateKVAudioMixerCategories(float deltaTime)
{
    for (const std::unique_ptr<CKVAudioMixerCategory>& category : m_categories)
    {
        if (!category->Update(deltaTime))
            return FailNamed(KVAudioSite::Mixer_UpdateCategories_Category, category->GetName());
    }
    return true;
}

// Enters the program in both maps or in neither, and takes ownership only on success. After a
// failure the caller still owns the program and must dispose of it.
bool CKVAudioMixer::RegisterKVAudioMixerProgram(CKVAudioMixerProgram* program)
{
    const KVAudioMixerProgramData& data = program->GetData();
    // Reserves the ID with an empty pointer. Had the slot owned the program already, erasing it
    // after a name clash would delete an object the caller still holds.
    auto [byID, insertedID] = m_programsByID.emplace(data.id, nullptr);
    if (!insertedID)
        return FailNamed(KVAudioSite::Mixer_RegisterProgram_ID, data.name);
    // The name map stores a plain pointer that is valid only while the ID map keeps the program
    // alive.
    if (!m_programsByName.emplace(data.name, program).second)
    {
        m_programsByID.erase(byID);
        return FailNamed(KVAudioSite::Mixer_RegisterProgram_Name, data.name);
    }
    byID->second.reset(program);
    return true;
}

bool CKVAudioMixer::SetUpAndRegisterKVAudioMixerProgram(const KVAudioMixerProgramData& data)
{
    std::unique_ptr<CKVAudioMixerProgram> program(CreateKVAudioMixerProgram());
    if (!program || !program->SetUp(data))
        return FailAtSite(KVAudioSite::Mixer_SetUpProgram_SetUp);
    // Passes the raw pointer and keeps the unique_ptr, so that the program can still be shut down
    // and is deleted here when registration is refused.
    if (!RegisterKVAudioMixerProgram(program.get()))
    {
        program->ShutDown();
        return FailAtSite(KVAudioSite::Mixer_SetUpProgram_Register);
    }
    // The ID map owns the program from here on; without the release it would be deleted twice.
    program.release();
    return true;
}

// A record whose ID or name is already taken, by the default program or an earlier record, fails
// the load. Priorities are not compared here.
bool CKVAudioMixer::SetUpAndRegisterKVAudioMixerPrograms(CKVAudioFile& file, uint32_t version)
{
    uint32_t count = 0;
    if (!MixerFile::ReadU32(file, count))
        return FailAtSite(KVAudioSite::Mixer_SetUpPrograms_Count);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::unique_ptr<CKVAudioMixerProgram> program(CreateKVAudioMixerProgram());
        if (!program || !program->SetUp(file, version))
        {
            ReportSite(KVAudioSite::Mixer_SetUpPrograms_Program, int32_t(i));
            return false;
        }
        if (!RegisterKVAudioMixerProgram(program.get()))
        {
            // The name can still be read because a refused program remains owned by the local
            // unique_ptr.
            ReportSite(KVAudioSite::Mixer_SetUpPrograms_Register, ToWide(program->GetData().name).c_str());
            program->ShutDown();
            return false;
        }
        program.release();
    }
    return true;
}

void CKVAudioMixer::ShutDownKVAudioMixerPrograms()
{
    for (const auto& [id, program] : m_programsByID)
        program->ShutDown();
    // The name index goes first, so it never holds pointers to programs that the ID map has
    // already deleted.
    m_programsByName.clear();
    m_programsByID.clear();
}

// A program can change activity during its own Update, so its state is compared before and after.
// Two programs changing in one pass send two notifications. These go out inside the loop, so the
// categories' handlers must not erase the program being visited.
bool CKVAudioMixer::UpdateKVAudioMixerPrograms(float deltaTime)
{
    for (const auto& [id, program] : m_programsByID)
    {
        const bool wasActive = program->GetIsActive();
        if (!program->Update(deltaTime))
            return FailNamed(KVAudioSite::Mixer_UpdatePrograms_Program, program->GetData().name);
        if (wasActive != program->GetIsActive())
            NotifyKVAudioMixerProgramActivityChange();
    }
    return true;
}

// Carries no detail of what changed, so every category has to work out its own reaction. It is
// also used after edits that leave activity as it was.
void CKVAudioMixer::NotifyKVAudioMixerProgramActivityChange()
{
    for (const std::unique_ptr<CKVAudioMixerCategory>& category : m_categories)
        category->OnKVAudioMixerProgramActivityChange();
}

// A linear search in registration order that returns the first exact match, or null. The vector
// keeps ownership, so the pointer must not be held past ShutDown.
CKVAudioMixerCategory* CKVAudioMixer::GetKVAudioMixerCategory(const std::string& categoryName)
{
    for (const std::unique_ptr<CKVAudioMixerCategory>& category : m_categories)
    {
        if (category->GetName() == categoryName)
            return category.get();
    }
    return nullptr;
}

CKVAudioMixerProgram* CKVAudioMixer::GetKVAudioMixerProgram(const std::string& programName)
{
    auto found = m_programsByName.find(programName);
    return found == m_programsByName.end() ? nullptr : found->second;
}

// Lends the pointer while the map keeps ownership; an unknown ID gives null, which each caller
// turns into its own report.
CKVAudioMixerProgram* CKVAudioMixer::GetKVAudioMixerProgram(uint32_t programID)
{
    auto found = m_programsByID.find(programID);
    return found == m_programsByID.end() ? nullptr : found->second.get();
}
} // namespace KVAudio
