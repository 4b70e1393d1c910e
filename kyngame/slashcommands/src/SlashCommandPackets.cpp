// The world server packets slash commands send, and the client state they carry.
#include "kyngame/SlashCommandHelpers.h"

#include "client/KYNMainStateMachine.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynnetclient/PacketHeader.h"

#include <algorithm>

// Writes UTF-16 units low byte first, so "A" becomes 41 00. The field must have room for 2 * units
// bytes, and units must be at least 1. The terminator is not written, so the field has to be
// zeroed beforehand.
void WritePacketText(uint8_t* field, const std::u16string& text, size_t units)
{
    // Longer texts are cut; the last unit stays the terminator.
    const size_t count = std::min(text.size(), units - 1);
    for (size_t i = 0; i < count; ++i)
    {
        field[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        field[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
}

int32_t SlashCommandClientState()
{
    const StateMachine* machine = GetKYNMainStateMachine().get();
    if (const auto* main = dynamic_cast<const KYNMainStateMachine*>(machine))
    {
        return main->GetCurrentState();
    }
    // Another kind of machine reports the last state in its list; no machine, or an empty list,
    // gives -1.
    return machine == nullptr || machine->GetStates().empty() ? -1 : machine->GetStates().back();
}

void SendWorldPacket(uint32_t packetID, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> bytes(PacketHeader::kSize);
    PacketHeader header;
    header.InitWorldServer(packetID);
    header.Write(bytes.data());
    bytes.insert(bytes.end(), body.begin(), body.end());
    NetworkSendPacketMsg send;
    // This points into the local vector, so it is taken after the body is appended, which may move
    // the bytes, and it is valid only until this function returns.
    send.packet = bytes.data();
    send.length = static_cast<int32_t>(bytes.size());
    SendToInterface(KYN_INTERFACE_NETWORK, send);
}
