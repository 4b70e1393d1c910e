#pragma once

#include <cstdint>
#include <map>
#include <string>

// The mission component's states of mission types: per type, per subtype, a mission-type state in one byte.
using MissionTypeStates = std::map<std::string, std::map<std::string, uint8_t>>;
