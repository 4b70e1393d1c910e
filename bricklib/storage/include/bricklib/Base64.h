#pragma once

#include "bricklib/AString.h"

#include <cstdint>

namespace BRIK
{

// Characters of the Base64 text of count bytes, padding included; in 64 bits, since four characters for every
// three bytes pass 2^32 from about 3 GiB of input.
uint64_t Base64EncodedLength(uint64_t count);

// Standard Base64 (A-Z, a-z, 0-9, "+", "/", "=" padding); an empty input gives an empty text. False, with an
// empty text and nothing read, when the text would not fit in a byte string.
bool EncodeBase64(const void* bytes, uint32_t count, AString& out);

} // namespace BRIK
