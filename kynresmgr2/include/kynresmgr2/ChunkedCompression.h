#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The chunked compressed file form (".sd0"): the magic, then chunks of a little-endian uint32 compressed
// length followed by one zlib stream of at most kChunkInputBytes input bytes.
namespace ChunkedCompression
{
inline constexpr uint8_t kMagic[5] = {'s', 'd', '0', 0x01, 0xff};
inline constexpr size_t kChunkInputBytes = 262144;

// True when the bytes begin with the magic.
bool HasMagic(const uint8_t* bytes, size_t count);
} // namespace ChunkedCompression

std::vector<uint8_t> CompressChunked(const uint8_t* bytes, size_t count);
// False for bytes without the magic, a chunk length past the end, a chunk that does not inflate, one that
// inflates to more than a chunk's input, or chunks that together inflate to more than maxBytes (then
// *tooLarge, when given, is set); out is then empty. A few hundred bytes of a chunk can stand for a whole
// chunk input, so maxBytes is what the caller expects, never what the chunks claim.
bool UncompressChunked(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out, size_t maxBytes,
                       bool* tooLarge = nullptr);
