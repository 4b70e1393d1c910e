/*
 * Answers queries about rows that pair a scene brick with its substitution candidates; a row or
 * candidate index out of range gives null or 0.
 */
#include "bricklib/QVMultiSubstitutionsImplementation.h"

#include "bricklib/QVDBSBrick.h"

namespace BRIK
{

QVBrick* QVMultiSubstitutionsImplementation::GetBrick(uint32_t row)
{
    if (row >= rows.size())
        return nullptr;
    // The public brick is reached through the scene brick's QVDBSBrick side.
    auto* placed = dynamic_cast<QVDBSBrick*>(rows[row].brick.Get());
    return AddRefFor<QVBrick>(placed ? placed->publicBrick : nullptr);
}

uint32_t QVMultiSubstitutionsImplementation::GetNumberOfSubstitutions(uint32_t row)
{
    return row < rows.size() ? static_cast<uint32_t>(rows[row].candidates.size()) : 0u;
}

const QVBrick* QVMultiSubstitutionsImplementation::GetSubstitution(uint32_t row, uint32_t index)
{
    if (row >= rows.size() || index >= rows[row].candidates.size())
        return nullptr;
    // The returned reference is the caller's to release.
    return AddRefFor<const QVBrick>(rows[row].candidates[index].Get());
}

} // namespace BRIK
