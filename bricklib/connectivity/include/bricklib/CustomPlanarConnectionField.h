#pragma once

#include "bricklib/ConnectionFieldPlanar.h"

namespace BRIK
{

// A pattern given cell by cell; every cell starts empty and never fills.
class CustomPlanarConnectionField : public ConnectionFieldPlanar
{
public:
    using ConnectionFieldPlanar::ConnectionFieldPlanar;

    ConnectionField* Clone(ConnectionField** out = nullptr) const override { return CloneAs(*this, out); }
    void SetSize(uint32_t width, uint32_t height) override;
};

} // namespace BRIK
