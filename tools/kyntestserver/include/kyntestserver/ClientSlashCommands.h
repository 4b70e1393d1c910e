#pragma once

#include <cstddef>
#include <cstdint>

// The client's slash commands as the game's server knows them: their lower-case triggers (the main name
// first, null after the last), the lowest user level that may run each and its help line. Generated from the
// client's command table.
struct ClientSlashCommand
{
    const char16_t* triggers[6];
    uint8_t minimumLevel;
    const char16_t* helpText;
};

extern const ClientSlashCommand kClientSlashCommands[];
extern const size_t kClientSlashCommandCount;
