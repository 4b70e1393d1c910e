#include "bricklib/Brick.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/Part.h"

#include "BoneBox.h"

namespace BRIK
{

void Brick::GetBoundingBox(BoundingBox& out, bool recompute)
{
    out.SetEmpty();
    for (const RefPointer<Part>& part : parts)
    {
        BoundingBox box;
        part->GetBoundingBox(box, recompute);
        ExtendBox(out, box);
    }
}

Scene* Brick::GetScene()
{
    return parts.empty() ? nullptr : parts.front()->GetScene();
}

AbstractPart* Brick::GetPart(uint32_t index)
{
    return parts[index].Get();
}

void Brick::AddPart(Part* part)
{
    parts.push_back(RefPointer<Part>(part));
}

void Brick::RemovePart(Part* part)
{
    // The part may live on this list's reference alone: it goes only once the list is consistent.
    const RefPointer<Part> hold(part);
    parts.EraseValue(hold);
}

} // namespace BRIK
