#pragma once

namespace BRIK
{

class ReportedError;

// Takes care of a reported error.
class ErrorHandler
{
public:
    virtual ~ErrorHandler() = default;
    virtual void Handle(ReportedError& error) = 0;
};

} // namespace BRIK
