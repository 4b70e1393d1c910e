#pragma once

#include "kynlevel/editor/QMBrush.h"

class QMSceneManager;

// The scene brush: paints the number of the scene selected in the scene manager (add) or 0 (erase) into the
// chunks' scene maps, while the scene-map overlay shows.
class SceneBrush final : public QMBrush
{
public:
    static constexpr int32_t kAdd = 0;
    static constexpr int32_t kErase = 1;

    explicit SceneBrush(QMSceneManager* scenes) : m_scenes(scenes) {}
    ~SceneBrush() override = default;

    // Size, then "erase" or anything else for add.
    void SetAttributes(const std::string& attributes) override;
    bool UndoOperationSet() override;
    bool RedoOperationSet() override;
    void HandleInput(int32_t key, uint8_t button, bool ctrl, bool alt, bool shift) override;
    void GetAttributes(std::string& attributes) override;
    bool Apply() override;
    void ApplyUnitOperation() override;
    void ModifyMap(float x, float z, float amount) override;

protected:
    DirtyFlags GetUndoFlags() const override;
    std::array<float, 4> ReadOperationValue(float x, float z) override;
    void WriteOperationValue(const Operation& record) override;

private:
    QMSceneManager* m_scenes;
};
