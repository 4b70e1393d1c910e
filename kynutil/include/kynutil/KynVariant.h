#pragma once

#include <cstdint>

// The tagged value that database drivers hand over for one column (our stand-in for the system's COM
// variant): a type code with the system's numbering and the payload it selects.
struct KynVariant
{
    enum Type : uint16_t
    {
        VT_EMPTY = 0,
        VT_NULL = 1,
        VT_I2 = 2,
        VT_I4 = 3,
        VT_R4 = 4,
        VT_R8 = 5,
        VT_DATE = 7,
        VT_BSTR = 8,
        VT_BOOL = 11,
        VT_DECIMAL = 14,
        VT_I8 = 20,
        VT_INT = 22,
        VT_ARRAY = 0x2000,
    };

    uint16_t vt = VT_EMPTY;
    union
    {
        int16_t iVal;
        int32_t lVal;
        int32_t intVal;
        float fltVal;
        double dblVal;
        double date; // days since the variant epoch
        int16_t boolVal;
        int64_t llVal; // also the low 8 bytes of a decimal
        const char16_t* bstrVal;
    };
    // With VT_ARRAY: the array's bytes and the upper bound of its first dimension.
    const uint8_t* arrayData = nullptr;
    int32_t arrayUpperBound = -1;

    KynVariant() : llVal(0) {}
};
