#pragma once

#include "bricklib/String.h"

#include <cstdio>

namespace BRIK
{

// Opens an operating-system file by a wide path (written to the host as UTF-8) with a C stdio mode; null when
// it cannot be opened. Only the trace file is opened this way: library data goes through the file system.
std::FILE* OpenFileByName(const String& path, const char* mode);

} // namespace BRIK
