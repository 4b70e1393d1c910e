/*
 * Decodes a byte-counted name and a GUID from a replica stream; a name whose bytes run short comes
 * back empty, while a GUID is assigned whatever its reads returned.
 */
#include "SoundReplicaReader.h"

#include "gamemessages/BitStream.h"
#include "kynutil/Guid.h"

#include <cstdint>

void SoundReplicaReader::ReadName(BitStream& stream, std::string& name)
{
    uint8_t length = 0;
    stream.Read(length);
    name.assign(length, '\0');
    if (length > 0 && !stream.ReadBytes(name.data(), length))
    {
        name.clear();
    }
}

void SoundReplicaReader::ReadGuid(BitStream& stream, Guid& event)
{
    Guid read;
    stream.Read(read.data1);
    stream.Read(read.data2);
    stream.Read(read.data3);
    stream.ReadBytes(read.data4, sizeof(read.data4));
    event = read;
}
