/*
 * Stores an edit behind the archive so that it can be finished after an interruption, and tells on
 * the next mount how far it got. The staged bytes come first, then the table of extents, then a
 * footer that ends the file. Footer and Table produce these parts, Read checks them and fills a
 * journal from them, and Apply copies the bytes to their targets and cuts the file to its new
 * length. The last four bytes of the footer tell an edit under way from one that stands.
 */
#include "bricklib/KiffJournal.h"

#include "bricklib/Crc32.h"
#include "bricklib/Stream.h"

#include <algorithm>
#include <cstring>

namespace BRIK
{

namespace
{

constexpr uint8_t kUnderWay[4] = {'K', 'I', 'F', 'P'};
constexpr uint8_t kStands[4] = {'K', 'I', 'F', 'J'};
// The checksum follows 8 + 8 + 4 + 8 + 8 + 4 = 40 bytes of fields and covers those bytes. The
// 4-byte mark after it is compared on its own.
constexpr uint32_t kCrcAt = 40;
constexpr uint64_t kBlock = 1u << 20;

uint64_t ReadUInt64(Stream& in)
{
    uint64_t value = 0;
    in.ReadUInt64(value);
    return value;
}

uint32_t ReadUInt32(Stream& in)
{
    uint32_t value = 0;
    in.ReadUInt32(value);
    return value;
}

// The footer's numbers fit the file: the table and the staged bytes lie below the footer, above the
// archive, and the archive's stored length is the old or the new one.
bool Fits(const KiffJournal& journal, uint32_t count, uint64_t storedLength, uint64_t fileSize)
{
    // The caller has made sure the file is at least as long as a footer, so this can't wrap.
    const uint64_t below = fileSize - KiffJournal::kFooterSize;
    // Each number is bounded before it is used in a sum, so damaged values can't overflow the
    // total. The bound on count also limits the table that Read allocates.
    return count <= below / KiffJournal::kExtentSize && journal.staged <= below &&
           journal.stagedSize <= below - journal.staged &&
           journal.staged + journal.stagedSize + uint64_t(count) * KiffJournal::kExtentSize == below &&
           journal.oldLength <= journal.staged && journal.newLength >= 18 &&
           (storedLength == journal.oldLength || storedLength == journal.newLength);
}

// The extents lie in order inside the new archive, below the staged bytes, and add up to them.
bool InOrder(const KiffJournal& journal)
{
    // Extents of 18 bytes at 0 and 50 bytes at 200 pass with a new length of at least 250, staged
    // at or above 250 and a staged size of 68.
    uint64_t end = 0;
    uint64_t total = 0;
    for (const KiffImage::Extent& extent : journal.extents)
    {
        if (extent.length == 0 || extent.target < end || extent.target > journal.newLength ||
            extent.length > journal.newLength - extent.target)
            return false;
        end = extent.target + extent.length;
        total += extent.length;
    }
    return end <= journal.staged && total == journal.stagedSize;
}

// Goes through the staged bytes in blocks, so a large edit needs little memory. The sum means
// nothing when read comes back false.
uint32_t StagedCrc(File& file, const KiffJournal& journal, bool& read)
{
    std::vector<uint8_t> block(static_cast<size_t>(std::min(journal.stagedSize, kBlock)));
    uint32_t crc = 0;
    read = true;
    for (uint64_t done = 0; done < journal.stagedSize && read;)
    {
        const uint64_t step = std::min<uint64_t>(block.size(), journal.stagedSize - done);
        read = file.ReadAt(journal.staged + done, step, block.data());
        crc = UpdateCrc32(crc, block.data(), static_cast<size_t>(step));
        done += step;
    }
    return crc;
}

} // namespace

// Sorts the tail of the file into no journal, an edit under way or one that stands. The journal is
// fit for Apply only with Standing; on other results its fields may be partly filled or untouched.
KiffJournal::Found KiffJournal::Read(File& file, uint64_t storedLength, KiffJournal& journal)
{
    const uint64_t fileSize = file.GetSize();
    if (fileSize < storedLength || fileSize - storedLength < kFooterSize)
        return Found::None;
    uint8_t footer[kFooterSize];
    if (!file.ReadAt(fileSize - kFooterSize, kFooterSize, footer))
        return Found::None;
    const bool underWay = std::memcmp(footer + kFooterSize - 4, kUnderWay, 4) == 0;
    const bool stands = std::memcmp(footer + kFooterSize - 4, kStands, 4) == 0;
    if (!underWay && !stands)
    {
        // The file takes its new size before anything else is written: an edit killed right then left
        // nothing but zeros.
        std::vector<uint8_t> block(static_cast<size_t>(std::min(fileSize - storedLength, kBlock)));
        for (uint64_t at = storedLength; at < fileSize;)
        {
            const uint64_t step = std::min<uint64_t>(block.size(), fileSize - at);
            if (!file.ReadAt(at, step, block.data()) ||
                !std::all_of(block.begin(), block.begin() + static_cast<ptrdiff_t>(step),
                             [](uint8_t b) { return b == 0; }))
                return Found::None;
            at += step;
        }
        return Found::Unfinished;
    }
    Stream in(footer, kFooterSize, true);
    journal = KiffJournal();
    // The order and widths must match what Footer writes.
    journal.staged = ReadUInt64(in);
    journal.stagedSize = ReadUInt64(in);
    const uint32_t count = ReadUInt32(in);
    journal.newLength = ReadUInt64(in);
    journal.oldLength = ReadUInt64(in);
    journal.dataCrc = ReadUInt32(in);
    const uint32_t crc = ReadUInt32(in);
    if (!Fits(journal, count, storedLength, fileSize))
        return Found::None;
    // Nothing below the old length is written while an edit is being staged, so the header must
    // still hold the old length. The staged bytes and table may be incomplete here and aren't
    // looked at.
    if (underWay)
        return UpdateCrc32(0, footer, kCrcAt) == crc && storedLength == journal.oldLength ? Found::Unfinished
                                                                                          : Found::None;
    std::vector<uint8_t> table(static_cast<size_t>(count) * kExtentSize);
    if (!table.empty() && !file.ReadAt(journal.TableAt(), table.size(), table.data()))
        return Found::None;
    Stream entries(table.data(), static_cast<uint32_t>(table.size()), true);
    for (uint32_t i = 0; i < count; ++i)
    {
        KiffImage::Extent extent;
        extent.target = ReadUInt64(entries);
        extent.length = ReadUInt64(entries);
        journal.extents.push_back(extent);
    }
    bool read = false;
    // The table is summed first and the footer's fields after it, as in Footer. The staged bytes,
    // the longest read, are checked last, once the numbers that locate them have passed.
    if (UpdateCrc32(UpdateCrc32(0, table.data(), table.size()), footer, kCrcAt) != crc || !InOrder(journal) ||
        StagedCrc(file, journal, read) != journal.dataCrc || !read)
        return Found::None;
    return Found::Standing;
}

// Keeps the footer within one page: a footer that would start 8 bytes before a page's end moves up
// by 8 and starts the next page. stagedSize and extents must be set before the call, as the
// footer's place depends on them.
void KiffJournal::Place(uint64_t lowest)
{
    staged = lowest;
    const uint64_t inPage = FooterAt() % kPage;
    if (inPage > kPage - kFooterSize)
        staged += kPage - inPage;
}

std::vector<uint8_t> KiffJournal::Table() const
{
    std::vector<uint8_t> table(extents.size() * kExtentSize);
    Stream out(table.data(), static_cast<uint32_t>(table.size()), true);
    for (const KiffImage::Extent& extent : extents)
    {
        out.WriteUInt64(extent.target);
        out.WriteUInt64(extent.length);
    }
    return table;
}

std::vector<uint8_t> KiffJournal::Footer(bool stands) const
{
    std::vector<uint8_t> footer(kFooterSize);
    Stream out(footer.data(), kFooterSize, true);
    out.WriteUInt64(staged);
    out.WriteUInt64(stagedSize);
    out.WriteUInt32(static_cast<uint32_t>(extents.size()));
    out.WriteUInt64(newLength);
    out.WriteUInt64(oldLength);
    out.WriteUInt32(dataCrc);
    // The footer for an edit under way leaves the table out of its sum, since the table isn't
    // written yet.
    const std::vector<uint8_t> table = stands ? Table() : std::vector<uint8_t>();
    out.WriteUInt32(UpdateCrc32(UpdateCrc32(0, table.data(), table.size()), footer.data(), kCrcAt));
    std::memcpy(footer.data() + kCrcAt + 4, stands ? kStands : kUnderWay, 4);
    return footer;
}

// Can be run again from the start after a failure or a kill. The targets lie below the staged
// bytes, so copying doesn't overwrite what a second run needs.
bool KiffJournal::Apply(File& file) const
{
    uint64_t from = staged;
    for (const KiffImage::Extent& extent : extents)
    {
        if (!file.MoveData(from, extent.target, extent.length))
            return false;
        from += extent.length;
    }
    // The copied bytes must be on disk before the cut removes the staged ones. In the other order,
    // a power loss between the two could lose both.
    return file.Sync() && file.SetSize(newLength) && file.Sync();
}

} // namespace BRIK
