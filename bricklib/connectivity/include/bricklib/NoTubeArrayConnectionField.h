#pragma once

#include "bricklib/ConnectionFieldPlanar.h"

namespace BRIK
{

// An underside without tubes: only the cavity points where knobs go.
class NoTubeArrayConnectionField : public ConnectionFieldPlanar
{
public:
    using ConnectionFieldPlanar::ConnectionFieldPlanar;

    ConnectionField* Clone(ConnectionField** out = nullptr) const override { return CloneAs(*this, out); }
    void SetSize(uint32_t width, uint32_t height) override;
};

} // namespace BRIK
