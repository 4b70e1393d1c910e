/*
 * Supplies the catalogue's base class with a material table and with alignment rules, which Load
 * and MatchBrick reach through the virtual methods here.
 */
#include "bricklib/BRIKBrickDatabase.h"

#include "bricklib/BRIKMaterialManual.h"

#include <algorithm>

namespace BRIK
{

BRIKBrickDatabase::BRIKBrickDatabase(Directory* directory, TraceHook* trace, OperationManager* manager,
                                     AlignmentTable alignment)
    : BrickDatabase(directory, trace, manager), m_alignment(std::move(alignment))
{
    materialManual = new BRIKMaterialManual();
}

bool BRIKBrickDatabase::AlignAssembly(StorageScene2::Brick& brick)
{
    const AlignmentTable::Row* row = m_alignment.Find(brick.designID);
    // A design without a row counts as aligned and its parts stay as they came; false comes just
    // from a row that could not be applied.
    return row ? AlignmentTable::Apply(*row, brick) : true;
}

bool BRIKBrickDatabase::KeepsFileOrder(uint32_t designID) const
{
    const auto& ids = m_alignment.keepOrder;
    return std::find(ids.begin(), ids.end(), designID) != ids.end();
}

bool BRIKBrickDatabase::HasAlignmentRule(uint32_t designID) const
{
    return m_alignment.Find(designID) != nullptr;
}

} // namespace BRIK
