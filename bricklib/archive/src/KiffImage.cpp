/*
 * Describes the contents of an archive as a list of pieces, each taken from the file, from a block
 * in memory or from zeros, so an edit can be built up without touching the file. The pieces are
 * sorted by start and cover 0 to m_size without gaps or overlaps. Writes and moves cut the list at
 * the range's ends with Split, swap the pieces between in Replace and join neighbours again in
 * Merge. Read follows the list, and Changes reports the ranges that the file doesn't already hold
 * in place.
 */
#include "bricklib/KiffImage.h"

#include <algorithm>
#include <cstring>

namespace BRIK
{

void KiffImage::Reset(uint64_t size)
{
    // Drops the written blocks too. Blocks are otherwise kept even after later writes cover them,
    // so this is where their memory is given back.
    m_pieces.clear();
    m_blocks.clear();
    m_size = size;
    if (size > 0)
        m_pieces.push_back(Piece{0, size, 0, 0, Kind::File});
}

// The staged bytes lie back to back in extent order. With staged at 1000 and extents of 18 bytes
// at 0 and 50 bytes at 200, positions 0 to 17 read from 1000 and positions 200 to 249 from 1018.
void KiffImage::Redirect(uint64_t size, const std::vector<Extent>& extents, uint64_t staged)
{
    Reset(size);
    uint64_t at = staged;
    for (const Extent& extent : extents)
    {
        Replace(extent.target, extent.length, {Piece{0, extent.length, at, 0, Kind::File}});
        at += extent.length;
    }
}

bool KiffImage::Read(File& file, uint64_t position, uint64_t count, void* buffer, uint64_t& done) const
{
    done = 0;
    // Subtracting avoids the overflow that position + count could have. It also keeps the loop
    // below inside the list.
    if (position > m_size || count > m_size - position)
        return false;
    auto* out = static_cast<uint8_t*>(buffer);
    for (size_t i = IndexOf(position); done < count; ++i)
    {
        const Piece& piece = m_pieces[i];
        // Nonzero only in the first piece. Reading from 150 in a piece that starts at 100 and is
        // 80 long skips 50 and takes at most 30.
        const uint64_t skip = position + done - piece.start;
        const uint64_t take = std::min(piece.length - skip, count - done);
        switch (piece.kind)
        {
        case Kind::File:
        {
            uint64_t got = 0;
            const bool read = file.ReadAt(piece.source + skip, take, out + done, &got);
            done += got;
            if (!read)
                return false;
            break;
        }
        case Kind::Bytes:
            std::memcpy(out + done, m_blocks[piece.block].data() + piece.source + skip,
                        static_cast<size_t>(take));
            done += take;
            break;
        case Kind::Zeros:
            std::memset(out + done, 0, static_cast<size_t>(take));
            done += take;
            break;
        }
    }
    return true;
}

void KiffImage::Write(uint64_t position, uint64_t count, const void* data)
{
    if (count == 0)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // New chunks and grown leaves are filled with zeros; kept as zeros they cost no memory.
    if (std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; }))
    {
        Replace(position, count, {Piece{0, count, 0, 0, Kind::Zeros}});
        return;
    }
    m_blocks.emplace_back(bytes, bytes + count);
    Replace(position, count, {Piece{0, count, 0, static_cast<uint32_t>(m_blocks.size() - 1), Kind::Bytes}});
}

// Copies the descriptions of the pieces, not their bytes. They are collected before Replace
// touches the list, so the two ranges may overlap. Source bytes outside the target stay as they
// are.
void KiffImage::Move(uint64_t from, uint64_t to, uint64_t count)
{
    if (count == 0 || from == to)
        return;
    if (from + count > m_size)
        Resize(from + count);
    std::vector<Piece> moved;
    const size_t first = Split(from);
    // Cuts at or after the first cut, so the index in first stays valid.
    const size_t last = Split(from + count);
    for (size_t i = first; i < last; ++i)
    {
        Piece piece = m_pieces[i];
        // Makes starts relative to the range, as Replace expects; it adds the target position
        // back.
        piece.start -= from;
        moved.push_back(piece);
    }
    Replace(to, count, std::move(moved));
}

