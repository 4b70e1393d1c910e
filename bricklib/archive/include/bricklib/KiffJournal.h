#pragma once

#include "bricklib/File.h"
#include "bricklib/KiffImage.h"

#include <cstdint>
#include <vector>

namespace BRIK
{

// What an edit of a ".kif" archive leaves past the archive while it reaches the file: the new bytes of the
// changed ranges one after the other, a table of where they go, and a footer at the very end of the file.
// The footer says the edit is under way until its last write turns it into the one that says the edit
// stands; the archive below is untouched until then.
class KiffJournal
{
public:
    // Big-endian: staged offset and size (u64 each), extent count (u32), new and old archive length (u64
    // each), CRC-32 of the staged bytes and of the table and footer so far (u32 each), then "KIFP" (under
    // way) or "KIFJ" (stands). The table holds target and length (u64 each) per extent.
    static constexpr uint32_t kFooterSize = 48;
    static constexpr uint32_t kExtentSize = 16;
    // The footer never spans two pages of this size, so that writing it is never cut in two.
    static constexpr uint64_t kPage = 4096;

    enum class Found
    {
        // The bytes past the stored length are no edit of this archive.
        None,
        // An edit cut short before it stood: the archive below is as it was.
        Unfinished,
        // An edit that stands, finished by copying its bytes into place.
        Standing,
    };

    // Reads what lies past the stored length of the archive in the file.
    static Found Read(File& file, uint64_t storedLength, KiffJournal& journal);

    // Puts the staged bytes at lowest or just above it, where the footer fits in one page.
    void Place(uint64_t lowest);
    uint64_t TableAt() const { return staged + stagedSize; }
    uint64_t FooterAt() const { return TableAt() + extents.size() * kExtentSize; }
    uint64_t End() const { return FooterAt() + kFooterSize; }
    std::vector<uint8_t> Table() const;
    std::vector<uint8_t> Footer(bool stands) const;
    // Copies the staged bytes to their places and cuts the file to the new length; doing it again after a
    // kill gives the same bytes.
    bool Apply(File& file) const;

    std::vector<KiffImage::Extent> extents;
    uint64_t staged = 0;
    uint64_t stagedSize = 0;
    uint64_t newLength = 0;
    uint64_t oldLength = 0;
    uint32_t dataCrc = 0;
};

} // namespace BRIK
