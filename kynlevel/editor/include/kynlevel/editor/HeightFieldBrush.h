#pragma once

#include "kynlevel/editor/QMBrush.h"

// The terrain brush of the height function: lifts, lowers, smooths or flattens the height vertices under the
// brush; a stroke's plateau is the height where it began.
class HeightFieldBrush final : public QMBrush
{
public:
    ~HeightFieldBrush() override = default;

    // Shape, size, strength, falloff, two skipped fields, the falloff switch.
    void SetAttributes(const std::string& attributes) override;
    bool EndOperationSet() override;
    bool UndoOperationSet() override;
    bool RedoOperationSet() override;
    void HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift) override;
    bool Apply() override;
    void ApplyUnitOperation() override;
    void ModifyMap(float x, float z, float amount) override;

protected:
    DirtyFlags GetUndoFlags() const override;
    std::array<float, 4> ReadOperationValue(float x, float z) override;
    void WriteOperationValue(const Operation& record) override;
};
