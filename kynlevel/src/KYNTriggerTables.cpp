/*
 * Keeps the fixed vocabulary of triggers: which event, command and target names exist and what
 * belongs to each. The constant rows hold views of string literals; on first use each getter
 * copies its rows into a map that is not changed afterwards. The two definition lookups return
 * pointers into those maps, which KYNTriggerEvent and KYNTriggerCommand keep, or null for an
 * unknown name. Targets are looked up in both directions, name to bit for reading and bit to name
 * for writing.
 */
#include "kynlevel/KYNTriggerTables.h"

#include <array>
#include <string_view>

namespace
{
// One event name with the two numbers that go into its KYNTriggerEventDef.
struct EventRow
{
    std::u16string_view name;
    int32_t messageID;
    int32_t code;
};

struct CommandRow
{
    std::u16string_view name;
    // Sum of the kTargetRows bits allowed for the command: 44 is 32 + 8 + 4, so allPlayers,
    // targetTeam and target; 125 is all seven bits, 127, less the 2 of zone.
    uint32_t allowedTargets;
    std::u16string_view helpText;
};

struct TargetRow
{
    uint32_t bit;
    std::u16string_view name;
    std::u16string_view displayName;
};

// In the order the rows were always inserted.
constexpr std::array<EventRow, 17> kEventRows{{
    {u"OnDestroy", 31, 1},
    {u"OnCustomEvent", 662, 3},
    {u"OnEnter", 122, 1},
    {u"OnExit", 123, 1},
    {u"OnCreate", 227, 3},
    {u"OnHit", 56, 1},
    {u"OnTimerDone", 275, 3},
    {u"OnRebuildComplete", 184, 1},
    {u"OnActivated", 890, 1},
    {u"OnDectivated", 891, 1},
    {u"OnArrived", 270, 1},
    {u"OnArrivedAtEndOfPath", 558, 1},
    {u"OnZoneSummaryDismissed", 935, 1},
    {u"OnArrivedAtDesiredWaypoint", 984, 1},
    {u"OnPetOnSwitch", 608, 3},
    {u"OnPetOffSwitch", 609, 3},
    {u"OnInteract", 312, 1},
}};

// Names are the ids found in trigger files, so their spelling is part of the format: changing
// DectivateSpawnerNetwork here would make KYNTriggerCommand::Read refuse each command saved under
// it. The array size must equal the number of rows, since missing rows would be filled in with an
// empty name and entered into the map as well.
constexpr std::array<CommandRow, 49> kCommandRows{{
    {u"zonePlayer", 44,
     u"[zone ID],(0 for non-instanced, 1 for instanced), (x, y, z position), (y rotation), (spawn point "
     u"name)"},
    {u"fireEvent", 87, u"(String to send to the recipient)"},
    {u"destroyObj", 125, u"(0 for violent, 1 for silent)"},
    {u"toggleTrigger", 87, u"[0 to disable, 1 to enable]"},
    {u"resetRebuild", 17, u"(0 for normal reset, 1 for \"failure\" reset)"},
    {u"setPath", 85, u"[new path name],(starting point index),(0 for forward, 1 for reverse)"},
    {u"setPickType", 85, u"[new pick type, or -1 to disable picking]"},
    {u"moveObject", 85, u"[x offset],[y offset],[z offset]"},
    {u"rotateObject", 85, u"[x rotation],[y rotation],[z rotation]"},
    {u"pushObject", 124, u"[x direction],[y direction],[z direction]"},
    {u"repelObject", 124, u"(force multiplier)"},
    {u"setTimer", 87, u"[timer name],[duration in seconds]"},
    {u"cancelTimer", 87, u"[timer name]"},
    {u"playCinematic", 44,
     u"[cinematic name],(lead-in in seconds),(\"wait\" to wait at end),(\"unlock\" to NOT lock the player "
     u"controls),(\"leavelocked\" to leave player locked after cinematic finishes),(\"hideplayer\" to make "
     u"player invisible during cinematic"},
    {u"endCinematic", 44,
     u"(lead-out in seconds),(\"lock\" to leave player locked if they were already locked."},
    {u"toggleBBB", 44, u"(\"enter\" or \"exit\" to force direction)"},
    {u"updateMission", 44, u"[taskType],[targetid],[value1],[value2],[wsValue]"},
    {u"setBouncerState", 125, u"[\"on\" to activate bouncer or \"off\" to deactivate bouncer]"},
    {u"bounceAllOnBouncer", 125, u"No Parameters Required"},
    {u"turnAroundOnPath", 85, u"No parameters Required"},
    {u"goForwardOnPath", 85, u"No parameters Required"},
    {u"goBackwardOnPath", 85, u"No parameters Required"},
    {u"stopPathing", 85, u"No parameters Required"},
    {u"startPathing", 85, u"No parameters Required"},
    {u"LockOrUnlockControls", 44, u"[\"lock\" to lock controls or \"unlock\" to unlock controls]"},
    {u"PlayEffect", 44, u"[nameID],[effectID],[effectType],[priority(optional)]"},
    {u"StopEffect", 44, u"[nameID]"},
    {u"activateMusicCue", 60, u"[MusicCue name], (boredom timeout (sec.))"},
    {u"deactivateMusicCue", 60, u"[MusicCue name], (1 to force-deactivate)"},
    {u"flashMusicCue", 60, u"[MusicCue name]"},
    {u"setMusicParameter", 60, u"[MusicParameter name],[Value]"},
    {u"play2DAmbientSound", 60, u"[KVAudioEvent GUID]"},
    {u"stop2DAmbientSound", 60, u"[KVAudioEvent GUID], (1 to force-stop)"},
    {u"play3DAmbientSound", 16, u"[KVAudioEvent GUID]"},
    {u"stop3DAmbientSound", 16, u"No Parameters Required"},
    {u"activateMixerProgram", 60, u"[MixerProgram name]"},
    {u"deactivateMixerProgram", 60, u"[MixerProgram name], (1 to force-deactivate)"},
    {u"CastSkill", 44, u"[skillID]"},
    {u"displayZoneSummary", 44, u"[1 for zone start, 0 for zone end]"},
    {u"SetPhysicsVolumeEffect", 44,
     u"[\"Push\", \"Attract\", \"Repulse\", \"Gravity\", \"Friction\"],[amount],(direction x, y, "
     u"z),(\"True\" or \"False\")(min distance)(max distance)"},
    {u"SetPhysicsVolumeStatus", 44, u"[\"On\", \"Off\"]"},
    {u"setModelToBuild", 17, u"[template ID]"},
    {u"spawnModelBricks", 17, u"[amount, from 0 to 1],[x],[y],[z]"},
    {u"ActivateSpawnerNetwork", 125, u"[Spawner Network Name]"},
    {u"DectivateSpawnerNetwork", 125, u"[Spawner Network Name]"},
    {u"ResetSpawnerNetwork", 125, u"[Spawner Network Name]"},
    {u"DestroySpawnerNetworkObjects", 125, u"[Spawner Network Name]"},
    {u"Go_To_Waypoint", 85,
     u"[Waypoint index],(\"true\" to allow direction change, otherwise \"false\"),(\"true\" to stop at "
     u"waypoint, otherwise \"false\")"},
    {u"ActivatePhysics", 87,
     u"\"true\" to activate and add to world, \"false\" to deactivate and remove from the world"},
}};

// Each target has its own power of two, so that allowedTargets can combine them; a further one
// would take 128. A command itself holds a single bit, as TriggerTargetName finds no row for a
// sum.
constexpr std::array<TargetRow, 7> kTargetRows{{
    {1, u"self", u"Self"},
    {2, u"zone", u"Zone"},
    {4, u"target", u"Target"},
    {8, u"targetTeam", u"Target and Team"},
    {16, u"objGroup", u"Object Group"},
    {32, u"allPlayers", u"All Players"},
    {64, u"allNPCs", u"All NPCs"},
}};

// The result points into the table, so it lasts only as long as the entry does. The maps passed in
// here are static, which lets triggers keep the pointer.
template <typename Table>
const typename Table::mapped_type* FindRow(const Table& table, const typename Table::key_type& key)
{
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}
} // namespace

