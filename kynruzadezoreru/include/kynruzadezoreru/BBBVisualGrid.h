#pragma once

#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <memory>

class KYNInterfaceTable;
class NiNode;

// The placement grid the manager shows around the build area: six parts (0 the floor, 1 and 2 the walls
// across x, 3 and 4 the walls across z, 5 the top), each hidden or shown on its own.
class BBBVisualGrid
{
public:
    virtual ~BBBVisualGrid() = default;

    // Builds the grid once; nothing when it exists.
    virtual void Create(int32_t mode) = 0;
    virtual void Hide(int32_t part) = 0;
    virtual void Show(int32_t part) = 0;
    virtual void Attach(NiNode* parent) = 0;
    // Spans (-x/2, 0, -z/2) to (x/2, y, z/2).
    virtual void SetSize(const NiPoint3& size) = 0;
    virtual NiPoint3 GetPosition() const = 0;
    virtual void SetPosition(const NiPoint3& position) = 0;
    // Cell counts, each kept within 2 to 42.
    virtual void SetCells(int32_t x, int32_t y, int32_t z) = 0;
    // Takes the grid out of rendering and drops it.
    virtual void Shutdown() = 0;

    // The resource manager's generated grid, whose removal goes to the render interface of the table.
    static std::unique_ptr<BBBVisualGrid> Make(KYNInterfaceTable& table);
};
