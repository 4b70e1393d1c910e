/*
 * Builds chat request packets as byte vectors. Start makes a zeroed buffer and writes the header
 * into it, then each builder fills its fields at fixed offsets, with counts and text low byte
 * first. The builders that take text of open length refuse what is too long and say so by their
 * result.
 */
#include "kynUIWidgets/KynChatBoxPackets.h"

#include "kynnetclient/KynPacketIds.h"
#include "kynnetclient/PacketHeader.h"

#include <algorithm>

namespace
{
void WriteUnits(std::vector<uint8_t>& out, size_t at, const std::u16string& text, size_t count)
{
    // The caller must have sized out for at + 2 * count bytes, as nothing is checked here. The
    // unit 0x0041 becomes the bytes 41 00.
    for (size_t i = 0; i < count; ++i)
    {
        out[at + 2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        out[at + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
}

void WriteName(std::vector<uint8_t>& out, size_t at, const std::u16string& name)
{
    // A longer name is cut, and a shorter one leaves the zeros from Start behind it, so the field
    // keeps its width.
    WriteUnits(out, at, name, std::min(name.size(), KynChatBoxPackets::kMaxNameLength));
}

void WriteCount(std::vector<uint8_t>& out, size_t at, size_t count)
{
    out[at] = static_cast<uint8_t>(count & 0xFF);
    out[at + 1] = static_cast<uint8_t>(count >> 8);
}

std::vector<uint8_t> Start(bool chatServer, uint32_t packetID, size_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    PacketHeader header;
    chatServer ? header.InitChatServer(packetID) : header.InitWorldServer(packetID);
    header.Write(bytes.data());
    return bytes;
}
} // namespace

namespace KynChatBoxPackets
{
std::vector<uint8_t> MinimumChatMode(uint8_t channel)
{
    std::vector<uint8_t> bytes = Start(true, MSG_CHAT_REQUEST_MINIMUM_CHAT_MODE, kMinimumChatModeSize);
    bytes[15] = channel;
    return bytes;
}

std::vector<uint8_t> MinimumChatModePrivate(uint8_t channel, const std::u16string& recipient)
{
    std::vector<uint8_t> bytes =
        Start(true, MSG_CHAT_REQUEST_MINIMUM_CHAT_MODE_PRIVATE, kMinimumChatModePrivateSize);
    bytes[15] = channel;
    WriteName(bytes, 16, recipient);
    return bytes;
}

bool WordCheck(uint8_t chatMode, const std::u16string& word, std::vector<uint8_t>& out)
{
    // The refusal comes before out is assigned, so the caller's old buffer survives it.
    if (word.size() > kMaxTextUnits)
    {
        return false;
    }
    out = Start(false, MSG_WORLD_CLIENT_WORD_CHECK, kWordCheckHeaderSize + 2 * word.size());
    out[7] = chatMode;
    WriteCount(out, 8, word.size());
    WriteUnits(out, kWordCheckHeaderSize, word, word.size());
    return true;
}

bool StringCheck(uint8_t chatMode, uint8_t channel, const std::u16string& whisperName,
                 const std::u16string& line, std::vector<uint8_t>& out)
{
    if (line.size() > kMaxTextUnits)
    {
        return false;
    }
    out = Start(false, MSG_WORLD_CLIENT_STRING_CHECK, kStringCheckHeaderSize + 2 * line.size());
    out[7] = chatMode;
    out[8] = channel;
    WriteName(out, 9, whisperName);
    // The count sits at 75 whatever the name's length, and it counts UTF-16 units, not bytes.
    WriteCount(out, 75, line.size());
    WriteUnits(out, kStringCheckHeaderSize, line, line.size());
    return true;
}
} // namespace KynChatBoxPackets
