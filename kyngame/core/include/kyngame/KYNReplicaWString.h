#pragma once

#include <string>

class BitStream;

// Wide text in a component's replica data: a 32-bit count of UTF-16 units, then the units, 16 bits each.
class KYNReplicaWString
{
public:
    static void Write(BitStream& stream, const std::u16string& text);
    // A count of 0 leaves the text as it was. A count larger than the unread bits can hold sets the stream's
    // read-error flag, reads nothing more and leaves the text as it was.
    static bool Read(BitStream& stream, std::u16string& text);
};
