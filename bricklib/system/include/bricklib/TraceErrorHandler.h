#pragma once

#include "bricklib/ErrorHandler.h"
#include "bricklib/ReportedError.h"
#include "bricklib/TraceHook.h"
#include "bricklib/VisitFunction.h"

#include <cstdint>

namespace BRIK
{

// Prints an error and its visible sub-errors to the trace, one "+" deeper per level, between banners.
class TraceErrorHandler : public ErrorHandler, public VisitFunction
{
public:
    explicit TraceErrorHandler(TraceHook& trace = TraceHook::Instance()) : m_trace(trace) {}

    void Handle(ReportedError& error) override;
    void Visit(ReportedError& error) override;

    // The report line of one error at the given depth (without the timing prefix).
    static String ReportLine(const ReportedError& error, uint32_t depth);

private:
    TraceHook& m_trace;
    uint32_t m_depth = 0;
};

} // namespace BRIK
