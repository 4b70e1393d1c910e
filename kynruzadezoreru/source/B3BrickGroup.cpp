/*
 * Mirrors a library brick group and draws its bounds as a box. Membership and hierarchy stay in
 * the library: queries walk its lists and translate the entries into wrapper objects through the
 * user pointers, skipping entries that have none. The box is built on the first showBounds, and
 * refreshBounds later carries changed extents into it and on up through the parent groups.
 */
#include "kynruzadezoreru/B3BrickGroup.h"

#include "kynruzadezoreru/B3Brick.h"
#include "kynruzadezoreru/B3Part.h"
#include "kynruzadezoreru/QVHandle.h"

#include "BBBRenderPipeServices.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/QVBrick.h"
#include "bricklib/QVBrickGroup.h"
#include "bricklib/QVPartList.h"
#include "kynresmgr2/BoxGen.h"

namespace
{
NiPoint3 ToPoint(const BRIK::Vector3& v)
{
    return NiPoint3(v.x, v.y, v.z);
}

// The part objects of a list's entries; entries whose brick has no object are skipped.
void CollectListedParts(BRIK::QVPartList* list, B3BrickObject::Set& parts)
{
    // The null test sits in the loop condition, so a missing list adds nothing.
    for (uint32_t i = 0; list != nullptr && i < list->GetNumberOfParts(); ++i)
    {
        uint32_t index = 0;
        QVHandle<BRIK::QVBrick> brick(list->GetPart(i, index));
        if (B3Brick* object = B3Brick::FromLibrary(brick.get()))
        {
            if (B3Part* part = object->GetPart(index))
            {
                parts.insert(B3BrickObjectPtr(part));
            }
        }
    }
}
} // namespace

// mBoundsBox is constructed from mServices, so mServices has to be declared before it in the
// class. Without a table the box gets null services, and without a parent node it stays
// unattached.
B3BrickGroup::B3BrickGroup(NiNode* parent, BRIK::QVBrickGroup* group, KYNInterfaceTable* table)
    : mServices(table != nullptr ? std::make_unique<BBBRenderPipeServices>(
                                       *table, BBBRenderPipeServices::ShaderKindFrom::RenderPass,
                                       BBBRenderPipeServices::kBuildRenderGroup)
                                 : nullptr),
      mBoundsBox(new BoxGen(mServices.get())), mGroup(group)
{
    mBoundsBox->SetRenderPass(BBBRenderPipeServices::kBoundsShaderKind);
    mGroup->AddRef();
    mGroup->SetUser(this);
    if (parent != nullptr)
    {
        mBoundsBox->SetParent(parent);
        mBoundsBox->GetNode()->Update(0.0f);
    }
}

B3BrickGroup::~B3BrickGroup()
{
    // Cleared only while it still points here, so that another object since registered for the
    // same library group keeps its link.
    if (mGroup->GetUser() == this)
    {
        mGroup->SetUser(nullptr);
    }
    mGroup->Release();
    mBoundsBox->SetParent(nullptr);
    mBoundsBox->Destroy();
    mBoundsBox = nullptr;
}

void B3BrickGroup::showBounds(const NiColorA& colour)
{
    // Only the first call reads the extents from the library. Later calls just recolour and show
    // the existing box, so a change in size has to arrive through refreshBounds.
    if (!mBoundsBox->IsBuilt())
    {
        BRIK::BoundingBox box;
        mGroup->GetBoundingBox(box);
        mBoundsBox->Build(BoxGen::MODE_FACES_AND_EDGES, ToPoint(box.minimum), ToPoint(box.maximum), colour);
        mBoundsBox->setVisible(true);
        mBoundsBox->DoShow();
        return;
    }
    ChangeShownGeometry(*mBoundsBox, [this, &colour] { mBoundsBox->SetColor(colour); });
    if (!mBoundsBox->IsVisible())
    {
        mBoundsBox->setVisible(true);
    }
    mBoundsBox->DoShow();
}

void B3BrickGroup::hideBounds()
{
    mBoundsBox->setVisible(false);
    mBoundsBox->DoHide();
}

