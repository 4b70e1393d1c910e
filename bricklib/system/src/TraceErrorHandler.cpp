/*
 * Writes a reported error and its children to the trace, one line per error, with a plus sign for
 * each level of depth. Handle puts a banner before and after. Visit writes the line, passes itself
 * to VisitChildren for the level below, and marks the error handled afterwards, so the line shows
 * the state from before.
 */
#include "bricklib/TraceErrorHandler.h"

#include <unistd.h>

namespace BRIK
{

namespace
{

const char* SeverityName(uint32_t severity)
{
    switch (severity)
    {
    case 0:
        return "errSeverityWarning";
    case 1:
        return "errSeverityError";
    case 255:
        return "errSeverityOther";
    default:
        return "";
    }
}

const char* TypeName(uint32_t type)
{
    static const char* const kNames[] = {
        "errTypeGeneric", "errTypeSystem", "errTypeEngine",   "errTypeHandle",   "errTypeInterface",
        "errTypeHook",    "errTypeKRL",    "errTypeInternal", "errTypeExternal", "errTypeApplication"};
    if (type < 10)
        return kNames[type];
    // A null tells ReportLine to print the number instead, so type 42 comes out as 42.
    return type == 255 ? "errTypeOther" : nullptr;
}

} // namespace

String TraceErrorHandler::ReportLine(const ReportedError& error, uint32_t depth)
{
    // From the top: 8 bits of severity, 8 of type, 32 of identifier, 16 of value. Fac joins type
    // and identifier, so type 6 with identifier 12 gives 6 * 2^32 + 12 = 25769803788.
    const uint64_t code = error.GetCode();
    String line;
    line.Append(depth, u'+');
    line.AppendNarrow(" ThreadID: ").FromInt(static_cast<uint32_t>(gettid()));
    line.AppendNarrow(" Fac: ").AppendNumber(static_cast<uint64_t>((code >> 16) & 0xFFFFFFFFFFull));
    line.AppendNarrow(" Value: ").FromInt(static_cast<uint32_t>(code & 0xFFFF));
    line.AppendNarrow(" Severity: ").AppendNarrow(SeverityName(static_cast<uint32_t>(code >> 56)));
    line.AppendNarrow(" Type: ");
    const uint32_t type = static_cast<uint32_t>((code >> 48) & 0xFF);
    if (const char* name = TypeName(type))
        line.AppendNarrow(name);
    else
        line.FromInt(type);
    const uint32_t identifier = static_cast<uint32_t>((code >> 16) & 0xFFFFFFFFu);
    const char bytes[4] = {static_cast<char>(identifier >> 24), static_cast<char>(identifier >> 16),
                           static_cast<char>(identifier >> 8), static_cast<char>(identifier)};
    // The identifier is shown as four characters if no byte is zero: 0x41424344 gives 'ABCD',
    // while 12 has three zero bytes and is printed as a number.
    if (bytes[0] && bytes[1] && bytes[2] && bytes[3])
        line.AppendNarrow(" Ident: '").Append(bytes, 4).Append(u'\'');
    else
        line.AppendNarrow(" Ident: ").FromInt(identifier);
    line.AppendNarrow(" Handled: ").AppendNarrow(error.IsHandled() ? "true" : "false");
    line.AppendNarrow(" Description: ") += error.GetDescription();
    return line;
}

void TraceErrorHandler::Visit(ReportedError& error)
{
    m_trace.Trace(ReportLine(error, m_depth), true);
    ++m_depth;
    error.VisitChildren(*this);
    --m_depth;
    error.SetHandled();
}

void TraceErrorHandler::Handle(ReportedError& error)
{
    m_trace.Trace(String("-------------------Begin----------------------"), true);
    Visit(error);
    m_trace.Trace(String("--------------------End----------------------"), true);
}

} // namespace BRIK
