#pragma once

namespace BRIK
{

class ReportedError;

// Called once per error of a walk.
class VisitFunction
{
public:
    virtual ~VisitFunction() = default;
    virtual void Visit(ReportedError& error) = 0;
};

} // namespace BRIK
