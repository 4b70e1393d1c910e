#pragma once

#include <cstdint>

// Allocations made through operator new since the program started.
int64_t AllocationCount();
