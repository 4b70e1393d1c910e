#pragma once

#include "bricklib/ConnectionFieldPlanar.h"

namespace BRIK
{

// One thin pin under a one-knob brick.
class SecondaryPinConnectionField : public ConnectionFieldPlanar
{
public:
    using ConnectionFieldPlanar::ConnectionFieldPlanar;

    ConnectionField* Clone(ConnectionField** out = nullptr) const override { return CloneAs(*this, out); }
    void SetSize(uint32_t width, uint32_t height) override;

    // The one point that carries the feature: the centre (1, 1) of a 2 x 2 lattice.
    static constexpr uint32_t SinglePointIndex = 4;
};

} // namespace BRIK