// Function-local statics: each table is built exactly once and completely before any thread sees it.
const KYNTriggerEventTable& GetTriggerEventTable()
{
    static const KYNTriggerEventTable table = []
    {
        KYNTriggerEventTable rows;
        // The last two fields are zero for every event.
        for (const EventRow& row : kEventRows)
            rows.emplace(std::u16string(row.name), KYNTriggerEventDef{row.messageID, row.code, 0, 0});
        return rows;
    }();
    return table;
}

const KYNTriggerEventDef* FindTriggerEventDef(const std::u16string& name)
{
    return FindRow(GetTriggerEventTable(), name);
}

const KYNTriggerCommandTable& GetTriggerCommandTable()
{
    static const KYNTriggerCommandTable table = []
    {
        KYNTriggerCommandTable rows;
        // No row carries an action, so that field is null, and KYNTriggerCommand::Execute tests it
        // before the call.
        for (const CommandRow& row : kCommandRows)
            rows.emplace(std::u16string(row.name),
                         KYNTriggerCommandDef{nullptr, row.allowedTargets, std::u16string(row.helpText)});
        return rows;
    }();
    return table;
}

const KYNTriggerCommandDef* FindTriggerCommandDef(const std::u16string& name)
{
    return FindRow(GetTriggerCommandTable(), name);
}

const KYNTriggerTargetTable& GetTriggerTargetTable()
{
    // Keyed by bit rather than by name, since commands hold the bit; the pair is the spelling used
    // in files, then the display name.
    static const KYNTriggerTargetTable table = []
    {
        KYNTriggerTargetTable rows;
        for (const TargetRow& row : kTargetRows)
            rows.emplace(row.bit, std::make_pair(std::u16string(row.name), std::u16string(row.displayName)));
        return rows;
    }();
    return table;
}

uint32_t TriggerTargetFromName(const std::u16string& name)
{
    // A second map over the same rows, keyed by name, so both directions agree: objGroup gives 16
    // here, and 16 gives objGroup in TriggerTargetName.
    static const std::map<std::u16string, uint32_t> bits = []
    {
        std::map<std::u16string, uint32_t> rows;
        for (const TargetRow& row : kTargetRows)
            rows.emplace(std::u16string(row.name), row.bit);
        return rows;
    }();
    const uint32_t* bit = FindRow(bits, name);
    // Zero is free to mean unknown because no row uses it; KYNTriggerCommand::Read relies on that.
    return bit == nullptr ? 0 : *bit;
}

std::u16string TriggerTargetName(uint32_t target)
{
    // Only an exact bit has a row: 8 gives targetTeam, while 0 or a sum such as 12 gives an empty
    // string.
    const auto* row = FindRow(GetTriggerTargetTable(), target);
    return row == nullptr ? std::u16string() : row->first;
}
