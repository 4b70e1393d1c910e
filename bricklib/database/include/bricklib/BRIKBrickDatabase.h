#pragma once

#include "bricklib/AlignmentTable.h"
#include "bricklib/BrickDatabase.h"

namespace BRIK
{

// The brand's brick database: the built-in material table and the alignment of its fixed assemblies.
class BRIKBrickDatabase : public BrickDatabase
{
public:
    explicit BRIKBrickDatabase(Directory* directory, TraceHook* trace = nullptr,
                               OperationManager* manager = nullptr,
                               AlignmentTable alignment = AlignmentTable::FromCatalogue());

    bool AlignAssembly(StorageScene2::Brick& brick) override;

protected:
    bool KeepsFileOrder(uint32_t designID) const override;
    bool HasAlignmentRule(uint32_t designID) const override;

private:
    AlignmentTable m_alignment;
};

} // namespace BRIK
