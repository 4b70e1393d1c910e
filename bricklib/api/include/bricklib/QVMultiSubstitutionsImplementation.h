/*
 * Keeps the rows of a substitution search in one array, which also gives the row count callers
 * must stay below.
 */
#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BrickMatcher.h"
#include "bricklib/QVMultiSubstitutions.h"

namespace BRIK
{

class QVMultiSubstitutionsImplementation : public QVImplementation<QVMultiSubstitutions>
{
public:
    uint32_t GetNumberOfBricks() override { return static_cast<uint32_t>(rows.size()); }
    QVBrick* GetBrick(uint32_t row) override;
    uint32_t GetNumberOfSubstitutions(uint32_t row) override;
    const QVBrick* GetSubstitution(uint32_t row, uint32_t index) override;

    BasicArray<BrickMatcher::Substitutions> rows;
};

inline QVMultiSubstitutionsImplementation* ImplementationOf(QVMultiSubstitutions* result)
{
    // The cast is unchecked, so any second class implementing the interface would break it; null
    // stays null.
    return static_cast<QVMultiSubstitutionsImplementation*>(result);
}

} // namespace BRIK
