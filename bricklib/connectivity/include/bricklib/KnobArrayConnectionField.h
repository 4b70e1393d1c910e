#pragma once

#include "bricklib/ConnectionFieldPlanar.h"

namespace BRIK
{

// The knob grid on top of a brick: knobs at odd x and odd y, two steps apart.
class KnobArrayConnectionField : public ConnectionFieldPlanar
{
public:
    using ConnectionFieldPlanar::ConnectionFieldPlanar;

    ConnectionField* Clone(ConnectionField** out = nullptr) const override { return CloneAs(*this, out); }
    void SetSize(uint32_t width, uint32_t height) override;
};

} // namespace BRIK
