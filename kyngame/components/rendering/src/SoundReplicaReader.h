#pragma once

#include <string>

class BitStream;
class Guid;

// The pieces of replica state that the effect and sound components read alike: a narrow name after its
// 8-bit byte count, and an event GUID as its four parts. A read past the end sets the stream's error flag
// and leaves what it read unspecified, so callers check the flag before they use it.
class SoundReplicaReader
{
public:
    static void ReadName(BitStream& stream, std::string& name);
    static void ReadGuid(BitStream& stream, Guid& event);
};
