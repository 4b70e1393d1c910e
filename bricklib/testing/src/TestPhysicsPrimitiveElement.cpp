/*
 * Holds a brick element's collision solids and the other elements it is allowed to overlap. Solids
 * keep the index of the placement they came from, and callers switch them on and off by that
 * index. Ignored partners are recorded on both elements, so adding, removing and destroying each
 * have to update two lists.
 */
#include "bricklib/TestPhysicsPrimitiveElement.h"

#include "bricklib/InterfaceId.h"
#include "bricklib/PhysicsGeometryPlacement.h"

#include <algorithm>

namespace BRIK::Testing
{

TestPhysicsPrimitiveElement::TestPhysicsPrimitiveElement(std::shared_ptr<int32_t> ledger,
                                                         const PhysicsGeometryPlacement* placements,
                                                         uint32_t count)
    : TestPhysicsCounted(std::move(ledger), {&PhysicsPrimitiveElementInterfaceId()})
{
    // Takes a reference on each geometry, which the destructor gives back. A placement without
    // geometry still gets an entry, because dropping it would shift the indices of the solids
    // after it.
    for (uint32_t i = 0; i < count; ++i)
    {
        Solid solid;
        solid.geometry = placements[i].geometry;
        solid.placement = placements[i].placement;
        if (solid.geometry)
            solid.geometry->AddRef();
        solids.push_back(solid);
    }
}

TestPhysicsPrimitiveElement::~TestPhysicsPrimitiveElement()
{
    // Takes this element out of its partners' lists, so that none of them is left with a pointer
    // to a destroyed element.
    for (TestPhysicsPrimitiveElement* partner : partners)
        std::erase(partner->partners, this);
    for (Solid& solid : solids)
        if (solid.geometry)
            solid.geometry->Release();
}

void TestPhysicsPrimitiveElement::IncludeGeometry(uint32_t index)
{
    if (index < solids.size())
        solids[index].included = true;
}

void TestPhysicsPrimitiveElement::ExcludeGeometry(uint32_t index)
{
    if (index < solids.size())
        solids[index].included = false;
}

// Replaces the earlier id and the whole earlier list; nothing is added to them.
void TestPhysicsPrimitiveElement::SetCollisionIds(int32_t id, const uint32_t* ids, uint32_t count)
{
    collisionId = id;
    ignoredIds.assign(ids, ids + count);
}

void TestPhysicsPrimitiveElement::AddIgnoredPartner(PhysicsPrimitiveElement* other)
{
    auto* partner = static_cast<TestPhysicsPrimitiveElement*>(other);
    partners.push_back(partner);
    partner->partners.push_back(this);
}

// Takes one entry off each side, or none where there is no pairing. A pair that was added twice is
// therefore still ignored after one removal.
void TestPhysicsPrimitiveElement::RemoveIgnoredPartner(PhysicsPrimitiveElement* other)
{
    auto* partner = static_cast<TestPhysicsPrimitiveElement*>(other);
    auto own = std::find(partners.begin(), partners.end(), partner);
    if (own != partners.end())
        partners.EraseUnordered(own);
    auto theirs = std::find(partner->partners.begin(), partner->partners.end(), this);
    if (theirs != partner->partners.end())
        partner->partners.EraseUnordered(theirs);
}

// Looking at this side is enough, since AddIgnoredPartner enters the pair on both.
bool TestPhysicsPrimitiveElement::IsPairedWith(const PhysicsPrimitiveElement* other) const
{
    return std::find(partners.begin(), partners.end(), other) != partners.end();
}

// Gives the indices in rising order: of three solids with only the middle one switched off, the
// result is {1}.
BasicArray<uint32_t> TestPhysicsPrimitiveElement::ExcludedSolids() const
{
    BasicArray<uint32_t> excluded;
    for (uint32_t i = 0; i < solids.size(); ++i)
        if (!solids[i].included)
            excluded.push_back(i);
    return excluded;
}

} // namespace BRIK::Testing
