/*
 * Manages a tree of part groups. A group without a parent is listed in scene->groups, while a
 * child is held by its parent's children list, and SetParent moves it between the two. Changes are
 * first queued at the scene and then flushed, so listeners hear of them once the lists are
 * consistent. AddParts and RemoveParts go through Part::SetGroup and can report where each part
 * was before.
 */
#include "bricklib/BrickGroup.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/Part.h"
#include "bricklib/Scene.h"

#include "BoneBox.h"

namespace BRIK
{

void BrickGroup::GetBoundingBox(BoundingBox& out, bool recompute)
{
    out.SetEmpty();
    BoundingBox box;
    for (const RefPointer<Part>& part : parts)
    {
        part->GetBoundingBox(box, recompute);
        ExtendBox(out, box);
    }
    for (const RefPointer<BrickGroup>& child : children)
    {
        child->GetBoundingBox(box, recompute);
        ExtendBox(out, box);
    }
}

BrickGroup* BrickGroup::GetRoot()
{
    BrickGroup* root = this;
    while (root->parent)
        root = root->parent;
    return root;
}

bool BrickGroup::ContainsPart(const Part* part, bool recursive) const
{
    for (const RefPointer<Part>& member : parts)
        if (member.Get() == part)
            return true;
    if (recursive)
        for (const RefPointer<BrickGroup>& child : children)
            if (child->ContainsPart(part, true))
                return true;
    return false;
}

void BrickGroup::CollectParts(BasicArray<RefPointer<Part>>& out) const
{
    // The group's own parts come first, then each child's subtree in depth-first order.
    out.insert(out.end(), parts.begin(), parts.end());
    for (const RefPointer<BrickGroup>& child : children)
        child->CollectParts(out);
}

void BrickGroup::ContentsChanged()
{
    if (!scene)
        return;
    scene->OnGroupContentsChanged(this);
    scene->FlushGroupNotifications();
}

void BrickGroup::AddPart(Part* part)
{
    parts.push_back(RefPointer<Part>(part));
    ContentsChanged();
}

void BrickGroup::RemovePart(Part* part)
{
    auto it = parts.Find(RefPointer<Part>(part));
    if (it == parts.end())
        return;
    // The order of the remaining parts may change, so indices into the list do not survive a
    // removal.
    parts.EraseUnordered(it);
    ContentsChanged();
}

void BrickGroup::SetParent(BrickGroup* newParent)
{
    if (newParent == parent)
        return;
    // The list that is about to drop this group may hold its last reference, and the group still
    // has to enter another list.
    const RefPointer<BrickGroup> hold(this);
    BrickGroup* oldParent = parent;
    if (oldParent)
    {
        parent = nullptr;
        oldParent->children.EraseValue(hold);
        if (scene)
            scene->OnGroupContentsChanged(oldParent);
    }
    if (newParent)
    {
        newParent->children.push_back(hold);
        parent = newParent;
        if (scene)
        {
            scene->OnGroupContentsChanged(newParent);
            if (!oldParent)
            {
                // A group that had no parent may be absent from the scene's root list; the size
                // comparison makes sure a parent change is reported only if it was really taken
                // out.
                const size_t before = scene->groups.size();
                scene->groups.EraseValue(hold);
                if (scene->groups.size() != before)
                    scene->OnGroupParentChanged(this);
            }
        }
    }
    else if (scene)
    {
        // Without a parent the scene's root list takes over the reference.
        scene->groups.push_back(hold);
        scene->OnGroupParentChanged(this);
    }
    // One flush at the end covers both the old and the new parent.
    if (scene)
        scene->FlushGroupNotifications();
}

void BrickGroup::AddParts(const BasicArray<Part*>& newParts, BasicArray<Part*>* addedOut,
                          BasicArray<BrickGroup*>* previousGroupsOut)
{
    for (Part* part : newParts)
    {
        // A part in a child group already counts as contained and stays in that child.
        if (ContainsPart(part, true))
            continue;
        if (addedOut)
            addedOut->push_back(part);
        // Read before SetGroup changes it. With both output lists given, entry i of one belongs to
        // entry i of the other.
        if (previousGroupsOut)
            previousGroupsOut->push_back(part->group);
        part->SetGroup(this);
    }
}

void BrickGroup::RemoveParts(const BasicArray<Part*>& oldParts, BasicArray<Part*>* removedOut,
                             BasicArray<BrickGroup*>* previousGroupsOut)
{
    for (Part* part : oldParts)
    {
        if (!ContainsPart(part, true))
            continue;
        if (removedOut)
            removedOut->push_back(part);
        if (previousGroupsOut)
            previousGroupsOut->push_back(part->group);
        // The part moves up one level; taken out of a root group, it ends with no group, as parent
        // is null there.
        part->SetGroup(parent);
    }
}

} // namespace BRIK
