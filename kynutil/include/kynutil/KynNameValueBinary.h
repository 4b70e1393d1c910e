#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class KynNameValue;

// The binary form of a name/value set (little-endian, optionally zlib-compressed) that travels in
// database-proxy packets and the world server's answers.
class KynNameValueBinary
{
public:
    // Keys and strings beyond what the length fields hold are cut (and the cut logged) so fields and bytes
    // agree.
    static constexpr size_t kMaxKeyChars = 127;
    static constexpr size_t kMaxStringUnits = 65535;

    static void Write(const KynNameValue& set, std::unique_ptr<uint8_t[]>& out, uint32_t& outLength,
                      bool compress);
    static bool Read(KynNameValue& set, const uint8_t* data, size_t length, size_t* consumed);
    // Length of the plain form; 0 for an empty set.
    static uint32_t PlainSize(const KynNameValue& set);
};
