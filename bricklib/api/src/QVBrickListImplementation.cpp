/*
 * Keeps lists of shared brick references and lists of single parts, each stored as a brick and a
 * part index. The public add methods search the list and skip what is already there, while
 * AppendEntry and CloneBricks append without a check and leave uniqueness to their callers.
 * AsPartList and AsBrickList convert between the two kinds, and FillFromSceneParts and SceneParts
 * translate to and from the scene's own parts. Lists made for a caller are returned through
 * Detach, which passes the reference on.
 */
#include "bricklib/QVBrickListImplementation.h"

#include "bricklib/QVDBSPart.h"

namespace BRIK
{
namespace
{

// A linear search by identity, not by design: two clones of one brick count as different. The cast
// makes both sides QVBrick addresses before they are compared.
template <class List> auto FindBrick(List& bricks, const QVBrick* brick)
{
    return std::find_if(bricks.begin(), bricks.end(),
                        [brick](const RefPointer<QVBrickImplementation>& listed)
                        { return static_cast<const QVBrick*>(listed.Get()) == brick; });
}

bool SameEntry(const QVPickedPart& entry, const QVBrick* brick, uint32_t part)
{
    return entry.brick.Get() == brick && entry.part == part;
}

} // namespace

void QVBrickListImplementation::AddBrick(QVBrick* brick)
{
    if (brick && FindBrick(bricks, brick) == bricks.end())
        bricks.push_back(RefPointer<QVBrickImplementation>(ImplementationOf(brick)));
}

void QVBrickListImplementation::RemoveBrick(QVBrick* brick)
{
    auto it = FindBrick(bricks, brick);
    if (it != bricks.end())
        bricks.erase(it);
}

QVPartList* QVBrickListImplementation::AsPartList()
{
    RefPointer<QVPartListImplementation> list(new QVPartListImplementation());
    // AppendEntry avoids AddPart's search for every entry; pairs stay unique as long as the list
    // holds each brick once. Bricks of 2 and 3 parts give 5 entries.
    for (const RefPointer<QVBrickImplementation>& brick : bricks)
        for (uint32_t i = 0; i < brick->GetNumberOfParts(); ++i)
            list->AppendEntry(brick.Get(), i);
    return list.Detach();
}

QVBrickList* QVBrickListImplementation::Clone()
{
    RefPointer<QVBrickListImplementation> list(new QVBrickListImplementation());
    // Copies the references only, so both lists share the same bricks; CloneBricks is the one that
    // makes new ones.
    list->bricks = bricks;
    return list.Detach();
}

void QVBrickListImplementation::CloneBricks(QVBrickList* target)
{
    auto* into = static_cast<QVBrickListImplementation*>(target);
    if (!into)
        return;
    // The count is taken first: the target may be this list.
    const size_t count = bricks.size();
    // Clones are appended after what the target already holds. A list of 2 bricks cloned into
    // itself ends with 4.
    into->bricks.reserve(into->bricks.size() + count);
    for (size_t i = 0; i < count; ++i)
        into->bricks.push_back(bricks[i]->CloneBrick());
}

void QVConstBrickListImplementation::AddBrick(const QVBrick* brick)
{
    // The const is cast away only for storage; GetBrick returns the brick as const again.
    if (brick && FindBrick(bricks, brick) == bricks.end())
        bricks.push_back(
            RefPointer<QVBrickImplementation>(const_cast<QVBrickImplementation*>(ImplementationOf(brick))));
}

void QVConstBrickListImplementation::RemoveBrick(const QVBrick* brick)
{
    auto it = FindBrick(bricks, brick);
    if (it != bricks.end())
        bricks.erase(it);
}

const QVBrick* QVConstBrickListImplementation::GetBrick(uint32_t index)
{
    return AddRefFor<const QVBrick>(bricks[index].Get());
}

void QVPartListImplementation::AddBrick(QVBrick* brick)
{
    if (!brick)
        return;
    // Goes part by part, so a partly listed brick is completed: with part 1 of 3 present, parts 0
    // and 2 are added.
    const uint32_t count = brick->GetNumberOfParts();
    for (uint32_t i = 0; i < count; ++i)
        AddPart(brick, i);
}

void QVPartListImplementation::AddPart(QVBrick* brick, uint32_t part)
{
    // The part index is not checked against the brick; SceneParts drops one that is out of range.
    if (!brick)
        return;
    for (const QVPickedPart& entry : entries)
        if (SameEntry(entry, brick, part))
            return;
    AppendEntry(brick, part);
}

void QVPartListImplementation::RemovePart(QVBrick* brick, uint32_t part)
{
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const QVPickedPart& entry) { return SameEntry(entry, brick, part); });
    if (it != entries.end())
        entries.erase(it);
}

void QVPartListImplementation::RemoveBrick(QVBrick* brick)
{
    std::erase_if(entries, [brick](const QVPickedPart& entry) { return entry.brick.Get() == brick; });
}

QVBrick* QVPartListImplementation::GetPart(uint32_t index, uint32_t& part)
{
    // The index must be valid. The brick comes back with a reference added for the caller.
    part = entries[index].part;
    return AddRefFor(entries[index].brick.Get());
}

QVBrickList* QVPartListImplementation::AsBrickList()
{
    // AddBrick drops repeats, so the order is that of first appearance: (A,0), (B,0), (A,1) gives
    // A, B.
    RefPointer<QVBrickListImplementation> list(new QVBrickListImplementation());
    for (const QVPickedPart& entry : entries)
        list->AddBrick(entry.brick.Get());
    return list.Detach();
}

QVPartList* QVPartListImplementation::Clone()
{
    RefPointer<QVPartListImplementation> list(new QVPartListImplementation());
    list->entries = entries;
    return list.Detach();
}

void QVPartListImplementation::AppendEntry(QVBrick* brick, uint32_t part)
{
    QVPickedPart& entry = entries.emplace_back();
    entry.brick = brick;
    entry.part = part;
}

void QVPartListImplementation::FillFromSceneParts(const BasicArray<BRIK::Part*>& sceneParts)
{
    // Replaces the old entries. Scene parts without a public brick are left out, so there may be
    // fewer entries than scene parts.
    entries.clear();
    for (BRIK::Part* scenePart : sceneParts)
        if (auto* wrapped = dynamic_cast<QVDBSPart*>(scenePart); wrapped && wrapped->publicBrick)
            AppendEntry(wrapped->publicBrick, wrapped->partIndex);
}

BasicArray<BRIK::Part*> QVPartListImplementation::SceneParts() const
{
    BasicArray<BRIK::Part*> out;
    out.reserve(entries.size());
    for (const QVPickedPart& entry : entries)
    {
        // Entries whose part is standalone or out of range are skipped, so positions in the result
        // need not match those in entries. The pointers carry no reference of their own.
        const QVBrickImplementation* brick = ImplementationOf(entry.brick.Get());
        if (brick && entry.part < brick->parts.size() && brick->parts[entry.part]->scenePart)
            out.push_back(brick->parts[entry.part]->scenePart.Get());
    }
    return out;
}

} // namespace BRIK
