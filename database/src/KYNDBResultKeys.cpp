/*
 * Formats the keys under which an answer's counts and cells are stored. Each function writes to
 * its own thread-local buffer, so the returned text lasts until the same thread calls that
 * function again.
 */
#include "database/KYNDBResultKeys.h"

#include "kynutil/KynFormat.h"

namespace
{

// Cut texts are terminated inside the buffer; the formatter leaves that to its caller.
void Terminate(char16_t* buffer, int written)
{
    // A negative count puts the zero in the last slot, which the limit of kBufferChars - 1 leaves
    // free.
    buffer[written < 0 ? KYNDBResultKeys::kBufferChars - 1 : static_cast<size_t>(written)] = u'\0';
}

} // namespace

const char16_t* KYNDBResultKeys::FormatResultCountKey()
{
    thread_local char16_t buffer[kBufferChars];
    Terminate(buffer, KynSnprintf(buffer, kBufferChars - 1, u"Result.Count"));
    return buffer;
}

const char16_t* KYNDBResultKeys::FormatResultRowCountKey(uint32_t resultSet)
{
    thread_local char16_t buffer[kBufferChars];
    Terminate(buffer, KynSnprintf(buffer, kBufferChars - 1, u"Result[%u].RowCount", resultSet));
    return buffer;
}

const char16_t* KYNDBResultKeys::FormatResultRowKey(uint32_t resultSet, uint32_t row, const char16_t* column)
{
    thread_local char16_t buffer[kBufferChars];
    // Set 0, row 2 and column "id" give "Result[0].Row[2].id"; a null column stops after "Row[2]".
    const int written =
        column == nullptr
            ? KynSnprintf(buffer, kBufferChars - 1, u"Result[%u].Row[%u]", resultSet, row)
            : KynSnprintf(buffer, kBufferChars - 1, u"Result[%u].Row[%u].%s", resultSet, row, column);
    Terminate(buffer, written);
    return buffer;
}
