/*
 * Writes and reads one record as a plain run of fields. No field names are written, so both
 * methods must keep the same order.
 */
#include "gamemessages/PropertyCloneRecord.h"

#include "gamemessages/GameMessagePayload.h"

using P = GameMessagePayload;

void PropertyCloneRecord::Write(BitStream& s) const
{
    P::Write(s, entryID);
    P::Write(s, cloneID);
    P::Write(s, ownerID);
    P::Write(s, ownerName);
    P::Write(s, name);
    P::Write(s, description);
    P::Write(s, reputation);
    P::Write(s, isBff);
    P::Write(s, isFriend);
    P::Write(s, isGuildmate);
    P::Write(s, isModerated);
    P::Write(s, visitors);
}

bool PropertyCloneRecord::Read(BitStream& s)
{
    // Reading stops at the first failure: earlier fields already hold new values and later ones
    // keep their old ones.
    return P::Read(s, entryID) && P::Read(s, cloneID) && P::Read(s, ownerID) && P::Read(s, ownerName) &&
           P::Read(s, name) && P::Read(s, description) && P::Read(s, reputation) && P::Read(s, isBff) &&
           P::Read(s, isFriend) && P::Read(s, isGuildmate) && P::Read(s, isModerated) && P::Read(s, visitors);
}