bool B3BrickGroup::containsPart(B3Part* part, bool recursive)
{
    BRIK::QVBrick* brick = part != nullptr ? part->getLibraryBrick() : nullptr;
    return brick != nullptr &&
           mGroup->ContainsPart(brick, static_cast<uint32_t>(part->getPartIndex()), recursive);
}

void B3BrickGroup::collectParts(Set& parts)
{
    QVHandle<BRIK::QVPartList> all(mGroup->GetAllParts());
    CollectListedParts(all.get(), parts);
}

void B3BrickGroup::collectChildren(Set& children)
{
    // Child groups and directly held parts go into one set of their common base type, so callers
    // have to tell them apart.
    collectChildGroups(children);
    QVHandle<BRIK::QVPartList> own(mGroup->GetParts());
    CollectListedParts(own.get(), children);
}

void B3BrickGroup::setGroup(B3BrickGroup* group)
{
    // Changes the library's parent link only; the boxes of the groups involved are not refreshed
    // here.
    mGroup->SetParent(group != nullptr ? group->mGroup : nullptr);
}

B3BrickObject* B3BrickGroup::getParent() const
{
    QVHandle<BRIK::QVBrickGroup> parent(mGroup->GetParent());
    // Null both for a group without a parent and for a parent that has no wrapper object.
    return FromLibrary(parent.get());
}

void B3BrickGroup::refreshBounds()
{
    BRIK::BoundingBox box;
    mGroup->GetBoundingBox(box);
    ChangeShownGeometry(*mBoundsBox,
                        [this, &box] { mBoundsBox->SetBounds(ToPoint(box.minimum), ToPoint(box.maximum)); });
    // A parent's extents depend on its children, so the refresh climbs: for C inside B inside A,
    // it updates C, then B, then A. It stops at the first ancestor without a wrapper. The cast
    // holds because getParent takes its result from FromLibrary.
    if (B3BrickObject* parent = getParent())
    {
        static_cast<B3BrickGroup*>(parent)->refreshBounds();
    }
}

bool B3BrickGroup::isEmpty() const
{
    QVHandle<BRIK::QVBrickGroupList> children(mGroup->GetChildGroups());
    QVHandle<BRIK::QVPartList> parts(mGroup->GetParts());
    // A null list counts as empty. A child group counts as content even if it holds nothing
    // itself.
    return (!children || children->GetNumberOfGroups() == 0) && (!parts || parts->GetNumberOfParts() == 0);
}

void B3BrickGroup::getParent(NiPointer<B3BrickGroup>& parent) const
{
    parent = static_cast<B3BrickGroup*>(getParent());
}

void B3BrickGroup::getTopGroup(NiPointer<B3BrickGroup>& top) const
{
    QVHandle<BRIK::QVBrickGroup> root(mGroup->GetRoot());
    top = FromLibrary(root.get());
}

void B3BrickGroup::collectChildGroups(Set& groups) const
{
    QVHandle<BRIK::QVBrickGroupList> children(mGroup->GetChildGroups());
    for (uint32_t i = 0; children && i < children->GetNumberOfGroups(); ++i)
    {
        QVHandle<BRIK::QVBrickGroup> child(children->GetGroup(i));
        if (B3BrickGroup* object = FromLibrary(child.get()))
        {
            groups.insert(B3BrickObjectPtr(object));
        }
    }
}

void B3BrickGroup::collectBricks(std::set<NiPointer<B3Brick>>& bricks) const
{
    QVHandle<BRIK::QVPartList> parts(mGroup->GetParts());
    for (uint32_t i = 0; parts && i < parts->GetNumberOfParts(); ++i)
    {
        uint32_t index = 0;
        QVHandle<BRIK::QVBrick> brick(parts->GetPart(i, index));
        if (B3Brick* object = B3Brick::FromLibrary(brick.get()))
        {
            // The list has one entry per part, so a brick with three parts here turns up three
            // times; the set keeps it once.
            bricks.insert(NiPointer<B3Brick>(object));
        }
    }
}

B3BrickGroup* B3BrickGroup::FromLibrary(BRIK::QVBrickGroup* group)
{
    return group != nullptr ? static_cast<B3BrickGroup*>(group->GetUser()) : nullptr;
}
