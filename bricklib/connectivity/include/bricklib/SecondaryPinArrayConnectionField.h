#pragma once

#include "bricklib/ConnectionFieldPlanar.h"

namespace BRIK
{

// The underside of a narrow brick whose thin pins sit between the knob positions.
class SecondaryPinArrayConnectionField : public ConnectionFieldPlanar
{
public:
    using ConnectionFieldPlanar::ConnectionFieldPlanar;

    ConnectionField* Clone(ConnectionField** out = nullptr) const override { return CloneAs(*this, out); }
    void SetSize(uint32_t width, uint32_t height) override;
};

} // namespace BRIK
