#pragma once

#include <cstdint>

// The front's commands of the paths, the NPC creator and the mission editor: what a case may set.
namespace QuillmarkFront
{
// The seconds since 1970 that "nwpa" and "dupa" put into the names of new paths; none is the system clock.
using SecondsClock = int64_t (*)();
// Sets the clock and gives the one set before.
SecondsClock SetPathClock(SecondsClock clock);
} // namespace QuillmarkFront
