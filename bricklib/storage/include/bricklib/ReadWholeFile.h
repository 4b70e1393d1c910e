#pragma once

#include "bricklib/AString.h"
#include "bricklib/File.h"

namespace BRIK
{

// As many bytes as the file reports as its size, from its current position; false and out unchanged when the
// read fails.
bool ReadWholeFile(File& file, AString& out);

} // namespace BRIK
