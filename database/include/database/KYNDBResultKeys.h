#pragma once

#include <cstddef>
#include <cstdint>

// Keys of the keyed form in which a database session hands back a query's result ("Result.Count",
// "Result[n].RowCount", "Result[n].Row[r].column"). Each helper writes into a buffer of 1,024 characters of
// its own (longer keys are cut) and returns it; the text stays valid until the same helper is called again on
// the same thread.
class KYNDBResultKeys
{
public:
    static constexpr size_t kBufferChars = 1024;

    static const char16_t* FormatResultCountKey();
    static const char16_t* FormatResultRowCountKey(uint32_t resultSet);
    // "Result[n].Row[r]" when the column is null.
    static const char16_t* FormatResultRowKey(uint32_t resultSet, uint32_t row, const char16_t* column);
};
