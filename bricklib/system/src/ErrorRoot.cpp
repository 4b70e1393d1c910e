/*
 * Hands one visited error on to the handlers registered through AddHandler.
 */
#include "bricklib/ErrorRoot.h"

namespace BRIK
{

void ErrorRoot::Visit(ReportedError& error)
{
    for (ErrorHandler* handler : m_handlers)
        handler->Handle(error);
}

} // namespace BRIK
