#pragma once

#include "client/KYNCFGInterface.h"

// How the client program makes its configuration interface: the crash handlers follow BUGREPORTS and the
// client reporter asks the player through SDL's message box.
KYNCFGInterface::Setup MakeClientConfigSetup();
