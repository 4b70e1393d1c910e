#pragma once

#include "bricklib/BasicList.h"
#include "bricklib/ErrorTree.h"
#include "bricklib/TraceErrorHandler.h"

#include <memory>

namespace BRIK
{

// A thread's error tree with the handlers that every reported error is passed to.
class ErrorRoot : public VisitFunction
{
public:
    explicit ErrorRoot(TraceHook& trace = TraceHook::Instance())
        : m_root(std::make_unique<ErrorTree>()), m_current(m_root.get()), m_traceHandler(trace)
    {
    }

    // Passes the error to every handler in list order.
    void Visit(ReportedError& error) override;

    void AddHandler(ErrorHandler* handler) { m_handlers.push_back(handler); }
    ErrorTree& GetRoot() { return *m_root; }
    ErrorTree& GetCurrent() { return *m_current; }
    TraceErrorHandler& GetTraceHandler() { return m_traceHandler; }

private:
    std::unique_ptr<ErrorTree> m_root;
    ErrorTree* m_current;
    BasicList<ErrorHandler*> m_handlers;
    TraceErrorHandler m_traceHandler;
};

} // namespace BRIK
