#pragma once

#include "bricklib/ConnectionFieldPlanar.h"

namespace BRIK
{

// The knob grid of the Vexil bricks: laid out like the plain grid, with knobs of their own kind.
class VexilKnobArrayConnectionField : public ConnectionFieldPlanar
{
public:
    using ConnectionFieldPlanar::ConnectionFieldPlanar;

    ConnectionField* Clone(ConnectionField** out = nullptr) const override { return CloneAs(*this, out); }
    void SetSize(uint32_t width, uint32_t height) override;
};

} // namespace BRIK
