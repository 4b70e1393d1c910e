#pragma once

#include "bricklib/DirectoryElement.h"
#include "bricklib/String.h"

#include <cstdint>

namespace BRIK
{

class MonolithTree;
class MonolithTreeDirectory;
class Stream;

// One entry of a chunked archive's directory tree: name, attributes, size and times, stored as one record.
class MonolithTreeEntry
{
public:
    static constexpr uint16_t kKindDirectory = 1;
    static constexpr uint16_t kKindFile = 2;
    // The size field counts the data chunk's 20-byte header.
    static constexpr uint64_t kSizeBias = 20;

    MonolithTreeEntry(MonolithTree* tree_, MonolithTreeDirectory* parent_) : tree(tree_), parent(parent_) {}
    virtual ~MonolithTreeEntry() = default;
    MonolithTreeEntry(const MonolithTreeEntry&) = delete;
    MonolithTreeEntry& operator=(const MonolithTreeEntry&) = delete;

    // The record after its kind word; depth bounds the nesting a stored tree may claim.
    virtual bool Read(Stream& in, uint32_t depth);
    virtual void Write(Stream& out) const;
    virtual uint64_t SerializedSize() const;
    // Saves the whole tree.
    bool Save();
    // Takes the attributes and times and saves the tree; a failed save puts both back.
    bool SaveInfo(const DirectoryElement::Attributes& newAttributes, const DirectoryElement::Times& newTimes);
    virtual bool IsDirectory() const = 0;

    DirectoryElement::Attributes attributes;
    String name;
    uint64_t size = 0;
    DirectoryElement::Times times;
    MonolithTree* tree;
    MonolithTreeDirectory* parent;

protected:
    void WriteBase(Stream& out, uint16_t kind) const;
};

} // namespace BRIK
