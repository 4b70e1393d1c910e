#pragma once

#include <cstdint>

// The slots of the interface table; 9 and 12 stay empty.
enum KYNInterfaceId : int32_t
{
    KYN_INTERFACE_CONFIG = 0,
    KYN_INTERFACE_RESMGR = 1,
    KYN_INTERFACE_INPUT = 2,
    KYN_INTERFACE_DATABASE = 3,
    KYN_INTERFACE_PHYSICS = 4,
    KYN_INTERFACE_GAMEOBJ = 5,
    KYN_INTERFACE_CAMERA = 6,
    KYN_INTERFACE_SOUND = 7,
    KYN_INTERFACE_LEVEL = 8,
    KYN_INTERFACE_NETWORK = 10,
    KYN_INTERFACE_SCRIPT = 11,
    KYN_INTERFACE_BBB = 13,
    KYN_INTERFACE_UI = 14,
    KYN_INTERFACE_RENDER = 15,
    KYN_INTERFACE_COUNT = 16,
};

// The sending site as SendInterfaceMessage and PostInterfaceMessage take it.
#define KYN_MSG_SITE __FILE__, __LINE__, __PRETTY_FUNCTION__
