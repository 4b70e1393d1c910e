#pragma once

#include "bricklib/BasicList.h"
#include "bricklib/MonolithTreeEntry.h"

#include <memory>

namespace BRIK
{

// A directory entry of a chunked archive's tree: its entries in stored order, entry i owning data chunk i.
class MonolithTreeDirectory : public MonolithTreeEntry
{
public:
    using Children = BasicList<std::unique_ptr<MonolithTreeEntry>>;
    // Stored trees nest no deeper, so that reading one never runs out of stack.
    static constexpr uint32_t kMaxDepth = 256;

    MonolithTreeDirectory(MonolithTree* tree_, MonolithTreeDirectory* parent_);

    bool Read(Stream& in, uint32_t depth) override;
    void Write(Stream& out) const override;
    uint64_t SerializedSize() const override;
    bool IsDirectory() const override { return true; }

    // The first entry of that name, letter case ignored, and its position; null when there is none.
    MonolithTreeEntry* Find(const String& childName, uint32_t* position = nullptr) const;
    MonolithTreeEntry* Append(std::unique_ptr<MonolithTreeEntry> entry);
    // Destroys the entry with everything below it, keeping an enumeration's cursor on the same next entry.
    void Remove(const MonolithTreeEntry* entry);
    // Moves the cursor past directories, counting each step in index.
    void SkipDirectories();

    Children children;
    Children::iterator cursor;
    uint32_t index = 0;
    bool iterating = false;
};

} // namespace BRIK
