#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The four requests of the chat box to the chat and world servers, each built in a buffer of exactly its
// size: the outgoing packet header, then little-endian integers and UTF-16LE text. Name fields hold at most
// 32 characters, a terminating 0 and zero padding; a word or line carries a u16 count of its units, so a
// longer one is refused rather than sent with a count that disagrees with its bytes.
namespace KynChatBoxPackets
{
constexpr size_t kMinimumChatModeSize = 16;
constexpr size_t kMinimumChatModePrivateSize = 82;
constexpr size_t kWordCheckHeaderSize = 10;
constexpr size_t kStringCheckHeaderSize = 77;
constexpr size_t kNameUnits = 33;
constexpr size_t kMaxNameLength = kNameUnits - 1;
constexpr size_t kMaxTextUnits = 65535;

// Chat server packet 45 (team and club channels).
std::vector<uint8_t> MinimumChatMode(uint8_t channel);
// Chat server packet 46: the whisper recipient, cut to 32 characters.
std::vector<uint8_t> MinimumChatModePrivate(uint8_t channel, const std::u16string& recipient);
// World server packet 24; false (out untouched) for a word of more than 65,535 units.
bool WordCheck(uint8_t chatMode, const std::u16string& word, std::vector<uint8_t>& out);
// World server packet 25; false (out untouched) for a line of more than 65,535 units. The whisper name is
// cut to 32 characters, all zero when empty.
bool StringCheck(uint8_t chatMode, uint8_t channel, const std::u16string& whisperName,
                 const std::u16string& line, std::vector<uint8_t>& out);
} // namespace KynChatBoxPackets
