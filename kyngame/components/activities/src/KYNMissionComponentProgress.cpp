/*
 * Writes the player's missions and mission type states to a flat set of named values, reads such a
 * set back, and answers the racing license query from a mission's state. Entries are numbered from
 * 0 and the loading loops stop at the first number without a key, so the saving side must number
 * them without gaps. Both sides build their names with the same key helpers, so changing one of
 * these changes what earlier saves can be read as. A mission may be completed and active at the
 * same time, and the done value of its entry records which of the two holds.
 */
#include "kyngame/components/activities/KYNMissionComponent.h"

#include "MissionComponentData.h"

#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetRacingLicenseLevel.h"
#include "kyngame/KYNGameObject.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"

#include <string>

namespace
{
// Widens character by character, which is right only for ASCII; the key texts built here are
// ASCII.
std::u16string Key(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Entry 3 with suffix ".done" gives "mission.[3].done"; with no suffix, "mission.[3]" is the key
// that holds the mission id.
std::u16string EntryKey(int32_t entry, const char* suffix = "")
{
    return Key("mission.[" + std::to_string(entry) + "]" + suffix);
}

// The first task value of entry 3 is "mission.[3].0".
std::u16string ProgressKey(int32_t entry, int32_t index)
{
    return Key("mission.[" + std::to_string(entry) + "]." + std::to_string(index));
}

std::u16string TypeKey(int32_t index, const char* member)
{
    return Key("missiontype[" + std::to_string(index) + "]." + member);
}

// The done values of a saved entry.
constexpr int32_t kActiveOnly = 0;
constexpr int32_t kCompletedOnly = 1;
constexpr int32_t kCompletedAndActive = 2;
} // namespace

// Adds to mCompleted, mActive and the type states without clearing them first. Version 0 or 1, or
// no V at all, lists completed ids apart under mission.done and treats each entry as active; from
// version 2 the entry's own done value decides.
bool KYNMissionComponent::LoadConfigData(const KynNameValue& configData)
{
    const int32_t version = configData.HasKey(u"V") ? configData.GetInt32(u"V") : 0;
    if (version <= 1)
    {
        for (int32_t i = 0;; ++i)
        {
            const std::u16string key = Key("mission.done[" + std::to_string(i) + "]");
            if (!configData.HasKey(key))
            {
                break;
            }
            // The subscript inserts the id and the reset leaves its pointer null: being in the map
            // is what marks a mission completed.
            mCompleted[configData.GetInt32(key)].reset();
        }
    }
    for (int32_t entry = 0; configData.HasKey(EntryKey(entry)); ++entry)
    {
        const int32_t id = configData.GetInt32(EntryKey(entry));
        bool active = true;
        if (version >= 2)
        {
            const std::u16string doneKey = EntryKey(entry, ".done");
            // An entry without a done value counts as active. In version 2, done 1 puts the id in
            // mCompleted only, done 2 in both maps and 0 in mActive only.
            const int32_t done = configData.HasKey(doneKey) ? configData.GetInt32(doneKey) : kActiveOnly;
            if (done == kCompletedOnly || done == kCompletedAndActive)
            {
                mCompleted[id].reset();
                active = done == kCompletedAndActive;
            }
        }
        if (!active)
        {
            continue;
        }
        MissionTaskValues progress;
        // Task values are read in order up to the first absent number, so a gap would cut off the
        // ones after it.
        for (int32_t index = 0; configData.HasKey(ProgressKey(entry, index)); ++index)
        {
            progress.push_back(configData.GetFloat(ProgressKey(entry, index)));
        }
        std::unique_ptr<KYNMission> mission = MakeMission(id, true);
        mission->SetTaskProgress(progress);
        mission->SetViewed(configData.GetBool(EntryKey(entry, ".viewed")));
        mission->SetOrder(configData.GetInt32(EntryKey(entry, ".order")));
        // A second entry of one id takes the place of the first.
        mActive[id] = std::move(mission);
    }
    for (int32_t index = 0; configData.HasKey(TypeKey(index, "type")); ++index)
    {
        const std::string type = WStringToUTF8(configData.GetWString(TypeKey(index, "type")));
        const std::string subtype = WStringToUTF8(configData.GetWString(TypeKey(index, "subtype")));
        TypeState(type, subtype) = static_cast<uint8_t>(configData.GetInt32(TypeKey(index, "val")));
    }
    return true;
}

// Saves completed missions first, then active ones, under one running entry number.
bool KYNMissionComponent::msgGetConfigData(GameMessageBase& message)
{
    KynNameValue& config = static_cast<GetConfigData&>(message).configData;
    int32_t entry = 0;
    for (const auto& [id, mission] : mCompleted)
    {
        // The second loop writes this id with done 2, so it is skipped here to avoid two entries.
        // With 5 and 7 completed and 7 active, entry 0 is 5 with done 1 and entry 1 is 7 with done
        // 2.
        if (HasActiveMission(id))
        {
            continue;
        }
        config.SetInt32(EntryKey(entry), id);
        config.SetInt32(EntryKey(entry, ".done"), kCompletedOnly);
        config.SetBool(EntryKey(entry, ".viewed"), true);
        ++entry;
    }
    for (const auto& [id, mission] : mActive)
    {
        const bool completed = HasCompletedMission(id);
        config.SetInt32(EntryKey(entry), id);
        config.SetInt32(EntryKey(entry, ".done"), completed ? kCompletedAndActive : kActiveOnly);
        if (mission != nullptr)
        {
            MissionTaskValues progress;
            mission->GetTaskProgress(progress);
            int32_t index = 0;
            for (const float value : progress)
            {
                config.SetFloat(ProgressKey(entry, index++), value);
            }
        }
        // A completed mission counts as viewed even if its current run has not been opened.
        config.SetBool(EntryKey(entry, ".viewed"), completed || (mission != nullptr && mission->IsViewed()));
        config.SetInt32(EntryKey(entry, ".order"), mission != nullptr ? mission->GetOrder() : 0);
        ++entry;
    }
    int32_t index = 0;
    for (const auto& [type, subtypes] : mTypeStates)
    {
        for (const auto& [subtype, state] : subtypes)
        {
            config.SetWString(TypeKey(index, "type"), UTF8ToWString(type));
            config.SetWString(TypeKey(index, "subtype"), UTF8ToWString(subtype));
            config.SetInt32(TypeKey(index, "val"), static_cast<int32_t>(state));
            // Counts across all types, not within one, because the loading loop expects a single
            // unbroken sequence.
            ++index;
        }
    }
    return true;
}

void KYNRacingLicenseResponder::Startup(KYNGameObject* owner)
{
    mOwner = owner;
    // Static, so the address handed to RegisterMessage stays valid after Startup returns.
    static const GetRacingLicenseLevel prototype;
    mComponent.RegisterMessage(&prototype, nullptr);
}

// Turns the license query into a mission query: it asks the owner for the state of kLicenseMission
// and gives level 1 if the completed bit is set, otherwise 0. Any other message is declined with
// false.
bool KYNRacingLicenseResponder::iSendMessage(GameMessageBase& message)
{
    if (message.messageID != GetRacingLicenseLevel::kID)
    {
        return false;
    }
    auto& query = static_cast<GetRacingLicenseLevel&>(message);
    query.licenseLevel = 0;
    GetMissionState state;
    state.missionID = kLicenseMission;
    if (mOwner != nullptr)
    {
        mOwner->iSendMessage(state);
    }
    if ((state.missionState & KYNMissionComponent::kCompleted) != 0)
    {
        query.licenseLevel = 1;
    }
    return true;
}
