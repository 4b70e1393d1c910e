/*
 * Keeps the latest packets in a bounded queue, dropping the oldest when it is full.
 */
#include "kynnetclient/KynPacketHistory.h"

void KynPacketHistory::Add(uint32_t connectionType, uint32_t packetID, const char16_t* packetName)
{
    if (mEntries.size() >= kMaxEntries)
    {
        mEntries.pop_front();
    }
    // A null name is kept as empty text.
    mEntries.push_back({connectionType, packetID, packetName != nullptr ? packetName : u""});
}
