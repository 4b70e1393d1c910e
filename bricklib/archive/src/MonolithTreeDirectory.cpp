/*
 * Holds the entries of one directory in stored order and reads, sizes and writes them recursively.
 * It also carries an enumeration cursor with a matching index, which Remove keeps in step when
 * entries go away during an enumeration.
 */
#include "bricklib/MonolithTreeDirectory.h"

#include "bricklib/MonolithTree.h"
#include "bricklib/MonolithTreeFile.h"
#include "bricklib/Stream.h"

#include <algorithm>

namespace BRIK
{

MonolithTreeDirectory::MonolithTreeDirectory(MonolithTree* tree_, MonolithTreeDirectory* parent_)
    : MonolithTreeEntry(tree_, parent_)
{
    attributes.isDirectory = true;
    // The end position stands for no current entry.
    cursor = children.end();
}

bool MonolithTreeDirectory::Read(Stream& in, uint32_t depth)
{
    // Bounds the recursion, as the nesting comes from the archive's bytes. The root is at depth 0.
    if (depth > kMaxDepth)
        return false;
    MonolithTreeEntry::Read(in, depth);
    uint32_t count = 0;
    in.ReadUInt32(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint16_t kind = 0;
        // The count is also taken from the archive. One that is larger than the data ends here,
        // when fewer than two bytes are left for the next kind.
        if (in.ReadUInt16(kind) != 2)
            return false;
        std::unique_ptr<MonolithTreeEntry> child;
        if (kind == kKindDirectory)
            child = std::make_unique<MonolithTreeDirectory>(tree, this);
        else if (kind == kKindFile)
            child = std::make_unique<MonolithTreeFile>(tree, this);
        else
            return false;
        MonolithTreeEntry* read = Append(std::move(child));
        if (!read->Read(in, depth + 1))
            return false;
    }
    return true;
}

void MonolithTreeDirectory::Write(Stream& out) const
{
    const MonolithTreeEntry* leaving = tree->GetLeaving();
    WriteBase(out, kKindDirectory);
    // The stored count must leave out the entry that is skipped below, or Read would expect one
    // too many. With three children and one of them leaving, 2 is written.
    const bool holdsLeaving = std::any_of(children.begin(), children.end(),
                                          [&](const auto& child) { return child.get() == leaving; });
    out.WriteUInt32(static_cast<uint32_t>(children.size() - (holdsLeaving ? 1 : 0)));
    for (const auto& child : children)
        if (child.get() != leaving)
            child->Write(out);
}

uint64_t MonolithTreeDirectory::SerializedSize() const
{
    // The extra 4 bytes are the child count. The leaving entry is skipped just as in Write, so the
    // two agree.
    uint64_t total = MonolithTreeEntry::SerializedSize() + 4;
    for (const auto& child : children)
        if (child.get() != tree->GetLeaving())
            total += child->SerializedSize();
    return total;
}

// Compares names without regard to case and returns the first match. The position counts files and
// directories alike from 0, and is left untouched when nothing matches.
MonolithTreeEntry* MonolithTreeDirectory::Find(const String& childName, uint32_t* position) const
{
    uint32_t at = 0;
    for (const auto& child : children)
    {
        if (child->name.EqualsNoCase(childName))
        {
            if (position)
                *position = at;
            return child.get();
        }
        ++at;
    }
    return nullptr;
}

MonolithTreeEntry* MonolithTreeDirectory::Append(std::unique_ptr<MonolithTreeEntry> entry)
{
    entry->parent = this;
    children.push_back(std::move(entry));
    // The directory owns the entry; the pointer handed back is good until Remove erases it.
    return children.back().get();
}

void MonolithTreeDirectory::Remove(const MonolithTreeEntry* entry)
{
    // Tells whether the entry lies ahead of the cursor, in which case the index drops by one. With
    // files a, b, c and the cursor on b at index 1, removing a gives index 0. Removing b instead
    // moves the cursor to c and keeps index 1, which is then c's place.
    bool beforeCursor = true;
    for (auto it = children.begin(); it != children.end(); ++it)
    {
        if (it == cursor)
            beforeCursor = false;
        if (it->get() != entry)
            continue;
        if (it == cursor)
        {
            // The cursor steps on before the erase, which invalidates the iterator it was equal
            // to.
            ++cursor;
            children.erase(it);
            SkipDirectories();
        }
        else
        {
            if (beforeCursor && cursor != children.end() && index > 0)
                --index;
            children.erase(it);
        }
        return;
    }
}

void MonolithTreeDirectory::SkipDirectories()
{
    // Enumeration yields files, so directories are passed over, yet each still counts in the
    // index.
    while (cursor != children.end() && (*cursor)->IsDirectory())
    {
        ++cursor;
        ++index;
    }
}

} // namespace BRIK
