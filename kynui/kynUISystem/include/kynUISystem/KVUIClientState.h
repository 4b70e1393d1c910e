#pragma once

#include <cstdint>

// The client state on top of the main state machine's stack (6 is the front end, 3 the world editor); -1 when
// the stack is empty or no main state machine is installed.
int32_t GetKVUIClientState();
