#pragma once

#include "kyninterface/KYNInterfaceTable.h"

// Sends through the interface table with this call's own site, so the receiver's log names the helper that
// asked.
#define KYN_WORLD_SEND(id, message)                                                                          \
    GetKYNInterfaceTable().SendInterfaceMessage(id, &(message), __FILE__, __LINE__, __func__)
