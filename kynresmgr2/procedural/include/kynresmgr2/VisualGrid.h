#pragma once

#include "kynresmgr2/ProceduralGeometry.h"

#include "platform/engine/NiColorA.h"
#include "platform/engine/NiPoint3.h"

#include <array>
#include <cstdint>

// The placement grid around a build area: six planes of grid lines (floor, four walls, top) under one node,
// each of which can be hidden so that the player looks through the planes between the camera and the model.
class VisualGrid
{
public:
    enum Part : int32_t
    {
        PART_FLOOR = 0,
        // The walls across the x axis, at the far (+x) and the near (-x) side.
        PART_WALL_X_PLUS = 1,
        PART_WALL_X_MINUS = 2,
        // The walls across the z axis, at the near (-z) and the far (+z) side.
        PART_WALL_Z_MINUS = 3,
        PART_WALL_Z_PLUS = 4,
        PART_TOP = 5,
        PART_COUNT = 6
    };
    static constexpr int32_t kMinCells = 2;
    static constexpr int32_t kMaxCells = 42;

    // pkServices may be null (nothing is handed to rendering); it must outlive the grid otherwise.
    explicit VisualGrid(ProceduralServices* pkServices = nullptr);
    ~VisualGrid();
    VisualGrid(const VisualGrid&) = delete;
    VisualGrid& operator=(const VisualGrid&) = delete;

    // Builds the node with its six planes, sized by the default cell counts, and hands it to rendering in
    // the render mode; nothing happens while the grid exists.
    void Create(int32_t iMode);
    bool Exists() const { return m_spGeometry != nullptr; }
    // Culls or unculls one plane; other part numbers are ignored, as is a grid that does not exist.
    void Hide(int32_t iPart);
    void Show(int32_t iPart);
    bool IsPartShown(int32_t iPart) const;
    // Moves the node under the parent (null takes it down) and updates it.
    void Attach(NiNode* pkParent);
    // The grid spans (-x/2, 0, -z/2) to (x/2, y, z/2) about its position; the lines stand one cell apart from
    // the low corner.
    void SetSize(const NiPoint3& kSize);
    const NiPoint3& GetSize() const { return m_kSize; }
    NiPoint3 GetPosition() const;
    void SetPosition(const NiPoint3& kPosition);
    // Each count is clamped to 2..42 cells; the grid takes that many cells of its cell size.
    void SetCells(int32_t iX, int32_t iY, int32_t iZ);
    // Takes the node out of rendering and drops it; Create builds it again.
    void Shutdown();

    NiNode* GetNode() const { return m_spGeometry ? m_spGeometry->GetNode() : nullptr; }

    static const NiPoint3& CellSize();
    static const std::array<int32_t, 3>& DefaultCells();
    // Planes 1 and 2 share one colour, 3 and 4 another, 0 and 5 a third; any other number is clear black.
    static NiColorA PlaneColor(int32_t iPart);

private:
    NiNode* PartNode(int32_t iPart) const;
    void SetPartShown(int32_t iPart, bool bShown);
    void Rebuild();

    ProceduralServices* m_pkServices;
    ProceduralGeometryPtr m_spGeometry;
    NiPoint3 m_kSize;
};
