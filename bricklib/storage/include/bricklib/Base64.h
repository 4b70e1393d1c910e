#pragma once

#include "bricklib/AString.h"

#include <cstdint>

namespace BRIK
{

// Standard Base64 (A-Z, a-z, 0-9, "+", "/", "=" padding); an empty input gives an empty text.
void EncodeBase64(const void* bytes, uint32_t count, AString& out);

} // namespace BRIK
