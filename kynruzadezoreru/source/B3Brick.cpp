/*
 * Pairs a library brick with one B3Part per library part, created in index order so that a
 * position in mParts equals the library's part index. The brick's user pointer leads back to this
 * object, which is how FromLibrary finds it. Show, hide, highlight and bounds calls fan out to the
 * parts, while group membership is kept in the library.
 */
#include "kynruzadezoreru/B3Brick.h"

#include "kynruzadezoreru/B3BrickGroup.h"
#include "kynruzadezoreru/QVHandle.h"

#include "bricklib/QVBrick.h"
#include "bricklib/QVBrickGroup.h"

B3Brick::B3Brick(KYNInterfaceTable& table, NiNode* parent, BRIK::QVBrick* brick) : mBrick(brick)
{
    mBrick->AddRef();
    mBrick->SetUser(this);
    const uint32_t parts = mBrick->GetNumberOfParts();
    mParts.reserve(parts);
    for (uint32_t part = 0; part < parts; ++part)
    {
        // Each part starts with the first material entry (index 0) of its library part.
        mParts.emplace_back(new B3Part(table, parent, this, static_cast<int32_t>(part),
                                       static_cast<int32_t>(mBrick->GetPartDesignID(part)),
                                       static_cast<int32_t>(mBrick->GetMaterial(part, 0))));
    }
}

B3Brick::~B3Brick()
{
    for (const B3PartPtr& part : mParts)
    {
        part->hideBounds();
        // A part still selected somewhere outlives its brick without reaching it.
        part->DetachFromBrick();
    }
    mParts.clear();
    // A later object of the same brick keeps its own link.
    if (mBrick->GetUser() == this)
    {
        mBrick->SetUser(nullptr);
    }
    mBrick->Release();
}

void B3Brick::showParts()
{
    for (const B3PartPtr& part : mParts)
    {
        part->show();
    }
}

void B3Brick::hideParts()
{
    for (const B3PartPtr& part : mParts)
    {
        part->hide();
    }
}

void B3Brick::highlightParts(const NiColorA& colour)
{
    for (const B3PartPtr& part : mParts)
    {
        part->highlight(colour);
    }
}

void B3Brick::unHighlightParts()
{
    for (const B3PartPtr& part : mParts)
    {
        part->unHighlight();
    }
}

void B3Brick::showPartBounds(const NiColorA& colour)
{
    for (const B3PartPtr& part : mParts)
    {
        part->showBounds(colour);
    }
}

void B3Brick::hidePartBounds()
{
    for (const B3PartPtr& part : mParts)
    {
        part->hideBounds();
    }
}

void B3Brick::getGroup(NiPointer<B3BrickGroup>& group) const
{
    group = nullptr;
    // Part 0 stands for the whole brick, since setGroup puts all parts in the same group. A brick
    // without parts yields null.
    if (mBrick->GetNumberOfParts() == 0)
    {
        return;
    }
    QVHandle<BRIK::QVBrickGroup> library(mBrick->GetPartGroup(0));
    group = B3BrickGroup::FromLibrary(library.get());
}

void B3Brick::setGroup(B3BrickGroup* group)
{
    // Fetched before the loop, because getGroup reads part 0 and would return the new group
    // afterwards. Both groups then refresh, as one loses these parts and the other gains them.
    NiPointer<B3BrickGroup> old;
    getGroup(old);
    for (uint32_t part = 0; part < mParts.size(); ++part)
    {
        mBrick->SetPartGroup(part, group != nullptr ? group->GetLibraryGroup() : nullptr);
    }
    if (old != nullptr)
    {
        old->refreshBounds();
    }
    if (group != nullptr)
    {
        group->refreshBounds();
    }
}

B3Brick* B3Brick::FromLibrary(BRIK::QVBrick* brick)
{
    // The cast is unchecked, so a brick's user pointer must hold nothing but a B3Brick or null.
    return brick != nullptr ? static_cast<B3Brick*>(brick->GetUser()) : nullptr;
}
