#pragma once

#include "bricklib/File.h"

#include <cstdint>
#include <vector>

namespace BRIK
{

// The bytes of a ".kif" archive as its pending edit makes them: pieces of the archive file, of new bytes and
// of zeros, so that an edit can move and rewrite the archive without touching the file until it is whole.
class KiffImage
{
public:
    // A range of the image whose bytes differ from the file's bytes at the same place.
    struct Extent
    {
        uint64_t target = 0;
        uint64_t length = 0;
    };

    // The file's own bytes [0, size).
    void Reset(uint64_t size);
    // The file's bytes, except that the extents read from the file one after the other from staged on.
    void Redirect(uint64_t size, const std::vector<Extent>& extents, uint64_t staged);

    uint64_t GetSize() const { return m_size; }
    bool Read(File& file, uint64_t position, uint64_t count, void* buffer, uint64_t& done) const;
    // Both extend the image with zeros when they pass its end.
    void Write(uint64_t position, uint64_t count, const void* data);
    void Move(uint64_t from, uint64_t to, uint64_t count);
    // Grown bytes read as zeros.
    void Resize(uint64_t size);
    // The ranges that differ from the file, in order and merged; empty when nothing was changed.
    std::vector<Extent> Changes() const;

private:
    enum class Kind : uint8_t
    {
        File,
        Bytes,
        Zeros,
    };
    struct Piece
    {
        uint64_t start = 0;
        uint64_t length = 0;
        // The position in the file, or in the byte block.
        uint64_t source = 0;
        uint32_t block = 0;
        Kind kind = Kind::Zeros;
    };

    // The index of the piece that holds position (the last one for the end).
    size_t IndexOf(uint64_t position) const;
    // The index of the piece that starts at position, splitting the one that holds it.
    size_t Split(uint64_t position);
    // Puts pieces (starting from 0) over [position, position + count).
    void Replace(uint64_t position, uint64_t count, std::vector<Piece> pieces);
    void Merge();

    std::vector<Piece> m_pieces;
    // New bytes are kept whole and never changed, so moved pieces can go on sharing them.
    std::vector<std::vector<uint8_t>> m_blocks;
    uint64_t m_size = 0;
};

} // namespace BRIK