void KiffImage::Resize(uint64_t size)
{
    if (size < m_size)
    {
        const size_t kept = Split(size);
        m_pieces.erase(m_pieces.begin() + static_cast<ptrdiff_t>(kept), m_pieces.end());
        m_size = size;
    }
    else if (size > m_size)
    {
        m_pieces.push_back(Piece{m_size, size - m_size, 0, 0, Kind::Zeros});
        m_size = size;
        Merge();
    }
}

// A file piece that sits at its own offset is unchanged; anything else must be written. Touching
// changes become one extent: bytes at 0 to 17 and zeros at 18 to 39 give one extent of 40. The
// result is in ascending order without overlaps, which the journal's check on reading requires.
std::vector<KiffImage::Extent> KiffImage::Changes() const
{
    std::vector<Extent> changes;
    for (const Piece& piece : m_pieces)
    {
        if (piece.kind == Kind::File && piece.source == piece.start)
            continue;
        if (!changes.empty() && changes.back().target + changes.back().length == piece.start)
            changes.back().length += piece.length;
        else
            changes.push_back(Extent{piece.start, piece.length});
    }
    return changes;
}

// Finds the last piece that starts at or before the position. With starts 0, 18 and 200, position
// 17 gives 0 and position 18 gives 1.
size_t KiffImage::IndexOf(uint64_t position) const
{
    auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), position,
                               [](uint64_t at, const Piece& piece) { return at < piece.start; });
    return it == m_pieces.begin() ? 0 : static_cast<size_t>(it - m_pieces.begin()) - 1;
}

// Makes a piece begin at the position and returns its index, or the number of pieces when the
// position is at the end. Pieces before that index keep their places.
size_t KiffImage::Split(uint64_t position)
{
    if (m_pieces.empty())
        return 0;
    const size_t index = IndexOf(position);
    Piece& piece = m_pieces[index];
    if (piece.start == position)
        return index;
    if (position >= piece.start + piece.length)
        return index + 1;
    // Copied before the insert, which can move the list and leave the reference dangling.
    Piece tail = piece;
    const uint64_t head = position - piece.start;
    piece.length = head;
    tail.start = position;
    tail.length -= head;
    tail.source += head;
    m_pieces.insert(m_pieces.begin() + static_cast<ptrdiff_t>(index) + 1, tail);
    return index + 1;
}

// The new pieces must add up to exactly count bytes, or the starts after them would no longer
// match.
void KiffImage::Replace(uint64_t position, uint64_t count, std::vector<Piece> pieces)
{
    if (position + count > m_size)
        Resize(position + count);
    const size_t first = Split(position);
    const size_t last = Split(position + count);
    for (Piece& piece : pieces)
        piece.start += position;
    m_pieces.erase(m_pieces.begin() + static_cast<ptrdiff_t>(first),
                   m_pieces.begin() + static_cast<ptrdiff_t>(last));
    m_pieces.insert(m_pieces.begin() + static_cast<ptrdiff_t>(first), pieces.begin(), pieces.end());
    Merge();
}

void KiffImage::Merge()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_pieces.size(); ++i)
    {
        const Piece& piece = m_pieces[i];
        if (piece.length == 0)
            continue;
        if (kept > 0)
        {
            Piece& previous = m_pieces[kept - 1];
            // Zeros always join. Other pieces join only when their source runs on too: file bytes
            // 0 to 99 and 100 to 149 become one piece, but 0 to 99 and 300 to 349 stay apart.
            const bool follows =
                previous.kind == piece.kind &&
                (piece.kind == Kind::Zeros ||
                 (previous.block == piece.block && previous.source + previous.length == piece.source));
            if (follows)
            {
                previous.length += piece.length;
                continue;
            }
        }
        m_pieces[kept++] = piece;
    }
    m_pieces.resize(kept);
}

} // namespace BRIK
