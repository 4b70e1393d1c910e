/*
 * Keeps one node of a name-keyed tree: lookups and inserts go through the ordered children map,
 * while in-use checks and child prefixes recurse down to descendants or up through parents.
 * Erasing a child also keeps the node's iteration cursor valid.
 */
#include "bricklib/ZipTreeNode.h"

namespace BRIK
{

ZipTreeNode* ZipTreeNode::FindChild(const String& childName) const
{
    auto it = children.find(childName);
    return it == children.end() ? nullptr : it->second.Get();
}

ZipTreeNode* ZipTreeNode::FindOrAddChild(const String& childName, bool* added)
{
    // One search places the child: a mount adds every member this way, and searching again to insert made
    // the tree's name comparisons a good part of it.
    auto it = children.lower_bound(childName);
    const bool found = it != children.end() && !children.key_comp()(childName, it->first);
    if (added)
        *added = !found;
    if (found)
        return it->second.Get();
    RefPointer<ZipTreeNode> child(new ZipTreeNode(childName.Unshared(), this));
    // The key comes from child->name, and the lower_bound position is where the entry belongs, so
    // the hint avoids a second search.
    children.emplace_hint(it, child->name, child);
    return child.Get();
}

bool ZipTreeNode::IsInUse() const
{
    if ((header && header->opens.openCount > 0) || liveDirectories > 0)
        return true;
    for (const auto& [childName, child] : children)
        if (child->IsInUse())
            return true;
    return false;
}

String ZipTreeNode::GetChildPrefix() const
{
    if (!parent)
        return String();
    String prefix = parent->GetChildPrefix();
    prefix += name;
    prefix.Append(u'/');
    return prefix;
}

void ZipTreeNode::EraseChild(const String& childName)
{
    auto it = children.find(childName);
    if (it == children.end())
        return;
    // Erasing invalidates an iterator at that entry, so the cursor moves on first, then past
    // directories to the next file or end().
    if (cursor == it)
    {
        ++cursor;
        SkipDirectories();
    }
    children.erase(it);
}

void ZipTreeNode::SkipDirectories()
{
    while (cursor != children.end() && cursor->second->IsDirectory())
        ++cursor;
}

} // namespace BRIK
