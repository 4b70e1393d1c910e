#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

// One bit per kind of object a trigger command acts on.
enum KYNTriggerTarget : uint32_t
{
    KYN_TRIGGER_TARGET_SELF = 1,
    KYN_TRIGGER_TARGET_ZONE = 2,
    KYN_TRIGGER_TARGET_TARGET = 4,
    KYN_TRIGGER_TARGET_TARGET_TEAM = 8,
    KYN_TRIGGER_TARGET_OBJ_GROUP = 16,
    KYN_TRIGGER_TARGET_ALL_PLAYERS = 32,
    KYN_TRIGGER_TARGET_ALL_NPCS = 64,
};

// The game message an event answers to; the code and the two further values are kept for hosts that
// evaluate triggers.
struct KYNTriggerEventDef
{
    int32_t messageID = 1210;
    int32_t code = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
};

struct KYNTriggerCommandDef
{
    // No command acts in this client: the slot stays empty.
    void (*action)() = nullptr;
    uint32_t allowedTargets = 0;
    std::u16string helpText;
};

using KYNTriggerEventTable = std::map<std::u16string, KYNTriggerEventDef>;
using KYNTriggerCommandTable = std::map<std::u16string, KYNTriggerCommandDef>;
// Bit to (name in the file, display name).
using KYNTriggerTargetTable = std::map<uint32_t, std::pair<std::u16string, std::u16string>>;

// Each table is built once, completely, on its first use from whichever thread comes first (the scene loader
// reads trigger files on the loading thread while the editor lists the tables on the main thread).
const KYNTriggerEventTable& GetTriggerEventTable();
const KYNTriggerEventDef* FindTriggerEventDef(const std::u16string& name);
const KYNTriggerCommandTable& GetTriggerCommandTable();
const KYNTriggerCommandDef* FindTriggerCommandDef(const std::u16string& name);
const KYNTriggerTargetTable& GetTriggerTargetTable();
// 0 for an unknown name (display names are not names).
uint32_t TriggerTargetFromName(const std::u16string& name);
// Empty for bit 0 or an unknown bit.
std::u16string TriggerTargetName(uint32_t target);
