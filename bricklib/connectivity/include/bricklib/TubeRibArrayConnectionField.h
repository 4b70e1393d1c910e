#pragma once

#include "bricklib/ConnectionFieldPlanar.h"

namespace BRIK
{

// The underside of a plate with tubes and ribs between them.
class TubeRibArrayConnectionField : public ConnectionFieldPlanar
{
public:
    using ConnectionFieldPlanar::ConnectionFieldPlanar;

    ConnectionField* Clone(ConnectionField** out = nullptr) const override { return CloneAs(*this, out); }
    void SetSize(uint32_t width, uint32_t height) override;
};

} // namespace BRIK
